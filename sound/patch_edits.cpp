/*
 * Turns a sound design into the patch that is played: the patch is built, the user's edits are
 * applied, and the board's features then shift the edited values. Edits and features are first
 * copied with each number forced into its range, so the arithmetic below works on bounded input
 * without NaN. Many steps scale or add to what the patch already holds, so the stages have to run
 * once, in this order, on a freshly built patch; a repeat would compound them.
 */
#include "sound/patch_edits.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace tavrel
{

namespace
{
    // One row ties a field to its limits through a member pointer, so a single loop can clamp them
    // all. A new float edit without a row here would reach the patch unchecked.
    struct EditFloatRange
    {
        float PatchOverrides::* field;
        float min;
        float max;
    };

    struct EditIntRange
    {
        std::int32_t PatchOverrides::* field;
        std::int32_t min;
        std::int32_t max;
    };

    // The ranges of the sound-edit parameters the fields are read from; -1 is "unset".
    // `gate` is unset when negative and is taken apart.
    constexpr auto editFloatRanges = std::to_array<EditFloatRange> ({
        { &PatchOverrides::swing, 0.0f, 0.45f },
        { &PatchOverrides::attack, 0.25f, 4.0f },
        { &PatchOverrides::drive, 0.0f, 1.0f },
        { &PatchOverrides::width, 0.0f, 1.5f },
        { &PatchOverrides::detuneA, 0.0f, 2.0f },
        { &PatchOverrides::fineB, -50.0f, 50.0f },
        { &PatchOverrides::levelA, 0.0f, 2.0f },
        { &PatchOverrides::levelB, 0.0f, 2.0f },
        { &PatchOverrides::layerAdd, 0.0f, 0.5f },
        { &PatchOverrides::res, -0.3f, 0.4f },
        { &PatchOverrides::decay, 0.25f, 4.0f },
        { &PatchOverrides::sustain, -0.5f, 0.5f },
        { &PatchOverrides::fenvAmt, -3.0f, 3.0f },
        { &PatchOverrides::fdecay, 0.25f, 4.0f },
        { &PatchOverrides::pitchAmt, -12.0f, 12.0f },
        { &PatchOverrides::pitchTime, 0.25f, 4.0f },
        { &PatchOverrides::chorusAmt, 0.0f, 2.0f },
        { &PatchOverrides::delayFb, -0.3f, 0.3f },
        { &PatchOverrides::size, -0.3f, 0.3f },
        { &PatchOverrides::lofiAdd, 0.0f, 1.0f },
        { &PatchOverrides::wobbleAdd, 0.0f, 1.0f },
        { &PatchOverrides::ottAmt, 0.0f, 2.0f },
        { &PatchOverrides::haasAdd, 0.0f, 25.0f },
        { &PatchOverrides::lfoRate, 0.25f, 4.0f },
        { &PatchOverrides::lfoDepth, -0.5f, 0.5f },
        { &PatchOverrides::vibrato, 0.0f, 3.0f },
        { &PatchOverrides::glide, 0.25f, 4.0f },
        { &PatchOverrides::infMaterial, 0.0f, 1.0f },
        { &PatchOverrides::infSpace, 0.0f, 1.0f },
        { &PatchOverrides::infKing, 0.0f, 1.0f },
        { &PatchOverrides::infMobility, 0.0f, 1.0f },
        { &PatchOverrides::infCenter, 0.0f, 1.0f },
        { &PatchOverrides::infActivity, 0.0f, 1.0f },
    });

    // Transpositions are a semitone and an octave control: -12..12 + 12 x (-2..2).
    constexpr std::int32_t maxEditTranspose = 36;

    // In the rows that start at -1 that value means "keep the patch's own". The three pitch rows
    // have no such value: there -1 is a real semitone down.
    constexpr auto editIntRanges = std::to_array<EditIntRange> ({
        { &PatchOverrides::rhythmMode, -1, rhythmOff },
        { &PatchOverrides::rhythmRate, -1, 3 },
        { &PatchOverrides::arpMode, -1, 4 },
        { &PatchOverrides::hits, -1, 16 },
        { &PatchOverrides::rotate, -1, 15 },
        { &PatchOverrides::pitchA, -maxEditTranspose, maxEditTranspose },
        { &PatchOverrides::pitchB, -maxEditTranspose, maxEditTranspose },
        { &PatchOverrides::pitchL, -maxEditTranspose, maxEditTranspose },
        { &PatchOverrides::filterType, -1, filterOff },
        { &PatchOverrides::delayTime, -1, 4 },
        { &PatchOverrides::lfoTarget, -1, lfoAmplitude },
        { &PatchOverrides::voiceMode, -1, 1 },
    });

    // The edits with every value inside its parameter's range: a value past an end becomes
    // that end, a NaN the default, and an unset choice stays unset.
    PatchOverrides saneEdits (const PatchOverrides& edits) noexcept
    {
        constexpr PatchOverrides defaults {};
        PatchOverrides sane = edits;
        for (const auto& range : editFloatRanges)
        {
            float& value = sane.*range.field;
            // The NaN test has to come first, since std::clamp compares false both ways on a NaN
            // and would return it.
            value = std::isnan (value) ? defaults.*range.field : std::clamp (value, range.min, range.max);
        }
        for (const auto& range : editIntRanges)
            sane.*range.field = std::clamp (sane.*range.field, range.min, range.max);
        // A NaN fails the comparison too and so becomes the default, while 0.05 counts as set and
        // is raised to 0.1.
        sane.gate = sane.gate >= 0.0f ? std::clamp (sane.gate, 0.1f, 1.0f) : defaults.gate;
        return sane;
    }

    // Material is signed, -1..1, and the other features run 0..1; a NaN falls back to the field's
    // default. The returned list is positional, so its order must follow the members of
    // BoardFeatures.
    BoardFeatures saneFeatures (const BoardFeatures& features) noexcept
    {
        constexpr BoardFeatures defaults {};
        const auto sane = [] (float value, float fallback, float low)
        {
            return std::isnan (value) ? fallback : std::clamp (value, low, 1.0f);
        };
        return { sane (features.material, defaults.material, -1.0f),
                 sane (features.mobility, defaults.mobility, 0.0f),
                 sane (features.tension, defaults.tension, 0.0f),
                 sane (features.kingDanger, defaults.kingDanger, 0.0f),
                 sane (features.phase, defaults.phase, 0.0f),
                 sane (features.space, defaults.space, 0.0f),
                 sane (features.centre, defaults.centre, 0.0f),
                 sane (features.activity, defaults.activity, 0.0f) };
    }

    // An amount of the wet effect: a scales it down below 1 and toward `full` above 1.
    float effectAmount (float value, float a, float full) noexcept
    {
        // With value 0.3 and full 0.6, a = 0.5 gives 0.15, a = 1.5 gives 0.45 and a = 2 gives 0.6.
        // The max keeps a value already above `full` from being pulled down when a rises past 1.
        return a <= 1.0f ? value * a : value + (std::max (full, value) - value) * (a - 1.0f);
    }

    // The rate goes first because it sets the step count, and hits and rotation are stored as
    // fractions of that count.
    void applyRhythmEdits (SynthPatch& p, const PatchOverrides& e) noexcept
    {
        if (e.rhythmMode >= 0)
            p.rhythmMode = e.rhythmMode;
        if (e.rhythmRate >= 0)
        {
            p.rhythmRate = e.rhythmRate;
            // saneEdits has limited the rate to at most 3 and the test above excludes -1, so the
            // index is 0..3.
            p.steps = stepsPerRate[(size_t) e.rhythmRate];
            p.rhythmMask = euclidMask (p.steps, p.density, p.rotation);
        }
        if (e.arpMode >= 0)
            p.arpMode = e.arpMode;

        // The floor of 1 keeps the divisions below from dividing by zero. With 16 steps, 4 hits
        // become a density of 0.25.
        const auto steps = (float) std::max (p.steps, 1);
        if (e.hits >= 0)
            p.density = (float) e.hits / steps;
        if (e.rotate >= 0)
            p.rotation = ((float) e.rotate + 0.01f) / steps;   // just past the step, so trunc lands on it
        // The mask is derived from steps, density and rotation, so it has to be made again after
        // either of the last two changes.
        if (e.hits >= 0 || e.rotate >= 0)
            p.rhythmMask = euclidMask (p.steps, p.density, p.rotation);

        if (e.gate >= 0.0f)
            p.gate = e.gate;
        p.swing = e.swing;
    }

    // Edits come in three forms: factors, where 1 changes nothing; offsets, where 0 changes
    // nothing; and plain replacements (pitchA, fineB, levelA), which discard what the patch held.
    void applyVoiceEdits (SynthPatch& p, const PatchOverrides& e) noexcept
    {
        p.attack *= e.attack;
        p.drive = std::clamp (p.drive + e.drive, 0.0f, 1.0f);
        p.width *= e.width;
        p.pitchA = e.pitchA;
        // These integer sums stay small because the patch was sanitised beforehand and each edit
        // is within 36 semitones.
        p.intervalB += e.pitchB;
        p.layerInterval += e.pitchL;
        p.detune *= e.detuneA;
        p.fineB = e.fineB;
        p.levelA = e.levelA;
        p.levelB = std::clamp (p.levelB * e.levelB, 0.0f, 1.5f);
        // An offset rather than a factor, so a layer at level 0 can be brought in; levelB above is
        // scaled and stays silent at 0.
        p.layerLevel = std::clamp (p.layerLevel + e.layerAdd, 0.0f, 0.6f);

        if (e.filterType >= 0)
            p.filterType = e.filterType;
        p.resonance = std::clamp (p.resonance + e.res, 0.0f, 0.6f);
        // The floors keep a short time from being scaled to almost nothing: 0.05 x 0.25 = 0.0125
        // is raised to 0.02.
        p.decay = std::max (p.decay * e.decay, 0.02f);
        p.sustain = std::clamp (p.sustain + e.sustain, 0.0f, 1.0f);
        p.filterEnv = std::clamp (p.filterEnv + e.fenvAmt, -2.0f, 6.0f);
        p.filterDecay = std::max (p.filterDecay * e.fdecay, 0.01f);
        p.pitchEnv = std::clamp (p.pitchEnv + e.pitchAmt, -12.0f, 24.0f);
        p.pitchEnvTime = std::max (p.pitchEnvTime * e.pitchTime, 0.005f);
    }

    void applyEffectEdits (SynthPatch& p, const PatchOverrides& e) noexcept
    {
        // Switching the chorus off overrides its amount. When on, an amount of 2 reaches at least
        // 0.6, and the clamp caps the result at 0.8.
        p.chorus = e.fxChorus ? std::clamp (effectAmount (p.chorus, e.chorusAmt, 0.6f), 0.0f, 0.8f) : 0.0f;

        if (e.delayTime >= 0)
            p.delayDivision = std::min (e.delayTime, 4);
        if (! e.fxDelay)
            p.delayMix = 0.0f;
        p.delayFeedback = std::clamp (p.delayFeedback + e.delayFb, 0.0f, 0.7f);

        if (! e.fxReverb)
            p.reverbMix = 0.0f;
        p.reverbSize = std::clamp (p.reverbSize + e.size, 0.2f, 0.95f);
        p.lofi = std::clamp (p.lofi + e.lofiAdd, 0.0f, 1.0f);
        p.wobble = std::clamp (p.wobble + e.wobbleAdd, 0.0f, 1.0f);

        // Clears the voice drive as well as the effect drive, so this must run after
        // applyVoiceEdits, which adds the user's drive.
        if (! e.fxDist)
            p.fxDrive = p.drive = 0.0f;

        p.ott = e.fxComp ? std::clamp (effectAmount (p.ott, e.ottAmt, 0.8f), 0.0f, 1.0f) : 0.0f;
        p.haas = std::clamp (p.haas + e.haasAdd, 0.0f, 28.0f);
    }

    void applyModulationEdits (SynthPatch& p, const PatchOverrides& e) noexcept
    {
        if (e.lfoTarget >= 0)
            p.lfoTarget = e.lfoTarget;
        p.lfoRate *= e.lfoRate;
        p.lfoDepth = std::clamp (p.lfoDepth + e.lfoDepth, 0.0f, 1.0f);
        p.vibratoDepth *= e.vibrato;
        p.glide *= e.glide;
        // 1 forces mono, 0 forces polyphonic, and -1 leaves the instrument's own setting.
        if (e.voiceMode >= 0)
            p.mono = e.voiceMode == 1;
    }
}

// Works in place and relative to the patch's current values, so a second call with the same edits
// would, for example, transpose intervalB twice.
void applyPatchOverrides (SynthPatch& patch, const PatchOverrides& edits) noexcept
{
    const auto e = saneEdits (edits);
    sanitisePatch (patch);   // a faulty interval must not overflow when transposed
    applyRhythmEdits (patch, e);
    applyVoiceEdits (patch, e);
    applyEffectEdits (patch, e);
    applyModulationEdits (patch, e);
    sanitisePatch (patch);
}

float applyBoardInfluences (SynthPatch& patch, const BoardFeatures& boardFeatures, bool inCheck,
                            const PatchOverrides& weights, float amount, float humanSide) noexcept
{
    const auto f = saneFeatures (boardFeatures);
    const auto w = saneEdits (weights);
    // A NaN amount falls back to the default influence, not to zero; an amount of 0 switches off
    // each shift below.
    const float a = std::isnan (amount) ? defaultInfluence : std::clamp (amount, 0.0f, 1.0f);
    const float side = std::isnan (humanSide) ? 1.0f /* White */ : std::clamp (humanSide, -1.0f, 1.0f);
    const bool bass = isBassArchetype (patch.archetype);

    // Material brightens the filter for the side that is ahead, and thins osc B while
    // White is ahead whoever plays.
    patch.filterOffset = side * f.material * 0.5f * w.infMaterial * a;
    // At full weight and amount, material 1 scales the level by 2^-0.6, about 0.66, and material
    // -1 by about 1.52. The exponent keeps the two directions symmetrical, and equal material
    // leaves the factor at 1.
    patch.levelB = std::clamp (patch.levelB * std::exp2 (-f.material * 0.6f * w.infMaterial * a), 0.0f, 1.5f);

    // Basses skip the stereo widening and, further down, the added delay.
    if (! bass)
    {
        patch.width = std::clamp (patch.width + f.space * 0.4f * w.infSpace * a, 0.0f, 1.2f);
        patch.haas = std::min (patch.haas + f.space * 8.0f * w.infSpace * a, 28.0f);
    }

    patch.vibratoDepth += f.kingDanger * 0.15f * w.infKing * a;
    // Assigned rather than added, so the tremolo returns to 0 on a patch whose position is not in
    // check.
    patch.checkTremolo = inCheck ? w.infKing * 0.22f * a : 0.0f;

    // A factor of 1 to 1.6, so a patch without detune stays without it.
    patch.detune *= 1.0f + f.mobility * 0.6f * w.infMobility * a;
    if (! bass)
        patch.delayMix = std::min (patch.delayMix + f.mobility * 0.08f * w.infMobility * a, 0.6f);

    patch.fxDrive = std::clamp (patch.fxDrive + f.centre * 0.25f * w.infCenter * a, 0.0f, 1.0f);
    // Centre and tension share the centre weight and together add at most 0.18.
    patch.drive = std::clamp (patch.drive + (0.12f * f.centre + 0.06f * f.tension) * w.infCenter * a, 0.0f, 1.0f);

    patch.filterEnv = std::min (patch.filterEnv + f.activity * w.infActivity * a, 6.0f);

    sanitisePatch (patch);
    // Read after the final sanitising, so the caller gets the same filter envelope amount that the
    // patch holds.
    return patch.filterEnv;
}

// The same `influence` goes to both the builder and the board stage. Edits come before the board,
// so its shifts start from the user's values and its own limits have the last word: a non-bass
// width edited to 1.5 ends at no more than 1.2.
void buildPlayablePatch (const SoundDesign& design, const PatchOverrides& edits, float influence, float humanSide,
                         SynthPatch& out) noexcept
{
    buildPatch (design, influence, out);
    applyPatchOverrides (out, edits);
    applyBoardInfluences (out, design.features, design.inCheck, edits, influence, humanSide);
}

} // namespace tavrel
