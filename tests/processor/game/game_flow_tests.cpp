#include "chess/engine.h"
#include "tests/support/processor/game_fixture.h"

#include <gtest/gtest.h>

#include <vector>

namespace tavrel
{
namespace
{

// The game through the processor's own operations, as the board calls them on the
// message thread. The engine thread is stopped here; the opponent's moves are committed
// the way the engine and the online client commit theirs.
using GameFlow = test::GameTest;

TEST_F (GameFlow, AUserMoveEntersTheGameWithItsSoundAndMoveSound)
{
    const auto startHash = processor->locked.soundHash;
    const int version = processor->published.uiVersion.load();
    EXPECT_FALSE (userMove ("e2", "e5"));   // no such move
    EXPECT_EQ (processor->locked.plyCount, 0);

    ASSERT_TRUE (userMove ("e2", "e4"));
    EXPECT_EQ (processor->locked.plyCount, 1);
    EXPECT_EQ (san (0), "e4");
    EXPECT_EQ (processor->locked.positionHistory[1], processor->locked.position);
    EXPECT_EQ (processor->locked.position.sideToMove, black);
    EXPECT_EQ (processor->published.plyCountAtomic.load(), 1);
    EXPECT_EQ (processor->published.sideToMoveAtomic.load(), black);
    EXPECT_NE (processor->locked.soundHash, startHash);
    EXPECT_GT (processor->published.uiVersion.load(), version);
    EXPECT_EQ (soundLabels(), (std::vector<juce::String> { "Start", juce::String ("e4") + moveQualitySuffix (processor->locked.moveQuality[0]) }));
    EXPECT_EQ (processor->locked.gameSounds[1].soundHash, processor->locked.soundHash);
    EXPECT_EQ (processor->locked.gameSounds[1].ply, 1);

    const auto events = moveSounds();
    ASSERT_EQ (events.size(), 1u);
    EXPECT_EQ (events[0].kind, pawn);
    EXPECT_EQ (events[0].velocity, 0.9f);
    EXPECT_EQ (events[0].pitchTo, processor->squareToPitch (square ("e4"), pawn));

    // Now the opponent is to move.
    EXPECT_FALSE (userMove ("d2", "d4"));
    EXPECT_EQ (processor->locked.plyCount, 1);
}

TEST_F (GameFlow, CastlingSoundsTheKingAndTheRook)
{
    loadFen ("r3k2r/pppppppp/8/8/8/8/PPPPPPPP/R3K2R w KQkq - 0 1");
    moveSounds();
    ASSERT_TRUE (userMove ("e1", "g1"));
    const auto events = moveSounds();
    ASSERT_EQ (events.size(), 2u);
    EXPECT_EQ (events[0].kind, king);
    EXPECT_EQ (events[0].pitchTo, processor->squareToPitch (square ("g1"), king));
    EXPECT_EQ (events[1].kind, rook);
    EXPECT_EQ (events[1].pitchFrom, processor->squareToPitch (square ("h1"), rook));
    EXPECT_EQ (events[1].pitchTo, processor->squareToPitch (square ("f1"), rook));
    EXPECT_EQ (san (0), "O-O");
}

// Checkmate, stalemate and the fifty-move rule end the game; nothing is played after.
TEST_F (GameFlow, GameEndings)
{
    struct Case { const char* name; const char* fen; int halfMoveClock; const char* from; const char* to; int status; const char* san; };
    for (const auto& c : { Case { "checkmate", "6k1/5ppp/8/8/8/8/8/R5K1 w - - 0 1", 0, "a1", "a8", checkmate, "Ra8#" },
                           Case { "stalemate", "k7/8/8/2Q5/8/8/8/7K w - - 0 1", 0, "c5", "b6", stalemate, "Qb6" },
                           Case { "fifty moves", "k7/8/8/8/8/8/8/K6R w - - 0 1", 99, "h1", "h2", draw, "Rh2" } })
    {
        SCOPED_TRACE (c.name);
        ChessPosition start;
        ASSERT_TRUE (positionFromFen (start, c.fen));
        start.halfMoveClock = c.halfMoveClock;   // FEN clocks are not read
        {
            const ProcessorLock::ScopedLockType held (processor->lock);
            processor->resetGame (start);
        }
        moveSounds();
        ASSERT_TRUE (userMove (c.from, c.to));
        EXPECT_EQ (processor->locked.status, c.status);
        EXPECT_EQ (processor->published.statusAtomic.load(), c.status);
        EXPECT_EQ (san (0), c.san);
        EXPECT_TRUE (processor->locked.gameSounds.back().san.startsWith (c.san));
        const auto events = moveSounds();
        ASSERT_EQ (events.size(), 1u);
        EXPECT_EQ (events[0].kind, c.status == checkmate ? king : kindOf (processor->locked.moveHistory[0].piece));
        EXPECT_EQ (events[0].mate, c.status == checkmate);

        // A finished game takes no moves and no premoves.
        MoveList moves;
        generateLegalMoves (processor->locked.position, moves);
        for (const auto& move : moves)
        {
            EXPECT_FALSE (processor->tryUserMove (move.from, move.to));
            EXPECT_FALSE (processor->addPremove (move.from, move.to));
        }
        EXPECT_EQ (processor->locked.plyCount, 1);
    }
}

TEST_F (GameFlow, LoadingAFenRefusesBadTextAndKeepsTheGame)
{
    ASSERT_TRUE (userMove ("e2", "e4"));
    const auto position = processor->locked.position;
    const int version = processor->published.gameVersion.load();
    for (const char* bad : { "", "not a position", "8/8/8/8/8/8/8/8 w - - 0 1", "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP w KQkq - 0 1" })
    {
        SCOPED_TRACE (bad);
        EXPECT_FALSE (processor->loadFen (bad));
        EXPECT_EQ (processor->locked.position, position);
        EXPECT_EQ (processor->locked.plyCount, 1);
        EXPECT_EQ (processor->published.gameVersion.load(), version);
    }

    // Blanks around the text are dropped; the game with its two sounds becomes the last game.
    const juce::String fen = "4k3/8/8/8/8/8/4P3/4K3 b - - 0 1";
    EXPECT_TRUE (processor->loadFen ("  " + fen + "\n"));
    EXPECT_EQ (processor->getFen(), fen);
    EXPECT_EQ (processor->locked.plyCount, 0);
    EXPECT_EQ (processor->published.gameVersion.load(), version + 1);
    EXPECT_EQ (soundLabels(), (std::vector<juce::String> { "Start" }));
    EXPECT_EQ (soundLabels (true).size(), 2u);

    // No FEN is loaded during an online game.
    beginOnlineGame();
    EXPECT_FALSE (processor->loadFen (fen));
}

// A game that ended before its first move does not replace the last game's sounds.
TEST_F (GameFlow, ANewGameKeepsTheLastGameOfMoreThanOneSound)
{
    ASSERT_TRUE (userMove ("d2", "d4"));
    processor->newGame();
    const auto played = soundLabels (true);
    ASSERT_EQ (played.size(), 2u);
    processor->newGame();
    EXPECT_EQ (soundLabels (true), played);
    EXPECT_EQ (processor->locked.position, startPosition());

    beginOnlineGame();
    ASSERT_TRUE (userMove ("e2", "e4"));
    processor->newGame();
    EXPECT_EQ (processor->locked.plyCount, 1);
}

TEST_F (GameFlow, TakeBackReturnsToTheUsersLastTurn)
{
    const auto startHash = processor->locked.soundHash;
    processor->takeBack();   // nothing to take back
    EXPECT_EQ (processor->locked.plyCount, 0);

    ASSERT_TRUE (userMove ("e2", "e4"));
    opponentMove ("e5");
    ASSERT_TRUE (userMove ("g1", "f3"));
    const int version = processor->published.gameVersion.load();
    const auto sounds = processor->locked.gameSounds.size();

    // While the opponent is to move only the user's move goes; on the user's turn the
    // opponent's reply goes too.
    processor->takeBack();
    EXPECT_EQ (processor->locked.plyCount, 2);
    EXPECT_EQ (processor->locked.position, processor->locked.positionHistory[2]);
    EXPECT_EQ (processor->published.gameVersion.load(), version + 1);
    processor->takeBack();
    EXPECT_EQ (processor->locked.plyCount, 0);
    EXPECT_EQ (processor->locked.position, startPosition());
    EXPECT_EQ (processor->locked.soundHash, startHash);
    EXPECT_EQ (processor->published.plyCountAtomic.load(), 0);
    EXPECT_EQ (processor->locked.gameSounds.size(), sounds);   // the sound list stays

    // A finished game runs again after a take-back.
    loadFen ("6k1/5ppp/8/8/8/8/8/R5K1 w - - 0 1");
    ASSERT_TRUE (userMove ("a1", "a8"));
    ASSERT_EQ (processor->locked.status, checkmate);
    processor->takeBack();
    EXPECT_EQ (processor->locked.status, ongoing);
    EXPECT_EQ (processor->published.statusAtomic.load(), ongoing);

    // Refused online and after a lost rated game.
    beginOnlineGame (true, true);
    ASSERT_TRUE (userMove ("e2", "e4"));
    processor->takeBack();
    EXPECT_EQ (processor->locked.plyCount, 1);
    processor->updateRatedLock (true, -1);
    endOnlineGame();
    processor->takeBack();
    EXPECT_EQ (processor->locked.plyCount, 1);
}

// When the user plays Black and the opponent opened, a take-back removes that opening.
TEST_F (GameFlow, TakeBackAsBlackRemovesTheOpponentsOpening)
{
    set (ParamIds::playAs, 1.0f);
    ASSERT_EQ (processor->getHumanSide(), black);
    opponentMove ("c4");
    processor->takeBack();
    EXPECT_EQ (processor->locked.plyCount, 0);
    EXPECT_EQ (processor->locked.position.sideToMove, white);
}

TEST_F (GameFlow, AtMostThreePremovesQueueAndPlayInTurn)
{
    EXPECT_FALSE (premove ("e2", "e4"));   // the user can move now
    ASSERT_TRUE (userMove ("e2", "e4"));
    const int version = processor->published.uiVersion.load();
    EXPECT_FALSE (premove ("e4", "e6"));   // not even pseudo-legal
    EXPECT_TRUE (premove ("g1", "f3"));
    EXPECT_TRUE (premove ("f1", "c4"));
    EXPECT_TRUE (premove ("e1", "g1"));    // castling, over the squares the premoves emptied
    EXPECT_FALSE (premove ("d2", "d4"));
    EXPECT_EQ (processor->locked.premoves.size(), 3u);
    EXPECT_EQ (processor->published.uiVersion.load(), version + 3);

    ChessPosition planned;
    ASSERT_TRUE (positionFromFen (planned, "rnbqkbnr/pppppppp/8/8/2B1P3/5N2/PPPP1PPP/RNBQ1RK1 w kq - 0 1"));
    {
        const ProcessorLock::ScopedLockType held (processor->lock);
        const auto after = processor->positionAfterPremoves();
        EXPECT_EQ (after.board, planned.board);
        EXPECT_EQ (after.castlingRights, planned.castlingRights);
        EXPECT_EQ (after.sideToMove, white);
    }

    // Nothing plays before the user's turn; then the oldest, one per turn.
    processor->playNextPremove();
    EXPECT_EQ (processor->locked.plyCount, 1);
    opponentMove ("e5");
    processor->playNextPremove();
    EXPECT_EQ (processor->locked.plyCount, 3);
    EXPECT_EQ (san (2), "Nf3");
    EXPECT_EQ (processor->locked.premoves.size(), 2u);
    opponentMove ("Nc6");
    processor->playNextPremove();
    EXPECT_EQ (san (4), "Bc4");

    processor->clearPremoves();
    EXPECT_TRUE (processor->locked.premoves.empty());
}

// A premove that the opponent's reply made illegal drops the whole queue.
TEST_F (GameFlow, AnIllegalPremoveDropsTheQueue)
{
    ASSERT_TRUE (userMove ("e2", "e4"));
    ASSERT_TRUE (premove ("d2", "d4"));
    ASSERT_TRUE (premove ("g1", "f3"));
    ASSERT_TRUE (premove ("c2", "c3"));
    opponentMove ("e5");
    processor->playNextPremove();
    EXPECT_EQ (san (2), "d4");
    opponentMove ("Bb4+");   // Nf3 does not answer the check
    const int version = processor->published.uiVersion.load();
    processor->playNextPremove();
    EXPECT_EQ (processor->locked.plyCount, 4);
    EXPECT_TRUE (processor->locked.premoves.empty());
    EXPECT_GT (processor->published.uiVersion.load(), version);
}

// The 512th ply restarts the history from the position it reached.
TEST_F (GameFlow, AFullHistoryRestartsFromTheCurrentPosition)
{
    loadFen ("k7/8/8/8/8/8/8/K6R b - - 0 1");
    const char* shuffle[] { "Kb8", "Rh2", "Ka8", "Rh1" };
    for (int ply = 0; ply < maxPlies - 1; ++ply)
        opponentMove (shuffle[ply % 4]);
    ASSERT_EQ (processor->locked.plyCount, maxPlies - 1);
    EXPECT_EQ (processor->locked.gameSounds.size(), 512u);
    const auto position = processor->locked.position;

    opponentMove ("Rh1");
    EXPECT_EQ (processor->locked.plyCount, 0);
    EXPECT_EQ (processor->locked.positionHistory[0], processor->locked.position);
    EXPECT_NE (processor->locked.position, position);
    EXPECT_EQ (processor->locked.gameSounds.size(), 512u);   // a list holds 512 sounds at most
    opponentMove ("Kb8");
    EXPECT_EQ (processor->locked.plyCount, 1);
}

TEST_F (GameFlow, ChessFillsFollowTheMove)
{
    set (ParamIds::playMode, 1.0f);
    loadFen ("4k3/8/8/3p4/4P3/8/8/R3K3 w - - 0 1");
    ASSERT_TRUE (userMove ("e4", "d5"));   // a capture
    EXPECT_EQ (processor->toAudio.fillRequest.exchange (noFill), captureFill);
    opponentMove ("Kd7");
    ASSERT_TRUE (userMove ("a1", "a7"));   // a check
    EXPECT_EQ (processor->toAudio.fillRequest.exchange (noFill), checkFill);

    set (ParamIds::melFills, 0.0f);
    opponentMove ("Kd6");
    ASSERT_TRUE (userMove ("a7", "a6"));
    EXPECT_EQ (processor->toAudio.fillRequest.load(), noFill);
}

TEST_F (GameFlow, RatedLockMessagesAndRelease)
{
    EXPECT_TRUE (ratedLockMessage (processor->getRatedLock()).isEmpty());
    beginOnlineGame (true, true);
    EXPECT_EQ (processor->published.ratedLock.load(), ratedGameRunning);
    EXPECT_TRUE (ratedLockMessage (processor->getRatedLock()).startsWith ("Rated game: sounds can't be saved"));
    ASSERT_TRUE (userMove ("e2", "e4"));
    processor->updateRatedLock (true, -1);
    EXPECT_EQ (processor->published.ratedLock.load(), ratedGameLost);
    EXPECT_TRUE (ratedLockMessage (processor->getRatedLock()).startsWith ("You lost this rated game"));
    endOnlineGame();

    // A new game drops the lost game's sounds and the morph target.
    processor->newGame();
    EXPECT_EQ (processor->published.ratedLock.load(), noRatedLock);
    EXPECT_TRUE (processor->locked.lastGameSounds.empty());
    EXPECT_FALSE (processor->toAudio.morphDesigns.acquireLatest()->present);
}

} // namespace
} // namespace tavrel
