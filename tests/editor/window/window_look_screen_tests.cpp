// The window's menus, dialogs and strength sliders in a window on the test display: every
// popup menu the views open, the drop-down lists' too, is drawn in the window's look and
// the theme's colours (a menu is a window of its own, with no parent to take them from)
// to its window's edges, the load-position dialog's field takes the theme's colours and
// holds a whole FEN, a refusal's warning stands inside its box, and a right click on a
// strength slider leaves the Elo alone.

#include "tests/support/editor/editor_harness.h"

#include "editor/theme/colour_themes.h"
#include "editor/window/main_menu.h"
#include "editor/window/tavrel_editor.h"
#include "processor/tavrel_processor.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace tavrel
{
namespace
{

// The editor at scale 1 on the test display, showing the full view or the compact one.
class WindowLook : public ::testing::Test
{
public:   // the menus' openers below reach the window and the controls
    std::unique_ptr<TavrelAudioProcessor> processor = std::make_unique<TavrelAudioProcessor>();
    juce::Component holder;
    std::unique_ptr<TavrelEditor> editor;
    std::unique_ptr<test::ScreenWindow> window;

    void open (bool compact)
    {
        window.reset();
        editor.reset();
        processor->published.uiScale = 1.0f;
        processor->published.compactView = compact;
        editor.reset (dynamic_cast<TavrelEditor*> (processor->createEditor()));
        holder.setSize (editor->getWidth(), editor->getHeight());
        holder.addAndMakeVisible (*editor);
        window = std::make_unique<test::ScreenWindow> (holder);
    }

    void TearDown() override
    {
        window.reset();
        editor.reset();
    }

    juce::Component& view() { return editor->getCompactView().isVisible() ? (juce::Component&) editor->getCompactView() : editor->getMainView(); }

    juce::Component& control (const char* id)
    {
        auto* found = view().findChildWithID (id);
        if (found == nullptr)
            throw std::runtime_error (std::string ("no control ") + id);
        return *found;
    }

    // A point of a control, in the window.
    juce::Point<float> pointOf (juce::Component& c, juce::Point<float> inControl)
    {
        return holder.getLocalPoint (&c, inControl);
    }
    juce::Point<float> centreOf (juce::Component& c) { return pointOf (c, c.getLocalBounds().getCentre().toFloat()); }
};

// The colour the window's look fills a menu's background with at height y of h: from the
// theme's card top, lightened, down to its card bottom.
juce::Colour menuBackgroundAt (float y, float h)
{
    const auto& theme = getCurrentTheme();
    const auto lightened = [] (juce::uint8 c) { return (juce::uint8) (255 - (255 - c) * 25 / 27); };
    const juce::Colour top (lightened (theme.cardTop.getRed()), lightened (theme.cardTop.getGreen()), lightened (theme.cardTop.getBlue()));
    return top.interpolatedWith (theme.cardBottom, juce::jlimit (0.0f, 1.0f, (y - 1.0f) / (h - 2.0f)));
}

// Pixels of a picture's outermost two rows and columns near white.
int whiteAtTheEdges (const juce::Image& picture)
{
    const auto all = picture.getBounds();
    int count = 0;
    for (const auto& edge : { all.withHeight (2), all.withTrimmedTop (all.getHeight() - 2), all.withWidth (2),
                              all.withTrimmedLeft (all.getWidth() - 2) })
        count += test::countPixelsNear (picture, edge, juce::Colours::white, 40);
    return count;
}

TEST_F (WindowLook, EveryMenuOfBothViewsIsDrawnInTheThemesColours)
{
    const struct
    {
        const char* name;
        bool compact;
        std::function<void (WindowLook&)> open;
    } menus[] {
        { "main", false, [] (WindowLook& t) { t.window->click (t.centreOf (t.control ("mainMenu"))); } },
        { "clock", false, [] (WindowLook& t) { t.window->click (t.centreOf (t.control ("clock"))); } },
        { "a-b", false, [] (WindowLook& t) { t.window->rightClick (t.centreOf (t.control ("abStrip"))); } },
        { "midi-learn", false, [] (WindowLook& t) { t.window->rightClick (t.centreOf (t.control ("reroll"))); } },
        { "morph-target", false, [] (WindowLook& t)
          {
              t.editor->getMainView().showPage (MainView::randomizePage);
              t.window->click (t.centreOf (*t.control ("randomPage").findChildWithID ("chooseB")));
          } },
        { "key-and-scale", true, [] (WindowLook& t) { t.window->click (t.centreOf (t.control ("scaleLock"))); } },
        { "theme", true, [] (WindowLook& t) { t.window->click (t.centreOf (t.control ("theme"))); } },
        { "drop-down", false, [] (WindowLook& t)
          {
              // A list closed a moment ago lets go of its popup on the next message.
              auto& box = dynamic_cast<juce::ComboBox&> (t.control ("keyBox"));
              test::pumpUntil ([&box] { return ! box.isPopupActive(); });
              t.window->click (t.centreOf (box));
          } },
    };
    for (const auto& menu : menus)
    {
        SCOPED_TRACE (menu.name);
        open (menu.compact);
        std::vector<juce::Image> pictures;
        for (const int theme : { defaultThemeIndex, 0 })
        {
            const test::ScopedTheme scoped (theme);
            menu.open (*this);
            ASSERT_TRUE (test::pumpUntil ([] { return test::openMenuWindow() != nullptr; }));
            auto* menuWindow = test::openMenuWindow();
            const auto picture = test::paintComponent (*menuWindow);
            test::savePicture (picture, juce::String ("menu-") + menu.name + "-theme" + juce::String (theme));
            pictures.push_back (picture);

            // Beside the items, halfway down: the card gradient of the theme.
            const int y = picture.getHeight() / 2;
            const auto expected = menuBackgroundAt ((float) y, (float) picture.getHeight());
            EXPECT_EQ (test::countPixelsNear (picture, { 4, y, 1, 1 }, expected, 10), 1)
                << getCurrentTheme().name << ": " << picture.getPixelAt (4, y).toDisplayString (true) << ", not " << expected.toDisplayString (true);
            // Where the display shows no window's transparent corners (as here), the menu's
            // window is opaque and white where its look paints nothing.
            EXPECT_EQ (whiteAtTheEdges (picture), 0) << "a white frame";

            juce::PopupMenu::dismissAllActiveMenus();
            ASSERT_TRUE (test::pumpUntil ([] { return test::openMenuWindow() == nullptr; }));
        }
        EXPECT_TRUE (test::imagesDiffer (pictures[0], pictures[1]));
    }
}

// The load-position dialog shows the FEN of a busy middle game whole, in a field of the
// theme's colours (no stock teal where the text is selected), in two themes.
TEST_F (WindowLook, TheLoadPositionFieldHoldsAWholeFenInTheThemesColours)
{
    const juce::String middleGame = "r1bq1rk1/pp2bppp/2n1pn2/3p4/2PP4/2N1PN2/PP2BPPP/R2QKB1R w KQ - 2 9";
    ASSERT_TRUE (processor->loadFen (middleGame));
    open (false);
    for (const int theme : { defaultThemeIndex, 0 })
    {
        const test::ScopedTheme scoped (theme);
        editor->getMainView().runMainMenuItem (loadPositionItem);
        auto* dialog = dynamic_cast<juce::AlertWindow*> (juce::Component::getCurrentlyModalComponent());
        ASSERT_NE (dialog, nullptr);
        auto& field = *dialog->getTextEditor ("fen");
        EXPECT_EQ (field.getText(), processor->getFen());
        field.grabKeyboardFocus();   // as a click into it does: the whole FEN is selected
        test::pumpMessages (50);

        EXPECT_LE (field.getFont().getStringWidthFloat (field.getText()) + (float) field.getLeftIndent(), (float) field.getWidth() - 4.0f)
            << "the FEN runs past the field's end";

        const auto picture = test::paintComponent (*dialog);
        test::savePicture (picture, "load-position-dialog-theme" + juce::String (theme));
        const auto& colours = getCurrentTheme();
        const auto fieldArea = field.getBounds();
        EXPECT_EQ (test::countPixelsNear (picture, { fieldArea.getRight() - 6, fieldArea.getCentreY(), 1, 1 }, colours.cardBottom, 10), 1)
            << picture.getPixelAt (fieldArea.getRight() - 6, fieldArea.getCentreY()).toDisplayString (true);
        // The framework's stock field: its background, and its teal selection over it.
        const juce::Colour stockBackground (0xff263238), stockTeal (0xff42a2c8);
        EXPECT_EQ (test::countPixelsNear (picture, fieldArea, stockBackground.overlaidWith (stockTeal.withAlpha (0.4f)), 12), 0);
        EXPECT_EQ (test::countPixelsNear (picture, fieldArea, stockBackground, 6), 0);

        dialog->exitModalState (0);
        ASSERT_TRUE (test::pumpUntil ([] { return juce::Component::getCurrentlyModalComponent() == nullptr; }));
    }
}

// The refusal of a bad FEN shows its warning icon inside its box, clear of every edge,
// beside the title and left of the text, in both themes looked at.
TEST_F (WindowLook, TheWarningOfARefusedPositionStandsInsideItsBoxLeftOfTheText)
{
    open (false);
    for (const int theme : { defaultThemeIndex, 0 })
    {
        SCOPED_TRACE (theme);
        const test::ScopedTheme scoped (theme);
        ASSERT_EQ (editor->getMainView().loadPosition ("not a position"), MainView::badFenRefusal);
        auto* box = dynamic_cast<juce::AlertWindow*> (juce::Component::getCurrentlyModalComponent());
        ASSERT_NE (box, nullptr);
        const auto picture = test::paintComponent (*box);
        test::savePicture (picture, "refusal-box-theme" + juce::String (theme));
        test::savePicture (test::paintComponent (*box, 2.0f), "refusal-box-theme" + juce::String (theme) + "-x2");

        // Inside the outline and its rounded corners, left of the text, which starts 81
        // pixels in, and above the button: only the icon.
        const juce::Component* button = nullptr;
        for (auto* child : box->getChildren())
            if (dynamic_cast<const juce::Button*> (child) != nullptr)
                button = child;
        ASSERT_NE (button, nullptr);
        const juce::Rectangle<int> column { 6, 6, 74, button->getY() - 8 };
        const auto icon = test::inkBounds (picture.getClippedImage (column), getCurrentTheme().cardTop);
        EXPECT_FALSE (icon.isEmpty());
        EXPECT_TRUE (column.withZeroOrigin().reduced (6).contains (icon)) << icon.toString() << " in " << column.toString();

        box->exitModalState (0);
        ASSERT_TRUE (test::pumpUntil ([] { return juce::Component::getCurrentlyModalComponent() == nullptr; }));
    }
}

// A right click on either view's strength slider opens the MIDI-learn menu where the
// slider has one, and never moves the Elo nor opens a change gesture; the left button
// still moves it.
TEST_F (WindowLook, ARightClickOnAStrengthSliderLeavesTheEloAlone)
{
    for (const bool compact : { false, true })
    {
        SCOPED_TRACE (compact ? "compact" : "full");
        open (compact);
        auto& elo = *processor->parameters.getParameter ("elo");
        const float before = elo.getValue();
        auto& slider = control ("strengthSlider");
        const auto nearTheEnd = pointOf (slider, { (float) slider.getWidth() - 8.0f, (float) slider.getHeight() * 0.5f });
        {
            const test::GestureWatch gestures (elo);
            window->rightClick (nearTheEnd);
            test::pumpMessages (50);
            EXPECT_FLOAT_EQ (elo.getValue(), before);
            EXPECT_EQ (gestures.begun, 0);
            EXPECT_EQ (test::openMenuWindow() != nullptr, ! compact);
            juce::PopupMenu::dismissAllActiveMenus();
            test::pumpUntil ([] { return test::openMenuWindow() == nullptr; });
        }
        window->click (nearTheEnd);
        EXPECT_GT (elo.getValue(), 0.9f);
        elo.setValueNotifyingHost (before);
    }
}

// Escape ends a MIDI learn chosen from a control's menu at once. Clicking the menu's item
// gives the menu's window the display's focus, which the main window loses while its view
// holds the keys; when the menu's window goes, the keys come back to the view, in place of
// going nowhere until the next click.
TEST_F (WindowLook, EscapeEndsAMidiLearnChosenFromAControlsMenu)
{
    open (false);
    window->rightClick (centreOf (control ("reroll")));
    ASSERT_TRUE (test::pumpUntil ([] { return test::openMenuWindow() != nullptr; }));
    ASSERT_TRUE (editor->getMainView().hasKeyboardFocus (true));
    window->peer().handleFocusLoss();
    test::pickFromOpenMenu (1);   // "MIDI learn  (move a knob or pad)"
    ASSERT_EQ (processor->getArmedMidiLearnTarget(), "action:reroll");

    EXPECT_TRUE (window->peer().handleKeyPress (juce::KeyPress (juce::KeyPress::escapeKey)));
    EXPECT_TRUE (processor->getArmedMidiLearnTarget().isEmpty());
}

} // namespace
} // namespace tavrel
