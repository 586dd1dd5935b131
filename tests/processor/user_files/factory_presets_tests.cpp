/*
 * Checks the built-in presets against a table of names, categories and tags, first as text and
 * then as sound. The text tests parse a preset, compare its attributes with the expected ones and
 * lay them out again to compare with the original bytes. Row order ties the data together: entry i
 * of factoryPresets() is matched with factoryTable[i], so the tests that walk both assert equal
 * sizes before indexing. The last test derives each preset's sound name directly from its values,
 * then loads the preset into a processor, and expects both ways to give the words of the preset's
 * name.
 */
#include "processor/user_files/factory_presets.h"

#include "chess/notation.h"
#include "processor/position_sound/sound_record.h"
#include "processor/position_sound/sound_texts.h"
#include "sound/archetypes.h"
#include "tests/support/processor/processor_fixture.h"

#include <gtest/gtest.h>

#include <array>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace tavrel
{
namespace
{

// One row of the table below. Its place matters as much as its content, because the tests pair
// rows with presets by index and the rhythm variants refer to rows by number.
struct ExpectedPreset
{
    // Has to equal both the preset's file name and its "name" attribute. The part before " - "
    // names the instrument, the part after it the sound.
    const char* name;
    // Counts from 1, while archetypeNames counts from 0: category 16 of "Air Pad - Neon Majority"
    // is archetypeNames[15].
    int category;
    // Compared as one string, so the order of the tags counts too.
    const char* tags;
};

// The factory table as the instrument documents it.
constexpr std::array<ExpectedPreset, 38> factoryTable { {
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
    { "Grit Pluck - Arp Smoked Open File", 5, "Pluck,Hard,Dark,Rhythmic" },
    { "Plugg Bell - Arp Bitter Decoy", 15, "Bell,Smooth,Wide,Rhythmic" },
    { "Dark Pad - Pump Dusty Castle", 10, "Pad,Hard,Wide,Rhythmic" },
    { "Rage Lead - Gate Silver Nimzo", 1, "Lead,Hard,Bright,Wide,Rhythmic" },
    { "Horror Strings - Gate Crystal Sacrifice", 9, "Orch,Hard,Wide,Rhythmic" },
    { "Hard Bell - Arp Frozen Endgame", 3, "Bell,Hard,Bright,Wide,Rhythmic" },
} };

// The presets from row 33 on copy a row above with a rhythm of their own.
constexpr size_t firstRhythmVariant = 32;

// Ties a variant to the row it copies and gives the three values in which its rhythm differs; the
// other values, apart from name and tags, have to equal the copied row's.
struct RhythmVariant
{
    // Both row numbers count from 1, so the preset is found at row - 1. Row 33, "Grit Pluck - Arp
    // Smoked Open File", is factoryTable[32], and its source, row 14, is factoryTable[13].
    int row;
    int copyOf;
    // These three are compared as attribute text, not as numbers: "5" would not match "5.0".
    const char* rhythm;
    const char* rhythmMode;
    const char* rhythmRate;
};

constexpr std::array<RhythmVariant, 6> rhythmVariants { {
    { 33, 14, "0.85", "5", "1" },
    { 34, 23, "0.85", "5", "2" },
    { 35, 9, "0.85", "2", "0" },
    { 36, 26, "0.85", "1", "1" },
    { 37, 20, "0.85", "1", "2" },
    { 38, 17, "0.85", "5", "1" },
} };

// The first preset, attribute by attribute in the order of its text.
const std::vector<std::pair<std::string, std::string>> firstPresetAttributes {
    { "evolve", "0" }, { "name", "Air Pad - Neon Majority" },
    { "fen", "rnbq1b1r/1pppkppp/4p3/pN3n2/7P/P4P2/1PPPP1P1/R1BQKBNR w KQ - 0 1" },
    { "tone", "2499.999755859375" }, { "release", "0.5000001192092896" }, { "reverb", "0.5" },
    { "delay", "0.5" }, { "influence", "1.0" }, { "mutation", "0.8500000238418579" },
    { "rhythm", "0.800000011920929" }, { "attack", "0.9999999403953552" }, { "drive", "0.0" },
    { "width", "1.0" }, { "octave", "0.0" }, { "rhythmMode", "6.0" },
    { "rhythmRate", "0.0" }, { "arpMode", "0.0" }, { "seed", "1439.0" },
    { "moves", "0.2000000029802322" }, { "volume", "3.576278686523438e-7" }, { "category", "16.0" },
    { "root", "0.0" }, { "scale", "0.0" }, { "snap", "0.0" },
    { "vibe", "2.0" }, { "shapeA", "0.0" }, { "shapeB", "0.0" },
    { "srcA", "0.0" }, { "srcB", "1.0" }, { "octA", "0.0" },
    { "octB", "0.0" }, { "octL", "0.0" }, { "semiA", "0.0" },
    { "semiB", "0.0" }, { "semiL", "0.0" }, { "detuneA", "1.0" },
    { "fineB", "0.0" }, { "levelA", "1.0" }, { "levelB", "1.0" },
    { "layerAdd", "0.0" }, { "filterType", "0.0" }, { "res", "-9.366445397063217e-9" },
    { "decay", "0.9999999403953552" }, { "sustain", "0.0" }, { "fenvAmt", "0.0" },
    { "fdecay", "0.9999999403953552" }, { "pitchAmt", "0.0" }, { "pitchTime", "0.9999999403953552" },
    { "fxChorus", "1.0" }, { "fxDelay", "1.0" }, { "fxReverb", "1.0" },
    { "fxDist", "1.0" }, { "fxComp", "1.0" }, { "chorusAmt", "1.0" },
    { "delayFb", "0.0" }, { "size", "0.0" }, { "lofiAdd", "0.0" },
    { "wobbleAdd", "0.0" }, { "ottAmt", "1.0" }, { "haasAdd", "0.0" },
    { "lfoTarget", "0.0" }, { "lfoRate", "0.9999999403953552" }, { "lfoDepth", "0.0" },
    { "vibrato", "1.0" }, { "glide", "0.9999999403953552" }, { "voiceMode", "0.0" },
    { "infMaterial", "0.699999988079071" }, { "infSpace", "0.5" }, { "infKing", "0.6000000238418579" },
    { "infMobility", "0.5" }, { "infCenter", "0.5" }, { "infActivity", "0.5" },
    { "variation", "0.0" }, { "hits", "0.0" }, { "rotate", "0.0" },
    { "gate", "0.0" }, { "swing", "0.0" }, { "tags", "Pad,Smooth,Bright,Wide" },
};

// The factory layout: the declaration, an empty line, then the element, a new line of
// 13 blanks before an attribute once the attributes on the line exceed 60 characters.
std::string layOutFactoryText (const std::vector<std::pair<std::string, std::string>>& attributes)
{
    // Values go in as they are, without XML escaping, so the result can equal a preset's text only
    // while no value needs an escape.
    std::string text = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n\n<TavrelPreset";
    // Counts just the attributes on the current line, neither the tag name nor the 13 blanks of an
    // indent.
    size_t lineLength = 0;
    for (const auto& [name, value] : attributes)
    {
        // Tested before the attribute is added, so a line may run well past 60. In the first
        // preset "evolve" takes 11 characters and "name" 31; at 42 "fen" still joins them, and
        // "tone" is the first to start a new line.
        if (lineLength > 60)
        {
            // The 13 blanks are as wide as "<TavrelPreset". With the blank each attribute brings
            // itself, the names on later lines stand below the first one.
            text.append ("\n").append (13, ' ');
            lineLength = 0;
        }
        const auto start = text.size();
        text.append (" ").append (name).append ("=\"").append (value).append ("\"");
        // The leading blank, the equals sign and both quotes are part of the length.
        lineLength += text.size() - start;
    }
    return text + "/>";
}

// Gives null when the text is not well-formed XML, so callers assert the result before using it.
// The caller owns the element.
std::unique_ptr<juce::XmlElement> parse (const FactoryPreset& preset)
{
    return juce::parseXML (juce::String::fromUTF8 (preset.text.data(), (int) preset.text.size()));
}

juce::String fileNameOf (const FactoryPreset& preset)
{
    return juce::String::fromUTF8 (preset.fileName.data(), (int) preset.fileName.size());
}

// Copies the attributes by index, which keeps the order they have in the text; the order and
// layout checks depend on that.
std::vector<std::pair<juce::String, juce::String>> attributesOf (const juce::XmlElement& xml)
{
    std::vector<std::pair<juce::String, juce::String>> attributes;
    for (int i = 0; i < xml.getNumAttributes(); ++i)
        attributes.emplace_back (xml.getAttributeName (i), xml.getAttributeValue (i));
    return attributes;
}

// Compares whole comma-separated entries, so a tag that is merely part of a longer one does not
// count.
bool hasTag (const juce::String& tags, const char* tag)
{
    return juce::StringArray::fromTokens (tags, ",", {}).contains (tag);
}

// Compares byte for byte, so a changed line break or digit fails here even where the parsed values
// would be the same.
TEST (FactoryPresets, FirstPresetIsTheDocumentedText)
{
    ASSERT_FALSE (factoryPresets().empty());
    EXPECT_EQ (std::string (factoryPresets()[0].text), layOutFactoryText (firstPresetAttributes));
}

TEST (FactoryPresets, FollowTheTableInOrderAndLayout)
{
    // "evolve", "name", "fen", the preset parameters up to "swing" except "delayTime", "tags".
    std::vector<juce::String> order { "evolve", "name", "fen" };
    for (const auto* id : PresetParameterIds)
    {
        // Wrapping the id in a juce::String compares the characters; two plain pointers would be
        // compared by address. The loop ends at this id, so the parameters listed from it on are
        // not expected in a preset.
        if (juce::String (id) == ParamIds::velBright)
            break;
        if (juce::String (id) != ParamIds::delayTime)
            order.emplace_back (id);
    }
    order.emplace_back ("tags");
    // The 3 leading names, 74 parameters and "tags". A parameter added to the list before
    // velBright changes this count and has to appear in each preset's text as well.
    ASSERT_EQ (order.size(), 78u);

    const auto presets = factoryPresets();
    ASSERT_EQ (presets.size(), factoryTable.size());
    for (size_t i = 0; i < presets.size(); ++i)
    {
        const auto& expected = factoryTable[i];
        SCOPED_TRACE (expected.name);
        const auto fileName = fileNameOf (presets[i]);
        EXPECT_EQ (fileName, expected.name);
        // A name that comes back unchanged has no character that JUCE would strip from a file
        // name.
        EXPECT_EQ (juce::File::createLegalFileName (fileName), fileName);

        const auto xml = parse (presets[i]);
        ASSERT_NE (xml, nullptr);
        EXPECT_EQ (xml->getTagName(), "TavrelPreset");
        EXPECT_EQ (xml->getNumChildElements(), 0);

        const auto attributes = attributesOf (*xml);
        // Has to stop the test on a mismatch, since the loop below indexes both lists with the
        // same counter.
        ASSERT_EQ (attributes.size(), order.size());
        std::vector<std::pair<std::string, std::string>> laidOut;
        for (size_t a = 0; a < order.size(); ++a)
        {
            EXPECT_EQ (attributes[a].first, order[a]);
            laidOut.emplace_back (attributes[a].first.toStdString(), attributes[a].second.toStdString());
        }
        // Parsing drops line breaks and spacing between attributes. Laying the parsed values out
        // again and comparing with the original text checks those too.
        EXPECT_EQ (std::string (presets[i].text), layOutFactoryText (laidOut));
        for (const auto* absent : { ParamIds::delayTime, ParamIds::velBright, ParamIds::velDrive, ParamIds::modTarget, ParamIds::glideMode })
            EXPECT_FALSE (xml->hasAttribute (absent)) << absent;

        EXPECT_EQ (xml->getStringAttribute ("name"), fileName);
        EXPECT_EQ (xml->getStringAttribute ("tags"), expected.tags);
        // The table holds a whole number and the preset a decimal text, so 16 is expected as
        // "16.0".
        EXPECT_EQ (xml->getStringAttribute (ParamIds::category), juce::String (expected.category) + ".0");
        EXPECT_EQ (juce::String (expected.name).upToFirstOccurrenceOf (" - ", false, false),
                   archetypeNames[(size_t) expected.category - 1]);

        ChessPosition position;
        EXPECT_TRUE (positionFromFen (position, xml->getStringAttribute ("fen").toStdString()));

        // The tags tell the sound's vibe and voice mode.
        const auto tags = xml->getStringAttribute ("tags");
        // Two truth values that differ mean exactly one of the tags is there; a preset with both
        // or neither fails.
        EXPECT_NE (hasTag (tags, "Smooth"), hasTag (tags, "Hard"));
        EXPECT_EQ (xml->getStringAttribute (ParamIds::vibe), hasTag (tags, "Smooth") ? "2.0" : "0.0");
        EXPECT_EQ (xml->getStringAttribute (ParamIds::voiceMode), hasTag (tags, "Mono") ? "2.0" : "0.0");
        EXPECT_EQ (xml->getStringAttribute (ParamIds::evolve), "0");
        EXPECT_EQ (xml->getStringAttribute (ParamIds::variation), "0.0");
    }
}

// Takes the first preset as the reference and looks up each of its shared values by name in the
// others.
TEST (FactoryPresets, SoundlessValuesAreTheFirstPresets)
{
    // Rows 1 to 32 differ only in what makes their sound: position, seed, instrument,
    // vibe, voice mode, and their name and tags.
    const juce::StringArray ownValues { "name", "fen", "tags", ParamIds::seed, ParamIds::category, ParamIds::vibe,
                                        ParamIds::voiceMode };
    const auto presets = factoryPresets();
    ASSERT_EQ (presets.size(), factoryTable.size());
    const auto first = parse (presets[0]);
    ASSERT_NE (first, nullptr);
    // Starts at 1 because preset 0 is the reference, and stops before index 32, where the variants
    // with other rhythm values begin.
    for (size_t i = 1; i < firstRhythmVariant; ++i)
    {
        SCOPED_TRACE (factoryTable[i].name);
        const auto xml = parse (presets[i]);
        ASSERT_NE (xml, nullptr);
        // Together with the lookups below, equal counts rule out extra attributes, which a walk
        // over the first preset's names alone would not notice.
        ASSERT_EQ (xml->getNumAttributes(), first->getNumAttributes());
        for (const auto& [name, value] : attributesOf (*first))
        {
            if (! ownValues.contains (name))
            {
                EXPECT_EQ (xml->getStringAttribute (name), value) << name;
            }
        }
    }
}

// Starts from the source row's value for each attribute and replaces it just where a variant may
// differ. Position and seed are therefore required to be the same as in the source.
TEST (FactoryPresets, RhythmVariantsCopyTheirRows)
{
    const auto presets = factoryPresets();
    ASSERT_EQ (presets.size(), factoryTable.size());
    for (const auto& variant : rhythmVariants)
    {
        SCOPED_TRACE (variant.row);
        const auto xml = parse (presets[(size_t) variant.row - 1]);
        const auto source = parse (presets[(size_t) variant.copyOf - 1]);
        ASSERT_NE (xml, nullptr);
        ASSERT_NE (source, nullptr);

        const auto attributes = attributesOf (*xml);
        const auto sourceAttributes = attributesOf (*source);
        ASSERT_EQ (attributes.size(), sourceAttributes.size());
        for (size_t a = 0; a < attributes.size(); ++a)
        {
            const auto& [name, value] = attributes[a];
            EXPECT_EQ (name, sourceAttributes[a].first);
            // For row 33 "tags" begins as "Pluck,Hard,Dark" and ends as
            // "Pluck,Hard,Dark,Rhythmic"; an attribute that no branch names keeps the source's
            // text.
            juce::String expected = sourceAttributes[a].second;
            if (name == ParamIds::rhythm)
                expected = variant.rhythm;
            else if (name == ParamIds::rhythmMode)
                expected = variant.rhythmMode;
            else if (name == ParamIds::rhythmRate)
                expected = variant.rhythmRate;
            else if (name == "tags")
                expected += ",Rhythmic";
            // The names differ by the mode's word, as in "Arp Smoked Open File"; the table test
            // checks them.
            if (name != "name")
            {
                EXPECT_EQ (value, expected) << name;
            }
        }
    }
}

// Loads each factory preset the way a preset load does and checks that the instrument
// names the sound as the preset's name says: the words after " - ", for the rhythm
// variants after the rhythm mode's own word.
class FactorySounds : public test::ProcessorTest
{
protected:
    // The preset's values into the parameters and its position pinned, "lock" on.
    void loadLikeAPreset (const juce::XmlElement& xml, const ChessPosition& position)
    {
        // The preset loaded before leaves the lock on. Going to 0 first makes the step to 1 at the
        // end a real change each time.
        set (ParamIds::lock, 0.0f);
        {
            // Both fields belong to the state under the processor's lock. The inner block releases
            // it before the parameters are set and the update runs.
            const ProcessorLock::ScopedLockType held (processor->lock);
            processor->locked.soundPosition = position;
            processor->locked.soundPinned = true;
        }
        // The text holds values in the parameter's own units, while setValueNotifyingHost takes 0
        // to 1, hence the conversion. A parameter without an attribute, such as delayTime, keeps
        // the value it had.
        for (const auto* id : PresetParameterIds)
            if (xml.hasAttribute (id))
                parameter (id).setValueNotifyingHost (parameter (id).convertTo0to1 ((float) xml.getDoubleAttribute (id)));
        parameter (ParamIds::lock).setValueNotifyingHost (1.0f);
        // Parameter changes take effect in the update, so the design and name read afterwards
        // would be out of date without it.
        update();
    }
};

TEST_F (FactorySounds, EveryPresetsSoundHasTheWordsOfItsName)
{
    // The choice parameter supplies the words for the modes; the cast gives null if the parameter
    // is of another kind.
    const auto* rhythmModes = dynamic_cast<juce::AudioParameterChoice*> (&parameter (ParamIds::rhythmMode));
    ASSERT_NE (rhythmModes, nullptr);
    const auto design = std::make_unique<SoundDesign>();

    const auto presets = factoryPresets();
    ASSERT_EQ (presets.size(), factoryTable.size());
    for (size_t i = 0; i < presets.size(); ++i)
    {
        SCOPED_TRACE (factoryTable[i].name);
        const auto xml = parse (presets[i]);
        ASSERT_NE (xml, nullptr);
        ChessPosition position;
        ASSERT_TRUE (positionFromFen (position, xml->getStringAttribute ("fen").toStdString()));

        // Row 33 gives "Arp Smoked Open File" here. The branch below checks "Arp" against the
        // choice with index 5 and leaves "Smoked Open File", so a variant has to produce the same
        // sound name as the row it copies.
        auto words = fileNameOf (presets[i]).fromFirstOccurrenceOf (" - ", false, false);
        if (i >= firstRhythmVariant)
        {
            const int mode = xml->getIntAttribute (ParamIds::rhythmMode);
            EXPECT_EQ (words.upToFirstOccurrenceOf (" ", false, false), rhythmModes->choices[mode]);
            words = words.fromFirstOccurrenceOf (" ", false, false);
        }

        // The derivation's own steps: the one instrument "category" allows, the design
        // of the position with the preset's key values, the name of its hash.
        SoundKeyValues keys;
        // Entry k of SoundKeyParameters holds an index into AllParameterIds, which leads to the
        // attribute's name. The key values must be filled in this order, and an attribute that is
        // absent would read as 0.
        for (size_t k = 0; k < keys.size(); ++k)
            keys[k] = (float) xml->getDoubleAttribute (AllParameterIds[(size_t) SoundKeyParameters[k].index]);
        const int category = xml->getIntAttribute (ParamIds::category);
        // A mask with one bit set leaves a single instrument to pick: category 16 sets bit 15. The
        // category has to be at least 1, or the shift would be by a negative amount.
        const int archetype = pickArchetypeFromMask (1ull << (category - 1), position, (std::uint32_t) soundSeed (keys));
        designSound (position, keys, archetype, xml->getIntAttribute (ParamIds::evolve), *design);
        EXPECT_EQ (makeSoundName (design->hash), words);

        // The running instrument after loading it.
        loadLikeAPreset (*xml, position);
        // The pin has to survive the update, with the position exactly as it was loaded.
        EXPECT_TRUE (processor->locked.soundPinned);
        EXPECT_EQ (processor->locked.soundPosition, position);
        // The archetype counts from 0 and the category from 1, so category 16 has to show as
        // archetype 15.
        EXPECT_EQ (processor->locked.viewDesign->archetype, category - 1);
        EXPECT_EQ (processor->locked.soundName, words);
    }
}

} // namespace
} // namespace tavrel
