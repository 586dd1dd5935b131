#include "synth/synth_voice.h"

#include "synth/float_lanes.h"
#include "synth/fast_sine.h"
#include "synth/random_draws.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace tavrel
{

namespace
{
    constexpr float twoPi = 6.28318530718f;
    constexpr int controlInterval = 16;
    constexpr int cycleLength = WavetableSet::cycleLength;
    constexpr int pluckMask = SynthVoice::pluckLineLength - 1;

    // Formant frequencies in Hz of the five vowel positions.
    constexpr std::array<std::array<float, 3>, 5> vowelFormants { {
        { 325.0f, 700.0f, 2700.0f },
        { 450.0f, 800.0f, 2830.0f },
        { 800.0f, 1150.0f, 2900.0f },
        { 400.0f, 1700.0f, 2600.0f },
        { 290.0f, 2000.0f, 2850.0f },
    } };

    float noteToHz (float note) noexcept { return 440.0f * std::exp2 ((note - 69.0f) / 12.0f); }

    // x - floor(x), with the common case (already in [0, 1)) kept cheap.
    float wrapUnit (float x) noexcept
    {
        return x >= 0.0f && x < 1.0f ? x : x - std::floor (x);
    }

    // Advances a phase in [0, 1) by a step already wrapped into [0, 1): one subtraction
    // at most keeps it there, at any pitch.
    float advance (float phase, float step) noexcept
    {
        const float next = phase + step;
        return next >= 1.0f ? next - 1.0f : next;
    }

    struct CyclePosition
    {
        int index;
        float fraction;
    };

    // Any phase, NaN and infinities included, lands inside the cycle: position 2048 reads
    // the guard sample, which repeats sample 0.
    CyclePosition cyclePosition (float phase) noexcept
    {
        const float position = std::min ((float) cycleLength, std::max (0.0f, phase * (float) cycleLength));
        // Clamped as a float: without SSE4.1 an integer minimum stops the loops vectorising.
        const float whole = std::min ((float) (int) position, (float) (cycleLength - 1));
        return { (int) whole, position - whole };
    }

    float readCycle (const float* cycle, CyclePosition at) noexcept
    {
        const float a = cycle[at.index];
        return a + (cycle[at.index + 1] - a) * at.fraction;
    }

    // One oscillator's pure and board-shaped cycle at its mip level.
    struct TablePair
    {
        const float* pure;
        const float* shaped;
    };

    TablePair tablesOf (const SoundDesign& design, int oscillator, int level) noexcept
    {
        const auto table = (size_t) oscillator * 2;
        return { design.tables[table].levels[(size_t) level].data(), design.tables[table + 1].levels[(size_t) level].data() };
    }

    // One control step of samples.
    using Run = std::array<float, controlInterval>;

    // Where a run of phases falls in the cycle. Both designs are read at the same phases
    // during a crossfade, so this is worked out once for the two. It covers the whole run,
    // a short one's unused tail too: cyclePosition keeps any value inside the cycle, and a
    // fixed length vectorises without a remainder.
    struct RunPositions
    {
        std::array<std::int32_t, controlInterval> index;
        Run fraction;
    };

    RunPositions positionsOf (const Run& phase) noexcept
    {
        RunPositions at;
        for (size_t s = 0; s < (size_t) controlInterval; ++s)
        {
            const auto position = cyclePosition (phase[s]);
            at.index[s] = position.index;
            at.fraction[s] = position.fraction;
        }
        return at;
    }

    // Two floats, a sample and its neighbour, in one 8-byte load.
    using FloatPair = float __attribute__ ((vector_size (8)));
    constexpr size_t lanes = 4;

    // wrapUnit over a whole run, four phases at a time: modulated phases leave [0, 1) at
    // random, where wrapUnit's shortcut mispredicts. The floor is built on `truncated`, which
    // is defined for any float: a phase of 2^31 or more, or NaN, wraps to some other value,
    // which cyclePosition then clamps.
    void wrapRun (Run& phase) noexcept
    {
        for (size_t s = 0; s < phase.size(); s += lanes)
        {
            const FloatLanes x = loadLanes (phase.data() + s);
            const FloatLanes whole = truncated (x);
            storeLanes (phase.data() + s, x - (x < whole ? whole - 1.0f : whole));
        }
    }

    // A cycle read at four positions. A sample and its neighbour are adjacent floats, so
    // each pair comes in one 8-byte load and two shuffles sort the pairs into lanes.
    FloatLanes interpolate4 (const float* cycle, IntLanes index, FloatLanes fraction) noexcept
    {
        std::array<FloatPair, lanes> pairs;
        for (size_t k = 0; k < lanes; ++k)
            std::memcpy (&pairs[k], cycle + index[k], sizeof (FloatPair));
        const FloatLanes low = __builtin_shufflevector (pairs[0], pairs[1], 0, 1, 2, 3);
        const FloatLanes high = __builtin_shufflevector (pairs[2], pairs[3], 0, 1, 2, 3);
        const FloatLanes at = __builtin_shufflevector (low, high, 0, 2, 4, 6);
        const FloatLanes after = __builtin_shufflevector (low, high, 1, 3, 5, 7);
        return at + (after - at) * fraction;
    }

    // Fills the first n samples of a run from a source that goes sample by sample, four at
    // a time through a register: the loops after it load four at a time, and such a load
    // has to wait for narrower stores to be written.
    template <typename Next>
    void fillInFours (Run& run, size_t n, Next next) noexcept
    {
        size_t s = 0;
        for (; s + lanes <= n; s += lanes)
        {
            const float v0 = next(), v1 = next(), v2 = next(), v3 = next();
            storeLanes (run.data() + s, FloatLanes { v0, v1, v2, v3 });
        }
        for (; s < n; ++s)
            run[s] = next();
    }

    // Reads an oscillator's cycle at a run of positions: the pure cycle, blended toward the
    // board-shaped one by mix; while crossfading, the second design's reading comes in
    // where the current design's weight is below 0.999. One pass reads every table, four
    // samples at a time.
    template <bool withShaped, bool crossfading>
    void readRun (TablePair current, TablePair second, const RunPositions& at, float mix, const Run& weights, int n,
                  Run& out) noexcept
    {
        for (size_t s = 0; s < (size_t) n; s += lanes)
        {
            // The four indices as one load: the positions were stored four at a time, and
            // a narrower load from part of such a store has to wait for it to be written.
            IntLanes index;
            std::memcpy (&index, at.index.data() + s, sizeof (index));
            const FloatLanes fraction = loadLanes (at.fraction.data() + s);
            FloatLanes value = interpolate4 (current.pure, index, fraction);
            if constexpr (withShaped)
                value += (interpolate4 (current.shaped, index, fraction) - value) * mix;
            if constexpr (crossfading)
            {
                FloatLanes other = interpolate4 (second.pure, index, fraction);
                if constexpr (withShaped)
                    other += (interpolate4 (second.shaped, index, fraction) - other) * mix;
                const FloatLanes weight = loadLanes (weights.data() + s);
                value = weight < 0.999f ? other + (value - other) * weight : value;
            }
            storeLanes (out.data() + s, value);
        }
    }

    // The pass above with its choices made once per run rather than per sample.
    void readRun (TablePair current, const TablePair* second, const Run& phase, float mix, const Run& weights, int n,
                  Run& out) noexcept
    {
        const auto at = positionsOf (phase);
        const bool withShaped = mix > 0.001f;
        if (second == nullptr)
            withShaped ? readRun<true, false> (current, current, at, mix, weights, n, out)
                       : readRun<false, false> (current, current, at, mix, weights, n, out);
        else
            withShaped ? readRun<true, true> (current, *second, at, mix, weights, n, out)
                       : readRun<false, true> (current, *second, at, mix, weights, n, out);
    }

    // The mip level whose highest harmonic stays below 0.45 x the sample rate.
    int mipLevel (float frequency, float sampleRate) noexcept
    {
        const float topHarmonic = frequency * (float) WavetableSet::maxHarmonic / (0.45f * sampleRate);
        if (! (topHarmonic > 1.0f))
            return 0;
        if (topHarmonic >= 64.0f)
            return WavetableSet::numLevels - 1;
        return (int) std::ceil (std::log2 (topHarmonic));
    }

    // Reads a plucked string's line `delay` samples behind its write index, wrapping any
    // delay into the line.
    float readBehind (const std::array<float, SynthVoice::pluckLineLength>& line, std::int32_t write, float delay) noexcept
    {
        constexpr auto length = (float) SynthVoice::pluckLineLength;
        float position = (float) write - delay;
        position -= length * std::floor (position / length);
        position = std::min (length, std::max (0.0f, position));
        const auto whole = (int) position;
        const float fraction = position - (float) whole;
        const float a = line[(size_t) (whole & pluckMask)];
        return a + (line[(size_t) ((whole + 1) & pluckMask)] - a) * fraction;
    }
}

namespace
{
    // The voice filter over a run: the left channel alone when `mono`, else both side by
    // side, so that their chains of dependent operations overlap.
    template <typename Stage>
    void filterRun (float* l, float* r, int n, bool mono, Stage stage) noexcept
    {
        if (mono)
            for (int s = 0; s < n; ++s)
                l[s] = stage (l[s], 0);
        else
            for (int s = 0; s < n; ++s)
            {
                l[s] = stage (l[s], 0);
                r[s] = stage (r[s], 1);
            }
    }
}

// Values that stay the same for one render call: they follow the live patch, which
// changes only between calls.
struct SynthVoice::CallSettings
{
    const SoundDesign* design;
    const SoundDesign* second;
    float weightStart, weightStep;
    float ratioB;            // oscillator B's frequency over oscillator A's
    float filterScale;       // filter offset and tone
    float glideCoef;         // per control step
    float brightness;        // from velocity
    float driveGain, driveNorm;
    bool driven;
    float unisonScale;
    bool useFormants;
    float formantMix;
};

void SynthVoice::start (int newNote, float newVelocity, float newSampleRate, const SynthPatch& patch,
                        const EngineControls& controls, std::uint32_t newSerial) noexcept
{
    serial = newSerial;
    note = newNote;
    velocity = clampControl (newVelocity, 0.0f, 1.0f);
    sampleRate = newSampleRate;
    active = keyDown = true;
    pedalHeld = false;
    currentPitch = targetPitch = (float) note;

    engine = patch.engine;
    unisonCount = patch.unison <= 0 ? 1 : std::min (patch.unison, controls.eco ? 3 : maxUnison);
    intervalB = patch.intervalB;
    filterType = patch.filterType;
    lfoTarget = patch.lfoTarget;
    pitchA = patch.pitchA;
    fmRatio1 = patch.fmRatio1;
    fmRatio2 = patch.fmRatio2;
    fmRatio3 = patch.fmRatio3;
    velBright = controls.velBright;
    velDrive = controls.velDrive;

    phaseA.fill (0.0f);
    phaseB.fill (0.0f);
    if (unisonCount >= 2)
        for (size_t j = 0; j < maxUnison; ++j)
        {
            phaseA[j] = unitDraw (rng);
            phaseB[j] = unitDraw (rng);
        }

    carrierPhase = modulatorPhase = secondCarrierPhase = secondModulatorPhase = modulatorFeedback = 0.0f;
    age = 0.0f;
    driftCountdown = 0;
    lfoPhase = unitDraw (rng);
    drift = 0.03f * signedDraw (rng);
    driftTarget = 0.04f * signedDraw (rng);

    for (auto& filter : stages)
        filter.clear();
    for (auto& filter : formants)
        filter.clear();

    attackStep = 1.0f / (atLeast (patch.attack, 0.0005f) * sampleRate);
    decayCoef = std::exp (-4.6f / (atLeast (patch.decay, 0.01f) * sampleRate));
    sustainLevel = patch.sustain;
    const float releaseSeconds = clampControl (patch.release * controls.release * 2.0f, 0.02f, 8.0f);
    releaseCoef = std::exp (-4.6f / (releaseSeconds * sampleRate));
    ampStage = attackStage;

    const float controlStep = (float) controlInterval;
    pitchEnv = patch.pitchEnv;
    pitchEnvCoef = std::exp (-controlStep / (atLeast (patch.pitchEnvTime, 0.005f) * sampleRate));
    layerRatio = std::exp2 ((float) patch.layerInterval / 12.0f);
    layerPhase = 0.0f;
    filterEnv = 1.0f;
    filterEnvCoef = std::exp (-controlStep / (atLeast (patch.filterDecay, 0.01f) * sampleRate));
    fmEnv = 1.0f;
    fmEnvCoef = std::exp (-1.0f / (atLeast (patch.fmDecay, 0.02f) * sampleRate));
    fm2Env = 1.0f;
    fm2EnvCoef = std::exp (-1.0f / (atLeast (0.35f * patch.fmDecay, 0.01f) * sampleRate));
    click = patch.click;
    clickCoef = std::exp (-1.0f / (0.004f * sampleRate));
    clickSamples = 0;

    // Unison copies spread from hard left to hard right with equal power; the detune in
    // cents follows b|b|, plus up to 1.5 cents of chance per copy.
    for (int i = 0; i < unisonCount; ++i)
    {
        const float b = unisonCount == 1 ? 0.0f : 2.0f * (float) i / (float) (unisonCount - 1) - 1.0f;
        const float angle = (b + 1.0f) * 0.785398163f;
        panLeft[(size_t) i] = std::cos (angle);
        panRight[(size_t) i] = std::sin (angle);
        detuneRatio[(size_t) i] = unisonCount == 1 ? 1.0f
                                                    : std::exp2 ((std::abs (b) * b * patch.detune + 1.5f * signedDraw (rng)) / 1200.0f);
    }

    if (engine == pluckKind)
    {
        const float f = noteToHz ((float) note);
        const float ratio = std::exp2 ((0.01f * patch.detune + (float) patch.intervalB) / 12.0f);
        const float amplitude = 0.5f * velocity + 0.5f;
        exciteString (pluckA, sampleRate / f, clampControl ((0.3f * velocity + 0.7f) * patch.pluckBrightness, 0.0f, 1.0f),
                      patch.pluckPosition, amplitude);
        exciteString (pluckB, sampleRate / (f * ratio), 0.8f * patch.pluckBrightness, 1.3f * patch.pluckPosition,
                      amplitude * patch.levelB);
    }

    controlCountdown = 0;
}

void SynthVoice::exciteString (PluckString& string, float period, float brightness, float position, float amplitude) noexcept
{
    const int wholePeriod = (int) clampControl (period, 0.0f, (float) pluckLineLength);
    const int count = wholePeriod < 1 ? 2 : std::min (wholePeriod + 1, pluckLineLength - 2);
    const int first = string.write - count;
    const auto at = [&] (int k) -> float& { return string.line[(size_t) ((first + k) & pluckMask)]; };

    // Low-passed noise, brighter for larger brightness, written straight into its place
    // just behind the write index.
    string.line.fill (0.0f);
    const float smoothing = 0.9f - 0.85f * brightness;
    float y = 0.0f, sum = 0.0f;
    for (int k = 0; k < count; ++k)
    {
        const float s = signedDraw (rng);
        y = s + (y - s) * smoothing;
        at (k) = y;
        sum += y;
    }
    const float mean = sum / (float) count;
    for (int k = 0; k < count; ++k)
        at (k) -= mean;

    // The pick position's comb, run backwards so every term reads the burst before the comb.
    const int gap = std::max ((int) ((float) count * clampControl (position, 0.0f, 1.0f)), 1);
    for (int k = count - 1; k >= gap; --k)
        at (k) -= at (k - gap);
    for (int k = 0; k < count; ++k)
        at (k) *= amplitude;
    string.state = 0.0f;
}

void SynthVoice::release() noexcept
{
    keyDown = false;
    if (! pedalHeld && ampStage != idleStage)
        ampStage = releaseStage;
}

void SynthVoice::holdForPedal() noexcept
{
    keyDown = false;
    pedalHeld = true;
}

void SynthVoice::releasePedal() noexcept
{
    pedalHeld = false;
    release();
}

void SynthVoice::glideTo (int newNote) noexcept
{
    note = newNote;
    targetPitch = (float) newNote;
}

void SynthVoice::silence() noexcept
{
    active = keyDown = pedalHeld = false;
    note = -1;
    ampStage = idleStage;
    ampLevel = 0.0f;
    for (auto& filter : stages)
        filter.clear();
    for (auto& filter : formants)
        filter.clear();
    pluckA.state = pluckB.state = 0.0f;
}

// One voice's work through one render call, kept between its control steps.
struct SynthVoice::Progress
{
    CallSettings call;
    float* left;
    float* right;
    int n;
    int done = 0;
    int count = 0;               // samples in the current step
    bool layered;
    float layerLevel, velocityGain;
    float outputSum = 0.0f;      // only to notice a non-finite sample
    Run levels, signalL, signalR;
};

SynthVoice::Progress SynthVoice::beginRender (float* left, float* right, int n, const SoundDesign& design,
                                              const SoundDesign* secondDesign, float weightStart, float weightEnd,
                                              const SynthPatch& live, const EngineControls& controls) const noexcept
{
    CallSettings call {};
    call.design = &design;
    call.second = secondDesign;
    call.weightStart = secondDesign != nullptr ? weightStart : 1.0f;
    call.weightStep = secondDesign != nullptr ? (weightEnd - weightStart) / (float) n : 0.0f;
    call.ratioB = std::exp2 ((live.fineB / 100.0f + (float) intervalB) / 12.0f) / std::exp2 ((float) pitchA / 12.0f);
    call.filterScale = cutoffScale (controls.tone, live.filterOffset);
    call.glideCoef = std::exp (-(float) controlInterval / (atLeast (live.glide, 0.005f) * sampleRate));
    call.brightness = std::exp2 (3.0f * velBright * (velocity - 0.65f));
    const float drive = clampControl ((velocity - 0.5f) * velDrive * 0.8f + live.drive, 0.0f, 1.0f);
    call.driven = drive > 0.01f;
    call.driveGain = 1.0f + 6.0f * drive;
    call.driveNorm = 1.0f / std::tanh (call.driveGain);
    call.unisonScale = 1.0f / std::sqrt ((float) unisonCount);
    call.useFormants = engine == vocalKind || live.formant > 0.01f;
    call.formantMix = engine == vocalKind ? 1.0f : live.formant;

    Progress progress {};
    progress.call = call;
    progress.left = left;
    progress.right = right;
    progress.n = n;
    progress.layered = live.layerLevel > 0.001f;
    progress.layerLevel = live.layerLevel * (engine == pluckKind ? 0.18f : 0.7f);
    progress.velocityGain = (0.7f * velocity + 0.3f) * 0.3f * live.level;
    return progress;
}

bool SynthVoice::beginStep (Progress& p, const SynthPatch& live, float pitchBend) noexcept
{
    if (p.done >= p.n)
        return false;
    if (controlCountdown == 0)
    {
        updateControls (p.call, live, pitchBend);
        controlCountdown = controlInterval;
    }

    // The envelope goes first: it decides how many samples still sound, so a voice that
    // falls idle stops its oscillators (and its random draws) at that sample whatever the
    // caller's block size.
    p.levels = {};
    p.signalL = {};
    p.signalR = {};
    p.count = stepEnvelope (p.levels.data(), std::min (controlCountdown, p.n - p.done));
    return true;
}

bool SynthVoice::endStep (Progress& p) noexcept
{
    const size_t count = (size_t) p.count;
    auto& signalL = p.signalL;
    auto& signalR = p.signalR;
    if (p.layered)
    {
        Run phases {};
        fillInFours (phases, count, [this, step = frequency / sampleRate * layerRatio]
        {
            const float phase = layerPhase;
            layerPhase = wrapUnit (layerPhase + step);
            return phase;
        });
        for (size_t s = 0; s < count; ++s)
        {
            const float v = sineOfTurns (phases[s]) * p.layerLevel;
            signalL[s] += v;
            signalR[s] += v;
        }
    }
    // An FM voice sounds one signal in both channels: it is filtered and driven once.
    const bool mono = engine == fmKind;
    applyFilter (signalL.data(), signalR.data(), p.count, mono);
    const auto& call = p.call;
    if (call.driven)
        for (auto* signal : { &signalL, &signalR })
        {
            for (size_t s = 0; s < count; ++s)
                (*signal)[s] = saturate ((*signal)[s] * call.driveGain) * call.driveNorm;
            if (mono)
                break;
        }
    if (mono)
        signalR = signalL;

    const float gain = p.velocityGain * amplitudeMod;
    float* left = p.left + p.done;
    float* right = p.right + p.done;
    Run added {};   // zero past the step's samples
    for (size_t s = 0; s < count; ++s)
    {
        const float g = gain * p.levels[s];
        left[s] += g * signalL[s];
        right[s] += g * signalR[s];
        added[s] = g * (signalL[s] + signalR[s]);
    }
    // Summed four at a time: the sum only tells whether anything was not finite.
    FloatLanes sum {};
    for (size_t s = 0; s < added.size(); s += 4)
        sum += loadLanes (added.data() + s);
    p.outputSum += (sum[0] + sum[1]) + (sum[2] + sum[3]);

    controlCountdown -= p.count;
    p.done += p.count;
    if (ampStage != idleStage)
        return true;
    active = false;
    note = -1;
    return false;
}

void SynthVoice::endRender (const Progress& p) noexcept
{
    // A voice that produced a non-finite value stops rather than keep it in its state.
    if (! std::isfinite (p.outputSum) || ! stateIsFinite())
        silence();
}

void SynthVoice::render (float* left, float* right, int n, const SoundDesign& design, const SoundDesign* secondDesign,
                         float weightStart, float weightEnd, const SynthPatch& live, const EngineControls& controls,
                         float pitchBend) noexcept
{
    if (! active || n < 1)
        return;

    auto p = beginRender (left, right, n, design, secondDesign, weightStart, weightEnd, live, controls);
    while (beginStep (p, live, pitchBend))
    {
        if (engine == fmKind)
        {
            SynthVoice* self = this;
            Progress* step = &p;
            renderFmStep<1> ({ &self, 1 }, { &step, 1 }, live);
        }
        else if (engine == pluckKind)
        {
            renderPluck (p.signalL.data(), p.signalR.data(), p.count, p.call, live);
        }
        else
        {
            renderWavetable (p.signalL.data(), p.signalR.data(), p.count, p.done, p.call, live);
        }
        if (! endStep (p))
            break;
    }
    endRender (p);
}

void SynthVoice::renderFmTogether (std::span<SynthVoice* const> voices, std::span<float* const> lefts,
                                   std::span<float* const> rights, int n, const SoundDesign& design,
                                   const SoundDesign* secondDesign, float weightStart, float weightEnd,
                                   const SynthPatch& live, const EngineControls& controls, float pitchBend) noexcept
{
    const size_t count = std::min ({ voices.size(), lefts.size(), rights.size(), (size_t) maxTogether });
    std::array<Progress, maxTogether> progress {};
    std::array<bool, maxTogether> begun {}, sounding {};
    for (size_t k = 0; k < count; ++k)
    {
        auto& voice = *voices[k];
        begun[k] = sounding[k] = voice.active && voice.engine == fmKind && n > 0;
        if (sounding[k])
            progress[k] = voice.beginRender (lefts[k], rights[k], n, design, secondDesign, weightStart, weightEnd, live, controls);
    }

    // Each voice keeps its own control steps; each round takes the next step of every
    // voice still sounding and runs their FM work side by side, four voices to a register.
    for (;;)
    {
        std::array<SynthVoice*, maxTogether> lanes {};
        std::array<Progress*, maxTogether> steps {};
        std::array<size_t, maxTogether> voiceOf {};
        size_t stepping = 0;
        for (size_t k = 0; k < count; ++k)
            if (sounding[k] && (sounding[k] = voices[k]->beginStep (progress[k], live, pitchBend)))
            {
                lanes[stepping] = voices[k];
                steps[stepping] = &progress[k];
                voiceOf[stepping++] = k;
            }
        if (stepping == 0)
            break;
        if (stepping <= 4)
            renderFmStep<1> ({ lanes.data(), stepping }, { steps.data(), stepping }, live);
        else
            renderFmStep<2> ({ lanes.data(), stepping }, { steps.data(), stepping }, live);
        for (size_t i = 0; i < stepping; ++i)
            sounding[voiceOf[i]] = lanes[i]->endStep (*steps[i]);
    }
    for (size_t k = 0; k < count; ++k)
        if (begun[k])
            voices[k]->endRender (progress[k]);
}

void SynthVoice::updateControls (const CallSettings& call, const SynthPatch& live, float pitchBend) noexcept
{
    const float dt = (float) controlInterval / sampleRate;
    lfoPhase = wrapUnit (lfoPhase + dt * live.lfoRate);
    const float lfo = sineOfTurns (lfoPhase);
    age += dt;
    vibratoPhase = wrapUnit (vibratoPhase + dt * live.vibratoRate);
    tremoloPhase = wrapUnit (tremoloPhase + dt * 6.5f);

    currentPitch = targetPitch + (currentPitch - targetPitch) * call.glideCoef;

    if (--driftCountdown < 1)
    {
        driftTarget = 0.045f * signedDraw (rng);
        driftCountdown = (int) ((0.5f * unitDraw (rng) + 0.25f) * sampleRate / (float) controlInterval);
    }
    drift += (driftTarget - drift) * 0.004f;

    // The vibrato fades in over 0.35 s after its delay.
    const float vibrato = clampControl ((age - live.vibratoDelay) / 0.35f, 0.0f, 1.0f) * live.vibratoDepth;
    const float lfoBend = lfoTarget == lfoPitch ? lfo * live.lfoDepth : 0.0f;
    const float pitch = (float) pitchA + currentPitch + pitchBend + pitchEnv + drift + lfoBend
                      + sineOfTurns (vibratoPhase) * vibrato;
    pitchEnv *= pitchEnvCoef;
    // Far beyond any pitch the controls reach; keeps the frequency finite whatever the modulations.
    frequency = noteToHz (clampControl (pitch, -128.0f, 256.0f));

    const float waveSwing = lfoTarget == lfoWaveMix ? 0.5f * lfo * live.lfoDepth : 0.0f;
    mixA = clampControl (live.boardMixA + waveSwing, 0.0f, 1.0f);
    mixB = clampControl (live.boardMixB - waveSwing, 0.0f, 1.0f);

    amplitudeMod = (1.0f - (sineOfTurns (tremoloPhase) + 1.0f) * live.checkTremolo * 0.5f)
                 * (lfoTarget == lfoAmplitude ? 1.0f - 0.5f * live.lfoDepth * (lfo + 1.0f) : 1.0f);

    // Half-octave key tracking around middle C.
    const float cutoff = std::exp2 (filterEnv * live.filterEnv * (0.4f + 0.6f * velocity)) * call.filterScale * live.cutoff
                       * std::exp2 ((currentPitch - 60.0f) * 0.5f / 12.0f) * call.brightness
                       * (lfoTarget == lfoFilter ? std::exp2 (2.0f * lfo * live.lfoDepth) : 1.0f);
    stages[0].setup (cutoff, live.resonance, sampleRate);
    stages[2].copyCoefficients (stages[0]);
    if (filterType == lowPass24)
    {
        stages[1].setup (cutoff, 0.5f * live.resonance, sampleRate);
        stages[3].copyCoefficients (stages[1]);
    }
    filterEnv *= filterEnvCoef;

    if (engine == pluckKind)
    {
        // The strings fall by 60 dB over the decay time.
        loopGainA = std::pow (0.001f, 1.0f / (atLeast (live.pluckDecay, 0.2f) * frequency));
        loopGainB = std::pow (0.001f, 1.0f / (atLeast (0.8f * live.pluckDecay, 0.2f) * frequency * call.ratioB));
        periodA = sampleRate / frequency;
        periodB = sampleRate / (frequency * call.ratioB);
    }

    // The sync ratio follows the filter envelope.
    syncRatio = live.syncRatio > 1.0f ? (0.45f + 0.55f * filterEnv) * (live.syncRatio - 1.0f) + 1.0f : 0.0f;

    if (call.useFormants)
    {
        const float position = clampControl (live.vowel + (lfoTarget == lfoVowel ? 1.5f * lfo * live.lfoDepth : 0.0f), 0.0f, 3.999f);
        const auto row = (size_t) position;
        const float between = position - (float) row;
        for (size_t k = 0; k < 3; ++k)
        {
            const float hz = (vowelFormants[row][k] + (vowelFormants[row + 1][k] - vowelFormants[row][k]) * between) * live.formantShift;
            formants[k].setup (hz, 0.9f, sampleRate);
            formants[k + 3].copyCoefficients (formants[k]);
        }
    }

    mipLevelA = mipLevel (frequency, sampleRate);
    mipLevelB = mipLevel (frequency * (syncRatio > 1.0f ? syncRatio : call.ratioB), sampleRate);
}

void SynthVoice::applyFilter (float* l, float* r, int n, bool mono) noexcept
{
    // Worked on local copies, which the caller's buffers cannot alias.
    std::array<StateVariableFilter, 2> first { stages[0], stages[2] }, second { stages[1], stages[3] };
    switch (filterType)
    {
        case filterOff:
            return;
        case bandPass:
            filterRun (l, r, n, mono, [&first] (float x, size_t c) { return first[c].bandPass (x); });
            break;
        case lowPass12:
            filterRun (l, r, n, mono, [&first] (float x, size_t c) { return first[c].lowPass (x); });
            break;
        default:
            filterRun (l, r, n, mono, [&first, &second] (float x, size_t c) { return second[c].lowPass (first[c].lowPass (x)); });
            break;
    }
    stages = { first[0], second[0], first[1], second[1] };
}

int SynthVoice::stepEnvelope (float* levels, int n) noexcept
{
    float level = ampLevel;
    std::int32_t stage = ampStage;
    int s = 0;
    for (; s < n; ++s)
    {
        switch (stage)
        {
            case attackStage:
                level += attackStep;
                if (level >= 1.0f)
                {
                    level = 1.0f;
                    stage = decayStage;
                }
                break;
            case decayStage:
                level = sustainLevel + (level - sustainLevel) * decayCoef;
                if (std::abs (level - sustainLevel) < 0.0001f)
                    stage = sustainStage;
                break;
            case sustainStage:
                level = sustainLevel;
                if (level < 0.0001f)
                    stage = idleStage;
                break;
            case releaseStage:
                level *= releaseCoef;
                if (level < 0.00001f)
                    stage = idleStage;
                break;
            default:
                break;
        }

        if (stage == idleStage)
        {
            level = 0.0f;
            break;
        }
        levels[s] = level;
    }
    ampLevel = level;
    ampStage = stage;
    return s;
}

void SynthVoice::renderWavetable (float* outL, float* outR, int n, int offset, const CallSettings& call,
                                  const SynthPatch& live) noexcept
{
    const TablePair currentA = tablesOf (*call.design, 0, mipLevelA);
    const TablePair currentB = tablesOf (*call.design, 1, mipLevelB);
    const SoundDesign& secondDesign = call.second != nullptr ? *call.second : *call.design;
    const TablePair secondA = tablesOf (secondDesign, 0, mipLevelA);
    const TablePair secondB = tablesOf (secondDesign, 1, mipLevelB);

    // The current design's weight per sample; at 0.999 and above the second design is skipped.
    // Worked out four at a time, as the reads load them.
    Run weights {};
    for (size_t s = 0; s < (size_t) n; s += lanes)
    {
        const FloatLanes at = __builtin_convertvector (IntLanes { 0, 1, 2, 3 } + (offset + (int) s), FloatLanes);
        storeLanes (weights.data() + s, call.weightStart + call.weightStep * at);
    }
    bool blend = false;
    for (size_t s = 0; s < (size_t) n; ++s)
        blend = blend || (call.second != nullptr && weights[s] < 0.999f);

    // Copied to locals: the stores below would otherwise make the compiler reload them.
    const float inc = frequency / sampleRate;
    const float sync = syncRatio;
    const bool synced = sync > 1.0f;
    const float phaseModDepth = live.phaseMod > 0.01f ? 0.35f * live.phaseMod : 0.0f;
    const float ringMod = live.ringMod > 0.01f ? live.ringMod : 0.0f;
    const float levelA = live.levelA, levelB = live.levelB, mixOfA = mixA, mixOfB = mixB;

    Run sumL {}, sumR {};
    for (size_t j = 0; j < (size_t) unisonCount; ++j)
    {
        // The phases run sample by sample; everything after them runs on the whole run.
        // They are stored four at a time, gathered in a register: the reads load them four
        // at a time, and such a load has to wait for narrower stores to be written.
        Run phasesA {}, phasesB {};
        float a = phaseA[j], b = phaseB[j];
        const float stepA = wrapUnit (inc * detuneRatio[j]);
        const float stepB = wrapUnit (inc * call.ratioB * detuneRatio[j]);
        size_t s = 0;
        for (; s + lanes <= (size_t) n; s += lanes)
        {
            const float b0 = b = advance (b, stepB), a0 = a = advance (a, stepA);
            const float b1 = b = advance (b, stepB), a1 = a = advance (a, stepA);
            const float b2 = b = advance (b, stepB), a2 = a = advance (a, stepA);
            const float b3 = b = advance (b, stepB), a3 = a = advance (a, stepA);
            storeLanes (phasesB.data() + s, FloatLanes { b0, b1, b2, b3 });
            storeLanes (phasesA.data() + s, FloatLanes { a0, a1, a2, a3 });
        }
        for (; s < (size_t) n; ++s)
        {
            phasesB[s] = b = advance (b, stepB);
            phasesA[s] = a = advance (a, stepA);
        }
        phaseA[j] = a;
        phaseB[j] = b;

        Run read {}, g {}, f {};
        if (synced)
        {
            for (size_t s = 0; s < (size_t) n; ++s)
                read[s] = phasesA[s] * sync;
            wrapRun (read);
        }
        readRun (currentB, blend ? &secondB : nullptr, synced ? read : phasesB, mixOfB, weights, n, g);

        // Phase modulation offsets only the read, not the stored phase.
        if (phaseModDepth > 0.0f)
        {
            for (size_t s = 0; s < (size_t) n; ++s)
                read[s] = phasesA[s] + phaseModDepth * g[s];
            wrapRun (read);
        }
        readRun (currentA, blend ? &secondA : nullptr, phaseModDepth > 0.0f ? read : phasesA, mixOfA, weights, n, f);

        const float panL = panLeft[j], panR = panRight[j];
        for (size_t s = 0; s < (size_t) n; ++s)
        {
            const float o = g[s] * levelB + f[s] * levelA;
            const float mixed = ringMod > 0.0f ? o + (2.0f * g[s] * f[s] - o) * ringMod : o;
            sumL[s] += mixed * panL;
            sumR[s] += mixed * panR;
        }
    }

    const bool noisy = live.noise > 0.0005f;
    const auto noiseAndClick = [&]
    {
        float x = 0.0f;
        if (noisy)
            x += 2.0f * live.noise * signedDraw (rng);
        if (click > 0.001f)
        {
            // Counted from the note start, so the click's tone does not restart with a new call.
            x += click * (sineOfTurns (1800.0f * (float) clickSamples / sampleRate) + 0.5f * signedDraw (rng));
            ++clickSamples;
            click *= clickCoef;
        }
        return x;
    };
    Run extra {};
    fillInFours (extra, (size_t) n, noiseAndClick);
    for (size_t s = 0; s < (size_t) n; ++s)
    {
        outL[s] = sumL[s] * call.unisonScale + extra[s];
        outR[s] = sumR[s] * call.unisonScale + extra[s];
    }

    if (call.useFormants)
    {
        auto bands = formants;
        const auto vowel = [&bands, mix = call.formantMix] (float y, size_t first)
        {
            const float sum = bands[first].bandPass (y) + 0.7f * bands[first + 1].bandPass (y) + 0.35f * bands[first + 2].bandPass (y);
            return y + (1.8f * sum - y) * mix;
        };
        for (int s = 0; s < n; ++s)
        {
            outL[s] = vowel (outL[s], 0);
            outR[s] = vowel (outR[s], 3);
        }
        formants = bands;
    }
}

template <size_t groups>
void SynthVoice::renderFmStep (std::span<SynthVoice* const> voices, std::span<Progress* const> steps,
                               const SynthPatch& live) noexcept
{
    // The voices' steps side by side, one lane each, four lanes to a group: every lane does
    // what one voice alone does, in the same order, so its sound is the same to the bit. A
    // lane past its own step, or without a voice, runs on but keeps its state.
    constexpr size_t width = 4 * groups;
    using Lanes = std::array<FloatLanes, groups>;
    using Samples = std::array<Lanes, controlInterval>;
    const size_t lanes = std::min ({ voices.size(), steps.size(), width });

    const auto gather = [&] (auto valueOf)
    {
        std::array<float, width> values {};
        for (size_t k = 0; k < lanes; ++k)
            values[k] = valueOf (*voices[k], *steps[k]);
        Lanes gathered;
        for (size_t g = 0; g < groups; ++g)
            gathered[g] = loadLanes (values.data() + 4 * g);
        return gathered;
    };
    const auto scatter = [&] (const Lanes& gathered, auto store)
    {
        std::array<float, width> values;
        for (size_t g = 0; g < groups; ++g)
            storeLanes (values.data() + 4 * g, gathered[g]);
        for (size_t k = 0; k < lanes; ++k)
            store (*voices[k], values[k]);
    };
    using V = const SynthVoice&;
    using P = const Progress&;
    const auto stepOf = [] (V v) { return v.frequency / v.sampleRate; };

    const Lanes inc = gather ([&] (V v, P) { return stepOf (v); });
    const Lanes modulatorInc = gather ([&] (V v, P) { return stepOf (v) * v.fmRatio1; });
    const Lanes secondCarrierInc = gather ([&] (V v, P) { return (1.0f + 0.0003f * live.detune) * stepOf (v) * v.fmRatio2; });
    const Lanes secondModulatorInc = gather ([&] (V v, P) { return stepOf (v) * v.fmRatio2 * v.fmRatio3; });
    const Lanes index = gather ([&] (V v, P) { return live.fmIndex * (0.6f * v.velocity + 0.6f); });
    const Lanes indexB = gather ([&] (V v, P) { return live.fmIndexB * (0.7f * v.velocity + 0.5f); });
    // The first index decays toward 0.12, not to 0.
    const Lanes envCoef = gather ([] (V v, P) { return v.fmEnvCoef; });
    const Lanes envFloorPart = gather ([] (V v, P) { return 0.12f * (1.0f - v.fmEnvCoef); });
    const Lanes env2Coef = gather ([] (V v, P) { return v.fm2EnvCoef; });
    const Lanes until = gather ([] (V, P p) { return (float) std::clamp (p.count, 0, controlInterval); });
    Lanes carrier = gather ([] (V v, P) { return v.carrierPhase; });
    Lanes modulator = gather ([] (V v, P) { return v.modulatorPhase; });
    Lanes secondCarrier = gather ([] (V v, P) { return v.secondCarrierPhase; });
    Lanes secondModulator = gather ([] (V v, P) { return v.secondModulatorPhase; });
    Lanes env = gather ([] (V v, P) { return v.fmEnv; });
    Lanes env2 = gather ([] (V v, P) { return v.fm2Env; });
    Lanes fed = gather ([] (V v, P) { return v.modulatorFeedback; });
    int longest = 0;
    for (size_t k = 0; k < lanes; ++k)
        longest = std::max (longest, std::clamp (steps[k]->count, 0, controlInterval));

    // The phases, the envelopes and the fed-back modulator go sample by sample; only the
    // modulator's chain is costly (one sine, one product and one sum wait on each other),
    // which is why several voices run it side by side. Phases are in turns: the
    // modulations are divided by 2 pi, not the phases multiplied.
    constexpr float feedbackTurns = 0.3f / twoPi;
    Samples carrierAt, modulation, secondCarrierAt, secondModulatorAt, secondIndex;
    for (size_t s = 0; s < (size_t) longest; ++s)
    {
        const FloatLanes at = lanesOf ((float) s);
        for (size_t g = 0; g < groups; ++g)
        {
            const auto on = at < until[g];
            const FloatLanes depth = index[g] * env[g];
            const FloatLanes sine = sineOfTurns (modulator[g] + fed[g]);
            modulation[s][g] = sine * depth;
            fed[g] = on ? sine * (feedbackTurns * depth) : fed[g];

            carrierAt[s][g] = carrier[g];
            secondCarrierAt[s][g] = secondCarrier[g];
            secondModulatorAt[s][g] = secondModulator[g];
            secondIndex[s][g] = indexB[g] * env2[g];

            env2[g] = on ? env2[g] * env2Coef[g] : env2[g];
            env[g] = on ? envFloorPart[g] + env[g] * envCoef[g] : env[g];
            carrier[g] = on ? fractionOf (carrier[g] + inc[g]) : carrier[g];
            modulator[g] = on ? fractionOf (modulator[g] + modulatorInc[g]) : modulator[g];
            secondCarrier[g] = on ? fractionOf (secondCarrier[g] + secondCarrierInc[g]) : secondCarrier[g];
            secondModulator[g] = on ? fractionOf (secondModulator[g] + secondModulatorInc[g]) : secondModulator[g];
        }
    }

    // The carriers depend on nothing before them.
    Samples c, c2;
    for (size_t s = 0; s < (size_t) longest; ++s)
        for (size_t g = 0; g < groups; ++g)
        {
            carrierAt[s][g] += modulation[s][g] / twoPi;
            c[s][g] = sineOfTurns (carrierAt[s][g]);
            c2[s][g] = sineOfTurns (secondCarrierAt[s][g] + sineOfTurns (secondModulatorAt[s][g]) * secondIndex[s][g] / twoPi);
        }

    const float levelA = live.levelA, levelB = live.levelB;
    for (size_t k = 0; k < lanes; ++k)
    {
        const auto& v = *voices[k];
        auto& p = *steps[k];
        const size_t g = k / 4, lane = k % 4;
        const auto count = (size_t) std::clamp (p.count, 0, controlInterval);
        Run cs {};
        for (size_t s = 0; s < count; ++s)
            cs[s] = c[s][g][lane];
        if (v.mixA > 0.01f)
        {
            const float* shapedA = tablesOf (*p.call.design, 0, v.mipLevelA).shaped;
            for (size_t s = 0; s < count; ++s)
            {
                const float shaped = readCycle (shapedA, cyclePosition (fractionOf (carrierAt[s][g][lane])));
                cs[s] += (shaped - cs[s]) * 0.5f * v.mixA;
            }
        }
        for (size_t s = 0; s < count; ++s)
            p.signalL[s] = p.signalR[s] = (cs[s] * levelA + c2[s][g][lane] * levelB) * 0.8f;
    }

    scatter (carrier, [] (SynthVoice& v, float x) { v.carrierPhase = x; });
    scatter (modulator, [] (SynthVoice& v, float x) { v.modulatorPhase = x; });
    scatter (secondCarrier, [] (SynthVoice& v, float x) { v.secondCarrierPhase = x; });
    scatter (secondModulator, [] (SynthVoice& v, float x) { v.secondModulatorPhase = x; });
    scatter (env, [] (SynthVoice& v, float x) { v.fmEnv = x; });
    scatter (env2, [] (SynthVoice& v, float x) { v.fm2Env = x; });
    scatter (fed, [] (SynthVoice& v, float x) { v.modulatorFeedback = x; });
}

void SynthVoice::renderPluck (float* outL, float* outR, int n, const CallSettings&, const SynthPatch& live) noexcept
{
    const float damping = 0.6f * live.pluckDamping;
    const auto pluck = [damping] (PluckString& string, float period, float gain, float saturation)
    {
        const float r = readBehind (string.line, string.write, period - 0.5f);
        float y = r + (string.state - r) * damping;
        string.state = y;
        if (saturation > 0.0f)
            y += (std::tanh (3.0f * y) / 3.0f - y) * 2.0f * saturation;
        string.line[(size_t) string.write] = y * gain;
        string.write = (string.write + 1) & pluckMask;
        return r;
    };

    for (int s = 0; s < n; ++s)
    {
        const float a = pluck (pluckA, periodA, loopGainA, live.pluckSaturation) * live.levelA;
        const float b = pluck (pluckB, periodB, loopGainB, 0.6f * live.pluckSaturation);
        outL[s] = 0.9f * a + 0.6f * b;
        outR[s] = 0.6f * a + 0.9f * b;
    }
}

bool SynthVoice::stateIsFinite() const noexcept
{
    float sum = ampLevel + currentPitch + drift + pluckA.state + pluckB.state + modulatorFeedback;
    for (const auto& filter : stages)
        sum += filter.ic1 + filter.ic2;
    for (const auto& filter : formants)
        sum += filter.ic1 + filter.ic2;
    return std::isfinite (sum);
}

} // namespace tavrel
