#include "synth/fx_chain.h"

#include "sound/archetypes.h"
#include "synth/phase_steps.h"
#include "synth/sample_checks.h"

#include <juce_audio_basics/juce_audio_basics.h>

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <limits>
#include <numbers>

namespace tavrel
{

namespace
{
    constexpr float twoPi = 2.0f * std::numbers::pi_v<float>;
    constexpr std::array<double, 5> delayDivisionBeats { 0.5, 0.75, 1.0, 1.0 / 3.0, 1.5 };

    // A macro at 0 gives nothing, at 0.5 the patch's own amount and at 1 at least `floor`.
    float macroAmount (float macro, float own, float floor, float ceiling) noexcept
    {
        const float amount = macro <= 0.5f ? macro * own * 2.0f
                                           : own + (std::max (floor, own) - own) * (macro - 0.5f) * 2.0f;
        return clampControl (amount, 0.0f, ceiling);
    }

    // A broken control switches its effect off instead of reaching a state.
    FxParams withFiniteControls (FxParams p) noexcept
    {
        for (float* value : { &p.lofi, &p.lofiBits, &p.chorus, &p.wobble, &p.delayMix, &p.delayFeedback,
                              &p.reverbMix, &p.reverbSize, &p.reverbPreDelay, &p.ott, &p.lowCut, &p.width,
                              &p.outputGain, &p.drive, &p.haas, &p.userDrive, &p.userHaas, &p.chorusBoost })
            if (! std::isfinite (*value))
                *value = 0.0f;
        for (double* value : { &p.delayBeats, &p.bpm })
            if (! std::isfinite (*value))
                *value = 0.0;
        return p;
    }

    // The coefficient of a one-pole low-pass at `frequency`: y += (x - y) * coefficient.
    float onePole (float frequency, float sampleRate) noexcept
    {
        return 1.0f - std::exp (-twoPi * frequency / sampleRate);
    }

    // The step toward a target smoothed with the given time constant over n samples.
    float smoothingStep (int n, float seconds, float sampleRate) noexcept
    {
        return 1.0f - std::exp (-(float) n / (seconds * sampleRate));
    }

    // One step of the detectors' one-pole followers over a call of n samples: each smoothed
    // sum moves toward the call's own sum, with the given time constant.
    void followSums (const std::array<double*, 3>& smoothed, const std::array<double, 3>& latest, int n, float seconds,
                     float sampleRate) noexcept
    {
        const double step = smoothingStep (n, seconds, sampleRate);
        for (size_t i = 0; i < smoothed.size(); ++i)
            *smoothed[i] += (latest[i] - *smoothed[i]) * step;
    }

    // A mix entering the equaliser below this peak (-120 dB) counts as silence for the
    // detectors of the dynamic EQ and the width stage.
    constexpr float detectorFloor = 1.0e-6f;

    // The stages that work in a call, by their amounts; the others keep their lines and
    // states as they are.
    struct StagesOn
    {
        bool lofi, drive, chorus, tape, reverb, compressor;
    };

    StagesOn stagesOn (const FxParams& p) noexcept
    {
        return { clampControl (p.lofi, 0.0f, 1.0f) > 0.01f, clampControl (p.drive, 0.0f, 1.0f) > 0.01f, p.chorus > 0.01f,
                 clampControl (p.wobble, 0.0f, 1.0f) > 0.01f, p.reverbMix > 0.002f, clampControl (p.ott, 0.0f, 1.0f) >= 0.01f };
    }

    template <typename... States>
    bool faint (States... states) noexcept
    {
        return ((std::abs (states) <= restLevel) && ...);
    }

    // The chorus's and the tape's LFO steps per sample, and the lofi's hold phase step.
    float chorusStep (float sampleRate) noexcept { return 0.55f / sampleRate; }
    float wowStep (float sampleRate) noexcept { return 0.55f / sampleRate; }
    float flutterStep (float sampleRate) noexcept { return 6.3f / sampleRate; }
    float lofiStep (float amount, float sampleRate) noexcept { return (22000.0f - 14000.0f * amount) / sampleRate; }

    // sin (2 pi phase) and cos (2 pi phase) of a slow LFO over one call, turned on by a
    // fixed rotation each sample: two sines per call instead of one per sample.
    struct Rotor
    {
        float sine, cosine, stepSine, stepCosine;

        Rotor (float phase, float step) noexcept
            : sine (std::sin (twoPi * phase)), cosine (std::cos (twoPi * phase)),
              stepSine (std::sin (twoPi * step)), stepCosine (std::cos (twoPi * step)) {}

        void turn() noexcept
        {
            const float nextSine = sine * stepCosine + cosine * stepSine;
            cosine = cosine * stepCosine - sine * stepSine;
            sine = nextSine;
        }
    };

    // tanh through one exponential, several times cheaper than std::tanh; the drive's
    // offset is taken from the same function, so silence still cancels exactly.
    float driveTanh (float x) noexcept
    {
        const float e = std::exp (2.0f * std::min (std::abs (x), 10.0f));
        return std::copysign ((e - 1.0f) / (e + 1.0f), x);
    }

    // Keeps what the delay lines hold within +-1: above 0.5 the level bends over smoothly.
    float softLimit (float x) noexcept
    {
        const float magnitude = std::abs (x);
        return magnitude < 0.5f ? x : std::copysign (0.5f + 0.5f * std::tanh (2.0f * (magnitude - 0.5f)), x);
    }

    // Linear up to 0.45, then bending toward 0.5, which no sample reaches past.
    void outputStage (float* samples, int n, float gain) noexcept
    {
        for (int i = 0; i < n; ++i)
        {
            const float y = samples[i] * gain;
            const float magnitude = std::abs (y);
            samples[i] = magnitude < 0.45f ? y : std::copysign (0.45f + 0.05f * std::tanh ((magnitude - 0.45f) / 0.05f), y);
        }
    }

    std::int32_t magnitudeBits (float x) noexcept
    {
        return std::bit_cast<std::int32_t> (x) & 0x7fffffff;
    }

    void zeroNonFinite (float* samples, int n) noexcept
    {
        for (int i = 0; i < n; ++i)
            if (! std::isfinite (samples[i]))
                samples[i] = 0.0f;
    }

    // Delay samples for a note value at a tempo: at least 1, at most `longest`.
    std::int32_t delaySamples (double beats, double bpm, float sampleRate, std::int32_t longest) noexcept
    {
        const double samples = 60.0 * beats * sampleRate / bpm;
        if (! (samples >= 1.0))
            return 1;
        return samples < (double) longest ? (std::int32_t) samples : longest;
    }

    void retunePeaking (Biquad& filter, float frequency, float q, float gainDb, float sampleRate) noexcept
    {
        const float z1 = filter.z1, z2 = filter.z2;
        filter.setPeaking (frequency, q, gainDb, sampleRate);
        filter.z1 = z1;
        filter.z2 = z2;
    }

    void clearLine (std::vector<float>& line, float value = 0.0f) noexcept { std::fill (line.begin(), line.end(), value); }
}

FxParams makeFxParams (const SynthPatch& live, const EngineControls& controls) noexcept
{
    const auto& edits = controls.edits;
    FxParams p;
    const bool boosted = controls.lofiBoost > 0.05f;
    p.lofi = clampControl (controls.lofiBoost * 0.55f + live.lofi, 0.0f, 1.0f);
    p.lofiBits = boosted ? std::min (8.0f, live.lofiBits) : live.lofiBits;
    p.chorus = live.chorus;
    p.wobble = clampControl (controls.lofiBoost * 0.7f + live.wobble, 0.0f, 1.0f);
    p.delayMix = edits.fxDelay ? macroAmount (controls.delay, live.delayMix, 0.55f, 0.8f) : 0.0f;
    p.delayFeedback = controls.delay > 0.55f && p.delayMix > 0.02f ? std::max (0.3f, live.delayFeedback) : live.delayFeedback;
    p.reverbMix = edits.fxReverb ? macroAmount (controls.reverb, live.reverbMix, 0.7f, 1.0f) : 0.0f;
    if (controls.freeze)
        p.reverbMix = std::max (p.reverbMix, 0.35f);
    p.reverbSize = live.reverbSize;
    p.reverbPreDelay = live.reverbPreDelay;
    p.ott = live.ott;
    p.lowCut = live.lowCut;
    p.width = live.width;
    p.outputGain = controls.volume;
    p.drive = clampControl ((edits.fxDist ? 0.6f * edits.drive : 0.0f) + live.fxDrive + 0.2f * controls.timePressure, 0.0f, 1.0f);
    p.haas = live.haas;
    p.userDrive = edits.fxDist ? edits.drive : 0.0f;
    p.userHaas = edits.fxComp ? edits.haasAdd : 0.0f;
    p.chorusBoost = edits.fxChorus ? clampControl (edits.chorusAmt - 1.0f, 0.0f, 1.0f) : 0.0f;
    p.freeze = controls.freeze;
    p.bassArchetype = live.archetype >= subBass && live.archetype <= fuzzBass;
    p.delayBeats = delayDivisionBeats[(size_t) std::clamp (live.delayDivision, 0, (int) delayDivisionBeats.size() - 1)];
    p.bpm = controls.tempo;
    return p;
}

void FxChain::Line::clear() noexcept
{
    clearLine (samples);
    next = 0;
}

void FxChain::Line::push (float x) noexcept
{
    samples[(size_t) next] = x;
    if (++next == (std::int32_t) samples.size())
        next = 0;
}

float FxChain::Line::behind (std::int32_t delay) const noexcept
{
    const auto index = next - delay;
    return samples[(size_t) (index < 0 ? index + (std::int32_t) samples.size() : index)];
}

float FxChain::Line::behind (float delay) const noexcept
{
    const auto size = (std::int32_t) samples.size();
    float position = (float) next - delay;
    if (position < 0.0f)
        position += (float) size;
    // A position just below 0 can round up to the size itself.
    if (position >= (float) size)
        position -= (float) size;
    const auto i0 = (std::int32_t) position;
    const float fraction = position - (float) i0;
    const auto i1 = i0 + 1 == size ? 0 : i0 + 1;
    return samples[(size_t) i0] + fraction * (samples[(size_t) i1] - samples[(size_t) i0]);
}

bool FxChain::Line::faintAhead (std::int32_t delay, int n) const noexcept
{
    const auto size = (std::int32_t) samples.size();
    const int count = std::min (n, (int) delay);
    const auto start = next - delay < 0 ? next - delay + size : next - delay;
    // Compared as bit patterns, which order like magnitudes, so the loop vectorises.
    const auto faintBits = magnitudeBits (restLevel);
    std::int32_t loud = 0;
    const auto scan = [&] (std::int32_t from, std::int32_t to)
    {
        for (auto i = from; i < to; ++i)
            loud |= magnitudeBits (samples[(size_t) i]) > faintBits ? 1 : 0;
    };
    const auto end = start + count;
    scan (start, std::min (end, size));
    scan (0, end - size);
    return loud == 0;
}

void FxChain::Line::pushSilence (int n) noexcept
{
    const auto size = (std::int32_t) samples.size();
    for (int left = n; left > 0;)
    {
        const int run = std::min (left, (int) (size - next));
        std::fill_n (samples.begin() + next, run, 0.0f);
        next = next + run == size ? 0 : next + run;
        left -= run;
    }
}

FxChain::FxChain()
{
    prepare (44100.0, 2048);
}

void FxChain::prepare (double newSampleRate, int maxBlock)
{
    sampleRate = (float) newSampleRate;
    const auto seconds = [newSampleRate] (double duration) { return (size_t) (newSampleRate * duration); };
    for (auto* line : { &chorusL, &chorusR })
        line->samples.resize (seconds (0.05));
    for (auto* line : { &tapeL, &tapeR, &haasLine })
        line->samples.resize (seconds (0.03));
    for (auto* line : { &delayL, &delayR })
        line->samples.resize (seconds (4.0));
    for (auto* buffer : { &sendL, &sendR, &wetL, &wetR, &duck })
        buffer->resize ((size_t) std::max (maxBlock, 2048));

    reverb.prepare (newSampleRate);
    compressor.prepare (newSampleRate);
    dipL.setPeaking (320.0f, 0.8f, -0.7f, sampleRate);
    dipR = dipL;
    highDetector.setBandPass (3300.0f, 0.8f, sampleRate);
    lowDetector.setBandPass (300.0f, 0.9f, sampleRate);
    reset();
}

void FxChain::reset() noexcept
{
    stagePeak.fill (0.0f);
    lofi = {};
    drive = {};
    clearChorus();
    clearTape();
    clearDelay();
    clearReverb();
    compressor.reset();
    clearEqualiser();
    clearWidth();
    for (auto* buffer : { &sendL, &sendR, &wetL, &wetR })
        clearLine (*buffer);
}

void FxChain::clearChorus() noexcept
{
    chorusL.clear();
    chorusR.clear();
    chorusFed.settle (chorusL);
    chorusPhase = 0.0f;
}

void FxChain::clearTape() noexcept
{
    tapeL.clear();
    tapeR.clear();
    tapeFed.settle (tapeL);
    wowPhase = flutterPhase = 0.0f;
}

void FxChain::clearDelay() noexcept
{
    delayL.clear();
    delayR.clear();
    delay = {};
    duckEnvelope = 0.0f;
    clearLine (duck, 1.0f);
}

void FxChain::clearReverb() noexcept
{
    reverb.reset();
    sendLowL = sendLowR = 0.0f;
}

void FxChain::clearEqualiser() noexcept
{
    dipL.reset();
    dipR.reset();
    dynamicEq = {};
    highDetector.reset();
    lowDetector.reset();
    for (auto* band : { &highBandL, &highBandR })
        band->setPeaking (3300.0f, 0.9f, 0.0f, sampleRate);
    for (auto* band : { &lowBandL, &lowBandR })
        band->setPeaking (300.0f, 1.0f, 0.0f, sampleRate);
}

void FxChain::clearWidth() noexcept
{
    width = {};
    haasLine.clear();
    haasFed.settle (haasLine);
}

void FxChain::process (float* left, float* right, int n, const FxParams& params) noexcept
{
    const juce::ScopedNoDenormals noDenormals;
    const auto p = withFiniteControls (params);
    const int longest = (int) duck.size();
    bool rested = true;
    for (int offset = 0; offset < n; offset += longest)
        rested = processPiece (left + offset, right + offset, std::min (longest, n - offset), p) && rested;
    restedLastCall = rested;
}

float FxChain::measure (FxStage stage, const float* left, const float* right, int n) noexcept
{
    // The bit patterns of magnitudes order like their values, and those of infinities
    // and NaNs lie above every finite one.
    std::int32_t largest = 0;
    for (int i = 0; i < n; ++i)
        largest = std::max ({ largest, magnitudeBits (left[i]), magnitudeBits (right[i]) });
    const bool finite = largest < magnitudeBits (std::numeric_limits<float>::infinity());
    const float peak = finite ? std::bit_cast<float> (largest) : std::numeric_limits<float>::infinity();
    auto& recorded = stagePeak[(size_t) stage];
    recorded = std::max (recorded, peak);
    return peak;
}

bool FxChain::processPiece (float* left, float* right, int n, const FxParams& p) noexcept
{
    const float inputPeak = measure (inputStage, left, right, n);
    if (skipsSilence && inputPeak == 0.0f && canRest (n, p))
    {
        if (! resting)
            settleTails (p);
        keepTime (n, p);
        resting = true;
        return true;
    }
    resting = false;

    if (! std::isfinite (inputPeak))
    {
        zeroNonFinite (left, n);
        zeroNonFinite (right, n);
    }

    // After each stage: a sample that is not finite clears that stage and silences the
    // call, so it never reaches the next stage or settles in a state. Gives the peak.
    const auto checked = [&] (FxStage stage, auto&& clearStage)
    {
        const float peak = measure (stage, left, right, n);
        if (std::isfinite (peak))
            return peak;
        clearStage();
        silence (left, n);
        silence (right, n);
        return 0.0f;
    };

    const auto on = stagesOn (p);
    if (on.lofi)
        runLofi (left, right, n, clampControl (p.lofi, 0.0f, 1.0f), p.lofiBits);
    checked (lofiStage, [this] { lofi = {}; });

    if (on.drive)
        runDrive (left, right, n, clampControl (p.drive, 0.0f, 1.0f));
    const float chorusFeed = checked (driveStage, [this] { drive = {}; });

    if (on.chorus)
    {
        runChorus (left, right, n, p.chorus);
        chorusFed.follow (chorusFeed, n);
    }
    const float tapeFeed = checked (chorusStage, [this] { clearChorus(); });

    if (on.tape)
    {
        runTape (left, right, n, clampControl (p.wobble, 0.0f, 1.0f));
        tapeFed.follow (tapeFeed, n);
    }
    checked (tapeStage, [this] { clearTape(); });

    runDelay (left, right, n, p);
    checked (delayStage, [this] { clearDelay(); });

    if (on.reverb)
        runReverb (left, right, n, p);
    checked (reverbStage, [this] { clearReverb(); });

    compressor.process (left, right, n, p.ott, p.freeze);
    const float mixPeak = checked (compressorStage, [this] { compressor.reset(); });

    runEqualiser (left, right, n, mixPeak, p);
    runWidth (left, right, n, mixPeak, p);
    checked (widthStage, [this] { clearEqualiser(); clearWidth(); });

    const float outputGain = 0.5f * p.outputGain;
    outputStage (left, n, outputGain);
    outputStage (right, n, outputGain);

    snapStatesToZero();
    return false;
}

// A silent piece can pass without work when nothing that works in it holds anything that
// could still be heard: no frozen reverb, faint one-pole states and lines fed only faint
// samples for their whole length, no echo to come in this piece, and faint filters.
bool FxChain::canRest (int n, const FxParams& p) const noexcept
{
    if (p.freeze)
        return false;   // a frozen reverb sounds on its own
    const auto on = stagesOn (p);
    if ((on.lofi && ! faint (lofi.heldL, lofi.heldR, lofi.smoothL, lofi.smoothR))
        || (on.drive && ! faint (drive.smoothL, drive.smoothR))
        || (on.chorus && ! chorusFed.covers (chorusL))
        || (on.tape && ! tapeFed.covers (tapeL)))
        return false;

    // The delay runs always; its feedback must let an echo die.
    const auto length = delayLength (p);
    if (! (std::abs (p.delayFeedback) < 1.0f) || ! faint (delay.lowL, delay.lowR, delay.bassL, delay.bassR)
        || ! delayL.faintAhead (length, n) || ! delayR.faintAhead (length, n))
        return false;

    if ((on.reverb && ! (reverb.isAtRest() && faint (sendLowL, sendLowR)))
        || (on.compressor && ! compressor.isAtRest()))
        return false;

    // Over silence a band of the dynamic EQ that is not cutting never starts to.
    const bool cutHigh = dynamicEq.highSetDb < -0.05f, cutLow = dynamicEq.lowSetDb < -0.05f;
    if ((! p.bassArchetype && ! faint (dipL.z1, dipL.z2, dipR.z1, dipR.z2))
        || ! faint (highDetector.z1, highDetector.z2, lowDetector.z1, lowDetector.z2)
        || (cutHigh && ! faint (highBandL.z1, highBandL.z2, highBandR.z1, highBandR.z2))
        || (cutLow && ! faint (lowBandL.z1, lowBandL.z2, lowBandR.z1, lowBandR.z2)))
        return false;

    return faint (width.cutL1, width.cutL2, width.cutR1, width.cutR2, width.sideLow, width.haasLow)
        && (haasDelay (p) < 1 || haasFed.covers (haasLine));
}

// What is left of the tails when a rest begins lies below the rest level: it is cleared,
// so the stages start again from silence. Lines and states of stages that do not work
// now are kept for when they do.
void FxChain::settleTails (const FxParams& p) noexcept
{
    const auto on = stagesOn (p);
    if (on.lofi)
        lofi = { lofi.phase };
    if (on.drive)
        drive = {};
    // A line keeps its position: where it is read from rounds with it.
    const auto clearKeepingPosition = [] (Line& line) { clearLine (line.samples); };
    if (on.chorus)
    {
        clearKeepingPosition (chorusL);
        clearKeepingPosition (chorusR);
    }
    if (on.tape)
    {
        clearKeepingPosition (tapeL);
        clearKeepingPosition (tapeR);
    }
    delay = {};
    if (on.reverb)
    {
        reverb.settle();
        sendLowL = sendLowR = 0.0f;
    }
    if (on.compressor)
        compressor.settle();
    for (auto* biquad : { &dipL, &dipR, &highDetector, &lowDetector, &highBandL, &highBandR, &lowBandL, &lowBandR })
        if (faint (biquad->z1, biquad->z2))
            biquad->reset();
    width.cutL1 = width.cutL2 = width.cutR1 = width.cutR2 = width.sideLow = width.haasLow = 0.0f;
    if (haasDelay (p) >= 1)
        clearKeepingPosition (haasLine);
}

// A resting piece: what the stages would do over silence that keeps its time.
void FxChain::keepTime (int n, const FxParams& p) noexcept
{
    const auto on = stagesOn (p);
    if (on.lofi)
        stepPhase (lofi.phase, lofiStep (clampControl (p.lofi, 0.0f, 1.0f), sampleRate), n);
    if (on.chorus)
    {
        stepPhase (chorusPhase, chorusStep (sampleRate), n);
        chorusL.pushSilence (n);
        chorusR.pushSilence (n);
    }
    if (on.tape)
    {
        stepPhase (wowPhase, wowStep (sampleRate), n);
        stepPhase (flutterPhase, flutterStep (sampleRate), n);
        tapeL.pushSilence (n);
        tapeR.pushSilence (n);
    }

    // The delay lines take the silence the echoes would have fed back, and the ducking
    // lets go of the last sound.
    delayL.pushSilence (n);
    delayR.pushSilence (n);
    duckEnvelope *= std::pow (std::exp (-1.0f / (0.22f * sampleRate)), (float) n);

    if (on.reverb)
        reverb.keepTime (n);
    if (on.compressor)
        compressor.keepTime (n);
    followEqualiser (0.0, 0.0, 0.0, n, p);
    followWidth (0.0, 0.0, 0.0, n, p);
    if (haasDelay (p) >= 1)
        haasLine.pushSilence (n);
}

void FxChain::snapStatesToZero() noexcept
{
    // A decaying recursive filter in float can settle in a tiny limit cycle instead of
    // reaching zero; snapping its state far below audibility lets a tail end in silence.
    const auto snap = [] (auto&... states)
    {
        ((states = std::abs (states) < 1.0e-15f ? 0.0f : states), ...);
    };
    for (auto* biquad : { &dipL, &dipR, &highBandL, &highBandR, &lowBandL, &lowBandR, &highDetector, &lowDetector })
        snap (biquad->z1, biquad->z2);
    snap (lofi.heldL, lofi.heldR, lofi.smoothL, lofi.smoothR, drive.smoothL, drive.smoothR,
          delay.lowL, delay.lowR, delay.bassL, delay.bassR, duckEnvelope, sendLowL, sendLowR,
          width.sideLow, width.haasLow, width.cutL1, width.cutL2, width.cutR1, width.cutR2);
}

// The stages below work on local copies of their states and write them back after the
// loop: the compiler cannot tell a member float from the samples written in place, and
// would otherwise keep every state in memory.

// Sample and hold at 22 kHz down to 8 kHz on a grid of 2^(bits - 1) steps per unit,
// smoothed at 9 kHz and mixed in by the amount.
void FxChain::runLofi (float* left, float* right, int n, float amount, float bits) noexcept
{
    // Past 24 bits the grid is finer than the samples' own.
    const float steps = std::exp2 (clampControl (bits, 1.0f, 24.0f) - 1.0f);
    const float rate = lofiStep (amount, sampleRate);
    const float smoothing = onePole (9000.0f, sampleRate);
    auto s = lofi;
    for (int i = 0; i < n; ++i)
    {
        s.phase += rate;
        if (s.phase >= 1.0f)
        {
            s.phase -= std::floor (s.phase);
            s.heldL = std::round (steps * left[i]) / steps;
            s.heldR = std::round (steps * right[i]) / steps;
        }
        s.smoothL += (s.heldL - s.smoothL) * smoothing;
        s.smoothR += (s.heldR - s.smoothR) * smoothing;
        left[i] += (s.smoothL - left[i]) * amount;
        right[i] += (s.smoothR - right[i]) * amount;
    }
    lofi = s;
}

// An offset tanh whose small-signal gain is 1 + 0.6 x amount, smoothed at 14 kHz.
void FxChain::runDrive (float* left, float* right, int n, float amount) noexcept
{
    const float gain = 1.0f + 5.0f * amount;
    const float bias = 0.12f * amount;
    const float offset = driveTanh (bias);
    const float scale = (1.0f + 0.6f * amount) / (gain * (1.0f - offset * offset));
    const float smoothing = onePole (14000.0f, sampleRate);
    auto s = drive;
    for (int i = 0; i < n; ++i)
    {
        s.smoothL += ((driveTanh (gain * left[i] + bias) - offset) * scale - s.smoothL) * smoothing;
        s.smoothR += ((driveTanh (gain * right[i] + bias) - offset) * scale - s.smoothR) * smoothing;
        left[i] = s.smoothL;
        right[i] = s.smoothR;
    }
    drive = s;
}

void FxChain::runChorus (float* left, float* right, int n, float amount) noexcept
{
    const float rate = sampleRate;
    const float step = chorusStep (rate);
    const float mix = 0.55f * amount;
    // The right channel's LFO runs a third of a cycle ahead.
    const float aheadSine = std::sin (twoPi * 0.33f), aheadCosine = std::cos (twoPi * 0.33f);
    Rotor lfo (chorusPhase, step);
    float phase = chorusPhase;
    for (int i = 0; i < n; ++i)
    {
        const float delayL = (0.013f + 0.0045f * lfo.sine) * rate;
        const float delayR = (0.013f + 0.0045f * (lfo.sine * aheadCosine + lfo.cosine * aheadSine)) * rate;
        lfo.turn();
        stepPhase (phase, step);
        const float x = left[i], y = right[i];
        const float readL = chorusL.behind (delayL), readR = chorusR.behind (delayR);
        chorusL.push (x);
        chorusR.push (y);
        left[i] = x + (readL - x) * mix;
        right[i] = y + (readR - y) * mix;
    }
    chorusPhase = phase;
}

// Fully wet: both channels read a slowly wandering delay, the right three samples later.
void FxChain::runTape (float* left, float* right, int n, float amount) noexcept
{
    const float rate = sampleRate;
    const float wowPerSample = wowStep (rate), flutterPerSample = flutterStep (rate);
    const float wowDepth = 0.0042f * amount * rate, flutterDepth = 0.00026f * amount * rate;
    Rotor wow (wowPhase, wowPerSample), flutter (flutterPhase, flutterPerSample);
    float wowAt = wowPhase, flutterAt = flutterPhase;
    for (int i = 0; i < n; ++i)
    {
        const float delay = 0.006f * rate + wowDepth * wow.sine + flutterDepth * flutter.sine;
        wow.turn();
        flutter.turn();
        stepPhase (wowAt, wowPerSample);
        stepPhase (flutterAt, flutterPerSample);
        const float x = left[i], y = right[i];
        left[i] = tapeL.behind (delay);
        right[i] = tapeR.behind (delay + 3.0f);
        tapeL.push (x);
        tapeR.push (y);
    }
    wowPhase = wowAt;
    flutterPhase = flutterAt;
}

// The ducking envelope runs always (the reverb reads it too), and so does the delay: with
// no mix its lines still carry and lose their feedback. The input enters the left line
// only and each line feeds the other, so the echoes alternate between the sides.
void FxChain::runDelay (float* left, float* right, int n, const FxParams& p) noexcept
{
    const float attack = std::exp (-1.0f / (0.004f * sampleRate));
    const float release = std::exp (-1.0f / (0.22f * sampleRate));
    const float mix = clampControl (p.delayMix, 0.0f, 0.8f);
    const float send = mix > 0.001f ? 0.5f : 0.0f;
    const float feedback = p.delayFeedback;
    const auto length = delayLength (p);
    const float lowPass = onePole (5000.0f, sampleRate), bassPass = onePole (350.0f, sampleRate);
    auto s = delay;
    float envelope = duckEnvelope;
    float* const ducking = duck.data();
    for (int i = 0; i < n; ++i)
    {
        const float x = left[i], y = right[i];
        const float level = std::max (std::abs (x), std::abs (y));
        envelope = level + (envelope - level) * (envelope < level ? attack : release);
        const float gain = 1.0f - std::min (5.0f * envelope, 1.0f) * 0.45f;
        ducking[i] = gain;

        s.lowL += (delayL.behind (length) - s.lowL) * lowPass;
        s.lowR += (delayR.behind (length) - s.lowR) * lowPass;
        s.bassL += (s.lowL - s.bassL) * bassPass;
        s.bassR += (s.lowR - s.bassR) * bassPass;
        const float bandL = s.lowL - s.bassL, bandR = s.lowR - s.bassR;

        delayL.push (softLimit (send * (x + y) + bandR * feedback));
        delayR.push (softLimit (bandL * feedback));
        left[i] = x + bandL * mix * gain;
        right[i] = y + bandR * mix * gain;
    }
    delay = s;
    duckEnvelope = envelope;
}

// The reverb is fed above 280 Hz and ducked like the delay.
void FxChain::runReverb (float* left, float* right, int n, const FxParams& p) noexcept
{
    const float lowPass = onePole (280.0f, sampleRate);
    float lowL = sendLowL, lowR = sendLowR;
    float* const toL = sendL.data();
    float* const toR = sendR.data();
    for (int i = 0; i < n; ++i)
    {
        const float x = left[i], y = right[i];
        lowL += (x - lowL) * lowPass;
        lowR += (y - lowR) * lowPass;
        toL[i] = x - lowL;
        toR[i] = y - lowR;
    }
    sendLowL = lowL;
    sendLowR = lowR;

    reverb.process (toL, toR, wetL.data(), wetR.data(), n, p.reverbSize, p.reverbPreDelay, p.freeze);
    for (int i = 0; i < n; ++i)
    {
        const float gain = p.reverbMix * duck[(size_t) i];
        left[i] += wetL[(size_t) i] * gain;
        right[i] += wetR[(size_t) i] * gain;
    }
}

std::int32_t FxChain::delayLength (const FxParams& p) const noexcept
{
    return delaySamples (p.delayBeats, p.bpm, sampleRate, (std::int32_t) delayL.samples.size() - 1);
}

// The fixed low-mid dip (not for basses), then a dynamic EQ that cuts up to 8 dB around
// 3300 Hz when that band dominates the mix, and up to 3 dB around 300 Hz (not for
// basses). The detectors look at the whole call before the bands are set, and the bands
// are retuned only when their gain has moved by 0.1 dB.
void FxChain::runEqualiser (float* left, float* right, int n, float mixPeak, const FxParams& p) noexcept
{
    const bool dip = ! p.bassArchetype;
    auto dipLeft = dipL, dipRight = dipR, high = highDetector, low = lowDetector;
    double sumTotal = 0.0, sumHigh = 0.0, sumLow = 0.0;
    for (int i = 0; i < n; ++i)
    {
        if (dip)
        {
            left[i] = dipLeft.process (left[i]);
            right[i] = dipRight.process (right[i]);
        }
        const float mono = 0.5f * (left[i] + right[i]);
        const float highBand = high.process (mono), lowBand = low.process (mono);
        sumTotal += (double) mono * mono;
        sumHigh += (double) highBand * highBand;
        sumLow += (double) lowBand * lowBand;
    }
    dipL = dipLeft;
    dipR = dipRight;
    highDetector = high;
    lowDetector = low;
    if (! std::isfinite (sumTotal + sumHigh + sumLow))
    {
        clearEqualiser();
        return;
    }
    if (mixPeak <= detectorFloor)
        sumTotal = sumHigh = sumLow = 0.0;
    followEqualiser (sumTotal, sumHigh, sumLow, n, p);

    const bool cutHigh = dynamicEq.highSetDb < -0.05f, cutLow = dynamicEq.lowSetDb < -0.05f;
    if (! cutHigh && ! cutLow)
        return;
    auto highLeft = highBandL, highRight = highBandR, lowLeft = lowBandL, lowRight = lowBandR;
    for (int i = 0; i < n; ++i)
    {
        float x = left[i], y = right[i];
        if (cutHigh)
        {
            x = highLeft.process (x);
            y = highRight.process (y);
        }
        if (cutLow)
        {
            x = lowLeft.process (x);
            y = lowRight.process (y);
        }
        left[i] = x;
        right[i] = y;
    }
    highBandL = highLeft;
    highBandR = highRight;
    lowBandL = lowLeft;
    lowBandR = lowRight;
}

// The detectors' energies over a call of n samples, the cuts they ask for and the bands
// retuned to them.
void FxChain::followEqualiser (double sumTotal, double sumHigh, double sumLow, int n, const FxParams& p) noexcept
{
    auto& eq = dynamicEq;
    followSums ({ &eq.total, &eq.high, &eq.low }, { sumTotal, sumHigh, sumLow }, n, 0.25f, sampleRate);

    const auto highShare = (float) (eq.high / (eq.total + 1.0e-12)), lowShare = (float) (eq.low / (eq.total + 1.0e-12));
    const float highTarget = (1.0f - 0.85f * clampControl (p.userDrive, 0.0f, 1.0f)) * -8.0f
                             * clampControl ((highShare - 0.2f) * 4.0f, 0.0f, 1.0f);
    const float lowTarget = p.bassArchetype ? 0.0f : -3.0f * clampControl ((lowShare - 0.45f) / 0.3f, 0.0f, 1.0f);
    const float gainStep = smoothingStep (n, 0.08f, sampleRate);
    eq.highDb += (highTarget - eq.highDb) * gainStep;
    eq.lowDb += (lowTarget - eq.lowDb) * gainStep;

    if (std::abs (eq.highDb - eq.highSetDb) > 0.1f)
    {
        retunePeaking (highBandL, 3300.0f, 0.9f, eq.highDb, sampleRate);
        retunePeaking (highBandR, 3300.0f, 0.9f, eq.highDb, sampleRate);
        eq.highSetDb = eq.highDb;
    }
    if (std::abs (eq.lowDb - eq.lowSetDb) > 0.1f)
    {
        retunePeaking (lowBandL, 300.0f, 1.0f, eq.lowDb, sampleRate);
        retunePeaking (lowBandR, 300.0f, 1.0f, eq.lowDb, sampleRate);
        eq.lowSetDb = eq.lowDb;
    }
}

std::int32_t FxChain::haasDelay (const FxParams& p) const noexcept
{
    const float samples = p.haas * 0.001f * sampleRate;
    const auto longest = (std::int32_t) haasLine.samples.size() - 1;
    return samples >= 1.0f ? (samples < (float) longest ? (std::int32_t) samples : longest) : 0;
}

// A 12 dB/octave high-pass, then mid and side. The side (with the Haas-delayed mid added
// to it) loses its lows below 140 Hz and is widened by the width; the width narrows
// itself toward 0.55 when the channels grow anti-correlated, which would cancel in mono.
void FxChain::runWidth (float* left, float* right, int n, float mixPeak, const FxParams& p) noexcept
{
    const float cutoff = clampControl (p.lowCut, 10.0f, 0.45f * sampleRate);
    const float damping = 1.414f;
    const float g = std::tan (std::numbers::pi_v<float> * cutoff / sampleRate);
    const float a1 = 1.0f / (1.0f + g * (g + damping)), a2 = g * a1, a3 = g * a2;
    const auto highPass = [=] (float x, float& ic1, float& ic2)
    {
        const float v3 = x - ic2;
        const float v1 = a1 * ic1 + a2 * v3;
        const float v2 = ic2 + a2 * ic1 + a3 * v3;
        ic1 = 2.0f * v1 - ic1;
        ic2 = 2.0f * v2 - ic2;
        return x - damping * v1 - v2;
    };

    auto w = width;
    double sumLR = 0.0, sumLL = 0.0, sumRR = 0.0;
    for (int i = 0; i < n; ++i)
    {
        const float x = highPass (left[i], w.cutL1, w.cutL2), y = highPass (right[i], w.cutR1, w.cutR2);
        left[i] = x;
        right[i] = y;
        sumLR += (double) x * y;
        sumLL += (double) x * x;
        sumRR += (double) y * y;
    }
    width = w;
    if (mixPeak <= detectorFloor)
        sumLR = sumLL = sumRR = 0.0;
    const float sideGain = followWidth (sumLR, sumLL, sumRR, n, p);

    const std::int32_t delay = haasDelay (p);
    const float haasLevel = std::min (0.08f * p.haas, 0.6f);
    const float spread = p.width < 0.02f ? 0.0f
                                         : std::min (0.6f * p.chorus + 1.05f * p.width + 0.25f + 0.035f * p.userHaas, 1.3f) * sideGain;
    const float smoothing = onePole (140.0f, sampleRate);
    float sideLow = width.sideLow, haasLow = width.haasLow, haasFeed = 0.0f;
    for (int i = 0; i < n; ++i)
    {
        const float mid = 0.5f * (left[i] + right[i]), side = 0.5f * (left[i] - right[i]);
        float haas = 0.0f;
        if (delay >= 1)
        {
            haas = haasLevel * haasLine.behind (delay);
            haasLine.push (mid);
            haasFeed = std::max (haasFeed, std::abs (mid));
        }
        sideLow += (side - sideLow) * smoothing;
        haasLow += (haas - haasLow) * smoothing;
        const float added = (haas - haasLow + side - sideLow) * spread;
        left[i] = mid + added;
        right[i] = mid - added;
    }
    width.sideLow = sideLow;
    width.haasLow = haasLow;
    if (delay >= 1)
        haasFed.follow (haasFeed, n);
}

// The channels' correlation over a call of n samples and the side gain it allows;
// returns the side gain.
float FxChain::followWidth (double sumLR, double sumLL, double sumRR, int n, const FxParams& p) noexcept
{
    auto& w = width;
    followSums ({ &w.sumLR, &w.sumLL, &w.sumRR }, { sumLR, sumLL, sumRR }, n, 0.3f, sampleRate);
    // With either channel silent there is nothing to cancel.
    const double energy = std::sqrt (w.sumLL * w.sumRR);
    const float safety = energy < 1.0e-9 ? 1.0f
                                         : std::clamp (0.55f + 0.45f * ((float) (w.sumLR / energy) + 0.15f) / 0.3f, 0.55f, 1.0f);
    const float sideTarget = std::max (std::min (p.userHaas / 15.0f + 0.5f * p.chorusBoost, 1.0f), safety);
    w.sideGain += (sideTarget - w.sideGain) * smoothingStep (n, 0.15f, sampleRate);
    return w.sideGain;
}

} // namespace tavrel
