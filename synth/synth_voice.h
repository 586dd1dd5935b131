#pragma once

// One note of the synthesizer. Four synthesis methods, chosen by the patch's `engine`:
// two wavetable oscillators with up to seven unison copies, hard sync, phase and ring
// modulation (0), two FM operator pairs (1), two plucked strings (2), and the wavetable
// sound through three vowel formants (3). A sine layer, the filter, drive and the
// amplitude envelope follow. Control values (LFOs, glide, pitch, filter and formant
// coefficients, mip levels) change every 16 samples, counted across calls, so the audio
// does not depend on how the caller cuts its blocks.

#include "synth/engine_controls.h"
#include "synth/state_variable_filter.h"

#include <array>
#include <cstdint>
#include <span>

namespace tavrel
{

class SynthVoice
{
public:
    static constexpr int maxUnison = 7;
    static constexpr int pluckLineLength = 4096;   // a power of two: indices wrap by masking

    // Starts a note with the patch's settings; a voice may be restarted at any stage, and
    // its envelope then attacks from the level it has.
    void start (int note, float velocity, float sampleRate, const SynthPatch& patch,
                const EngineControls& controls, std::uint32_t serial) noexcept;

    // Adds n samples into left and right. The tables of `design` are blended with those of
    // `secondDesign` (the crossfade source or the morph design; may be null) by a weight
    // running from weightStart to weightEnd over the call. `live` is the gliding patch.
    void render (float* left, float* right, int n, const SoundDesign& design, const SoundDesign* secondDesign,
                 float weightStart, float weightEnd, const SynthPatch& live, const EngineControls& controls,
                 float pitchBend) noexcept;

    // Renders up to `maxTogether` FM voices as render() does, each into its own buffers,
    // which it adds to; a voice that is inactive or not an FM voice is left alone. Their
    // steps run side by side: a fed-back modulator waits on its own last sample, so one
    // voice alone leaves the processor idle most of the time.
    static constexpr int maxTogether = 8;   // two groups of four
    static void renderFmTogether (std::span<SynthVoice* const> voices, std::span<float* const> lefts,
                                  std::span<float* const> rights, int n, const SoundDesign& design,
                                  const SoundDesign* secondDesign, float weightStart, float weightEnd,
                                  const SynthPatch& live, const EngineControls& controls, float pitchBend) noexcept;

    // Key up: the envelope releases unless the sustain pedal holds the voice.
    void release() noexcept;

    // Key up while the sustain pedal is down: the voice sounds on until the pedal rises.
    void holdForPedal() noexcept;

    // Pedal up: a voice the pedal held releases.
    void releasePedal() noexcept;

    // Legato: takes a new note and glides there without a new attack.
    void glideTo (int note) noexcept;

    // Makes a freshly started note glide in from another pitch.
    void glideFrom (float pitch) noexcept { currentPitch = pitch; }

    // Stops at once: inactive, envelope idle at level 0, filters cleared.
    void silence() noexcept;

    bool isActive() const noexcept { return active; }
    bool isFm() const noexcept { return engine == fmKind; }
    bool isKeyDown() const noexcept { return keyDown; }
    bool isPedalHeld() const noexcept { return pedalHeld; }
    bool isReleasing() const noexcept { return ampStage == releaseStage; }
    int getNote() const noexcept { return note; }
    std::uint32_t getSerial() const noexcept { return serial; }
    float getCurrentPitch() const noexcept { return currentPitch; }
    float getTargetPitch() const noexcept { return targetPitch; }

private:
    enum EnvelopeStage : std::int32_t
    {
        idleStage = 0,
        attackStage = 1,
        decayStage = 2,
        sustainStage = 3,
        releaseStage = 4
    };

    struct PluckString
    {
        std::array<float, pluckLineLength> line {};
        std::int32_t write = 0;
        float state = 0.0f;   // loop filter
    };

    struct CallSettings;
    struct Progress;

    std::int32_t note = -1;
    bool active = false, keyDown = false, pedalHeld = false;
    std::uint32_t serial = 0;

    std::int32_t ampStage = idleStage;
    float ampLevel = 0.0f, attackStep = 1.0f, decayCoef = 0.0f, sustainLevel = 0.5f, releaseCoef = 0.0f;

    std::array<StateVariableFilter, 4> stages {};     // left 1, left 2, right 1, right 2
    std::array<StateVariableFilter, 6> formants {};   // left 1..3, right 1..3

    PluckString pluckA, pluckB;

    float sampleRate = 44100.0f, velocity = 0.8f, currentPitch = 60.0f, targetPitch = 60.0f;

    std::array<float, maxUnison> phaseA {}, phaseB {}, panLeft {}, panRight {};
    std::array<float, maxUnison> detuneRatio { 1.0f, 1.0f, 1.0f, 1.0f, 1.0f, 1.0f, 1.0f };

    float carrierPhase = 0.0f, modulatorPhase = 0.0f, secondCarrierPhase = 0.0f, secondModulatorPhase = 0.0f;
    float modulatorFeedback = 0.0f;   // the modulator's last output scaled to the phase it adds, in turns
    float fmRatio1 = 1.0f, fmRatio2 = 2.0f, fmRatio3 = 1.0f;

    float layerPhase = 0.0f, layerRatio = 2.0f;

    float lfoPhase = 0.0f, vibratoPhase = 0.0f, age = 0.0f, tremoloPhase = 0.0f, drift = 0.0f, driftTarget = 0.0f;

    float velBright = 0.5f, velDrive = 0.25f, syncRatio = 0.0f;
    std::int32_t driftCountdown = 0;

    // The pitch and filter envelope coefficients apply once per control step.
    float pitchEnv = 0.0f, pitchEnvCoef = 0.0f, filterEnv = 0.0f, filterEnvCoef = 0.0f;
    float fmEnv = 1.0f, fmEnvCoef = 0.0f, fm2Env = 1.0f, fm2EnvCoef = 0.0f, click = 0.0f, clickCoef = 0.0f;

    std::int32_t engine = 0, unisonCount = 1, intervalB = 0, filterType = 0, lfoTarget = 0, pitchA = 0;

    std::uint32_t rng = 12345;

    // Control values, kept between calls: they change only every 16 samples.
    std::int32_t controlCountdown = 0;
    std::int32_t clickSamples = 0;     // since the note started, for the click's tone
    float frequency = 440.0f;
    float mixA = 0.0f, mixB = 0.0f;    // pure to board-shaped wavetable
    float amplitudeMod = 1.0f;
    float loopGainA = 0.0f, loopGainB = 0.0f, periodA = 100.0f, periodB = 100.0f;
    std::int32_t mipLevelA = 0, mipLevelB = 0;

    void updateControls (const CallSettings&, const SynthPatch& live, float pitchBend) noexcept;
    // The right channel is left alone when `mono`: the caller copies the left one there.
    void applyFilter (float* left, float* right, int n, bool mono) noexcept;
    int stepEnvelope (float* levels, int n) noexcept;
    void renderWavetable (float* outL, float* outR, int n, int offset, const CallSettings&, const SynthPatch& live) noexcept;
    Progress beginRender (float* left, float* right, int n, const SoundDesign& design, const SoundDesign* secondDesign,
                          float weightStart, float weightEnd, const SynthPatch& live,
                          const EngineControls& controls) const noexcept;
    // Steps the controls and the envelope; false once the call's samples are done.
    bool beginStep (Progress&, const SynthPatch& live, float pitchBend) noexcept;
    // The sine layer, filter, drive and level; false once the voice has fallen idle.
    bool endStep (Progress&) noexcept;
    void endRender (const Progress&) noexcept;
    // One control step of up to four FM voices side by side per group.
    template <size_t groups>
    static void renderFmStep (std::span<SynthVoice* const> voices, std::span<Progress* const> steps,
                              const SynthPatch& live) noexcept;
    void renderPluck (float* outL, float* outR, int n, const CallSettings&, const SynthPatch& live) noexcept;
    void exciteString (PluckString&, float period, float brightness, float position, float amplitude) noexcept;
    bool stateIsFinite() const noexcept;
};

} // namespace tavrel
