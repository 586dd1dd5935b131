#include "sound/scales.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <iterator>
#include <limits>
#include <memory>

namespace tavrel
{
namespace
{

constexpr int minor = 0, harmonicMinor = 1, dorian = 2, phrygian = 3, minorPent = 4, major = 5;

TEST (Scales, TableHoldsTheModesOfOneFamily)
{
    for (const auto& scale : ScaleTable)
    {
        SCOPED_TRACE (scale.name);
        ASSERT_TRUE (scale.size == 5 || scale.size == 7);
        EXPECT_EQ (scale.intervals[0], 0);
        for (int i = 1; i < scale.size; ++i)
            EXPECT_LT (scale.intervals[(size_t) i - 1], scale.intervals[(size_t) i]);
        EXPECT_LT (scale.intervals[(size_t) scale.size - 1], 12);
    }
    EXPECT_EQ (ScaleTable[minorPent].size, 5);

    // C major, A minor, D dorian and E phrygian share the white keys; A harmonic minor
    // raises G to G#; A minor pentatonic is A minor without B and F.
    const int whiteKeys[] = { 0, 2, 4, 5, 7, 9, 11 };
    for (int note = 48; note < 60; ++note)
    {
        SCOPED_TRACE (note);
        const int pc = note % 12;
        const bool white = std::find (std::begin (whiteKeys), std::end (whiteKeys), pc) != std::end (whiteKeys);
        EXPECT_EQ (isInScale (note, 0, major), white);
        EXPECT_EQ (isInScale (note, 9, minor), white);
        EXPECT_EQ (isInScale (note, 2, dorian), white);
        EXPECT_EQ (isInScale (note, 4, phrygian), white);
        EXPECT_EQ (isInScale (note, 9, harmonicMinor), (white && pc != 7) || pc == 8);
        EXPECT_EQ (isInScale (note, 9, minorPent), white && pc != 11 && pc != 5);
    }
}

TEST (Scales, ChoiceTexts)
{
    ASSERT_EQ (ScaleChoices.size(), 7u);
    EXPECT_STREQ (ScaleChoices[0], "Board");
    for (int c = 1; c < 7; ++c)
        EXPECT_STREQ (ScaleChoices[(size_t) c], ScaleTable[(size_t) c - 1].name);
    EXPECT_STREQ (ScaleChoices[5], "Minor Pent.");
    EXPECT_STREQ (ScaleChoices[2], "Harmonic Minor");

    ASSERT_EQ (KeyChoices.size(), 13u);
    EXPECT_STREQ (KeyChoices[0], "Board");
    EXPECT_STREQ (KeyChoices[1], "C");
    EXPECT_STREQ (KeyChoices[7], "F#");
    EXPECT_STREQ (KeyChoices[10], "A");
    EXPECT_STREQ (KeyChoices[12], "B");
}

TEST (Scales, OutOfRangeIndicesAreClamped)
{
    EXPECT_STREQ (scaleAt (9).name, "Major");
    EXPECT_STREQ (scaleAt (-1).name, "Minor");
    for (int note = 0; note < 128; ++note)
    {
        EXPECT_EQ (snapToScale (note, 0, 9), snapToScale (note, 0, major));
        EXPECT_EQ (snapToScale (note, 0, -4), snapToScale (note, 0, minor));
        // Roots outside 0..11 act as their pitch class.
        EXPECT_EQ (snapToScale (note, 14, dorian), snapToScale (note, 2, dorian));
        EXPECT_EQ (snapToScale (note, -10, dorian), snapToScale (note, 2, dorian));
    }
}

TEST (Scales, SnapCases)
{
    struct Case { int note, root, scale, expected; };
    const Case cases[] = {
        { 64, 0, minor, 63 },       // E to E flat
        { 66, 0, minor, 65 },       // F# lies midway between F and G: down
        { 60, 2, minorPent, 60 },   // C is the minor seventh of D
        { 61, 2, minorPent, 60 },
        { 63, 2, minorPent, 62 },   // D# down to D
        { 61, 0, major, 60 },
        { 76, 0, minor, 75 },
        { 0, 1, minor, 0 },         // would snap to -1
        { 127, 0, minor, 127 },
        { 1000, 0, minor, 127 },
        { -1000, 0, minor, 0 },
        { INT_MAX, 0, minor, 127 },
        { INT_MIN, 0, minor, 0 },
    };
    for (const auto& c : cases)
        EXPECT_EQ (snapToScale (c.note, c.root, c.scale), c.expected) << c.note << " root " << c.root << " scale " << c.scale;
}

// Against a brute-force search: the nearest note whose pitch class the table lists,
// the lower one of two at equal distance, clamped to the MIDI range.
TEST (Scales, SnapFindsTheNearestScaleNote)
{
    for (int scale = 0; scale < numScales; ++scale)
        for (int root = 0; root < 12; ++root)
        {
            bool inScale[12] = {};
            for (int i = 0; i < ScaleTable[(size_t) scale].size; ++i)
                inScale[(ScaleTable[(size_t) scale].intervals[(size_t) i] + root) % 12] = true;

            for (int note = -3; note < 131; ++note)
            {
                int best = 10000;
                for (int candidate = -24; candidate < 152; ++candidate)
                    if (inScale[(candidate + 120) % 12] && std::abs (candidate - note) < std::abs (best - note))
                        best = candidate;
                ASSERT_EQ (snapToScale (note, root, scale), std::clamp (best, 0, 127))
                    << "note " << note << " root " << root << " scale " << scale;
            }
        }
}

TEST (Scales, KeyAndScaleFromGenes)
{
    struct Case { float keyGene, scaleGene; int key, scale; };
    // key = trunc (frac (gene x 7.3) x 12); slot = trunc (frac (gene x 5.1) x 8) through
    // the slot map 0 0 1 2 3 4 4 5.
    const Case cases[] = {
        { 0.0f,    0.0f,    0, minor },           // slot 0
        { 0.05f,   0.03f,   4, minor },           // 0.365 x 12 = 4.38; slot 1.22
        { 0.1f,    0.05f,   8, harmonicMinor },   // 8.76; slot 2.04
        { 0.25f,   0.08f,   9, dorian },          // 1.825 -> 9.9; slot 3.26
        { 0.5f,    0.1f,    7, phrygian },        // 3.65 -> 7.8; slot 4.08
        { 0.2f,    0.13f,   5, minorPent },       // 1.46 -> 5.52; slot 5.30
        { 0.75f,   0.15f,   5, minorPent },       // 5.475 -> 5.7; slot 6.12
        { 0.9999f, 0.18f,   3, major },           // 7.29927 -> 3.59; slot 7.34
        { 0.9999f, 0.9999f, 3, minor },           // 5.09949 -> slot 0.80
    };
    auto design = std::make_unique<SoundDesign>();
    for (const auto& c : cases)
    {
        design->genesBoth[16] = c.keyGene;
        design->genesBoth[17] = c.scaleGene;
        int key = -1, scale = -1;
        keyAndScaleFromGenes (*design, key, scale);
        EXPECT_EQ (key, c.key) << c.keyGene;
        EXPECT_EQ (scale, c.scale) << c.scaleGene;
    }

    // Genes outside their range still give a valid key and scale.
    for (const float gene : { -3.7f, 12345.6f, std::numeric_limits<float>::infinity(), std::numeric_limits<float>::quiet_NaN() })
    {
        design->genesBoth[16] = gene;
        design->genesBoth[17] = gene;
        int key = -1, scale = -1;
        keyAndScaleFromGenes (*design, key, scale);
        EXPECT_TRUE (key >= 0 && key < 12) << gene;
        EXPECT_TRUE (scale >= 0 && scale < numScales) << gene;
    }
}

} // namespace
} // namespace tavrel
