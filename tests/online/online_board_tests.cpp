// Online games where they meet the play view: the board a user plays on and the strips
// around it, fed the processor's snapshots as the views' frame timers feed them, against
// the stand-in server on 127.0.0.1. The user's move, the processor's answer to it, the
// snapshots and the opponent's reply arrive in every order the threads can deliver; a game
// the server ends shows on the board, which then takes no more moves; leaving hands the
// board back to the computer; an outage of our own is not blamed on the opponent.

#include "tests/support/online/stand_in_game.h"

#include "chess/notation.h"
#include "editor/board/board_component.h"
#include "editor/board/board_geometry.h"
#include "editor/overlays/online_panel.h"
#include "editor/overlays/online_panel_texts.h"
#include "editor/player_strips/player_strip.h"
#include "processor/parameters/parameter_ids.h"

namespace tavrel::test
{
namespace
{

int squareNamed (const juce::String& name) { return (name[1] - '1') * 8 + (name[0] - 'a'); }

// One user's board as the play view holds it: given the processor's snapshot whenever the
// test lets the view's frame timer run, and clicked square by square.
class BoardSeat
{
public:
    explicit BoardSeat (TavrelAudioProcessor& owner, bool seenFromBlack = false) : processor (owner), board (owner)
    {
        board.setBounds (0, 0, 8 * cell, 8 * cell);
        board.flipped = seenFromBlack;
    }

    // The view's frame timer hands the board the game as it stands.
    void showGame()
    {
        processor.getUiSnapshot (snapshot);
        board.update (snapshot);
    }

    void click (const juce::String& square)
    {
        const auto at = squareCell (squareNamed (square), (float) cell, board.flipped).getCentre();
        const auto now = juce::Time::getCurrentTime();
        const auto event = [&] (juce::ModifierKeys buttons)
        {
            return juce::MouseEvent (juce::Desktop::getInstance().getMainMouseSource(), at, buttons,
                                     juce::MouseInputSource::defaultPressure, juce::MouseInputSource::defaultOrientation,
                                     juce::MouseInputSource::defaultRotation, juce::MouseInputSource::defaultTiltX,
                                     juce::MouseInputSource::defaultTiltY, &board, &board, now, at, now, 1, false);
        };
        board.mouseDown (event (juce::ModifierKeys::leftButtonModifier));
        board.mouseUp (event ({}));
    }

    // A move as "e2e4": its piece clicked, then its target.
    void play (const juce::String& move)
    {
        click (move.substring (0, 2));
        click (move.substring (2, 4));
    }

    // The position the board draws, against the game the processor holds.
    ::testing::AssertionResult showsTheGame() const
    {
        ChessPosition game;
        if (! positionFromFen (game, processor.getFen().toStdString()))
            return ::testing::AssertionFailure() << "no game";
        const auto& shown = board.getDisplayPosition();
        if (shown.board != game.board || shown.sideToMove != game.sideToMove)
            return ::testing::AssertionFailure() << "the board shows another position than " << processor.getFen();
        return ::testing::AssertionSuccess();
    }

    StripTexts strip (bool user) { return stripTexts (currentStripFacts (processor, snapshot, user)); }
    GameEndTexts endTexts() const
    {
        const auto& s = board.getShownSnapshot();
        return gameEndTexts (s.status, s.position.sideToMove, s.timeLossSide, s.humanSide, s.playedOnline,
                             s.onlineEndReason, s.onlineWinner);
    }

    static constexpr int cell = 50;
    TavrelAudioProcessor& processor;
    BoardComponent board;
    UiSnapshot snapshot;
};

class OnlineBoard : public OnlineGame
{
protected:
    BoardSeat seat { *processor };

    // A game the server holds for this device with `moves` played, rejoined onto the board.
    std::string rejoinAt (const std::vector<std::string>& moves)
    {
        const auto room = serverHeldGame (false, moves);
        client().resumeGame();
        EXPECT_TRUE (waitFor ([&] { return onlineGame() && client().getPhase() == OnlinePhase::Playing
                                        && client().getRoom() == juce::String (room) && localMoves().size() == (int) moves.size(); }));
        seat.showGame();
        return room;
    }

    // The processor has taken the move the board handed its worker (no message delivered).
    bool committed (int plies)
    {
        for (int i = 0; i < 500 && processor->published.plyCountAtomic.load() != plies; ++i)
            juce::Thread::sleep (10);
        return processor->published.plyCountAtomic.load() == plies;
    }

    std::vector<std::string> serverMoves (const std::string& room) { return server.moves (room); }
    static std::vector<std::string> asStrings (const juce::StringArray& moves)
    {
        std::vector<std::string> out;
        for (const auto& m : moves)
            out.push_back (m.toStdString());
        return out;
    }

    ~OnlineBoard() override { client().leaveGame(); }
};

// ---------------------------------------------------------------- the user's move in every order
TEST_F (OnlineBoard, ShowsExactlyTheGamesPositionWhateverOrderTheAnswersArriveIn)
{
    struct MoveKind
    {
        const char* what;
        std::vector<std::string> before;
        const char* move;    // the user's, White's
        const char* reply;   // the opponent's
    };
    const MoveKind kinds[] {
        { "a knight's move", { "e2e4", "e7e5" }, "g1f3", "b8c6" },
        { "castling", { "e2e4", "e7e5", "g1f3", "b8c6", "f1c4", "f8c5" }, "e1g1", "d7d6" },
        { "en passant", { "e2e4", "a7a6", "e4e5", "d7d5" }, "e5d6", "g8f6" },
        { "a promotion", { "h2h4", "g7g5", "h4g5", "h7h6", "g5h6", "f8g7", "h6g7", "a7a6" }, "g7h8", "a6a5" },
    };

    // What reaches the board after the click: the processor's answer to the move, a
    // snapshot holding the move, and the opponent's reply (with the snapshot holding it).
    // A view's timer may miss the snapshot in between, and the reply may reach the game
    // before the answer's message reaches the board.
    enum Arrival { answer, ownMoveShown, reply };
    const std::vector<Arrival> orders[] {
        { answer, ownMoveShown, reply }, { ownMoveShown, answer, reply }, { ownMoveShown, reply, answer },
        { answer, reply }, { reply, answer },
    };
    const char* const names[] { "answer", "own move shown", "reply" };

    for (const auto& kind : kinds)
    {
        for (const auto& order : orders)
        {
            juce::String trace (kind.what);
            for (const auto step : order)
                trace << ", " << names[step];
            SCOPED_TRACE (trace);

            const auto room = rejoinAt (kind.before);
            const int plies = (int) kind.before.size();
            seat.play (kind.move);
            ASSERT_TRUE (seat.board.isMoveOnItsWay());
            ASSERT_TRUE (committed (plies + 1));
            EXPECT_TRUE (seat.showsTheGame()) << "sent";

            for (const auto step : order)
            {
                if (step == answer)
                {
                    ASSERT_TRUE (waitFor ([&] { return ! seat.board.isMoveOnItsWay(); }));
                }
                else if (step == reply && seat.board.isMoveOnItsWay())
                {
                    // The state handler's step, taken ahead of the answer's message: the
                    // server holds both moves, and the reply is played on the board's game.
                    server.playMove (room, "white", localMoves()[plies].toStdString());
                    ASSERT_TRUE (server.playMove (room, "black", kind.reply));
                    ASSERT_TRUE (processor->applyOpponentMove (kind.reply));
                }
                else if (step == reply)
                {
                    ASSERT_TRUE (waitFor ([&] { return (int) serverMoves (room).size() == plies + 1; }));
                    ASSERT_TRUE (server.playMove (room, "black", kind.reply));
                    ASSERT_TRUE (waitFor ([&] { return localMoves().size() == plies + 2; }));
                }
                if (step != answer)
                    seat.showGame();
                EXPECT_TRUE (seat.showsTheGame()) << names[step];
            }

            // The client and the server settle on one game, which the board shows.
            ASSERT_TRUE (waitFor ([&] { return serverMoves (room) == asStrings (localMoves()) && client().ply.load() == plies + 2; }));
            seat.showGame();
            EXPECT_TRUE (seat.showsTheGame()) << "settled";
            EXPECT_EQ (localMoves().size(), plies + 2);
            client().leaveGame();
        }
    }
}

// The opponent's first move reaches the joiner in a reply holding the whole game (every
// poll before it asks for everything): it is played with its move sound, as every later
// reply is, not replayed silently.
TEST_F (OnlineBoard, TheOpponentsFirstMoveIsHeardOnTheJoinersBoard)
{
    const auto room = joinDrivensGame (false);
    processor->toAudio.moveSoundFifo.drain ([] (const MoveSoundEvent&) {});
    ASSERT_TRUE (server.playMove (room, "white", "e2e4"));
    ASSERT_TRUE (waitFor ([&] { return localMoves().size() == 1; }));
    std::vector<float> velocities;
    processor->toAudio.moveSoundFifo.drain ([&] (const MoveSoundEvent& e) { velocities.push_back (e.velocity); });
    ASSERT_EQ (velocities.size(), 1u);
    EXPECT_GT (velocities[0], 0.0f);
    seat.showGame();
    EXPECT_TRUE (seat.showsTheGame());
}

// ---------------------------------------------------------------- waiting for the friend
// A game made for a friend takes no move of the user's until the friend has joined: not
// when the click comes as the panel shows the code while the board still holds the game
// against the computer, nor once the board holds the waiting game. When the friend joins,
// the board shows the game's start, and the user's first move then reaches the server.
TEST_F (OnlineBoard, TakesNoMoveWhileTheFriendHasNotJoined)
{
    for (const bool boardHoldsTheGame : { false, true })
    {
        SCOPED_TRACE (boardHoldsTheGame ? "the board holds the waiting game" : "the click before the board holds it");
        client().createGame();
        if (boardHoldsTheGame)
        {
            ASSERT_TRUE (waitFor ([&] { return client().getPhase() == OnlinePhase::WaitingForFriend && onlineGame(); }));
        }
        else
        {
            // No message runs meanwhile: the game's set-up waits in the queue behind the click.
            const auto end = juce::Time::getMillisecondCounter() + (juce::uint32) longWaitMs;
            while (client().getPhase() != OnlinePhase::WaitingForFriend && juce::Time::getMillisecondCounter() < end)
                juce::Thread::sleep (2);
            ASSERT_EQ (client().getPhase(), OnlinePhase::WaitingForFriend);
        }
        const auto room = client().getRoom().toStdString();

        seat.showGame();
        seat.play ("d2d4");
        if (! boardHoldsTheGame && seat.board.isMoveOnItsWay())
        {
            ASSERT_TRUE (committed (1)) << "the game against the computer takes it";
        }
        pumpMessages (400);
        // Nor from a board whose snapshot is behind: the processor itself refuses.
        EXPECT_FALSE (userPlays ("e2e4"));
        EXPECT_FALSE (processor->addPremove (squareNamed ("e2"), squareNamed ("e4")));
        seat.showGame();
        EXPECT_FALSE (seat.board.isMoveOnItsWay());
        EXPECT_TRUE (onlineGame());
        EXPECT_EQ (localMoves().size(), 0);
        EXPECT_EQ (positionToFen (seat.board.getDisplayPosition()), positionToFen (startPosition()));

        ASSERT_TRUE (server.joinRoom (room, "Bob"));
        ASSERT_TRUE (waitFor ([&] { return client().getPhase() == OnlinePhase::Playing && client().getSession().opponentName == "Bob"; }));
        pumpMessages (300);
        seat.showGame();
        EXPECT_EQ (positionToFen (seat.board.getDisplayPosition()), positionToFen (startPosition()));
        EXPECT_TRUE (seat.showsTheGame());
        EXPECT_TRUE (serverMoves (room).empty());

        seat.play ("e2e4");
        ASSERT_TRUE (waitFor ([&] { return serverMoves (room) == std::vector<std::string> { "e2e4" }; }));
        ASSERT_TRUE (waitFor ([&] { return ! seat.board.isMoveOnItsWay(); }));
        seat.showGame();
        EXPECT_TRUE (seat.showsTheGame());
        client().leaveGame();
        pumpMessages (50);
    }
}

// ---------------------------------------------------------------- the end of a game
// Two instruments in one process play a friend game through their boards; Bob resigns from
// his panel while Ann's is closed. Ann's play view shows the end, and her board takes no
// more moves.
TEST_F (OnlineBoard, AResignationShowsOnTheBoardOfAClosedPanelWhichTakesNoMoreMoves)
{
    auto bobsInstrument = std::make_unique<TavrelAudioProcessor>();
    auto& bob = bobsInstrument->getOnlineClient();
    bob.setTimeoutLimit (requestTimeoutMs);
    bob.setServerAddress (server.baseUrl());
    {
        BoardSeat bobsSeat (*bobsInstrument, true);
        OnlinePanel annsPanel (*processor), bobsPanel (*bobsInstrument);
        bool annsPanelPolled = false;

        client().createGame();
        ASSERT_TRUE (waitForPhase (OnlinePhase::WaitingForFriend));
        bob.joinGame (client().getRoom());
        ASSERT_TRUE (waitFor ([&] { return client().getPhase() == OnlinePhase::Playing && bob.getPhase() == OnlinePhase::Playing
                                        && bobsInstrument->published.onlineGame.load(); }));

        const char* moves[] { "e2e4", "e7e5", "g1f3", "b8c6" };
        for (int i = 0; i < 4; ++i)
        {
            auto& mover = i % 2 == 0 ? seat : bobsSeat;
            ASSERT_TRUE (waitFor ([&] { return mover.processor.getMoveList().size() == i; })) << moves[i];
            mover.showGame();
            mover.play (moves[i]);
            ASSERT_TRUE (waitFor ([&] { return ! mover.board.isMoveOnItsWay(); }));
            EXPECT_EQ (mover.processor.getMoveList()[i], moves[i]);
        }
        ASSERT_TRUE (waitFor ([&] { return localMoves().size() == 4 && client().ply.load() == 4; }));

        bobsPanel.open();
        auto* resign = dynamic_cast<juce::Button*> (bobsPanel.findChildWithID ("resignButton"));
        ASSERT_NE (resign, nullptr);
        ASSERT_TRUE (resign->isVisible());
        resign->triggerClick();

        // Ann's view goes on with its frames: its panel closed, the board fed.
        ASSERT_TRUE (waitFor ([&]
        {
            annsPanel.poll (annsPanelPolled);
            seat.showGame();
            bobsSeat.showGame();
            return seat.snapshot.status != ongoing && bobsSeat.snapshot.status != ongoing;
        }));
        EXPECT_FALSE (annsPanel.isVisible());
        EXPECT_EQ (seat.endTexts().title, "RESIGNED");
        EXPECT_EQ (seat.endTexts().result, "You win");
        EXPECT_EQ (seat.strip (true).main, "They resigned");
        EXPECT_NE (seat.strip (false).second, "to move");
        EXPECT_EQ (bobsSeat.endTexts().result, "Your opponent wins");
        EXPECT_EQ (bobsSeat.strip (true).main, "You resigned");

        // The board of the finished game plays nothing more, and no sound changes.
        const auto soundBefore = seat.snapshot.soundHash;
        seat.play ("d2d4");
        EXPECT_FALSE (seat.board.isMoveOnItsWay());
        pumpMessages (300);
        seat.showGame();
        EXPECT_EQ (localMoves().size(), 4);
        EXPECT_EQ (seat.snapshot.soundHash, soundBefore);
        EXPECT_TRUE (seat.showsTheGame());
    }
    pumpUntil ([&] { return OnlineClientInternals::jobsQueuedOrRunning (bob) == 0; }, longWaitMs);
    bobsInstrument.reset();
    pumpMessages (20);
}

// The user moves just as the game ends: the move reaches the server after the end, which
// refuses it. Whether the end or the refusal reaches the client first, the board holds
// exactly the moves the server took, with their sound, and says how the game ended.
TEST_F (OnlineBoard, AMoveMadeAsTheGameEndsLeavesTheBoardWhateverArrivesFirst)
{
    struct End
    {
        const char* what;
        std::vector<std::string> before;
        const char* move;   // the user's, White's
        std::function<void (const std::string& room)> end;
        const char* strip;
    };
    const End ends[] {
        { "a resignation", { "e2e4", "e7e5" }, "g1f3", [&] (const std::string& room) { server.resign (room, "black"); }, "They resigned" },
        { "an agreed draw", { "e2e4", "e7e5" }, "g1f3",
          [&] (const std::string& room) { server.offerDraw (room, "black"); server.answerDraw (room, "white", true); }, "Draw" },
        { "a flag fall", { "e2e4", "e7e5", "d2d4", "d7d5" }, "g1f3",
          [&] (const std::string& room) { server.setClocks (room, 0, 600000); }, "Out of time" },
        { "an abort", {}, "e2e4", [&] (const std::string& room) { server.resign (room, "black"); }, "Game aborted" },
        { "abandonment", { "e2e4", "e7e5" }, "g1f3",
          [&] (const std::string& room) { server.setClaimSeconds (1); server.setOnline (room, "black", false); }, "They left - you win" },
        { "the server losing it", { "e2e4", "e7e5" }, "g1f3", [&] (const std::string& room) { server.removeRoom (room); },
          "The server lost this game" },
    };

    for (const bool refusalFirst : { false, true })
    {
        for (const auto& end : ends)
        {
            SCOPED_TRACE (juce::String (end.what) + (refusalFirst ? ", the refusal first" : ", the end first"));
            server.setClaimSeconds (60);
            const auto room = playWhiteAgainstBob();
            for (size_t i = 0; i < end.before.size(); ++i)
            {
                if (i % 2 == 0)
                    ASSERT_TRUE (userPlays (end.before[i].c_str()));
                else
                    ASSERT_TRUE (server.playMove (room, "black", end.before[i]));
                ASSERT_TRUE (waitFor ([&] { return server.moves (room).size() == i + 1 && localMoves().size() == (int) i + 1; }));
            }
            const auto taken = serverMoves (room);
            seat.showGame();
            const auto soundBefore = seat.snapshot.soundHash;

            // The move leaves for the server and waits at its door while the game ends.
            server.setHold ("move", server::Hold::requests);
            seat.play (end.move);
            ASSERT_TRUE (waitFor ([&] { return server.heldAtDoor ("move") == 1; }));
            ASSERT_EQ (localMoves().size(), (int) taken.size() + 1);
            if (refusalFirst)
                server.setHold ("state", server::Hold::replies);
            end.end (room);
            ASSERT_TRUE (waitFor ([&] { const auto held = server.room (room); return ! held.exists || held.finished; }));
            if (refusalFirst)
            {
                ASSERT_TRUE (waitFor ([&] { return server.heldAtDoor ("state") >= 1; }));
                server.setHold ("move", server::Hold::none);
                ASSERT_TRUE (waitFor ([&] { return ! client().moveInFlight.load(); }));
                pumpMessages (100);
                server.setHold ("state", server::Hold::none);
            }
            ASSERT_TRUE (waitFor ([&] { return ! onlineGame(); }));
            server.setHold ("move", server::Hold::none);
            ASSERT_TRUE (waitFor ([&] { return ! client().moveInFlight.load(); }));
            pumpMessages (100);

            seat.showGame();
            EXPECT_EQ (asStrings (localMoves()), taken);
            if (server.room (room).exists)
            {
                EXPECT_EQ (serverMoves (room), taken);
            }
            EXPECT_TRUE (seat.showsTheGame());
            EXPECT_EQ (seat.snapshot.soundHash, soundBefore);
            EXPECT_EQ (seat.strip (true).main, end.strip);
            client().leaveGame();
            pumpMessages (50);
        }
    }
}

// The opponent moves and resigns before the user's next poll, which brings both: the move
// is played on the board, and the premove the user queued for after it is not, as the game
// is over.
TEST_F (OnlineBoard, APremoveIsNotPlayedWhenTheOpponentsLastMoveComesWithTheEnd)
{
    const auto room = playWhiteAgainstBob();
    ASSERT_TRUE (userPlays ("e2e4"));
    ASSERT_TRUE (waitFor ([&] { return server.moves (room).size() == 1u; }));
    ASSERT_TRUE (processor->addPremove (squareNamed ("g1"), squareNamed ("f3")));

    // The next poll waits at the door while Bob moves and resigns.
    server.setHold ("state", server::Hold::requests);
    ASSERT_TRUE (waitFor ([&] { return server.heldAtDoor ("state") == 1; }));
    ASSERT_TRUE (server.playMove (room, "black", "e7e5"));
    ASSERT_TRUE (server.resign (room, "black"));
    processor->toAudio.moveSoundFifo.drain ([] (const MoveSoundEvent&) {});
    server.setHold ("state", server::Hold::none);

    ASSERT_TRUE (waitFor ([&] { return ! onlineGame(); }));
    pumpMessages (300);
    seat.showGame();
    const std::vector<std::string> taken { "e2e4", "e7e5" };
    EXPECT_EQ (asStrings (localMoves()), taken);
    EXPECT_EQ (serverMoves (room), taken);
    EXPECT_EQ (seat.snapshot.premoveCount, 0);
    EXPECT_TRUE (seat.showsTheGame());
    EXPECT_EQ (seat.strip (true).main, "They resigned");
    int heard = 0;
    processor->toAudio.moveSoundFifo.drain ([&] (const MoveSoundEvent& e) { heard += e.velocity > 0.0f ? 1 : 0; });
    EXPECT_EQ (heard, 1) << "the opponent's last move, and nothing after it";
}

// The host recalls a project saved with 1. e4 e5 (during a rated game, so it would come
// back lost) while an online game runs: the online board, the side the user plays and the
// rated lock stay as they are, the sound follows the project, no move the user did not make
// reaches the server, and the user's own next move does.
TEST_F (OnlineBoard, AStateRecalledDuringAnOnlineGameLeavesTheGameAsItIs)
{
    juce::MemoryBlock project;
    {
        TavrelAudioProcessor saved;
        ASSERT_TRUE (saved.replayOnlineMoves ({ "e2e4", "e7e5" }));
        saved.values.setFromProcessor (ParamIds::tone, 900.0f);
        saved.values.setFromProcessor (ParamIds::playAs, 1.0f);
        saved.published.ratedLock = ratedGameRunning;
        saved.getStateInformation (project);
    }

    for (const bool rated : { true, false })
    {
        SCOPED_TRACE (rated ? "rated" : "casual");
        const auto room = server.createRoom ("Bob", rated);
        client().joinGame (room);   // the user plays Black
        ASSERT_TRUE (waitFor ([&] { return onlineGame() && client().getPhase() == OnlinePhase::Playing; }));
        ASSERT_TRUE (server.playMove (room, "white", "d2d4"));
        ASSERT_TRUE (waitFor ([&] { return localMoves().size() == 1; }));
        const auto lockBefore = ratedLock();

        processor->setStateInformation (project.getData(), (int) project.getSize());
        pumpMessages (600);
        seat.showGame();
        EXPECT_TRUE (onlineGame());
        EXPECT_EQ (asStrings (localMoves()), std::vector<std::string> { "d2d4" });
        EXPECT_TRUE (seat.showsTheGame());
        EXPECT_EQ (seat.snapshot.humanSide, black);
        EXPECT_EQ (ratedLock(), lockBefore);
        EXPECT_EQ (processor->values.valueOf (ParamIds::tone), 900.0f);
        EXPECT_EQ (serverMoves (room), std::vector<std::string> { "d2d4" });

        ASSERT_TRUE (userPlays ("g8f6"));
        ASSERT_TRUE (waitFor ([&] { return serverMoves (room).size() == 2u; }));
        EXPECT_EQ (serverMoves (room), (std::vector<std::string> { "d2d4", "g8f6" }));
        client().leaveGame();
        pumpMessages (50);
    }
}

// Every way the server ends a game that the board's own rules did not: the board's title
// and result, the user's strip, and no claim that a computer is thinking.
TEST_F (OnlineBoard, EveryEndTheServerGivesShowsOnTheBoardAndTheStrip)
{
    struct Case
    {
        int winner;
        const char* reason;
        const char* title;
        const char* result;
        const char* strip;
    };
    const Case cases[] {
        { white, "resigned", "RESIGNED", "You win", "They resigned" },
        { black, "resigned", "RESIGNED", "Your opponent wins", "You resigned" },
        { white, "abandoned", "ABANDONED", "You win", "They left - you win" },
        { black, "abandoned", "ABANDONED", "Your opponent wins", "You were gone - they win" },
        { white, "aborted", "ABORTED", "Nobody wins", "Game aborted" },
        { black, "timeout", "TIME", "Your opponent wins", "Out of time" },
        { white, "timeout", "TIME", "You win", "They ran out of time" },
        { 0, "agreement", "DRAW", "Nobody wins", "Draw" },
        { 0, "timeout-insufficient", "DRAW", "Nobody wins", "Draw" },
        { 0, "", "GAME OVER", "", "Game over" },
        { 0, gameGoneFromServer, "GAME OVER", "The server no longer has this game", "The server lost this game" },
        { white, "flagged", "GAME OVER", "You win", "You win" },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.reason) + " " + juce::String (c.winner));
        processor->beginOnlineGame (true, false);
        ASSERT_TRUE (processor->replayOnlineMoves ({ "e2e4", "e7e5" }));
        processor->endOnlineGame (c.winner, c.reason);
        seat.showGame();
        EXPECT_NE (seat.snapshot.status, ongoing);
        EXPECT_EQ (seat.endTexts().title, c.title);
        EXPECT_EQ (seat.endTexts().result, c.result);
        EXPECT_EQ (seat.strip (true).main, c.strip);
        EXPECT_FALSE (processor->tryUserMove (squareNamed ("d2"), squareNamed ("d4")));
        EXPECT_FALSE (processor->published.onlineGame.load());
    }
}

// After an online game the board plays the computer again: a game left while it ran goes
// on against the engine from where it stands, one that ended makes way for a fresh game;
// either way the engine moves when its turn comes.
TEST_F (OnlineBoard, LeavingAGameHandsTheBoardBackToTheComputerWhichPlays)
{
    for (const bool endedFirst : { false, true })
    {
        SCOPED_TRACE (endedFirst ? "ended, then back to the computer" : "left while it ran");
        const auto room = joinDrivensGame (false);   // the user plays Black
        ASSERT_TRUE (server.playMove (room, "white", "e2e4"));
        ASSERT_TRUE (waitFor ([&] { return localMoves().size() == 1; }));
        ASSERT_TRUE (userPlays ("e7e5"));
        ASSERT_TRUE (waitFor ([&] { return (int) server.moves (room).size() == 2; }));
        ASSERT_TRUE (server.playMove (room, "white", "g1f3"));
        ASSERT_TRUE (waitFor ([&] { return localMoves().size() == 3; }));
        if (endedFirst)
        {
            ASSERT_TRUE (server.resign (room, "white"));
            ASSERT_TRUE (waitFor ([&] { return ! onlineGame(); }));
            seat.showGame();
            EXPECT_EQ (seat.strip (true).main, "They resigned");
        }

        client().leaveGame();
        seat.showGame();
        EXPECT_FALSE (seat.snapshot.playedOnline);
        if (endedFirst)
        {
            EXPECT_EQ (seat.snapshot.plyCount, 0);
            EXPECT_TRUE (waitFor ([&] { return localMoves().size() == 1; }, 20000)) << "the engine never moved";
        }
        else
        {
            EXPECT_EQ (seat.snapshot.plyCount, 3);
            EXPECT_EQ (seat.strip (true).main, "Your move");
            ASSERT_TRUE (userPlays ("b8c6"));
            EXPECT_TRUE (waitFor ([&] { return localMoves().size() == 5; }, 20000)) << "the engine never moved";
        }
        seat.showGame();
        EXPECT_EQ (seat.strip (true).main, "Your move");
    }
}

// ---------------------------------------------------------------- a server that lost the game
// The server stops with Bob to move, Bob moves while it is away, and it comes back without
// the game. Both boards end at the moves the server took: the move it never took leaves
// Bob's board. Both say that the server no longer has the game, and the clock that ran
// when the server went keeps the time it showed.
TEST_F (OnlineBoard, AGameTheServerLostEndsOnBothBoardsAtTheMovesItTook)
{
    auto first = std::make_unique<server::StandInServer>();
    first->setLongPollHoldMs (300);
    auto bobsInstrument = std::make_unique<TavrelAudioProcessor>();
    auto& bob = bobsInstrument->getOnlineClient();
    bob.setTimeoutLimit (requestTimeoutMs);
    {
        BoardSeat bobsSeat (*bobsInstrument, true);
        for (auto* c : { &client(), &bob })
            c->setServerAddress (first->baseUrl());
        client().createGame();
        ASSERT_TRUE (waitForPhase (OnlinePhase::WaitingForFriend));
        const auto room = client().getRoom().toStdString();
        bob.joinGame (client().getRoom());
        ASSERT_TRUE (waitFor ([&] { return client().getPhase() == OnlinePhase::Playing && bob.getPhase() == OnlinePhase::Playing
                                        && bobsInstrument->published.onlineGame.load(); }));

        const char* moves[] { "e2e4", "e7e5", "g1f3" };
        for (int i = 0; i < 3; ++i)
        {
            auto& mover = i % 2 == 0 ? seat : bobsSeat;
            ASSERT_TRUE (waitFor ([&] { return mover.processor.getMoveList().size() == i; })) << moves[i];
            mover.showGame();
            mover.play (moves[i]);
            ASSERT_TRUE (waitFor ([&] { return first->moves (room).size() == (size_t) i + 1; })) << moves[i];
        }
        ASSERT_TRUE (waitFor ([&] { return bobsInstrument->getMoveList().size() == 3 && client().getClockMs (false) >= 0; }));
        const juce::StringArray taken { "e2e4", "e7e5", "g1f3" };

        first.reset();
        ASSERT_TRUE (waitFor ([&] { return bobsInstrument->getMoveList().size() == 3; }));
        bobsSeat.showGame();
        bobsSeat.play ("b8c6");
        ASSERT_TRUE (waitFor ([&] { return bobsInstrument->getMoveList().size() == 4; }));
        ASSERT_TRUE (waitFor ([&] { return client().getSession().reconnecting && bob.getSession().reconnecting; }));
        const int bobsClockShown = client().getClockMs (false);

        // The server is back, without the game.
        for (auto* c : { &client(), &bob })
            c->setServerAddress (server.baseUrl());
        ASSERT_TRUE (waitFor ([&] { return client().getPhase() == OnlinePhase::Error && bob.getPhase() == OnlinePhase::Error
                                        && ! onlineGame() && ! bobsInstrument->published.onlineGame.load(); }));
        for (auto* s : { &seat, &bobsSeat })
        {
            s->showGame();
            EXPECT_EQ (s->processor.getMoveList(), taken);
            EXPECT_TRUE (s->showsTheGame());
            EXPECT_EQ (s->endTexts().result, "The server no longer has this game");
            EXPECT_EQ (s->strip (true).main, "The server lost this game");
        }
        for (auto* c : { &client(), &bob })
            EXPECT_EQ (c->getSession().statusText, OnlineTexts::gameIsGone);
        EXPECT_LE (client().getClockMs (false), bobsClockShown);
        EXPECT_EQ (seat.strip (false).main, onlineClockText (client().getClockMs (false)));
    }
    pumpUntil ([&] { return OnlineClientInternals::jobsQueuedOrRunning (bob) == 0; }, longWaitMs);
    bobsInstrument.reset();
    pumpMessages (20);
}

// ---------------------------------------------------------------- the game's end on the server's moves
// The reply that ends the game cannot be followed (its list ends in a move no board can
// play), and every request for the whole game fails at first: the board waits for the
// server's game, asked for again and again, and shows the end on its moves once it comes.
TEST_F (OnlineBoard, AGameThatEndsWhileItsWholeListIsAskedForEndsOnTheServersMoves)
{
    const auto room = playWhiteAgainstBob();
    ASSERT_TRUE (userPlays ("f2f3"));
    ASSERT_TRUE (waitFor ([&] { return client().ply.load() == 1; }));
    ASSERT_TRUE (server.playMove (room, "black", "e7e5"));
    ASSERT_TRUE (waitFor ([&] { return localMoves().size() == 2; }));
    ASSERT_TRUE (userPlays ("g2g4"));
    ASSERT_TRUE (waitFor ([&] { return client().ply.load() == 3; }));

    // A poll that meets the broken list is held at the door until the mate is on the server;
    // the one before it, asked with the game as it was, goes through.
    server.setLongPollHoldMs (1500);
    server.setHold ("state", server::Hold::requests);
    ASSERT_TRUE (waitFor ([&] { return server.heldAtDoor ("state") == 1; }));
    server.setHostility ("state", server::Hostility::illegalMoves);
    server.setHold ("state", server::Hold::none);
    ASSERT_TRUE (waitFor ([&] { return server.heldAtDoor ("state") == 0; }));
    server.setHold ("state", server::Hold::requests);
    ASSERT_TRUE (waitFor ([&] { return server.heldAtDoor ("state") == 1; }));
    ASSERT_TRUE (server.playMove (room, "black", "d8h4"));
    server.setHostility ("state", server::Hostility::errorStorm);
    server.setHold ("state", server::Hold::none);

    ASSERT_TRUE (waitFor ([&] { return resyncRequests() >= 3; }));
    EXPECT_EQ (client().getPhase(), OnlinePhase::Finished);
    EXPECT_TRUE (onlineGame()) << "the end waits for the server's moves";
    EXPECT_EQ (localMoves().size(), 3);

    server.clearHostility();
    ASSERT_TRUE (waitFor ([&] { return ! onlineGame(); }));
    seat.showGame();
    EXPECT_EQ (asStrings (localMoves()), serverMoves (room));
    EXPECT_TRUE (seat.showsTheGame());
    EXPECT_EQ (seat.snapshot.status, checkmate);
    EXPECT_EQ (seat.strip (true).main, "Checkmate - you lose");
}

// The processor's board, whose next replays of the server's list and moves of the opponent
// fail as a board's may (one beyond its history): the client cannot tell it from a list
// that cannot be played.
class BoardThatMissesAReplay : public OnlineHost
{
public:
    explicit BoardThatMissesAReplay (TavrelAudioProcessor& owner) : board (owner) {}

    int failuresLeft = 0;

    void beginOnlineGame (bool playWhite, bool rated, bool seated) override { board.beginOnlineGame (playWhite, rated, seated); }
    void onlineOpponentJoined() override { board.onlineOpponentJoined(); }
    bool replayOnlineMoves (const juce::StringArray& moves) override
    {
        if (failuresLeft == 0)
            return board.replayOnlineMoves (moves);
        --failuresLeft;
        board.replayOnlineMoves ({});
        return false;
    }
    bool applyOpponentMove (const juce::String& text) override { return failuresLeft == 0 && board.applyOpponentMove (text); }
    void clearPremoves() override { board.clearPremoves(); }
    juce::StringArray getMoveList() override { return board.getMoveList(); }
    bool isOnlineGameRunning() const override { return board.isOnlineGameRunning(); }
    bool isOnlineGameOnBoard() const override { return board.isOnlineGameOnBoard(); }
    void withdrawMovesAfter (int plies) override { board.withdrawMovesAfter (plies); }
    bool isWhiteToMove() const override { return board.isWhiteToMove(); }
    void endOnlineGame (int winner, const juce::String& reason) override { board.endOnlineGame (winner, reason); }
    void returnToComputer() override { board.returnToComputer(); }
    void updateRatedLock (bool rated, int result) override { board.updateRatedLock (rated, result); }
    void callOffRatedGame() override { board.callOffRatedGame(); }

private:
    TavrelAudioProcessor& board;
};

// A whole list that ends the game and that the board failed to play is not taken as
// followed: the game ends once the server's list, asked for again, is on the board.
TEST_F (OnlineBoard, AWholeListTheBoardFailedToPlayIsNotFollowed)
{
    BoardThatMissesAReplay host (*processor);
    OnlineClient own (host);
    own.setTimeoutLimit (requestTimeoutMs);
    own.setServerAddress (server.baseUrl());
    const auto room = server.createRoom ("Bob");
    own.joinGame (room);
    ASSERT_TRUE (waitFor ([&] { return own.getPhase() == OnlinePhase::Playing && onlineGame(); }));

    // The poll asked before any move brings the whole game: White's first move and its end.
    server.setHold ("state", server::Hold::requests);
    ASSERT_TRUE (waitFor ([&] { return server.heldAtDoor ("state") == 1; }));
    host.failuresLeft = 1;
    ASSERT_TRUE (server.playMove (room, "white", "e2e4"));
    ASSERT_TRUE (server.resign (room, "white"));
    server.setHold ("state", server::Hold::none);

    ASSERT_TRUE (waitFor ([&] { return own.getPhase() == OnlinePhase::Finished && ! onlineGame(); }));
    EXPECT_EQ (asStrings (localMoves()), serverMoves (room));
    own.leaveGame();
    pumpUntil ([&] { return OnlineClientInternals::jobsQueuedOrRunning (own) == 0; }, longWaitMs);
}

// ---------------------------------------------------------------- our own outage
// With the server out of reach the user's strip and the panel say the connection is being
// made again; the opponent is shown gone only when the server says so.
TEST_F (OnlineBoard, AnOutageOfOursSaysReconnectingAndBlamesNoOne)
{
    const auto room = playWhiteAgainstBob();
    ASSERT_TRUE (waitFor ([&] { return client().getSession().opponentOnline; }));
    int closedPort = 0;
    {
        server::StandInServer gone;
        closedPort = gone.port();
    }

    client().setServerAddress ("http://127.0.0.1:" + juce::String (closedPort));
    ASSERT_TRUE (waitFor ([&] { return client().getSession().reconnecting; }));
    auto session = client().getSession();
    seat.showGame();
    EXPECT_TRUE (session.opponentOnline);
    EXPECT_FALSE (opponentLineText (session).contains ("disconnected"));
    EXPECT_EQ (seat.strip (true).second, OnlineTexts::reconnecting);
    EXPECT_NE (seat.strip (false).main, "Disconnected");

    client().setServerAddress (server.baseUrl());
    ASSERT_TRUE (waitFor ([&] { return ! client().getSession().reconnecting; }));
    seat.showGame();
    EXPECT_NE (seat.strip (true).second, OnlineTexts::reconnecting);

    // The server's own word that the opponent has gone is shown as such.
    server.setOnline (room, "black", false);
    ASSERT_TRUE (waitFor ([&] { return client().getClaimSecondsLeft() > 0; }));
    seat.showGame();
    EXPECT_EQ (seat.strip (false).main, "Disconnected");
    EXPECT_TRUE (opponentLineText (client().getSession()).contains ("disconnected"));
}

// ---------------------------------------------------------------- a hostile server
// A server that answers with broken replies from the first poll of a game just joined: the
// panel and the strips say it is the server's fault, the opponent (whose presence the server
// never told) is not shown gone, and the game goes on once the server mends.
TEST_F (OnlineBoard, BrokenAnswersAreTheServersFaultNotTheOpponentsAbsence)
{
    for (const auto mode : { server::Hostility::notJson, server::Hostility::errorStorm, server::Hostility::wrongTypes })
    {
        SCOPED_TRACE ((int) mode);
        server.setHold ("state", server::Hold::requests);
        const auto room = joinDrivensGame (false);
        ASSERT_TRUE (server.playMove (room, "white", "e2e4"));
        server.setHostility ("", mode);
        server.setHold ("state", server::Hold::none);

        ASSERT_TRUE (waitFor ([&] { return client().getSession().reconnecting; }));
        const auto session = client().getSession();
        seat.showGame();
        EXPECT_EQ (session.statusText, OnlineTexts::serverTrouble);
        EXPECT_TRUE (gameStatusLineShows (session));
        EXPECT_FALSE (opponentLineText (session).contains ("disconnected"));
        EXPECT_EQ (seat.strip (true).second, OnlineTexts::serverTrouble);
        EXPECT_NE (seat.strip (false).main, "Disconnected");

        server.clearHostility();
        ASSERT_TRUE (waitFor ([&] { return localMoves().size() == 1 && ! client().getSession().reconnecting; }));
        EXPECT_TRUE (client().getSession().statusText.isEmpty());
        ASSERT_TRUE (userPlays ("e7e5"));
        ASSERT_TRUE (waitFor ([&] { return serverMoves (room) == std::vector<std::string> { "e2e4", "e7e5" }; }));
        client().leaveGame();
        pumpMessages (50);
    }
}

// The server mends while the next poll is slow to come: the user's move, which it takes,
// ends the trouble the strip showed, without waiting for that poll.
TEST_F (OnlineBoard, AMoveTheServerTakesEndsTheTroubleShown)
{
    const auto room = playWhiteAgainstBob();
    server.setHostility ("state", server::Hostility::errorStorm);
    server.setHostility ("move", server::Hostility::redirect);
    ASSERT_TRUE (userPlays ("e2e4"));
    ASSERT_TRUE (waitFor ([&] { return client().getSession().serverAtFault; }));
    server.setHold ("state", server::Hold::requests);
    server.clearHostility();
    ASSERT_TRUE (waitFor ([&] { return server.moves (room).size() == 1u; }));
    EXPECT_TRUE (waitFor ([&] { return ! client().getSession().reconnecting; }, 3000));
    seat.showGame();
    EXPECT_TRUE (client().getSession().statusText.isEmpty());
    EXPECT_NE (seat.strip (true).second, OnlineTexts::serverTrouble);
    server.setHold ("state", server::Hold::none);
}

// The user's move meets a server that does not take it: answered "not now", or answered
// with nothing or nonsense while the server's whole game, asked for then, is without it. The
// move leaves the board and the answer is told; a move the server took though its answer was
// garbage stays.
TEST_F (OnlineBoard, AMoveTheServerIsKnownNotToHoldLeavesTheBoard)
{
    struct Case
    {
        const char* what;
        std::function<void()> meet;     // set up before the move
        std::function<void()> answer;   // once the move was sent
        bool taken;
        const char* told;
    };
    const Case cases[] {
        { "an error storm", [&] { server.setHostility ("move", server::Hostility::errorStorm); }, [] {}, false, "" },
        { "no answer", [&] { server.setHold ("move", server::Hold::requests); },
          [&]
          {
              // The request waits past its time-out, and is never carried out.
              ASSERT_TRUE (waitFor ([&] { return server.heldAtDoor ("move") == 1; }));
              server.setHostility ("move", server::Hostility::errorStorm);
          },
          false, OnlineTexts::cantReachServer },
        { "broken answers", [&] { server.setHostility ("move", server::Hostility::redirect); }, [] {}, false,
          OnlineTexts::somethingWentWrong },
        { "garbage after taking it", [&] { server.setHostility ("move", server::Hostility::notJson); }, [] {}, true, "" },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        const auto room = playWhiteAgainstBob();
        const int answersBefore = client().getSession().answer.serial;
        c.meet();
        ASSERT_TRUE (userPlays ("e2e4"));
        c.answer();
        if (c.taken)
        {
            ASSERT_TRUE (waitFor ([&] { return server.moves (room).size() == 1u && client().ply.load() == 1; }));
        }
        else
        {
            ASSERT_TRUE (waitFor ([&] { return localMoves().isEmpty(); }, 20000));
            const auto answer = client().getSession().answer;
            EXPECT_EQ (answer.request, OnlineRequest::move);
            EXPECT_GT (answer.serial, answersBefore);
            EXPECT_FALSE (answer.taken);
            if (*c.told != 0)
            {
                EXPECT_EQ (answer.text, c.told);
            }
            EXPECT_TRUE (answerNoticeText (answer).startsWith ("The server didn't take your move: "));
        }
        server.setHold ("move", server::Hold::none);
        server.clearHostility();
        pumpMessages (600);
        seat.showGame();
        EXPECT_EQ (asStrings (localMoves()), serverMoves (room));
        EXPECT_TRUE (seat.showsTheGame());
        EXPECT_EQ (client().getPhase(), OnlinePhase::Playing);
        client().leaveGame();
        pumpMessages (50);
    }
}

// A server answering nonsense never takes the user's move: the move stays on the board,
// sent again, but neither strip says that it is the opponent's move. The user's says that
// it is not taken yet, under the clock and, before any clock came, in its place; once the
// server takes the move, the game goes on as usual.
TEST_F (OnlineBoard, AMoveTheServerHasNotTakenIsSaidToBeNotTakenYet)
{
    const auto room = playWhiteAgainstBob();
    server.setHostility ("state", server::Hostility::errorStorm);
    server.setHostility ("move", server::Hostility::redirect);
    ASSERT_TRUE (userPlays ("e2e4"));
    ASSERT_TRUE (waitFor ([&] { return client().getSession().serverAtFault && client().getUntakenMovePly() == 0; }));
    EXPECT_TRUE (server.moves (room).empty());
    EXPECT_EQ (localMoves().size(), 1);

    seat.showGame();
    EXPECT_EQ (seat.strip (true).main, onlineClockText (client().getClockMs (true)));
    EXPECT_EQ (seat.strip (true).second, "move not taken - server error");
    EXPECT_EQ (seat.strip (false).second, "");
    {
        // No clock has come yet.
        const juce::ScopedLock held (client().lock);
        client().matchState.whiteClockMs = client().matchState.blackClockMs = -1;
    }
    seat.showGame();
    EXPECT_EQ (seat.strip (true).main, "Your move isn't taken yet");
    EXPECT_EQ (seat.strip (true).second, OnlineTexts::serverTrouble);

    const int attempts = server.requestCount ("move");
    ASSERT_TRUE (waitFor ([&] { return server.requestCount ("move") > attempts; }));

    // Mended, the server takes the move sent again, or its whole game shows it without the
    // move, which then leaves the board: whichever comes first, the board is the server's.
    server.clearHostility();
    ASSERT_TRUE (waitFor ([&] { return client().getUntakenMovePly() < 0 && ! client().getSession().reconnecting; }));
    pumpMessages (300);
    seat.showGame();
    EXPECT_EQ (asStrings (localMoves()), serverMoves (room));
    EXPECT_TRUE (seat.showsTheGame());
    EXPECT_FALSE (seat.strip (true).main.contains ("taken"));
    EXPECT_FALSE (seat.strip (true).second.contains ("taken"));
}

// While a friend is awaited, broken answers are said, as the server's fault, under the code
// and on the user's strip: the friend may be joining a server that cannot tell. Once the
// server mends, the wait's own line comes back.
TEST_F (OnlineBoard, BrokenAnswersAreSaidWhileAFriendIsAwaited)
{
    client().createGame();
    ASSERT_TRUE (waitForPhase (OnlinePhase::WaitingForFriend));
    server.setHostility ("state", server::Hostility::notJson);
    ASSERT_TRUE (waitFor ([&] { return client().getSession().reconnecting; }));
    auto session = client().getSession();
    seat.showGame();
    EXPECT_EQ (session.phase, OnlinePhase::WaitingForFriend);
    EXPECT_TRUE (session.serverAtFault);
    EXPECT_EQ (connectionTroubleText (session), OnlineTexts::serverTrouble);
    EXPECT_EQ (seat.strip (true).main, "Waiting for your friend");
    EXPECT_EQ (seat.strip (true).second, OnlineTexts::serverTrouble);

    server.clearHostility();
    ASSERT_TRUE (waitFor ([&] { return ! client().getSession().reconnecting; }));
    session = client().getSession();
    seat.showGame();
    EXPECT_EQ (session.statusText, OnlineTexts::sendYourFriendTheCode);
    EXPECT_TRUE (connectionTroubleText (session).isEmpty());
    EXPECT_NE (seat.strip (true).second, OnlineTexts::serverTrouble);
    ASSERT_TRUE (server.joinRoom (client().getRoom().toStdString(), "Bob"));
    EXPECT_TRUE (waitForPhase (OnlinePhase::Playing));
}

} // namespace
} // namespace tavrel::test
