// The preset browser's rows, clicked on the test display as a user clicks them: the
// framework finds the component under the mouse.

#include "tests/support/editor/editor_harness.h"

#include "editor/overlays/preset_browser.h"
#include "processor/tavrel_processor.h"
#include "processor/user_files/favourites.h"
#include "processor/user_files/preset_files.h"

#include <gtest/gtest.h>

#include <memory>

namespace tavrel
{
namespace
{

TEST (PresetBrowserOnScreen, TheStarMarksAndTheEdgeOfBLoads)
{
    getPresetsFolder().deleteRecursively();
    installFactoryPresets();
    auto processor = std::make_unique<TavrelAudioProcessor>();
    PresetBrowser browser (*processor);
    browser.setBounds (0, 0, 1320, 990);
    browser.rescan();
    browser.setVisible (true);
    test::ScreenWindow window (browser);

    const auto list = browser.list.getBounds().toFloat();
    const float rowMiddle = list.getY() + 27.0f;
    window.click ({ list.getX() + 20.0f, rowMiddle });
    const auto first = browser.getShownEntries()[0].file;
    EXPECT_TRUE (isFavourite (first));

    // Just right of the "B" button: a load, not a morph target.
    const float rightOfB = list.getX() + (float) browser.list.getVisibleRowWidth() - 102.0f;
    window.click ({ rightOfB, rowMiddle });
    const ProcessorLock::ScopedLockType held (processor->lock);
    EXPECT_EQ (processor->locked.presetFile, first);
    EXPECT_FALSE (processor->locked.morphValid);
}

} // namespace
} // namespace tavrel
