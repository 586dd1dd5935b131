#include "chess/notation.h"
#include "processor/audio/output_guard.h"
#include "processor/tavrel_processor.h"

#include <benchmark/benchmark.h>

#include <malloc.h>

#include <cmath>
#include <memory>
#include <numbers>

namespace
{

using namespace tavrel;

constexpr double sampleRate = 48000.0;
constexpr int blockSize = 512;

void setParameter (TavrelAudioProcessor& processor, const char* id, float realValue)
{
    auto& parameter = *processor.parameters.getParameter (id);
    parameter.setValueNotifyingHost (parameter.convertTo0to1 (realValue));
}

// Every effect of the master chain at work: both macros up, the edits that add lofi,
// tape, chorus, drive, compression and Haas width, and every effect switch on.
void everyEffectOn (TavrelAudioProcessor& processor)
{
    for (const auto& [id, value] : { std::pair { ParamIds::reverb, 1.0f }, { ParamIds::delay, 1.0f },
                                     { ParamIds::drive, 0.6f }, { ParamIds::lofiAdd, 0.5f }, { ParamIds::wobbleAdd, 0.5f },
                                     { ParamIds::chorusAmt, 2.0f }, { ParamIds::ottAmt, 2.0f }, { ParamIds::haasAdd, 10.0f } })
        setParameter (processor, id, value);
    processor.handleUpdateNowIfNeeded();
}

// Twenty-two plies of a main line, each with its sound.
void playOpening (TavrelAudioProcessor& processor)
{
    const ProcessorLock::ScopedLockType held (processor.lock);
    for (const auto* san : { "e4", "e5", "Nf3", "Nc6", "Bb5", "a6", "Ba4", "Nf6", "O-O", "Be7", "Re1", "b5",
                             "Bb3", "d6", "c3", "O-O", "h3", "Nb8", "d4", "Nbd7", "Nbd2", "Bb7" })
    {
        auto after = processor.locked.position;
        applySanMove (after, san);
        MoveList moves;
        generateLegalMoves (processor.locked.position, moves);
        for (const auto& move : moves)
            if (makeMove (processor.locked.position, move) == after)
            {
                processor.commitMove (move, 0.0f, 0);
                break;
            }
    }
}

juce::MidiBuffer eightNoteChord (bool on)
{
    juce::MidiBuffer chord;
    for (const int note : { 48, 55, 60, 64, 67, 71, 74, 79 })
        chord.addEvent (on ? juce::MidiMessage::noteOn (1, note, (juce::uint8) 100) : juce::MidiMessage::noteOff (1, note), 0);
    return chord;
}

// A prepared processor with the default sound as it starts (0) or with every effect on (1).
std::unique_ptr<TavrelAudioProcessor> preparedProcessor (bool everyEffect)
{
    auto processor = std::make_unique<TavrelAudioProcessor>();
    if (everyEffect)
        everyEffectOn (*processor);
    processor->prepareToPlay (sampleRate, blockSize);
    return processor;
}

void renderBlocks (TavrelAudioProcessor& processor, juce::AudioBuffer<float>& buffer, int blocks)
{
    juce::MidiBuffer none;
    for (int i = 0; i < blocks; ++i)
        processor.processBlock (buffer, none);
}

// Presses (or releases) the chord, then renders `blocksAfter` blocks.
void playChord (TavrelAudioProcessor& processor, juce::AudioBuffer<float>& buffer, bool on, int blocksAfter)
{
    auto chord = eightNoteChord (on);
    processor.processBlock (buffer, chord);
    renderBlocks (processor, buffer, blocksAfter);
}

void measureBlocks (benchmark::State& state, TavrelAudioProcessor& processor, juce::AudioBuffer<float>& buffer)
{
    juce::MidiBuffer none;
    for (auto _ : state)
    {
        processor.processBlock (buffer, none);
        benchmark::DoNotOptimize (buffer.getReadPointer (0));
    }
    state.counters["x_realtime"] = benchmark::Counter (blockSize / sampleRate, benchmark::Counter::kIsIterationInvariantRate);
}

// The whole processBlock at 48 kHz in 512-sample blocks with an 8-note chord held: the
// default sound as it starts (0) or with every effect on (1).
void processBlockChord (benchmark::State& state)
{
    const juce::ScopedJuceInitialiser_GUI framework;
    auto processor = preparedProcessor (state.range (0) != 0);
    juce::AudioBuffer<float> buffer (2, blockSize);
    playChord (*processor, buffer, true, 200);   // past the fade of the first sound
    measureBlocks (state, *processor, buffer);
}

// The same instance once the chord has been played, released and every tail has died
// away: what a host pays for an instance that plays nothing.
void processBlockSilence (benchmark::State& state)
{
    const juce::ScopedJuceInitialiser_GUI framework;
    auto processor = preparedProcessor (state.range (0) != 0);
    juce::AudioBuffer<float> buffer (2, blockSize);
    playChord (*processor, buffer, true, 94);
    playChord (*processor, buffer, false, 94 * 60);   // a minute for the echoes and the reverb to die away
    measureBlocks (state, *processor, buffer);
}

// A host creating an instance and preparing it, and the memory one instance holds.
void createAndPrepare (benchmark::State& state)
{
    const juce::ScopedJuceInitialiser_GUI framework;
    std::size_t held = 0;
    for (auto _ : state)
    {
        const auto before = mallinfo2();
        auto processor = std::make_unique<TavrelAudioProcessor>();
        processor->prepareToPlay (sampleRate, blockSize);
        const auto after = mallinfo2();
        held = (after.uordblks + after.hblkhd) - (before.uordblks + before.hblkhd);
        benchmark::DoNotOptimize (processor.get());
    }
    state.counters["instance_MB"] = (double) held / (1024.0 * 1024.0);
}

// A view's snapshot of a game in its middle game: a fill when the game changed (the
// opening looked up again) and a fill when nothing did; a view fills at most one a frame.
void uiSnapshot (benchmark::State& state)
{
    const juce::ScopedJuceInitialiser_GUI framework;
    auto processor = std::make_unique<TavrelAudioProcessor>();
    playOpening (*processor);
    auto snapshot = std::make_unique<UiSnapshot>();
    const bool changed = state.range (0) != 0;
    for (auto _ : state)
    {
        if (changed)
            ++processor->published.gameVersion;
        processor->getUiSnapshot (*snapshot);
        benchmark::DoNotOptimize (snapshot.get());
    }
    state.counters["frames_per_fill"] = benchmark::Counter (1.0 / 60.0, benchmark::Counter::kIsIterationInvariantRate);
}

// The plug-in state after the opening with both A/B slots stored: saved (0), as a host
// does with every project it saves, and loaded (1), as when the project is opened.
void pluginState (benchmark::State& state)
{
    const juce::ScopedJuceInitialiser_GUI framework;
    auto processor = std::make_unique<TavrelAudioProcessor>();
    playOpening (*processor);
    processor->selectAbSlot (1);
    juce::MemoryBlock block;
    processor->getStateInformation (block);
    const bool loading = state.range (0) != 0;
    for (auto _ : state)
    {
        if (loading)
            processor->setStateInformation (block.getData(), (int) block.getSize());
        else
            processor->getStateInformation (block);
        benchmark::DoNotOptimize (block.getData());
    }
    state.counters["bytes"] = (double) block.getSize();
}

// The output guard alone over a stereo block: the measurement and the gain stage.
void outputGuardBlock (benchmark::State& state)
{
    OutputGuard guard;
    guard.prepare (sampleRate);
    juce::AudioBuffer<float> block (2, blockSize);
    for (int i = 0; i < blockSize; ++i)
        for (int channel = 0; channel < 2; ++channel)
            block.setSample (channel, i, 0.1f * std::sin (2.0f * std::numbers::pi_v<float> * 440.0f * (float) i / (float) sampleRate));
    const std::array<float, numFxStages> stagePeaks { 0.1f, 0.1f, 0.1f, 0.1f, 0.1f, 0.1f, 0.1f, 0.1f, 0.1f };

    for (auto _ : state)
    {
        benchmark::DoNotOptimize (guard.measure (block, stagePeaks, 1.0f));
        guard.applyGain (block);
        benchmark::DoNotOptimize (block.getReadPointer (0));
    }
    state.counters["x_realtime"] = benchmark::Counter (blockSize / sampleRate, benchmark::Counter::kIsIterationInvariantRate);
}

} // namespace

BENCHMARK (outputGuardBlock)->Unit (benchmark::kMicrosecond);
BENCHMARK (processBlockChord)->ArgName ("everyEffect")->DenseRange (0, 1)->Unit (benchmark::kMicrosecond);
BENCHMARK (processBlockSilence)->ArgName ("everyEffect")->DenseRange (0, 1)->Unit (benchmark::kMicrosecond);
BENCHMARK (createAndPrepare)->Unit (benchmark::kMillisecond);
BENCHMARK (uiSnapshot)->Arg (0)->Arg (1)->Unit (benchmark::kMicrosecond);
BENCHMARK (pluginState)->Arg (0)->Arg (1)->Unit (benchmark::kMicrosecond);
