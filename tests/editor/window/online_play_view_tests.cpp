// The play view during and after an online game against the stand-in server on 127.0.0.1:
// the controls that rest against a person, the end of a game shown with the online panel
// closed, and the strips while our own connection is being made again. Pictures of both
// are kept in the pictures folder.

#include "tests/support/chess/chess_fixtures.h"
#include "tests/support/online/stand_in_game.h"
#include "tests/support/editor/editor_harness.h"

#include "editor/board/board_component.h"
#include "editor/look/notice_line.h"
#include "editor/overlays/online_panel.h"
#include "editor/player_strips/player_strip.h"
#include "editor/theme/colour_themes.h"
#include "editor/window/compact_view.h"
#include "editor/window/main_view.h"
#include "editor/widgets/segmented.h"
#include "editor/window/view_logic.h"
#include "processor/game/online_rules.h"
#include "processor/parameters/parameter_ids.h"

#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <optional>

namespace tavrel
{

void PrintTo (const ButtonState& state, std::ostream* out)
{
    *out << (state.enabled ? "enabled, \"" : "disabled, \"") << state.tooltip << "\"";
}

namespace
{

class OnlinePlayView : public test::OnlineGame
{
protected:
    template <typename View>
    juce::Component& child (View& view, const char* id)
    {
        auto* found = view.findChildWithID (id);
        EXPECT_NE (found, nullptr) << id;
        return *found;
    }

    // The full view's frames run until the board shows what `done` asks for.
    bool framesUntil (MainView& view, const std::function<bool (const UiSnapshot&)>& done)
    {
        auto& board = dynamic_cast<BoardComponent&> (child (view, "board"));
        return waitFor ([&] { view.advanceFrame(); return done (board.getShownSnapshot()); });
    }

    // The board's card with the player strips above and below it, in each look, kept as
    // pictures.
    std::vector<juce::Image> paintStrips (MainView& view, const juce::String& name)
    {
        std::vector<juce::Image> strips;
        for (const auto& look : test::looksToCheck())
        {
            const test::ScopedTheme theme (look.theme);
            const auto whole = test::paintComponent (view, look.scale);
            const auto band = (juce::Rectangle<float> (408.0f, 66.0f, 568.0f, 594.0f) * look.scale).toNearestInt();
            strips.push_back (whole.getClippedImage (band).createCopy());
            test::savePicture (strips.back(), name + "-theme" + juce::String (look.theme) + "-x" + juce::String (look.scale, 2));
        }
        return strips;
    }
};

// The strength of a computer that does not play: a stray click on it changes nothing
// while a person is the opponent, in both views; the slider comes back after the game.
TEST_F (OnlinePlayView, TheStrengthSliderRestsWhileAPersonIsTheOpponent)
{
    MainView full (*processor);
    CompactView compact (*processor);
    auto& fullSlider = child (full, "strengthSlider");
    auto& compactSlider = child (compact, "strengthSlider");
    full.advanceFrame();
    compact.advanceFrame();
    EXPECT_TRUE (fullSlider.isEnabled());
    EXPECT_TRUE (compactSlider.isEnabled());

    joinDrivensGame (false);
    full.advanceFrame();
    compact.advanceFrame();
    EXPECT_FALSE (fullSlider.isEnabled());
    EXPECT_FALSE (compactSlider.isEnabled());
    EXPECT_FALSE (child (full, "takeBack").isEnabled());
    EXPECT_FALSE (child (full, "hint").isEnabled());

    client().leaveGame();
    full.advanceFrame();
    compact.advanceFrame();
    EXPECT_TRUE (fullSlider.isEnabled());
    EXPECT_TRUE (compactSlider.isEnabled());
}

// The strength slider that rests against a person looks it, in both views: its knob
// leaves the text colour and its track the accents, so it cannot be taken for one that
// moves. Pictures of both sliders, moving and resting, are kept.
TEST_F (OnlinePlayView, TheRestingStrengthSliderIsDrawnDimmed)
{
    MainView full (*processor);
    CompactView compact (*processor);
    const std::array<juce::Component*, 2> views { &full, &compact };
    const std::array<juce::Component*, 2> sliders { &child (full, "strengthSlider"), &child (compact, "strengthSlider") };
    // Each slider as its view draws it, over the view's own card, at a screen of double density.
    const auto paintSliders = [&] (const char* state)
    {
        full.advanceFrame();
        compact.advanceFrame();
        std::array<juce::Image, 2> images;
        for (size_t i = 0; i < images.size(); ++i)
        {
            const auto area = (sliders[i]->getBoundsInParent().toFloat() * 2.0f).toNearestInt();
            images[i] = test::paintComponent (*views[i], 2.0f).getClippedImage (area).createCopy();
            test::savePicture (images[i], juce::String ("strength-slider-") + (i == 0 ? "full-" : "compact-") + state);
        }
        return images;
    };

    const auto moving = paintSliders ("moving");
    joinDrivensGame (false);
    const auto resting = paintSliders ("resting");
    ASSERT_FALSE (sliders[0]->isEnabled());
    ASSERT_FALSE (sliders[1]->isEnabled());

    const auto& colours = getCurrentTheme();
    for (size_t i = 0; i < moving.size(); ++i)
    {
        SCOPED_TRACE (i == 0 ? "full view" : "compact view");
        const auto knobInk = [&] (const juce::Image& image) { return test::countPixelsNear (image, colours.text, 10); };
        const auto accentInk = [&] (const juce::Image& image)
        { return test::countPixelsNear (image, colours.accent, 24) + test::countPixelsNear (image, colours.accent2, 24); };
        EXPECT_GT (knobInk (moving[i]), 300);
        EXPECT_EQ (knobInk (resting[i]), 0);
        EXPECT_GT (accentInk (moving[i]), 20);
        EXPECT_EQ (accentInk (resting[i]), 0);
        // Still there to be read: the resting knob stands out from the card behind it.
        EXPECT_FALSE (test::inkBounds (resting[i], resting[i].getPixelAt (1, 1), 40).isEmpty());
    }
}

// The "Play as" switch that rests in an online game looks it, in both views: its thumb
// leaves the accents; the choice still reads. So do the Settings page's clock tiles, faded.
// Pictures of both, moving and resting, are kept.
TEST_F (OnlinePlayView, TheRestingSideSwitchAndClockTilesAreDrawnWithoutTheirAccents)
{
    MainView full (*processor);
    CompactView compact (*processor);
    full.showPage (MainView::settingsPage);
    auto& tiles = *full.findChildWithID ("settingsPage")->findChildWithID ("clockTiles");
    const std::array<juce::Component*, 3> views { &compact, &full, &full };
    const std::array<juce::Component*, 3> controls { &child (compact, "playAsSwitch"), &child (full, "playAsSwitch"), &tiles };
    const auto paintControls = [&] (const char* state)
    {
        full.advanceFrame();
        compact.advanceFrame();
        std::array<juce::Image, 3> images;
        for (size_t i = 0; i < images.size(); ++i)
        {
            // The full view's switch is on the Play page, its tiles on the Settings page; the
            // page fades in over a few frames.
            full.showPage (i == 1 ? MainView::playPage : MainView::settingsPage);
            for (int frame = 0; frame < 20; ++frame)
                full.advanceFrame();
            const auto area = (views[i]->getLocalArea (controls[i], controls[i]->getLocalBounds()).toFloat() * 2.0f).toNearestInt();
            images[i] = test::paintComponent (*views[i], 2.0f).getClippedImage (area).createCopy();
            test::savePicture (images[i], juce::String ("online-rest-") + (i == 0 ? "compact-side-" : i == 1 ? "full-side-" : "clock-tiles-") + state);
        }
        return images;
    };

    const auto moving = paintControls ("moving");
    joinDrivensGame (false);
    const auto resting = paintControls ("resting");
    for (auto* control : controls)
        ASSERT_FALSE (control->isEnabled());

    // The accents are the only strong colours of both: the rest is the theme's greys.
    const auto accentInk = [] (const juce::Image& image)
    {
        int count = 0;
        for (int y = 0; y < image.getHeight(); ++y)
            for (int x = 0; x < image.getWidth(); ++x)
                if (const auto pixel = image.getPixelAt (x, y); pixel.getSaturation() > 0.45f && pixel.getBrightness() > 0.45f)
                    ++count;
        return count;
    };
    for (size_t i = 0; i < moving.size(); ++i)
    {
        SCOPED_TRACE (i);
        EXPECT_GT (accentInk (moving[i]), 20);
        EXPECT_LT (accentInk (resting[i]), accentInk (moving[i]) / 10);
        // Still there to be read.
        EXPECT_FALSE (test::inkBounds (resting[i], resting[i].getPixelAt (1, 1), 40).isEmpty());
    }
}

// Bob resigns while Ann's panel is closed: her play view shows the end on the board and
// in the strips, the panel stays closed, and the board dims under its message.
TEST_F (OnlinePlayView, AGameThatEndsWithThePanelClosedShowsItsEndOnTheBoard)
{
    const auto room = playWhiteAgainstBob();
    MainView view (*processor);
    ASSERT_TRUE (userPlays ("e2e4"));
    ASSERT_TRUE (waitFor ([&] { return server.moves (room).size() == 1u; }));
    ASSERT_TRUE (server.playMove (room, "black", "e7e5"));
    ASSERT_TRUE (framesUntil (view, [] (const UiSnapshot& s) { return s.plyCount == 2; }));
    const auto& board = child (view, "board");
    const auto boardArea = board.getBoundsInParent();
    const auto running = test::paintComponent (view);

    ASSERT_TRUE (server.resign (room, "black"));
    ASSERT_TRUE (framesUntil (view, [] (const UiSnapshot& s) { return s.status != ongoing; }));
    EXPECT_FALSE (child (view, "onlinePanel").isVisible());

    UiSnapshot snapshot;
    processor->getUiSnapshot (snapshot);
    EXPECT_EQ (stripTexts (currentStripFacts (*processor, snapshot, true)).main, "They resigned");
    const auto ended = test::paintLooks (view, "online-game-end-panel-closed");

    // The message's veil darkens the board's light squares.
    const auto light = getCurrentTheme().lightSquare;
    const int lightBefore = test::countPixelsNear (running, boardArea, light, 10);
    const int lightAfter = test::countPixelsNear (test::paintComponent (view), boardArea, light, 10);
    EXPECT_GT (lightBefore, 1000);
    EXPECT_LT (lightAfter, lightBefore / 20);
    EXPECT_EQ (ended.size(), test::looksToCheck().size());
}

// An online game has no take backs and no engine help, neither while it runs nor once it
// has ended, in both views, until the board is the computer's again; "New game" rests while
// the game runs, as it does nothing then, and is the way back to the computer once it has
// ended.
TEST_F (OnlinePlayView, AnOnlineGameHasNoTakeBacksAndNewGameOnlyOnceItHasEnded)
{
    const auto room = playWhiteAgainstBob();
    MainView full (*processor);
    CompactView compact (*processor);
    const auto buttonIn = [&] (auto& view, const char* id)
    {
        view.advanceFrame();
        auto& button = dynamic_cast<juce::Button&> (child (view, id));
        return ButtonState { button.isEnabled(), button.getTooltip() };
    };
    const ButtonState noTakeBack { false, "No take backs against a person" };
    const ButtonState noNewGame { false, "No new game while you play online: resign or finish this one first" };
    const ButtonState newGame { true, {} };
    const ButtonState noHint { false, "No engine help against a person" };
    ASSERT_TRUE (userPlays ("e2e4"));
    ASSERT_TRUE (waitFor ([&] { return server.moves (room).size() == 1u; }));
    ASSERT_TRUE (server.playMove (room, "black", "e7e5"));
    ASSERT_TRUE (framesUntil (full, [] (const UiSnapshot& s) { return s.plyCount == 2; }));
    EXPECT_EQ (buttonIn (full, "takeBack"), noTakeBack);
    EXPECT_EQ (buttonIn (compact, "takeBack"), noTakeBack);
    EXPECT_EQ (buttonIn (full, "newGame"), noNewGame);
    EXPECT_EQ (buttonIn (compact, "newGame"), noNewGame);

    ASSERT_TRUE (server.resign (room, "black"));
    ASSERT_TRUE (framesUntil (full, [] (const UiSnapshot& s) { return s.status != ongoing; }));
    const auto clickTakeBackIn = [&] (auto& view)
    {
        EXPECT_EQ (buttonIn (view, "takeBack"), noTakeBack);
        EXPECT_EQ (buttonIn (view, "hint"), noHint);
        EXPECT_EQ (buttonIn (view, "newGame"), newGame);
        dynamic_cast<juce::Button&> (child (view, "takeBack")).onClick();
        UiSnapshot snapshot;
        processor->getUiSnapshot (snapshot);
        EXPECT_EQ (snapshot.plyCount, 2);
        EXPECT_TRUE (snapshot.playedOnline);
        EXPECT_NE (snapshot.status, ongoing);
    };
    clickTakeBackIn (full);
    clickTakeBackIn (compact);

    dynamic_cast<juce::Button&> (child (compact, "newGame")).onClick();
    ASSERT_TRUE (framesUntil (full, [] (const UiSnapshot& s) { return ! s.playedOnline; }));
    const ButtonState takeBack { true, "Undo your last move" };
    EXPECT_EQ (buttonIn (full, "takeBack"), takeBack);
    EXPECT_EQ (buttonIn (compact, "takeBack"), takeBack);
}

// A move the server does not take leaves the board of either view, whose notice line says
// why over the board where the move was made; the panel, closed, stays closed.
TEST_F (OnlinePlayView, AMoveTheServerDidNotTakeIsToldOnTheBoard)
{
    playWhiteAgainstBob();
    MainView full (*processor);
    CompactView compact (*processor);
    full.advanceFrame();
    compact.advanceFrame();
    server.setHostility ("move", server::Hostility::errorStorm);
    ASSERT_TRUE (userPlays ("e2e4"));
    auto& fullNotice = dynamic_cast<NoticeLine&> (child (full, "noticeLine"));
    auto& compactNotice = dynamic_cast<NoticeLine&> (child (compact, "noticeLine"));
    ASSERT_TRUE (waitFor ([&]
    {
        full.advanceFrame();
        compact.advanceFrame();
        return fullNotice.getText().isNotEmpty() && compactNotice.getText().isNotEmpty();
    }));
    for (auto* notice : { &fullNotice, &compactNotice })
        EXPECT_TRUE (notice->getText().startsWith ("The server didn't take your move: ")) << notice->getText();
    for (auto* view : { static_cast<juce::Component*> (&full), static_cast<juce::Component*> (&compact) })
        EXPECT_EQ (dynamic_cast<BoardComponent&> (child (*view, "board")).getShownSnapshot().plyCount, 0);
    EXPECT_FALSE (child (full, "onlinePanel").isVisible());
    EXPECT_FALSE (child (compact, "onlinePanel").isVisible());
    server.clearHostility();
}

// A game that ended with the panel closed, by a resignation or with the server losing it,
// then "New game" and a move against the computer: "Play online" opens on the lobby, not on
// the game that has made way nor on the word that the server lost it.
TEST_F (OnlinePlayView, AfterAComputerGameThePanelOpensOnTheLobby)
{
    for (const bool lostByTheServer : { false, true })
    {
        SCOPED_TRACE (lostByTheServer ? "lost by the server" : "resigned");
        const auto room = playWhiteAgainstBob();
        MainView view (*processor);
        auto& panel = child (view, "onlinePanel");
        // The view's first frame asks for a game to rejoin: answered now, before the game ends.
        view.advanceFrame();
        ASSERT_TRUE (waitFor ([&] { return OnlineClientInternals::jobsQueuedOrRunning (client()) == 0; }));
        ASSERT_TRUE (userPlays ("e2e4"));
        ASSERT_TRUE (waitFor ([&] { return server.moves (room).size() == 1u; }));
        if (lostByTheServer)
            server.removeRoom (room);
        else
            ASSERT_TRUE (server.resign (room, "black"));
        ASSERT_TRUE (framesUntil (view, [] (const UiSnapshot& s) { return s.status != ongoing; }));
        ASSERT_FALSE (panel.isVisible());

        dynamic_cast<juce::Button&> (child (view, "newGame")).triggerClick();
        ASSERT_TRUE (framesUntil (view, [] (const UiSnapshot& s) { return s.plyCount == 0 && ! s.playedOnline; }));
        ASSERT_TRUE (userPlays ("d2d4"));

        dynamic_cast<juce::Button&> (child (view, "playOnline")).triggerClick();
        ASSERT_TRUE (waitFor ([&] { return panel.isVisible(); }));
        EXPECT_TRUE (waitFor ([&]
        {
            view.advanceFrame();
            return client().getPhase() == OnlinePhase::Idle && child (panel, "createButton").isVisible()
                && ! child (panel, "backButton").isVisible();
        })) << client().getSession().statusText;
        const auto session = client().getSession();
        EXPECT_TRUE (session.resultText.isEmpty());
        EXPECT_TRUE (session.statusText.isEmpty()) << session.statusText;
        client().leaveGame();
    }
}

// The compact view's online button says what online play is doing: waiting for the friend
// to join, then in the game.
TEST_F (OnlinePlayView, TheCompactOnlineButtonSaysWhenItWaitsForTheFriend)
{
    CompactView compact (*processor);
    auto& button = dynamic_cast<juce::Button&> (child (compact, "playOnline"));
    compact.advanceFrame();
    EXPECT_EQ (button.getButtonText(), "Play online");

    // The creator plays White, but nobody moves until the friend has joined: the user's strip
    // says so, and neither strip is the one to move.
    const auto userStrip = [&]
    {
        UiSnapshot snapshot;
        processor->getUiSnapshot (snapshot);
        return currentStripFacts (*processor, snapshot, true);
    };
    client().createGame();
    ASSERT_TRUE (waitFor ([&] { return client().getPhase() == OnlinePhase::WaitingForFriend && onlineGame(); }));
    compact.advanceFrame();
    EXPECT_EQ (button.getButtonText(), "Online: waiting");
    EXPECT_EQ (stripTexts (userStrip()).main, "Waiting for your friend");
    EXPECT_FALSE (userStrip().toMove);

    ASSERT_TRUE (server.joinRoom (client().getRoom().toStdString(), "Bob"));
    EXPECT_TRUE (waitFor ([&] { compact.advanceFrame(); return button.getButtonText() == "Online: in game"; }));
    EXPECT_TRUE (waitFor ([&] { return userStrip().toMove; }));
    EXPECT_NE (stripTexts (userStrip()).main, "Waiting for your friend");
}

// A program started again in the middle of a game offers to rejoin it. "Close" and a press
// on the backdrop close the offer, in either view, and no frame of either opens it again;
// "Play online" shows it again, until the time to return has run out.
TEST_F (OnlinePlayView, TheOfferToRejoinClosesAndWaitsForPlayOnline)
{
    const auto room = serverHeldGame (false, { "e2e4" });
    MainView full (*processor);
    CompactView compact (*processor);
    const auto panelOf = [&] (juce::Component& view) -> OnlinePanel& { return dynamic_cast<OnlinePanel&> (child (view, "onlinePanel")); };
    const auto frames = [&] (int ms)
    {
        waitFor ([&] { full.advanceFrame(); compact.advanceFrame(); return false; }, ms);
    };
    ASSERT_TRUE (waitFor ([&] { full.advanceFrame(); return panelOf (full).isVisible(); }));

    const struct
    {
        const char* gesture;
        std::function<void (OnlinePanel&)> close;
    } closings[] {
        { "Close", [] (OnlinePanel& panel) { dynamic_cast<juce::Button&> (*panel.findChildWithID ("closeButton")).triggerClick(); } },
        { "backdrop", [] (OnlinePanel& panel)
          { panel.mouseDown (test::mouseEventFor (panel, { 2.0f, 2.0f }, { 2.0f, 2.0f }, juce::ModifierKeys::leftButtonModifier)); } },
    };
    for (auto* view : { static_cast<juce::Component*> (&full), static_cast<juce::Component*> (&compact) })
        for (const auto& closing : closings)
        {
            SCOPED_TRACE (juce::String (view == &full ? "full view, " : "compact view, ") + closing.gesture);
            auto& panel = panelOf (*view);
            if (! panel.isVisible())
                dynamic_cast<juce::Button&> (child (*view, "playOnline")).triggerClick();
            ASSERT_TRUE (waitFor ([&] { return panel.isVisible(); }));
            ASSERT_TRUE (waitFor ([&] { panel.timerCallback(); return panel.getSession().resumeRoom == juce::String (room); }));
            EXPECT_TRUE (panel.findChildWithID ("rejoinButton")->isVisible());

            closing.close (panel);
            test::pumpMessages (30);
            EXPECT_FALSE (panel.isVisible());
            // The profile and the game asked for when it opened answer meanwhile.
            frames (600);
            EXPECT_FALSE (panelOf (full).isVisible());
            EXPECT_FALSE (panelOf (compact).isVisible());
        }

    // Away too long, the user has lost the game: "Play online" opens on the lobby.
    server.setOnline (room, "white", false);
    server.setClaimSeconds (1);
    ASSERT_TRUE (waitFor ([&] { return server.room (room).finished; }, 20000));
    auto& panel = panelOf (full);
    dynamic_cast<juce::Button&> (child (full, "playOnline")).triggerClick();
    EXPECT_TRUE (waitFor ([&] { panel.timerCallback(); return panel.findChildWithID ("createButton")->isVisible(); }));
    EXPECT_TRUE (panel.getSession().resumeRoom.isEmpty());
}

// The opponent's draw offer and the word that the wait for a friend ended open the panel of
// the view that shows them first, once: closed, neither that view's frames nor the other
// view's open a panel again for it, and "Play online" of the other view finds it there.
TEST_F (OnlinePlayView, WhatOpenedThePanelOnceOpensNoPanelOfTheOtherView)
{
    std::optional<server::StandInServer> restarted;
    const struct
    {
        const char* what;
        std::function<void()> happen;
        std::function<bool (OnlinePanel&)> shows;
    } things[] {
        { "draw offer",
          [&]
          {
              const auto room = joinDrivensGame (false);
              ASSERT_TRUE (server.offerDraw (room, "white"));
              ASSERT_TRUE (waitFor ([&] { return client().getSession().drawOffer == "them"; }));
          },
          [] (OnlinePanel& panel) { return panel.findChildWithID ("acceptDrawButton")->isVisible(); } },
        { "wait ended",
          [&]
          {
              client().createGame();
              ASSERT_TRUE (waitForPhase (OnlinePhase::WaitingForFriend));
              restarted.emplace();
              client().setServerAddress (restarted->baseUrl());
              ASSERT_TRUE (waitFor ([&] { return client().getSession().pastGameText == OnlineTexts::waitEnded; }));
          },
          [] (OnlinePanel& panel) { return panel.getSession().pastGameText == OnlineTexts::waitEnded; } },
    };
    for (const auto& thing : things)
        for (const bool compactFirst : { false, true })
        {
            SCOPED_TRACE (juce::String (thing.what) + (compactFirst ? ", compact view first" : ", full view first"));
            // A program started afresh, with nothing shown yet.
            waitFor ([&] { return OnlineClientInternals::jobsQueuedOrRunning (client()) == 0; });
            processor = std::make_unique<TavrelAudioProcessor>();
            client().setServerAddress (server.baseUrl());
            MainView full (*processor);
            CompactView compact (*processor);
            const auto panelOf = [&] (juce::Component& view) -> OnlinePanel& { return dynamic_cast<OnlinePanel&> (child (view, "onlinePanel")); };
            juce::Component& first = compactFirst ? static_cast<juce::Component&> (compact) : full;
            juce::Component& other = compactFirst ? static_cast<juce::Component&> (full) : compact;
            const auto firstFrame = [&] { compactFirst ? compact.advanceFrame() : full.advanceFrame(); };

            thing.happen();
            ASSERT_TRUE (waitFor ([&] { firstFrame(); return panelOf (first).isVisible(); }));
            dynamic_cast<juce::Button&> (child (panelOf (first), "closeButton")).triggerClick();
            test::pumpMessages (30);
            EXPECT_FALSE (panelOf (first).isVisible());
            waitFor ([&] { full.advanceFrame(); compact.advanceFrame(); return false; }, 600);
            EXPECT_FALSE (panelOf (first).isVisible());
            EXPECT_FALSE (panelOf (other).isVisible());

            dynamic_cast<juce::Button&> (child (other, "playOnline")).triggerClick();
            EXPECT_TRUE (waitFor ([&] { panelOf (other).timerCallback(); return thing.shows (panelOf (other)); }));

            client().setServerAddress (server.baseUrl());
            client().leaveGame();
        }
}

// The server restarts while the user waits for the friend: the game never began, so the board
// ends nothing and plays the computer again, and the panel, closed, opens to say that the
// wait ended.
TEST_F (OnlinePlayView, AServerThatLostTheGameAFriendWasToJoinSaysTheWaitEnded)
{
    MainView view (*processor);
    auto& panel = dynamic_cast<OnlinePanel&> (child (view, "onlinePanel"));
    client().createGame();
    ASSERT_TRUE (framesUntil (view, [] (const UiSnapshot& s) { return s.awaitingOpponent && s.playedOnline; }));
    ASSERT_EQ (client().getPhase(), OnlinePhase::WaitingForFriend);
    EXPECT_FALSE (panel.isVisible());

    server::StandInServer restarted;
    client().setServerAddress (restarted.baseUrl());
    ASSERT_TRUE (waitFor ([&] { view.advanceFrame(); return panel.isVisible(); }));
    ASSERT_TRUE (waitFor ([&] { panel.timerCallback(); return panel.findChildWithID ("createButton")->isVisible(); }));
    EXPECT_EQ (panel.getSession().pastGameText, OnlineTexts::waitEnded);
    EXPECT_NE (panel.getSession().phase, OnlinePhase::Error);
    test::paintLooks (panel, "online-lobby-wait-ended");

    ASSERT_TRUE (framesUntil (view, [] (const UiSnapshot& s) { return ! s.playedOnline; }));
    UiSnapshot snapshot;
    processor->getUiSnapshot (snapshot);
    EXPECT_EQ (snapshot.status, ongoing);
    EXPECT_FALSE (onlineGame());
    EXPECT_EQ (ratedLock(), noRatedLock);
    client().setServerAddress (server.baseUrl());
}

// A program started again shows the user's name in their strip once the profile has come,
// in place of "You".
TEST_F (OnlinePlayView, TheUsersStripNamesTheProfileOnceItHasCome)
{
    // The profile comes only after the strips were drawn, as from a server a moment slow.
    client().setServerAddress ({});
    MainView view (*processor);
    view.advanceFrame();
    view.advanceFrame();
    // The user plays White: their strip is the one below the board, its name after the piece.
    const juce::Rectangle<int> nameArea (464, 620, 120, 26);
    const auto shown = [&] { return test::paintComponent (view).getClippedImage (nameArea).createCopy(); };
    const auto beforeTheProfile = shown();
    ASSERT_TRUE (client().getSession().username.isEmpty());

    client().setServerAddress (server.baseUrl());
    client().refreshProfile();
    ASSERT_TRUE (waitFor ([&] { view.advanceFrame(); return client().getSession().username == "Ann"; }));
    for (int frame = 0; frame < 4; ++frame)
        view.advanceFrame();
    const auto afterTheProfile = shown();
    test::savePicture (afterTheProfile, "strip-name-after-profile");
    EXPECT_TRUE (test::imagesDiffer (beforeTheProfile, afterTheProfile, 40));

    // As a view opened now draws it.
    MainView fresh (*processor);
    fresh.advanceFrame();
    EXPECT_FALSE (test::imagesDiffer (test::paintComponent (fresh).getClippedImage (nameArea), afterTheProfile, 8));
}

// With the server out of reach the user's own strip says the connection is being made
// again, in the warning colour; the opponent's strip keeps their clock.
TEST_F (OnlinePlayView, TheStripsSayWhenOurConnectionIsBeingMadeAgain)
{
    // The stand-in ends a game whose first move, or whose absent player, keeps it waiting
    // (30 s, 60 s), and shows a silent opponent away after 8 s. A slow (sanitized) build can
    // spend that long painting the strips before the server goes; this test is about our
    // connection, so the game and the opponent wait for it.
    server.setFirstMoveMs (600000);
    server.setClaimSeconds (600);
    server.setPresenceTimeoutMs (600000);
    playWhiteAgainstBob();
    MainView view (*processor);
    ASSERT_TRUE (framesUntil (view, [] (const UiSnapshot& s) { return s.playedOnline; }));
    const auto connected = paintStrips (view, "online-strips-connected");

    int closedPort = 0;
    {
        server::StandInServer gone;
        closedPort = gone.port();
    }
    ASSERT_EQ (client().getPhase(), OnlinePhase::Playing) << client().getSession().resultText;
    client().setServerAddress ("http://127.0.0.1:" + juce::String (closedPort));
    // Three failed polls, with their pauses, come before the client says so: a slow
    // (sanitized) build needs longer than the usual wait.
    ASSERT_TRUE (waitFor ([&] { return client().getSession().reconnecting; }, 60000));
    view.advanceFrame();
    const auto reconnecting = paintStrips (view, "online-strips-reconnecting");

    // The user plays White, at the bottom: the second line on the right of that strip,
    // (329, 567, 217, 14) in the band, holds text in the warning colour only now.
    for (size_t i = 0; i < reconnecting.size(); ++i)
    {
        const auto look = test::looksToCheck()[i];
        const test::ScopedTheme theme (look.theme);
        const auto secondLine = (juce::Rectangle<float> (329.0f, 567.0f, 217.0f, 14.0f) * look.scale).toNearestInt();
        const auto warningOn = [&] (const juce::Image& strips)
        {
            const auto background = strips.getPixelAt (secondLine.getX(), secondLine.getY());
            return test::countPixelsNear (strips, secondLine, background.interpolatedWith (getCurrentTheme().accent, 0.8f), 30);
        };
        EXPECT_EQ (warningOn (connected[i]), 0) << i;
        EXPECT_GT (warningOn (reconnecting[i]), 10) << i;
    }
    client().setServerAddress (server.baseUrl());
}

// Ann plays White against Bob; after 1. e4 e5 she clicks "Black" on the switch of either
// view: it rests and says why, her board stays White's and 2. Nf3 goes out. Bob resigns: her
// board keeps White at the bottom and reads that Bob resigned, as the panel does, and the
// switch rests until the next game, against the computer, which takes it again.
TEST_F (OnlinePlayView, ThePlayAsSwitchRestsWhileAnOnlineGameIsOnTheBoard)
{
    for (const bool inCompactView : { false, true })
    {
        SCOPED_TRACE (inCompactView ? "compact view" : "full view");
        const auto room = playWhiteAgainstBob();
        MainView full (*processor);
        CompactView compact (*processor);
        juce::Component& view = inCompactView ? static_cast<juce::Component&> (compact) : full;
        const auto frames = [&] { full.advanceFrame(); compact.advanceFrame(); };
        auto& playAs = dynamic_cast<Segmented&> (child (view, "playAsSwitch"));
        auto& board = dynamic_cast<BoardComponent&> (child (view, "board"));
        const auto clickBlack = [&]
        {
            const juce::Point<float> black (playAs.getWidth() * 0.75f, playAs.getHeight() * 0.5f);
            playAs.mouseDown (test::mouseEventFor (playAs, black, black, juce::ModifierKeys::leftButtonModifier));
            test::pumpMessages (30);
            for (int frame = 0; frame < 4; ++frame)
                frames();
        };

        ASSERT_TRUE (userPlays ("e2e4"));
        ASSERT_TRUE (waitFor ([&] { return server.moves (room).size() == 1u; }));
        ASSERT_TRUE (server.playMove (room, "black", "e7e5"));
        ASSERT_TRUE (waitFor ([&] { frames(); return board.getShownSnapshot().plyCount == 2; }));
        clickBlack();
        EXPECT_FALSE (playAs.isEnabled());
        EXPECT_EQ (playAs.getTooltip(), onlineSideText (white));
        EXPECT_EQ (playAs.getSelectedIndex(), 0);
        EXPECT_EQ (processor->getHumanSide(), white);
        EXPECT_FALSE (board.flipped);
        ASSERT_TRUE (userPlays ("g1f3"));
        ASSERT_TRUE (waitFor ([&] { return server.moves (room).size() == 3u; }));

        ASSERT_TRUE (server.resign (room, "black"));
        ASSERT_TRUE (waitFor ([&] { frames(); return board.getShownSnapshot().status != ongoing; }));
        clickBlack();
        const auto& shown = board.getShownSnapshot();
        EXPECT_EQ (shown.humanSide, white);
        EXPECT_FALSE (board.flipped);
        EXPECT_FALSE (playAs.isEnabled());
        EXPECT_EQ (playAs.getSelectedIndex(), 0);
        const auto end = gameEndTexts (shown.status, shown.position.sideToMove, shown.timeLossSide, shown.humanSide, true,
                                       shown.onlineEndReason, shown.onlineWinner);
        EXPECT_EQ (end.title, "RESIGNED");
        EXPECT_EQ (end.result, "You win");
        EXPECT_EQ (stripTexts (currentStripFacts (*processor, shown, true)).main, "They resigned");
        EXPECT_EQ (client().getSession().resultText, "You won by resignation");

        dynamic_cast<juce::Button&> (child (view, "newGame")).triggerClick();
        ASSERT_TRUE (waitFor ([&] { frames(); return ! board.getShownSnapshot().playedOnline; }));
        EXPECT_TRUE (playAs.isEnabled());
        clickBlack();
        EXPECT_EQ (playAs.getSelectedIndex(), 1);
        EXPECT_EQ (processor->getHumanSide(), black);
        EXPECT_TRUE (waitFor ([&] { frames(); return board.flipped; }));
        processor->parameters.getParameter (ParamIds::playAs)->setValueNotifyingHost (0.0f);
        client().leaveGame();
    }
}

// A game rejoined at 514 plies and played on past the point where a game against the engine
// restarts its history: the board shows every move as it comes, and once Bob resigns, the
// user's strip numbers the last moves as the game does.
TEST_F (OnlinePlayView, TheStripNumbersTheLastMovesOfAGameLongerThanTheLocalHistory)
{
    const auto moves = knightShuffle (516);
    const auto room = serverHeldGame (false, { moves.begin(), moves.begin() + 514 });
    MainView view (*processor);
    client().resumeGame();
    ASSERT_TRUE (framesUntil (view, [] (const UiSnapshot& s) { return s.playedOnline && s.plyCount == 514; }));
    ASSERT_TRUE (userPlays (moves[514].c_str()));
    ASSERT_TRUE (waitFor ([&] { return server.moves (room).size() == 515u; }));
    ASSERT_TRUE (server.playMove (room, "black", moves[515]));
    ASSERT_TRUE (framesUntil (view, [] (const UiSnapshot& s) { return s.plyCount == 516; }));
    const auto& board = dynamic_cast<BoardComponent&> (child (view, "board"));
    EXPECT_EQ (board.getShownSnapshot().lastMove.to, 45);   // Nf6

    ASSERT_TRUE (server.resign (room, "black"));
    ASSERT_TRUE (framesUntil (view, [] (const UiSnapshot& s) { return s.status != ongoing; }));
    const auto texts = stripTexts (currentStripFacts (*processor, board.getShownSnapshot(), true));
    EXPECT_EQ (texts.main, "They resigned");
    EXPECT_EQ (texts.second, "257. Ng1 Ng8 258. Nf3 Nf6 ");
}

// The server's moves cannot be followed (a move the rules refuse, asked for again in vain):
// the board stops where it stands, the game is resigned on the server, and the panel,
// closed, opens by itself to say that the user left it and how it ended.
TEST_F (OnlinePlayView, AGameTheBoardLostTrackOfIsLeftAndThePanelSaysSo)
{
    const auto room = joinDrivensGame (false);
    MainView view (*processor);
    auto& panel = dynamic_cast<OnlinePanel&> (child (view, "onlinePanel"));
    view.advanceFrame();
    ASSERT_TRUE (server.playMove (room, "white", "e2e4"));
    ASSERT_TRUE (framesUntil (view, [] (const UiSnapshot& s) { return s.plyCount == 1; }));
    ASSERT_TRUE (userPlays ("e7e5"));
    ASSERT_TRUE (waitFor ([&] { return server.moves (room).size() == 2u; }));
    server.setHostility ("state", server::Hostility::illegalMoves);
    ASSERT_TRUE (server.playMove (room, "white", "g1f3"));

    ASSERT_TRUE (waitFor ([&] { view.advanceFrame(); return panel.isVisible() && server.room (room).finished; }));
    EXPECT_EQ (server.room (room).reason, "resigned");
    const auto said = "Lost track of the moves of your game against Bob, so you left it: Bob won by resignation.";
    EXPECT_TRUE (waitFor ([&] { panel.timerCallback(); return panel.getSession().pastGameText == said; }))
        << panel.getSession().pastGameText;
    EXPECT_TRUE (child (panel, "createButton").isVisible());
    const auto& shown = dynamic_cast<BoardComponent&> (child (view, "board")).getShownSnapshot();
    EXPECT_EQ (shown.plyCount, 2);
    EXPECT_NE (shown.status, ongoing);
    test::paintLooks (panel, "online-lobby-lost-track");
    server.clearHostility();
}

} // namespace
} // namespace tavrel
