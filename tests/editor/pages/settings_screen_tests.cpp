// The settings page's forget marks, clicked on the test display as a user clicks them:
// the framework finds the component under the mouse.

#include "tests/support/editor/editor_harness.h"

#include "editor/pages/settings_page.h"
#include "processor/parameters/parameter_ids.h"
#include "processor/tavrel_processor.h"

#include <gtest/gtest.h>

#include <memory>

namespace tavrel
{
namespace
{

TEST (SettingsPageOnScreen, AClickOnAForgetMarkForgetsItsMapping)
{
    auto processor = std::make_unique<TavrelAudioProcessor>();
    {
        const ProcessorLock::ScopedLockType held (processor->lock);
        processor->locked.midiMap = { { 3, ParamIds::volume }, { 4, ParamIds::tone } };
    }
    SettingsPage page (*processor);
    page.setBounds (0, 0, 1280, 808);
    page.update (UiSnapshot {});
    test::ScreenWindow window (page);

    const auto mark = page.getMidiRowZones()[1].area.getCentre().toFloat();
    window.click (mark);
    const ProcessorLock::ScopedLockType held (processor->lock);
    EXPECT_EQ (processor->locked.midiMap, (std::map<int, juce::String> { { 3, ParamIds::volume } }));
}

} // namespace
} // namespace tavrel
