// What an open window costs the message thread per second: sixty frames of the shown
// view's timer and of the board's animation, 1/60 s apart in real time as on a screen,
// with every area they ask to repaint painted as the window paints it (one software pass
// clipped to the dirty areas), at the window's default scale. Measured for the compact
// and the full view with a game on and nothing happening, and with a game going on: the
// user moves (on a thread of its own, as the board's move worker does) at the start of
// each second and the engine replies within it. The figure is the message thread's CPU
// time per second of frames: a result in milliseconds is a tenth of that many percent
// of one core.

#include "chess/position.h"
#include "editor/board/board_component.h"
#include "editor/polling/ui_polling.h"
#include "editor/window/tavrel_editor.h"
#include "processor/tavrel_processor.h"

#include <benchmark/benchmark.h>

#include <future>
#include <memory>

namespace
{

using namespace tavrel;

juce::ScopedJuceInitialiser_GUI& framework()
{
    static juce::ScopedJuceInitialiser_GUI running;
    return running;
}

// Collects what the window's components ask to repaint, in the window's coordinates, as
// the window's own peer would.
class DirtyAreas : public juce::CachedComponentImage
{
public:
    juce::RectangleList<int> areas;

    void paint (juce::Graphics&) override {}
    bool invalidateAll() override
    {
        areas.add ({ 0, 0, 1 << 16, 1 << 16 });
        return true;
    }
    bool invalidate (const juce::Rectangle<int>& area) override
    {
        areas.add (area);
        return true;
    }
    void releaseResources() override {}
};

// The window with one of its views shown, stepped frame by frame.
class Window
{
public:
    explicit Window (bool compact)
    {
        framework();
        processor->published.compactView = compact;
        editor.reset (dynamic_cast<TavrelEditor*> (processor->createEditor()));
        editor->setVisible (true);
        dirty = new DirtyAreas();
        editor->setCachedComponentImage (dirty);
        screen = juce::Image (juce::Image::RGB, editor->getWidth(), editor->getHeight(), true, juce::SoftwareImageType());
        view = compact ? static_cast<juce::Component*> (&editor->getCompactView()) : &editor->getMainView();
        board = dynamic_cast<BoardComponent*> (view->findChildWithID ("board"));
        dirty->areas.add (editor->getLocalBounds());
        for (int i = 0; i < 120; ++i)   // the first snapshot, the page fade and the caches settle
            frame();
    }

    ~Window() { editor->setCachedComponentImage (nullptr); }

    TavrelAudioProcessor& getProcessor() noexcept { return *processor; }

    void frame()
    {
        if (auto* compact = dynamic_cast<CompactView*> (view))
            compact->advanceFrame();
        else
            dynamic_cast<MainView&> (*view).advanceFrame();
        board->tick (1.0f / 60.0f);

        auto areas = dirty->areas;
        areas.clipTo (editor->getLocalBounds());
        dirty->areas.clear();
        if (areas.isEmpty())
            return;
        juce::LowLevelGraphicsSoftwareRenderer context (screen, {}, areas);
        juce::Graphics g (context);
        editor->paintEntireComponent (g, true);
    }

    // Sixty frames, each at its time on the clock.
    void oneSecond()
    {
        for (int i = 0; i < 60; ++i)
        {
            nextFrameMs += 1000.0 / 60.0;
            const double wait = nextFrameMs - juce::Time::getMillisecondCounterHiRes();
            if (wait > 0.0)
                juce::Thread::sleep ((int) wait);
            else
                nextFrameMs = juce::Time::getMillisecondCounterHiRes();
            frame();
        }
    }

    // The user's first legal move when it is the user's turn, a new game once one ends;
    // on another thread, so that only the window's work counts.
    std::future<void> moveWhenTheUserMay()
    {
        return std::async (std::launch::async, [this]
        {
            UiSnapshot snapshot;
            processor->getUiSnapshot (snapshot);
            if (snapshot.status != ongoing)
            {
                processor->newGame();
                return;
            }
            if (snapshot.engineThinking || snapshot.position.sideToMove != snapshot.humanSide)
                return;
            MoveList moves;
            generateLegalMoves (snapshot.position, moves);
            if (moves.count > 0)
                processor->tryUserMove (moves.moves[0].from, moves.moves[0].to);
        });
    }

private:
    std::unique_ptr<TavrelAudioProcessor> processor = std::make_unique<TavrelAudioProcessor>();
    std::unique_ptr<TavrelEditor> editor;
    DirtyAreas* dirty = nullptr;   // owned by the editor
    juce::Image screen;
    juce::Component* view = nullptr;
    BoardComponent* board = nullptr;
    double nextFrameMs = juce::Time::getMillisecondCounterHiRes();
};

void oneSecondOfFrames (benchmark::State& state, bool compact, bool playing)
{
    Window window (compact);
    for (auto _ : state)
    {
        auto move = playing ? window.moveWhenTheUserMay() : std::future<void>();
        window.oneSecond();
        if (move.valid())
            move.wait();
    }
}

void compactViewIdle (benchmark::State& state) { oneSecondOfFrames (state, true, false); }
void fullViewIdle (benchmark::State& state) { oneSecondOfFrames (state, false, false); }
void compactViewPlaying (benchmark::State& state) { oneSecondOfFrames (state, true, true); }
void fullViewPlaying (benchmark::State& state) { oneSecondOfFrames (state, false, true); }

BENCHMARK (compactViewIdle)->Unit (benchmark::kMillisecond)->Iterations (5);
BENCHMARK (fullViewIdle)->Unit (benchmark::kMillisecond)->Iterations (5);
BENCHMARK (compactViewPlaying)->Unit (benchmark::kMillisecond)->Iterations (8);
BENCHMARK (fullViewPlaying)->Unit (benchmark::kMillisecond)->Iterations (8);

// What a quiet frame's poll costs a view: the snapshot and the fingerprint it is compared by.
void quietSnapshotAndFingerprint (benchmark::State& state)
{
    Window window (true);
    auto& processor = window.getProcessor();
    UiSnapshot snapshot;
    processor.getUiSnapshot (snapshot);
    for (auto _ : state)
    {
        processor.getUiSnapshot (snapshot);
        benchmark::DoNotOptimize (computeUiFingerprint (processor, snapshot));
    }
}
BENCHMARK (quietSnapshotAndFingerprint)->Unit (benchmark::kMicrosecond);

} // namespace
