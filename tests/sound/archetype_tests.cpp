/*
 * Compares the archetype table with expected values and checks the functions that choose from it.
 * The table tests walk it by index: hand-written rows fix the main fields, pointers to members
 * check the shape of the lists and ranges, and spot checks cover single settings. The pick tests
 * sweep a gene or a seed through the choosing functions and compare the outcome with the weights
 * or the mask. Expected rows, table entries, weight columns and mask bits share one numbering, so
 * moving an archetype means updating numbers in several tests.
 */
#include "sound/archetypes.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <set>
#include <string>

namespace tavrel
{
namespace
{

// One expected row, compared field by field with the table entry at the same index. The row
// carries no index of its own, so its position in the array is what ties it to an archetype.
struct KeyFields
{
    const char* name;
    const char* family;
    int kind, filterType, lfoTarget;
    bool mono;
    float level;
    ValueRange cutoff, release;
    // Only the first entry of wavesA and its length are compared, so changing a later entry of the
    // list does not fail the row.
    int firstWaveA, numWavesA;
};

// The fields that shape each instrument most, one row per archetype in index order.
const KeyFields keyFields[] = {
    { "Rage Lead", "Lead", 0, 0, 0, false, 0.9f, { 6000, 12000 }, { 0.15f, 0.35f }, 2, 3 },
    { "Synth Lead", "Lead", 0, 0, 0, true, 1.0f, { 3500, 8000 }, { 0.15f, 0.35f }, 2, 3 },
    { "Hard Bell", "Bell", 1, 1, 0, false, 1.1f, { 7000, 14000 }, { 0.5f, 1.2f }, 2, 1 },
    { "Brass", "Orch", 0, 0, 0, false, 1.0f, { 900, 1800 }, { 0.2f, 0.4f }, 2, 2 },
    { "Grit Pluck", "Pluck", 0, 0, 0, false, 1.6f, { 500, 1400 }, { 0.1f, 0.25f }, 3, 3 },
    { "Guitar", "Pluck", 2, 1, 0, false, 2.0f, { 4000, 9000 }, { 0.2f, 0.4f }, 2, 1 },
    { "Dark Keys", "Keys", 1, 1, 0, false, 1.0f, { 4000, 9000 }, { 0.3f, 0.6f }, 2, 1 },
    { "Choir", "Vocal", 3, 1, 5, false, 0.8f, { 3500, 7000 }, { 0.6f, 1.2f }, 2, 1 },
    { "Horror Strings", "Orch", 0, 0, 0, false, 1.0f, { 3000, 7000 }, { 0.4f, 0.9f }, 2, 3 },
    { "Dark Pad", "Pad", 0, 0, 2, false, 1.0f, { 1400, 3500 }, { 0.9f, 1.8f }, 2, 3 },
    { "Flute", "Lead", 0, 1, 0, true, 1.0f, { 3000, 7000 }, { 0.15f, 0.3f }, 0, 1 },
    { "Sitar", "Pluck", 2, 1, 0, false, 2.3f, { 6000, 12000 }, { 0.2f, 0.4f }, 2, 1 },
    { "Orch Hit", "Orch", 0, 0, 0, false, 0.9f, { 2500, 6000 }, { 0.3f, 0.6f }, 2, 3 },
    { "Vox Chop", "Vocal", 3, 1, 0, false, 1.1f, { 3500, 8000 }, { 0.08f, 0.2f }, 2, 2 },
    { "Plugg Bell", "Bell", 1, 1, 0, false, 1.0f, { 5000, 12000 }, { 0.8f, 1.5f }, 2, 1 },
    { "Air Pad", "Pad", 0, 1, 3, false, 1.5f, { 6000, 14000 }, { 1.5f, 3.0f }, 2, 3 },
    { "Sub Bass", "Bass", 0, 0, 0, true, 0.85f, { 700, 1400 }, { 0.08f, 0.2f }, 0, 1 },
    { "808", "Bass", 0, 0, 0, true, 0.75f, { 1500, 3500 }, { 0.15f, 0.4f }, 0, 1 },
    { "Reese", "Bass", 0, 0, 2, true, 1.0f, { 350, 900 }, { 0.1f, 0.25f }, 2, 2 },
    { "Growl Bass", "Bass", 3, 1, 5, true, 1.1f, { 1500, 3500 }, { 0.08f, 0.2f }, 2, 2 },
    { "Pluck Bass", "Bass", 0, 0, 0, true, 1.4f, { 300, 800 }, { 0.08f, 0.15f }, 3, 3 },
    { "Fuzz Bass", "Bass", 0, 0, 0, true, 0.9f, { 700, 1800 }, { 0.08f, 0.18f }, 3, 2 },
    { "Saw Lead", "Lead", 0, 0, 0, false, 0.85f, { 7000, 13000 }, { 0.2f, 0.4f }, 2, 2 },
    { "Whistle", "Lead", 0, 1, 0, true, 1.3f, { 6000, 9000 }, { 0.15f, 0.3f }, 0, 1 },
    { "Siren", "Lead", 0, 0, 1, true, 0.9f, { 4000, 8000 }, { 0.2f, 0.4f }, 2, 2 },
    { "Kalimba", "Bell", 1, 1, 0, false, 1.3f, { 6000, 10000 }, { 0.3f, 0.6f }, 2, 1 },
    { "Music Box", "Bell", 1, 1, 0, false, 1.2f, { 8000, 12000 }, { 0.8f, 1.2f }, 2, 1 },
    { "Piano", "Keys", 1, 1, 0, false, 1.1f, { 3500, 7000 }, { 0.4f, 0.7f }, 2, 1 },
    { "Organ", "Keys", 0, 0, 0, false, 0.9f, { 3000, 6000 }, { 0.1f, 0.2f }, 5, 2 },
    { "Harp", "Pluck", 2, 1, 0, false, 2.2f, { 5000, 7000 }, { 0.4f, 0.8f }, 2, 1 },
    { "Stab", "Pluck", 0, 0, 0, false, 1.2f, { 2500, 6000 }, { 0.12f, 0.25f }, 2, 3 },
    { "Ghost", "Pad", 3, 1, 5, false, 1.0f, { 2500, 5000 }, { 1.0f, 2.0f }, 0, 2 },
    { "E-Piano", "Keys", 1, 1, 4, false, 0.88f, { 4500, 9000 }, { 0.25f, 0.5f }, 2, 1 },
};

// The loop below reads keyFields with the table's index, so a missing row would be read past the
// end. This stops the build until a new archetype also has its row.
static_assert (std::size (keyFields) == numArchetypes);

// Compares both ends with EXPECT_FLOAT_EQ, which tolerates a few units in the last place. The
// checks are non-fatal, so a wrong minimum does not hide a wrong maximum, and `what` tells which
// archetype the failure belongs to.
void expectRange (const ValueRange& actual, const ValueRange& expected, const std::string& what)
{
    EXPECT_FLOAT_EQ (actual.min, expected.min) << what;
    EXPECT_FLOAT_EQ (actual.max, expected.max) << what;
}

TEST (ArchetypeTable, KeyFieldsOfEveryArchetype)
{
    const auto* table = getSoundArchetypes();
    for (int i = 0; i < numArchetypes; ++i)
    {
        const auto& row = keyFields[i];
        const auto& a = table[i];
        // The label uses the index and the expected name, so a failure still points to the right
        // row when the table's own name is the thing that is wrong.
        const std::string what = std::to_string (i) + " " + row.name;
        EXPECT_STREQ (archetypeName (i), row.name) << what;
        EXPECT_STREQ (archetypeFamilyName (i), row.family) << what;
        EXPECT_EQ (a.kind, row.kind) << what;
        EXPECT_EQ (a.filterType, row.filterType) << what;
        EXPECT_EQ (a.lfoTarget, row.lfoTarget) << what;
        EXPECT_EQ (a.mono, row.mono) << what;
        EXPECT_FLOAT_EQ (a.level, row.level) << what;
        expectRange (a.cutoff, row.cutoff, what + " cutoff");
        expectRange (a.release, row.release, what + " release");
        EXPECT_EQ (a.wavesA[0], row.firstWaveA) << what;
        EXPECT_EQ (a.wavesA.size(), row.numWavesA) << what;
    }
}

// Every range and list of the record, to check the whole table's shape.
constexpr ValueRange SoundArchetype::* allRanges[] = {
    &SoundArchetype::boardMixA, &SoundArchetype::unison, &SoundArchetype::detune, &SoundArchetype::fmIndex,
    &SoundArchetype::cutoff, &SoundArchetype::filterEnv, &SoundArchetype::attack, &SoundArchetype::decay,
    &SoundArchetype::pluckBrightness, &SoundArchetype::pitchEnv, &SoundArchetype::boardMixB, &SoundArchetype::levelB,
    &SoundArchetype::fmIndexB, &SoundArchetype::resonance, &SoundArchetype::filterDecay, &SoundArchetype::sustain,
    &SoundArchetype::release, &SoundArchetype::pluckDamping, &SoundArchetype::vowel, &SoundArchetype::fmDecay,
    &SoundArchetype::pluckDecay, &SoundArchetype::pluckPosition, &SoundArchetype::formantShift,
    &SoundArchetype::vibratoDepth, &SoundArchetype::vibratoRate, &SoundArchetype::vibratoDelay,
    &SoundArchetype::lfoDepth, &SoundArchetype::lfoRate, &SoundArchetype::glide, &SoundArchetype::drive,
    &SoundArchetype::lofi, &SoundArchetype::chorus, &SoundArchetype::wobble, &SoundArchetype::delayMix,
    &SoundArchetype::delayFeedback, &SoundArchetype::reverbMix, &SoundArchetype::reverbSize,
    &SoundArchetype::reverbPreDelay, &SoundArchetype::ott, &SoundArchetype::lowCut, &SoundArchetype::width,
    &SoundArchetype::noise, &SoundArchetype::click, &SoundArchetype::lofiBits, &SoundArchetype::fxDrive,
    &SoundArchetype::layerLevel, &SoundArchetype::pluckSaturation, &SoundArchetype::haas,
    &SoundArchetype::pitchEnvTime, &SoundArchetype::density, &SoundArchetype::rhythmDepth, &SoundArchetype::gate,
};

// A list of the record together with the inclusive bounds for its values. The pointer to member
// lets one loop read the same list from each archetype.
struct ListDomain
{
    ChoiceList<std::int32_t> SoundArchetype::* list;
    int lowest, highest;
};

// Only the integer lists fit this type. The FM ratio lists hold floats and are checked in a loop
// of their own, so a new integer list belongs here.
constexpr ListDomain intLists[] = {
    { &SoundArchetype::wavesA, 0, 7 },          { &SoundArchetype::wavesB, 0, 7 },
    { &SoundArchetype::intervalsB, -12, 19 },   { &SoundArchetype::delayDivisions, 0, 4 },
    { &SoundArchetype::layerIntervals, -12, 24 }, { &SoundArchetype::rhythmModes, 0, 5 },
    { &SoundArchetype::rhythmRates, 0, 3 },
};

TEST (ArchetypeTable, EveryListHoldsEntriesAndEveryRangeIsOrdered)
{
    const auto* table = getSoundArchetypes();
    for (int i = 0; i < numArchetypes; ++i)
    {
        const auto& a = table[i];
        const std::string what = archetypeName (i);
        for (const auto& domain : intLists)
        {
            const auto& list = a.*(domain.list);
            // The value loop below would pass silently on an empty list, so the size is checked
            // first. ASSERT ends the whole test at the first empty list.
            ASSERT_GT (list.size(), 0) << what;
            for (const int value : list)
            {
                EXPECT_GE (value, domain.lowest) << what;
                EXPECT_LE (value, domain.highest) << what;
            }
        }
        // Going through pointers avoids copying the three lists. Their entries have no upper bound
        // here, but zero and negative ratios fail.
        for (const auto* ratios : { &a.fmRatios1, &a.fmRatios2, &a.fmRatios3 })
        {
            ASSERT_GT (ratios->size(), 0) << what;
            for (const float ratio : *ratios)
                EXPECT_GT (ratio, 0.0f) << what;
        }
        // Equal ends are allowed, because a fixed setting is written as a range such as { 2, 2 }.
        // A NaN at either end fails too, since comparisons with NaN are false.
        for (const auto range : allRanges)
            EXPECT_LE ((a.*range).min, (a.*range).max) << what;

        EXPECT_GE (a.kind, 0) << what;
        EXPECT_LE (a.kind, 3) << what;
        EXPECT_GE (a.filterType, 0) << what;
        EXPECT_LE (a.filterType, 3) << what;
        EXPECT_GE (a.lfoTarget, 0) << what;
        EXPECT_LE (a.lfoTarget, 5) << what;
        // The unison range is stored as floats but has to hold whole numbers: 3.0 equals its floor
        // and passes, while 2.5 has the floor 2 and fails.
        EXPECT_TRUE (a.unison.min == std::floor (a.unison.min) && a.unison.max == std::floor (a.unison.max)) << what;
    }
}

TEST (ArchetypeTable, PresetsReachTheirArchetypes)
{
    const auto* table = getSoundArchetypes();
    // Runs over the indices from subBass to fuzzBass, so the basses have to stay next to each
    // other in the numbering. The weight test further down relies on the same block.
    for (int i = subBass; i <= fuzzBass; ++i)
    {
        const auto& bass = table[i];
        const std::string what = archetypeName (i);
        EXPECT_TRUE (bass.mono) << what;
        expectRange (bass.glide, { 0.05f, 0.12f }, what);
        expectRange (bass.lowCut, { 22, 30 }, what);
        expectRange (bass.delayMix, { 0, 0 }, what);
        expectRange (bass.reverbMix, { 0.0f, 0.03f }, what);
        // The size is asserted before entry 0 is read. A bass that offered a second rhythm mode
        // would fail here, even if its first were still 5.
        ASSERT_EQ (bass.rhythmModes.size(), 1) << what;
        EXPECT_EQ (bass.rhythmModes[0], 5) << what;
    }

    // The common preset's bit depth, where an archetype does not set its own; the
    // archetypes without a preset keep the record's default.
    struct BitsCase
    {
        int index;
        ValueRange lofiBits;
    };
    const BitsCase bits[] = {
        { 0, { 10, 12 } }, { 1, { 11, 12 } }, { 4, { 9, 12 } }, { 12, { 11, 12 } }, { 14, { 10, 12 } },
        { 15, { 10, 12 } }, { 21, { 9, 12 } }, { 23, { 10, 12 } }, { 27, { 11, 12 } }, { 30, { 11, 12 } },
        { 31, { 10, 12 } }, { 32, { 10, 12 } },
    };
    for (const auto& c : bits)
        expectRange (table[c.index].lofiBits, c.lofiBits, archetypeName (c.index));
}

TEST (ArchetypeTable, OwnSettingsOfSeveralRecords)
{
    // Names a field through a pointer to member, so a single loop can check a different range for
    // each archetype.
    struct RangeCase
    {
        int index;
        ValueRange SoundArchetype::* field;
        ValueRange expected;
    };
    const RangeCase ranges[] = {
        { 0, &SoundArchetype::haas, { 0, 12 } },                { 0, &SoundArchetype::ott, { 0.65f, 0.9f } },
        { 5, &SoundArchetype::pluckDecay, { 1.5f, 3.5f } },     { 7, &SoundArchetype::vowel, { 1.0f, 2.4f } },
        { 11, &SoundArchetype::pitchEnvTime, { 0.08f, 0.2f } }, { 12, &SoundArchetype::click, { 0.15f, 0.35f } },
        { 15, &SoundArchetype::reverbSize, { 0.88f, 0.96f } },  { 17, &SoundArchetype::pitchEnv, { 3, 8 } },
        { 24, &SoundArchetype::lfoDepth, { 1.5f, 3.5f } },      { 27, &SoundArchetype::fmDecay, { 0.6f, 1.2f } },
        { 16, &SoundArchetype::vowel, { 0, 0 } },               { 16, &SoundArchetype::pluckDecay, { 2, 2 } },
        { 28, &SoundArchetype::gate, { 0.5f, 0.85f } },
    };
    for (const auto& c : ranges)
        expectRange (getSoundArchetypes()[c.index].*(c.field), c.expected, archetypeName (c.index));

    // The order of the ratios counts as well as their values. Exact comparison works because 14
    // and 3 have exact float representations.
    const auto& darkKeys = soundArchetype (6);
    ASSERT_EQ (darkKeys.fmRatios3.size(), 2);
    EXPECT_EQ (darkKeys.fmRatios3[0], 14.0f);
    EXPECT_EQ (darkKeys.fmRatios3[1], 3.0f);
    EXPECT_EQ (soundArchetype (32).fmRatios3.size(), 3);
    EXPECT_EQ (soundArchetype (2).fmRatios1.size(), 4);
    EXPECT_EQ (soundArchetype (0).rhythmRates.size(), 3);
    EXPECT_EQ (soundArchetype (16).rhythmRates.size(), 2);   // the default 0, 1
}

// The lookups treat a bad index differently: the family name falls back to "Bass" on either side
// of the table, while the record and its name come from the nearest valid index. So for -1 the
// family is "Bass" although the name is that of entry 0, whose own family is "Lead".
TEST (ArchetypeTable, OutOfRangeIndicesAreClampedOrFallBackToBass)
{
    EXPECT_STREQ (archetypeFamilyName (17), "Bass");
    EXPECT_STREQ (archetypeFamilyName (31), "Pad");
    EXPECT_STREQ (archetypeFamilyName (40), "Bass");
    EXPECT_STREQ (archetypeFamilyName (-1), "Bass");

    // Comparing addresses shows more than equal contents: soundArchetype has to return a reference
    // into the table itself, with 33 and 1000 landing on the last entry, 32.
    EXPECT_EQ (&soundArchetype (33), &getSoundArchetypes()[32]);
    EXPECT_EQ (&soundArchetype (1000), &getSoundArchetypes()[32]);
    EXPECT_EQ (&soundArchetype (-5), &getSoundArchetypes()[0]);
    EXPECT_STREQ (archetypeName (99), "E-Piano");
    EXPECT_STREQ (archetypeName (-1), "Rage Lead");
}

TEST (ArchetypeWeights, RowsAndTheirSums)
{
    // The sums are compared exactly, which works for whole-number weights because their float sums
    // carry no rounding. Changing a weight means updating its row's sum here, and for the first
    // row also the 11 / 183 boundary in the pick test.
    const float expectedSums[] = { 183.0f, 181.0f, 171.0f };
    for (int vibe = 0; vibe < 3; ++vibe)
    {
        float sum = 0.0f;
        for (const float weight : ArchetypeWeights[(size_t) vibe])
            sum += weight;
        EXPECT_EQ (sum, expectedSums[vibe]) << vibe;
        // Weight 0 in each row keeps the basses out of the weighted pick. They can still be chosen
        // through a mask, as the last test shows.
        for (int bass = subBass; bass <= fuzzBass; ++bass)
            EXPECT_EQ (ArchetypeWeights[(size_t) vibe][(size_t) bass], 0.0f);
    }
    EXPECT_EQ (ArchetypeWeights[0][14], 0.0f);
    EXPECT_EQ (ArchetypeWeights[0][15], 0.0f);
    EXPECT_EQ (ArchetypeWeights[2][14], 12.0f);
}

// Counts how often each archetype comes up over an even sweep and compares the share of hits with
// its share of the weights.
TEST (ArchetypePick, SharesFollowTheWeights)
{
    // Sweeping the gene over [0, 1) picks each archetype over a stretch as long as its
    // share of the row; weight 0 is never picked.
    constexpr int steps = 100000;
    for (int vibe = 0; vibe < 3; ++vibe)
    {
        std::array<int, numArchetypes> hits {};
        // The cast binds to k before the division, so the gene is a fraction rather than an
        // integer quotient. The last gene is 0.99999, which stays below 1.
        for (int k = 0; k < steps; ++k)
            ++hits[(size_t) pickArchetype (vibe, (float) k / steps)];

        float sum = 0.0f;
        for (const float weight : ArchetypeWeights[(size_t) vibe])
            sum += weight;
        // A stretch of the sweep can hold up to one grid point more or less than its length
        // suggests, and the second step of tolerance leaves room for float rounding. Under vibe 0
        // the first archetype has the share 11 / 183, or 6010.9 steps, which the genes 0 to 6010
        // fill with 6011 hits.
        for (int i = 0; i < numArchetypes; ++i)
            EXPECT_NEAR ((double) hits[(size_t) i] / steps, ArchetypeWeights[(size_t) vibe][(size_t) i] / sum, 2.0 / steps)
                << "vibe " << vibe << " archetype " << i;
    }

    // The first boundary under Hard lies at 11 / 183.
    EXPECT_EQ (pickArchetype (0, 0.0f), 0);
    // The boundary is about 0.06011. Testing 0.0001 to either side avoids the exact point, where
    // rounding could decide the result.
    EXPECT_EQ (pickArchetype (0, 11.0f / 183.0f - 0.0001f), 0);
    EXPECT_EQ (pickArchetype (0, 11.0f / 183.0f + 0.0001f), 1);
    EXPECT_EQ (pickArchetype (0, 0.9999f), 32);

    // Vibe is clamped; a NaN gene matches nothing and falls back to 0.
    EXPECT_EQ (pickArchetype (5, 0.5f), pickArchetype (2, 0.5f));
    EXPECT_EQ (pickArchetype (-1, 0.5f), pickArchetype (0, 0.5f));
    EXPECT_EQ (pickArchetype (1, std::numeric_limits<float>::quiet_NaN()), 0);
}

TEST (ChoiceList, PickIndexesByFraction)
{
    // With one entry there is nothing to choose, so even a negative or NaN fraction has to return
    // it.
    const ChoiceList<int> single { 7 };
    for (const float x : { 0.0f, 0.3f, 0.9999f, 1.0f, -2.0f, std::numeric_limits<float>::quiet_NaN() })
        EXPECT_EQ (single.pick (x), 7);

    // The fraction is scaled by the list's size: 0.3333 x 3 = 0.9999 stays at index 0, while
    // 0.3334 x 3 = 1.0002 reaches index 1. A fraction of 1 would give index 3, so it and larger
    // values are held at the last entry.
    const ChoiceList<int> three { 4, 5, 6 };
    EXPECT_EQ (three.pick (0.0f), 4);
    EXPECT_EQ (three.pick (0.3333f), 4);
    EXPECT_EQ (three.pick (0.3334f), 5);
    EXPECT_EQ (three.pick (0.9999f), 6);
    EXPECT_EQ (three.pick (1.0f), 6);
    EXPECT_EQ (three.pick (7.5f), 6);
}

TEST (PickArchetypeFromMask, PicksOnlyAllowedInstrumentsByPlacement)
{
    const auto start = startPosition();
    // An empty mask allows nothing, and -1 reports that instead of an instrument.
    EXPECT_EQ (pickArchetypeFromMask (0, start, 5), -1);
    EXPECT_EQ (pickArchetypeFromMask (1ull << 40, start, 5), -1);   // beyond the 33 instruments
    EXPECT_EQ (pickArchetypeFromMask (1ull << 32, start, 5), 32);

    // Bit n allows archetype n, here 1, 17 and 30. Number 17 is a bass with weight 0, so this also
    // shows that the mask pick does not follow the weights.
    const std::uint64_t mask = (1ull << 1) | (1ull << 17) | (1ull << 30);
    std::set<int> picked;
    for (std::uint32_t seed = 0; seed < 64; ++seed)
    {
        const int archetype = pickArchetypeFromMask (mask, start, seed);
        // Checked before the insertion, so the set can only hold allowed instruments.
        ASSERT_TRUE ((mask >> archetype) & 1) << archetype;
        picked.insert (archetype);

        // The side to move and the clocks do not change the instrument.
        auto otherSide = start;
        otherSide.sideToMove = black;
        otherSide.fullMoveNumber = 30;
        EXPECT_EQ (pickArchetypeFromMask (mask, otherSide, seed), archetype);
    }
    // The picks were all inside the three-bit mask, so three distinct values mean that each
    // allowed instrument was reached. The seeds are fixed, which makes the outcome repeatable.
    EXPECT_EQ (picked.size(), 3u);
}

} // namespace
} // namespace tavrel
