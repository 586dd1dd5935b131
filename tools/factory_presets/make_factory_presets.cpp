// Writes processor/user_files/factory_presets.cpp: the 38 factory presets as the
// instrument ships them.
//
// A factory preset's name ends in the name the instrument itself gives its sound, so
// each preset needs a position and a "seed" whose derived sound carries those words.
// For every row but the first (whose position and seed are given) this plays short
// random games from the start position and tries the seeds 0..9999 on each game's last
// position until the derivation a preset load makes names the sound as the row says.
// The random games come from a fixed generator seed per row, so a run writes the same
// file every time.
//
//   tavrel_factory_presets [output file]   (default: the source tree's file)

#include "chess/notation.h"
#include "chess/position.h"
#include "processor/parameters/parameters.h"
#include "processor/position_sound/sound_record.h"
#include "processor/position_sound/sound_texts.h"
#include "sound/archetypes.h"
#include "sound/sound_design.h"

#include <juce_core/juce_core.h>

#include <array>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <optional>
#include <random>
#include <string>
#include <string_view>
#include <vector>

namespace tavrel
{
namespace
{

struct Row
{
    const char* name;
    int category;
    const char* tags;
};

// The table's rows 1 to 32; the words after " - " are the sound's name.
constexpr std::array<Row, 32> rows { {
    { "Air Pad - Neon Majority", 16, "Pad,Smooth,Bright,Wide" },
    { "Air Pad - Silver Bishop Pair", 16, "Pad,Smooth,Bright,Wide" },
    { "Brass - Distant Stalemate", 4, "Orch,Hard,Dark" },
    { "Brass - Feral Fianchetto", 4, "Orch,Hard,Dark,Wide" },
    { "Choir - Bright Battery", 8, "Vocal,Hard,Bright,Wide" },
    { "Choir - Paper Stalemate", 8, "Vocal,Hard,Wide" },
    { "Dark Keys - Quiet Sacrifice", 7, "Keys,Hard" },
    { "Dark Keys - Sunken Zwischenzug", 7, "Keys,Smooth,Bright,Wide" },
    { "Dark Pad - Dusty Castle", 10, "Pad,Hard,Wide" },
    { "Dark Pad - Grave Breakthrough", 10, "Pad,Hard,Dark,Wide" },
    { "Flute - Burnt Breakthrough", 11, "Flute,Hard,Mono" },
    { "Flute - Golden Sacrifice", 11, "Flute,Smooth,Mono" },
    { "Grit Pluck - Neon Gambit", 5, "Pluck,Hard,Dark,Mono" },
    { "Grit Pluck - Smoked Open File", 5, "Pluck,Hard,Dark" },
    { "Guitar - Bitter Fianchetto", 6, "Pluck,Hard,Bright" },
    { "Guitar - Distant Endgame", 6, "Pluck,Hard,Bright" },
    { "Hard Bell - Frozen Endgame", 3, "Bell,Hard,Bright,Wide" },
    { "Hard Bell - Sunken Pin", 3, "Bell,Hard,Bright" },
    { "Horror Strings - Broken Sacrifice", 9, "Orch,Hard,Wide" },
    { "Horror Strings - Crystal Sacrifice", 9, "Orch,Hard,Wide" },
    { "Orch Hit - Hollow Najdorf", 13, "Orch,Hard,Wide" },
    { "Orch Hit - Wired Majority", 13, "Orch,Hard,Wide" },
    { "Plugg Bell - Bitter Decoy", 15, "Bell,Smooth,Wide" },
    { "Plugg Bell - Iron Sicilian", 15, "Bell,Smooth" },
    { "Rage Lead - Distant Open File", 1, "Lead,Hard,Wide" },
    { "Rage Lead - Silver Nimzo", 1, "Lead,Hard,Bright,Wide" },
    { "Sitar - Distant Tempo", 12, "Pluck,Hard,Bright" },
    { "Sitar - Iron Passed Pawn", 12, "Pluck,Hard,Bright,Wide" },
    { "Synth Lead - Golden Nimzo", 2, "Lead,Hard,Wide,Mono" },
    { "Synth Lead - Liquid Skewer", 2, "Lead,Hard,Bright,Mono" },
    { "Vox Chop - Feral Najdorf", 14, "Vocal,Hard" },
    { "Vox Chop - Static Outpost", 14, "Vocal,Hard,Wide" },
} };

// Rows 33 to 38: a row above with a rhythm of its own, its values written as shown.
struct RhythmVariant
{
    const char* name;
    int copyOf;   // 1-based row
    const char* rhythm;
    const char* rhythmMode;
    const char* rhythmRate;
};

constexpr std::array<RhythmVariant, 6> variants { {
    { "Grit Pluck - Arp Smoked Open File", 14, "0.85", "5", "1" },
    { "Plugg Bell - Arp Bitter Decoy", 23, "0.85", "5", "2" },
    { "Dark Pad - Pump Dusty Castle", 9, "0.85", "2", "0" },
    { "Rage Lead - Gate Silver Nimzo", 26, "0.85", "1", "1" },
    { "Horror Strings - Gate Crystal Sacrifice", 20, "0.85", "1", "2" },
    { "Hard Bell - Arp Frozen Endgame", 17, "0.85", "5", "1" },
} };

// The first row's position and seed, as the table gives them.
constexpr const char* firstRowFen = "rnbq1b1r/1pppkppp/4p3/pN3n2/7P/P4P2/1PPPP1P1/R1BQKBNR w KQ - 0 1";
constexpr int firstRowSeed = 1439;

// Every value of the first row, the real value a freshly opened instrument holds (a
// float); the other rows differ only where a row says so.
struct Value
{
    const char* id;
    float value;
};

constexpr std::array<Value, 74> firstRowValues { {
    { ParamIds::tone, 2499.999755859375f }, { ParamIds::release, 0.5000001192092896f }, { ParamIds::reverb, 0.5f },
    { ParamIds::delay, 0.5f }, { ParamIds::influence, 1.0f }, { ParamIds::mutation, 0.8500000238418579f },
    { ParamIds::rhythm, 0.800000011920929f }, { ParamIds::attack, 0.9999999403953552f }, { ParamIds::drive, 0.0f },
    { ParamIds::width, 1.0f }, { ParamIds::octave, 0.0f }, { ParamIds::rhythmMode, 6.0f },
    { ParamIds::rhythmRate, 0.0f }, { ParamIds::arpMode, 0.0f }, { ParamIds::seed, (float) firstRowSeed },
    { ParamIds::moves, 0.2000000029802322f }, { ParamIds::volume, 3.576278686523438e-7f }, { ParamIds::category, 16.0f },
    { ParamIds::root, 0.0f }, { ParamIds::scale, 0.0f }, { ParamIds::snap, 0.0f },
    { ParamIds::vibe, 2.0f }, { ParamIds::shapeA, 0.0f }, { ParamIds::shapeB, 0.0f },
    { ParamIds::srcA, 0.0f }, { ParamIds::srcB, 1.0f }, { ParamIds::octA, 0.0f },
    { ParamIds::octB, 0.0f }, { ParamIds::octL, 0.0f }, { ParamIds::semiA, 0.0f },
    { ParamIds::semiB, 0.0f }, { ParamIds::semiL, 0.0f }, { ParamIds::detuneA, 1.0f },
    { ParamIds::fineB, 0.0f }, { ParamIds::levelA, 1.0f }, { ParamIds::levelB, 1.0f },
    { ParamIds::layerAdd, 0.0f }, { ParamIds::filterType, 0.0f }, { ParamIds::res, -9.366445397063217e-9f },
    { ParamIds::decay, 0.9999999403953552f }, { ParamIds::sustain, 0.0f }, { ParamIds::fenvAmt, 0.0f },
    { ParamIds::fdecay, 0.9999999403953552f }, { ParamIds::pitchAmt, 0.0f }, { ParamIds::pitchTime, 0.9999999403953552f },
    { ParamIds::fxChorus, 1.0f }, { ParamIds::fxDelay, 1.0f }, { ParamIds::fxReverb, 1.0f },
    { ParamIds::fxDist, 1.0f }, { ParamIds::fxComp, 1.0f }, { ParamIds::chorusAmt, 1.0f },
    { ParamIds::delayFb, 0.0f }, { ParamIds::size, 0.0f }, { ParamIds::lofiAdd, 0.0f },
    { ParamIds::wobbleAdd, 0.0f }, { ParamIds::ottAmt, 1.0f }, { ParamIds::haasAdd, 0.0f },
    { ParamIds::lfoTarget, 0.0f }, { ParamIds::lfoRate, 0.9999999403953552f }, { ParamIds::lfoDepth, 0.0f },
    { ParamIds::vibrato, 1.0f }, { ParamIds::glide, 0.9999999403953552f }, { ParamIds::voiceMode, 0.0f },
    { ParamIds::infMaterial, 0.699999988079071f }, { ParamIds::infSpace, 0.5f }, { ParamIds::infKing, 0.6000000238418579f },
    { ParamIds::infMobility, 0.5f }, { ParamIds::infCenter, 0.5f }, { ParamIds::infActivity, 0.5f },
    { ParamIds::variation, 0.0f }, { ParamIds::hits, 0.0f }, { ParamIds::rotate, 0.0f },
    { ParamIds::gate, 0.0f }, { ParamIds::swing, 0.0f },
} };

// The tags say how a row sounds: "Smooth" is the vibe Smooth (2), "Hard" Hard (0);
// "Mono" the voice mode Mono (2), else the board's choice (0).
bool hasTag (std::string_view tags, std::string_view tag)
{
    return juce::StringArray::fromTokens (juce::String (std::string (tags)), ",", {}).contains (juce::String (std::string (tag)));
}

int vibeOf (const Row& row) { return hasTag (row.tags, "Smooth") ? 2 : 0; }
int voiceModeOf (const Row& row) { return hasTag (row.tags, "Mono") ? 2 : 0; }

juce::String soundWordsOf (const char* presetName)
{
    return juce::String (presetName).fromFirstOccurrenceOf (" - ", false, false);
}

// The name the instrument gives the sound of a loaded preset: "category" allows one
// instrument, and the design comes from the preset's position and key values.
juce::String derivedSoundName (const ChessPosition& position, int seed, const Row& row, SoundDesign& design)
{
    const SoundKeyValues keys { (float) seed, 0.0f, (float) row.category, (float) vibeOf (row), 0.8500000238418579f,
                                0.0f, 0.0f, 0.0f, 1.0f };
    const int archetype = pickArchetypeFromMask (1ull << (row.category - 1), position, (std::uint32_t) soundSeed (keys));
    designSound (position, keys, archetype, 0, design);
    return makeSoundName (design.hash);
}

// The last position of a random game of 6 to 16 plies that is still going on, with the
// clocks of a fresh game as a preset's position has them.
ChessPosition randomGamePosition (std::mt19937_64& random)
{
    for (;;)
    {
        auto position = startPosition();
        const int plies = 6 + (int) (random() % 11);
        bool finished = false;
        for (int ply = 0; ply < plies && ! finished; ++ply)
        {
            MoveList moves;
            generateLegalMoves (position, moves);
            finished = moves.count == 0;
            if (! finished)
                position = makeMove (position, moves.moves[(size_t) (random() % (std::uint64_t) moves.count)]);
        }
        if (finished || gameStatus (position) != ongoing)
            continue;
        position.halfMoveClock = 0;
        position.fullMoveNumber = 1;
        return position;
    }
}

struct Found
{
    ChessPosition position;
    int seed = 0;
};

std::optional<Found> findSound (int rowIndex, SoundDesign& design)
{
    const auto& row = rows[(size_t) rowIndex];
    const auto wanted = soundWordsOf (row.name);

    if (rowIndex == 0)
    {
        Found given;
        if (! positionFromFen (given.position, firstRowFen))
            return std::nullopt;
        given.seed = firstRowSeed;
        if (derivedSoundName (given.position, given.seed, row, design) != wanted)
            return std::nullopt;
        return given;
    }

    // A seed gives the wanted name once in 1024 tries: all ten thousand seeds of a
    // position miss it about once in 17000 positions, so a few games are plenty.
    std::mt19937_64 random (0x7A5E1F00ull + (std::uint64_t) rowIndex);
    for (int game = 0; game < 20; ++game)
    {
        const auto position = randomGamePosition (random);
        for (int seed = 0; seed <= 9999; ++seed)
            if (derivedSoundName (position, seed, row, design) == wanted)
                return Found { position, seed };
    }
    return std::nullopt;
}

struct Preset
{
    juce::String name;
    juce::String text;
};

// Values as the framework writes a double; the texts the table shows as they are.
juce::String presetText (const char* name, const char* tags, const Row& row, const Found& found,
                         const RhythmVariant* variant)
{
    juce::XmlElement xml ("TavrelPreset");
    xml.setAttribute ("evolve", "0");
    xml.setAttribute ("name", name);
    xml.setAttribute ("fen", juce::String (positionToFen (found.position)));
    for (const auto& [id, firstRowValue] : firstRowValues)
    {
        const std::string_view key (id);
        float value = firstRowValue;
        if (key == ParamIds::seed)
            value = (float) found.seed;
        else if (key == ParamIds::category)
            value = (float) row.category;
        else if (key == ParamIds::vibe)
            value = (float) vibeOf (row);
        else if (key == ParamIds::voiceMode)
            value = (float) voiceModeOf (row);

        if (variant != nullptr && key == ParamIds::rhythm)
            xml.setAttribute (id, variant->rhythm);
        else if (variant != nullptr && key == ParamIds::rhythmMode)
            xml.setAttribute (id, variant->rhythmMode);
        else if (variant != nullptr && key == ParamIds::rhythmRate)
            xml.setAttribute (id, variant->rhythmRate);
        else
            xml.setAttribute (id, (double) value);
    }
    xml.setAttribute ("tags", tags);

    // The framework's layout with LF line ends and nothing after the closing "/>".
    return xml.toString().replace ("\r\n", "\n").trimCharactersAtEnd ("\n");
}

juce::String sourceText (const std::vector<Preset>& presets)
{
    juce::String out;
    out << "// The factory presets, written by tools/factory_presets (tavrel_factory_presets):\n"
           "// run it again rather than editing these texts. Each preset's position and \"seed\"\n"
           "// give a sound the instrument names as the words after \" - \" in the preset's name.\n"
           "\n"
           "#include \"processor/user_files/factory_presets.h\"\n"
           "\n"
           "#include <array>\n"
           "\n"
           "namespace tavrel\n"
           "{\n"
           "\n"
           "namespace\n"
           "{\n"
           "    constexpr std::array<FactoryPreset, " << (int) presets.size() << "> presets { {\n";
    for (const auto& preset : presets)
        out << "        { \"" << preset.name << "\",\n"
            << "          R\"preset(" << preset.text << ")preset\" },\n";
    out << "    } };\n"
           "}\n"
           "\n"
           "std::span<const FactoryPreset> factoryPresets() noexcept\n"
           "{\n"
           "    return presets;\n"
           "}\n"
           "\n"
           "} // namespace tavrel\n";
    return out;
}

int run (const juce::File& output)
{
    const auto started = std::chrono::steady_clock::now();
    const auto design = std::make_unique<SoundDesign>();

    std::vector<Found> found;
    for (int i = 0; i < (int) rows.size(); ++i)
    {
        const auto rowStarted = std::chrono::steady_clock::now();
        const auto result = findSound (i, *design);
        const double seconds = std::chrono::duration<double> (std::chrono::steady_clock::now() - rowStarted).count();
        if (! result)
        {
            std::fprintf (stderr, "row %d, %s: no position and seed found\n", i + 1, rows[(size_t) i].name);
            return 1;
        }
        std::printf ("%2d  %-40s seed %4d  %s  (%.1f s)\n", i + 1, rows[(size_t) i].name, result->seed,
                     positionToFen (result->position).c_str(), seconds);
        std::fflush (stdout);
        found.push_back (*result);
    }

    std::vector<Preset> presets;
    for (size_t i = 0; i < rows.size(); ++i)
        presets.push_back ({ rows[i].name, presetText (rows[i].name, rows[i].tags, rows[i], found[i], nullptr) });
    for (const auto& variant : variants)
    {
        const auto source = (size_t) variant.copyOf - 1;
        const auto tags = juce::String (rows[source].tags) + ",Rhythmic";
        presets.push_back ({ variant.name, presetText (variant.name, tags.toRawUTF8(), rows[source], found[source], &variant) });
    }

    if (! output.replaceWithText (sourceText (presets), false, false, "\n"))
    {
        std::fprintf (stderr, "could not write %s\n", output.getFullPathName().toRawUTF8());
        return 1;
    }
    const double seconds = std::chrono::duration<double> (std::chrono::steady_clock::now() - started).count();
    std::printf ("wrote %s in %.1f s\n", output.getFullPathName().toRawUTF8(), seconds);
    return 0;
}

} // namespace
} // namespace tavrel

int main (int argc, char** argv)
{
    const juce::File output = argc > 1 ? juce::File::getCurrentWorkingDirectory().getChildFile (argv[1])
                                       : juce::File (TAVREL_SOURCE_DIR).getChildFile ("processor/user_files/factory_presets.cpp");
    return tavrel::run (output);
}
