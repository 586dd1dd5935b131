// What an open window keeps waking for while nothing happens: a text field's caret
// blinks only while the field has the focus, no field of either view blinks in a window
// nobody types in, and nothing polls the pointer while it is away from the view.

#include "tests/support/editor/editor_harness.h"

#include "editor/look/focused_caret.h"
#include "editor/look/tavrel_look_and_feel.h"
#include "editor/window/pointer_polls.h"
#include "editor/window/tavrel_editor.h"
#include "processor/tavrel_processor.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace tavrel
{
namespace
{

std::vector<juce::CaretComponent*> caretsWithin (juce::Component& parent)
{
    std::vector<juce::CaretComponent*> found;
    for (auto* child : parent.getChildren())
    {
        if (auto* caret = dynamic_cast<juce::CaretComponent*> (child))
            found.push_back (caret);
        const auto deeper = caretsWithin (*child);
        found.insert (found.end(), deeper.begin(), deeper.end());
    }
    return found;
}

// The field's one caret, when it is of the window's look.
FocusedCaret* caretOf (juce::TextEditor& field)
{
    const auto carets = caretsWithin (field);
    return carets.size() == 1 ? dynamic_cast<FocusedCaret*> (carets.front()) : nullptr;
}

// Whether the field's caret shows, hides and shows again, as the framework's caret does,
// while the field keeps the focus. A focus that the display takes back in the middle (a
// loaded machine delivers the new window's focus events late) is given again and the
// blink watched anew.
::testing::AssertionResult blinksWhileFocused (juce::TextEditor& field, juce::CaretComponent& caret)
{
    for (int attempt = 0; attempt < 3; ++attempt)
    {
        if (auto focused = test::focusSteadily (field); ! focused)
            return focused;
        bool focusLost = false;
        for (const bool shown : { true, false, true })
        {
            const bool reached = test::pumpUntil ([&]
            {
                focusLost = ! field.hasKeyboardFocus (false);
                return focusLost || caret.isVisible() == shown;
            }, 3000);
            if (! reached)
                return ::testing::AssertionFailure() << "the caret did not " << (shown ? "show" : "hide")
                                                     << " within 3 s while its field kept the focus";
            if (focusLost)
                break;
        }
        if (! focusLost)
            return ::testing::AssertionSuccess();
    }
    return ::testing::AssertionFailure() << "the field lost the focus again and again";
}

TEST (TextFieldsOnScreen, ACaretBlinksOnlyWhileItsFieldHasTheFocus)
{
    TavrelLookAndFeel look;
    juce::Component holder;
    holder.setLookAndFeel (&look);
    holder.setSize (300, 100);
    juce::TextEditor first, second;
    for (auto* field : { &first, &second })
    {
        holder.addAndMakeVisible (*field);
        field->setText ("BISHOP-7390");
    }
    first.setBounds (10, 10, 200, 30);
    second.setBounds (10, 50, 200, 30);
    {
        test::ScreenWindow window (holder);
        test::pumpMessages (50);
        ASSERT_NE (caretOf (first), nullptr);
        ASSERT_NE (caretOf (second), nullptr);
        auto& firstCaret = *caretOf (first);
        auto& secondCaret = *caretOf (second);
        EXPECT_FALSE (firstCaret.isBlinking());
        EXPECT_FALSE (secondCaret.isBlinking());
        EXPECT_FALSE (firstCaret.isVisible());

        ASSERT_TRUE (test::focusSteadily (first));
        EXPECT_TRUE (firstCaret.isBlinking());
        EXPECT_FALSE (secondCaret.isBlinking());
        EXPECT_TRUE (blinksWhileFocused (first, firstCaret));

        ASSERT_TRUE (test::focusSteadily (second));
        EXPECT_FALSE (firstCaret.isBlinking());
        EXPECT_FALSE (firstCaret.isVisible());
        EXPECT_TRUE (secondCaret.isBlinking());
    }
    holder.setLookAndFeel (nullptr);
}

// Both views hold text fields (the online panel's, the preset browser's search), hidden
// until asked for; in an open window nobody types in, none of their carets runs.
TEST (TextFieldsOnScreen, NoFieldOfAnOpenWindowBlinksWhileNobodyTypes)
{
    auto processor = std::make_unique<TavrelAudioProcessor>();
    std::unique_ptr<TavrelEditor> editor (dynamic_cast<TavrelEditor*> (processor->createEditor()));
    ASSERT_NE (editor, nullptr);
    test::ScreenWindow window (*editor);
    test::pumpMessages (200);

    const auto carets = caretsWithin (*editor);
    EXPECT_GE (carets.size(), 4u);
    for (auto* caret : carets)
    {
        auto* focused = dynamic_cast<FocusedCaret*> (caret);
        ASSERT_NE (focused, nullptr);
        EXPECT_FALSE (focused->isBlinking());
    }
}

// Each view's tooltip window asks which component the pointer rests on, and the desktop
// asks the display where the pointer went, several times a second each. Away from the
// view neither has anything to find: the tooltip window goes and the desktop's poll rests
// until the pointer comes back over the view.
TEST (PointerOnScreen, IsPolledOnlyWhileItIsOverTheView)
{
    for (const bool compact : { true, false })
    {
        SCOPED_TRACE (compact ? "compact view" : "full view");
        auto processor = std::make_unique<TavrelAudioProcessor>();
        processor->published.compactView = compact;
        std::unique_ptr<TavrelEditor> editor (dynamic_cast<TavrelEditor*> (processor->createEditor()));
        ASSERT_NE (editor, nullptr);
        juce::Component& view = compact ? static_cast<juce::Component&> (editor->getCompactView()) : editor->getMainView();
        const auto tooltipWindows = [&view]
        {
            int count = 0;
            for (auto* child : view.getChildren())
                count += dynamic_cast<juce::TooltipWindow*> (child) != nullptr ? 1 : 0;
            return count;
        };
        const auto nothingPolls = [&] { return tooltipWindows() == 0 && ! desktopPointerPoll().isTimerRunning(); };

        // The display's own pointer rests in a corner the window does not cover; the
        // window then hears the moves played into it.
        const auto screen = juce::Desktop::getInstance().getDisplays().getPrimaryDisplay()->totalArea;
        juce::Desktop::setMousePosition (screen.getBottomRight() - juce::Point<int> { 2, 2 });
        test::ScreenWindow window (*editor);
        ASSERT_FALSE (window.peer().getBounds().contains (screen.getBottomRight() - juce::Point<int> { 2, 2 }));
        const juce::Point<float> away { -40.0f, -40.0f };
        const auto overTheView = editor->getLocalPoint (&view, view.getLocalBounds().getCentre()).toFloat();
        window.moveTo (away);
        EXPECT_TRUE (test::pumpUntil (nothingPolls));

        window.moveTo (overTheView);
        EXPECT_TRUE (test::pumpUntil ([&] { return tooltipWindows() == 1; }));

        window.moveTo (away);
        EXPECT_TRUE (test::pumpUntil (nothingPolls));
        test::pumpMessages (400);
        EXPECT_TRUE (nothingPolls());
    }
}

} // namespace
} // namespace tavrel
