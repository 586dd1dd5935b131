// The online-play panel: its texts, its layout, the children each phase shows, its
// pictures, and the user's way through it against the stand-in server on 127.0.0.1.

#include "tests/support/online/stand_in_game.h"
#include "tests/support/editor/editor_harness.h"
#include "tests/support/temporary_disk.h"

#include "editor/overlays/online_panel.h"
#include "editor/overlays/online_panel_texts.h"
#include "editor/theme/colour_themes.h"
#include "editor/window/main_view.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <vector>

namespace tavrel
{
namespace
{

OnlineSession searching (int rating, int window, int seconds, bool rated, int same, int other, bool poolsKnown = true)
{
    OnlineSession s;
    s.poolsKnown = poolsKnown;
    s.phase = OnlinePhase::Searching;
    s.myRating = rating;
    s.ratingWindow = window;
    s.searchSeconds = seconds;
    s.waitRated = rated;
    s.samePool = same;
    s.otherPool = other;
    return s;
}

TEST (OnlinePanelTexts, SearchLinesFollowTheRatingAndBothPools)
{
    const struct
    {
        OnlineSession session;
        const char* progress;
        const char* pools;
        bool invitesSwitch;
    } cases[] {
        { searching (0, 0, 3, true, 1, 0), "3 s", "1 other player searching Rated", false },
        { searching (1500, 0, 12, false, 4, 2), "Players near 1500  /  12 s", "4 other players searching Casual", false },
        { searching (1500, 150, 40, true, 0, 0), "Players near 1500  (within 150)  /  40 s",
          "No one else is searching Rated right now - you'll be matched the moment someone does", false },
        { searching (900, 0, 5, true, 0, 1), "Players near 900  /  5 s",
          "No one else is searching Rated right now - you'll be matched the moment someone does.  1 player is searching Casual - switch to play them", true },
        { searching (900, 0, 5, false, 0, 3), "Players near 900  /  5 s",
          "No one else is searching Casual right now - you'll be matched the moment someone does.  3 players are searching Rated - switch to play them", true },
        // Before the server has said, the counts mean nothing.
        { searching (900, 0, 5, false, 0, 3, false), "Players near 900  /  5 s",
          "Waiting for the server to say who else is searching Casual...", false },
    };
    for (const auto& c : cases)
    {
        EXPECT_EQ (searchProgressText (c.session), c.progress);
        EXPECT_EQ (searchPoolText (c.session), c.pools);
        EXPECT_EQ (searchPoolInvitesSwitch (c.session), c.invitesSwitch) << c.pools;
    }
}

TEST (OnlinePanelTexts, GameLinesNameTheOpponentTheGameAndTheChat)
{
    OnlineSession s;
    s.phase = OnlinePhase::Playing;
    // Gone only once the server said so.
    EXPECT_EQ (opponentLineText (s), "Opponent");
    s.opponentPresenceKnown = true;
    EXPECT_EQ (opponentLineText (s), "Opponent  - disconnected");
    s.opponentName = "Bob";
    s.opponentRating = 1612;
    s.opponentOnline = true;
    EXPECT_EQ (opponentLineText (s), "Bob  (1612)");
    s.opponentOnline = false;
    s.phase = OnlinePhase::Finished;
    EXPECT_EQ (opponentLineText (s), "Bob  (1612)");

    s.ratedGame = false;
    s.iAmWhite = false;
    s.room = "ROOK-4411";
    EXPECT_EQ (gameCaptionText (s), "Casual  /  you play Black  /  ROOK-4411");

    EXPECT_EQ (chatLineText ({ true, "gg", 0 }, "Bob"), "You: gg");
    EXPECT_EQ (chatLineText ({ false, "hi", 0 }, "Bob"), "Bob: hi");

    s.resumeRoom = "KNIGHT-7";
    s.resumeRated = true;
    EXPECT_EQ (resumeDetailsText (s), "against your opponent  /  Rated  /  KNIGHT-7");
    s.resumeOpponent = "Cy";
    EXPECT_EQ (resumeDetailsText (s), "against Cy  /  Rated  /  KNIGHT-7");

    s.myRating = 1200;
    EXPECT_EQ (ratingText (s), "1200?");
    s.provisional = false;
    EXPECT_EQ (ratingText (s), "1200");
    // The server takes one draw offer a move.
    const struct
    {
        const char* drawOffer;
        int ownOfferPly, plyNow;
        bool canOffer;
    } offers[] { { "", -1, 0, true }, { "", 2, 2, false }, { "", 2, 3, true }, { "you", 2, 2, false }, { "them", -1, 4, false } };
    for (const auto& o : offers)
    {
        OnlineSession game;
        game.phase = OnlinePhase::Playing;
        game.drawOffer = o.drawOffer;
        game.ownOfferPly = o.ownOfferPly;
        EXPECT_EQ (canOfferDraw (game, o.plyNow), o.canOffer) << o.drawOffer << " " << o.ownOfferPly << " " << o.plyNow;
    }

    EXPECT_EQ (ratedGamesText (1), "1 rated game");
    EXPECT_EQ (ratedGamesText (7), "7 rated games");
}

TEST (OnlinePanelTexts, ChatLinesStopWhereTheBoxDoes)
{
    // A box of height 120 holds lines at 28, 48, 68, 88 and 108 pixels above its bottom:
    // the fifth's top is 12 below the box's top, a sixth would be 8 above it.
    EXPECT_EQ (visibleChatLineCount (100, 220, 60), 5);
    EXPECT_EQ (visibleChatLineCount (100, 220, 3), 3);
    // The first line needs 36 pixels of box; a box of 36 holds it, one of 35 none (the
    // chat box of the card is h - a - 120 high, so that is h - a of 156, not 136).
    EXPECT_EQ (visibleChatLineCount (0, 36, 4), 1);
    EXPECT_EQ (visibleChatLineCount (0, 35, 4), 0);
    EXPECT_EQ (visibleChatLineCount (0, -20, 4), 0);
    EXPECT_EQ (chatLineTop (220, 0), 192);
    EXPECT_EQ (chatLineTop (220, 2), 152);
}

TEST (OnlinePanelLayout, TheCardShrinksOnSmallViewsAndKeepsItsOffsets)
{
    const struct
    {
        int width, height;
        juce::Rectangle<int> card;
    } cases[] { { 1320, 990, { 350, 260, 620, 470 } }, { 644, 494, { 12, 12, 620, 470 } }, { 600, 450, { 12, 12, 576, 426 } },
                { 10, 10, { 5, 5, 0, 0 } } };
    for (const auto& c : cases)
        EXPECT_EQ (OnlineCardLayout::forPanel (c.width, c.height).card(), c.card) << c.width;

    const auto small = OnlineCardLayout::forPanel (600, 450);
    EXPECT_EQ (small.contentLeft, 40);
    EXPECT_EQ (small.contentWidth, 520);
    EXPECT_EQ (small.columnWidth, 250);
    EXPECT_EQ (small.actionWidth, 122);
}

// ---------------------------------------------------------------- the panel on a stage
class OnlinePanelTest : public test::OnlineGame
{
protected:
    static constexpr int panelWidth = 700, panelHeight = 520;

    test::Stage stage { panelWidth, panelHeight };
    std::unique_ptr<OnlinePanel> panel;
    juce::StringArray copied;

    void SetUp() override
    {
        OnlineGame::SetUp();
        panel = makePanel();
    }

    void TearDown() override { panel.reset(); }

    std::unique_ptr<OnlinePanel> makePanel()
    {
        auto made = std::make_unique<OnlinePanel> (*processor);
        made->desktopActions.copyText = [this] (const juce::String& text) { copied.add (text); };
        stage.addChildComponent (*made);
        made->setBounds (stage.getLocalBounds());
        return made;
    }

    template <typename Child = juce::Component>
    Child& child (const char* id, OnlinePanel* which = nullptr)
    {
        auto* found = dynamic_cast<Child*> ((which != nullptr ? which : panel.get())->findChildWithID (id));
        EXPECT_NE (found, nullptr) << id;
        return *found;
    }
    juce::TextButton& button (const char* id) { return child<juce::TextButton> (id); }
    juce::TextEditor& editor (const char* id) { return child<juce::TextEditor> (id); }

    // A click as the button takes it: delivered through the message loop.
    void click (const char* id)
    {
        auto& b = button (id);
        EXPECT_TRUE (b.isVisible() && b.isEnabled()) << id;
        b.triggerClick();
        test::pumpMessages (30);
    }

    void pressReturn (const char* id)
    {
        editor (id).keyPressed (juce::KeyPress (juce::KeyPress::returnKey));
        test::pumpMessages (30);
    }

    void setSession (const std::function<void (OnlineSession&)>& edit)
    {
        auto& c = client();
        {
            const juce::ScopedLock held (c.lock);
            edit (c.matchState);
        }
        ++c.changeCounter;
    }

    // Runs the panel's timer until the condition holds.
    bool tickUntil (const std::function<bool()>& done)
    {
        return waitFor ([&] { panel->timerCallback(); return done(); });
    }

    // A game against Bob on the open panel after 1.e4 e5, where the user may offer a draw.
    void playUntilADrawMayBeOffered (std::string& room)
    {
        room = playWhiteAgainstBob();
        panel->open();
        ASSERT_TRUE (tickUntil ([&] { return panel->getSession().phase == OnlinePhase::Playing; }));
        ASSERT_TRUE (userPlays ("e2e4"));
        ASSERT_TRUE (tickUntil ([&] { return client().ply.load() == 1; }));
        ASSERT_TRUE (server.playMove (room, "black", "e7e5"));
        ASSERT_TRUE (tickUntil ([&] { return client().ply.load() == 2 && button ("offerDrawButton").isEnabled(); }));
    }

    // The user offers a draw, and Bob declines it after a moment, as a person does.
    void offerAndHaveItDeclined (const std::string& room)
    {
        click ("offerDrawButton");
        ASSERT_TRUE (waitFor ([&] { return server.room (room).drawOffer == "white"; }));
        test::pumpMessages (400);
        ASSERT_TRUE (server.answerDraw (room, "black", false));
        ASSERT_TRUE (tickUntil ([&] { return panel->getSession().statusText == OnlineTexts::drawDeclined; }));
    }

    juce::StringArray visibleChildren()
    {
        juce::StringArray ids;
        for (auto* c : panel->getChildren())
            if (c->isVisible())
                ids.add (c->getComponentID());
        ids.sort (false);
        return ids;
    }

    // The panel's own drawing, without its children.
    juce::Image paintPanelAlone()
    {
        juce::Image image (juce::Image::ARGB, panelWidth, panelHeight, true);
        juce::Graphics g (image);
        panel->paint (g);
        return image;
    }

    std::vector<juce::Image> look (const juce::String& name)
    {
        panel->setVisible (true);
        return test::paintLooks (stage, "online-" + name);
    }

    // Whether each picture of the stage draws on the panel's card alone, the rest being
    // the panel's even backdrop.
    ::testing::AssertionResult drawnOnTheCard (const std::vector<juce::Image>& pictures)
    {
        const auto card = OnlineCardLayout::forPanel (stage.getWidth(), stage.getHeight()).card();
        for (const auto& picture : pictures)
        {
            const float scale = (float) picture.getWidth() / (float) stage.getWidth();
            const auto ink = (test::inkBounds (picture, picture.getPixelAt (0, 0)).toFloat() / scale).getSmallestIntegerContainer();
            if (ink.isEmpty() || ! card.expanded (2).contains (ink))
                return ::testing::AssertionFailure() << "drawn at " << ink.toString() << ", the card is at " << card.toString();
        }
        return ::testing::AssertionSuccess();
    }
};

// Every size the panel can get, from none at all (before its owner sizes it) to a tiny
// window drawn at 0.55, lays out and draws each phase without a negative size and without
// a framework assertion (those speak in debug builds, on the error stream).
TEST_F (OnlinePanelTest, AnySizeLaysOutAndDrawsEveryPhase)
{
    const struct
    {
        int width, height;
    } sizes[] { { 0, 0 }, { 1, 1 }, { 40, 30 }, { 100, 80 }, { 300, 200 }, { 644, 494 }, { 1320, 990 } };
    const int phases[] { OnlinePhase::Idle, OnlinePhase::Connecting, OnlinePhase::WaitingForFriend, OnlinePhase::Searching,
                         OnlinePhase::Playing, OnlinePhase::Finished, OnlinePhase::Error };
    testing::internal::CaptureStderr();
    for (const auto& size : sizes)
        for (const int phase : phases)
        {
            SCOPED_TRACE (juce::String (size.width) + " x " + juce::String (size.height) + ", phase " + juce::String (phase));
            setSession ([&] (OnlineSession& s)
            {
                s.phase = phase;
                s.username = "Ann";
                s.myRating = 1500;
                s.games = 3;
                s.opponentName = "Bob";
                s.drawOffer = phase == OnlinePhase::Playing ? "them" : "";
                s.chat = { { false, "hi", 0 }, { true, "hello", 0 } };
            });
            auto panelAtSize = std::make_unique<OnlinePanel> (*processor);
            panelAtSize->setBounds (0, 0, size.width, size.height);
            panelAtSize->refresh();
            for (const auto* c : panelAtSize->getChildren())
            {
                EXPECT_GE (c->getWidth(), 0) << c->getComponentID();
                EXPECT_GE (c->getHeight(), 0) << c->getComponentID();
            }
            panelAtSize->setVisible (true);
            for (const float scale : { 0.55f, 1.0f })
                if (size.width > 0 && size.height > 0)
                    test::paintComponent (*panelAtSize, scale);
        }
    const auto errors = testing::internal::GetCapturedStderr();
    EXPECT_FALSE (juce::String (errors).contains ("JUCE Assertion failure")) << errors;
}

TEST_F (OnlinePanelTest, EachPhaseShowsItsOwnControls)
{
    const auto ids = [] (const char* list) { auto a = juce::StringArray::fromTokens (list, " ", {}); a.sort (false); return a; };
    const struct
    {
        int phase;
        const char* resumeRoom;
        const char* drawOffer;
        const char* shown;
    } cases[] {
        { OnlinePhase::Idle, "", "", "closeButton codeEditor createButton joinButton findButton ratedButton casualButton nameButton" },
        { OnlinePhase::Error, "", "", "closeButton codeEditor createButton joinButton findButton ratedButton casualButton nameButton" },
        { OnlinePhase::Idle, "ROOK-1", "", "closeButton rejoinButton abandonButton" },
        { OnlinePhase::Error, "ROOK-1", "", "closeButton rejoinButton abandonButton" },
        { OnlinePhase::Connecting, "", "", "closeButton cancelButton" },
        { OnlinePhase::WaitingForFriend, "", "", "closeButton cancelButton copyCodeButton" },
        { OnlinePhase::Searching, "", "", "closeButton cancelButton" },
        { OnlinePhase::Playing, "", "", "closeButton chatEditor sendButton resignButton offerDrawButton reportButton blockButton" },
        { OnlinePhase::Playing, "", "them",
          "closeButton chatEditor sendButton resignButton offerDrawButton reportButton blockButton acceptDrawButton declineButton" },
        { OnlinePhase::Finished, "", "", "closeButton backButton" },
    };
    for (const auto& c : cases)
    {
        setSession ([&] (OnlineSession& s) { s.phase = c.phase; s.resumeRoom = c.resumeRoom; s.drawOffer = c.drawOffer; });
        panel->refresh();
        EXPECT_EQ (visibleChildren(), ids (c.shown)) << c.phase << " " << c.resumeRoom << " " << c.drawOffer;
    }

    // The offer button: open while no offer stands, closed for either side's.
    const struct
    {
        const char* drawOffer;
        const char* caption;
        bool enabled;
    } offers[] { { "", "Offer draw", true }, { "you", "Draw offered", false }, { "them", "Offer draw", false } };
    for (const auto& o : offers)
    {
        setSession ([&] (OnlineSession& s) { s.phase = OnlinePhase::Playing; s.drawOffer = o.drawOffer; });
        panel->refresh();
        EXPECT_EQ (button ("offerDrawButton").getButtonText(), o.caption);
        EXPECT_EQ (button ("offerDrawButton").isEnabled(), o.enabled) << o.drawOffer;
    }

    // The cancel button moves aside for "Copy code".
    setSession ([] (OnlineSession& s) { s.phase = OnlinePhase::WaitingForFriend; });
    panel->refresh();
    const auto card = panel->getCardBounds();
    EXPECT_EQ (button ("cancelButton").getBounds(), juce::Rectangle<int> (card.getCentreX() + 10, card.getY() + 300, 140, 38));
    setSession ([] (OnlineSession& s) { s.phase = OnlinePhase::Searching; });
    panel->refresh();
    EXPECT_EQ (button ("cancelButton").getBounds(), juce::Rectangle<int> (card.getCentreX() - 70, card.getY() + 300, 140, 38));
    EXPECT_EQ (button ("backButton").getButtonText(), "Back to the computer");
}

TEST_F (OnlinePanelTest, OpensWithItsTimerAndClosesFromTheBackdropOnly)
{
    panel->open();
    EXPECT_TRUE (panel->isVisible());
    EXPECT_TRUE (panel->isTimerRunning());

    const auto card = panel->getCardBounds();
    const auto press = [&] (juce::Point<int> at)
    { panel->mouseDown (test::mouseEventFor (*panel, at.toFloat(), at.toFloat(), juce::ModifierKeys::leftButtonModifier)); };
    press (card.getCentre());
    press (card.getBottomRight() - juce::Point<int> (1, 1));
    EXPECT_TRUE (panel->isVisible());
    press (card.getBottomRight());
    EXPECT_FALSE (panel->isVisible());
    panel->timerCallback();
    EXPECT_FALSE (panel->isTimerRunning());

    panel->open();
    click ("closeButton");
    EXPECT_FALSE (panel->isVisible());
}

TEST_F (OnlinePanelTest, MakesAGameAndCopiesItsCode)
{
    server.setProfile (dev(), 1480, 1);
    panel->open();
    ASSERT_TRUE (tickUntil ([&] { return panel->getSession().myRating == 1480; }));
    EXPECT_EQ (panel->getSession().username, "Ann");
    EXPECT_EQ (panel->getSession().games, 1);

    click ("createButton");
    ASSERT_TRUE (tickUntil ([&] { return panel->getSession().phase == OnlinePhase::WaitingForFriend; }));
    const auto code = panel->getSession().room;
    EXPECT_TRUE (code.isNotEmpty());
    look ("waiting");

    click ("copyCodeButton");
    EXPECT_EQ (copied, juce::StringArray (code));
    EXPECT_EQ (panel->getNotice(), "Copied - send it to your friend");

    click ("cancelButton");
    ASSERT_TRUE (tickUntil ([&] { return panel->getSession().phase == OnlinePhase::Idle; }));
    EXPECT_TRUE (button ("createButton").isVisible());
}

TEST_F (OnlinePanelTest, JoinsByACodeTypedInLowerCaseWithASpace)
{
    auto& code = editor ("codeEditor");
    code.insertTextAtCaret ("rook!7 30 what a long code it is");
    EXPECT_EQ (code.getText(), "rook7 30 what a ");   // letters, digits, hyphens and spaces, 16 at most

    // A code of spaces is no code.
    code.clear();
    code.insertTextAtCaret ("   ");
    pressReturn ("codeEditor");
    EXPECT_EQ (client().getPhase(), OnlinePhase::Idle);

    // A space beside the hyphen, or in its place ("king 5285"), is the code all the same.
    for (const auto* hyphen : { " -", " " })
    {
        SCOPED_TRACE (juce::String ("the hyphen typed as \"") + hyphen + "\"");
        const auto room = juce::String (server.createRoom ("Bob", false));
        code.clear();
        code.insertTextAtCaret (room.toLowerCase().replaceFirstOccurrenceOf ("-", hyphen));
        pressReturn ("codeEditor");
        ASSERT_TRUE (waitFor ([&] { return client().getPhase() == OnlinePhase::Playing; })) << client().getSession().statusText;
        EXPECT_EQ (server.room (room.toStdString()).blackName, "Ann");
        client().leaveGame();
    }
}

TEST_F (OnlinePanelTest, ChatsWithinTheCapAndListsOnlyWhatTheServerEchoes)
{
    // Without a game nothing is sent, and the editor is cleared all the same.
    setSession ([] (OnlineSession& s) { s.phase = OnlinePhase::Playing; });
    panel->refresh();
    editor ("chatEditor").insertTextAtCaret ("hello?");
    click ("sendButton");
    EXPECT_TRUE (editor ("chatEditor").isEmpty());
    setSession ([] (OnlineSession& s) { s.phase = OnlinePhase::Idle; });

    const auto room = joinDrivensGame (false);
    panel->open();
    ASSERT_TRUE (tickUntil ([&] { return panel->getSession().phase == OnlinePhase::Playing; }));
    EXPECT_EQ (server.requestCount ("chat"), 0);

    auto& chat = editor ("chatEditor");
    chat.insertTextAtCaret (juce::String::repeatedString ("la", 100));
    EXPECT_EQ (chat.getText().length(), 140);
    pressReturn ("chatEditor");
    EXPECT_TRUE (chat.isEmpty());
    ASSERT_TRUE (server.chat (room, "white", "good luck"));

    ASSERT_TRUE (tickUntil ([&] { return panel->getSession().chat.size() == 2; }));
    const auto& lines = panel->getSession().chat;
    const auto mine = lines[0].mine ? lines[0] : lines[1];
    EXPECT_EQ (mine.text, juce::String::repeatedString ("la", 70));
    EXPECT_EQ ((lines[0].mine ? lines[1] : lines[0]).text, "good luck");
}

// A quick match searches the pool the user chose from its first frame on, and says that it
// waits for the server until the server has said who else searches: its first wait may be
// held for long, its first reply may be slow, and a wait may fail.
TEST_F (OnlinePanelTest, TheSearchLineNamesThePoolChosenAndWaitsForTheServer)
{
    server.setLongPollHoldMs (20000);
    server.setSlowReplyMs (20000);
    // Someone searches Rated, and keeps searching.
    server.quickMatch ("Cy", true, "cy-device");
    const juce::String waiting = "Waiting for the server to say who else is searching Casual...";
    const struct
    {
        const char* endpoint;
        server::Hostility mode;
        juce::String pools;
    } cases[] {
        { "", server::Hostility::none,
          "No one else is searching Casual right now - you'll be matched the moment someone does.  1 player is searching Rated - switch to play them" },
        { "quick", server::Hostility::slowReply, waiting },
        { "wait", server::Hostility::errorStorm, waiting },
    };
    panel->open();
    click ("casualButton");
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.endpoint);
        server.setHostility (c.endpoint, c.mode);
        ASSERT_TRUE (tickUntil ([&] { return button ("findButton").isVisible(); }));
        click ("findButton");
        ASSERT_TRUE (tickUntil ([&] { return panel->getSession().phase == OnlinePhase::Searching; }));
        EXPECT_TRUE (searchPoolText (panel->getSession()).contains ("searching Casual")) << searchPoolText (panel->getSession());
        EXPECT_TRUE (tickUntil ([&] { return searchPoolText (panel->getSession()) == c.pools; })) << searchPoolText (panel->getSession());
        look (juce::String ("search-") + (c.endpoint[0] == 0 ? "counted" : c.endpoint));
        click ("cancelButton");
        server.clearHostility();
    }
}

TEST_F (OnlinePanelTest, ADrawOfferOpensTheClosedPanelOncePerOffer)
{
    bool started = false;
    panel->poll (started);
    EXPECT_TRUE (started);
    const auto room = joinDrivensGame (false);
    const auto pollFor = [&] (int ms) { waitFor ([&] { panel->poll (started); return false; }, ms); };

    pollFor (100);
    EXPECT_FALSE (panel->isVisible());
    ASSERT_TRUE (server.offerDraw (room, "white"));
    ASSERT_TRUE (waitFor ([&] { panel->poll (started); return panel->isVisible(); }));
    EXPECT_TRUE (button ("acceptDrawButton").isVisible());
    look ("draw-offer");

    // Closed again while the same offer stands, it stays closed.
    click ("closeButton");
    pollFor (700);
    EXPECT_FALSE (panel->isVisible());

    // Declined, the offer is gone; after a move a new one opens the panel again.
    client().answerDraw (false);
    ASSERT_TRUE (waitFor ([&] { return server.room (room).drawOffer.empty(); }));
    ASSERT_TRUE (server.playMove (room, "white", "e2e4"));
    pollFor (100);
    EXPECT_FALSE (panel->isVisible());
    ASSERT_TRUE (server.offerDraw (room, "white"));
    EXPECT_TRUE (waitFor ([&] { panel->poll (started); return panel->isVisible(); }));

    click ("declineButton");
    EXPECT_TRUE (waitFor ([&] { return server.room (room).drawOffer.empty(); }));
}

// An offer declined in the open panel, and a new one after the next move that arrived
// while the panel was still open: closed, the panel opens again for the new offer.
TEST_F (OnlinePanelTest, AnOfferAfterOneDeclinedInTheOpenPanelOpensItAgain)
{
    bool started = false;
    panel->poll (started);
    const auto room = joinDrivensGame (false);
    ASSERT_TRUE (server.offerDraw (room, "white"));
    ASSERT_TRUE (waitFor ([&] { panel->poll (started); return panel->isVisible(); }));
    click ("declineButton");
    ASSERT_TRUE (waitFor ([&] { return server.room (room).drawOffer.empty(); }));
    ASSERT_TRUE (server.playMove (room, "white", "e2e4"));
    ASSERT_TRUE (server.offerDraw (room, "white"));
    ASSERT_TRUE (waitFor ([&] { return client().ply.load() == 1 && client().getSession().drawOffer == "them"; }));

    click ("closeButton");
    ASSERT_FALSE (panel->isVisible());
    EXPECT_TRUE (waitFor ([&] { panel->poll (started); return panel->isVisible(); }));
    click ("declineButton");
    EXPECT_TRUE (waitFor ([&] { return server.room (room).drawOffer.empty(); }));
}

TEST_F (OnlinePanelTest, TheFullViewsFramesOpenItsPanelForAGameToRejoin)
{
    // The first frame asks the server; a later one opens the panel with the answer.
    serverHeldGame (false, { "e2e4" });
    MainView view (*processor);
    auto& viewsPanel = *view.findChildWithID ("onlinePanel");
    EXPECT_FALSE (viewsPanel.isVisible());
    EXPECT_TRUE (waitFor ([&] { view.advanceFrame(); return viewsPanel.isVisible(); }));
}

// The program closed in the middle of a game and started again after the opponent won by its
// absence: its first frames open the panel, whose lobby says how the game ended, once.
TEST_F (OnlinePanelTest, ComingBackAfterAGameLostWhileAwaySaysHowItEnded)
{
    const auto room = joinDrivensGame (true);   // Ann plays Black
    ASSERT_TRUE (server.playMove (room, "white", "e2e4"));
    ASSERT_TRUE (waitFor ([&] { return localMoves().size() == 1; }));
    ASSERT_TRUE (userPlays ("e7e5"));
    ASSERT_TRUE (waitFor ([&] { return server.moves (room).size() == 2u; }));

    // Closed without leaving the game; Bob stays and claims it.
    server.setPresenceTimeoutMs (300);
    server.setClaimSeconds (1);
    panel.reset();
    processor = std::make_unique<TavrelAudioProcessor>();
    ASSERT_TRUE (waitFor ([&] { return server.room (room).finished; }, 20000));
    ASSERT_EQ (server.room (room).reason, "abandoned");

    client().setServerAddress (server.baseUrl());
    MainView view (*processor);
    auto& viewsPanel = dynamic_cast<OnlinePanel&> (*view.findChildWithID ("onlinePanel"));
    ASSERT_TRUE (waitFor ([&] { view.advanceFrame(); return viewsPanel.isVisible(); }));
    EXPECT_EQ (viewsPanel.getSession().phase, OnlinePhase::Idle);
    EXPECT_EQ (viewsPanel.getSession().pastGameText,
               "Your game against Bob ended while you were away: Bob won, as you didn't come back in time.  Rating -20   (1500 -> 1480)");
    EXPECT_TRUE (viewsPanel.findChildWithID ("createButton")->isVisible());
    test::paintLooks (viewsPanel, "online-lobby-game-lost-away");

    // Told once: closed, the panel stays closed, and the next start has nothing to tell.
    viewsPanel.setVisible (false);
    waitFor ([&] { view.advanceFrame(); return viewsPanel.isVisible(); }, 1000);
    EXPECT_FALSE (viewsPanel.isVisible());
    EXPECT_FALSE (onlineGameRecordFile().exists());
}

TEST_F (OnlinePanelTest, BlockTakesTwoClicksAndAHalfArmedBlockEndsWithItsGame)
{
    joinDrivensGame (false);
    panel->open();
    ASSERT_TRUE (tickUntil ([&] { return panel->getSession().opponentName == "Bob"; }));

    click ("blockButton");
    EXPECT_EQ (button ("blockButton").getButtonText(), "Click to block");
    EXPECT_EQ (panel->getNotice(), "Block Bob? You'll leave this game and never be matched again.");
    EXPECT_EQ (server.requestCount ("block"), 0);

    // Closing in between keeps it armed; leaving the game does not.
    click ("closeButton");
    panel->open();
    EXPECT_EQ (button ("blockButton").getButtonText(), "Click to block");
    client().leaveGame();
    ASSERT_TRUE (tickUntil ([&] { return panel->getSession().phase == OnlinePhase::Idle; }));
    joinDrivensGame (false);
    ASSERT_TRUE (tickUntil ([&] { return panel->getSession().phase == OnlinePhase::Playing; }));
    EXPECT_EQ (button ("blockButton").getButtonText(), "Block");

    click ("blockButton");
    click ("blockButton");
    EXPECT_EQ (button ("blockButton").getButtonText(), "Block");
    EXPECT_TRUE (tickUntil ([&] { return panel->getNotice() == "Blocked."; })) << panel->getNotice();
    EXPECT_TRUE (waitFor ([&] { return server.requestCount ("block") == 1 && client().getPhase() == OnlinePhase::Idle; }));
}

TEST_F (OnlinePanelTest, AFinishedRatedGameShowsItsResultAndRatingLines)
{
    server.setProfile (dev(), 1500, 12);
    const auto room = joinDrivensGame (true);
    panel->open();
    // The opponent's presence dot is lit while the game runs, and goes out when it ends:
    // their presence is no longer followed.
    const auto card = panel->getCardBounds();
    const juce::Rectangle<int> dot (card.getX() + 28, card.getY() + 80, 10, 10);
    const auto dotLit = [&] { return test::countPixelsNear (paintPanelAlone(), dot, getCurrentTheme().accent, 40) > 20; };
    ASSERT_TRUE (tickUntil ([&] { return panel->getSession().opponentOnline; }));
    EXPECT_TRUE (dotLit());
    ASSERT_TRUE (server.playMove (room, "white", "e2e4"));
    ASSERT_TRUE (server.playMove (room, "black", "e7e5"));
    ASSERT_TRUE (server.resign (room, "white"));
    ASSERT_TRUE (tickUntil ([&] { return panel->getSession().phase == OnlinePhase::Finished; }));
    EXPECT_FALSE (dotLit());
    const auto& s = panel->getSession();
    EXPECT_TRUE (s.resultText.isNotEmpty());
    EXPECT_TRUE (s.ratingChangeText.contains ("+")) << s.ratingChangeText;
    EXPECT_TRUE (button ("backButton").isVisible());
    waitFor ([&] { return ratedLock() == noRatedLock; });
    look ("finished");

    click ("backButton");
    EXPECT_TRUE (tickUntil ([&] { return panel->getSession().phase == OnlinePhase::Idle && button ("createButton").isVisible(); }));
}

// Back in the lobby after a game the user is still who they were: the name row shows the
// rating again at once, without closing and opening the panel.
TEST_F (OnlinePanelTest, BackToTheComputerShowsTheLobbyWithTheRating)
{
    server.setProfile (dev(), 1500, 12);
    const auto room = joinDrivensGame (false);
    panel->open();
    ASSERT_TRUE (tickUntil ([&] { return panel->getSession().myRating == 1500; }));
    ASSERT_TRUE (server.resign (room, "white"));
    ASSERT_TRUE (tickUntil ([&] { return panel->getSession().phase == OnlinePhase::Finished; }));

    click ("backButton");
    ASSERT_TRUE (tickUntil ([&] { return button ("createButton").isVisible(); }));
    EXPECT_TRUE (tickUntil ([&] { return panel->getSession().myRating == 1500 && panel->getSession().games == 12; }));
    EXPECT_TRUE (panel->isVisible());

    // The rating is drawn in the name row, in its own colour.
    const auto card = panel->getCardBounds();
    const auto nameRow = juce::Rectangle<int> (card.getX() + 28, card.getY() + 86, card.getWidth() - 56, 34);
    EXPECT_GT (test::countPixelsNear (paintPanelAlone(), nameRow, getCurrentTheme().accentSoft, 12), 20);
    look ("lobby-after-game");
}

TEST_F (OnlinePanelTest, ResigningAnInterruptedGameReturnsToTheLobby)
{
    serverHeldGame (false, { "e2e4" });
    panel->open();
    ASSERT_TRUE (tickUntil ([&] { return panel->getSession().resumeRoom.isNotEmpty(); }));
    EXPECT_TRUE (button ("rejoinButton").isVisible());
    EXPECT_FALSE (button ("createButton").isVisible());
    look ("resume");

    click ("abandonButton");
    EXPECT_TRUE (tickUntil ([&] { return panel->getNotice() == "Resigned."; })) << panel->getNotice();
    EXPECT_TRUE (tickUntil ([&] { return button ("createButton").isVisible(); }));
}

// Report, Block and "Resign it" say what the server answered: each says it is under way,
// then that it was done, or why not. A block the server refused leaves the user in the game,
// and a resignation it refused brings the offer to rejoin back.
TEST_F (OnlinePanelTest, ReportBlockAndResignItTellWhatTheServerAnswered)
{
    joinDrivensGame (false);
    panel->open();
    ASSERT_TRUE (tickUntil ([&] { return panel->getSession().phase == OnlinePhase::Playing; }));
    juce::String interrupted;
    const struct
    {
        const char* endpoint;
        const char* button;
        int clicks;
        const char* underWay;
        const char* notDone;
        const char* done;
        std::function<bool()> doneOnServer;
        std::function<bool()> stateWhileNotDone;
    } actions[] {
        { "report", "reportButton", 1, "Reporting...", "Not reported: ", "Reported. Thanks - we'll look at it.",
          [&] { return server.reports().size() == 1; }, [&] { return panel->getSession().phase == OnlinePhase::Playing; } },
        { "block", "blockButton", 2, "Blocking Bob...", "Not blocked: ", "Blocked.",
          [&] { return server.blocks().size() == 1 && client().getPhase() == OnlinePhase::Idle; },
          [&] { return panel->getSession().phase == OnlinePhase::Playing && button ("blockButton").getButtonText() == "Block"; } },
        { "resume", "abandonButton", 1, "Resigning your game...", "Not resigned: ", "Resigned.",
          [&] { return server.room (interrupted.toStdString()).finished; },
          [&] { return panel->getSession().resumeRoom == interrupted && button ("rejoinButton").isVisible(); } },
    };
    for (const auto& a : actions)
    {
        SCOPED_TRACE (a.endpoint);
        if (juce::String (a.endpoint) == "resume")
        {
            interrupted = serverHeldGame (false, { "e2e4" });
            panel->open();
            ASSERT_TRUE (tickUntil ([&] { return panel->getSession().resumeRoom == interrupted; }));
        }
        server.setHostility (a.endpoint == juce::String ("resume") ? "resign" : a.endpoint, test::Hostility::refusal);
        for (int i = 0; i < a.clicks; ++i)
            click (a.button);
        EXPECT_EQ (panel->getNotice(), a.underWay);
        ASSERT_TRUE (tickUntil ([&] { return panel->getNotice().startsWith (a.notDone); })) << panel->getNotice();
        EXPECT_TRUE (tickUntil (a.stateWhileNotDone));
        EXPECT_FALSE (a.doneOnServer());

        server.clearHostility();
        for (int i = 0; i < a.clicks; ++i)
            click (a.button);
        EXPECT_TRUE (tickUntil ([&] { return panel->getNotice() == a.done; })) << panel->getNotice();
        EXPECT_TRUE (waitFor (a.doneOnServer));
    }
    EXPECT_TRUE (button ("createButton").isVisible());
}

// A resignation the server does not answer is sent again until it does, and the footer says
// so meanwhile; then the game ends as the server records it.
TEST_F (OnlinePanelTest, AResignationIsSentAgainUntilTheServerTakesIt)
{
    const auto room = joinDrivensGameAfterTwoMoves (false);
    panel->open();
    server.setHostility ("resign", test::Hostility::errorStorm);
    click ("resignButton");
    EXPECT_EQ (panel->getNotice(), "Resigning...");
    ASSERT_TRUE (tickUntil ([&] { return panel->getNotice().startsWith ("Resigning - no answer yet, trying again: "); }))
        << panel->getNotice();
    EXPECT_TRUE (tickUntil ([&] { return server.requestCount ("resign") >= 2; }));
    EXPECT_EQ (panel->getSession().phase, OnlinePhase::Playing);
    EXPECT_FALSE (server.room (room).finished);
    look ("playing-resign-unanswered");

    server.clearHostility();
    ASSERT_TRUE (tickUntil ([&] { return panel->getSession().phase == OnlinePhase::Finished; }));
    EXPECT_EQ (server.room (room).reason, "resigned");
    EXPECT_EQ (panel->getSession().resultText, "Bob won by resignation");
}

// A chat line the server refused comes back into the field, with the reason below it.
TEST_F (OnlinePanelTest, AChatLineTheServerDidNotTakeStaysInTheField)
{
    const auto room = playWhiteAgainstBob();
    panel->open();
    ASSERT_TRUE (tickUntil ([&] { return panel->getSession().phase == OnlinePhase::Playing; }));
    auto& field = editor ("chatEditor");
    server.setHostility ("chat", test::Hostility::refusal);
    field.setText ("good luck");
    click ("sendButton");
    EXPECT_TRUE (field.getText().isEmpty());
    ASSERT_TRUE (tickUntil ([&] { return field.getText() == "good luck"; }));
    EXPECT_TRUE (panel->getNotice().startsWith ("Not sent: ")) << panel->getNotice();
    EXPECT_TRUE (server.room (room).chat.empty());

    server.clearHostility();
    click ("sendButton");
    ASSERT_TRUE (tickUntil ([&] { return panel->getSession().chat.size() == 1; }));
    EXPECT_TRUE (field.getText().isEmpty());
    EXPECT_EQ (server.room (room).chat.at (0).text, "good luck");
}

// Answering a draw offer shows what the server holds once it answers: an answer that never
// reached the server brings the offer back with the reason; an offer that a move had declined
// first is gone, with the server's reason. An offer of the user's that the server refused
// does not stay "Draw offered": the button offers again, or, refused as this move's second,
// waits for the next move.
TEST_F (OnlinePanelTest, DrawAnswersAndOffersFollowTheServersAnswer)
{
    std::string room;
    ASSERT_NO_FATAL_FAILURE (playUntilADrawMayBeOffered (room));
    const auto offerShown = [&] { return button ("acceptDrawButton").isVisible(); };
    const auto status = [&] { return panel->getSession().statusText; };

    ASSERT_TRUE (server.offerDraw (room, "black"));
    ASSERT_TRUE (tickUntil (offerShown));
    server.setHostility ("draw", test::Hostility::requestLost);
    OnlineClientInternals::setAttemptsBeforeGivingUp (client(), 2);
    const std::pair<const char*, const char*> answers[] { { "acceptDrawButton", "Draw not confirmed: " },
                                                          { "declineButton", "Decline not confirmed: " } };
    for (const auto& [answer, failure] : answers)
    {
        click (answer);
        ASSERT_TRUE (tickUntil ([&] { return offerShown() && status().startsWith (failure); })) << answer << ": " << status();
        EXPECT_EQ (panel->getSession().phase, OnlinePhase::Playing);
        EXPECT_EQ (server.room (room).drawOffer, "black");
    }
    look ("playing-draw-answer-failed");

    // The user's move declines Bob's offer on the server while this client's poll is held up:
    // from the first poll asked after the hold began, no reply comes in time.
    server.setHostility ("draw", test::Hostility::none);
    server.setSlowReplyMs (20000);
    server.setHostility ("state", test::Hostility::slowReply);
    const int polls = server.requestCount ("state");
    ASSERT_TRUE (waitFor ([&] { return server.requestCount ("state") > polls; }));
    ASSERT_TRUE (userPlays ("g1f3"));
    ASSERT_TRUE (waitFor ([&] { return server.moves (room).size() == 3 && server.room (room).drawOffer.empty(); }));
    ASSERT_TRUE (offerShown());
    click ("acceptDrawButton");
    ASSERT_TRUE (tickUntil ([&] { return status() == "The draw isn't agreed: There's no draw offer to accept."; })) << status();
    EXPECT_FALSE (offerShown());
    EXPECT_EQ (panel->getSession().phase, OnlinePhase::Playing);
    server.clearHostility();

    // The user's own offer, not taken and then refused as this move's second.
    ASSERT_TRUE (server.playMove (room, "black", "b8c6"));
    ASSERT_TRUE (tickUntil ([&] { return client().ply.load() == 4 && button ("offerDrawButton").isEnabled(); }));
    server.setHostility ("draw", test::Hostility::refusal);
    click ("offerDrawButton");
    ASSERT_TRUE (tickUntil ([&] { return status().startsWith ("Draw not offered: "); })) << status();
    EXPECT_EQ (button ("offerDrawButton").getButtonText(), "Offer draw");
    EXPECT_TRUE (button ("offerDrawButton").isEnabled());
    EXPECT_TRUE (panel->getNotice().isEmpty()) << panel->getNotice();
    server.setHostility ("draw", test::Hostility::notNow);
    click ("offerDrawButton");
    ASSERT_TRUE (tickUntil ([&] { return status() == OnlineTexts::drawAlreadyOffered; })) << status();
    EXPECT_EQ (button ("offerDrawButton").getButtonText(), "Offer draw");
    EXPECT_FALSE (button ("offerDrawButton").isEnabled());
    EXPECT_TRUE (server.room (room).drawOffer.empty());
}

// After the program starts again and rejoins, "Offer draw" follows what the server counted:
// an offer made and declined at this move keeps the button waiting for the next move. Without
// the program's note of it, the server's refusal says so, and the caption claims no offer.
TEST_F (OnlinePanelTest, AfterARejoinTheDrawButtonFollowsTheServer)
{
    std::string room;
    ASSERT_NO_FATAL_FAILURE (playUntilADrawMayBeOffered (room));
    ASSERT_NO_FATAL_FAILURE (offerAndHaveItDeclined (room));

    for (const bool noted : { true, false })
    {
        SCOPED_TRACE (noted ? "the offer noted" : "no note of the offer");
        // The program closes without leaving the game, and starts again.
        panel.reset();
        processor = std::make_unique<TavrelAudioProcessor>();
        client().setServerAddress (server.baseUrl());
        panel = makePanel();
        if (! noted)
        {
            auto record = readOnlineGameRecord();
            ASSERT_TRUE (record);
            record->offerPly = -1;
            storeOnlineGameRecord (*record);
        }
        panel->open();
        ASSERT_TRUE (tickUntil ([&] { return panel->getSession().resumeRoom == juce::String (room); }));
        click ("rejoinButton");
        ASSERT_TRUE (tickUntil ([&] { return panel->getSession().phase == OnlinePhase::Playing && client().ply.load() == 2; }));
        auto& offer = button ("offerDrawButton");
        if (noted)
        {
            EXPECT_FALSE (offer.isEnabled());
            EXPECT_EQ (offer.getButtonText(), "Offer draw");
            continue;
        }
        ASSERT_TRUE (offer.isEnabled());
        click ("offerDrawButton");
        ASSERT_TRUE (tickUntil ([&] { return panel->getSession().statusText == OnlineTexts::drawAlreadyOffered; }));
        EXPECT_EQ (offer.getButtonText(), "Offer draw");
        EXPECT_FALSE (offer.isEnabled());
        EXPECT_TRUE (server.room (room).drawOffer.empty());
    }
}

// A rejoin that the server could not answer, or answered "not now", leaves the offer up with
// the reason under its buttons; only the server saying that the game is gone ends the offer.
TEST_F (OnlinePanelTest, ARejoinThatFailsKeepsTheOfferUntilTheGameIsGone)
{
    const juce::String room = serverHeldGame (false, { "e2e4" });
    panel->open();
    ASSERT_TRUE (tickUntil ([&] { return panel->getSession().resumeRoom == room; }));
    const std::pair<test::Hostility, juce::String> failures[] { { test::Hostility::serverError, OnlineTexts::somethingWentWrong },
                                                                { test::Hostility::notNow, "Not now - try again in a moment." } };
    for (const auto& [hostility, failure] : failures)
    {
        server.setHostility ("resume", hostility);
        click ("rejoinButton");
        ASSERT_TRUE (tickUntil ([&] { return panel->getSession().phase == OnlinePhase::Error; }));
        EXPECT_EQ (panel->getSession().statusText, failure);
        EXPECT_EQ (panel->getSession().resumeRoom, room);
        EXPECT_TRUE (button ("rejoinButton").isVisible());
    }
    const auto card = panel->getCardBounds();
    const auto reasonRow = juce::Rectangle<int> (card.getX() + 20, card.getY() + 300, card.getWidth() - 40, 40);
    EXPECT_GT (test::countPixelsNear (paintPanelAlone(), reasonRow, juce::Colour (0xFFFF6B6Bu), 40), 20);
    look ("resume-failed");

    server.clearHostility();
    server.removeRoom (room.toStdString());
    click ("rejoinButton");
    ASSERT_TRUE (tickUntil ([&] { return panel->getSession().phase == OnlinePhase::Error; }));
    EXPECT_EQ (panel->getSession().statusText, OnlineTexts::gameHasFinished);
    EXPECT_TRUE (panel->getSession().resumeRoom.isEmpty());
    EXPECT_TRUE (button ("createButton").isVisible());
}

// A name that cannot be written to its file is not taken: the field stays open with it, the
// footer says why until the name is saved, and the user keeps the name they had.
TEST_F (OnlinePanelTest, ANameThatCannotBeSavedSaysWhyAndStaysInTheField)
{
    panel->open();
    ASSERT_TRUE (tickUntil ([&] { return panel->getSession().username == "Ann"; }));
    auto readOnly = std::make_unique<test::ReadOnlyFolder> (OnlineClient::getDisplayNameFile().getParentDirectory());
    if (! readOnly->active)
        GTEST_SKIP() << "no folder can be made read-only here";

    click ("nameButton");
    auto& name = editor ("nameEditor");
    name.selectAll();
    name.insertTextAtCaret ("Zoe");
    pressReturn ("nameEditor");
    EXPECT_TRUE (name.isVisible());
    EXPECT_EQ (name.getText(), "Zoe");
    EXPECT_EQ (OnlineClient::getDisplayName(), "Ann");
    EXPECT_TRUE (panel->getNotice().startsWith ("Your name wasn't saved. ")) << panel->getNotice();
    EXPECT_TRUE (panel->getNotice().contains ("not writable")) << panel->getNotice();
    panel->timerCallback();
    EXPECT_EQ (panel->getSession().username, "Ann");
    look ("lobby-name-not-saved");

    // Closed and opened again, the field still holds the name, and still says it is not saved.
    const auto reason = panel->getNotice();
    click ("closeButton");
    EXPECT_FALSE (panel->isVisible());
    panel->open();
    ASSERT_TRUE (tickUntil ([&] { return panel->getSession().username == "Ann"; }));
    EXPECT_TRUE (name.isVisible());
    EXPECT_EQ (name.getText(), "Zoe");
    EXPECT_EQ (panel->getNotice(), reason);

    // Once the file can be written, the same Return saves the name, and the reason goes.
    readOnly.reset();
    pressReturn ("nameEditor");
    EXPECT_FALSE (name.isVisible());
    EXPECT_EQ (OnlineClient::getDisplayName(), "Zoe");
    EXPECT_TRUE (panel->getNotice().isEmpty()) << panel->getNotice();
}

// The lobby's own questions, asked as the panel opens, say in its footer what kept them
// from an answer; answered, they say nothing.
TEST_F (OnlinePanelTest, TheLobbysQuestionsSayWhatKeptThemFromAnAnswer)
{
    const struct
    {
        const char* endpoint;
        server::Hostility mode;
        const char* notice;
    } cases[] {
        { "resume", server::Hostility::notJson, "Couldn't ask about a game to rejoin: Something went wrong." },
        { "me", server::Hostility::redirect, "Your rating didn't load: Something went wrong." },
        { "me", server::Hostility::noContent, "Your rating didn't load: Something went wrong." },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.endpoint);
        server.setHostility (c.endpoint, c.mode);
        panel->open();
        EXPECT_TRUE (tickUntil ([&] { return panel->getNotice() == c.notice; })) << panel->getNotice();
        server.clearHostility();
        click ("closeButton");
    }
    const int questions = server.requestCount ("me") + server.requestCount ("resume");
    panel->open();
    ASSERT_TRUE (tickUntil ([&] { return server.requestCount ("me") + server.requestCount ("resume") >= questions + 2; }));
    test::pumpMessages (200);
    panel->timerCallback();
    EXPECT_TRUE (panel->getNotice().isEmpty()) << panel->getNotice();
}

TEST (OnlinePanelTexts, AnAnswerIsToldInOneLineOfTheFooter)
{
    const auto answer = [] (const char* request, bool taken, bool again, const char* text)
    {
        OnlineAnswer a;
        a.request = request;
        a.taken = taken;
        a.sendingAgain = again;
        a.text = text;
        return a;
    };
    const struct
    {
        OnlineAnswer answer;
        juce::String notice;
    } cases[] {
        { answer (OnlineRequest::report, true, false, ""), "Reported. Thanks - we'll look at it." },
        { answer (OnlineRequest::block, true, false, ""), "Blocked." },
        { answer (OnlineRequest::abandon, true, false, ""), "Resigned." },
        { answer (OnlineRequest::resign, true, false, ""), "" },
        { answer (OnlineRequest::report, false, false, OnlineTexts::cantReachServer), "Not reported: Couldn't reach the Tavrel server." },
        { answer (OnlineRequest::block, false, false, OnlineTexts::somethingWentWrong), "Not blocked: Something went wrong." },
        { answer (OnlineRequest::abandon, false, false, OnlineTexts::gameHasFinished), "Not resigned: That game has finished." },
        { answer (OnlineRequest::chat, false, false, "The game is over."), "Not sent: The game is over." },
        { answer (OnlineRequest::resign, false, true, OnlineTexts::cantReachServer),
          "Resigning - no answer yet, trying again: Couldn't reach the Tavrel server." },
        { answer (OnlineRequest::profile, false, false, OnlineTexts::cantReachServer), "Your rating didn't load: Couldn't reach the Tavrel server." },
        { answer (OnlineRequest::rejoinQuestion, false, false, "Too many requests"), "Couldn't ask about a game to rejoin: Too many requests" },
        { answer (OnlineRequest::lastGameEnd, false, false, OnlineTexts::somethingWentWrong),
          "Couldn't ask how your last game ended: Something went wrong." },
        { answer ("", false, false, "anything"), "" },
    };
    for (const auto& c : cases)
        EXPECT_EQ (answerNoticeText (c.answer), c.notice) << c.answer.request << " " << c.answer.text;
}

TEST_F (OnlinePanelTest, BothPanelsFollowTheSharedRatedPreference)
{
    auto other = makePanel();
    panel->open();
    click ("casualButton");
    EXPECT_FALSE (client().ratedPreference);
    EXPECT_TRUE (button ("casualButton").getToggleState());

    other->refresh();
    EXPECT_TRUE (child<juce::Button> ("casualButton", other.get()).getToggleState());
    EXPECT_FALSE (child<juce::Button> ("ratedButton", other.get()).getToggleState());
    look ("lobby-casual");
}

TEST_F (OnlinePanelTest, StatusTextsOfARunningGameAreDrawn)
{
    // The line under the header: the client's word when it has one, else the countdown.
    setSession ([] (OnlineSession& s) { s.phase = OnlinePhase::Playing; s.opponentOnline = true; s.opponentName = "Bob"; });
    panel->refresh();
    const auto quiet = paintPanelAlone();
    const auto card = panel->getCardBounds();
    const auto line = juce::Rectangle<int> (card.getX() + 28, card.getY() + 114, card.getWidth() - 56, 8);

    for (const auto* text : { OnlineTexts::reconnecting, OnlineTexts::drawAlreadyOffered })
    {
        setSession ([&] (OnlineSession& s) { s.statusText = text; });
        panel->refresh();
        EXPECT_TRUE (test::imagesDiffer (quiet.getClippedImage (line), paintPanelAlone().getClippedImage (line), 40)) << text;
    }
    setSession ([] (OnlineSession& s) { s.statusText = OnlineTexts::reconnecting; s.opponentOnline = false; });
    panel->refresh();
    look ("reconnecting");
}

TEST_F (OnlinePanelTest, TheNameRowStopsBeforeTheRatedButtons)
{
    setSession ([] (OnlineSession& s) { s.username = "Ann"; s.myRating = 1500; s.games = 3; });
    panel->refresh();
    const auto rated = button ("ratedButton").getBounds().expanded (4, 0).withLeft (button ("ratedButton").getX() - 6);
    const auto shortName = paintPanelAlone().getClippedImage (rated);

    setSession ([] (OnlineSession& s) { s.username = juce::String::repeatedString ("Wolfgang", 8); s.myRating = 1500; s.games = 3; });
    panel->refresh();
    EXPECT_FALSE (test::imagesDiffer (shortName, paintPanelAlone().getClippedImage (rated), 8));
    look ("lobby-long-name");
}

// The footer's word on the user's offer lives as long as the offer can: it goes at the next
// ply, at the game's end, and never reaches the lobby or the next game.
TEST_F (OnlinePanelTest, TheDrawNoticeGoesAtTheNextPlyAndAtTheGamesEnd)
{
    const auto room = playWhiteAgainstBob();
    panel->open();
    ASSERT_TRUE (tickUntil ([&] { return panel->getSession().phase == OnlinePhase::Playing; }));
    const juce::String offered = "Draw offered - it lapses when a move is made.";

    ASSERT_TRUE (userPlays ("e2e4"));
    ASSERT_TRUE (tickUntil ([&] { return client().ply.load() == 1; }));
    click ("offerDrawButton");
    EXPECT_EQ (panel->getNotice(), offered);
    ASSERT_TRUE (waitFor ([&] { return server.room (room).drawOffer == "white"; }));
    ASSERT_TRUE (server.playMove (room, "black", "e7e5"));
    EXPECT_TRUE (tickUntil ([&] { return client().ply.load() == 2 && panel->getNotice().isEmpty(); })) << panel->getNotice();

    ASSERT_TRUE (tickUntil ([&] { return button ("offerDrawButton").isEnabled(); }));
    click ("offerDrawButton");
    EXPECT_EQ (panel->getNotice(), offered);
    ASSERT_TRUE (waitFor ([&] { return server.room (room).drawOffer == "white"; }));
    ASSERT_TRUE (server.resign (room, "black"));
    ASSERT_TRUE (tickUntil ([&] { return panel->getSession().phase == OnlinePhase::Finished; }));
    EXPECT_TRUE (panel->getNotice().isEmpty()) << panel->getNotice();

    click ("backButton");
    ASSERT_TRUE (tickUntil ([&] { return panel->getSession().phase == OnlinePhase::Idle; }));
    EXPECT_TRUE (panel->getNotice().isEmpty());
}

// A declined offer no longer stands: the footer stops saying it does, and the line under the
// opponent tells the user instead.
TEST_F (OnlinePanelTest, TheDrawNoticeGoesWhenTheOfferIsDeclined)
{
    std::string room;
    ASSERT_NO_FATAL_FAILURE (playUntilADrawMayBeOffered (room));

    click ("offerDrawButton");
    EXPECT_EQ (panel->getNotice(), "Draw offered - it lapses when a move is made.");
    ASSERT_TRUE (waitFor ([&] { return server.room (room).drawOffer == "white"; }));
    // Bob takes a moment to answer, as a person does.
    test::pumpMessages (400);
    ASSERT_TRUE (server.answerDraw (room, "black", false));
    ASSERT_TRUE (tickUntil ([&] { return panel->getSession().statusText == "Your draw offer was declined."; }));
    EXPECT_TRUE (panel->getNotice().isEmpty()) << panel->getNotice();
}

// A declined offer was this move's one offer, as the server counts: the button waits for the
// next move instead of inviting a second offer that the server refuses.
TEST_F (OnlinePanelTest, AfterADeclineTheNextOfferWaitsForTheNextMove)
{
    std::string room;
    ASSERT_NO_FATAL_FAILURE (playUntilADrawMayBeOffered (room));

    ASSERT_NO_FATAL_FAILURE (offerAndHaveItDeclined (room));
    EXPECT_FALSE (button ("offerDrawButton").isEnabled());
    EXPECT_EQ (button ("offerDrawButton").getButtonText(), "Offer draw");
    look ("playing-offer-declined");

    // The next move opens it again, and the server takes the new offer.
    ASSERT_TRUE (userPlays ("d2d4"));
    ASSERT_TRUE (tickUntil ([&] { return client().ply.load() == 3 && button ("offerDrawButton").isEnabled(); }));
    click ("offerDrawButton");
    ASSERT_TRUE (waitFor ([&] { return server.room (room).drawOffer == "white"; }));
    test::pumpMessages (200);
    panel->timerCallback();
    EXPECT_NE (panel->getSession().statusText, OnlineTexts::drawAlreadyOffered);
    EXPECT_EQ (server.requestCount ("draw"), 2);
}

// The line under the opponent (away, reconnecting, a refused offer) and the opponent's draw
// offer each keep their own row.
TEST_F (OnlinePanelTest, TheAbsenceLineAndTheDrawOfferRowDoNotOverlap)
{
    setSession ([] (OnlineSession& s)
    {
        s.phase = OnlinePhase::Playing;
        s.opponentName = "Bob";
        s.room = "ROOK-4411";
        s.opponentOnline = false;
        s.opponentPresenceKnown = true;
        s.drawOffer = "them";
        s.claimInSeconds = 75;
    });
    OnlineClientInternals::setOpponentSeen (client(), juce::Time::getMillisecondCounter());
    panel->refresh();
    const auto card = panel->getCardBounds();
    const auto line = juce::Rectangle<int> (card.getX() + 28, card.getY() + 114, card.getWidth() - 56, 18);
    for (const auto* id : { "acceptDrawButton", "declineButton" })
        EXPECT_FALSE (button (id).getBounds().intersects (line)) << id << " " << button (id).getBounds().toString();
    look ("playing-away-offer");

    // Without the offer the chat box starts below the line too: nothing of the box's fill
    // lies beside the line's text.
    setSession ([] (OnlineSession& s) { s.drawOffer = {}; });
    panel->refresh();
    const auto image = paintPanelAlone();
    const auto besideTheLine = juce::Rectangle<int> (card.getRight() - 44, line.getY(), 8, line.getHeight());
    const auto emptyCard = image.getPixelAt (besideTheLine.getX(), line.getY() - 8);
    EXPECT_EQ (test::countPixelsNear (image, besideTheLine, emptyCard, 12), besideTheLine.getWidth() * besideTheLine.getHeight());
    look ("playing-away");
}

// The lobby shows the name others see, with a small editor: the name rule keeps what the
// editor lets through, the name is stored in the user's file and sent at once.
TEST_F (OnlinePanelTest, TheNameEditorStoresAndSendsANewName)
{
    panel->open();
    ASSERT_NE (panel->findChildWithID ("nameButton"), nullptr);
    ASSERT_TRUE (tickUntil ([&] { return panel->getSession().username == "Ann"; }));
    EXPECT_FALSE (editor ("nameEditor").isVisible());

    click ("nameButton");
    auto& name = editor ("nameEditor");
    EXPECT_TRUE (name.isVisible());
    EXPECT_EQ (name.getText(), "Ann");
    name.selectAll();
    name.insertTextAtCaret ("  Zoe!! B.  ");
    look ("lobby-name-editor");
    pressReturn ("nameEditor");
    EXPECT_FALSE (name.isVisible());
    EXPECT_EQ (OnlineClient::getDisplayNameFile().loadFileAsString(), "Zoe B.");
    EXPECT_EQ (OnlineClient::getDisplayName(), "Zoe B.");

    // The profile is asked for again with the new name, and the server calls the user so.
    ASSERT_TRUE (tickUntil ([&]
    {
        const auto sent = server.requests ("me");
        return ! sent.empty() && juce::JSON::parse (juce::String (sent.back())).getProperty ("name", {}).toString() == "Zoe B.";
    }));
    ASSERT_TRUE (tickUntil ([&] { return panel->getSession().username == "Zoe B."; }));
    look ("lobby-renamed");

    // Escape leaves the name as it was.
    click ("nameButton");
    name.selectAll();
    name.insertTextAtCaret ("Nobody");
    name.keyPressed (juce::KeyPress (juce::KeyPress::escapeKey));
    test::pumpMessages (30);
    EXPECT_FALSE (name.isVisible());
    EXPECT_EQ (OnlineClient::getDisplayName(), "Zoe B.");
}

// A character the name rule does not keep never enters the field, and the line under it
// names it, so that nothing is dropped unseen; the button's tip leaves the field uncovered.
TEST_F (OnlinePanelTest, TheNameFieldSaysWhatItRefused)
{
    panel->open();
    auto& nameButton = button ("nameButton");
    EXPECT_TRUE (nameButton.getTooltip().isNotEmpty());
    click ("nameButton");
    auto& name = editor ("nameEditor");
    ASSERT_TRUE (name.isVisible());
    EXPECT_TRUE (nameButton.getTooltip().isEmpty());

    const auto card = panel->getCardBounds();
    const auto ruleRow = juce::Rectangle<int> (card.getX() + 28, card.getY() + 122, card.getWidth() - 56, 18);
    const auto accentInRule = [&] { return test::countPixelsNear (paintPanelAlone(), ruleRow, getCurrentTheme().accent, 40); };
    // Typed key by key, as the user types: the refused letter stays named to the end.
    const auto type = [&] (const juce::String& text)
    {
        for (const auto c : text)
            name.insertTextAtCaret (juce::String::charToString (c));
    };
    name.selectAll();
    type ("Zo");
    EXPECT_EQ (accentInRule(), 0);
    type (juce::String::fromUTF8 ("\xc3\xab Tester"));
    EXPECT_EQ (name.getText(), "Zo Tester");
    EXPECT_GT (accentInRule(), 20);
    look ("lobby-name-refused");

    pressReturn ("nameEditor");
    EXPECT_EQ (OnlineClient::getDisplayName(), "Zo Tester");
    EXPECT_EQ (nameButton.getTooltip(), "Change the name other players see");

    // Saved, or given up with Escape, the warning goes with the edit.
    for (const bool save : { true, false })
    {
        click ("nameButton");
        EXPECT_EQ (accentInRule(), 0);
        type (juce::String::fromUTF8 ("\xc3\xa9"));
        EXPECT_GT (accentInRule(), 20);
        name.keyPressed (juce::KeyPress (save ? juce::KeyPress::returnKey : juce::KeyPress::escapeKey));
        test::pumpMessages (30);
    }
    click ("nameButton");
    EXPECT_EQ (accentInRule(), 0);
}

// Without a server address the lobby says at once what online play needs, the controls that
// need a server are off, and the user's own name shows instead of "...".
TEST_F (OnlinePanelTest, WithoutAServerTheLobbySaysSoAndShowsTheLocalName)
{
    setSession ([] (OnlineSession& s) { s.username = "Ann"; });
    panel->refresh();
    const auto withServer = paintPanelAlone();

    client().setServerAddress ("");
    setSession ([] (OnlineSession& s) { s = {}; });
    panel->open();
    for (const auto* id : { "createButton", "joinButton", "findButton" })
        EXPECT_FALSE (button (id).isEnabled()) << id;
    EXPECT_FALSE (editor ("codeEditor").isEnabled());
    EXPECT_TRUE (button ("ratedButton").isEnabled());

    const auto withoutServer = paintPanelAlone();
    const auto card = panel->getCardBounds();
    const auto nameRow = juce::Rectangle<int> (card.getX() + 28, card.getY() + 88, 200, 30);
    EXPECT_FALSE (test::imagesDiffer (withServer.getClippedImage (nameRow), withoutServer.getClippedImage (nameRow), 8));
    const auto lineRow = juce::Rectangle<int> (card.getX() + 28, card.getY() + 392, card.getWidth() - 56, 40);
    EXPECT_TRUE (test::imagesDiffer (withServer.getClippedImage (lineRow), withoutServer.getClippedImage (lineRow), 40));
    look ("lobby-no-server");
}

// A line typed and not sent belongs to its game: the next game's chat field starts empty.
TEST_F (OnlinePanelTest, AnUnsentChatLineDoesNotReachTheNextGame)
{
    const auto room = joinDrivensGame (false);
    panel->open();
    ASSERT_TRUE (tickUntil ([&] { return panel->getSession().phase == OnlinePhase::Playing; }));
    auto& chat = editor ("chatEditor");
    chat.insertTextAtCaret ("second draft");

    ASSERT_TRUE (server.resign (room, "white"));
    ASSERT_TRUE (tickUntil ([&] { return panel->getSession().phase == OnlinePhase::Finished; }));
    click ("backButton");
    ASSERT_TRUE (tickUntil ([&] { return button ("createButton").isVisible(); }));

    joinDrivensGame (false);
    ASSERT_TRUE (tickUntil ([&] { return chat.isVisible(); }));
    EXPECT_TRUE (chat.isEmpty()) << chat.getText();
}

// A button's tip tells what a click will do; once the footer tells what it did, the tip
// (drawn below the pointer, over the footer) is not shown, until the footer's word goes.
TEST_F (OnlinePanelTest, AnActionsTipGivesWayToTheNoticeItsClickGives)
{
    std::string room;
    ASSERT_NO_FATAL_FAILURE (playUntilADrawMayBeOffered (room));
    const juce::StringArray actions { "offerDrawButton", "reportButton", "blockButton" };
    std::map<juce::String, juce::String> tips;
    for (const auto& id : actions)
    {
        tips[id] = button (id.toRawUTF8()).getTooltip();
        ASSERT_TRUE (tips[id].isNotEmpty()) << id;
    }

    const auto tipsShown = [&] (const juce::String& hidden) -> ::testing::AssertionResult
    {
        for (const auto& id : actions)
            if (const auto tip = button (id.toRawUTF8()).getTooltip(); tip != (id == hidden ? juce::String() : tips[id]))
                return ::testing::AssertionFailure() << id << " shows \"" << tip << "\"";
        return ::testing::AssertionSuccess();
    };

    // The offer's word lasts until the next ply; its tip comes back with it gone.
    click ("offerDrawButton");
    EXPECT_TRUE (tipsShown ("offerDrawButton"));
    ASSERT_TRUE (userPlays ("d2d4"));
    ASSERT_TRUE (tickUntil ([&] { return client().ply.load() == 3 && panel->getNotice().isEmpty(); }));
    EXPECT_TRUE (tipsShown ({}));

    // Each word hides the tip of its own button alone.
    for (const auto* id : { "reportButton", "blockButton" })
    {
        click (id);
        ASSERT_TRUE (panel->getNotice().isNotEmpty());
        EXPECT_TRUE (tipsShown (id));
    }
}

TEST_F (OnlinePanelTest, PicturesOfThePhasesDrawnFromTestSessions)
{
    const struct
    {
        const char* name;
        std::function<void (OnlineSession&)> edit;
    } sessions[] {
        { "lobby", [] (OnlineSession& s) { s.username = "Ann"; s.myRating = 1500; s.games = 1; } },
        { "failed", [] (OnlineSession& s) { s.phase = OnlinePhase::Error; s.statusText = OnlineTexts::cantReachServer; } },
        { "connecting", [] (OnlineSession& s) { s.phase = OnlinePhase::Connecting; s.statusText = "Joining ROOK-4411..."; } },
        { "searching", [] (OnlineSession& s) { s = searching (1500, 150, 17, true, 0, 2); } },
        { "playing", [] (OnlineSession& s)
          {
              s.phase = OnlinePhase::Playing;
              s.opponentName = "Bob";
              s.opponentRating = 1612;
              s.opponentOnline = true;
              s.room = "ROOK-4411";
              s.ratedGame = true;
              for (int i = 0; i < 14; ++i)
                  s.chat.push_back ({ i % 2 == 0, "line " + juce::String (i + 1), 0 });
          } },
        { "playing-empty-chat", [] (OnlineSession& s) { s.phase = OnlinePhase::Playing; s.room = "ROOK-4411"; } },
        { "waiting", [] (OnlineSession& s) { s.phase = OnlinePhase::WaitingForFriend; s.room = "ROOK-4411"; } },
        { "waiting-server-trouble", [] (OnlineSession& s)
          {
              s.phase = OnlinePhase::WaitingForFriend;
              s.room = "ROOK-4411";
              s.reconnecting = s.serverAtFault = true;
              s.statusText = OnlineTexts::serverTrouble;
          } },
    };
    // Each session draws a picture of its own, on the card.
    std::vector<juce::Image> drawn;
    for (const auto& session : sessions)
    {
        setSession ([&] (OnlineSession& s) { s = {}; session.edit (s); });
        panel->refresh();
        const auto pictures = look (session.name);
        EXPECT_TRUE (drawnOnTheCard (pictures)) << session.name;
        drawn.push_back (pictures.front());
    }
    for (size_t i = 0; i < drawn.size(); ++i)
        for (size_t j = i + 1; j < drawn.size(); ++j)
            EXPECT_TRUE (test::imagesDiffer (drawn[i], drawn[j])) << sessions[i].name << " and " << sessions[j].name;

    // A smaller view: the card shrinks and the game is drawn on it, the chat too.
    setSession ([&] (OnlineSession& s) { s = {}; sessions[4].edit (s); });
    panel->refresh();
    stage.setSize (600, 450);
    panel->setBounds (stage.getLocalBounds());
    const auto small = look ("playing-small");
    EXPECT_TRUE (drawnOnTheCard (small));
    setSession ([&] (OnlineSession& s) { s = {}; sessions[5].edit (s); });
    panel->refresh();
    EXPECT_TRUE (test::imagesDiffer (small.front(), look ("playing-small-empty-chat").front()));
}

// The chat line, the draw's offer and decline, the report and the block, taken by the server
// while every reply to them was lost: none is told as not done; the line, the offer and the
// decline show as the poll shows the server holding them, the report and the block say that
// no answer came, and sending them again does not make the server hold any of them twice.
TEST_F (OnlinePanelTest, ActionsTakenWhoseRepliesAreLostAreNeitherDeniedNorRepeated)
{
    const auto room = joinDrivensGame (false);
    panel->open();
    ASSERT_TRUE (tickUntil ([&] { return panel->getSession().phase == OnlinePhase::Playing; }));
    OnlineClientInternals::setAttemptsBeforeGivingUp (client(), 3);
    for (const auto* endpoint : { "chat", "draw", "report", "block" })
        server.setHostility (endpoint, test::Hostility::replyLost);
    const auto settled = [&] { return OnlineClientInternals::standingRequests (client()) == 0; };
    const auto chatLines = [&] { return server.room (room).chat.size(); };

    auto& field = editor ("chatEditor");
    field.setText ("good luck");
    click ("sendButton");
    ASSERT_TRUE (tickUntil ([&] { return panel->getSession().chat.size() == 1 && settled(); }));
    EXPECT_TRUE (field.getText().isEmpty()) << field.getText();
    EXPECT_FALSE (panel->getNotice().startsWith ("Not sent")) << panel->getNotice();
    EXPECT_EQ (chatLines(), 1u);

    // With the poll's news held up too, the line comes back to the field as not confirmed; sent
    // again, the server still holds it once.
    server.setHold ("state", server::Hold::replies);
    field.setText ("well played");
    click ("sendButton");
    ASSERT_TRUE (tickUntil ([&] { return settled() && field.getText() == "well played"; })) << field.getText();
    EXPECT_TRUE (panel->getNotice().startsWith ("Not confirmed - send it again to be sure: ")) << panel->getNotice();
    EXPECT_EQ (chatLines(), 2u);
    server.setHostility ("chat", test::Hostility::none);
    click ("sendButton");
    server.setHold ("state", server::Hold::none);
    ASSERT_TRUE (tickUntil ([&] { return panel->getSession().chat.size() == 2 && settled(); }));
    EXPECT_EQ (chatLines(), 2u);
    EXPECT_EQ (server.room (room).chat.back().text, "well played");

    // Bob's offer, declined: the poll shows it gone, and the decline is not told as unconfirmed.
    ASSERT_TRUE (server.offerDraw (room, "white"));
    ASSERT_TRUE (tickUntil ([&] { return button ("acceptDrawButton").isVisible(); }));
    click ("declineButton");
    ASSERT_TRUE (tickUntil (settled));
    EXPECT_FALSE (button ("acceptDrawButton").isVisible());
    EXPECT_FALSE (panel->getSession().statusText.contains ("confirmed")) << panel->getSession().statusText;
    EXPECT_TRUE (server.room (room).drawOffer.empty());

    click ("offerDrawButton");
    ASSERT_TRUE (tickUntil ([&] { return settled() && button ("offerDrawButton").getButtonText() == "Draw offered"; }));
    EXPECT_FALSE (panel->getSession().statusText.startsWith ("Draw not offered")) << panel->getSession().statusText;
    EXPECT_EQ (server.room (room).drawOffer, "black");

    click ("reportButton");
    ASSERT_TRUE (tickUntil ([&] { return settled() && panel->getNotice().startsWith ("Report not confirmed: "); })) << panel->getNotice();
    EXPECT_EQ (server.reports().size(), 1u);
    click ("blockButton");
    click ("blockButton");
    ASSERT_TRUE (tickUntil ([&] { return settled() && panel->getNotice().startsWith ("Block not confirmed: "); })) << panel->getNotice();
    EXPECT_EQ (server.blocks().size(), 1u);
    EXPECT_EQ (panel->getSession().phase, OnlinePhase::Playing);

    // Sent again once the replies come through: told as done, and held once.
    server.clearHostility();
    click ("reportButton");
    ASSERT_TRUE (tickUntil ([&] { return panel->getNotice() == "Reported. Thanks - we'll look at it."; })) << panel->getNotice();
    click ("blockButton");
    click ("blockButton");
    ASSERT_TRUE (tickUntil ([&] { return panel->getNotice() == "Blocked." && panel->getSession().phase == OnlinePhase::Idle; }))
        << panel->getNotice();
    EXPECT_EQ (server.reports().size(), 1u);
    EXPECT_EQ (server.blocks().size(), 1u);
}

// A resignation whose reply came garbled is sent again, and the server's answer that the game
// is over is the resignation taken: the footer never says that the user did not resign.
TEST_F (OnlinePanelTest, AResignationWhoseReplyWasGarbledIsNotToldAsRefused)
{
    const auto room = joinDrivensGameAfterTwoMoves (false);
    panel->open();
    ASSERT_TRUE (tickUntil ([&] { return panel->getSession().phase == OnlinePhase::Playing; }));

    // The poll's news is held up, as behind a slow proxy: the resignation's own answers are
    // all the client hears.
    server.setHold ("state", server::Hold::replies);
    answerWith ("resign", test::Answer::replyGarbled);
    click ("resignButton");
    letGo();
    ASSERT_TRUE (tickUntil ([&] { return server.requestCount ("resign") >= 2 && OnlineClientInternals::standingRequests (client()) == 0; }));
    EXPECT_FALSE (panel->getNotice().startsWith ("Not resigned")) << panel->getNotice();
    EXPECT_EQ (server.room (room).reason, "resigned");

    server.setHold ("state", server::Hold::none);
    ASSERT_TRUE (tickUntil ([&] { return panel->getSession().phase == OnlinePhase::Finished; }));
    EXPECT_EQ (panel->getSession().resultText, "Bob won by resignation");
    EXPECT_FALSE (panel->getNotice().startsWith ("Not resigned")) << panel->getNotice();
}

// Resign, Report, Block or Send clicked in the moment the game ends, before the panel has
// shown its end: nothing is sent, the footer says why, and a typed chat line is kept.
TEST_F (OnlinePanelTest, AnActionClickedAsTheGameEndsSaysWhyAndKeepsTheLine)
{
    const struct
    {
        const char* button;
        int clicks;
        const char* endpoint;
        const char* said;
    } actions[] {
        { "resignButton", 1, "resign", "Not resigned: The game is over." },
        { "reportButton", 1, "report", "Not reported: The game is over." },
        { "blockButton", 2, "block", "Not blocked: The game is over." },
        { "sendButton", 1, "chat", "Not sent: The game is over." },
    };
    auto& field = editor ("chatEditor");
    for (const auto& action : actions)
    {
        SCOPED_TRACE (action.button);
        const auto room = joinDrivensGame (false);
        panel->open();
        ASSERT_TRUE (tickUntil ([&] { return panel->getSession().phase == OnlinePhase::Playing && panel->getSession().room == juce::String (room); }));
        field.setText ("good game");
        // The panel has not looked since the game ended.
        panel->stopTimer();
        const int sent = server.requestCount (action.endpoint);
        ASSERT_TRUE (server.resign (room, "white"));
        ASSERT_TRUE (waitFor ([&] { return client().getPhase() == OnlinePhase::Finished && client().getToken().isEmpty(); }));
        for (int i = 0; i < action.clicks; ++i)
            click (action.button);
        panel->refresh();
        EXPECT_EQ (panel->getNotice(), action.said);
        EXPECT_EQ (field.getText(), "good game");
        EXPECT_EQ (panel->getSession().phase, OnlinePhase::Finished);
        test::pumpMessages (200);
        EXPECT_EQ (server.requestCount (action.endpoint), sent);
        client().leaveGame();
    }
}

// Every action of a game against every answer: what the panel shows afterwards is what the
// server holds, which holds the action once at most, also when it came twice; "not done" is
// said only when the server refused, "not confirmed" only when no answer came.
class OnlinePanelAnswers : public OnlinePanelTest,
                           public ::testing::WithParamInterface<const char*>
{
};

TEST_P (OnlinePanelAnswers, ShowWhatTheServerHolds)
{
    using test::Answer;
    auto& field = editor ("chatEditor");
    const auto offerShown = [&] { return button ("acceptDrawButton").isVisible(); };
    const auto notice = [&] { return panel->getNotice(); };
    const auto status = [&] { return panel->getSession().statusText; };
    const auto theirOffer = [&] (const std::string& room)
    {
        ASSERT_TRUE (server.offerDraw (room, "white"));
        ASSERT_TRUE (tickUntil (offerShown));
    };
    const struct
    {
        const char* name;
        const char* endpoint;
        std::function<void (const std::string& room)> prepare;
        std::function<void()> act;
        // How many of the action the server holds, and whether the panel shows it done.
        std::function<int (const std::string& room)> held;
        std::function<bool()> shown;
        std::function<juce::String()> told;
        const char* notDone;
        const char* unconfirmed;
    } actions[] {
        { "chat", "chat", [&] (const std::string&) { field.setText ("hello"); }, [&] { click ("sendButton"); },
          [&] (const std::string& room) { const auto chat = server.room (room).chat;
                                          return (int) std::count_if (chat.begin(), chat.end(), [] (const auto& l) { return l.text == "hello"; }); },
          [&] { const auto& chat = panel->getSession().chat;
                return std::any_of (chat.begin(), chat.end(), [] (const auto& l) { return l.mine && l.text == "hello"; })
                    && field.getText().isEmpty(); },
          notice, "Not sent: ", "Not confirmed - send it again to be sure: " },
        { "report", "report", nullptr, [&] { click ("reportButton"); },
          [&] (const std::string& room) { const auto r = server.reports();
                                          return (int) std::count_if (r.begin(), r.end(), [&] (const auto& x) { return x.room == room; }); },
          [&] { return notice() == "Reported. Thanks - we'll look at it."; }, notice, "Not reported: ", "Report not confirmed: " },
        { "block", "block", nullptr, [&] { click ("blockButton"); click ("blockButton"); },
          [&] (const std::string& room) { const auto b = server.blocks();
                                          return (int) std::count_if (b.begin(), b.end(), [&] (const auto& x) { return x.room == room; }); },
          [&] { return panel->getSession().phase == OnlinePhase::Idle; }, notice, "Not blocked: ", "Block not confirmed: " },
        { "resign", "resign", nullptr, [&] { click ("resignButton"); },
          [&] (const std::string& room) { return server.room (room).finished ? 1 : 0; },
          [&] { return panel->getSession().phase == OnlinePhase::Finished; }, notice, "Not resigned: ", "Resignation not confirmed: " },
        { "offer draw", "draw", nullptr, [&] { click ("offerDrawButton"); },
          [&] (const std::string& room) { return server.room (room).drawOffer == "black" ? 1 : 0; },
          [&] { return button ("offerDrawButton").getButtonText() == "Draw offered"; }, status, "Draw not offered: ",
          "Draw offer not confirmed: " },
        { "accept draw", "draw", theirOffer, [&] { click ("acceptDrawButton"); },
          [&] (const std::string& room) { return server.room (room).reason == "agreement" ? 1 : 0; },
          [&] { return panel->getSession().phase == OnlinePhase::Finished; }, status, "The draw isn't agreed: ", "Draw not confirmed: " },
        { "decline draw", "draw", theirOffer, [&] { click ("declineButton"); },
          [&] (const std::string& room) { return server.room (room).drawOffer.empty() ? 1 : 0; },
          [&] { return ! offerShown(); }, status, "Not declined: ", "Decline not confirmed: " },
    };
    const auto& action = *std::find_if (std::begin (actions), std::end (actions),
                                        [] (const auto& a) { return juce::String (a.name) == GetParam(); });

    OnlineClientInternals::setAttemptsBeforeGivingUp (client(), 2);
    for (const auto a : test::everyAnswer)
    {
        SCOPED_TRACE (test::nameOf (a));
        const auto room = joinDrivensGame (false);
        panel->open();
        ASSERT_TRUE (tickUntil ([&] { return panel->getSession().phase == OnlinePhase::Playing && panel->getSession().room == juce::String (room); }));
        if (action.prepare != nullptr)
        {
            ASSERT_NO_FATAL_FAILURE (action.prepare (room));
        }
        answerWith (action.endpoint, a);
        action.act();
        ASSERT_NO_FATAL_FAILURE (letGo());
        ASSERT_TRUE (tickUntil ([&] { return OnlineClientInternals::standingRequests (client()) == 0; }));
        const auto said = action.told();
        answerNormally();

        // A resignation answered that the game is gone finds nothing left to resign, and says
        // nothing; the game that the server holds on goes on.
        const bool resignedIntoNothing = juce::String (action.name) == "resign" && a == Answer::gameGone;
        const int held = action.held (room);
        EXPECT_EQ (held, carriedOut (a) ? 1 : 0);
        EXPECT_TRUE (tickUntil ([&] { return action.shown() == (held == 1); })) << "shown as done: " << action.shown();
        if (carriedOut (a) || resignedIntoNothing)
        {
            EXPECT_FALSE (said.startsWith (action.notDone)) << said;
            EXPECT_FALSE (said.containsIgnoreCase ("not confirmed") || said.containsIgnoreCase ("no answer")) << said;
        }
        else if (refusal (a))
        {
            const bool countedOffer = juce::String (action.name) == "offer draw" && a == Answer::notNow;
            EXPECT_TRUE (said.startsWith (countedOffer ? OnlineTexts::drawAlreadyOffered : action.notDone)) << said;
        }
        else
        {
            EXPECT_TRUE (said.startsWith (action.unconfirmed)) << said;
        }
        if (juce::String (action.name) == "chat")
        {
            EXPECT_EQ (field.getText(), held == 1 ? "" : "hello");
        }
        client().leaveGame();
        ASSERT_TRUE (waitFor ([&] { return OnlineClientInternals::standingRequests (client()) == 0; }));
    }
}

INSTANTIATE_TEST_SUITE_P (EveryAction, OnlinePanelAnswers,
                          ::testing::Values ("chat", "report", "block", "resign", "offer draw", "accept draw", "decline draw"),
                          [] (const auto& info) { return juce::String (info.param).removeCharacters (" ").toStdString(); });

} // namespace
} // namespace tavrel
