// The window: its sizes at every scale and view, the full view's layout and pages, the
// keys it leaves to a host, and pictures of the whole window.

#include "tests/support/chess/chess_fixtures.h"
#include "tests/support/editor/editor_harness.h"
#include "tests/support/editor/view_places.h"

#include "editor/board/board_component.h"
#include "editor/board/board_geometry.h"
#include "editor/look/drawing.h"
#include "editor/look/fonts.h"
#include "editor/pages/settings_page.h"
#include "editor/panels/influence_row.h"
#include "editor/theme/colour_themes.h"
#include "editor/widgets/icon_button.h"
#include "editor/widgets/panel.h"
#include "editor/widgets/tab_strip.h"
#include "editor/window/main_menu.h"
#include "editor/window/tavrel_editor.h"
#include "editor/window/window_size.h"
#include "processor/state/view_settings.h"
#include "processor/tavrel_processor.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>

namespace tavrel
{
namespace
{

class Window : public ::testing::Test
{
protected:
    std::unique_ptr<TavrelAudioProcessor> processor = std::make_unique<TavrelAudioProcessor>();

    std::unique_ptr<TavrelEditor> openWindow()
    {
        return std::unique_ptr<TavrelEditor> (dynamic_cast<TavrelEditor*> (processor->createEditor()));
    }

    static juce::Rectangle<int> sizeOf (const juce::Component& c) { return { c.getWidth(), c.getHeight() }; }

    static WindowLimits limitsOf (TavrelEditor& editor)
    {
        auto* c = editor.getConstrainer();
        return { c->getMinimumWidth(), c->getMinimumHeight(), c->getMaximumWidth(), c->getMaximumHeight() };
    }

    static juce::Component& child (TavrelEditor& editor, const juce::String& id)
    {
        auto* found = editor.getMainView().findChildWithID (id);
        EXPECT_NE (found, nullptr) << id;
        return found != nullptr ? *found : editor.getMainView();
    }

    void showFullView (TavrelEditor& editor)
    {
        processor->published.compactView = false;
        editor.applyLayout();
    }
};

// ---------------------------------------------------------------- sizes
TEST_F (Window, ANewInstanceOpensTheCompactViewAt842By505WithinItsLimits)
{
    auto editor = openWindow();
    ASSERT_NE (editor, nullptr);
    EXPECT_EQ (sizeOf (*editor), juce::Rectangle<int> (842, 505));
    EXPECT_EQ (limitsOf (*editor), (WindowLimits { 539, 323, 1372, 823 }));
    EXPECT_NEAR (editor->getConstrainer()->getFixedAspectRatio(), 980.0 / 588.0, 1.0e-12);
    EXPECT_TRUE (editor->getCompactView().isVisible());
    EXPECT_FALSE (editor->getMainView().isVisible());
    EXPECT_EQ (processor->published.uiScale.load(), defaultUiScale);
}

// On a 1366 x 768 screen less a 28 pixel panel: the full view at the default scale is too
// tall and is scaled down and moved in; the compact view fits and is only moved in; on a
// screen too small even at the smallest scale the window keeps its top left corner on it.
TEST (WindowPlacement, AWindowIsScaledDownAndMovedIntoTheUsableArea)
{
    const juce::Rectangle<int> laptop { 0, 28, 1366, 740 }, tiny { 0, 0, 640, 480 };
    const juce::Point<int> frame { 8, 34 };
    const struct
    {
        const char* what;
        BaseSize base;
        juce::Point<int> at;
        juce::Rectangle<int> usable;
        bool scaledDown, fits;
    } cases[] {
        { "full view from the middle", fullBaseSize, { 300, 200 }, laptop, true, true },
        { "full view off the right", fullBaseSize, { 900, 0 }, laptop, true, true },
        { "collapsed play page", collapsedBaseSize, { 100, 100 }, laptop, false, true },
        { "compact view off the corner", compactBaseSize, { 1200, 700 }, laptop, false, true },
        { "full view on a tiny screen", fullBaseSize, { 300, 200 }, tiny, true, false },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        const auto canvas = windowBounds (c.base, 0.86f);
        const juce::Rectangle<int> now { c.at.x, c.at.y, canvas.getWidth() + frame.x, canvas.getHeight() + frame.y };
        const auto placed = placeWindowInside (c.base, 0.86f, frame, now, c.usable);
        EXPECT_EQ (placed.scale < 0.86f, c.scaledDown);
        EXPECT_GE (placed.scale, minUiScale);
        EXPECT_EQ (placed.outer.getWidth(), scaledLength (c.base.width, placed.scale) + frame.x);
        EXPECT_EQ (placed.outer.getHeight(), scaledLength (c.base.height, placed.scale) + frame.y);
        EXPECT_EQ (c.usable.contains (placed.outer), c.fits);
        EXPECT_TRUE (c.usable.contains (placed.outer.getTopLeft()));
    }
    // Scaled down only as far as the screen needs: the full view fills the usable height.
    const auto full = placeWindowInside (fullBaseSize, 0.86f, frame, { 300, 200, 1143, 885 }, laptop);
    EXPECT_EQ (full.outer.getBottom(), laptop.getBottom());
    EXPECT_EQ (full.outer.getX(), 300);
}

TEST_F (Window, TheFullViewAndItsCollapsedPlayPageTakeTheirOwnSizes)
{
    auto editor = openWindow();
    showFullView (*editor);
    EXPECT_EQ (sizeOf (*editor), juce::Rectangle<int> (1135, 851));
    EXPECT_EQ (limitsOf (*editor), (WindowLimits { 726, 544, 1848, 1386 }));
    EXPECT_TRUE (editor->getMainView().isVisible());
    EXPECT_FALSE (editor->getCompactView().isVisible());

    // Hiding the sound panels on the Play page shortens the window; another page is
    // full height again, and so is the Play page with the panels back.
    editor->getMainView().setPanelsCollapsed (true);
    EXPECT_EQ (sizeOf (*editor), juce::Rectangle<int> (1135, 689));
    EXPECT_TRUE (processor->published.collapsedView.load());
    editor->getMainView().showPage (MainView::settingsPage);
    EXPECT_EQ (sizeOf (*editor), juce::Rectangle<int> (1135, 851));
    editor->getMainView().showPage (MainView::playPage);
    EXPECT_EQ (sizeOf (*editor), juce::Rectangle<int> (1135, 689));
    editor->getMainView().setPanelsCollapsed (false);
    EXPECT_EQ (sizeOf (*editor), juce::Rectangle<int> (1135, 851));
    EXPECT_EQ (processor->published.uiScale.load(), defaultUiScale);
}

TEST_F (Window, AScaleOutsideTheRangeOpensAtTheNearestLimitAndOneThatIsNoNumberAtTheDefault)
{
    const struct { float stored; juce::Rectangle<int> size; float kept; } cases[] {
        { 2.0f, { 1372, 823 }, 1.4f },
        { 0.1f, { 539, 323 }, 0.55f },
        { std::numeric_limits<float>::quiet_NaN(), { 842, 505 }, defaultUiScale },
        { std::numeric_limits<float>::infinity(), { 842, 505 }, defaultUiScale },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.stored);
        processor->published.uiScale = c.stored;
        auto editor = openWindow();
        EXPECT_EQ (sizeOf (*editor), c.size);
        EXPECT_EQ (processor->published.uiScale.load(), c.kept);
    }
}

// A size the host or the user gives becomes the scale; the next layout gives it back.
TEST_F (Window, ADraggedWidthBecomesTheScaleAndTheNextLayoutKeepsIt)
{
    auto editor = openWindow();
    showFullView (*editor);
    editor->setSize (1000, 758);
    EXPECT_FLOAT_EQ (processor->published.uiScale.load(), 1000.0f / 1320.0f);
    editor->applyLayout();
    EXPECT_EQ (sizeOf (*editor), juce::Rectangle<int> (1000, 750));

    // Every width a user can drag to survives the next layout.
    for (int width = 726; width <= 1848; ++width)
    {
        editor->setSize (width, 600);
        editor->applyLayout();
        ASSERT_EQ (editor->getWidth(), width);
    }
}

// The corner dragged larger and back to the size the window opened at: the scale is that
// size's again (it stayed the last one passed on the way back), so the full view opens at
// it. Then the Settings page marks the size the window has as the corner moves (none
// between two sizes), and a size clicked is applied, the one marked too.
TEST_F (Window, TheSizeSettingFollowsTheCornerAndEverySizeChosenIsApplied)
{
    auto editor = openWindow();
    const auto opened = sizeOf (*editor);   // 842 x 505
    for (const int width : { 870, 900, 915, 880, 851 })
        editor->setSize (width, width * 588 / 980);
    editor->setSize (opened.getWidth(), opened.getHeight());
    EXPECT_FLOAT_EQ (processor->published.uiScale.load(), defaultUiScale);
    editor->getCompactView().onFullView();
    EXPECT_EQ (sizeOf (*editor), juce::Rectangle<int> (1135, 851));

    auto& view = editor->getMainView();
    view.showPage (MainView::settingsPage);
    view.advanceFrame();
    auto& sizes = dynamic_cast<SettingsPage&> (child (*editor, "settingsPage")).windowSizeTabs;
    EXPECT_EQ (sizes.getSelectedIndex(), 1);
    editor->setSize (1702, 1276);   // "150%"
    view.advanceFrame();
    EXPECT_EQ (sizes.getSelectedIndex(), 3);
    editor->setSize (1232, 924);    // nearest "100%", and not it
    view.advanceFrame();
    EXPECT_EQ (sizes.getSelectedIndex(), -1);
    editor->setSize (1135, 851);    // "100%"
    view.advanceFrame();
    ASSERT_EQ (sizes.getSelectedIndex(), 1);

    const auto clickTab = [&sizes] (int tab)
    {
        const juce::Point<float> at ((float) sizes.getWidth() * ((float) tab + 0.5f) / 4.0f, (float) sizes.getHeight() * 0.5f);
        sizes.mouseDown (test::mouseEventFor (sizes, at, at, juce::ModifierKeys::leftButtonModifier));
    };
    clickTab (1);
    EXPECT_EQ (sizeOf (*editor), juce::Rectangle<int> (1135, 851));
    clickTab (2);
    EXPECT_EQ (sizeOf (*editor), windowBounds (fullBaseSize, settingsWindowScales[2]));
}

TEST_F (Window, SwitchingViewsFiftyTimesEndsAtTheSizeItStarted)
{
    for (const float scale : { defaultUiScale, 0.7575758f, 1.0f, 1.3f })
    {
        SCOPED_TRACE (scale);
        processor->published.uiScale = scale;
        processor->published.compactView = true;
        auto editor = openWindow();
        const auto compactSize = sizeOf (*editor);
        juce::Rectangle<int> fullSize;
        for (int i = 0; i < 50; ++i)
        {
            editor->getMainView().onCompactView();   // as the main menu's "Compact view"
            EXPECT_EQ (sizeOf (*editor), compactSize);
            editor->getCompactView().onFullView();
            if (i == 0)
                fullSize = sizeOf (*editor);
            EXPECT_EQ (sizeOf (*editor), fullSize);
        }
        EXPECT_EQ (processor->published.uiScale.load(), scale);
    }
}

TEST_F (Window, TheShownViewIsScaledToTheWindowAndTheHiddenOneKeepsItsPlace)
{
    processor->published.uiScale = 1.0f;
    auto editor = openWindow();
    EXPECT_EQ (editor->getCompactView().getBounds(), juce::Rectangle<int> (0, 0, 980, 588));
    EXPECT_TRUE (editor->getCompactView().getTransform().isIdentity());

    showFullView (*editor);
    editor->setSize (660, 495);
    auto& view = editor->getMainView();
    EXPECT_EQ (view.getBounds(), juce::Rectangle<int> (0, 0, 1320, 990));
    EXPECT_EQ (view.getTransform(), juce::AffineTransform::scale (0.5f));
    EXPECT_EQ (editor->getCompactView().getBounds(), juce::Rectangle<int> (0, 0, 980, 588));
}

TEST_F (Window, TheViewAndItsScaleComeBackWithAReopenedWindow)
{
    {
        auto editor = openWindow();
        showFullView (*editor);
        editor->getMainView().onScaleChange (1.2f);   // as the Settings page's window size
        EXPECT_EQ (sizeOf (*editor), juce::Rectangle<int> (1584, 1188));
        editor->getMainView().setPanelsCollapsed (true);
    }
    auto editor = openWindow();
    EXPECT_EQ (sizeOf (*editor), juce::Rectangle<int> (1584, 962));
    EXPECT_TRUE (editor->getMainView().arePanelsCollapsed());
    editor.reset();

    // A project saved and opened again in another instance brings them back too.
    juce::MemoryBlock state;
    processor->getStateInformation (state);
    TavrelAudioProcessor restored;
    restored.setStateInformation (state.getData(), (int) state.getSize());
    std::unique_ptr<juce::AudioProcessorEditor> restoredWindow (restored.createEditor());
    EXPECT_EQ (sizeOf (*restoredWindow), juce::Rectangle<int> (1584, 962));
}

// ---------------------------------------------------------------- the views' layouts
// The layouts' own rectangles, once, at scale 1: every child of both views where its
// layout puts it, the full view's keyboard row risen when the Play page hides the sound
// panels, and the compact view's cards painted where its controls stand on them.
TEST_F (Window, BothViewsPlaceTheirChildrenWhereTheirLayoutsSayAtScaleOne)
{
    processor->published.uiScale = 1.0f;
    processor->published.compactView = false;
    auto editor = openWindow();
    auto& view = editor->getMainView();
    const auto expectPlaces = [] (juce::Component& shown, const std::vector<test::Place>& places)
    {
        for (const auto& place : places)
        {
            auto* found = shown.findChildWithID (place.id);
            ASSERT_NE (found, nullptr) << place.id;
            EXPECT_EQ (found->getBounds(), place.bounds) << place.id;
        }
    };
    expectPlaces (view, test::fullViewPlaces());

    auto& keyboard = dynamic_cast<juce::MidiKeyboardComponent&> (child (*editor, "keyboard"));
    EXPECT_FLOAT_EQ (keyboard.getKeyWidth(), (float) keyboard.getWidth() / 36.0f);   // white keys from note 36 to 96
    EXPECT_EQ (keyboard.getRangeStart(), 36);
    EXPECT_EQ (keyboard.getRangeEnd(), 96);

    // Without the sound panels the keyboard row rises to their place, on the Play page only.
    view.setPanelsCollapsed (true);
    expectPlaces (view, test::fullViewRisenKeyboardRow());
    view.showPage (MainView::editPage);
    EXPECT_EQ (child (*editor, "keyboard").getBounds(), test::placeOf (test::fullViewPlaces(), "keyboard"));
    EXPECT_EQ (view.getBounds(), juce::Rectangle<int> (0, 0, 1320, 990));

    view.onCompactView();
    auto& compact = editor->getCompactView();
    EXPECT_EQ (compact.getBounds(), juce::Rectangle<int> (0, 0, 980, 588));
    expectPlaces (compact, test::compactViewPlaces());

    // Each card is painted where the table puts it: its rim differs from the bare backdrop
    // on every side, the backdrop a pixel or two beyond it does not.
    juce::Image painted (juce::Image::ARGB, 980, 588, true);
    {
        juce::Graphics g (painted);
        compact.paint (g);
    }
    const auto backdrop = renderWindowBackdrop (juce::Image::ARGB, 980.0f, 588.0f, 400.0f, 1.0f);
    const auto paintedOver = [&] (int x, int y)
    {
        const auto a = painted.getPixelAt (x, y), b = backdrop.getPixelAt (x, y);
        return std::abs (a.getRed() - b.getRed()) + std::abs (a.getGreen() - b.getGreen()) + std::abs (a.getBlue() - b.getBlue()) > 6;
    };
    for (const auto& card : test::compactViewCards)
    {
        SCOPED_TRACE (card.toString());
        const auto centre = card.getCentre();
        EXPECT_TRUE (paintedOver (card.getX(), centre.y) && ! paintedOver (card.getX() - 2, centre.y));
        EXPECT_TRUE (paintedOver (card.getRight() - 1, centre.y) && ! paintedOver (card.getRight() + 1, centre.y));
        EXPECT_TRUE (paintedOver (centre.x, card.getY()) && ! paintedOver (centre.x, card.getY() - 2));
        EXPECT_TRUE (paintedOver (centre.x, card.getBottom() - 1) && ! paintedOver (centre.x, card.getBottom() + 1));
    }
}

// What a user sees of a view's layout, in the window's pixels: the view fills the window;
// every visible child lies inside the window, and every visible child of a child inside
// its parent; a control that stands on a card lies wholly on it; no two controls overlap,
// nor two cards. Children as large as the view (the overlays, the paint layer) lie over
// everything; the full view's cards are its Panel children, the compact view paints its own.
void expectATidyLayout (const TavrelEditor& editor, const juce::Component& view,
                        const std::vector<juce::Rectangle<int>>& paintedCards)
{
    // The window's size is the view's scaled size truncated to whole pixels.
    const auto window = editor.getLocalBounds().toFloat();
    const auto withinWindow = window.withSize (window.getWidth() + 1.0f, window.getHeight() + 1.0f);
    const auto viewArea = editor.getLocalArea (&view, view.getLocalBounds().toFloat());
    EXPECT_TRUE (viewArea.contains (window) && withinWindow.contains (viewArea)) << viewArea.toString();

    using Area = std::pair<juce::String, juce::Rectangle<float>>;
    std::vector<Area> controls, cards;
    for (const auto& card : paintedCards)
        cards.emplace_back ("card " + card.toString(), editor.getLocalArea (&view, card.toFloat()));
    for (auto* c : view.getChildren())
    {
        if (! c->isVisible() || c->getBounds() == view.getLocalBounds())
            continue;
        Area area { c->getComponentID(), editor.getLocalArea (c, c->getLocalBounds().toFloat()) };
        (dynamic_cast<Panel*> (c) != nullptr ? cards : controls).push_back (area);
        EXPECT_TRUE (withinWindow.contains (area.second)) << area.first << " " << area.second.toString();

        const std::function<void (const juce::Component&)> expectChildrenInside = [&] (const juce::Component& parent)
        {
            for (auto* inner : parent.getChildren())
                if (inner->isVisible())
                {
                    EXPECT_TRUE (parent.getLocalBounds().contains (inner->getBounds()))
                        << area.first << ": " << inner->getComponentID() << " " << inner->getBounds().toString()
                        << " sticks out of " << parent.getComponentID() << " " << parent.getLocalBounds().toString();
                    expectChildrenInside (*inner);
                }
        };
        expectChildrenInside (*c);
    }

    const auto overlap = [] (const Area& a, const Area& b) { return a.second.reduced (0.01f).intersects (b.second); };
    for (const auto& control : controls)
        for (const auto& card : cards)
            if (overlap (control, card))
            {
                EXPECT_TRUE (card.second.contains (control.second)) << control.first << " straddles the edge of " << card.first;
            }
    for (const auto* group : { &controls, &cards })
        for (size_t i = 0; i < group->size(); ++i)
            for (size_t j = i + 1; j < group->size(); ++j)
                EXPECT_FALSE (overlap ((*group)[i], (*group)[j])) << (*group)[i].first << " runs into " << (*group)[j].first;
}

// Every visible text button of a view shows its whole text clear of its rounded ends (by
// half their radius), in the font the look-and-feel writes it in.
void expectButtonTextsFit (const juce::Component& view)
{
    const auto font = uiFont (12.5f, true);
    for (auto* c : view.getChildren())
        if (auto* button = dynamic_cast<juce::TextButton*> (c); button != nullptr && button->isVisible()
                                                               && button->getComponentID() != "presetButton")   // a name, cut with an ellipsis
        {
            const auto text = shownButtonText (*button);
            EXPECT_LE (font.getStringWidthFloat (text), (float) (button->getWidth() - button->getHeight() / 2))
                << button->getComponentID() << " \"" << text << "\"";
        }
}

// Both views at the smallest, a small, the plain and the largest scale, in each state
// whose layout differs: every page of the full view, each sound panel of its Play page,
// the Play page without the sound panels, the compact view with either tab, and an online game with every lock on and
// the longest clock, which give the buttons their longest texts.
TEST_F (Window, BothViewsLayOutTidilyAtEveryScale)
{
    for (const float scale : { minUiScale, 0.75f, 1.0f, maxUiScale })
    {
        SCOPED_TRACE (scale);
        processor->published.uiScale = scale;
        processor->published.compactView = false;
        processor->published.onlineGame = false;
        auto editor = openWindow();
        auto& full = editor->getMainView();
        auto& compact = editor->getCompactView();
        const auto expectTidy = [&] (const char* state)
        {
            SCOPED_TRACE (state);
            const bool compactShown = compact.isVisible();
            for (int i = 0; i < 13; ++i)   // the timer's texts, and a page faded in
                compactShown ? compact.advanceFrame() : full.advanceFrame();
            auto& view = compactShown ? static_cast<juce::Component&> (compact) : full;
            const std::vector<juce::Rectangle<int>> cards (test::compactViewCards.begin(), test::compactViewCards.end());
            expectATidyLayout (*editor, view, compactShown ? cards : std::vector<juce::Rectangle<int>> {});
            expectButtonTextsFit (view);
        };

        for (int page = MainView::playPage; page <= MainView::settingsPage; ++page)
        {
            full.showPage (page);
            expectTidy (("full view, page " + juce::String (page)).toRawUTF8());
        }
        full.showPage (MainView::playPage);
        for (int tab = MainView::synthTab; tab <= MainView::melodyTab; ++tab)
        {
            full.selectSoundTab (tab);
            expectTidy (("full view, Play page, sound tab " + juce::String (tab)).toRawUTF8());
        }
        full.selectSoundTab (MainView::synthTab);
        full.setPanelsCollapsed (true);
        expectTidy ("full view, Play page without the sound panels");
        full.setPanelsCollapsed (false);

        full.onCompactView();
        expectTidy ("compact view, Sound tab");
        dynamic_cast<TabStrip&> (*compact.findChildWithID ("soundTabs")).onSelect (1);
        expectTidy ("compact view, Melody tab");

        processor->published.onlineGame = true;
        for (const auto* id : { "clock", "snap", "lock" })
            processor->parameters.getParameter (id)->setValueNotifyingHost (1.0f);
        expectTidy ("compact view, online, every lock on");
        compact.onFullView();
        expectTidy ("full view, online, every lock on");
        for (const auto* id : { "clock", "snap", "lock" })
            processor->parameters.getParameter (id)->setValueNotifyingHost (0.0f);
        processor->published.onlineGame = false;
    }
}

// ---------------------------------------------------------------- the game's rules
// Both views keep the game's controls to the rules of the game on, alike: against a
// person the evaluation bar hides, new game, take back, the hint and the strength slider
// refuse; while a rated game holds the sounds, take back and the Lock button refuse and
// the Lock button's tooltip says why.
TEST_F (Window, BothViewsKeepTheGameControlsToTheRulesOfTheGameOn)
{
    auto editor = openWindow();
    const juce::String keepTooltip = "Keep this sound while the game carries on";
    const struct
    {
        bool online;
        RatedLock ratedLock;
        bool newGame, takeBack, hint, strength, lock, evalBar;
        const char* takeBackTooltip;
    } cases[] {
        { false, noRatedLock, true, true, true, true, true, true, "Undo your last move" },
        { true, noRatedLock, false, false, false, false, true, false, "No take backs against a person" },
        { false, ratedGameRunning, true, false, true, true, false, true, "No take backs after losing a rated game" },
        { false, ratedGameLost, true, false, true, true, false, true, "No take backs after losing a rated game" },
        { true, ratedGameRunning, false, false, false, false, false, false, "No take backs against a person" },
    };
    for (const auto& c : cases)
    {
        processor->published.onlineGame = c.online;
        processor->published.onlineGameOnBoard = c.online;
        processor->published.ratedLock = c.ratedLock;
        const auto lockTooltip = c.ratedLock == noRatedLock ? keepTooltip : ratedLockMessage (c.ratedLock);
        for (const bool compact : { true, false })
        {
            SCOPED_TRACE (juce::String (compact ? "compact" : "full") + ", online " + juce::String ((int) c.online)
                          + ", rated lock " + juce::String ((int) c.ratedLock));
            juce::Component& view = compact ? static_cast<juce::Component&> (editor->getCompactView()) : editor->getMainView();
            if (compact)
                editor->getCompactView().advanceFrame();
            else
                editor->getMainView().advanceFrame();
            const auto shown = [&] (const char* id) -> juce::Component&
            {
                auto* found = view.findChildWithID (id);
                EXPECT_NE (found, nullptr) << id;
                return found != nullptr ? *found : view;
            };
            const auto tooltip = [&] (const char* id) { return dynamic_cast<juce::Button&> (shown (id)).getTooltip(); };
            EXPECT_EQ (shown ("newGame").isEnabled(), c.newGame);
            EXPECT_EQ (shown ("takeBack").isEnabled(), c.takeBack);
            EXPECT_EQ (tooltip ("takeBack"), c.takeBackTooltip);
            EXPECT_EQ (shown ("hint").isEnabled(), c.hint);
            EXPECT_EQ (shown ("strengthSlider").isEnabled(), c.strength);
            EXPECT_EQ (shown ("lock").isEnabled(), c.lock);
            EXPECT_EQ (tooltip ("lock"), lockTooltip);
            EXPECT_EQ (shown ("evalBar").isVisible(), c.evalBar);
        }
    }
    processor->published.onlineGame = false;
    processor->published.onlineGameOnBoard = false;
    processor->published.ratedLock = noRatedLock;
}

TEST_F (Window, PagesAndSoundTabsShowTheirOwnChildrenOnly)
{
    processor->published.compactView = false;
    auto editor = openWindow();
    auto& view = editor->getMainView();
    const juce::StringArray pages { "", "editPage", "sequencePage", "randomPage", "settingsPage" };
    const juce::StringArray panels { "synthPanel", "fxRack", "modPanel", "macroPanel", "melodyPanel" };
    const juce::StringArray playChildren { "board", "boardCard", "opponentCard", "newGame", "abStrip", "soundTabs",
                                           "panelsToggle", "instrumentBar", "patchView", "influenceRow3" };
    const juce::StringArray everyPage { "pageStrip", "presetButton", "keyboard", "pitchWheel", "modWheel", "scaleLock", "tailOff" };

    auto shownPanels = [&]
    {
        juce::StringArray shown;
        for (const auto& id : panels)
            if (child (*editor, id).isVisible())
                shown.add (id);
        return shown;
    };

    view.selectSoundTab (MainView::macrosTab);
    for (int page = 0; page < 5; ++page)
    {
        SCOPED_TRACE (page);
        view.showPage (page);
        for (int other = 1; other < 5; ++other)
            EXPECT_EQ (child (*editor, pages[other]).isVisible(), other == page) << pages[other];
        for (const auto& id : playChildren)
            EXPECT_EQ (child (*editor, id).isVisible(), page == 0) << id;
        for (const auto& id : everyPage)
            EXPECT_TRUE (child (*editor, id).isVisible()) << id;
        // The chosen tab waits on the other pages for the return to Play.
        EXPECT_EQ (shownPanels(), page == 0 ? juce::StringArray { "macroPanel" } : juce::StringArray());
        EXPECT_EQ (view.getSoundTab(), MainView::macrosTab);
    }

    view.showPage (MainView::playPage);
    for (int tab = 0; tab < 5; ++tab)
    {
        view.selectSoundTab (tab);
        EXPECT_EQ (shownPanels(), juce::StringArray { panels[tab] });
    }

    // A tab chosen while the panels are hidden shows them first: the window grows back.
    view.setPanelsCollapsed (true);
    EXPECT_TRUE (shownPanels().isEmpty());
    EXPECT_TRUE (dynamic_cast<IconButton&> (child (*editor, "panelsToggle")).flipped);
    const auto heightCollapsed = editor->getHeight();
    auto& tabs = dynamic_cast<TabStrip&> (child (*editor, "soundTabs"));
    tabs.onSelect (MainView::fxTab);
    EXPECT_EQ (shownPanels(), juce::StringArray { "fxRack" });
    EXPECT_FALSE (view.arePanelsCollapsed());
    EXPECT_FALSE (dynamic_cast<IconButton&> (child (*editor, "panelsToggle")).flipped);
    EXPECT_GT (editor->getHeight(), heightCollapsed);
}

// In a host, typing is the host's: the keyboard takes no letters and takes no focus. The
// standalone program plays letters. The view takes the focus in both, for its shortcuts.
TEST (WindowInAHost, TheKeyboardTakesLettersOnlyInTheStandaloneProgram)
{
    for (const auto wrapper : { juce::AudioProcessor::wrapperType_VST3, juce::AudioProcessor::wrapperType_Standalone })
    {
        const bool standalone = wrapper == juce::AudioProcessor::wrapperType_Standalone;
        SCOPED_TRACE (standalone ? "standalone" : "plug-in");
        juce::AudioProcessor::setTypeOfNextNewPlugin (wrapper);
        TavrelAudioProcessor processor;
        MainView view (processor);
        auto& keyboard = dynamic_cast<juce::MidiKeyboardComponent&> (*view.findChildWithID ("keyboard"));
        EXPECT_EQ (keyboard.keyPressed (juce::KeyPress ('a')), standalone);
        EXPECT_EQ (keyboard.getWantsKeyboardFocus(), standalone);
        EXPECT_TRUE (view.getWantsKeyboardFocus());
        // Nor does the view keep letters from the host.
        EXPECT_FALSE (view.keyPressed (juce::KeyPress ('a')));
    }
    juce::AudioProcessor::setTypeOfNextNewPlugin (juce::AudioProcessor::wrapperType_Undefined);
}

// ---------------------------------------------------------------- commands
TEST_F (Window, TheVariationStepsWrapAndTheKeysStepThemToo)
{
    processor->published.compactView = false;
    auto editor = openWindow();
    auto& view = editor->getMainView();
    auto& variation = *processor->parameters.getParameter ("variation");
    auto value = [&] { return (int) variation.convertFrom0to1 (variation.getValue()); };

    processor->stepVariation (-1);
    EXPECT_EQ (value(), 7);
    processor->stepVariation (+1);
    EXPECT_EQ (value(), 0);
    EXPECT_TRUE (view.keyPressed (juce::KeyPress (juce::KeyPress::leftKey)));
    EXPECT_EQ (value(), 7);
    EXPECT_FALSE (view.keyPressed (juce::KeyPress (juce::KeyPress::leftKey, juce::ModifierKeys::shiftModifier, 0)));
    EXPECT_EQ (value(), 7);

    // Ctrl+Z takes the last edit back, Ctrl+Shift+Z brings it again, Ctrl+Alt+Z nothing.
    // The parameter tree records a change on its own timer.
    processor->undoManager.clearUndoHistory();
    auto& reverb = *processor->parameters.getParameter ("reverb");
    reverb.setValueNotifyingHost (0.9f);
    ASSERT_TRUE (test::pumpUntil ([&] { return processor->undoManager.canUndo(); }));
    processor->undoManager.beginNewTransaction();
    EXPECT_FALSE (view.keyPressed (juce::KeyPress ('z', juce::ModifierKeys::commandModifier | juce::ModifierKeys::altModifier, 0)));
    EXPECT_FLOAT_EQ (reverb.getValue(), 0.9f);
    EXPECT_TRUE (view.keyPressed (juce::KeyPress ('z', juce::ModifierKeys::commandModifier, 0)));
    EXPECT_FLOAT_EQ (reverb.getValue(), 0.5f);
    EXPECT_TRUE (view.keyPressed (juce::KeyPress ('z', juce::ModifierKeys::commandModifier | juce::ModifierKeys::shiftModifier, 0)));
    EXPECT_FLOAT_EQ (reverb.getValue(), 0.9f);
}

TEST (WindowMenus, TheMainAndClockMenusOfferTheirItems)
{
    auto texts = [] (const juce::PopupMenu& menu)
    {
        juce::StringArray lines;
        for (const auto& line : test::readMenu (menu))
            lines.add (line.isSeparator ? "-" : (line.isTicked ? "* " : "") + line.text);
        return lines;
    };
    EXPECT_EQ (texts (buildMainMenu (false)),
               (juce::StringArray { "Play online...", "Compact view", "Theme...", "Hide sound panels", "-",
                                    "Load position (FEN)...", "Copy position (FEN)", "Export game as audio", "-",
                                    "Open presets folder", "Reset all sound edits" }));
    EXPECT_EQ (texts (buildMainMenu (true))[3], "Show sound panels");
    EXPECT_EQ (texts (buildClockMenu (2)),
               (juce::StringArray { "Chess clock", "No clock", "8 bars each", "* 16 bars each", "32 bars each", "64 bars each" }));
    EXPECT_EQ (clockButtonText (0), "Clock");
    EXPECT_EQ (clockButtonText (4), "64 bars");
    EXPECT_EQ (clockButtonText (9), "64 bars");
}

// ---------------------------------------------------------------- pictures
// The window in each look, after a frame of its timer has taken the theme on (the
// keyboard's colours follow it there).
std::vector<juce::Image> paintWindowLooks (TavrelEditor& editor, const juce::String& name)
{
    std::vector<juce::Image> images;
    for (const auto& look : test::looksToCheck())
    {
        const test::ScopedTheme theme (look.theme);
        editor.getMainView().advanceFrame();
        images.push_back (test::paintComponent (editor, look.scale));
        test::savePicture (images.back(), name + "-theme" + juce::String (look.theme) + "-x" + juce::String (look.scale, 2));
    }
    return images;
}

TEST_F (Window, TheWholeWindowIsPicturedInTwoThemesAtTwoScales)
{
    processor->published.uiScale = 1.0f;
    processor->published.compactView = false;
    auto editor = openWindow();
    for (int i = 0; i < 30; ++i)   // the sound's name settles
        editor->getMainView().advanceFrame();
    const auto full = paintWindowLooks (*editor, "window-full");
    EXPECT_TRUE (test::imagesDiffer (full[0], full[2], 24));
    EXPECT_EQ (full[1].getWidth(), 2640);

    editor->getMainView().setPanelsCollapsed (true);
    paintWindowLooks (*editor, "window-collapsed");
    editor->getMainView().showPage (MainView::settingsPage);
    for (int i = 0; i < 12; ++i)
        editor->getMainView().advanceFrame();
    paintWindowLooks (*editor, "window-settings");

    editor->getMainView().onCompactView();
    EXPECT_EQ (sizeOf (*editor), juce::Rectangle<int> (980, 588));
    paintWindowLooks (*editor, "window-compact");
}

// ---------------------------------------------------------------- the frame timer
class FrameTimer : public Window
{
protected:
    std::unique_ptr<TavrelEditor> editor;
    MainView* view = nullptr;
    BoardComponent* board = nullptr;

    void SetUp() override
    {
        editor = openWindow();
        showFullView (*editor);
        view = &editor->getMainView();
        board = dynamic_cast<BoardComponent*> (&child (*editor, "board"));
        ASSERT_NE (board, nullptr);
        frames (4);
    }

    void frames (int count)
    {
        for (int i = 0; i < count; ++i)
            view->advanceFrame();
    }

    // Frames until the condition holds, at most `limit`; how many it took.
    int framesUntil (const std::function<bool()>& condition, int limit = 2)
    {
        for (int frame = 1; frame <= limit; ++frame)
        {
            view->advanceFrame();
            if (condition())
                return frame;
        }
        return limit + 1;
    }

    void setReal (const char* id, float value)
    {
        auto& parameter = *processor->parameters.getParameter (id);
        parameter.setValueNotifyingHost (parameter.convertTo0to1 (value));
    }

    juce::String buttonText (const char* id) { return dynamic_cast<juce::Button&> (child (*editor, id)).getButtonText(); }
};

// With nothing happening the snapshot is taken every second frame and no child is updated.
TEST_F (FrameTimer, TakesAQuietSnapshotEverySecondFrame)
{
    test::pumpMessages (50);
    frames (2);
    const int snapshots = view->getFrames().getSnapshotsTaken(), updates = view->getFullUpdates();
    frames (20);
    EXPECT_EQ (view->getFrames().getSnapshotsTaken() - snapshots, 10);
    EXPECT_EQ (view->getFullUpdates(), updates);
}

// A host's parameter change, the engine's move and a new sound each show within two frames.
TEST_F (FrameTimer, ShowsHostEngineAndSoundChangesWithinTwoFrames)
{
    setReal ("clock", 2.0f);
    EXPECT_LE (framesUntil ([this] { return buttonText ("clock") == "16 bars"; }), 2);

    ASSERT_TRUE (processor->tryUserMove (12, 28));   // e2-e4; the engine answers
    ASSERT_TRUE (test::pumpUntil ([this] { return processor->published.plyCountAtomic.load() == 2; }, 5000));
    EXPECT_LE (framesUntil ([this] { return board->getShownSnapshot().plyCount == 2; }), 2);

    const auto nameBefore = processor->getCurrentSound().name;
    processor->rerollSeed();
    ASSERT_TRUE (test::pumpUntil ([&] { return processor->getCurrentSound().name != nameBefore; }, 3000));
    const auto newName = processor->getCurrentSound().name;
    EXPECT_LE (framesUntil ([&] { return buttonText ("presetButton") == newName; }), 2);
}

// A move giving check starts the edge glow once (40 frames); a mate starts the ring once
// (160 frames), and it does not restart while the game stays mated.
TEST_F (FrameTimer, ACheckGlowsFortyFramesAndAMateRingsAHundredAndSixty)
{
    ASSERT_TRUE (processor->loadFen ("4k3/8/8/8/8/8/8/R3K3 w - - 0 1"));
    frames (2);
    ASSERT_TRUE (processor->tryUserMove (0, 56));   // Ra8+
    frames (1);
    EXPECT_FLOAT_EQ (view->getCheckGlow(), 0.975f);
    frames (38);
    EXPECT_GT (view->getCheckGlow(), 0.0f);
    frames (1);
    EXPECT_EQ (view->getCheckGlow(), 0.0f);
    frames (4);
    EXPECT_EQ (view->getCheckGlow(), 0.0f);

    ASSERT_TRUE (processor->loadFen ("6k1/5ppp/8/8/8/8/8/R5K1 w - - 0 1"));
    // The engine drops its search for the old game before the user may move.
    ASSERT_TRUE (test::pumpUntil ([this] { return ! processor->published.engineThinking.load(); }, 5000));
    frames (2);
    ASSERT_TRUE (processor->tryUserMove (0, 56));   // Ra8#
    frames (1);
    EXPECT_FLOAT_EQ (view->getMateRing(), 1.0f - 0.00625f);
    EXPECT_EQ (view->getCheckGlow(), 0.0f);
    paintWindowLooks (*editor, "window-mate");   // four frames more
    frames (154);
    EXPECT_GT (view->getMateRing(), 0.0f);
    frames (1);
    EXPECT_EQ (view->getMateRing(), 0.0f);
    processor->clearPremoves();   // a new version, the game still mated
    frames (4);
    EXPECT_EQ (view->getMateRing(), 0.0f);
}

// The Position influence card's second bars show the board after each move: taking the
// queen gives White all the material and takes the black queen's moves off the board.
TEST_F (FrameTimer, TheInfluenceRowsShowTheBoardAfterEachMove)
{
    const auto rows = [this]
    {
        std::array<InfluenceRow*, 6> found {};
        for (int i = 0; i < 6; ++i)
            found[(size_t) i] = dynamic_cast<InfluenceRow*> (&child (*editor, "influenceRow" + juce::String (i)));
        return found;
    }();
    const auto amounts = [&rows]
    {
        std::array<float, 6> shown {};
        for (size_t i = 0; i < rows.size(); ++i)
            shown[i] = rows[i]->boardAmount;
        return shown;
    };
    // The Material row's bar as the window draws it: its opaque pixels along the track.
    const auto materialBarPixels = [&] (const char* pictureName)
    {
        const auto window = test::paintComponent (*view);
        test::savePicture (window.getClippedImage ({ 20, 332, 376, 232 }), pictureName);
        const auto bar = rows[0]->getBoundsInParent().withTrimmedLeft (130).withTrimmedRight (48).withTrimmedTop (22);
        return test::countPixelsNear (window, bar, getCurrentTheme().accent3, 8);
    };
    const int material = 0, mobility = 3;

    ASSERT_TRUE (processor->loadFen ("4k3/8/8/3q4/8/8/8/3QK3 w - - 0 1"));
    frames (2);
    const auto even = amounts();
    const auto evenBoard = measureBoardFeatures (fromFen ("4k3/8/8/3q4/8/8/8/3QK3 w - - 0 1"));
    EXPECT_NEAR (even[material], 0.0f, 0.01f);
    EXPECT_NEAR (even[mobility], evenBoard.mobility, 0.005f);
    const int evenBar = materialBarPixels ("influence-rows-even");

    ASSERT_TRUE (processor->tryUserMove (3, 35));   // Qxd5
    frames (2);
    const auto taken = amounts();
    const auto takenBoard = measureBoardFeatures (fromFen ("4k3/8/8/3Q4/8/8/8/4K3 b - - 0 1"));
    EXPECT_NEAR (taken[material], std::tanh (9.0f / 8.0f), 0.005f);
    EXPECT_NEAR (taken[mobility], takenBoard.mobility, 0.005f);
    EXPECT_LT (taken[mobility], even[mobility] - 0.1f);
    EXPECT_GT (materialBarPixels ("influence-rows-queen-taken"), evenBar + 100);
}

// A piece picked while the engine thinks shows targets that follow the position: after
// the reply every target is a legal move, and the one the reply changed plays when clicked.
TEST_F (FrameTimer, ASelectedPiecesTargetsFollowTheEnginesReply)
{
    const auto clickOn = [this] (int square)
    {
        const auto at = squareCell (square, (float) board->getWidth() / 8.0f, board->flipped).getCentre();
        board->mouseDown (test::mouseEventFor (*board, at, at, juce::ModifierKeys::leftButtonModifier));
        board->mouseUp (test::mouseEventFor (*board, at, at, {}));
    };
    const int b1 = 1, b5 = 33, b6 = 41;
    // Black's one move, b6-b5, blocks the rook's way to b6 and puts a pawn on b5.
    ASSERT_TRUE (processor->loadFen ("7k/5K2/1p4P1/8/8/8/8/1R6 b - - 0 1"));
    ASSERT_TRUE (test::pumpUntil ([this] { frames (1); return board->getShownSnapshot().engineThinking; }, 3000));
    clickOn (b1);
    ASSERT_EQ (board->getSelectedSquare(), b1);
    ASSERT_TRUE (test::pumpUntil ([this] { frames (1); return board->getShownSnapshot().plyCount == 1; }, 5000));

    ASSERT_EQ (board->getSelectedSquare(), b1);
    MoveList legal;
    generateLegalMoves (board->getShownSnapshot().position, legal);
    const auto isLegal = [&legal] (const ChessMove& target)
    {
        return std::any_of (legal.begin(), legal.end(), [&target] (const ChessMove& m) { return m.from == target.from && m.to == target.to; });
    };
    bool capturesOnB5 = false;
    for (const auto& target : board->getTargets())
    {
        EXPECT_TRUE (isLegal (target)) << "target " << (int) target.to;
        EXPECT_NE ((int) target.to, b6);
        capturesOnB5 = capturesOnB5 || (target.to == b5 && target.captured != 0);
    }
    EXPECT_TRUE (capturesOnB5);

    clickOn (b5);
    ASSERT_TRUE (test::pumpUntil ([this] { frames (1); return board->getShownSnapshot().plyCount == 2; }, 5000));
    EXPECT_EQ (board->getShownSnapshot().position.board[(size_t) b5], rook);
}

} // namespace
} // namespace tavrel
