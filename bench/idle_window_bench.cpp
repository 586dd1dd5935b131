// What an open window costs the message thread per second: sixty frames of the shown
// view's timer and of the board's animation, 1/60 s apart in real time as on a screen,
// with every area they ask to repaint painted as the window paints it (one software pass
// clipped to the dirty areas), at the window's default scale. Measured for the compact
// and the full view with a game on and nothing happening, and with a game going on: the
// user moves (on a thread of its own, as the board's move worker does) at the start of
// each second and the engine replies within it; and for every page and tab of both views
// at rest, the view waking as its cadence asks (every second frame while nothing glides).
// The figure is the message thread's CPU time per second of frames: a result in
// milliseconds is a tenth of that many percent of one core.

#include "chess/position.h"
#include "editor/board/board_component.h"
#include "editor/polling/ui_polling.h"
#include "editor/widgets/tab_strip.h"
#include "editor/window/tavrel_editor.h"
#include "processor/tavrel_processor.h"

#include <benchmark/benchmark.h>

#include <future>
#include <iterator>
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

    // Shows a page (the full view) and a sound panel (either view: the compact view's
    // Sound or Melody), with the sound panels hidden or shown, then lets it settle.
    void show (int page, int soundTab, bool panelsCollapsed)
    {
        if (auto* compact = dynamic_cast<CompactView*> (view))
        {
            auto& tabs = dynamic_cast<TabStrip&> (*compact->findChildWithID ("soundTabs"));
            tabs.setSelectedIndex (soundTab);
            tabs.onSelect (soundTab);
        }
        else
        {
            auto& main = dynamic_cast<MainView&> (*view);
            main.selectSoundTab (soundTab);
            main.setPanelsCollapsed (panelsCollapsed);
            main.showPage (page);
        }
        for (int i = 0; i < 120; ++i)
            frame();
    }

    void frame()
    {
        if (auto* compact = dynamic_cast<CompactView*> (view))
            compact->advanceFrame();
        else
            dynamic_cast<MainView&> (*view).advanceFrame();
        board->tick (1.0f / 60.0f);
        paintDirtyAreas();
    }

    // A second of the screen's refreshes, 1/60 s apart: the board steps on each, the view
    // wakes when its cadence says (a frame, or two at rest), and what they repainted is
    // painted.
    void oneSecondAtRest()
    {
        for (int i = 0; i < 60; ++i)
        {
            waitForTheNextRefresh();
            board->tick (1.0f / 60.0f);
            if (++refreshesSinceWake * 1000.0 / 60.0 >= (double) frames().getTickMilliseconds() - 1.0)
            {
                refreshesSinceWake = 0;
                if (auto* compact = dynamic_cast<CompactView*> (view))
                    compact->advanceTick();
                else
                    dynamic_cast<MainView&> (*view).advanceTick();
            }
            paintDirtyAreas();
        }
    }

    void paintDirtyAreas()
    {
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
            waitForTheNextRefresh();
            frame();
        }
    }

    void waitForTheNextRefresh()
    {
        nextFrameMs += 1000.0 / 60.0;
        const double wait = nextFrameMs - juce::Time::getMillisecondCounterHiRes();
        if (wait > 0.0)
            juce::Thread::sleep ((int) wait);
        else
            nextFrameMs = juce::Time::getMillisecondCounterHiRes();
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
    int refreshesSinceWake = 0;

    const ViewFrames& frames() const
    {
        if (auto* compact = dynamic_cast<CompactView*> (view))
            return compact->getFrames();
        return dynamic_cast<MainView&> (*view).getFrames();
    }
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

// Where a window rests: the compact view's two panels, the full view's Play page with each
// sound panel and without them, and its other four pages.
struct RestStop
{
    const char* name;
    bool compact;
    int page, soundTab;
    bool panelsCollapsed;
};

constexpr RestStop restStops[] {
    { "compact/sound", true, 0, 0, false },     { "compact/melody", true, 0, 1, false },
    { "play/synth", false, 0, 0, false },       { "play/fx", false, 0, 1, false },
    { "play/modulation", false, 0, 2, false },  { "play/macros", false, 0, 3, false },
    { "play/melody", false, 0, 4, false },      { "play/no-panels", false, 0, 0, true },
    { "edit", false, 1, 0, false },             { "sequence", false, 2, 0, false },
    { "randomize", false, 3, 0, false },        { "settings", false, 4, 0, false },
};

void pageAtRest (benchmark::State& state)
{
    const auto& stop = restStops[(size_t) state.range (0)];
    state.SetLabel (stop.name);
    Window window (stop.compact);
    window.show (stop.page, stop.soundTab, stop.panelsCollapsed);
    for (auto _ : state)
        window.oneSecondAtRest();
}
BENCHMARK (pageAtRest)->DenseRange (0, (int) std::size (restStops) - 1)->Unit (benchmark::kMillisecond)->Iterations (3);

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
