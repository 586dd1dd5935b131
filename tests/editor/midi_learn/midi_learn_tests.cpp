// MIDI learn's menu and names, read item by item, and what choosing does.

#include "tests/support/editor/editor_harness.h"

#include "editor/midi_learn/midi_learn_menu.h"
#include "processor/tavrel_processor.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstddef>
#include <memory>
#include <new>

namespace tavrel
{
namespace
{

// Checks the MIDI learn menu's rows and the effect of each choice against a real processor. Tests
// build a menu with buildMidiLearnMenu and flatten it into lines to compare, or pass an item id
// straight to applyMidiLearnChoice and read the armed target and controller mapping back from the
// processor. Googletest makes a new fixture, and so a new processor, for each test, so no mapping
// carries over. The last test covers lifetime instead: a hook that is clicked and destroyed after
// its button is gone.
class MidiLearn : public ::testing::Test
{
protected:
    std::unique_ptr<TavrelAudioProcessor> processor = std::make_unique<TavrelAudioProcessor>();

    // A controller moved on the hardware, as the audio thread passes it on.
    void moveController (int number, int value)
    {
        processor->handleMidiCcEvent ({ ControllerEventKind::controller, (std::uint8_t) number, (std::uint8_t) value });
    }

    std::vector<test::MenuLine> menuFor (const juce::String& target, const juce::String& label, bool offersReset)
    {
        return test::readMenu (buildMidiLearnMenu (*processor, target, label, offersReset).menu);
    }

    static juce::StringArray texts (const std::vector<test::MenuLine>& lines)
    {
        juce::StringArray shown;
        // Marking separators and headers lets one comparison of string arrays check each row's
        // kind and order along with its wording.
        for (const auto& line : lines)
            shown.add (line.isSeparator ? "----" : line.isHeader ? "[" + line.text + "]" : line.text);
        return shown;
    }
};

TEST_F (MidiLearn, TargetsHaveReadableNames)
{
    // Unknown targets fall back to their id: "action:somethingElse" loses its prefix, while
    // "noSuchParameter" comes back whole.
    const struct
    {
        const char* target;
        juce::String label;
    } cases[] {
        { "action:ab", "A / B" },
        { "action:regenerate", "New loop" },
        { "action:prevPreset", "Previous preset" },
        { "action:somethingElse", "somethingElse" },
        { "elo", processor->parameters.getParameter ("elo")->getName (40) },
        { "tone", "Tone" },
        { "noSuchParameter", "noSuchParameter" },
    };
    for (const auto& c : cases)
        EXPECT_EQ (midiLearnTargetLabel (*processor, c.target), c.label) << c.target;
    // The table takes its expected "elo" label from the parameter itself, so only this literal
    // notices a changed name.
    EXPECT_EQ (midiLearnTargetLabel (*processor, "elo"), "Opponent Elo");
}

TEST_F (MidiLearn, AKnobsMenuOffersLearningAndReset)
{
    EXPECT_EQ (texts (menuFor ("tone", "Tone", true)),
               juce::StringArray ({ "[Tone]", "MIDI learn  (move a knob or pad)", "----", "Reset to default" }));

    const auto lines = menuFor ("tone", "Tone", true);
    // Headers and separators count as rows: 0 is the title, 1 learn, 2 the separator, 3 reset.
    EXPECT_EQ (lines[1].itemId, learnItem);
    EXPECT_EQ (lines[3].itemId, resetItem);
}

TEST_F (MidiLearn, AButtonsMenuIsTitledByItsTargetWhenItHasNoLabel)
{
    EXPECT_EQ (texts (menuFor ("action:reroll", {}, false)), juce::StringArray ({ "[Reroll]", "MIDI learn  (move a knob or pad)" }));
    EXPECT_EQ (texts (menuFor ("mystery", {}, false)), juce::StringArray ({ "[mystery]", "MIDI learn  (move a knob or pad)" }));
}

TEST_F (MidiLearn, TheArmedTargetsMenuCancelsLearning)
{
    processor->armMidiLearn ("tone");
    auto menu = buildMidiLearnMenu (*processor, "tone", "Tone", true);
    EXPECT_TRUE (menu.armedHere);
    EXPECT_EQ (texts (test::readMenu (menu.menu))[1], "Cancel MIDI learn");
    EXPECT_FALSE (buildMidiLearnMenu (*processor, "release", "Release", true).armedHere);

    // The item id is learnItem for cancelling too; the armedHere flag, taken when the menu was
    // built, makes this choice disarm.
    applyMidiLearnChoice (*processor, "tone", nullptr, menu.armedHere, learnItem);
    EXPECT_EQ (processor->getArmedMidiLearnTarget(), "");
}

TEST_F (MidiLearn, ChoosingLearnArmsTheTargetInPlaceOfAnother)
{
    processor->armMidiLearn ("release");
    // Read after the first arming, so that a version step made by it cannot satisfy the check
    // below.
    const int version = processor->published.uiVersion.load();
    applyMidiLearnChoice (*processor, "action:nextPreset", nullptr, false, learnItem);
    EXPECT_EQ (processor->getArmedMidiLearnTarget(), "action:nextPreset");
    EXPECT_GT (processor->published.uiVersion.load(), version);
}

TEST_F (MidiLearn, ATargetOnTwoControllersIsForgottenWhole)
{
    {
        // The inner scope releases the lock before the menu is built and the choice applied.
        const ProcessorLock::ScopedLockType held (processor->lock);   // as a restored project can map it
        processor->locked.midiMap[74] = "tone";
        processor->locked.midiMap[20] = "tone";
    }
    const auto lines = menuFor ("tone", "Tone", true);
    // One row stands for both controllers and names the lower, 20, although 74 was mapped first.
    EXPECT_EQ (texts (lines), juce::StringArray ({ "[Tone]", "MIDI learn  (move a knob or pad)", "Forget CC 20", "----", "Reset to default" }));
    EXPECT_EQ (lines[2].itemId, forgetItem);

    applyMidiLearnChoice (*processor, "tone", nullptr, false, forgetItem);
    // Removing only CC 20 would leave 74 to be found here; -1 means that no controller is left.
    EXPECT_EQ (processor->getMidiCcFor ("tone"), -1);
}

TEST_F (MidiLearn, ResetSetsTheDefaultAsOneGesture)
{
    auto& tone = *processor->parameters.getParameter ("tone");
    // Moved off its default first, or a reset that did nothing would pass.
    tone.setValueNotifyingHost (0.9f);
    test::GestureWatch gestures (tone);
    applyMidiLearnChoice (*processor, "tone", &tone, false, resetItem);

    EXPECT_FLOAT_EQ (tone.getValue(), tone.getDefaultValue());
    EXPECT_EQ (gestures.begun, 1);
    EXPECT_EQ (gestures.ended, 1);
}

TEST_F (MidiLearn, DismissingChangesNothing)
{
    // The controller move uses up this arming and maps CC 20; arming again gives dismissal both a
    // mapping and an armed target to disturb.
    processor->armMidiLearn ("tone");
    moveController (20, 10);
    processor->armMidiLearn ("tone");
    // JUCE menus return 0 when dismissed; 99 stands for an id the menu does not offer.
    for (const int result : { 0, 99 })
        applyMidiLearnChoice (*processor, "tone", processor->parameters.getParameter ("tone"), true, result);
    EXPECT_EQ (processor->getArmedMidiLearnTarget(), "tone");
    EXPECT_EQ (processor->getMidiCcFor ("tone"), 20);
}

TEST_F (MidiLearn, AHookMayOutliveItsControl)
{
    // The control stands in storage the test keeps. Once it is gone the storage is filled
    // with a pattern: a hook that still reached for the control would take the pattern
    // for its pointers (and crash) or write over it.
    alignas (juce::TextButton) std::array<std::byte, sizeof (juce::TextButton)> storage;
    auto* button = new (storage.data()) juce::TextButton ("Reroll");
    auto hook = makeMidiLearnHook (*processor, *button, "action:reroll", "Reroll");
    button->~TextButton();
    std::fill (storage.begin(), storage.end(), std::byte { 0xA5 });
    // Copied before the click, so the final comparison covers writes by both mouseDown and the
    // hook's destructor.
    const auto gone = storage;

    // A right click that reached the hook as its control went opens no menu.
    juce::TextButton bystander;
    hook->mouseDown (test::mouseEventFor (bystander, {}, {}, juce::ModifierKeys::rightButtonModifier));
    EXPECT_EQ (test::openMenuWindow(), nullptr);

    hook.reset();
    EXPECT_EQ (storage, gone);
}

} // namespace
} // namespace tavrel
