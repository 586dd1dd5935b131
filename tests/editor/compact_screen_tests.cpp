// The compact view on the test display: a new window opens in it, its "Full view" button
// and the full view's way back switch views without the size drifting, and the
// Randomize page's morph menu opens on "Choose B" and outlives its page harmlessly.

#include "tests/editor/harness/editor_harness.h"

#include "editor/window/tavrel_editor.h"
#include "pages/random_page.h"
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
