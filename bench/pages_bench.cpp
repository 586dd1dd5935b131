// What one frame of the pages' animated views costs to paint in software at scale 1: the
// spinning 3D piece as the full view shows it, and the effects rack as the full view's FX
// tab shows it.

#include "editor/art/piece_spinner.h"
#include "editor/look/drawing.h"
#include "editor/look/tavrel_look_and_feel.h"
#include "editor/sound_tabs/fx_rack.h"
#include "processor/snapshot/ui_snapshot.h"
#include "processor/tavrel_processor.h"

#include <benchmark/benchmark.h>

namespace
{

using namespace tavrel;

// Paints the component into a software image as the window does, only where it was
// marked for repainting (everywhere when `dirty` is empty).
void paintFrame (juce::Component& component, juce::Image& image, const juce::RectangleList<int>& dirty = {})
{
    juce::Graphics g (image);
    if (! dirty.isEmpty())
        g.reduceClipRegion (dirty);
    component.paintEntireComponent (g, false);
}

void BM_SpinningPieceFrame (benchmark::State& state)
{
    const juce::ScopedJuceInitialiser_GUI framework;
    PieceSpinner spinner;
    spinner.setSize (148, 128);
    spinner.setPiece ((int) state.range (0));
    auto image = makeSoftwareImage (juce::Image::ARGB, 148, 128);
    for (auto _ : state)
    {
        spinner.advance (0.4f, 1.0 / 60.0);
        paintFrame (spinner, image);
    }
}
BENCHMARK (BM_SpinningPieceFrame)->Arg (1)->Arg (2)->Arg (6)->Unit (benchmark::kMicrosecond);

// The whole rack (argument 0), or what a frame of its animation repaints: the five glyphs (1).
void BM_FxRackFrame (benchmark::State& state)
{
    const juce::ScopedJuceInitialiser_GUI framework;
    auto processor = std::make_unique<TavrelAudioProcessor>();
    TavrelLookAndFeel lookAndFeel;
    {
        FxRack rack (*processor);
        rack.setLookAndFeel (&lookAndFeel);
        rack.setSize (1280, 176);
        UiSnapshot snapshot;
        snapshot.patch.fxDrive = 0.5f;
        snapshot.patch.lofi = 0.4f;
        snapshot.patch.chorus = 0.5f;
        snapshot.patch.delayMix = 0.3f;
        snapshot.patch.reverbMix = 0.4f;
        snapshot.patch.ott = 1.0f;
        snapshot.patch.haas = 10.0f;
        rack.update (snapshot);
        auto image = makeSoftwareImage (juce::Image::ARGB, 1280, 176);
        juce::RectangleList<int> glyphs;
        if (state.range (0) == 1)
            for (const auto& section : rack.getSections())
                glyphs.add (section->glyph.getBounds());
        for (auto _ : state)
        {
            rack.tick();
            paintFrame (rack, image, glyphs);
        }
        rack.setLookAndFeel (nullptr);
    }
}
BENCHMARK (BM_FxRackFrame)->Arg (0)->Arg (1)->Unit (benchmark::kMicrosecond);

} // namespace
