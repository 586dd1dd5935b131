/*
 * Checks how a SynthPatch is built from a chess position, blended with another and modified by
 * single characters. Most tests run one path: a FEN string or a random position goes through
 * designOf to a heap-held design, then through patchOf at a chosen depth to a patch, whose fields
 * are compared exactly or against the range tables. The random positions come from generators with
 * fixed seeds, so a failing round comes back on the next run. The rest call euclidMask,
 * morphPatch, sanitisePatch or applyFamilyCharacter directly on hand-made values.
 */
#include "chess/notation.h"
#include "tests/support/chess/chess_fixtures.h"
#include "sound/archetypes.h"
#include "sound/synth_patch.h"
#include "tests/sound/patch_fixtures.h"
#include "tests/support/non_finite.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <set>

namespace tavrel
{
namespace
{

using namespace test;

using test::nan;
using test::infinity;

// A bare rook ending with Black to move, far from middleGame in material and activity, so that
// patches from the two positions have something to differ in.
const char* const endGame = "6k1/5ppp/8/8/8/8/5PPP/3R2K1 b - - 0 30";

// Bit i of the mask is a hit on step i. A positive rotation moves the hits earlier: by one step,
// bit 0 wraps to 15 and 4 goes to 3, giving 0x8888; a negative one moves them later, giving
// 0x2222. The 1.01 keeps the rotation clear of an exact step boundary, where float rounding could
// decide the result. A nan density acts like zero density and a nan rotation like none.
TEST (EuclidMask, SpreadsTheHitsEvenly)
{
    struct Case
    {
        int steps;
        float density, rotation;
        std::uint32_t mask;
    };
    const Case cases[] = {
        { 16, 0.25f, 0.0f, 0x1111 },               // bits 0, 4, 8, 12
        { 8, 0.0f, 0.0f, 0x1 },                    // at least one hit
        { 12, 1.0f, 0.5f, 0xFFF },                 // every step, whatever the rotation
        { 8, 3.0f / 8.0f, 0.0f, 0x49 },            // the tresillo x..x..x.
        { 16, 0.25f, 1.01f / 16.0f, 0x8888 },      // rotated one step: bits 3, 7, 11, 15
        { 8, 2.5f / 8.0f, 0.0f, 0x11 },            // 2.5 hits round to even: 2
        { 8, 3.5f / 8.0f, 0.0f, 0x55 },            // 3.5 round to 4
        { 16, 2.0f, 0.0f, 0xFFFF },                // more hits than steps: all of them
        { 0, 0.5f, 0.0f, 0 },
        { -4, 0.5f, 0.0f, 0 },
        { 16, nan, 0.0f, 0x1 },
        { 16, 0.25f, nan, 0x1111 },
        { 16, 0.25f, -1.01f / 16.0f, 0x2222 },     // one step the other way
        { 40, 1.0f, 0.0f, 0xFFFFFFFF },            // 32 steps at most
    };
    for (const auto& c : cases)
        EXPECT_EQ ((std::uint32_t) euclidMask (c.steps, c.density, c.rotation), c.mask)
            << c.steps << " steps, density " << c.density << ", rotation " << c.rotation;
}

TEST (PatchRanges, TablesCoverEveryFieldOnceAndHoldTheDefaults)
{
    SynthPatch patch;

    // The continuous entries are the 59 floats from boardMixA to formant, in order.
    for (int i = 0; i < numContinuousPatchFields; ++i)
        EXPECT_EQ (&(patch.*patchFloatRanges[(size_t) i].field), &patch.boardMixA + i) << "entry " << i;
    EXPECT_EQ (&(patch.*patchFloatRanges[numContinuousPatchFields - 1].field), &patch.formant);

    // Collects addresses, so a field listed twice adds nothing and leaves the count short. mono
    // and rhythmMask have no range and are added by hand; a new patch field changes the 85.
    std::set<const void*> fields;
    for (const auto& range : patchFloatRanges)
        fields.insert (&(patch.*range.field));
    for (const auto& range : patchIntRanges)
        fields.insert (&(patch.*range.field));
    fields.insert (&patch.mono);
    fields.insert (&patch.rhythmMask);
    EXPECT_EQ (fields.size(), 85u);

    // A default outside its range would be moved by sanitisePatch and show up as a difference
    // here.
    const SynthPatch defaults;
    sanitisePatch (patch);
    EXPECT_TRUE (sameFields (patch, defaults));
}

TEST (MorphPatch, EndsReproduceThePatchesAndDiscreteFieldsFollowB)
{
    const auto a = patchOf (*designOf (fromFen (middleGame), { .archetype = rageLead }), 1.0f);
    const auto b = patchOf (*designOf (fromFen (endGame), { .archetype = piano }), 1.0f);
    // Without a difference in both groups the comparisons below would pass whichever patch
    // morphPatch had copied from.
    ASSERT_FALSE (sameContinuousFields (a, b));
    ASSERT_FALSE (sameDiscreteFields (a, b));

    // morphPatch writes its result into the first argument, so each case starts from a fresh copy
    // of a.
    auto morphed = a;
    morphPatch (morphed, b, 0.0f);
    EXPECT_TRUE (sameContinuousFields (morphed, a));
    EXPECT_TRUE (sameDiscreteFields (morphed, b));

    for (const float t : { 1.0f, 3.0f, infinity })
    {
        morphed = a;
        morphPatch (morphed, b, t);
        EXPECT_TRUE (sameFields (morphed, b)) << "t " << t;
    }

    // Out-of-range and non-numeric amounts keep a's sound.
    for (const float t : { -1.0f, nan })
    {
        morphed = a;
        morphPatch (morphed, b, t);
        EXPECT_TRUE (sameContinuousFields (morphed, a)) << "t " << t;
    }

    // The blend is a plain arithmetic mean even for cutoff, unlike the geometric middle used when
    // a patch is built. The archetype is discrete and is already b's at the halfway point.
    morphed = a;
    morphPatch (morphed, b, 0.5f);
    EXPECT_FLOAT_EQ (morphed.cutoff, 0.5f * (a.cutoff + b.cutoff));
    EXPECT_FLOAT_EQ (morphed.release, 0.5f * (a.release + b.release));
    EXPECT_EQ (morphed.archetype, piano);
}

TEST (MorphPatch, FaultyFieldsLeaveInRange)
{
    // Blending infinity with -infinity gives nan, so clamping the result alone would not be
    // enough. The bad unison and steps sit in b because discrete fields are taken from there.
    SynthPatch a, b;
    a.cutoff = infinity;
    b.cutoff = -infinity;
    a.attack = nan;
    b.unison = 1000;
    b.steps = -5;
    morphPatch (a, b, 0.3f);
    EXPECT_EQ (faultyFields (a), "");
    // b still has the default attack, so once a's nan gives way to the default, both ends agree
    // and the blend must be exactly that value.
    EXPECT_EQ (a.attack, SynthPatch {}.attack);
}

TEST (BuildPatch, DepthZeroPutsEveryGeneMidRange)
{
    // Position and seed both differ, so equal continuous fields show that the genes have no pull
    // on them at depth 0. Only the archetype, which sets the ranges, is shared.
    const auto first = patchOf (*designOf (fromFen (middleGame), { .archetype = rageLead }), 0.0f);
    const auto second = patchOf (*designOf (fromFen (endGame), { .archetype = rageLead, .seed = 5 }), 0.0f);
    EXPECT_TRUE (sameContinuousFields (first, second));

    // Rage Lead: the middle of each range, exponential ones at the geometric middle, then
    // the final drive, lofi and compressor scaling.
    EXPECT_FLOAT_EQ (first.detune, 19.0f);
    // The geometric middle is about 8485 Hz, where the arithmetic one would be 9000. The tolerance
    // allows for two ways of computing the same root.
    EXPECT_NEAR (first.cutoff, std::sqrt (6000.0f * 12000.0f), 0.01f);
    EXPECT_NEAR (first.lowCut, std::sqrt (220.0f * 320.0f), 0.001f);
    EXPECT_FLOAT_EQ (first.attack, 0.0025f);
    EXPECT_FLOAT_EQ (first.width, 0.95f);
    EXPECT_FLOAT_EQ (first.drive, 0.475f * 0.6f);
    EXPECT_FLOAT_EQ (first.fxDrive, 0.65f * 0.4f);
    EXPECT_FLOAT_EQ (first.ott, 0.775f * 0.5f);
    EXPECT_FLOAT_EQ (first.level, 0.9f);
    EXPECT_EQ (first.unison, 7);
    EXPECT_EQ (first.steps, 16);   // rates 0, 1, 2 at the middle: 1/8

    // No character, evolve or family steps at this depth.
    EXPECT_EQ (first.characterA, -1);
    EXPECT_EQ (first.characterB, -1);
    EXPECT_EQ (first.articulation, -1);
    EXPECT_EQ (first.extraMod, 0);

    // The rotation is a gene itself and ignores the depth.
    const auto design = designOf (fromFen (endGame), { .archetype = rageLead, .seed = 5 });
    EXPECT_EQ (second.rotation, design->genesBoth[22]);
}

TEST (BuildPatch, ArchetypeGuardsHoldOverManyPositions)
{
    // The fixed seed also drives the position lengths, 0 to 79 plies, so adding a draw anywhere in
    // the loop changes all later rounds.
    std::mt19937 rng (7);
    std::set<std::pair<int, int>> characterPairs;
    for (int round = 0; round < 60; ++round)
    {
        const auto position = randomPosition (rng, (int) (rng() % 80));
        const int evolve = 1 + round % 2;
        // With -1 the test does not name an archetype, which is why the checks below ask
        // patch.archetype and not the loop variable.
        for (const int archetype : { (int) subBass, (int) eightOhEight, (int) guitar, (int) sitar, (int) harp, -1 })
        {
            const auto design = designOf (position, { .archetype = archetype, .seed = round, .evolve = evolve });
            const auto patch = patchOf (*design, 1.0f);
            SCOPED_TRACE (testing::Message() << "round " << round << ", " << archetypeName (patch.archetype));

            if (patch.archetype == subBass)
            {
                EXPECT_TRUE (patch.mono);
                EXPECT_EQ (patch.unison, 1);
                EXPECT_EQ (patch.detune, 0.0f);
                EXPECT_LE (patch.lowCut, 35.0f);
                EXPECT_EQ (patch.layerLevel, 0.0f);
            }
            if (isBassArchetype (patch.archetype))
            {
                EXPECT_TRUE (patch.mono);
                EXPECT_LE (patch.width, 0.4f);
            }
            if (patch.engine == pluckKind)
            {
                EXPECT_EQ (patch.articulation, -1);
            }

            EXPECT_NE (patch.characterA, patch.characterB);
            EXPECT_GE (std::min (patch.characterA, patch.characterB), 0);
            EXPECT_LE (std::max (patch.characterA, patch.characterB), 12);
            characterPairs.insert ({ patch.characterA, patch.characterB });
            EXPECT_EQ (faultyFields (patch), "");
        }
    }
    // Pairs are ordered, so (2, 7) and (7, 2) count apart: 13 x 12 = 156. The loops make 360 draws
    // in all.
    EXPECT_GT (characterPairs.size(), 50u);   // the draw reaches many of the 156 pairs
}

TEST (BuildPatch, FamilySustainUsesTheTopBitsOver65535)
{
    // The family step scales the sustain by 1.3 x (top 2 bits / 65535) + 0.35: never more
    // than 0.35006, where a divisor of 3 would allow up to 1.65.
    std::mt19937 rng (11);
    // These archetypes and the basses are skipped because the sustain bound below is not claimed
    // for them.
    const std::set<int> airOrBass { choir, horrorStrings, darkPad, voxChop, airPad, ghost };
    for (int archetype = 0; archetype < numArchetypes; ++archetype)
    {
        if (airOrBass.count (archetype) > 0 || isBassArchetype (archetype))
            continue;
        // The evolve values run 0, 1, 2, 0, so the bound is also checked with evolve at 0. Two
        // bits give at most 3, and 1.3 x 3 / 65535 is about 0.00006, which is where the 0.35006
        // comes from.
        for (int round = 0; round < 4; ++round)
        {
            const auto position = randomPosition (rng, (int) (rng() % 60));
            const auto patch = patchOf (*designOf (position, { .archetype = archetype, .seed = round, .evolve = round % 3 }), 1.0f);
            EXPECT_LE (patch.sustain, 0.35006f) << archetypeName (archetype) << ", round " << round;
        }
    }
}

TEST (BuildPatch, FaultyDesignsAndDepthsGiveAPlayablePatch)
{
    auto design = designOf (fromFen (middleGame));
    const auto reference = patchOf (*design, defaultInfluence);
    // A nan depth falls back to defaultInfluence, while depths outside 0..1, infinities included,
    // go to the nearer end. These comparisons must come before the genes are overwritten below.
    EXPECT_TRUE (sameFields (patchOf (*design, nan), reference));
    EXPECT_TRUE (sameFields (patchOf (*design, 7.0f), patchOf (*design, 1.0f)));
    EXPECT_TRUE (sameFields (patchOf (*design, -infinity), patchOf (*design, 0.0f)));

    const float faultyGenes[] = { nan, infinity, -infinity, 5.0f, -3.0f };
    for (size_t i = 0; i < design->genesBoth.size(); ++i)
        design->genesBoth[i] = faultyGenes[i % 5];
    // Starting one place further along gives the white genes a different fault from the shared
    // genes at the same index.
    for (size_t i = 0; i < design->genesWhite.size(); ++i)
        design->genesWhite[i] = faultyGenes[(i + 1) % 5];
    design->genesBlack.fill (nan);
    design->evolve = 9;

    for (const int archetype : { -4, 0, 16, 32, 99 })
    {
        design->archetype = archetype;
        for (const float depth : { nan, 0.0f, 0.5f, 1.0f, infinity })
        {
            const auto patch = patchOf (*design, depth);
            EXPECT_EQ (faultyFields (patch), "") << "archetype " << archetype << ", depth " << depth;
            EXPECT_EQ (patch.archetype, clampArchetype (archetype));
        }
    }
}

TEST (FamilyCharacter, ModifiersChangeThePatchAsListed)
{
    // The values are picked so that limits show: 6 voices plus 2 would be 8 and must stop at 7,
    // and an interval of 24 counts as a high layer for shimmer.
    SynthPatch base;
    base.cutoff = 1500.0f;
    base.resonance = 0.4f;
    base.layerLevel = 0.2f;
    base.layerInterval = 24;
    base.unison = 6;

    auto patch = base;
    applyFamilyCharacter (patch, 7, true, false);         // dark
    EXPECT_FLOAT_EQ (patch.cutoff, 1100.0f);              // max(900, min(1500, 1100))
    EXPECT_FLOAT_EQ (patch.resonance, 0.45f);

    patch = base;
    applyFamilyCharacter (patch, 10, true, false);        // shimmer over a high layer drops an octave
    EXPECT_EQ (patch.layerInterval, 12);

    // Shimmer and thick both drawn: the second one wins the layer interval.
    patch = base;
    applyFamilyCharacter (patch, 10, true, false);
    applyFamilyCharacter (patch, 11, true, false);
    EXPECT_EQ (patch.layerInterval, -12);
    EXPECT_FLOAT_EQ (patch.layerLevel, 0.28f);
    // Order matters: thick has already moved the layer to -12, so shimmer no longer finds a high
    // layer and sets 24 instead of dropping to 12.
    patch = base;
    applyFamilyCharacter (patch, 11, true, false);
    applyFamilyCharacter (patch, 10, true, false);
    EXPECT_EQ (patch.layerInterval, 24);

    patch = base;
    applyFamilyCharacter (patch, 2, true, false);         // wide: two more unison voices, seven at most
    EXPECT_EQ (patch.unison, 7);
    EXPECT_FLOAT_EQ (patch.width, 1.0f);
    patch = base;
    applyFamilyCharacter (patch, 2, false, false);
    EXPECT_EQ (patch.unison, 6);

    patch = base;
    applyFamilyCharacter (patch, 12, false, true);        // slide on a sliding instrument
    EXPECT_TRUE (patch.mono);
    EXPECT_FLOAT_EQ (patch.glide, 0.07f);
    EXPECT_EQ (patch.cutoff, base.cutoff);
    // Without a sliding instrument the same modifier opens the filter instead, 1500 to 2100, and
    // leaves the patch polyphonic.
    patch = base;
    applyFamilyCharacter (patch, 12, false, false);
    EXPECT_FALSE (patch.mono);
    EXPECT_FLOAT_EQ (patch.cutoff, 1500.0f * 1.4f);

    // 12 is the last modifier, so 13 is the first number past the end; unknown ones must leave the
    // patch untouched.
    for (const int modifier : { -1, 13, 1000 })
    {
        patch = base;
        applyFamilyCharacter (patch, modifier, true, true);
        EXPECT_TRUE (sameFields (patch, base)) << modifier;
    }
}

} // namespace
} // namespace tavrel
