/*
 * Turns the genes of a position into playable synth settings: buildPatch places them in the ranges
 * and lists of the design's archetype, and a depth control decides how far they may pull from the
 * middle. The patch then passes through character, evolve, guard and family steps in a fixed
 * order, since each works on what the earlier ones left. euclidMask supplies the rhythm bits on
 * the way, and sanitisePatch closes both buildPatch and morphPatch, so their results end inside
 * the range tables. No state is kept between calls: the same design and depth give the same
 * starting patch.
 */
#include "sound/synth_patch.h"

#include "sound/patch_edits.h"
#include "sound/patch_shaping.h"

#include <algorithm>
#include <cmath>

namespace tavrel
{

namespace
{
    // The design's genes in one list: white 0..11, black 12..23, both 24..49.
    constexpr int whiteGenes = 0;
    // The offsets follow the sizes of the design's gene arrays, 12 + 12 + 26 = 50. If one of those
    // arrays changes size, the offsets, the list length and the comment above must change with it,
    // or saneGenes copies over a neighbour or past the end.
    constexpr int blackGenes = 12;
    constexpr int bothGenes = 24;
    using GeneList = std::array<float, 50>;

    // The gene that places a setting: the gene itself, or the fraction of it times
    // `multiplier`, which gives one gene several unrelated uses.
    struct GeneDraw
    {
        int index;
        int multiplier;
    };

    constexpr GeneDraw fromWhite (int i, int multiplier = 1) noexcept { return { whiteGenes + i, multiplier }; }
    constexpr GeneDraw fromBlack (int i, int multiplier = 1) noexcept { return { blackGenes + i, multiplier }; }
    constexpr GeneDraw fromBoth (int i, int multiplier = 1) noexcept { return { bothGenes + i, multiplier }; }

    float fraction (float x) noexcept { return x - std::floor (x); }

    // With multiplier 1 the gene passes unchanged. Otherwise the product wraps: a gene of 0.4 with
    // multiplier 3 gives 1.2, so 0.2. Small gene changes are therefore magnified, and neighbouring
    // genes can land at opposite ends of a range.
    float geneValue (const GeneList& genes, GeneDraw draw) noexcept
    {
        const float gene = genes[(size_t) draw.index];
        return draw.multiplier == 1 ? gene : fraction (gene * (float) draw.multiplier);
    }

    // A continuous setting placed inside its archetype's range by a gene.
    struct RangeSetting
    {
        // The member pointers tie one archetype range to one patch field, so a new continuous
        // setting needs a table row and no extra code in buildPatch.
        ValueRange SoundArchetype::* range;
        float SynthPatch::* field;
        GeneDraw gene;
        bool exponential = false;
    };

    // Gene 0 of each list is absent because buildSoundDesign spends it on the archetype and the
    // two waves. Genes 16 and 17 of the both list also choose the key and scale in
    // keyAndScaleFromGenes, so ott and lowCut are not independent of those. Rows that share a gene
    // need different multipliers, or their settings would move in step.
    constexpr auto rangeSettings = std::to_array<RangeSetting> ({
        { &SoundArchetype::boardMixA, &SynthPatch::boardMixA, fromWhite (1) },
        { &SoundArchetype::detune, &SynthPatch::detune, fromWhite (3) },
        { &SoundArchetype::fmIndex, &SynthPatch::fmIndex, fromWhite (4) },
        { &SoundArchetype::cutoff, &SynthPatch::cutoff, fromWhite (6), true },
        { &SoundArchetype::filterEnv, &SynthPatch::filterEnv, fromWhite (7) },
        { &SoundArchetype::attack, &SynthPatch::attack, fromWhite (8) },
        { &SoundArchetype::decay, &SynthPatch::decay, fromWhite (9) },
        { &SoundArchetype::pluckBrightness, &SynthPatch::pluckBrightness, fromWhite (10) },
        { &SoundArchetype::pitchEnv, &SynthPatch::pitchEnv, fromWhite (11) },
        { &SoundArchetype::pluckSaturation, &SynthPatch::pluckSaturation, fromWhite (10, 3) },
        { &SoundArchetype::boardMixB, &SynthPatch::boardMixB, fromBlack (1) },
        { &SoundArchetype::levelB, &SynthPatch::levelB, fromBlack (3) },
        { &SoundArchetype::fmIndexB, &SynthPatch::fmIndexB, fromBlack (4) },
        { &SoundArchetype::layerLevel, &SynthPatch::layerLevel, fromBlack (4, 3) },
        { &SoundArchetype::resonance, &SynthPatch::resonance, fromBlack (6) },
        { &SoundArchetype::filterDecay, &SynthPatch::filterDecay, fromBlack (7) },
        { &SoundArchetype::sustain, &SynthPatch::sustain, fromBlack (8) },
        { &SoundArchetype::release, &SynthPatch::release, fromBlack (9) },
        { &SoundArchetype::pluckDamping, &SynthPatch::pluckDamping, fromBlack (10) },
        { &SoundArchetype::vowel, &SynthPatch::vowel, fromBlack (11) },
        { &SoundArchetype::fmDecay, &SynthPatch::fmDecay, fromBoth (1) },
        { &SoundArchetype::pitchEnvTime, &SynthPatch::pitchEnvTime, fromBoth (1, 3) },
        { &SoundArchetype::vibratoDepth, &SynthPatch::vibratoDepth, fromBoth (2) },
        { &SoundArchetype::vibratoDelay, &SynthPatch::vibratoDelay, fromBoth (2, 3) },
        { &SoundArchetype::vibratoRate, &SynthPatch::vibratoRate, fromBoth (3) },
        { &SoundArchetype::lfoDepth, &SynthPatch::lfoDepth, fromBoth (4) },
        { &SoundArchetype::lfoRate, &SynthPatch::lfoRate, fromBoth (4, 5) },
        { &SoundArchetype::glide, &SynthPatch::glide, fromBoth (5) },
        { &SoundArchetype::drive, &SynthPatch::drive, fromBoth (6) },
        { &SoundArchetype::fxDrive, &SynthPatch::fxDrive, fromBoth (6, 3) },
        { &SoundArchetype::lofi, &SynthPatch::lofi, fromBoth (7) },
        { &SoundArchetype::lofiBits, &SynthPatch::lofiBits, fromBoth (7, 3) },
        { &SoundArchetype::chorus, &SynthPatch::chorus, fromBoth (8) },
        { &SoundArchetype::wobble, &SynthPatch::wobble, fromBoth (9) },
        { &SoundArchetype::delayMix, &SynthPatch::delayMix, fromBoth (10) },
        { &SoundArchetype::delayFeedback, &SynthPatch::delayFeedback, fromBoth (11) },
        { &SoundArchetype::reverbMix, &SynthPatch::reverbMix, fromBoth (13) },
        { &SoundArchetype::reverbSize, &SynthPatch::reverbSize, fromBoth (14) },
        { &SoundArchetype::reverbPreDelay, &SynthPatch::reverbPreDelay, fromBoth (15) },
        { &SoundArchetype::ott, &SynthPatch::ott, fromBoth (16) },
        { &SoundArchetype::lowCut, &SynthPatch::lowCut, fromBoth (17), true },
        { &SoundArchetype::width, &SynthPatch::width, fromBoth (18) },
        { &SoundArchetype::haas, &SynthPatch::haas, fromBoth (18, 3) },
        { &SoundArchetype::noise, &SynthPatch::noise, fromBoth (19) },
        { &SoundArchetype::click, &SynthPatch::click, fromBoth (19, 3) },
        { &SoundArchetype::pluckDecay, &SynthPatch::pluckDecay, fromBoth (19, 5) },
        { &SoundArchetype::pluckPosition, &SynthPatch::pluckPosition, fromBoth (19, 7) },
        { &SoundArchetype::formantShift, &SynthPatch::formantShift, fromBoth (19, 11) },
        { &SoundArchetype::density, &SynthPatch::density, fromBoth (21) },
        { &SoundArchetype::rhythmDepth, &SynthPatch::rhythmDepth, fromBoth (25) },
        { &SoundArchetype::gate, &SynthPatch::gate, fromBoth (25, 5) },
    });

    // The exponential form gives equal ratios for equal steps of u: in a range of 100 to 1600, u =
    // 0.5 gives 100 x 16^0.5 = 400, where the linear form gives 850. It divides by the low end, so
    // an exponential range needs both ends above zero.
    float placeInRange (const ValueRange& range, float u, bool exponential) noexcept
    {
        return exponential ? range.min * std::pow (range.max / range.min, u)
                           : range.min + u * (range.max - range.min);
    }

    // A whole-number range: the truncated low end plus trunc((max - min + 1) x u), at most
    // the truncated high end.
    std::int32_t placeWholeNumber (const ValueRange& range, float u) noexcept
    {
        const auto low = (std::int32_t) range.min;
        // The + 1 gives the high end a full share: for 1 to 4, u = 0.5 gives 1 + trunc(2.0) = 3
        // and u = 0.9999 gives 1 + trunc(3.9996) = 4. A fractional end can overshoot, as 1 to 2.5
        // at u = 0.9 gives 3, which the next line caps at 2.
        const auto value = low + (std::int32_t) ((range.max - range.min + 1.0f) * u);
        return value >= low ? std::min ((std::int32_t) range.max, value) : low;
    }

    // Genes outside [0, 0.9999] (a faulty design) are clamped; a NaN sits mid-range.
    GeneList saneGenes (const SoundDesign& design) noexcept
    {
        GeneList genes {};
        std::copy (design.genesWhite.begin(), design.genesWhite.end(), genes.begin() + whiteGenes);
        std::copy (design.genesBlack.begin(), design.genesBlack.end(), genes.begin() + blackGenes);
        std::copy (design.genesBoth.begin(), design.genesBoth.end(), genes.begin() + bothGenes);
        for (auto& gene : genes)
            gene = std::isnan (gene) ? 0.5f : std::clamp (gene, 0.0f, 0.9999f);
        return genes;
    }

    // An influence control that is not a number acts as its default.
    float saneDepth (float depth) noexcept
    {
        return std::isnan (depth) ? defaultInfluence : std::clamp (depth, 0.0f, 1.0f);
    }
}

void buildPatch (const SoundDesign& design, float depth, SynthPatch& out) noexcept
{
    depth = saneDepth (depth);
    const auto genes = saneGenes (design);
    const int evolve = std::clamp (design.evolve, 0, 2);
    // Depth shrinks a gene towards the middle: 0.9 at depth 0.5 becomes 0.7, and at depth 0 every
    // gene reads 0.5, leaving just the archetype's midpoints.
    const auto u = [&] (GeneDraw draw) { return (geneValue (genes, draw) - 0.5f) * depth + 0.5f; };

    SynthPatch& p = out;
    // Starting from defaults keeps a reused `out` from carrying old values into fields that no
    // later step sets.
    p = SynthPatch {};
    const auto& archetype = soundArchetype (design.archetype);
    p.archetype = clampArchetype (design.archetype);
    p.engine = archetype.kind;
    p.filterType = archetype.filterType;
    p.lfoTarget = archetype.lfoTarget;
    p.mono = archetype.mono;
    p.level = archetype.level;

    // This loop must run before the rhythm mask is built, because it places the density that
    // euclidMask reads.
    for (const auto& setting : rangeSettings)
        p.*setting.field = placeInRange (archetype.*setting.range, u (setting.gene), setting.exponential);
    p.unison = placeWholeNumber (archetype.unison, u (fromWhite (2)));

    // List picks; fmRatio3, layerInterval and rhythmMode ignore the depth.
    p.fmRatio1 = archetype.fmRatios1.pick (u (fromWhite (5)));
    p.intervalB = archetype.intervalsB.pick (u (fromBlack (2)));
    p.fmRatio2 = archetype.fmRatios2.pick (u (fromBlack (5)));
    p.fmRatio3 = archetype.fmRatios3.pick (geneValue (genes, fromBlack (5, 7)));
    p.layerInterval = archetype.layerIntervals.pick (geneValue (genes, fromBlack (3, 5)));
    p.delayDivision = archetype.delayDivisions.pick (u (fromBoth (12)));
    p.rhythmMode = archetype.rhythmModes.pick (geneValue (genes, fromBoth (20)));
    // The rate is clamped before use because it indexes stepsPerRate on the next line.
    p.rhythmRate = std::clamp (archetype.rhythmRates.pick (u (fromBoth (23))), 0, 3);
    p.steps = stepsPerRate[(size_t) p.rhythmRate];
    // The rotation, like the arpeggio gene below, is read without the depth, so these choices
    // still vary between positions at zero influence.
    p.rotation = geneValue (genes, fromBoth (22));
    p.rhythmMask = euclidMask (p.steps, p.density, p.rotation);

    const float arpGene = geneValue (genes, fromBoth (24));
    constexpr std::array<std::int32_t, 3> arpModes { 0, 2, 1 };
    // A gene of 0.5 gives trunc(1.5) = 1 and so mode 2. The octave choice below reuses the gene
    // times 7: 0.5 leaves 0.5 and one octave, 0.1 leaves 0.7 and two.
    p.arpMode = arpModes[(size_t) std::clamp ((int) (arpGene * 3.0f), 0, 2)];
    p.arpOctaves = fraction (arpGene * 7.0f) > 0.6f ? 2 : 1;

    // A low influence keeps the genes' sound: no character, evolve or family steps.
    const bool shaped = depth > 0.3f;
    if (shaped)
        applyCharacter (p, design.hash);
    if (shaped && evolve >= 1)
        applyEvolve (p, design.hash, evolve);

    // The guards run at any depth, after character and evolve so that they see those changes, but
    // before family shaping, which can still move the values they set.
    applyInstrumentGuards (p);

    if (shaped)
        applyFamilyShaping (p, design.hash);

    // The drive, lofi and compressor ranges are scaled down last, after every step above.
    p.fxDrive *= 0.4f;
    p.lofi *= 0.5f;
    p.ott *= 0.5f;
    p.drive *= 0.6f;

    sanitisePatch (p);
}

// Blends `a` towards `b` in place. Whatever lies outside the continuous fields, such as the engine
// and the rhythm mask, comes from `b` at once, even at t = 0.
void morphPatch (SynthPatch& a, const SynthPatch& b, float t) noexcept
{
    // A t that is not a number keeps `a` where it is.
    const float amount = std::isnan (t) ? 0.0f : std::clamp (t, 0.0f, 1.0f);
    // The copy is needed because the next line overwrites `a`, and the blend still needs its old
    // values.
    const SynthPatch from = a;
    a = b;
    for (int i = 0; i < numContinuousPatchFields; ++i)
    {
        const auto field = patchFloatRanges[(size_t) i].field;
        a.*field = std::lerp (from.*field, b.*field, amount);   // exactly b's value at t = 1
    }
    sanitisePatch (a);
}

std::int32_t euclidMask (std::int32_t steps, float density, float rotation) noexcept
{
    if (steps <= 0)
        return 0;
    // Each step takes one bit of a 32-bit mask, so the cap comes before the hits and the shift are
    // worked out from the step count.
    steps = std::min (steps, maxPatternSteps);

    // Nearest integer with ties to even; a NaN or a count below one gives one hit.
    const float rounded = std::nearbyint ((float) steps * density);
    const int hits = rounded >= 1.0f ? (int) std::min (rounded, (float) steps) : 1;

    // Only the shift modulo the steps matters; a shift that is not a number is none.
    const float turn = std::trunc ((float) steps * rotation);
    // Taking the remainder while still in floating point keeps a huge rotation from overflowing
    // the integer. It keeps the sign, so -2 of 8 steps is raised to 6 below.
    int shift = std::isfinite (turn) ? (int) std::fmod (turn, (float) steps) : 0;
    if (shift < 0)
        shift += steps;

    std::uint32_t mask = 0;
    for (int i = 0; i < steps; ++i)
        if (((i + shift) * hits) % steps < hits)
            mask |= std::uint32_t { 1 } << i;
    return (std::int32_t) mask;
}

void sanitisePatch (SynthPatch& patch) noexcept
{
    constexpr SynthPatch defaults {};
    for (const auto& range : patchFloatRanges)
    {
        float& value = patch.*range.field;
        // NaN needs its own test because std::clamp would pass it through; an infinity is pulled
        // to the nearer end.
        value = std::isnan (value) ? defaults.*range.field : std::clamp (value, range.min, range.max);
    }
    for (const auto& range : patchIntRanges)
        patch.*range.field = std::clamp (patch.*range.field, range.min, range.max);
}

} // namespace tavrel
