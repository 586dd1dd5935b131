#pragma once

// What the two offline renderers (the whole game, a loop phrase) share: the sound they
// design their positions with, where their audio goes, and a synthesizer of their own.
// They run on the render threads, never on the audio thread, whose synthesizer they
// never touch; the same job always renders the same samples.

#include "processor/position_sound/sound_record.h"
#include "synth/engine_controls.h"
#include "synth/synth_engine.h"

#include <juce_audio_basics/juce_audio_basics.h>

#include <cstdint>
#include <memory>

namespace tavrel
{

inline constexpr double renderSampleRate = 48000.0;

// Samples of one beat at `bpm` at the render rate.
inline double renderSamplesPerBeat (double bpm) noexcept
{
    return renderSampleRate * 60.0 / bpm;
}

// The settings a render designs and plays every position with, taken from the processor
// when the render began.
struct RenderSound
{
    SoundKeyValues keys {};            // "seed", "variation", ... in SoundKeyParameters order
    std::uint64_t categoryMask = 0;    // the instruments allowed (bit i = archetype i); 0 = all
    std::int32_t evolve = 0;
    EngineControls controls;
    double tempo = defaultTempo;       // bpm, usable (see usableTempo)
};

// Where a render's audio goes and whom it asks whether to go on: the render threads
// pass a WAV file, tests and benchmarks a place of their own.
class RenderOutput
{
public:
    virtual ~RenderOutput() = default;

    // Keeps the two channels of `audio`; false when they could not be kept.
    virtual bool write (const juce::AudioBuffer<float>& audio) = 0;

    // Asked before every bar or chunk: true ends the render, keeping what was written.
    virtual bool shouldStop() = 0;

    // The share of the render done so far, 0..1.
    virtual void reportProgress (float share) = 0;
};

enum class RenderEnd
{
    finished,
    stopped,   // shouldStop said so; what was written is whole
    failed     // a write failed
};

// A synthesizer of a render's own at the render rate, playing slice by slice in the
// order the audio thread plays a block: transport, patch, then the slice's events, then
// voices and effects. So a render sounds as the instrument plays live, and a note that
// starts with a new sound takes that sound's patch: a voice keeps the engine, unison and
// filter it starts with, and started before the patch update it would play the bar
// before's. Every sample it hands out is finite and within +-0.5.
class OfflineSynth
{
public:
    OfflineSynth (const RenderSound& sound, int maxSlice);

    SynthEngine& engine() noexcept { return *synth; }
    const EngineControls& controls() const noexcept { return sound.controls; }

    // The next `numSamples` (at most maxSlice) from `beat`; `playEvents` (SynthEngine&)
    // starts and stops notes before they render. The slice lives until the next call.
    template <typename Events>
    const juce::AudioBuffer<float>& render (int numSamples, double beat, Events&& playEvents) noexcept
    {
        begin (numSamples, beat);
        playEvents (*synth);
        return finish();
    }

private:
    const RenderSound& sound;
    std::unique_ptr<SynthEngine> synth = std::make_unique<SynthEngine>();
    juce::AudioBuffer<float> storage;
    juce::AudioBuffer<float> slice;

    void begin (int numSamples, double beat) noexcept;
    const juce::AudioBuffer<float>& finish() noexcept;
};

} // namespace tavrel
