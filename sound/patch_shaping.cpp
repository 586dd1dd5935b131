/*
 * Varies a SynthPatch in place from a 64-bit hash, so the same patch, hash and evolve level give
 * the same result. The stages that draw XOR the hash with a constant of their own, run it through
 * splitmix64 and cut the result into fractions and list picks. applyEvolve chooses envelope,
 * modulation and wave mix, applyCharacter adds two modifiers, applyFamilyShaping rescales by
 * family, and applyInstrumentGuards draws nothing but limits what it finds. The stages communicate
 * through the patch's fields, so their order matters: the guards read the articulation, ringMod
 * and formant that applyEvolve writes. Many steps multiply, so a repeated stage changes the sound
 * again.
 */
#include "sound/patch_shaping.h"

#include <algorithm>
#include <cmath>
#include <initializer_list>

namespace tavrel
{

namespace
{
    // Fields of a splitmix64 draw. Bits a .. a + 15 as a fraction of 65535.
    float drawBits (std::uint64_t z, int a) noexcept
    {
        // The mask keeps 16 bits, so the result runs from 0 to 1 inclusive. Callers use offsets
        // less than 16 apart, such as 16, 20 and 24, so those draws share bits and are not
        // independent; moving an offset changes the sounds.
        return (float) ((z >> a) & 0xFFFF) / 65535.0f;
    }

    // The top k bits divided by 65535, not by 2^k - 1: for k below 16 a small value
    // (at most 0.0625 for 12 bits), and the sounds depend on it.
    float topBits (std::uint64_t z, int k) noexcept
    {
        // The largest results are about 0.0039 for k = 8, 0.00096 for k = 6 and 0.00005 for k = 2,
        // so in formulas with a small k the constant term decides nearly everything.
        return (float) (z >> (64 - k)) / 65535.0f;
    }

    using IntChoices = ChoiceList<std::int32_t>;

    template <typename T>
    T pickByDraw (const ChoiceList<T>& list, std::uint64_t z) noexcept
    {
        // The list must not be empty, or this is a modulo by zero; applyEvolve checks the size
        // first. An entry listed twice is twice as likely, as with sustainShape for ePiano, which
        // gets two chances in three.
        return list[(int) (z % (std::uint64_t) list.size())];
    }

    // Packs archetype numbers into a bit mask, so membership is one shift and groups can be joined
    // with |. Members must lie in 0..63, since a larger shift is undefined.
    constexpr std::uint64_t groupOf (std::initializer_list<int> members) noexcept
    {
        std::uint64_t bits = 0;
        for (const int member : members)
            bits |= std::uint64_t { 1 } << member;
        return bits;
    }

    constexpr bool inGroup (std::uint64_t group, int archetype) noexcept { return ((group >> archetype) & 1) != 0; }

    // Groups may overlap: ghost is in pads, airy and noAutomaticLfo, and orchHit is in orchestral
    // but is also tested by itself. Code that tests groups in sequence therefore depends on its
    // order.
    constexpr auto leads = groupOf ({ rageLead, synthLead, sawLead, siren });
    constexpr auto pads = groupOf ({ darkPad, airPad, ghost });
    constexpr auto bells = groupOf ({ hardBell, pluggBell, kalimba, musicBox });
    constexpr auto plucks = groupOf ({ gritPluck, guitar, sitar, harp, stab });
    constexpr auto keys = groupOf ({ darkKeys, piano, organ });
    constexpr auto orchestral = groupOf ({ brass, horrorStrings, orchHit });
    constexpr auto vocals = groupOf ({ choir, voxChop });
    constexpr auto basses = groupOf ({ subBass, eightOhEight, reese, growlBass, pluckBass, fuzzBass });
    constexpr auto noAutomaticLfo = basses | groupOf ({ whistle, siren, ghost, ePiano });
    // These are the plucks without stab, which familyOf sends to hitFamily instead.
    constexpr auto strings = groupOf ({ gritPluck, guitar, sitar, harp });
    constexpr auto airy = groupOf ({ choir, horrorStrings, darkPad, voxChop, airPad, ghost });
    constexpr auto slidingArchetypes = groupOf ({ rageLead, synthLead, gritPluck, flute, sitar, voxChop });

    bool isOscillatorEngine (int engine) noexcept { return engine == wavetableKind || engine == vocalKind; }

    // Envelope shapes an evolving sound may take.
    enum Articulation : std::int32_t
    {
        // The values index articulationEnvelopes, so the two must stay in the same order. A
        // patch's articulation of -1 means that no shape was applied.
        pluckShape = 0, stabShape = 1, sustainShape = 2, swellShape = 3, bowedShape = 4, bellShape = 5
    };

    // Lists the shapes an archetype may draw. The archetypes in the switch keep their short list
    // at any evolve level; the others get all six shapes from level 2 up. An empty list tells
    // applyEvolve to leave the envelope alone.
    IntChoices articulationChoices (int archetype, int evolve) noexcept
    {
        switch (archetype)
        {
            case subBass: case eightOhEight:             return {};
            case pluckBass:                              return { pluckShape, stabShape };
            case reese: case growlBass: case fuzzBass:   return { sustainShape, stabShape };
            case whistle:                                return { sustainShape, bowedShape };
            case stab:                                   return { stabShape, pluckShape };
            case ePiano:                                 return { sustainShape, sustainShape, stabShape };
            default: break;
        }
        if (evolve >= 2)
            return { pluckShape, stabShape, sustainShape, swellShape, bowedShape, bellShape };
        if (inGroup (leads, archetype))       return { stabShape, sustainShape, pluckShape, bowedShape };
        if (inGroup (bells, archetype))       return { bellShape, pluckShape, stabShape };
        if (inGroup (plucks, archetype))      return { pluckShape, stabShape, bellShape };
        if (inGroup (keys, archetype))        return { bellShape, stabShape, pluckShape, sustainShape };
        if (inGroup (pads, archetype))        return { swellShape, bowedShape, sustainShape };
        // Must come before the orchestral test, because orchHit belongs to that group too and
        // would otherwise be able to draw bowed or swell shapes.
        if (archetype == orchHit)             return { stabShape };
        if (inGroup (orchestral, archetype))  return { stabShape, bowedShape, swellShape, sustainShape };
        if (inGroup (vocals, archetype))      return { swellShape, bowedShape, stabShape };
        return { sustainShape, bowedShape };
    }

    // One envelope time or level of an articulation: scale x draw + offset.
    struct Ramp
    {
        float scale;
        float offset;
        // For example, the pluck decay { 0.3, 0.15 } gives 0.15 at draw 0, 0.3 at draw 0.5 and
        // 0.45 at draw 1.
        float at (float draw) const noexcept { return scale * draw + offset; }
    };

    // Attack and release follow draw Q, decay P, sustain R.
    struct ArticulationEnvelope
    {
        Ramp attack, decay, sustain, release;
    };

    constexpr std::array<ArticulationEnvelope, 6> articulationEnvelopes { {
        { { 0.003f, 0.001f }, { 0.3f, 0.15f }, { 0.05f, 0.0f }, { 0.15f, 0.15f } },   // pluck
        { { 0.004f, 0.002f }, { 0.4f, 0.3f }, { 0.25f, 0.35f }, { 0.15f, 0.12f } },   // stab
        { { 0.012f, 0.004f }, { 0.6f, 0.8f }, { 0.15f, 0.75f }, { 0.2f, 0.2f } },     // sustain
        { { 0.4f, 0.15f }, { 1.0f, 1.5f }, { 0.1f, 0.85f }, { 0.6f, 0.6f } },         // swell
        { { 0.08f, 0.05f }, { 1.0f, 1.0f }, { 0.12f, 0.8f }, { 0.3f, 0.3f } },        // bowed
        { { 0.0f, 0.001f }, { 1.3f, 1.2f }, { 0.06f, 0.0f }, { 0.6f, 0.6f } },        // bell
    } };

    // Overwrites the four envelope stages, then adjusts fields that suit the shape. Those set
    // through std::max are floors, so a stronger value already in the patch survives.
    // p.articulation must be 0..5, because it is used as an index unchecked.
    void applyArticulation (SynthPatch& p, float P, float Q, float R) noexcept
    {
        const auto& envelope = articulationEnvelopes[(size_t) p.articulation];
        p.attack = envelope.attack.at (Q);
        p.decay = envelope.decay.at (P);
        p.sustain = envelope.sustain.at (R);
        p.release = envelope.release.at (Q);

        switch (p.articulation)
        {
            case pluckShape:
                p.filterDecay = 0.15f * R + 0.06f;
                // The floor lies between 1.5 and 3.5: with P = 0.5 a filterEnv of 1.0 becomes 2.5,
                // while one of 3.0 stays.
                p.filterEnv = std::max (p.filterEnv, 2.0f * P + 1.5f);
                break;
            case stabShape:
                p.pitchEnv = std::max (p.pitchEnv, 1.4f * P + 0.6f);
                break;
            case swellShape:
                p.filterDecay = 0.8f * R + 0.8f;
                p.filterEnv = std::max (p.filterEnv, 0.8f * P);
                break;
            case bowedShape:
                p.vibratoDepth = std::max (p.vibratoDepth, 0.06f * P + 0.06f);
                p.vibratoDelay = 0.25f;
                break;
            default:
                break;
        }
    }

    enum ExtraModulation : std::int32_t
    {
        noExtra = 0, syncExtra = 1, ringExtra = 2, phaseExtra = 3, formantExtra = 4
    };

    // The lists are never empty, so pickByDraw can use them directly. Wherever there is a choice
    // noExtra is among the entries, so a sound may also stay unmodulated.
    IntChoices extraModulationChoices (int archetype, int evolve) noexcept
    {
        switch (archetype)
        {
            case subBass: case eightOhEight: case growlBass: case whistle: case ghost:  return { noExtra };
            case reese:                                                                return { noExtra, phaseExtra };
            case pluckBass: case fuzzBass:                                             return { noExtra, syncExtra };
            default: break;
        }
        if (evolve >= 2 || inGroup (leads, archetype))
            return { noExtra, syncExtra, ringExtra, phaseExtra, formantExtra };
        if (inGroup (pads, archetype))        return { noExtra, formantExtra, phaseExtra, ringExtra };
        if (inGroup (plucks, archetype))      return { noExtra, syncExtra, phaseExtra };
        if (inGroup (orchestral, archetype))  return { noExtra, formantExtra, phaseExtra };
        if (inGroup (vocals, archetype))      return { noExtra, phaseExtra };
        return { noExtra, formantExtra };
    }

    // Oscillator engines get sync, ring, phase or formant modulation; FM engines (but the
    // E-Piano) new operator ratios instead.
    void applyExtraModulation (SynthPatch& p, std::uint64_t hash, int evolve) noexcept
    {
        const auto z = splitmix64 (hash ^ 0x5C1A);
        if (p.engine == fmKind)
        {
            if (p.archetype != ePiano)
            {
                constexpr std::array<float, 9> ratios { 0.5f, 1.0f, 1.5f, 2.0f, 3.0f, 3.5f, 4.0f, 5.0f, 7.0f };
                // The low bits choose the first ratio and the bits from 12 up the second, so both
                // may land on the same one. With z % 9 = 3 the first ratio is 2.0.
                p.fmRatio1 = ratios[(size_t) (z % ratios.size())];
                p.fmRatio2 = ratios[(size_t) ((z >> 12) % ratios.size())];
                p.extraMod = phaseExtra;
            }
            return;
        }

        p.extraMod = pickByDraw (extraModulationChoices (p.archetype, evolve), z);
        const float U = drawBits (z, 16);
        switch (p.extraMod)
        {
            case syncExtra:
                // Gives 1.6 to 3.8, which is above the 1.0 at which applyInstrumentGuards darkens
                // the cutoff. The floors on levelB and filterEnv below apply to this modulation
                // alone.
                p.syncRatio = 2.2f * U + 1.6f;
                p.levelB = std::max (0.45f, p.levelB);
                p.filterEnv = std::max (1.0f, p.filterEnv);
                break;
            case ringExtra:
                p.ringMod = 0.35f * U + 0.3f;
                break;
            case phaseExtra:
                // Ranges from 0.25 to 0.85 below evolve level 2 and from 0.25 to 1.15 from there
                // on. Results above 0.35 make applyInstrumentGuards lower the cutoff.
                p.phaseMod = U * (evolve < 2 ? 0.6f : 0.9f) + 0.25f;
                break;
            case formantExtra:
                p.formant = 0.35f * U + 0.4f;
                p.vowel = 4.0f * drawBits (z, 32);
                break;
            default:
                break;
        }
    }

    // Sets a new LFO target, rate and depth, or leaves the patch's existing LFO as it is when the
    // draw gives lfoNone.
    void applyAutomaticLfo (SynthPatch& p, std::uint64_t z) noexcept
    {
        constexpr std::array<std::int32_t, 5> targets { lfoNone, lfoFilter, lfoWaveMix, lfoAmplitude, lfoPitch };
        const bool pad = inGroup (pads, p.archetype);
        // Pads draw from the first three entries, so they never get amplitude or pitch modulation
        // here. Reordering the array would change that.
        const auto target = targets[(size_t) (z % (pad ? 3u : 5u))];
        if (target == lfoNone)
            return;

        p.lfoTarget = target;
        // Pads move slowly, at 0.1 to 0.6, against 0.3 to 4.8 for the others.
        p.lfoRate = pad ? 0.5f * drawBits (z, 16) + 0.1f : 4.5f * drawBits (z, 16) + 0.3f;
        const float W = drawBits (z, 32);
        // Pitch gets the smallest depth, 0.05 to 0.15, amplitude 0.15 to 0.45, and filter or wave
        // mix 0.15 to 0.6.
        p.lfoDepth = target == lfoPitch ? 0.1f * W + 0.05f : target == lfoAmplitude ? 0.3f * W + 0.15f : 0.45f * W + 0.15f;
    }

    // How far the board-shaped wavetables sound; zArticulation is the articulation draw.
    void mixWaves (SynthPatch& p, std::uint64_t zLfo, std::uint64_t zArticulation, int evolve) noexcept
    {
        switch (p.archetype)
        {
            case subBass:
                p.boardMixA = std::min (p.boardMixA, 0.12f);
                break;
            case eightOhEight:
                p.boardMixA = std::min (p.boardMixA, 0.3f);
                break;
            case reese: case growlBass: case pluckBass: case fuzzBass: case whistle:
                // The draw can add up to 0.2, but the total stops at 0.45: 0.3 with a draw of 0.5
                // gives 0.4, and 0.4 with the same draw gives 0.45.
                p.boardMixA = std::clamp (p.boardMixA + 0.2f * topBits (zLfo, 16), 0.0f, 0.45f);
                break;
            case ePiano:
                p.boardMixA = std::min (p.boardMixA, 0.2f);
                break;
            default:
                // Unlike the cases above, this raises the mix to a drawn floor: 0.4 to 0.75 below
                // evolve level 2, 0.6 to 0.95 from there on.
                p.boardMixA = std::clamp (std::max (p.boardMixA, 0.35f * topBits (zLfo, 16) + (evolve < 2 ? 0.4f : 0.6f)), 0.0f, 1.0f);
                // The 12-bit draw adds at most about 0.022, so the floor is close to 0.3, or 0.5
                // from evolve level 2.
                p.boardMixB = std::clamp (std::max (p.boardMixB, 0.35f * topBits (zArticulation, 12) + (evolve < 2 ? 0.3f : 0.5f)), 0.0f, 1.0f);
                break;
        }
    }

    enum Family
    {
        leadFamily,      // Rage Lead, Synth Lead, Brass, Flute, Saw Lead, Whistle, Siren
        stringFamily,    // Grit Pluck, Guitar, Sitar, Harp
        bellKeysFamily,  // the bells, Dark Keys, Piano, Organ, E-Piano
        airFamily,       // Choir, Horror Strings, Dark Pad, Vox Chop, Air Pad, Ghost
        hitFamily,       // Stab, Orch Hit
        bassFamily,      // the basses but the 808
        kickFamily       // 808
    };

    // Gives each archetype one family, with leadFamily for those no test catches. eightOhEight
    // must be tested before the basses, as it is in that group as well and would otherwise skip
    // shapeKick.
    Family familyOf (int archetype) noexcept
    {
        if (archetype == eightOhEight)
            return kickFamily;
        if (inGroup (basses, archetype))
            return bassFamily;
        if (inGroup (strings, archetype))
            return stringFamily;
        if (inGroup (bells | keys, archetype) || archetype == ePiano)
            return bellKeysFamily;
        if (inGroup (airy, archetype))
            return airFamily;
        if (archetype == stab || archetype == orchHit)
            return hitFamily;
        return leadFamily;
    }

    void shapeKick (SynthPatch& p, float K, float L) noexcept
    {
        p.level *= 1.3f;
        // The draw sets a floor of 0.25 to 0.4 and the clamp a ceiling of 0.45, so a drive of 0.1
        // with L = 0 becomes 0.25 and one of 0.8 becomes 0.45.
        p.drive = std::clamp (std::max (p.drive, 0.15f * L + 0.25f), 0.25f, 0.45f);
        p.release = std::min (p.release, 0.08f * K + 0.04f);
        p.width = p.haas = p.chorus = 0.0f;
    }

    // Sets width and haas by family. ePiano has to be tested before bellKeysFamily, to which it
    // belongs, or it would get the narrow setting; flute and whistle join the narrow branch
    // although their family is leadFamily.
    void shapeStereo (SynthPatch& p, Family family, std::uint64_t z) noexcept
    {
        const float N = drawBits (z, 16), O = drawBits (z, 24);
        const int archetype = p.archetype;
        if (family == airFamily)
        {
            p.width = 0.3f * N + 0.45f;
            p.haas = std::min (6.0f, p.haas);
        }
        else if (archetype == ePiano)
        {
            p.width = std::max (p.width, 0.25f * N + 0.55f);
            p.haas = 5.0f * O + 4.0f;
            p.chorus = std::max (0.3f, p.chorus);
        }
        else if (family == bellKeysFamily || archetype == flute || archetype == whistle)
        {
            p.width = 0.25f * N + 0.15f;
            p.haas = 0.0f;
        }
        else
        {
            p.width = std::max (p.width, 0.35f * N + 0.65f);
            if (isOscillatorEngine (p.engine))
            {
                p.unison = std::max (3, p.unison);
                p.detune *= 1.25f;
            }
            // About half the draws get a haas floor of 6 to 16; the rest keep the value they had.
            if (drawBits (z, 20) < 0.5f)
                p.haas = std::max (p.haas, 10.0f * O + 6.0f);
        }
    }

    // Gives a patch without an LFO a chance of about 55 percent to get one, on the filter or the
    // wave mix, and deepens an LFO that is already there. It relies on the target applyEvolve may
    // have set.
    void shapeLfo (SynthPatch& p, Family family, std::uint64_t z) noexcept
    {
        if (inGroup (noAutomaticLfo, p.archetype) || p.engine == pluckKind)
            return;

        if (p.lfoTarget == lfoNone && drawBits (z, 28) < 0.55f)
        {
            const float V = drawBits (z, 32);
            if (family == airFamily || drawBits (z, 30) < 0.5f)
            {
                p.lfoTarget = lfoFilter;
                // Air sounds move at 0.15 to 0.55, the others at 0.4 to 2.9.
                p.lfoRate = family == airFamily ? 0.4f * V + 0.15f : 2.5f * V + 0.4f;
            }
            else
            {
                p.lfoTarget = lfoWaveMix;
                p.lfoRate = 2.5f * V + 0.4f;
            }
            p.lfoDepth = 0.3f * drawBits (z, 36) + 0.2f;
        }
        else
        {
            p.lfoDepth *= 1.25f;
        }
    }

    // Sets floors and ceilings per family. applyFamilyShaping later scales release and sustain for
    // some families, so these limits are not the final values: an air release floor of 1.0 ends
    // near 0.5.
    void shapeEnvelope (SynthPatch& p, Family family, std::uint64_t z) noexcept
    {
        if (family == airFamily && p.engine != pluckKind)
        {
            p.attack = std::max (p.attack, 0.7f * drawBits (z, 40) + 0.2f);
            p.release = std::max (p.release, 0.8f * drawBits (z, 44) + 1.0f);
            p.sustain = std::max (0.6f, p.sustain);
        }
        if (family == leadFamily || family == hitFamily)
            p.release = std::min (p.release, 0.2f * topBits (z, 16) + 0.12f);
        if (family == hitFamily)
        {
            p.reverbMix *= 0.45f;
            p.delayMix *= 0.5f;
            // Guarded by "top 12 bits below 0.7", which those bits over 65535 always are.
            p.attack = std::max (p.attack, 0.3f * topBits (z, 8) + 0.04f);
        }
        if (family == leadFamily)
            p.reverbMix *= 0.7f;
        if (family == stringFamily)
            p.cutoff *= 0.8f;
        if (family == bellKeysFamily)
        {
            // The floor is 0.3 to about 0.319; the sustain scaling in applyFamilyShaping then
            // brings it to roughly 0.105.
            p.sustain = std::max (p.sustain, 0.3f * topBits (z, 12) + 0.3f);
            p.decay = std::max (0.9f, p.decay);
        }
    }

    // Balances loudness between families. The bells are tested first because they share
    // bellKeysFamily with the louder keys. The basses and eightOhEight do not get here, as
    // applyFamilyShaping returns before the call.
    float familyLevel (int archetype, Family family) noexcept
    {
        if (inGroup (bells, archetype))
            return 0.8f;
        switch (family)
        {
            case bellKeysFamily:  return 1.1f;
            case airFamily:       return 0.85f;
            case stringFamily:    return 0.8f;
            default:              break;
        }
        return archetype == rageLead || archetype == whistle || archetype == siren ? 1.0f : 1.15f;
    }
}

// Applies two different modifiers out of the 13 in applyFamilyCharacter and records them in the
// patch. They run one after the other, so order counts: 0 then 1 leaves lofi at 0.3, 1 then 0
// leaves it at 0.
void applyCharacter (SynthPatch& p, std::uint64_t hash) noexcept
{
    const auto z = splitmix64 (hash ^ 0xF1A7);
    p.characterA = (std::int32_t) (z % 13);
    const auto k = (std::int32_t) ((z >> 16) % 12);
    // k has 12 values and skips over characterA: with characterA = 5, a k of 4 stays 4, 5 becomes
    // 6 and 11 becomes 12.
    p.characterB = k >= p.characterA ? k + 1 : k;   // never the first one again

    const bool waveKind = isOscillatorEngine (p.engine);
    const bool sliding = inGroup (slidingArchetypes, p.archetype);
    applyFamilyCharacter (p, p.characterA, waveKind, sliding);
    applyFamilyCharacter (p, p.characterB, waveKind, sliding);
}

// Varies the envelope, extra modulation, LFO and wave mix. The choice of shape uses the same z as
// P, Q and R, and mixWaves reuses both z and zLfo, so changing one constant alters several traits
// together.
void applyEvolve (SynthPatch& p, std::uint64_t hash, int evolve) noexcept
{
    const auto z = splitmix64 (hash ^ 0xA271C);
    const auto choices = articulationChoices (p.archetype, evolve);
    p.articulation = choices.size() > 0 ? pickByDraw (choices, z) : -1;
    const float P = drawBits (z, 24), Q = drawBits (z, 8), R = drawBits (z, 40);

    if (p.engine == pluckKind)
    {
        // A string keeps its own envelope: the draws vary the string instead.
        p.articulation = -1;
        // Scales the decay by 0.6 to 1.6; the damping below shifts by at most 0.15 either way
        // before its clamp.
        p.pluckDecay *= Q + 0.6f;
        p.pluckPosition = std::clamp ((0.9f * P + 0.6f) * p.pluckPosition, 0.06f, 0.4f);
        p.pluckDamping = std::clamp (p.pluckDamping + 0.3f * (R - 0.5f), 0.1f, 0.7f);
    }
    else
    {
        if (p.articulation >= 0)
            applyArticulation (p, P, Q, R);
        applyExtraModulation (p, hash, evolve);
    }

    const auto zLfo = splitmix64 (hash ^ 0x10F0);
    if (! inGroup (noAutomaticLfo, p.archetype))
        applyAutomaticLfo (p, zLfo);
    mixWaves (p, zLfo, z, evolve);
}

// Limits the patch to ranges that suit its archetype and evens out the level for the modulation in
// use. It has to follow whatever sets articulation and modulation, or it would judge outdated
// values.
void applyInstrumentGuards (SynthPatch& p) noexcept
{
    const int archetype = p.archetype;
    if (p.engine == pluckKind)
    {
        p.cutoff = std::min (p.cutoff, archetype == sitar ? 6000.0f : 7000.0f);
        p.pluckBrightness = std::min (0.78f, p.pluckBrightness);
        p.pluckSaturation = std::min (0.45f, p.pluckSaturation);
        p.lowCut = std::max (190.0f, p.lowCut);
        p.layerLevel = 0.0f;
    }

    if (inGroup (basses, archetype))
    {
        // Runs after the pluck branch, so a bass on the pluck engine ends at 35 or less rather
        // than at the floor of 190.
        p.lowCut = std::min (35.0f, p.lowCut);
        p.width = std::min (0.4f, p.width);
        p.haas = 0.0f;
        p.reverbMix = std::min (0.04f, p.reverbMix);
        p.delayMix = std::min (0.04f, p.delayMix);
        p.chorus = std::min (0.05f, p.chorus);
        p.layerLevel = 0.0f;
        p.mono = true;
        if (archetype == subBass || archetype == eightOhEight)
        {
            p.unison = 1;
            p.detune = 0.0f;
            p.lofi = std::min (0.08f, p.lofi);
            // Clearing these here also keeps the cutoff reduction and the formant and ring level
            // boosts further down from acting on these two archetypes.
            p.syncRatio = p.ringMod = p.phaseMod = p.formant = 0.0f;
        }
        // Multiplied with the 1.6 in applyFamilyShaping, this gives 1.28 for the basses other than
        // eightOhEight.
        p.level *= 0.8f;
    }
    else if (p.ringMod > 0.01f || p.formant > 0.01f || (p.layerInterval < 0 && p.layerLevel > 0.15f) || archetype == orchHit)
    {
        // Basses cannot reach this, which keeps their low end. A low layer counts only when
        // audible: interval -12 at level 0.28 raises lowCut to 230, while a pluck engine has had
        // its layer muted above.
        p.lowCut = std::max (230.0f, p.lowCut);
    }

    if (p.syncRatio > 1.0f || p.ringMod > 0.01f || p.phaseMod > 0.35f)
        p.cutoff *= 0.8f;

    if (archetype == flute)
    {
        p.haas = 0.0f;
        p.chorus = std::min (0.15f, p.chorus);
        p.width = std::min (0.4f, p.width);
    }
    if (archetype == airPad || archetype == horrorStrings || archetype == darkPad)
        p.cutoff = std::min (6500.0f, p.cutoff);

    if (p.formant > 0.01f)
        p.level *= 1.0f + 0.6f * p.formant;
    if (p.articulation == pluckShape || p.articulation == bellShape)
        p.level *= 1.25f;
    if (p.ringMod > 0.01f)
        p.level *= 1.0f + 0.3f * p.ringMod;
}

// Rescales the patch by family. Basses get a level change alone and eightOhEight goes through
// shapeKick; both return before the filter, stereo, LFO and envelope steps.
void applyFamilyShaping (SynthPatch& p, std::uint64_t hash) noexcept
{
    const int archetype = p.archetype;
    const auto family = familyOf (archetype);
    if (family == bassFamily)
    {
        p.level *= 1.6f;
        return;
    }

    const auto z = splitmix64 (hash ^ 0x5E7A11);
    const float K = drawBits (z, 4), L = drawBits (z, 0);
    if (family == kickFamily)
    {
        shapeKick (p, K, L);
        return;
    }

    if (family == airFamily)
        p.cutoff = std::min (650.0f * L + 350.0f, 0.45f * p.cutoff);
    else if (archetype != ePiano)
        p.cutoff *= family == stringFamily || family == bellKeysFamily ? 0.6f : 0.75f;

    if (p.engine == pluckKind)
    {
        p.pluckBrightness *= 0.6f;
        p.pluckDamping = std::min (p.pluckDamping + 0.15f, 0.75f);
        // Run after applyInstrumentGuards, this brings that function's floor of 190 down to 90; in
        // the reverse order the 190 would win.
        p.lowCut = std::min (90.0f, p.lowCut);
    }
    else if (p.ringMod < 0.01f && p.formant < 0.01f && archetype != orchHit)
    {
        // Ring, formant and orchHit sounds skip this, so a lowCut of 230 set by
        // applyInstrumentGuards stays. The others are capped at 35 to 55 for air and 70 to 110 for
        // the rest.
        p.lowCut = std::min (p.lowCut, family == airFamily ? 20.0f * K + 35.0f : 40.0f * K + 70.0f);
    }

    shapeStereo (p, family, z);
    shapeLfo (p, family, z);
    shapeEnvelope (p, family, z);

    // Six top bits hardly move the exponent from -1.2, so this multiplies by about 0.435. A string
    // cutoff of 5000 becomes 3000 by family, 2400 in shapeEnvelope and about 1045 here.
    p.cutoff *= std::exp2 ((topBits (z, 6) - 0.5f) * 2.4f);

    if (family == stringFamily || family == bellKeysFamily || family == airFamily)
        p.release *= 1.5f * topBits (z, 4) + 0.5f;
    if (family != airFamily)
        p.sustain = std::clamp (p.sustain * (1.3f * topBits (z, 2) + 0.35f), 0.0f, 1.0f);
    if (family == bellKeysFamily || family == airFamily)
    {
        p.lofi *= 0.3f;
        p.fxDrive *= 0.35f;
        p.noise *= 0.3f;
    }

    p.level *= familyLevel (archetype, family);
}

// Applies one modifier; a number outside 0..12 changes nothing. Sums capped with std::min also
// pull down a value already above the cap, so a chorus of 0.8 becomes 0.6 in cases 0 and 2.
void applyFamilyCharacter (SynthPatch& p, int modifier, bool waveKind, bool characterArchetype) noexcept
{
    switch (modifier)
    {
        case 0:   // clean
            p.fxDrive *= 0.4f;
            p.drive *= 0.5f;
            p.lofi = 0.0f;
            p.chorus = std::min (p.chorus + 0.1f, 0.6f);
            break;
        case 1:   // crushed
            p.lofi = std::max (0.3f, p.lofi);
            p.lofiBits = std::min (9.0f, p.lofiBits);
            p.fxDrive = std::min (p.fxDrive + 0.15f, 1.0f);
            break;
        case 2:   // wide
            p.width = 1.0f;
            p.chorus = std::min (p.chorus + 0.2f, 0.6f);
            p.detune *= 1.3f;
            p.haas = std::max (12.0f, p.haas);
            if (waveKind)
                p.unison = std::min (p.unison, 5) + 2;
            break;
        case 3:   // punch
            p.width *= 0.4f;
            p.drive = std::min (p.drive + 0.2f, 1.0f);
            p.pitchEnv = std::max (3.0f, p.pitchEnv);
            p.attack = std::min (0.003f, p.attack);
            break;
        case 4:   // washed
            p.reverbMix = std::min (p.reverbMix + 0.15f, 0.6f);
            p.reverbSize = std::min (p.reverbSize + 0.1f, 0.92f);
            p.delayMix = std::min (p.delayMix + 0.1f, 0.4f);
            break;
        case 5:   // tape
            p.wobble = std::max (0.25f, p.wobble);
            p.lofi = std::max (0.1f, p.lofi);
            p.cutoff *= 0.8f;
            break;
        case 6:   // bright
            p.cutoff *= 1.6f;
            p.ott = std::min (p.ott + 0.1f, 1.0f);
            break;
        case 7:   // dark
            // Lowers the cutoff without going below 1100 unless it was there already or 0.6 of it
            // is higher: 3000 gives 1800, 1500 gives 1100 and 800 stays.
            p.cutoff = std::max (0.6f * p.cutoff, std::min (p.cutoff, 1100.0f));
            p.resonance = std::min (p.resonance + 0.1f, 0.45f);
            break;
        case 8:   // ping
            p.delayMix = std::max (0.3f, p.delayMix);
            p.delayFeedback = std::max (0.42f, p.delayFeedback);
            p.delayDivision = 1;
            break;
        case 9:   // gritty
            p.fxDrive = std::min (p.fxDrive + 0.25f, 1.0f);
            p.drive = std::min (p.drive + 0.15f, 1.0f);
            break;
        case 10:  // shimmer
            // Switches to 12 when an audible layer already sits at 24, so the modifier still makes
            // a difference. A following case 11 replaces the interval with -12.
            p.layerInterval = p.layerLevel > 0.01f && p.layerInterval == 24 ? 12 : 24;
            p.layerLevel = std::max (0.12f, p.layerLevel);
            break;
        case 11:  // thick
            p.layerInterval = -12;
            p.layerLevel = std::max (0.28f, p.layerLevel);
            break;
        case 12:  // slide
            if (characterArchetype)
            {
                p.mono = true;
                p.glide = std::max (0.07f, p.glide);
            }
            else
            {
                // Archetypes outside slidingArchetypes keep their mono and glide settings and get
                // a higher cutoff instead.
                p.cutoff *= 1.4f;
            }
            break;
        default:
            break;
    }
}

} // namespace tavrel
