/*
 * Turns a finished patch and its design into what the views show: a name, five short texts and a
 * buffer of preview points. The helpers in the unnamed namespace each build one piece of text, and
 * describeSound gathers them into a SoundTexts. Names come from fixed tables through nameAt and
 * chosenName, which clamp the index, so an odd value gives the nearest name rather than a read
 * outside the table. The engine kind decides the wording and how the preview is computed. No state
 * is kept between calls.
 */
#include "processor/position_sound/sound_texts.h"

#include "processor/parameters/parameter_choices.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace tavrel
{

namespace
{
    // makeSoundName picks an entry with five bits of a hash, so this table and the next must keep
    // exactly 32 entries. Reordering either one renames existing sounds.
    constexpr std::array<const char*, 32> SoundNameAdjectives {
        "Hollow", "Molten", "Glass", "Velvet", "Iron", "Paper", "Frozen", "Burnt", "Silver", "Rusted", "Liquid",
        "Distant", "Broken", "Golden", "Dusty", "Electric", "Quiet", "Feral", "Lunar", "Bitter", "Tidal", "Hazy",
        "Crystal", "Smoked", "Neon", "Ashen", "Wired", "Sunken", "Bright", "Grave", "Woven", "Static"
    };

    constexpr std::array<const char*, 32> SoundNameNouns {
        "Gambit", "Zugzwang", "Fianchetto", "Sicilian", "Endgame", "Fork", "Pin", "Skewer", "Castle", "Tempo",
        "Outpost", "Sacrifice", "Stalemate", "Opposition", "Majority", "Battery", "Breakthrough", "Blockade",
        "Decoy", "Prophylaxis", "Rook Lift", "Passed Pawn", "Bishop Pair", "Open File", "Dragon", "Najdorf",
        "Catalan", "Grunfeld", "Berlin", "Nimzo", "Caro-Kann", "Zwischenzug"
    };

    constexpr std::array<const char*, 5> vowelNames { "oo", "oh", "ah", "eh", "ee" };
    constexpr std::array<const char*, 6> articulationNames { "Pluck", "Stab", "Sustain", "Swell", "Bowed", "Bell" };
    // Entry 0 stands for no extra modulation; effectsText skips it, so the empty text never
    // reaches the list.
    constexpr std::array<const char*, 5> extraModulationNames { "", "Sync", "Ring", "PM", "Vowel" };
    constexpr std::array<const char*, 13> characterNames {
        "Clean", "Crushed", "Wide", "Punch", "Washed", "Tape", "Bright", "Dark", "Ping", "Gritty", "Shimmer", "Thick", "Slide"
    };

    constexpr int previewPoints = 256;
    // The distance in samples between two preview points in a stored cycle: a cycle of 2048
    // samples would give 8.
    constexpr int previewStride = WavetableSet::cycleLength / previewPoints;

    // Entry `index` of a table, the nearest end for an index outside it.
    template <size_t count>
    const char* nameAt (const std::array<const char*, count>& names, int index) noexcept
    {
        // The clamp works on int, before the cast: a negative index cast to size_t first would
        // become huge and land on the last entry.
        return names[(size_t) std::clamp (index, 0, (int) count - 1)];
    }

    // The name of a patch's value `index` in a parameter's choices, whose first entry
    // leaves the value to the board: choice index + 1, the nearest end outside them.
    template <size_t count>
    const char* chosenName (const std::array<const char*, count>& choices, int index) noexcept
    {
        // With 5 choices the index is held to 0..3 and reads entries 1..4, so entry 0 is never
        // returned; -1 gives entry 1.
        return choices[(size_t) std::clamp (index, 0, (int) count - 2) + 1];
    }

    // 2 decimals without trailing zeros: 2.00 -> "2", 1.50 -> "1.5".
    juce::String ratioText (float ratio)
    {
        auto text = juce::String (ratio, 2);
        // Zeros are cut only after a decimal point; without this check a plain "10" would shrink
        // to "1".
        if (text.containsChar ('.'))
            text = text.trimCharactersAtEnd ("0").trimCharactersAtEnd (".");
        return text;
    }

    juce::String intervalText (int semitones)
    {
        // Only the plus needs adding, since a negative number brings its own minus: 7 gives "+7
        // st", 0 gives "+0 st", -5 gives "-5 st".
        return (semitones >= 0 ? "+" : "") + juce::String (semitones) + " st";
    }

    juce::String oscillatorText (const SynthPatch& patch, const SoundDesign& design)
    {
        switch (patch.engine)
        {
            case fmKind:
                return "FM  1:" + ratioText (patch.fmRatio1) + "  idx " + juce::String (patch.fmIndex, 1);
            case pluckKind:
                return "String  bright " + juce::String (juce::roundToInt (patch.pluckBrightness * 100.0f)) + "%";
            case vocalKind:
                // The vowel is a continuous value, rounded to its nearest name: 2.6 becomes 3,
                // "eh".
                return "Choir '" + juce::String (nameAt (vowelNames, juce::roundToInt (patch.vowel))) + "'  x" + juce::String (patch.unison);
            default:
                break;
        }
        // Reached only by engines without a case above, which are named by the design's first
        // wave.
        juce::String text (chosenName (ParamChoices::shape, design.waveA));
        if (patch.unison > 1)
            text << "  x" << patch.unison;
        if (patch.pitchEnv > 1.0f)
            text << "  punch";
        return text;
    }

    juce::String layerText (const SynthPatch& patch, const SoundDesign& design)
    {
        const auto level = "  " + juce::String (juce::roundToInt (patch.levelB * 100.0f)) + "%";
        switch (patch.engine)
        {
            case fmKind:
                return "FM  x" + ratioText (patch.fmRatio2) + level;
            case pluckKind:
                return "String  " + intervalText (patch.intervalB) + level;
            // The vocal engine has no case of its own here, so its layer is described by the
            // design's second wave.
            default:
                return juce::String (chosenName (ParamChoices::shape, design.waveB)) + "  " + intervalText (patch.intervalB) + level;
        }
    }

    juce::String effectsText (const SynthPatch& patch)
    {
        // The order of the rules below is the order of the words on screen. Each amount must
        // exceed its threshold, so a barely audible effect is not listed, and a patch that meets
        // no rule gives an empty text.
        juce::StringArray parts;
        if (patch.articulation >= 0)
            parts.add (nameAt (articulationNames, patch.articulation));
        // The range check also guards the direct table access below, which has no clamp. The
        // modulation is named only for the wavetable and vocal engines.
        if (patch.extraMod >= 1 && patch.extraMod <= 4 && (patch.engine == wavetableKind || patch.engine == vocalKind))
            parts.add (extraModulationNames[(size_t) patch.extraMod]);
        for (const int character : { patch.characterA, patch.characterB })
            if (character >= 0)
                parts.add (nameAt (characterNames, character));
        if (patch.mono)
            parts.add ("Glide");
        if (patch.drive > 0.15f)
            parts.add ("Drive " + juce::String (juce::roundToInt (patch.drive * 100.0f)));
        // The amount decides whether the entry appears, but the text shows the bit depth.
        if (patch.lofi > 0.08f)
            parts.add ("Lofi " + juce::String (juce::roundToInt (patch.lofiBits)) + "bit");
        if (patch.wobble > 0.08f)
            parts.add ("Tape");
        if (patch.chorus > 0.1f)
            parts.add ("Chorus");
        if (patch.delayMix > 0.06f)
            parts.add ("Delay " + juce::String (chosenName (ParamChoices::delayTime, patch.delayDivision)));
        // The size picks the word: 0.9 is "Hall", 0.7 is "Room" and 0.5 is "Plate".
        if (patch.reverbMix > 0.08f)
            parts.add (patch.reverbSize > 0.84f ? "Hall" : (patch.reverbSize > 0.65f ? "Room" : "Plate"));
        if (patch.ott > 0.15f)
            parts.add ("OTT " + juce::String (juce::roundToInt (patch.ott * 100.0f)));
        // A word two rules give (the tape character and its wobble) is named once.
        parts.removeDuplicates (false);
        return parts.joinIntoString ("  /  ");
    }

    juce::String rhythmText (const SynthPatch& patch)
    {
        if (patch.rhythmMode == rhythmOff)
            return "Off";
        juce::String text = juce::String (chosenName (ParamChoices::rhythmMode, patch.rhythmMode)) + "  "
                          + chosenName (ParamChoices::rhythmRate, patch.rhythmRate);
        if (patch.rhythmMode == arpRhythm)
        {
            text << "  " << chosenName (ParamChoices::arpMode, patch.arpMode);
            if (patch.arpOctaves > 1)
                text << "  2 oct";
        }
        return text;
    }

    // A triangle that peaks at x: the shape of a plucked string.
    float pluckShape (float r, float x) noexcept
    {
        // Rises from 0 at r = 0 to 1 at r = x, then falls back to 0 at r = 1. With x = 0.25, r =
        // 0.125 gives 0.5 and r = 0.625 gives 0.5 again.
        return r < x ? r / x : (1.0f - r) / (1.0f - x);
    }
}

juce::String makeSoundName (std::uint64_t soundHash)
{
    const auto z = splitmix64 (soundHash);
    // Bits 0-4 pick the adjective and bits 8-12 the noun, 1024 pairs in all, so different sounds
    // can share a name. A mixed value ending in 0x0305 gives entries 5 and 3, "Paper Sicilian".
    return juce::String (SoundNameAdjectives[(size_t) (z & 31)]) + " " + SoundNameNouns[(size_t) ((z >> 8) & 31)];
}

SoundTexts describeSound (const SynthPatch& patch, const SoundDesign& design)
{
    // The values fill SoundTexts by position, so their order must follow the order of its fields.
    return { oscillatorText (patch, design), layerText (patch, design), effectsText (patch),
             archetypeName (design.archetype), rhythmText (patch) };
}

void drawWavePreview (const SynthPatch& patch, const SoundDesign& design, WavePreview& out) noexcept
{
    constexpr float twoPi = 2.0f * std::numbers::pi_v<float>;
    for (int i = 0; i < previewPoints; ++i)
    {
        // Runs from 0 to 255/256: the cycle's end is left out because it is the start of the next
        // one.
        const float r = (float) i / (float) previewPoints;
        float a = 0.0f, b = 0.0f;
        if (patch.engine == fmKind)
        {
            // The inner sine runs fmRatio1 times per cycle and shifts the phase of the outer one
            // by up to fmIndex radians.
            a = std::sin (std::sin (twoPi * patch.fmRatio1 * r) * patch.fmIndex + twoPi * r);
            // The second pair's carrier runs at fmRatio2, and its modulator at fmRatio3 times
            // that.
            b = std::sin (std::sin (twoPi * patch.fmRatio2 * patch.fmRatio3 * r) * patch.fmIndexB + twoPi * patch.fmRatio2 * r);
        }
        else if (patch.engine == pluckKind)
        {
            // The triangle's 0..1 is stretched to -1..1. The clamp keeps the peak inside the
            // cycle, so both slopes stay visible.
            a = 2.0f * pluckShape (r, std::clamp (patch.pluckPosition, 0.05f, 0.95f)) - 1.0f;
            // The second string peaks further along: 0.25 becomes 0.325, while 0.8 would give 1.04
            // and is held at 0.95.
            b = 2.0f * pluckShape (r, std::clamp (patch.pluckPosition * 1.3f, 0.05f, 0.95f)) - 1.0f;
        }
        else
        {
            // The design's four tables are taken in the order of the four previews, so point i of
            // set 2 lands at 512 + i.
            for (size_t set = 0; set < 4; ++set)
                out[set * previewPoints + (size_t) i] = design.tables[set].levels[0][(size_t) (i * previewStride)];
            // Skips the shared store below, which would overwrite these points with the zeros
            // still in a and b.
            continue;
        }
        // These two engines compute one curve per oscillator, so the pure and the board-shaped
        // preview get the same points.
        out[(size_t) i] = out[(size_t) (previewPoints + i)] = a;
        out[(size_t) (2 * previewPoints + i)] = out[(size_t) (3 * previewPoints + i)] = b;
    }
    out[1024] = patch.boardMixA;
    out[1025] = patch.boardMixB;
}

} // namespace tavrel
