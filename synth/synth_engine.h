#pragma once

// The synthesizer: sixteen voices played from held keys or the arpeggiator, a
// tempo-synced step clock with rhythm modes, twelve move-sound voices and the master
// effect chain, turning a SoundDesign and the per-block EngineControls into stereo
// audio. One instance is used by one thread. After `prepare` nothing here allocates,
// locks or throws. The engine reads the designs it is given but does not own them: a
// design must stay alive and unchanged until the next `setSound` (or `setMorphDesign`).
//
// Silence costs next to nothing: voices and move sounds that are not sounding are not
// rendered, and the effect chain rests once its tails have died away. The clock and the
// rhythm stage's smoothed gain still run through every slice, so nothing that sounds
// later depends on the skipping.

#include "synth/engine_controls.h"
#include "synth/fx_chain.h"
#include "synth/held_notes.h"
#include "synth/move_sound_voice.h"
#include "synth/state_variable_filter.h"
#include "synth/synth_voice.h"

#include <juce_audio_basics/juce_audio_basics.h>

#include <array>
#include <cstdint>
#include <vector>

namespace tavrel
{

class SynthEngine
{
public:
    static constexpr int numVoices = 16;
    static constexpr int numMoveVoices = 12;
    static constexpr int maxSlice = 2048;   // the scratch buffers' length

    // Sizes every buffer for the sample rate and blocks of up to maxBlock samples, and
    // silences every voice; the only call that allocates.
    void prepare (double sampleRate, int maxBlock);

    // Every voice and move sound off, held keys and pedal dropped, every effect state
    // cleared. Patches, designs and the clock stay.
    void reset() noexcept;

    // Before a new design: keeps a copy of the current design's tables in `scratch` and
    // crossfades from it over 0.3 s. Does nothing without a current design.
    void beginWavetableCrossfade (SoundDesign& scratch) noexcept;

    // The design to play. The first one is taken at once, without a glide.
    void setSound (const SoundDesign* design) noexcept;

    // The morph-B design (null for none).
    void setMorphDesign (const SoundDesign* design) noexcept { morphDesign = design; }

    // Rebuilds the target patch from the design and the controls and glides the live
    // patch toward it for a block of numSamples.
    void updatePatch (int numSamples, const EngineControls& controls) noexcept;

    // The host's beat position, tempo (see usableTempo) and transport state.
    void setTransport (double ppq, double bpm, bool playing) noexcept;

    // Semitones added to every voice's pitch.
    void setPitchBend (float semitones) noexcept;

    // Where a note comes from: a key of the player's, or a phrase that plays for the keys
    // held (the melody, arpeggio and chord phrases, the loop). Only a key restarts a clock
    // that runs on its own: a phrase's notes, with gaps between them, are no keys.
    enum class NoteFrom
    {
        key,
        phrase
    };

    void noteOn (int note, float velocity, const EngineControls& controls, NoteFrom from = NoteFrom::key) noexcept;

    // The player's first key went down: with the transport stopped, the clock starts again
    // at 0 and fires its first step. A key's note-on does this itself; a phrase mode, whose
    // keys the engine never sees, calls it at the key's sample.
    void restartFreeClock() noexcept;
    void noteOff (int note) noexcept;
    void setSustainPedal (bool down) noexcept;

    // Drops every held key; voices the pedal does not hold release.
    void allNotesOff() noexcept;

    void triggerMoveSound (const MoveSoundEvent& event, const EngineControls& controls) noexcept;

    // Adds numSamples of voices and move sounds into the buffer from startSample: left
    // to channel 0, right to channel 1 (dropped for a one-channel buffer).
    void renderBlock (juce::AudioBuffer<float>& buffer, int startSample, int numSamples, const EngineControls& controls) noexcept;

    // Runs the master effect chain over channels 0 and 1 of the whole buffer; leaves a
    // one-channel buffer alone.
    void processMasterFx (juce::AudioBuffer<float>& buffer, const EngineControls& controls) noexcept;

    // Whether silent voices, move sounds and effects skip their work (on unless a test
    // renders the same without it).
    void setSilenceSkipping (bool on) noexcept;

    const SynthPatch& getTargetPatch() const noexcept { return targetPatch; }
    const SynthPatch& getLivePatch() const noexcept { return livePatch; }
    const SynthVoice& getVoice (int index) const noexcept { return voices[(size_t) index]; }
    const MoveSoundVoice& getMoveVoice (int index) const noexcept { return moveVoices[(size_t) index]; }
    const HeldNotes& getHeldNotes() const noexcept { return held; }
    std::int32_t getPatternStep() const noexcept { return patternStep; }
    const FxChain& getFxChain() const noexcept { return fx; }
    FxChain& getFxChain() noexcept { return fx; }

private:
    std::array<MoveSoundVoice, numMoveVoices> moveVoices {};
    std::array<SynthVoice, numVoices> voices {};
    const SoundDesign* currentDesign = nullptr;
    SoundDesign* fadeSource = nullptr;
    SynthPatch targetPatch, livePatch;
    float wavetableFade = 1.0f;
    float pitchBend = 0.0f;
    float morphAmount = 0.0f;
    float lastNote = -1.0f;
    const SoundDesign* morphDesign = nullptr;
    HeldNotes held;
    double ppq = 0.0;
    // The beat position is counted in samples from the clock's last jump or tempo change,
    // not summed slice by slice, so every sample has the same beat however blocks are cut.
    double clockOrigin = 0.0;
    std::int64_t clockSamples = 0;
    double bpm = 120.0;
    bool playing = false;
    std::int32_t stepIndex = -1;
    std::int32_t patternStep = 0;
    std::int32_t arpCounter = 0;
    std::int32_t arpGateSamples = 0;
    std::uint32_t arpSeed = 777;
    float velocity = 0.8f;
    float rhythmGain = 1.0f;
    SynthVoice* arpVoice = nullptr;
    StateVariableFilter rhythmFilterL, rhythmFilterR;
    float smoothedMaterial = 0.0f, smoothedTension = 0.0f, smoothedKingDanger = 0.0f;
    std::uint32_t voiceSerial = 0;
    float sampleRate = 44100.0f;
    static constexpr int rhythmControlInterval = 16;
    int rhythmControlCountdown = 0;  // samples until the Filter mode's next cutoff, across blocks

    // What the rhythm stage follows over a slice: the mode, its depth and the pattern.
    struct RhythmShape
    {
        std::int32_t mode = rhythmOff;   // rhythmOff too when the depth is too small to shape
        float depth = 0.0f;
        double length = 0.25;            // beats per step
        double swing = 0.0;
        std::int32_t steps = 16, mask = 0;
        float gate = 0.0f;
    };

    bool skipsSilence = true;
    bool takeTargetAtOnce = false;   // the first design's first update does not glide
    std::vector<float> scratchL, scratchR;
    std::vector<float> voiceSignals;   // left and right of each voice rendered together
    FxChain fx;

    // Step clock, rhythm modes and arpeggiator (step_clock.cpp).
    bool arpeggiating (const EngineControls& controls) const noexcept;
    double stepLength() const noexcept;
    double stepSwing() const noexcept;
    double swingTime (double x) const noexcept;
    void moveClockTo (double beats) noexcept;
    double beatAfter (std::int64_t samples) const noexcept;
    void advanceClock (int samples) noexcept;
    void arpStep (std::int32_t step, const EngineControls& controls) noexcept;
    void endArpNote() noexcept;
    int runStepClock (int available, const EngineControls& controls) noexcept;
    RhythmShape rhythmShape (const EngineControls& controls) const noexcept;
    template <bool shapesSound>
    void runRhythm (const RhythmShape&, int n) noexcept;
    // Shapes the scratch's n samples; or, over a slice the voices skip, only follows it.
    void applyRhythm (int n, const RhythmShape&) noexcept;
    void followRhythm (int n, const RhythmShape&) noexcept;
    bool voicesMaySound (const RhythmShape&) const noexcept;

    void renderVoices (int length, const SoundDesign* second, float weightStart, float weightEnd,
                       const EngineControls& controls) noexcept;
    void renderMoveSounds (float* left, float* right, int n, const EngineControls& controls) noexcept;
    SynthVoice& voiceToSteal (bool preferReleased) noexcept;
};

} // namespace tavrel
