#include "synth/move_sound_voice.h"

#include "chess/position.h"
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

    // sin (2 pi x) for any x: folded into a quarter cycle, where the series up to the
    // 11th power is exact to float precision. Several times cheaper than std::sin, and a
    // mate sound needs a dozen sines per sample.
    float sinCycle (float x) noexcept
    {
        float q = x - std::floor (x + 0.5f);
        q = q > 0.25f ? 0.5f - q : (q < -0.25f ? -0.5f - q : q);
        const float t = twoPi * q;
        const float t2 = t * t;
        return t * (1.0f + t2 * (-1.0f / 6.0f + t2 * (1.0f / 120.0f + t2 * (-1.0f / 5040.0f
                    + t2 * (1.0f / 362880.0f + t2 * (-1.0f / 39916800.0f))))));
    }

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

    // tanh through one exponential; exactly +-1 far out.
    float saturate (float x) noexcept { return 1.0f - 2.0f / (std::exp (2.0f * x) + 1.0f); }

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
            o = 0.55f * pulse (phase, 0.5f, inc) + 0.8f * sinCycle (subPhase);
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
            // and sin 3a = sin a (3 - 4 sin^2 a).
            for (size_t l = 0; l < (size_t) partialCount; ++l)
            {
                const float s = sinCycle (phases[l]), c = sinCycle (phases[l] + 0.25f);
                o += s * (1.3f + 0.5f * c - 0.4f * s * s);
                phases[l] = wrapUnit (phases[l] + inc * partialRatio[l]);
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

    for (int k = 0; k < n; ++k)
    {
        if (holdSamples > 0 && --holdSamples == 0)
            envelope.noteOff();

        freq += (targetFreq - freq) * glideCoef;
        float frequency = freq;
        if (pitchDrop > 0.01f)
        {
            frequency *= std::exp2 (pitchDrop / 12.0f);
            pitchDrop *= pitchDropCoef;
        }
        const float inc = frequency / sampleRate;

        float o = oscillator (inc);
        if (ring > 0.0f)
        {
            o *= 1.0f - ring + ring * sinCycle (ringPhase);
            ringPhase = wrapUnit (ringPhase + 1.414f * inc);
        }
        if (noise > 0.0005f)
        {
            o += noise * signedDraw (rng);
            noise *= noiseCoef;
        }

        if (filterCountdown <= 0)
        {
            filter.setup (sweepEnv * sweepHz + brightness * baseCutoff, filterResonance, sampleRate);
            filterCountdown = filterInterval;
        }
        --filterCountdown;
        sweepEnv *= sweepCoef;

        float y = saturate (filter.lowPass (o) * drive) * driveNorm;
        if (tremoloDepth > 0.001f)
        {
            y *= 1.0f - (0.5f * sinCycle (tremoloPhase) + 0.5f) * tremoloDepth;
            tremoloPhase = wrapUnit (tremoloPhase + tremoloStep);
        }

        const float out = envelope.getNextSample() * gain * y;
        left[k] += out * panLeft;
        right[k] += out * panRight;

        // The sound ends on the sample its envelope does, whatever the caller's block.
        if (! envelope.isActive())
        {
            active = false;
            return;
        }
    }
}

} // namespace tavrel
