// The compact view on the test display: a new window opens in it, its "Full view" button
// and the full view's way back switch views without the size drifting, the view shown
// steps its frames with the display's refreshes and the hidden one none, the standalone
// program's window stays on a small screen when it switches, and the Randomize page's
// morph menu opens on "Choose B" and outlives its page harmlessly.

#include "tests/support/editor/editor_harness.h"
#include "tests/support/editor/editor_window.h"

#include "editor/pages/random_page.h"
#include "editor/window/tavrel_editor.h"
#include "editor/window/window_size.h"
#include "processor/tavrel_processor.h"

#include <gtest/gtest.h>

#include <memory>

namespace tavrel
{
namespace
{

juce::Rectangle<int> sizeOf (const juce::Component& c)
{
    return { c.getWidth(), c.getHeight() };
}

TEST (CompactViewOnScreen, ANewWindowOpensCompactAndSwitchesToTheFullViewAndBackWithoutDrift)
{
    auto processor = std::make_unique<TavrelAudioProcessor>();
    std::unique_ptr<TavrelEditor> editor (dynamic_cast<TavrelEditor*> (processor->createEditor()));
    ASSERT_NE (editor, nullptr);
    EXPECT_EQ (sizeOf (*editor), juce::Rectangle<int> (842, 505));
    test::ScreenWindow window (*editor);
    test::pumpMessages (50);

    for (int round = 0; round < 3; ++round)
    {
        ASSERT_TRUE (editor->getCompactView().isVisible());
        // "Full view" at (860, 10, 110, 30) of the canvas, scaled with the window.
        const float scale = (float) editor->getWidth() / 980.0f;
        window.click ({ 915.0f * scale, 25.0f * scale });
        ASSERT_TRUE (test::pumpUntil ([&] { return editor->getMainView().isVisible(); }));
        EXPECT_EQ (sizeOf (*editor), juce::Rectangle<int> (1135, 851));
        EXPECT_FALSE (processor->published.compactView.load());

        editor->getMainView().onCompactView();
        EXPECT_EQ (sizeOf (*editor), juce::Rectangle<int> (842, 505));
        EXPECT_TRUE (processor->published.compactView.load());
    }
}

// The display refreshes faster than the views' 16 ms frames here; the view shown wakes on
// the refreshes once its tick is due, so it steps its frames, no faster than a frame each
// 16 ms, and the hidden view steps none.
TEST (CompactViewOnScreen, TheViewShownStepsItsFramesWithTheRefreshesAndTheHiddenOneNone)
{
    auto processor = std::make_unique<TavrelAudioProcessor>();
    std::unique_ptr<TavrelEditor> editor (dynamic_cast<TavrelEditor*> (processor->createEditor()));
    ASSERT_NE (editor, nullptr);
    test::ScreenWindow window (*editor);
    test::pumpMessages (20);

    auto& shown = editor->getCompactView();
    auto& hidden = editor->getMainView();
    ASSERT_TRUE (shown.isVisible());
    const int shownBefore = shown.getFrames().getFramesShown(), hiddenBefore = hidden.getFrames().getFramesShown();
    const auto stepped = [&] { return shown.getFrames().getFramesShown() - shownBefore; };
    // A loaded machine may hand the message thread few refreshes; wait for the frames
    // rather than for a fixed time, then hold their count against the time they took.
    const double start = juce::Time::getMillisecondCounterHiRes();
    test::pumpUntil ([&] { return stepped() >= 20; }, 20000);
    test::pumpMessages (100);
    const double elapsed = juce::Time::getMillisecondCounterHiRes() - start;

    EXPECT_GE (stepped(), 20);
    // Beyond a frame each 16 ms: the two of a wake at rest, and one caught up after a
    // refresh that came late.
    EXPECT_LE (stepped(), (int) (elapsed / 16.0) + 3);
    EXPECT_EQ (hidden.getFrames().getFramesShown(), hiddenBefore);
}

// The window as the standalone program holds it, in a window with a title bar, on a
// 1366 x 768 screen (less a panel): "Full view" at the default scale would reach below the
// screen. The standalone program's window is scaled down and moved onto the screen; a
// plug-in's window is left where and as large as the host has it.
TEST (CompactViewOnScreen, TheFullViewStaysOnASmallScreenOnlyInTheStandaloneProgram)
{
    const juce::Rectangle<int> screen { 0, 28, 1366, 740 };
    for (const auto wrapper : { juce::AudioProcessor::wrapperType_Standalone, juce::AudioProcessor::wrapperType_VST3 })
    {
        const bool standalone = wrapper == juce::AudioProcessor::wrapperType_Standalone;
        SCOPED_TRACE (standalone ? "standalone" : "plug-in");
        test::EditorWindow onScreen (wrapper, screen, true, { 400, 150 });
        auto& window = onScreen.window;
        auto& editor = onScreen.editor;
        auto& processor = onScreen.processor;
        test::pumpMessages (50);
        ASSERT_TRUE (screen.contains (window.getScreenBounds()));

        editor->getCompactView().onFullView();
        test::pumpMessages (50);
        ASSERT_TRUE (editor->getMainView().isVisible());
        const float scale = processor->published.uiScale.load();
        if (standalone)
        {
            EXPECT_TRUE (screen.contains (window.getScreenBounds())) << window.getScreenBounds().toString();
            EXPECT_LT (scale, 0.86f);
            EXPECT_GE (scale, 0.55f);
            EXPECT_EQ (sizeOf (*editor), windowBounds (fullBaseSize, scale));
        }
        else
        {
            EXPECT_EQ (window.getScreenPosition(), juce::Point<int> (400, 150));
            EXPECT_FLOAT_EQ (scale, 0.86f);
            EXPECT_EQ (sizeOf (*editor), juce::Rectangle<int> (1135, 851));
        }
    }
}

TEST (RandomPageOnScreen, TheMorphMenuOpensOnChooseBAndOutlivesItsPage)
{
    auto processor = std::make_unique<TavrelAudioProcessor>();
    test::Stage stage (1280, 808);
    auto page = std::make_unique<RandomPage> (*processor);
    stage.place (*page, { 0, 0, 1280, 808 });
    test::ScreenWindow window (stage);
    const auto openMenu = [&window]
    {
        window.click ({ 1207.0f, 705.0f });   // "Choose B"
        return test::pumpUntil ([] { return test::openMenuWindow() != nullptr; });
    };

    ASSERT_TRUE (openMenu());
    test::pickFromOpenMenu (1);   // "This sound, as it is now"
    ASSERT_TRUE (test::pumpUntil ([&] { return processor->morphTargetValid(); }));
    processor->clearMorphTarget();

    ASSERT_TRUE (openMenu());
    page.reset();   // the choice must find no page, not a dangling one
    test::pickFromOpenMenu (1);
    test::pumpMessages (100);
    EXPECT_FALSE (processor->morphTargetValid());
}

} // namespace
} // namespace tavrel
