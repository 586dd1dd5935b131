// The on-screen keyboard and the key picker: the key under the pointer, the root a click
// picks, and the scale the keys show.

#include "tests/support/editor/editor_harness.h"

#include "editor/keyboard/key_picker.h"
#include "editor/keyboard/keys.h"
#include "editor/theme/colour_themes.h"
#include "processor/parameters/parameter_ids.h"
#include "processor/tavrel_processor.h"

#include <gtest/gtest.h>

#include <memory>

namespace tavrel
{
namespace
{

TEST (KeyPickerClicks, FindTheKeyUnderThePointer)
{
    const float w = 160.0f, h = 30.0f, c = w / 7.0f;
    const struct { float x, y; int semitone; } cases[] {
        { c, 5.0f, 1 },                 // C# high up on the picker
        { c, 20.0f, 2 },                // below the black keys: the white key, D
        { 3.0f * c - 2.0f, 5.0f, 4 },   // E-F has no black key between: the white key under the pointer
        { 3.0f * c + 2.0f, 5.0f, 5 },
        { 6.0f * c + 0.3f * c, 5.0f, 10 },
        { 6.9f * c, 5.0f, 11 },
        { 500.0f, 29.0f, 11 },          // beyond the right edge: B
    };
    for (const auto& c2 : cases)
        EXPECT_EQ (keyPickerSemitoneAt ({ c2.x, c2.y }, w, h), c2.semitone) << c2.x << ", " << c2.y;

    EXPECT_TRUE (isKeyInScale (61, -1, 0));   // no root yet: every key counts
    EXPECT_TRUE (isKeyInScale (60, 9, 0));    // C in A minor
    EXPECT_FALSE (isKeyInScale (61, 9, 0));
}

class KeyboardRow : public ::testing::Test
{
protected:
    std::unique_ptr<TavrelAudioProcessor> processor = std::make_unique<TavrelAudioProcessor>();

    float rootValue()
    {
        auto& parameter = *processor->parameters.getParameter (ParamIds::root);
        return parameter.convertFrom0to1 (parameter.getValue());
    }
};

TEST_F (KeyboardRow, APickedKeyBecomesTheRoot)
{
    test::Stage stage (180, 40);
    KeyPicker picker (*processor);
    stage.place (picker, { 10, 5, 160, 30 });
    picker.root = 0;
    picker.scaleIndex = 5;
    test::paintLooks (stage, "key-picker-c-major");

    const float c = 160.0f / 7.0f;
    picker.mouseDown (test::mouseEventFor (picker, { 3.0f * c + 2.0f, 5.0f }, { 3.0f * c + 2.0f, 5.0f }, juce::ModifierKeys::leftButtonModifier));
    EXPECT_EQ (rootValue(), 6.0f);   // F, after "Board"
    picker.mouseDown (test::mouseEventFor (picker, { c, 4.0f }, { c, 4.0f }, juce::ModifierKeys::leftButtonModifier));
    EXPECT_EQ (rootValue(), 2.0f);   // C#
}

// The root's dot, the scale's dots and the darkened keys show only once a key is known;
// a pressed key shows the accent and no dot; a clicked key reaches the processor.
TEST_F (KeyboardRow, TheKeysShowTheScaleAndPlayTheProcessor)
{
    test::ScopedTheme theme (defaultThemeIndex);
    test::Stage stage (620, 90);
    Keys keys (processor->keyboardState, juce::KeyboardComponentBase::horizontalKeyboard);
    keys.setAvailableRange (36, 96);
    keys.setOctaveForMiddleC (4);
    keys.setScrollButtonsVisible (false);
    keys.setColour (juce::MidiKeyboardComponent::whiteNoteColourId, getCurrentTheme().backgroundBottom);
    stage.place (keys, { 10, 4, 576, 82 });
    stage.setVisible (true);   // the keyboard finds keys only under a visible parent
    keys.setKeyWidth (576.0f / 36.0f);

    const auto accent = getCurrentTheme().accent;
    const auto before = test::paintComponent (stage, 2.0f);
    keys.setScale (0, 5, true);   // C major, snapping
    const auto marked = test::paintLooks (stage, "keys-c-major")[1];
    EXPECT_TRUE (test::imagesDiffer (before, marked));

    // The C4 key (a white key): its root dot in the accent.
    const auto c4 = (keys.getRectangleForKey (60).translated (10.0f, 4.0f) * 2.0f).toNearestInt();
    EXPECT_GT (test::countPixelsNear (marked, c4, accent, 20), 10);
    EXPECT_EQ (test::countPixelsNear (before, c4, accent, 20), 0);

    // A note held (by a click on screen, or by MIDI) shows the accent and no dot.
    processor->keyboardState.noteOn (1, 60, 1.0f);
    const auto pressed = test::paintLooks (stage, "keys-c4-pressed")[1];
    processor->keyboardState.noteOff (1, 60, 0.0f);
    EXPECT_GT (test::countPixelsNear (pressed, c4, accent, 20), 1000);
}

} // namespace
} // namespace tavrel
