// Online games where they meet the play view: the board a user plays on, fed the
// processor's snapshots as the views' frame timers feed them, against the stand-in server
// on 127.0.0.1. The user's move, the processor's answer to it, the snapshots and the
// opponent's reply arrive in every order the threads can deliver.

#include "tests/online/stand_in_game.h"

#include "chess/notation.h"
#include "editor/board/board_component.h"
#include "editor/board/board_geometry.h"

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

} // namespace
} // namespace tavrel::test
