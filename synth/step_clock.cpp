// The step clock, the rhythm modes and the arpeggiator of the synth engine. The clock
// counts swung steps of the pattern's rate on the engine's own beat position and cuts
// each rendered block into slices that end on step boundaries, so an arpeggiator step
// starts on its exact sample whatever the host's block size.

#include "synth/synth_engine.h"

#include "synth/random_draws.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace tavrel
{

namespace
{
    constexpr double twoPi = 6.283185307179586;

    // A step position this close below a whole step already counts as that step, so the
    // rounding of the beat position never delays a step by a sample.
    constexpr double stepTolerance = 1e-9;

    // The longest swing: the first step of a pair lasts 1.45 straight steps, the second 0.55.
    constexpr double maxSwing = 0.45;

    double fraction (double x) noexcept { return x - std::floor (x); }

    // A position in straight steps as swung steps: within each pair of steps the first
    // lasts 1 + swing straight steps and the second 1 - swing.
    double swung (double x, double swing) noexcept
    {
        if (swing == 0.0)
            return x;
        const double pairStart = 2.0 * std::floor (x / 2.0);
        const double r = x - pairStart;
        return r < 1.0 + swing ? pairStart + r / (1.0 + swing) : pairStart + 1.0 + (r - 1.0 - swing) / (1.0 - swing);
    }

    // Step `step` of a pattern of `steps` plays when its bit of the mask is set.
    bool stepPlays (std::int64_t step, std::int32_t steps, std::int32_t mask) noexcept
    {
        const auto n = (std::int64_t) std::max (steps, 1);
        const auto bit = ((step % n) + n) % n;
        return bit < 32 && (((std::uint32_t) mask >> bit) & 1u) != 0;
    }
}

bool SynthEngine::arpeggiating (const EngineControls& controls) const noexcept
{
    return targetPatch.rhythmMode == arpRhythm && controls.rhythm > 0.05f;
}

double SynthEngine::stepLength() const noexcept
{
    constexpr std::array<double, 4> beatsPerStep { 0.25, 0.5, 1.0 / 3.0, 1.0 };
    return beatsPerStep[(size_t) std::clamp (targetPatch.rhythmRate, 0, 3)];
}

double SynthEngine::stepSwing() const noexcept
{
    const double swing = std::min ((double) livePatch.swing, maxSwing);
    return swing < 0.001 ? 0.0 : swing;
}

double SynthEngine::swingTime (double x) const noexcept
{
    return swung (x, stepSwing());
}

void SynthEngine::moveClockTo (double beats) noexcept
{
    ppq = clockOrigin = beats;
    clockSamples = 0;
}

double SynthEngine::beatAfter (std::int64_t samples) const noexcept
{
    return clockOrigin + (double) (clockSamples + samples) * (bpm / 60.0 / sampleRate);
}

void SynthEngine::advanceClock (int samples) noexcept
{
    clockSamples += samples;
    ppq = beatAfter (0);
}

void SynthEngine::endArpNote() noexcept
{
    if (arpVoice == nullptr)
        return;
    arpVoice->release();
    arpVoice = nullptr;
}

void SynthEngine::arpStep (std::int32_t step, const EngineControls& controls) noexcept
{
    const std::int32_t steps = std::max (livePatch.steps, 1);
    patternStep = ((step % steps) + steps) % steps;
    if (! arpeggiating (controls) || held.count == 0 || ! stepPlays (step, steps, livePatch.rhythmMask))
        return;   // a rest lets the previous note run on until its gate ends

    std::array<std::int32_t, HeldNotes::capacity> keys;
    const int n = held.count;
    std::copy_n (held.notes.begin(), n, keys.begin());
    const std::int32_t mode = livePatch.arpMode;
    if (mode != arpPlayed)
        std::sort (keys.begin(), keys.begin() + n);

    // Positions run over the keys and then over the same keys an octave up.
    const std::int32_t positions = n * std::max (livePatch.arpOctaves, 1);
    const std::int32_t c = arpCounter;
    std::int32_t f = c % positions;
    if (mode == arpDown)
        f = positions - 1 - f;
    else if (mode == arpUpDown)
    {
        const std::int32_t cycle = std::max (2 * positions - 2, 1);
        f = c % cycle;
        if (f >= positions)
            f = cycle - f;
    }
    else if (mode == arpRandom)
        f = (std::int32_t) ((nextRandom (arpSeed) >> 8) % (std::uint32_t) positions);
    arpCounter = c == std::numeric_limits<std::int32_t>::max() ? 0 : c + 1;

    const int note = keys[(size_t) (f % n)] + 12 * (f / n);
    endArpNote();
    auto& voice = voiceToSteal (false);
    voice.start (note, velocity, sampleRate, targetPatch, controls, ++voiceSerial);
    arpVoice = &voice;
    const double stepSamples = stepLength() * 60.0 / bpm * sampleRate;
    arpGateSamples = (std::int32_t) std::lround (stepSamples * clampControl (livePatch.gate, 0.0f, 1.0f));
}

int SynthEngine::runStepClock (int available, const EngineControls& controls) noexcept
{
    const double length = stepLength();
    const auto step = (std::int32_t) std::floor (swingTime (ppq / length) + stepTolerance);
    if (step != stepIndex)
    {
        stepIndex = step;
        arpStep (step, controls);
    }

    // The next boundary in straight steps: the first step of a pair is the swung long one.
    const double boundary = (step & 1) == 0 ? step + 1.0 + stepSwing() : step + 1.0;
    const double beatsPerSample = bpm / 60.0 / sampleRate;
    const double toBoundary = std::ceil (((boundary - 0.5 * stepTolerance) * length - ppq) / beatsPerSample);
    int slice = toBoundary < (double) available ? std::max ((int) toBoundary, 1) : available;

    // The arpeggiator's note ends on its own sample too, not at the end of the slice.
    if (arpVoice != nullptr)
        slice = std::min (slice, std::max (arpGateSamples, 1));
    return slice;
}

SynthEngine::RhythmShape SynthEngine::rhythmShape (const EngineControls& controls) const noexcept
{
    RhythmShape shape;
    const float depth = clampControl (controls.rhythm, 0.0f, 1.0f) * livePatch.rhythmDepth;
    const std::int32_t mode = livePatch.rhythmMode;
    if (depth < 0.01f || mode < gateRhythm || mode > panRhythm)
        return shape;
    shape.mode = mode;
    shape.depth = depth;
    shape.length = stepLength();
    shape.swing = stepSwing();
    shape.steps = livePatch.steps;
    shape.mask = livePatch.rhythmMask;
    shape.gate = livePatch.gate;
    return shape;
}

// The rhythm stage over a slice of n samples from the clock's position. A silent slice
// is not shaped, but the smoothed gain and the Filter mode's cutoff follow it all the
// same, sample by sample, so the next sound meets them where they would be.
template <bool shapesSound>
void SynthEngine::runRhythm (const RhythmShape& shape, int n) noexcept
{
    if (shape.mode == rhythmOff)
    {
        rhythmGain = 1.0f;
        return;
    }

    float* left = scratchL.data();
    float* right = scratchR.data();
    const float depth = shape.depth;
    // Whether a step plays is looked up once per step, not once per sample.
    std::int64_t lastStep = std::numeric_limits<std::int64_t>::min();
    bool lastPlays = false;
    const auto isOpen = [&] (double beat)
    {
        const double x = swung (beat / shape.length, shape.swing);
        const double step = std::floor (x + stepTolerance);
        if ((std::int64_t) step != lastStep)
        {
            lastStep = (std::int64_t) step;
            lastPlays = stepPlays (lastStep, shape.steps, shape.mask);
        }
        return lastPlays && x - step < shape.gate;
    };
    const float smoothing = 1.0f - std::exp (-1.0f / (0.003f * sampleRate));

    switch (shape.mode)
    {
        case gateRhythm:
            for (int k = 0; k < n; ++k)
            {
                rhythmGain += ((isOpen (beatAfter (k)) ? 1.0f : 1.0f - depth) - rhythmGain) * smoothing;
                if constexpr (shapesSound)
                {
                    left[k] *= rhythmGain;
                    right[k] *= rhythmGain;
                }
            }
            break;

        case pumpRhythm:
            // The duck follows each beat, not each step, and recovers over its first 0.6 beat.
            for (int k = 0; k < n; ++k)
            {
                const double duck = std::max (0.0, 1.0 - fraction (beatAfter (k)) / 0.6);
                rhythmGain += (1.0f - 0.9f * depth * (float) (duck * duck) - rhythmGain) * smoothing;
                if constexpr (shapesSound)
                {
                    left[k] *= rhythmGain;
                    right[k] *= rhythmGain;
                }
            }
            break;

        case filterRhythm:
        {
            // The cutoff follows every 16th sample, counted across slices and blocks.
            const float follow = 1.0f - std::exp (-1.0f / (0.012f * sampleRate));
            for (int k = 0; k < n; ++k)
            {
                rhythmGain += ((isOpen (beatAfter (k)) ? 1.0f : 0.0f) - rhythmGain) * follow;
                if (rhythmControlCountdown <= 0)
                {
                    rhythmFilterL.setup (16000.0f * std::exp2 (-5.5f * depth * (1.0f - rhythmGain)), 0.35f, sampleRate);
                    rhythmFilterR.copyCoefficients (rhythmFilterL);
                    rhythmControlCountdown = rhythmControlInterval;
                }
                --rhythmControlCountdown;
                if constexpr (shapesSound)
                {
                    left[k] = rhythmFilterL.lowPass (left[k]);
                    right[k] = rhythmFilterR.lowPass (right[k]);
                }
            }
            rhythmFilterL.snapToZero();
            rhythmFilterR.snapToZero();
            break;
        }

        case panRhythm:
            // One sweep from side to side lasts four steps.
            if constexpr (shapesSound)
                for (int k = 0; k < n; ++k)
                {
                    const float v = depth * (float) std::sin (twoPi * beatAfter (k) / (4.0 * shape.length));
                    left[k] *= 1.0f - std::max (v, 0.0f);
                    right[k] *= 1.0f + std::min (v, 0.0f);
                }
            break;

        default:
            break;
    }
}

void SynthEngine::applyRhythm (int n, const RhythmShape& shape) noexcept
{
    runRhythm<true> (shape, n);
}

void SynthEngine::followRhythm (int n, const RhythmShape& shape) noexcept
{
    runRhythm<false> (shape, n);
}

bool SynthEngine::voicesMaySound (const RhythmShape& shape) const noexcept
{
    // The Filter mode's filters ring on after the voices have stopped.
    return arpVoice != nullptr || (shape.mode == filterRhythm && ! (rhythmFilterL.isSilent() && rhythmFilterR.isSilent()))
        || std::any_of (voices.begin(), voices.end(), [] (const SynthVoice& voice) { return voice.isActive(); });
}

} // namespace tavrel
