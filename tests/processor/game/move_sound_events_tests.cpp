/*
 * Checks how a chess move becomes a sound event: pitches from the two squares, pan from the board
 * file, and flags for capture, check, mate and promotion. The pure functions are tested first,
 * with root and scale passed in as numbers. Those tests find a legal move by its square names,
 * play it with makeMove, and hand both the move and the resulting position to makeMoveSoundEvent.
 * The last tests go through a processor, whose queue carries events towards the audio side and
 * whose parameters supply the key.
 */
#include "chess/notation.h"
#include "processor/game/move_sound_events.h"
#include "tests/support/processor/processor_fixture.h"

#include <gtest/gtest.h>

#include <string>

namespace tavrel
{
namespace
{

ChessPosition fromFen (const char* fen)
{
    ChessPosition position;
    // EXPECT rather than ASSERT, because gtest's fatal assertions only compile in functions
    // returning void. After a bad FEN the test therefore runs on with whatever position holds.
    EXPECT_TRUE (positionFromFen (position, fen)) << fen;
    return position;
}

// The legal move between two named squares.
ChessMove legalMove (const ChessPosition& position, const char* from, const char* to)
{
    MoveList moves;
    generateLegalMoves (position, moves);
    for (const auto& move : moves)
        if (squareName (move.from) == from && squareName (move.to) == to)
            return move;
    // Records a failure without stopping the test, so the caller goes on with an empty move.
    ADD_FAILURE() << "no move " << from << to;
    return {};
}

TEST (SquareToPitch, ClimbsThreeOctavesOfTheScale)
{
    // In C minor (0 2 3 5 7 8 10): a1 is step 0, h8 step 21 (three octaves).
    constexpr int a1 = 0, e2 = 12, e4 = 28, h8 = 63;
    // The same square gives 36 for a rook and 48 for a pawn: the piece picks the octave, the
    // square the step above it.
    EXPECT_EQ (squareToPitch (a1, rook, 0, 0), 36.0f);
    EXPECT_EQ (squareToPitch (a1, pawn, 0, 0), 48.0f);
    EXPECT_EQ (squareToPitch (h8, rook, 0, 0), 72.0f);
    // 36 for the three octaves, 48 for the queen's register and 5 for the root make 89.
    EXPECT_EQ (squareToPitch (h8, queen, 5, 0), 89.0f);
    // e2: (4 + 2) / 21 x 21 = step 6 (10 semitones); e4: step 10 (an octave and 5).
    EXPECT_EQ (squareToPitch (e2, pawn, 0, 0), 58.0f);
    EXPECT_EQ (squareToPitch (e4, pawn, 0, 0), 65.0f);
    // The pentatonic has five steps an octave: e4 is step round (10 / 21 x 15) = 7.
    EXPECT_EQ (squareToPitch (e4, knight, 2, 4), 36.0f + 2 + 12 + 5 + 12);
}

TEST (MoveSoundEvent, PawnPushFromTheStart)
{
    const auto start = startPosition();
    const auto move = legalMove (start, "e2", "e4");
    const auto event = makeMoveSoundEvent (move, makeMove (start, move), 0.9f, 0, 0);
    EXPECT_EQ (event.kind, pawn);
    EXPECT_EQ (event.side, white);
    EXPECT_EQ (event.pitchFrom, 58.0f);
    EXPECT_EQ (event.pitchTo, 65.0f);
    // The e-file is index 4, half a file right of the centre at 3.5, so the pan is 0.5 / 3.5 x
    // 0.8, about 0.114.
    EXPECT_NEAR (event.pan, 0.5f / 3.5f * 0.8f, 1.0e-6f);
    EXPECT_EQ (event.velocity, 0.9f);
    EXPECT_EQ (event.captured, 0);
    EXPECT_FALSE (event.check || event.mate || event.promotion);

    // Black's reply pans to the a-file side.
    const auto reply = legalMove (makeMove (start, move), "a7", "a6");
    const auto blackEvent = makeMoveSoundEvent (reply, makeMove (makeMove (start, move), reply), 0.8f, 0, 0);
    EXPECT_EQ (blackEvent.side, black);
    EXPECT_NEAR (blackEvent.pan, -0.8f, 1.0e-6f);
}

TEST (MoveSoundEvent, CaptureCheckMateAndPromotion)
{
    const auto open = fromFen ("r3k3/8/8/8/8/8/8/R3K3 w - - 0 1");
    const auto capture = legalMove (open, "a1", "a8");
    auto event = makeMoveSoundEvent (capture, makeMove (open, capture), 0.8f, 0, 0);
    EXPECT_EQ (event.kind, rook);
    EXPECT_EQ (event.captured, rook);
    EXPECT_TRUE (event.check);
    // The black king can still step off the back rank, for instance to e7.
    EXPECT_FALSE (event.mate);

    // Checkmate sounds as the king whatever piece gave it.
    const auto cornered = fromFen ("7k/8/6K1/8/8/8/8/R7 w - - 0 1");
    const auto mate = legalMove (cornered, "a1", "a8");
    event = makeMoveSoundEvent (mate, makeMove (cornered, mate), 0.8f, 0, 0);
    EXPECT_TRUE (event.check && event.mate);
    EXPECT_EQ (event.kind, king);
    // Only the kind turns into the king: the pitch is still the rook's on a8 (square 56).
    EXPECT_EQ (event.pitchTo, squareToPitch (56, rook, 0, 0));

    const auto promoting = fromFen ("k7/4P3/8/8/8/8/8/K7 w - - 0 1");
    const auto promotion = legalMove (promoting, "e7", "e8");
    event = makeMoveSoundEvent (promotion, makeMove (promoting, promotion), 0.0f, 0, 0);
    EXPECT_TRUE (event.promotion);
    EXPECT_EQ (event.velocity, 0.0f);
}

TEST (MoveSoundEvent, CastlingSoundsKingThenRook)
{
    const auto castles = fromFen ("r3k2r/8/8/8/8/8/8/R3K2R w KQkq - 0 1");
    // Squares count from a1 = 0 along the rank: short castling takes the rook from h1 (7) to f1
    // (5), long from a1 (0) to d1 (3).
    struct Case { const char* kingTo; int rookFrom, rookTo; };
    for (const auto& c : { Case { "g1", 7, 5 }, Case { "c1", 0, 3 } })
    {
        SCOPED_TRACE (c.kingTo);
        const auto move = legalMove (castles, "e1", c.kingTo);
        ASSERT_NE (move.flags & (shortCastleFlag | longCastleFlag), 0);
        const auto kingEvent = makeMoveSoundEvent (move, makeMove (castles, move), 0.9f, 9, 2);
        const auto rookEvent = makeCastlingRookEvent (kingEvent, move, 9, 2);
        EXPECT_EQ (kingEvent.kind, king);
        EXPECT_EQ (rookEvent.kind, rook);
        EXPECT_EQ (rookEvent.pitchFrom, squareToPitch (c.rookFrom, rook, 9, 2));
        EXPECT_EQ (rookEvent.pitchTo, squareToPitch (c.rookTo, rook, 9, 2));
        // The rook shares the king's pan instead of taking one from its own file, which would
        // differ: g1 gives about 0.57, f1 about 0.34.
        EXPECT_EQ (rookEvent.pan, kingEvent.pan);
        EXPECT_EQ (rookEvent.velocity, kingEvent.velocity);
        EXPECT_EQ (rookEvent.side, white);
    }
}

using MoveSoundQueue = test::ProcessorTest;

TEST_F (MoveSoundQueue, HoldsAtMost127EventsInOrder)
{
    // Nothing takes the events while no audio runs.
    for (int i = 0; i < 140; ++i)
    {
        MoveSoundEvent event;
        event.pitchFrom = (float) i;
        processor->pushMoveSoundEvent (event);
    }
    EXPECT_EQ (processor->toAudio.moveSoundFifo.numReady(), 127);

    int expected = 0;
    // Each pitchFrom holds its push number, so reading 0 to 126 in turn shows that the 13 pushes
    // beyond the limit were dropped and the oldest events kept.
    processor->toAudio.moveSoundFifo.drain ([&expected] (const MoveSoundEvent& event) { EXPECT_EQ (event.pitchFrom, (float) expected++); });
    EXPECT_EQ (expected, 127);

    // Once taken, there is room again.
    processor->pushMoveSoundEvent ({});
    EXPECT_EQ (processor->toAudio.moveSoundFifo.numReady(), 1);
}

TEST_F (MoveSoundQueue, ThePitchesFollowTheCurrentKey)
{
    set (ParamIds::root, 1.0f);    // C
    set (ParamIds::scale, 1.0f);   // Minor
    const auto start = startPosition();
    const auto move = legalMove (start, "e2", "e4");
    EXPECT_EQ (processor->makeMoveSoundEvent (move, makeMove (start, move), 0.9f).pitchTo, 65.0f);
    // The root parameter is one above the semitone: 1 is C (0), 3 is D (2). Both pitches below
    // thus rise by 2, e4 from 65 to 67 and the rook's a1 from 36 to 38.
    set (ParamIds::root, 3.0f);    // D
    EXPECT_EQ (processor->makeMoveSoundEvent (move, makeMove (start, move), 0.9f).pitchTo, 67.0f);
    EXPECT_EQ (processor->squareToPitch (0, rook), 38.0f);
}

} // namespace
} // namespace tavrel
