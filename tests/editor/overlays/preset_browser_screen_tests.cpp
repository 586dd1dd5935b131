// The preset browser's rows, clicked on the test display as a user clicks them: the
// framework finds the component under the mouse. Its star in both views, on a favourites
// file that cannot be read.

#include "tests/support/editor/editor_harness.h"
#include "tests/support/temporary_disk.h"
#include "tests/support/unreadable_file.h"

#include "editor/look/notice_line.h"
#include "editor/overlays/preset_browser.h"
#include "editor/window/compact_view.h"
#include "editor/window/main_view.h"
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

// A favourites file that is there but cannot be read, each way it happens, in either
// view's browser: on opening the browser says why it shows no star; the star says why it
// changed nothing on the view's notice line; and the file stays as it was, with every
// favourite it holds.
TEST (PresetBrowserOnScreen, AStarOnAFavouritesFileThatCannotBeReadSaysWhyInBothViews)
{
    const test::ScopedHome home;
    installFactoryPresets();
    auto processor = std::make_unique<TavrelAudioProcessor>();
    MainView full (*processor);
    CompactView compact (*processor);
    const auto files = processor->getPresetFiles();
    const auto held = (favouriteKey (files[0]) + "\r\n" + favouriteKey (files[1])).toStdString();

    juce::StringArray skipped;
    for (auto* view : std::initializer_list<juce::Component*> { &full, &compact })
    {
        SCOPED_TRACE (view == &full ? "the full view" : "the compact view");
        test::ScreenWindow window (*view);
        auto& browser = dynamic_cast<PresetBrowser&> (*view->findChildWithID ("presetBrowser"));
        auto& notice = dynamic_cast<NoticeLine&> (*view->findChildWithID ("noticeLine"));
        const auto presetButton = view->findChildWithID ("presetButton")->getBounds().getCentre().toFloat();
        for (const auto& c : test::unreadableCases)
        {
            SCOPED_TRACE (c.label);
            test::UnreadableFile unreadable (c.kind, getFavouritesFile(), held);
            if (! unreadable.active)
            {
                skipped.addIfNotAlreadyThere (c.label);
                continue;
            }
            const auto before = unreadable.contents();
            const auto why = "Could not read favourites.txt: " + juce::String (c.reason);

            window.click (presetButton);
            ASSERT_TRUE (test::pumpUntil ([&] { return browser.isVisible(); }));
            EXPECT_TRUE (browser.getRefusal().startsWith (why)) << browser.getRefusal();
            ASSERT_EQ (browser.getShownEntries()[0].file, files[0]);
            EXPECT_FALSE (browser.getShownEntries()[0].isFavourite);

            const auto list = browser.list.getBounds().toFloat();
            window.click ({ list.getX() + 20.0f, list.getY() + 27.0f });
            EXPECT_TRUE (notice.isVisible());
            EXPECT_TRUE (notice.getText().startsWith (why)) << notice.getText();
            EXPECT_TRUE (notice.getText().endsWith (", so no star was changed")) << notice.getText();
            EXPECT_FALSE (browser.getShownEntries()[0].isFavourite);
            EXPECT_EQ (unreadable.contents(), before);

            browser.setVisible (false);
            notice.show ({});
        }
    }
    if (! skipped.isEmpty())
        GTEST_SKIP() << "not made here: " << skipped.joinIntoString (", ");
}

} // namespace
} // namespace tavrel
