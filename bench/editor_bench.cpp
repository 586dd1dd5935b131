// The window's costs at scale 1: opening it (construction to the first painted frame),
// painting one frame of the full view's Play page, both in software as the window draws,
// and one tick of the full view's frame timer with the board's animation frame and the
// board painted, as every frame of a running game does (the budget is 16 ms).

#include "editor/board/board_component.h"
#include "editor/window/tavrel_editor.h"
#include "processor/tavrel_processor.h"

#include <benchmark/benchmark.h>

#include <memory>

namespace
{

using namespace tavrel;

// The framework's GUI, started once for the program, on this (the message) thread.
juce::ScopedJuceInitialiser_GUI& framework()
{
    static juce::ScopedJuceInitialiser_GUI running;
    return running;
}

std::unique_ptr<TavrelAudioProcessor> fullViewProcessor()
{
    auto processor = std::make_unique<TavrelAudioProcessor>();
    processor->published.uiScale = 1.0f;
    processor->published.compactView = false;
    return processor;
}

void openingTheWindow (benchmark::State& state)
{
    framework();
    const auto processor = fullViewProcessor();
    for (auto _ : state)
    {
        std::unique_ptr<juce::AudioProcessorEditor> editor (processor->createEditor());
        auto frame = editor->createComponentSnapshot (editor->getLocalBounds(), true, 1.0f);
        benchmark::DoNotOptimize (frame.getPixelData());
    }
}
BENCHMARK (openingTheWindow)->Unit (benchmark::kMillisecond);

void paintingOneFrame (benchmark::State& state)
{
    framework();
    const auto processor = fullViewProcessor();
    std::unique_ptr<juce::AudioProcessorEditor> editor (processor->createEditor());
    juce::Image frame (juce::Image::RGB, editor->getWidth(), editor->getHeight(), false, juce::SoftwareImageType());
    for (auto _ : state)
    {
        juce::Graphics g (frame);
        editor->paintEntireComponent (g, true);
        benchmark::DoNotOptimize (frame.getPixelData());
    }
}
BENCHMARK (paintingOneFrame)->Unit (benchmark::kMillisecond);

void oneTimerFrame (benchmark::State& state)
{
    framework();
    const auto processor = fullViewProcessor();
    std::unique_ptr<juce::AudioProcessorEditor> owned (processor->createEditor());
    auto& editor = dynamic_cast<TavrelEditor&> (*owned);
    auto& view = editor.getMainView();
    auto& board = dynamic_cast<BoardComponent&> (*view.findChildWithID ("board"));
    juce::Image boardImage (juce::Image::RGB, board.getWidth(), board.getHeight(), false, juce::SoftwareImageType());
    for (auto _ : state)
    {
        view.advanceFrame();
        board.tick (1.0f / 60.0f);
        juce::Graphics g (boardImage);
        board.paintEntireComponent (g, true);
        benchmark::DoNotOptimize (boardImage.getPixelData());
    }
}
BENCHMARK (oneTimerFrame)->Unit (benchmark::kMicrosecond);

} // namespace
