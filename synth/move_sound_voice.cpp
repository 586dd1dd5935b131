#include "synth/move_sound_voice.h"

#include "chess/position.h"
#include "synth/float_lanes.h"
#include "synth/random_draws.h"
#include "synth/sample_checks.h"

#include <algorithm>
#include <cmath>

namespace tavrel
{

namespace
{
    constexpr float twoPi = 6.28318530718f;
    constexpr int filterInterval = 16;

    // The shape of each piece's sound: filter, level and envelope (times in seconds).
    struct PieceSound
    {
        float cutoff, sweepHz, sweepTime, resonance, level, attack, decay, sustain, release, hold;
    };

    constexpr std::array<PieceSound, 6> pieceSounds { {
        { 1500.0f, 4500.0f, 0.07f, 0.3f, 0.5f, 0.002f, 0.22f, 0.0f, 0.12f, 0.12f },    // pawn
        { 9000.0f, 0.0f, 0.2f, 0.05f, 0.42f, 0.001f, 0.9f, 0.0f, 0.5f, 0.3f },         // knight
        { 1100.0f, 3500.0f, 0.3f, 0.45f, 0.32f, 0.01f, 0.5f, 0.3f, 0.4f, 0.35f },      // bishop
        { 450.0f, 1400.0f, 0.18f, 0.25f, 0.5f, 0.004f, 0.6f, 0.55f, 0.35f, 0.45f },    // rook
        { 1400.0f, 3000.0f, 0.6f, 0.2f, 0.27f, 0.05f, 1.0f, 0.55f, 0.9f, 0.6f },       // queen
        { 2400.0f, 800.0f, 0.5f, 0.1f, 0.26f, 0.12f, 1.4f, 0.45f, 1.4f, 0.8f },        // king
    } };

    // The value of a captured piece, by kind; a king is never taken.
    constexpr std::array<float, 7> captureValues { 0.0f, 1.0f, 3.0f, 3.0f, 5.0f, 9.0f, 0.0f };

    // The queen's five saws, detuned around the note.
    constexpr std::array<float, 5> queenDetune { 0.989f, 0.9955f, 1.0f, 1.005f, 1.0105f };

    float noteToHz (float note) noexcept { return 440.0f * std::exp2 ((note - 69.0f) / 12.0f); }

    float wrapUnit (float x) noexcept { return x >= 0.0f && x < 1.0f ? x : x - std::floor (x); }

    // One cycle of a sine and a guard point, summed from its series at compile time:
    // a mate sound needs a dozen sines per sample, and a table read is several times
    // cheaper than std::sin. Linear reads between its points stay within 3e-7.
    constexpr int sineTableSize = 4096;
    constexpr auto sineTable = []
    {
        std::array<float, sineTableSize + 1> table {};
        for (int i = 0; i <= sineTableSize; ++i)
        {
            // Folded into a quarter cycle either side of 0, where the series converges fast.
            const int quarter = sineTableSize / 4;
            const int j = i % sineTableSize;
            const int folded = j <= quarter ? j : (j <= 3 * quarter ? 2 * quarter - j : j - 4 * quarter);
            const double t = 6.283185307179586 * folded / sineTableSize;
            double term = t, sum = t;
            for (int n = 1; n < 12; ++n)
            {
                term *= -t * t / ((2 * n) * (2 * n + 1));
                sum += term;
            }
            table[(size_t) i] = (float) sum;
        }
        return table;
    }();

    // The king's partial phases are whole cycles in 2^32 steps, so they wrap by themselves
    // and their top bits index the table directly.
    constexpr int phaseFractionBits = 20;
    constexpr std::uint32_t phaseFractionMask = (1u << phaseFractionBits) - 1;
    static_assert (sineTableSize == 1 << (32 - phaseFractionBits));

    // Where a phase in [0, 1) lies in the table: a point and the fraction toward the next.
    struct TablePosition
    {
        int index;
        float fraction;
    };

    TablePosition tablePosition (float phase) noexcept
    {
        const float position = std::min (std::max (0.0f, phase * (float) sineTableSize), (float) sineTableSize);   // NaN gives 0
        const int index = std::min ((int) position, sineTableSize - 1);
        return { index, position - (float) index };
    }

    float readSine (int index, float fraction) noexcept
    {
        const float a = sineTable[(size_t) index];
        return a + (sineTable[(size_t) index + 1] - a) * fraction;
    }

    // sin (2 pi phase) for a phase in [0, 1).
    float sinPhase (float phase) noexcept
    {
        const auto at = tablePosition (phase);
        return readSine (at.index, at.fraction);
    }

    // sin (2 pi x) for any x.
    float sinCycle (float x) noexcept { return sinPhase (x - std::floor (x)); }

    // PolyBLEP: the correction that takes the alias out of a step at phase 0.
    float blep (float t, float dt) noexcept
    {
        if (t < dt)
        {
            const float x = t / dt;
            return 2.0f * x - x * x - 1.0f;
        }
        if (t > 1.0f - dt)
        {
            const float x = (t - 1.0f) / dt;
            return x * x + 2.0f * x + 1.0f;
        }
        return 0.0f;
    }

    float pulse (float phase, float width, float dt) noexcept
    {
        return (phase < width ? 1.0f : -1.0f) + blep (phase, dt) - blep (wrapUnit (phase + 1.0f - width), dt);
    }

    float saw (float phase, float dt) noexcept { return 2.0f * phase - 1.0f - blep (phase, dt); }

    // An event as the voice can play it: finite pitches on the keyboard, a velocity of
    // 0..1 and a known captured piece.
    MoveSoundEvent playable (MoveSoundEvent event) noexcept
    {
        for (auto* pitch : { &event.pitchFrom, &event.pitchTo })
            *pitch = std::isfinite (*pitch) ? std::clamp (*pitch, 0.0f, 127.0f) : 60.0f;
        event.velocity = clampControl (event.velocity, 0.0f, 1.0f);
        if (event.captured < 0 || event.captured >= (std::int32_t) captureValues.size())
            event.captured = 0;
        // Checkmate always sounds the king, whatever piece gave it.
        if (event.mate || event.kind < pawn || event.kind > king)
            event.kind = king;
        return event;
    }
}

void MoveSoundVoice::start (const MoveSoundEvent& newEvent, float newSampleRate, const EngineControls& controls,
                            std::uint32_t newSerial) noexcept
{
    event = playable (newEvent);
    serial = newSerial;
    sampleRate = newSampleRate;
    active = true;
    filter.clear();
    phases = {};
    partialPhases = {};
    fmPhase = subPhase = tremoloPhase = ringPhase = 0.0f;
    filterCountdown = 0;

    const bool whiteMoved = event.side >= 1;
    const auto& sound = pieceSounds[(size_t) event.kind - 1];
    baseCutoff = sound.cutoff * (whiteMoved ? 1.15f : 0.75f);
    sweepHz = sound.sweepHz;
    sweepTime = sound.sweepTime;
    resonance = sound.resonance;
    level = sound.level;
    float release = sound.release, hold = sound.hold;

    pitchDrop = 0.0f;
    fmIndex = 0.0f;
    glideTime = 0.001f;
    partialCount = 0;
    const float glideFactor = atLeast (controls.moveSoundGlide, 0.0f);
    switch (event.kind)
    {
        case pawn:
            pulseWidth = whiteMoved ? 0.5f : 0.25f;
            break;
        case knight:
            fmRatio = whiteMoved ? 3.5f : 1.414f;
            fmIndex = whiteMoved ? 5.0f : 7.0f;
            pitchDrop = 12.0f;
            break;
        case bishop:
            glideTime = 0.35f * glideFactor + 0.02f;
            break;
        case queen:
            glideTime = 0.25f * glideFactor + 0.02f;
            break;
        case king:
            // The root, a third (minor for Black, major for White) and the fifth.
            partialRatio = { 1.0f, std::exp2 ((whiteMoved ? 4.0f : 3.0f) / 12.0f), std::exp2 (7.0f / 12.0f), 2.0f, 0.5f };
            partialCount = 3;
            break;
        default:
            break;
    }
    if (event.mate)
    {
        partialCount = 5;   // and the octave above and below
        level *= 1.2f;
        release = 3.0f;
        hold = 2.0f;
    }

    float startPitch = event.pitchFrom;
    if (event.promotion)
    {
        glideTime = 0.3f;
        startPitch = event.pitchTo - 12.0f;
    }
    freq = noteToHz (glideTime > 0.002f ? startPitch : event.pitchTo);
    targetFreq = noteToHz (event.pitchTo);
    glideCoef = 1.0f - std::exp (-1.0f / (glideTime * sampleRate));

    // A length of 0 still lets the sound go: it is held for one sample at least.
    const float length = clampControl (controls.moveSoundLength, 0.0f, 16.0f);
    holdSamples = std::max ((std::int32_t) (hold * length * sampleRate), 1);
    envelope.setSampleRate (sampleRate);
    envelope.setParameters ({ sound.attack, sound.decay * std::sqrt (length), sound.sustain, release * std::sqrt (length) });
    envelope.noteOn();

    sweepEnv = 1.0f;
    sweepCoef = std::exp (-1.0f / (std::max (sweepTime, 0.005f) * sampleRate));
    pitchDropCoef = std::exp (-1.0f / (0.03f * sampleRate));
    fmIndexCoef = std::exp (-1.0f / (0.25f * sampleRate));

    const float value = captureValues[(size_t) event.captured];
    noise = event.captured > 0 ? 0.07f * value + 0.35f : 0.0f;
    noiseCoef = std::exp (-1.0f / ((0.03f * value + 0.04f) * sampleRate));
    driveGain = 0.35f * value + 1.0f;

    ring = event.check ? 0.6f : 0.0f;

    const float q = (clampControl (event.pan, -1.0f, 1.0f) + 1.0f) * twoPi / 8.0f;
    panLeft = std::cos (q);
    panRight = std::sin (q);
    velocity = event.velocity;
}

void MoveSoundVoice::silence() noexcept
{
    active = false;
    envelope.reset();
    filter.clear();
}

float MoveSoundVoice::oscillator (float inc) noexcept
{
    float& phase = phases[0];
    float o = 0.0f;
    switch (event.kind)
    {
        case pawn:
            o = pulse (phase, pulseWidth, inc);
            break;
        case knight:
            o = sinCycle (phase + sinCycle (fmPhase) * fmIndex / twoPi);
            fmPhase = wrapUnit (fmPhase + inc * fmRatio);
            fmIndex *= fmIndexCoef;
            break;
        case bishop:
            o = saw (phase, inc);
            break;
        case rook:
            o = 0.55f * pulse (phase, 0.5f, inc) + 0.8f * sinPhase (subPhase);
            subPhase = wrapUnit (subPhase + 0.5f * inc);
            break;
        case queen:
            for (size_t s = 0; s < queenDetune.size(); ++s)
            {
                const float dt = inc * queenDetune[s];
                o += saw (phases[s], dt);
                phases[s] = wrapUnit (phases[s] + dt);
            }
            return 0.38f * o;
        default:
            // Each partial with its second and third harmonics, through sin 2a = 2 sin a cos a
            // and sin 3a = sin a (3 - 4 sin^2 a); the cosine is the table a quarter on.
            for (size_t l = 0; l < (size_t) partialCount; ++l)
            {
                const int index = (int) (partialPhases[l] >> phaseFractionBits);
                const float fraction = (float) (partialPhases[l] & phaseFractionMask) * (1.0f / (float) (phaseFractionMask + 1));
                const float s = readSine (index, fraction);
                const float c = readSine ((index + sineTableSize / 4) & (sineTableSize - 1), fraction);
                o += s * (1.3f + 0.5f * c - 0.4f * s * s);
                partialPhases[l] += (std::uint32_t) (std::int64_t) (inc * partialRatio[l] * 4294967296.0f);
            }
            return 0.45f * o;
    }
    phase = wrapUnit (phase + inc);
    return o;
}

void MoveSoundVoice::render (float* left, float* right, int n, const EngineControls& controls, float material,
                             float tension, float kingDanger) noexcept
{
    if (! active)
        return;

    const float influence = controls.influence;
    const float brightness = std::exp2 ((float) event.side * material * influence * 1.2f);
    const float filterResonance = clampControl (0.4f * influence * tension + resonance, 0.0f, 0.95f);
    const float drive = (0.8f * influence * tension + 1.0f) * driveGain;
    const float driveNorm = 1.0f / saturate (drive);
    const float tremoloDepth = 0.7f * influence * kingDanger;
    const float tremoloStep = (9.0f * kingDanger + 4.0f) / sampleRate;
    const float gain = level * velocity;
    const float period = 1.0f / sampleRate;

    for (int done = 0; done < n;)
    {
        if (filterCountdown <= 0)
        {
            filter.setup (sweepEnv * sweepHz + brightness * baseCutoff, filterResonance, sampleRate);
            filterCountdown = filterInterval;
        }

        // A run reaches the next filter set-up at most. The envelope goes first: it decides
        // how many samples still sound, so the sound stops on its last sample, and draws
        // no more noise, whatever the caller's block.
        std::array<float, filterInterval> env {}, signal {};
        const int wanted = std::min (filterCountdown, n - done);
        int count = 0;
        while (count < wanted)
        {
            if (holdSamples > 0 && --holdSamples == 0)
                envelope.noteOff();
            env[(size_t) count++] = envelope.getNextSample();
            if (! envelope.isActive())
                break;
        }

        for (size_t k = 0; k < (size_t) count; ++k)
        {
            freq += (targetFreq - freq) * glideCoef;
            float frequency = freq;
            if (pitchDrop > 0.01f)
            {
                frequency *= std::exp2 (pitchDrop / 12.0f);
                pitchDrop *= pitchDropCoef;
            }
            const float inc = frequency * period;

            float o = oscillator (inc);
            if (ring > 0.0f)
            {
                o *= 1.0f - ring + ring * sinPhase (ringPhase);
                ringPhase = wrapUnit (ringPhase + 1.414f * inc);
            }
            if (noise > 0.0005f)
            {
                o += noise * signedDraw (rng);
                noise *= noiseCoef;
            }
            signal[k] = filter.lowPass (o);
            sweepEnv *= sweepCoef;
        }

        // Apart from the filter's loop, so the saturation of one sample need not wait for the last.
        for (size_t k = 0; k < (size_t) count; ++k)
            signal[k] = saturate (signal[k] * drive) * driveNorm;

        if (tremoloDepth > 0.001f)
            for (size_t k = 0; k < (size_t) count; ++k)
            {
                signal[k] *= 1.0f - (0.5f * sinPhase (tremoloPhase) + 0.5f) * tremoloDepth;
                tremoloPhase = wrapUnit (tremoloPhase + tremoloStep);
            }

        for (int k = 0; k < count; ++k)
        {
            const float out = env[(size_t) k] * gain * signal[(size_t) k];
            left[done + k] += out * panLeft;
            right[done + k] += out * panRight;
        }

        filterCountdown -= count;
        done += count;
        if (! envelope.isActive())
        {
            active = false;
            return;
        }
    }
}

} // namespace tavrel
