// What one frame of the sound pages' animated views costs in software at scale 1: the
// patch art (the heaviest view: seven lit pieces over cached images) as the full view's
// card shows it, and the edit page's per-frame repaints (the wave stack, the LFO drawing).

#include "editor/art/patch_art.h"
#include "editor/look/drawing.h"
#include "editor/look/tavrel_look_and_feel.h"
#include "editor/pages/edit_page.h"
#include "processor/snapshot/ui_snapshot.h"
#include "processor/tavrel_processor.h"

#include <benchmark/benchmark.h>

namespace
{

using namespace tavrel;

void paintAll (juce::Component& component, juce::Image& image, const juce::RectangleList<int>& dirty = {})
{
    juce::Graphics g (image);
    if (! dirty.isEmpty())
        g.reduceClipRegion (dirty);
    component.paintEntireComponent (g, false);
}

void BM_PatchArtFrame (benchmark::State& state)
{
    const juce::ScopedJuceInitialiser_GUI framework;
    auto processor = std::make_unique<TavrelAudioProcessor>();
    PatchArt art (*processor);
    art.setSize (288, 126);
    art.setSeed (4242);
    double now = 1000.0;
    art.millisecondClock = [&now] { return now; };
    auto image = makeSoftwareImage (juce::Image::ARGB, 288, 126);
    for (auto _ : state)
    {
        now += 1000.0 / 30.0;
        art.tick();
        paintAll (art, image);
    }
}
BENCHMARK (BM_PatchArtFrame)->Unit (benchmark::kMicrosecond);

// A frame of the edit page: its tick, then what its animation repaints (the wave stack,
// the LFO drawing and the effect glyphs).
void BM_EditPageFrame (benchmark::State& state)
{
    const juce::ScopedJuceInitialiser_GUI framework;
    auto processor = std::make_unique<TavrelAudioProcessor>();
    TavrelLookAndFeel lookAndFeel;
    {
        EditPage page (*processor);
        page.setLookAndFeel (&lookAndFeel);
        page.setSize (1280, 808);
        UiSnapshot snapshot;
        processor->getUiSnapshot (snapshot);
        page.update (snapshot);
        auto image = makeSoftwareImage (juce::Image::ARGB, 1280, 808);
        juce::RectangleList<int> animated;
        animated.add (page.getWaveStack().getBounds());
        animated.add (page.getLfoView().getBounds());
        for (const auto& section : page.getFxRack().getSections())
            animated.add (section->glyph.getBounds() + page.getFxRack().getPosition());
        for (auto _ : state)
        {
            page.tick();
            paintAll (page, image, animated);
        }
        page.setLookAndFeel (nullptr);
    }
}
BENCHMARK (BM_EditPageFrame)->Unit (benchmark::kMicrosecond);

} // namespace
