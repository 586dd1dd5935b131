/*
 * Checks the steps that turn a sound design into a playable patch: building it, applying the
 * user's edits, adding the influence of the board, and morphing toward the result. The first tests
 * isolate one step on a default or built patch and compare fields with hand-computed values. The
 * pipeline tests then chain the steps in that order with random or repeated input. PatchOverrides
 * feeds two of the steps, since it carries both the edits and the weights of the board features.
 * Small helpers work on copies, so one patch can serve as the starting point for several
 * comparisons.
 */
#include "chess/notation.h"
#include "sound/patch_edits.h"
#include "tests/sound/patch_fixtures.h"
#include "tests/support/allocation_counter.h"
#include "tests/support/non_finite.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace tavrel
{
namespace
{

using namespace test;

using test::nan;
using test::infinity;

// Takes the patch by value and returns the changed copy, so the caller's patch stays as the
// reference to compare with.
SynthPatch edited (SynthPatch patch, const PatchOverrides& edits)
{
    applyPatchOverrides (patch, edits);
    return patch;
}

// Builds from one fixed middlegame position, so only the archetype and the depth vary between
// callers. A FEN that failed to parse would be reported here rather than as a puzzling field
// difference later.
SynthPatch builtPatch (int archetype, float depth = 1.0f)
{
    ChessPosition position;
    EXPECT_TRUE (positionFromFen (position, "r1bq1rk1/pp2bppp/2n1pn2/3p4/2PP4/2N1PN2/PP3PPP/R1BQKB1R w KQ - 0 8"));
    return patchOf (*designOf (position, { .archetype = archetype }), depth);
}

TEST (PatchOverrides, DefaultsChangeNothingButClamp)
{
    const auto built = builtPatch (rageLead);
    // Default edits overwrite some fields outright, such as swing and pitchA with 0. For the patch
    // to come through unchanged, a built one must already hold those values and lie within the
    // limits.
    EXPECT_TRUE (sameFields (edited (built, {}), built));

    struct Case
    {
        float SynthPatch::* field;
        float before, after;
    };
    // Three behaviours are mixed here. Some fields are clamped, as reverbSize is to 0.2 at the
    // bottom and 0.95 at the top; some are replaced by the edit's value, as fineB goes from 20 to
    // 0; and multiplied ones stay as they are.
    const Case cases[] = {
        { &SynthPatch::resonance, 0.9f, 0.6f },
        { &SynthPatch::layerLevel, 0.9f, 0.6f },
        { &SynthPatch::delayFeedback, 0.85f, 0.7f },
        { &SynthPatch::reverbSize, 0.99f, 0.95f },
        { &SynthPatch::reverbSize, 0.05f, 0.2f },
        { &SynthPatch::chorus, 0.95f, 0.8f },
        { &SynthPatch::lfoDepth, 3.0f, 1.0f },     // a Siren's deep pitch LFO too
        { &SynthPatch::swing, 0.3f, 0.0f },        // always the edit's swing
        { &SynthPatch::fineB, 20.0f, 0.0f },
        { &SynthPatch::levelA, 0.5f, 1.0f },
        { &SynthPatch::width, 1.4f, 1.4f },        // multipliers of 1 leave values alone
        { &SynthPatch::attack, 0.3f, 0.3f },
    };
    for (const auto& c : cases)
    {
        SynthPatch patch;
        patch.*c.field = c.before;
        EXPECT_FLOAT_EQ (edited (patch, {}).*c.field, c.after) << "from " << c.before;
    }

    // pitchA is an integer and does not fit the float table. The result 0 rather than 5 shows that
    // the edit replaces the transposition instead of adding to it.
    SynthPatch transposed;
    transposed.pitchA = 5;
    EXPECT_EQ (edited (transposed, {}).pitchA, 0);
}

TEST (PatchOverrides, ChorusAndCompressorAmountsScaleDownOrTowardFull)
{
    struct Case
    {
        float amount, before, after;
    };
    // Up to 1 the amount multiplies: 0.4 x 0.5 = 0.2. Above 1 it moves the value toward 0.6: at
    // 1.5, 0.2 goes half of the remaining 0.4 and ends at 0.4. A value already past 0.6, such as
    // 0.7, is not pulled back down.
    const Case chorusCases[] = {
        { 2.0f, 0.2f, 0.6f }, { 2.0f, 0.7f, 0.7f }, { 1.5f, 0.2f, 0.4f }, { 0.5f, 0.4f, 0.2f }, { 0.0f, 0.5f, 0.0f },
    };
    for (const auto& c : chorusCases)
    {
        SynthPatch patch;
        patch.chorus = c.before;
        PatchOverrides edits;
        edits.chorusAmt = c.amount;
        EXPECT_FLOAT_EQ (edited (patch, edits).chorus, c.after) << c.amount << " x " << c.before;
    }

    // The same rule with 0.8 as the full amount: at 1.5, 0.4 goes half of the remaining 0.4 and
    // gives 0.6, while 0.9 stays where it is.
    const Case compressorCases[] = {
        { 2.0f, 0.3f, 0.8f }, { 2.0f, 0.9f, 0.9f }, { 1.5f, 0.4f, 0.6f }, { 0.0f, 0.5f, 0.0f },
    };
    for (const auto& c : compressorCases)
    {
        SynthPatch patch;
        patch.ott = c.before;
        PatchOverrides edits;
        edits.ottAmt = c.amount;
        EXPECT_FLOAT_EQ (edited (patch, edits).ott, c.after) << c.amount << " x " << c.before;
    }
}

TEST (PatchOverrides, HitsRotationAndRateSetTheEuclideanPattern)
{
    SynthPatch patch;   // rate 0: 16 steps
    PatchOverrides edits;
    edits.hits = 4;
    auto result = edited (patch, edits);
    // Hits are stored as a share of the steps, 4 / 16 = 0.25. Step 0 is the lowest bit of the
    // mask, so 0x1111 plays steps 0, 4, 8 and 12.
    EXPECT_FLOAT_EQ (result.density, 0.25f);
    EXPECT_EQ (result.rhythmMask, 0x1111);

    edits.rotate = 1;
    result = edited (patch, edits);
    // Rotation is also a share of the pattern. The extra 0.01 puts it slightly past step 1, so
    // that rounding cannot drop it back to step 0. The hits move one step earlier and wrap round:
    // 4 becomes 3 and 0 becomes 15, which gives 0x8888.
    EXPECT_FLOAT_EQ (result.rotation, 1.01f / 16.0f);
    EXPECT_EQ (result.rhythmMask, 0x8888);

    edits.rotate = 0;   // just past step 0: no shift
    EXPECT_EQ (edited (patch, edits).rhythmMask, 0x1111);

    // A new rate sets its steps first; the hits then count against them.
    edits = {};
    // Rate 3 has 8 steps. Counting the hits against the old 16 would give a density of 3 / 16 and
    // too sparse a pattern.
    edits.rhythmRate = 3;
    edits.hits = 3;
    result = edited (patch, edits);
    EXPECT_EQ (result.steps, 8);
    EXPECT_FLOAT_EQ (result.density, 3.0f / 8.0f);
    EXPECT_EQ (result.rhythmMask, 0x49);   // x..x..x.

    edits = {};
    // With no hits set, the patch keeps its own density, but the mask still has to be rebuilt for
    // the 12 steps of the new rate.
    edits.rhythmRate = 2;
    patch.density = 0.5f;
    EXPECT_EQ (edited (patch, edits).rhythmMask, euclidMask (12, 0.5f, 0.0f));
}

TEST (PatchOverrides, EffectSwitchesTurnTheirEffectsOff)
{
    auto patch = builtPatch (rageLead);
    // Each effect starts above zero, so a zero in the result can only come from its switch.
    patch.delayMix = patch.reverbMix = patch.ott = patch.chorus = 0.3f;
    patch.fxDrive = 0.5f;

    PatchOverrides edits;
    edits.drive = 0.5f;
    edits.fxDist = edits.fxDelay = edits.fxReverb = edits.fxComp = edits.fxChorus = false;
    edits.delayFb = 0.2f;
    const auto result = edited (patch, edits);
    EXPECT_EQ (result.drive, 0.0f);   // even with drive added
    EXPECT_EQ (result.fxDrive, 0.0f);
    EXPECT_EQ (result.delayMix, 0.0f);
    EXPECT_EQ (result.reverbMix, 0.0f);
    EXPECT_EQ (result.ott, 0.0f);
    EXPECT_EQ (result.chorus, 0.0f);
    // Switching the delay off silences its mix but leaves the feedback edit in force, still capped
    // at 0.7.
    EXPECT_FLOAT_EQ (result.delayFeedback, std::min (patch.delayFeedback + 0.2f, 0.7f));
}

TEST (PatchOverrides, OutOfRangeEditsActLikeTheNearestValidValue)
{
    const auto patch = builtPatch (synthLead);

    struct FloatCase
    {
        float PatchOverrides::* field;
        float faulty, valid;
    };
    // Infinities and large numbers go to the nearer end of the range. NaN has no nearest value and
    // acts as a neutral setting instead: 1 for the attack multiplier, 0 for the added LFO depth,
    // and -1 for the gate, outside its usual 0.1 to 1.
    const FloatCase floatCases[] = {
        { &PatchOverrides::attack, 100.0f, 4.0f },
        { &PatchOverrides::attack, -infinity, 0.25f },
        { &PatchOverrides::attack, nan, 1.0f },
        { &PatchOverrides::chorusAmt, -5.0f, 0.0f },
        { &PatchOverrides::gate, 7.0f, 1.0f },
        { &PatchOverrides::gate, 0.01f, 0.1f },
        { &PatchOverrides::gate, nan, -1.0f },
        { &PatchOverrides::swing, 0.9f, 0.45f },
        { &PatchOverrides::haasAdd, infinity, 25.0f },
        { &PatchOverrides::lfoDepth, nan, 0.0f },
        { &PatchOverrides::levelB, 1e30f, 2.0f },
    };
    for (const auto& c : floatCases)
    {
        PatchOverrides faulty, valid;
        faulty.*c.field = c.faulty;
        valid.*c.field = c.valid;
        // Whole patches are compared, not just the edited field, so a faulty value that leaked
        // into another field would show up as well.
        const auto result = edited (patch, faulty);
        EXPECT_TRUE (sameFields (result, edited (patch, valid))) << c.faulty << " as " << c.valid;
        EXPECT_EQ (faultyFields (result), "");
    }

    struct IntCase
    {
        std::int32_t PatchOverrides::* field;
        std::int32_t faulty, valid;
    };
    // The largest and smallest integers are included because adding them to a pitch before
    // clamping could overflow.
    const IntCase intCases[] = {
        { &PatchOverrides::hits, 99, 16 },
        { &PatchOverrides::rhythmRate, 9, 3 },
        { &PatchOverrides::rhythmMode, -7, -1 },
        { &PatchOverrides::pitchB, std::numeric_limits<std::int32_t>::max(), 36 },
        { &PatchOverrides::pitchL, std::numeric_limits<std::int32_t>::min(), -36 },
        { &PatchOverrides::voiceMode, 5, 1 },
        { &PatchOverrides::delayTime, 12, 4 },
    };
    for (const auto& c : intCases)
    {
        PatchOverrides faulty, valid;
        faulty.*c.field = c.faulty;
        valid.*c.field = c.valid;
        EXPECT_TRUE (sameFields (edited (patch, faulty), edited (patch, valid))) << c.faulty << " as " << c.valid;
    }
}

// Gathers the arguments of applyBoardInfluences with defaults, so a test names only what it
// varies. Designated initialisers have to follow the member order, and one test fills the members
// by position, so reordering them affects the callers.
struct Influence
{
    BoardFeatures features {};
    bool inCheck = false;
    PatchOverrides weights {};
    float amount = 1.0f;
    float humanSide = 1.0f;
};

// Besides changing the patch, applyBoardInfluences returns the filter envelope amount. Each call
// through this helper checks that it matches the stored field, which also rules out NaN, since NaN
// never equals itself.
SynthPatch influenced (SynthPatch patch, const Influence& i)
{
    const float filterEnv = applyBoardInfluences (patch, i.features, i.inCheck, i.weights, i.amount, i.humanSide);
    EXPECT_EQ (filterEnv, patch.filterEnv);
    return patch;
}

// Filled by position, so the values depend on the field order of BoardFeatures. Reordering its
// float fields would still compile but change what these tests feed in.
BoardFeatures strongFeatures()
{
    return { 0.5f, 1.0f, 1.0f, 1.0f, 0.5f, 1.0f, 1.0f, 1.0f };
}

TEST (BoardInfluences, AmountZeroRemovesEveryTerm)
{
    // filterOffset and checkTremolo start with leftover values to show that they are set afresh on
    // each call rather than added to. At amount 0 both must return to 0, even with strong features
    // and a check.
    auto patch = builtPatch (rageLead);
    patch.filterOffset = 0.7f;
    patch.checkTremolo = 0.3f;

    const auto result = influenced (patch, { .features = strongFeatures(), .inCheck = true, .amount = 0.0f });
    EXPECT_EQ (result.filterOffset, 0.0f);
    EXPECT_EQ (result.checkTremolo, 0.0f);
    // The expected patch is the input with just those two fields cleared; nothing else may have
    // moved.
    patch.filterOffset = patch.checkTremolo = 0.0f;
    EXPECT_TRUE (sameFields (result, patch));
}

TEST (BoardInfluences, TheHumanSideFlipsTheFilterButNotOscB)
{
    SynthPatch patch;
    patch.levelB = 0.5f;
    BoardFeatures features;
    features.material = 0.5f;   // White ahead

    const auto asWhite = influenced (patch, { .features = features });
    const auto asBlack = influenced (patch, { .features = features, .humanSide = -1.0f });
    // 0.5 x 0.5 x 0.7 = 0.175 for White and -0.175 for Black. Oscillator B's level ignores the
    // side: White's lead lowers it from 0.5 to about 0.432 in both cases.
    EXPECT_FLOAT_EQ (asWhite.filterOffset, 0.5f * 0.5f * 0.7f);   // material x 0.5 x weight 0.7
    EXPECT_FLOAT_EQ (asBlack.filterOffset, -asWhite.filterOffset);
    EXPECT_NEAR (asWhite.levelB, 0.5f * 0.864537f, 1e-6f);        // 2^(-0.5 x 0.6 x 0.7)
    EXPECT_EQ (asBlack.levelB, asWhite.levelB);
}

TEST (BoardInfluences, BassesGetNoWidthHaasOrDelayInfluence)
{
    // One lead and two basses take the same path, so the archetype number alone decides the
    // outcome. For the lead, width rises from 0.3 to 0.5, haas from 2 to 6 and delayMix from 0.01
    // to 0.05.
    for (const int archetype : { rageLead, subBass, reese })
    {
        SynthPatch patch;
        patch.archetype = archetype;
        patch.width = 0.3f;
        patch.haas = 2.0f;
        patch.delayMix = 0.01f;
        const auto result = influenced (patch, { .features = strongFeatures() });

        // Default weights: space 0.5, mobility 0.5.
        const bool bass = isBassArchetype (archetype);
        EXPECT_FLOAT_EQ (result.width, bass ? 0.3f : 0.3f + 0.4f * 0.5f) << archetypeName (archetype);
        EXPECT_FLOAT_EQ (result.haas, bass ? 2.0f : 2.0f + 8.0f * 0.5f);
        EXPECT_FLOAT_EQ (result.delayMix, bass ? 0.01f : 0.01f + 0.08f * 0.5f);
        // Detune was not set above, so 8 is the patch's default, and the influence scales it by
        // 1.3 to 10.4.
        EXPECT_FLOAT_EQ (result.detune, 8.0f * (1.0f + 0.6f * 0.5f));   // every archetype
    }
}

TEST (BoardInfluences, KingSafetyCentreAndActivity)
{
    SynthPatch patch;
    // Chosen close to the limit of 6, so that the added 0.5 has to be cut off.
    patch.filterEnv = 5.8f;
    patch.drive = 0.1f;

    const auto result = influenced (patch, { .features = strongFeatures(), .inCheck = true });
    EXPECT_FLOAT_EQ (result.checkTremolo, 0.6f * 0.22f);
    EXPECT_FLOAT_EQ (result.vibratoDepth, 0.15f * 0.6f);
    EXPECT_FLOAT_EQ (result.fxDrive, 0.25f * 0.5f);
    // Two contributions, 0.12 and 0.06, share the weight 0.5 and add 0.09 to the starting 0.1.
    EXPECT_FLOAT_EQ (result.drive, 0.1f + (0.12f + 0.06f) * 0.5f);
    EXPECT_FLOAT_EQ (result.filterEnv, 6.0f);   // 5.8 + 0.5, at most 6

    // The same strong features without a check give no tremolo, so the check is what switches it
    // on.
    EXPECT_EQ (influenced (patch, { .features = strongFeatures() }).checkTremolo, 0.0f);
}

TEST (BoardInfluences, FaultyControlsAndFeaturesGiveAPlayablePatch)
{
    const auto patch = builtPatch (airPad);
    BoardFeatures faulty { nan, infinity, -infinity, nan, nan, 7.0f, -2.0f, nan };
    PatchOverrides weights;
    weights.infMaterial = nan;
    weights.infSpace = 40.0f;

    // Pairs each amount with each side, so a faulty value in one cannot be hidden by a usable
    // value in the other. The features and two of the weights are faulty throughout.
    for (const float amount : { nan, infinity, -3.0f, 0.5f })
        for (const float side : { nan, infinity, -infinity, 0.0f })
        {
            const auto result = influenced (patch, { faulty, true, weights, amount, side });
            EXPECT_EQ (faultyFields (result), "") << amount << ", " << side;
        }

    // A non-numeric amount acts as the default influence, a non-numeric side as White.
    const auto defaults = influenced (patch, { .features = strongFeatures(), .amount = defaultInfluence });
    // Strong features make the influences large enough for a different amount or side to show.
    EXPECT_TRUE (sameFields (influenced (patch, { .features = strongFeatures(), .amount = nan, .humanSide = nan }), defaults));
}

// Edits drawn inside every parameter's range, or, when `faulty`, anywhere at all.
PatchOverrides randomEdits (std::mt19937& rng, bool faulty)
{
    std::uniform_real_distribution<float> unit (0.0f, 1.0f);
    const float specials[] = { nan, infinity, -infinity, 1e30f, -1e30f, -1.0f, 0.0f };
    const auto value = [&] (float min, float max)
    {
        // In a faulty set about one value in three is a special one, so faulty and valid edits
        // meet in the same patch. The test on `faulty` comes first, so valid sets do not spend an
        // extra random number on it.
        return faulty && rng() % 3 == 0 ? specials[rng() % 7] : min + (max - min) * unit (rng);
    };
    const auto whole = [&] (int min, int max)
    {
        // The + 1 makes the upper end reachable: whole (-1, 3) takes the remainder by 5 and gives
        // -1 to 3. Faulty draws reinterpret all 32 random bits, so they reach huge and negative
        // integers.
        return faulty && rng() % 3 == 0 ? (std::int32_t) rng() : min + (int) (rng() % (std::uint32_t) (max - min + 1));
    };

    PatchOverrides e;
    e.rhythmMode = whole (-1, 5);
    e.rhythmRate = whole (-1, 3);
    e.arpMode = whole (-1, 4);
    // Half the sets carry -1, which stands for no setting, because a single draw from -1 to 16
    // would seldom produce it. The gate below is split the same way, which also avoids values
    // between -1 and 0.1.
    e.hits = rng() % 2 == 0 ? -1 : whole (1, 16);
    e.rotate = whole (-1, 15);
    e.gate = rng() % 2 == 0 ? -1.0f : value (0.1f, 1.0f);
    e.swing = value (0.0f, 0.45f);
    e.attack = value (0.25f, 4.0f);
    e.drive = value (0.0f, 1.0f);
    e.width = value (0.0f, 1.5f);
    e.pitchA = whole (-36, 36);
    e.pitchB = whole (-36, 36);
    e.pitchL = whole (-36, 36);
    e.detuneA = value (0.0f, 2.0f);
    e.fineB = value (-50.0f, 50.0f);
    e.levelA = value (0.0f, 2.0f);
    e.levelB = value (0.0f, 2.0f);
    e.layerAdd = value (0.0f, 0.5f);
    e.filterType = whole (-1, 3);
    e.res = value (-0.3f, 0.4f);
    e.decay = value (0.25f, 4.0f);
    e.sustain = value (-0.5f, 0.5f);
    e.fenvAmt = value (-3.0f, 3.0f);
    e.fdecay = value (0.25f, 4.0f);
    e.pitchAmt = value (-12.0f, 12.0f);
    e.pitchTime = value (0.25f, 4.0f);
    e.fxChorus = rng() % 4 != 0;
    e.fxDelay = rng() % 4 != 0;
    e.fxReverb = rng() % 4 != 0;
    e.fxDist = rng() % 4 != 0;
    e.fxComp = rng() % 4 != 0;
    e.chorusAmt = value (0.0f, 2.0f);
    e.delayFb = value (-0.3f, 0.3f);
    e.size = value (-0.3f, 0.3f);
    e.lofiAdd = value (0.0f, 1.0f);
    e.wobbleAdd = value (0.0f, 1.0f);
    e.ottAmt = value (0.0f, 2.0f);
    e.haasAdd = value (0.0f, 25.0f);
    e.delayTime = whole (-1, 4);
    e.lfoTarget = whole (-1, 4);
    e.lfoRate = value (0.25f, 4.0f);
    e.lfoDepth = value (-0.5f, 0.5f);
    e.vibrato = value (0.0f, 3.0f);
    e.glide = value (0.25f, 4.0f);
    e.voiceMode = whole (-1, 1);
    e.infMaterial = value (0.0f, 1.0f);
    e.infSpace = value (0.0f, 1.0f);
    e.infKing = value (0.0f, 1.0f);
    e.infMobility = value (0.0f, 1.0f);
    e.infCenter = value (0.0f, 1.0f);
    e.infActivity = value (0.0f, 1.0f);
    return e;
}

TEST (PatchPipeline, RandomPositionsAndEditsKeepEveryFieldFiniteAndInRange)
{
    // A fixed seed repeats the same rounds on each run, and the trace below names the round and
    // the archetype of a failure.
    std::mt19937 rng (2024);
    std::uniform_real_distribution<float> unit (0.0f, 1.0f);
    const float faultyControls[] = { nan, infinity, -infinity, -2.0f, 3.0f };
    auto design = std::make_unique<SoundDesign>();
    // Kept across rounds, so each morph starts from the result of the one before, as it would in
    // continuous play.
    SynthPatch live;

    for (int round = 0; round < 3000; ++round)
    {
        const auto position = randomPosition (rng, (int) (rng() % 150));
        // Gives -6 to 33, while the table ends at 32. The draw reaches both the negative numbers
        // and the first index beyond it.
        const int archetype = (int) (rng() % 40) - 6;   // the weighted pick, every archetype, and past the table
        buildSoundDesign (position, { .mutation = unit (rng), .archetype = archetype, .seed = (int) rng(), .vibe = (int) (rng() % 3),
                                      .evolve = (int) (rng() % 3) }, *design);

        // One round in four has faulty edits and controls.
        const bool faulty = round % 4 == 3;
        const auto control = [&] (float min, float max)
        {
            return faulty && rng() % 2 == 0 ? faultyControls[rng() % 5] : min + (max - min) * unit (rng);
        };
        const auto edits = randomEdits (rng, faulty);
        const float influence = control (0.0f, 1.0f);
        const float side = rng() % 2 == 0 ? 1.0f : -1.0f;
        SCOPED_TRACE (testing::Message() << "round " << round << ", archetype " << design->archetype);

        SynthPatch patch;
        buildPatch (*design, influence, patch);
        ASSERT_EQ (faultyFields (patch), "") << "built";
        // The two characters must differ only on valid rounds with enough influence; at lower
        // influence they may coincide.
        if (! faulty && influence > 0.3f)
        {
            EXPECT_NE (patch.characterA, patch.characterB);
        }

        applyPatchOverrides (patch, edits);
        ASSERT_EQ (faultyFields (patch), "") << "edited";
        if (! faulty)
        {
            // The step count has to agree with the rate, and the mask may not hold a bit at or
            // above it: with 8 steps, 0x49 >> 8 is 0. It also needs at least one hit, or the
            // rhythm would be silent.
            EXPECT_EQ (patch.steps, stepsPerRate[(size_t) patch.rhythmRate]);
            EXPECT_EQ ((std::uint32_t) patch.rhythmMask >> patch.steps, 0u);
            EXPECT_NE (patch.rhythmMask, 0);
        }

        applyBoardInfluences (patch, design->features, design->inCheck, edits, control (0.0f, 1.0f), faulty ? control (-1.0f, 1.0f) : side);
        ASSERT_EQ (faultyFields (patch), "") << "influenced";

        morphPatch (live, patch, control (0.0f, 1.0f));
        ASSERT_EQ (faultyFields (live), "") << "morphed";
    }
}

TEST (PatchPipeline, AllocatesNothing)
{
    // Both designs are made before the counter is read, so any memory taken during set-up does not
    // count.
    auto design = designOf (startPosition(), { .archetype = choir, .evolve = 2 });
    auto other = designOf (startPosition(), { .archetype = sitar });
    PatchOverrides edits;
    // Hits together with a new rate send the loop through the rebuilding of the rhythm pattern,
    // not just through plain field changes.
    edits.hits = 5;
    edits.rhythmRate = 2;
    SynthPatch target, morphTarget, live;

    const long before = allocationCount();
    // Repeats the full chain, including a morph between two different archetypes, so an allocation
    // on any pass would show in the difference.
    for (int block = 0; block < 100; ++block)
    {
        buildPatch (*design, 0.8f, target);
        applyPatchOverrides (target, edits);
        applyBoardInfluences (target, design->features, design->inCheck, edits, 0.8f, 1.0f);
        buildPatch (*other, 0.8f, morphTarget);
        morphPatch (target, morphTarget, 0.3f);
        morphPatch (live, target, 0.01f);
    }
    EXPECT_EQ (allocationCount() - before, 0);
}

} // namespace
} // namespace tavrel
