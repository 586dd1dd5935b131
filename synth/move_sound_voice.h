#pragma once

// A one-shot move sound, started for each committed chess move. The moving piece picks
// the sound (a pulse for the pawn, FM for the knight, a gliding saw for the bishop, a
// square with a sub-octave for the rook, five detuned saws for the queen, a chord of
// partials for the king and for checkmate); a capture adds a noise burst and drive, a
// check a ring modulation, a promotion a rising octave. Each passes a swept low-pass
// and a hold-then-release envelope, and ends by itself. The filter follows every 16th
// sample, counted across calls, so the sound does not depend on how blocks are cut.

#include "synth/engine_controls.h"
#include "synth/move_sound_event.h"
#include "synth/state_variable_filter.h"

#include <juce_audio_basics/juce_audio_basics.h>

#include <array>
#include <cstdint>

namespace tavrel
{

class MoveSoundVoice
{
public:
    static constexpr int maxPartials = 5;

    // Starts the sound of a move; reads the controls' move-sound length and glide factors.
    void start (const MoveSoundEvent& event, float sampleRate, const EngineControls& controls, std::uint32_t serial) noexcept;

    // Adds n samples into left and right. The engine's smoothed board features colour
    // the sound: the mover's material brightens it, tension adds resonance and drive,
    // king danger a 4-13 Hz tremolo, each scaled by the controls' influence.
    void render (float* left, float* right, int n, const EngineControls& controls, float material, float tension,
                 float kingDanger) noexcept;

    void silence() noexcept;

    bool isActive() const noexcept { return active; }
    std::uint32_t getSerial() const noexcept { return serial; }

private:
    bool active = false;
    std::uint32_t serial = 0;
    MoveSoundEvent event;
    float sampleRate = 44100.0f;
    juce::ADSR envelope;
    StateVariableFilter filter;

    // The main phase or the queen's saws (0..1), the king's partials (2^32 steps a cycle),
    // then the other oscillators.
    std::array<float, maxPartials> phases {};
    std::array<std::uint32_t, maxPartials> partialPhases {};
    float fmPhase = 0.0f, subPhase = 0.0f, tremoloPhase = 0.0f, ringPhase = 0.0f;

    float freq = 440.0f, targetFreq = 440.0f, glideCoef = 1.0f, glideTime = 0.001f;
    float baseCutoff = 2000.0f, sweepHz = 2000.0f, sweepTime = 0.2f, sweepEnv = 1.0f, sweepCoef = 0.0f;
    float resonance = 0.2f, level = 0.5f;
    float pulseWidth = 0.5f, fmRatio = 1.0f, fmIndex = 0.0f, fmIndexCoef = 0.0f, pitchDrop = 0.0f, pitchDropCoef = 0.0f;
    std::array<float, maxPartials> partialRatio {};
    std::int32_t partialCount = 0;
    float noise = 0.0f, noiseCoef = 0.0f, driveGain = 1.0f, ring = 0.0f;
    float panLeft = 0.707f, panRight = 0.707f, velocity = 0.8f;
    std::int32_t holdSamples = 0;
    std::int32_t filterCountdown = 0;   // samples until the next filter set-up
    std::uint32_t rng = 22222;          // kept from sound to sound

    float oscillator (float inc) noexcept;
};

} // namespace tavrel
