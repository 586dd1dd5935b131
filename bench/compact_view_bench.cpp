// What one frame of the compact view costs at scale 1: its timer step and a paint of the
// whole view into a software image, as the window draws it when everything changed.

#include "editor/look/drawing.h"
#include "editor/window/compact_view.h"
#include "processor/tavrel_processor.h"

#include <benchmark/benchmark.h>

namespace
{

using namespace tavrel;

void BM_CompactViewFrame (benchmark::State& state)
{
    const juce::ScopedJuceInitialiser_GUI framework;
    auto processor = std::make_unique<TavrelAudioProcessor>();
    {
        CompactView view (*processor);
        auto image = makeSoftwareImage (juce::Image::RGB, view.getWidth(), view.getHeight());
        for (auto _ : state)
        {
            view.advanceFrame();
            juce::Graphics g (image);
            view.paintEntireComponent (g, false);
        }
    }
}
BENCHMARK (BM_CompactViewFrame)->Unit (benchmark::kMillisecond);

} // namespace
