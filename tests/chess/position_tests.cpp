/*
 * Checks the chess rules: which moves are generated, what playing one does to the position, and
 * when a game has ended. Positions are mostly read from FEN, run through generateLegalMoves, then
 * advanced by makeMove or applySanMove and compared as raw board entries, flags or FEN text.
 * Squares are numbered rank * 8 + file from a1 = 0, so e3 is 20 and a8 is 56; white pieces are
 * positive and black ones negative. The tests share only constant data, so they can run in any
 * order.
 */
#include "chess/notation.h"
#include "chess/position.h"
#include "tests/support/chess/chess_fixtures.h"
#include "tests/chess/perft.h"

#include <gtest/gtest.h>

#include <algorithm>

#include <string>
#include <vector>

namespace tavrel
{
namespace
{

// Keeps the generator's order, which StartPositionOrder compares. Castling shows as the king's own
// two squares, and a promotion carries no piece letter.
std::vector<std::string> coordinateMoves (const ChessPosition& position)
{
    MoveList moves;
    generateLegalMoves (position, moves);
    std::vector<std::string> texts;
    for (const auto& move : moves)
        texts.push_back (squareName (move.from) + squareName (move.to));
    return texts;
}

bool hasMove (const ChessPosition& position, const std::string& coordinates)
{
    for (const auto& text : coordinateMoves (position))
        if (text == coordinates)
            return true;
    return false;
}

// Entry i of leaves belongs to depth i + 1, so the list's length also sets how deep that position
// is searched.
struct PerftCase
{
    const char* fen;
    std::vector<std::uint64_t> leaves;   // depth 1, 2, ...
};

// Published counts, valid here because no pawn promotes within these depths.
const PerftCase publishedCounts[] = {
    { "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1", { 20, 400, 8902, 197281, 4865609 } },
    { "r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq -", { 48, 2039, 97862 } },
    { "8/2p5/3p4/KP5r/1R3p1k/8/4P1P1/8 w - -", { 14, 191, 2812, 43238, 674624 } },
    { "r4rk1/1pp1qppp/p1np1n2/2b1p1B1/2B1P1b1/P1NP1N2/1PP1QPPP/R4RK1 w - - 0 10", { 46, 2079, 89890 } },
};

// Depth 1 only counts generated moves; from depth 2 on, makeMove's results feed the count too. The
// shallowest depth that fails therefore hints at which of the two is wrong.
TEST (Perft, MatchesPublishedCounts)
{
    for (const auto& c : publishedCounts)
    {
        const auto position = fromFen (c.fen);
        for (size_t depth = 1; depth <= c.leaves.size(); ++depth)
            EXPECT_EQ (perft (position, (int) depth), c.leaves[depth - 1]) << c.fen << " depth " << depth;
    }
}

TEST (Perft, PromotionIsAlwaysToAQueen)
{
    // Counted by hand: a8=Q checks along the eighth rank (the king may not step to d8,
    // nor to f8 behind itself), leaving d7, e7 and f7; each of the five king moves
    // leaves Black its five king moves.
    const auto position = fromFen ("4k3/P7/8/8/8/8/8/4K3 w - - 0 1");
    // Five king moves (d1, f1, d2, e2, f2) plus one pawn move; with all four promotion pieces
    // generated it would be nine.
    EXPECT_EQ (perft (position, 1), 6u);
    EXPECT_EQ (perft (position, 2), 3u + 5u * 5u);

    MoveList moves;
    generateLegalMoves (position, moves);
    // 48 is a7, the pawn's square (6 * 8 + 0).
    const auto* promotion = std::find_if (moves.begin(), moves.end(), [] (const ChessMove& m) { return m.from == 48; });
    ASSERT_NE (promotion, moves.end());
    EXPECT_EQ (promotion->promotion, queen);
    EXPECT_EQ (makeMove (position, *promotion).board[56], queen);
}

// The order is part of the contract, not just the set of moves: search_tests.cpp expects Nc3 to
// win a tie as the first move generated. Knights come before pawns here, and each single push
// before its double push.
TEST (MoveGeneration, StartPositionOrder)
{
    const std::vector<std::string> expected { "b1c3", "b1a3", "g1h3", "g1f3",
                                              "a2a3", "a2a4", "b2b3", "b2b4", "c2c3", "c2c4", "d2d3", "d2d4",
                                              "e2e3", "e2e4", "f2f3", "f2f4", "g2g3", "g2g4", "h2h3", "h2h4" };
    EXPECT_EQ (coordinateMoves (startPosition()), expected);
    EXPECT_EQ (positionToFen (startPosition()), "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1");
}

struct CastlingCase
{
    const char* fen;
    bool shortCastles, longCastles;
};

// Black's rooks on a8 and h8 attack a1 and h1 in the first case, yet both castlings stand: only
// the squares the king starts on, crosses or lands on matter. That is also why an attack on b1,
// which only the rook crosses, forbids nothing.
TEST (MoveGeneration, CastlingConditions)
{
    const CastlingCase cases[] = {
        { "r3k2r/8/8/8/8/8/8/R3K2R w KQkq - 0 1", true, true },
        { "r3k2r/8/8/8/8/8/4r3/R3K2R w KQkq - 0 1", false, false },     // in check
        { "r3k2r/8/8/8/8/8/5r2/R3K2R w KQkq - 0 1", false, true },      // f1 attacked
        { "r3k2r/8/8/8/8/8/6r1/R3K2R w KQkq - 0 1", false, true },      // g1 attacked
        { "r3k2r/8/8/8/8/8/3r4/R3K2R w KQkq - 0 1", true, false },      // d1 attacked
        { "r3k2r/8/8/8/8/8/2r5/R3K2R w KQkq - 0 1", true, false },      // c1 attacked
        { "r3k2r/8/8/8/8/8/1r6/R3K2R w KQkq - 0 1", true, true },       // only b1 attacked
        { "r3k2r/8/8/8/8/8/8/RN2K1NR w KQkq - 0 1", false, false },     // blocked
        { "r3k2r/8/8/8/8/8/8/4K3 w KQkq - 0 1", false, false },         // rights without rooks
        { "r3k2r/8/8/8/8/8/8/R3K2R w - - 0 1", false, false },          // no rights
    };
    for (const auto& c : cases)
    {
        const auto position = fromFen (c.fen);
        EXPECT_EQ (hasMove (position, "e1g1"), c.shortCastles) << c.fen;
        EXPECT_EQ (hasMove (position, "e1c1"), c.longCastles) << c.fen;
    }
}

TEST (MakeMove, CastlingMovesTheRookAndClearsRights)
{
    const auto position = fromFen ("r3k2r/8/8/8/8/8/8/R3K2R w KQkq - 0 1");
    ASSERT_TRUE (hasMove (position, "e1g1"));
    // applySanMove changes its argument, so each castling is played on a fresh copy.
    auto after = position;
    ASSERT_TRUE (applySanMove (after, "O-O"));
    EXPECT_EQ (after.board[6], king);
    EXPECT_EQ (after.board[5], rook);
    EXPECT_EQ (after.board[7], 0);
    // Both white rights go, not just the one used; Black's are untouched.
    EXPECT_EQ (after.castlingRights, blackShort | blackLong);

    after = position;
    ASSERT_TRUE (applySanMove (after, "O-O-O"));
    EXPECT_EQ (after.board[2], king);
    EXPECT_EQ (after.board[3], rook);
    EXPECT_EQ (after.board[0], 0);
}

TEST (MakeMove, CapturingACornerRookClearsThatRight)
{
    auto position = fromFen ("r3k2r/8/8/8/8/8/8/R3K2R w KQkq - 0 1");
    ASSERT_TRUE (applySanMove (position, "Rxh8+"));
    // One move removes two rights: the rook leaves h1, ending White's short castling, and captures
    // on h8, ending Black's.
    EXPECT_EQ (position.castlingRights, whiteLong | blackLong);
}

TEST (MakeMove, EnPassant)
{
    auto position = startPosition();
    ASSERT_TRUE (applySanMove (position, "e4"));
    // The square is recorded after any double push, even when no pawn could capture there.
    EXPECT_EQ (position.enPassantSquare, 20);   // e3 with no black pawn near
    EXPECT_EQ (positionToFen (position), "rnbqkbnr/pppppppp/8/8/4P3/8/PPPP1PPP/RNBQKBNR b KQkq e3 0 1");

    position = fromFen ("4k3/8/8/3pP3/8/8/8/4K3 w - d6 0 1");
    MoveList moves;
    generateLegalMoves (position, moves);
    const auto* capture = std::find_if (moves.begin(), moves.end(), [] (const ChessMove& m) { return m.flags & enPassantFlag; });
    ASSERT_NE (capture, moves.end());
    // The target d6 is empty, so the captured piece comes from d5, beside the capturing pawn.
    EXPECT_EQ (capture->captured, -pawn);
    EXPECT_EQ (moveToSan (position, *capture), "exd6");
    const auto after = makeMove (position, *capture);
    EXPECT_EQ (after.board[43], pawn);   // d6
    EXPECT_EQ (after.board[35], 0);      // d5, the captured pawn
}

TEST (MakeMove, OddEnPassantFieldsAreInert)
{
    // The e3 field points at an empty square behind a white pawn's own king: no capture.
    const auto position = fromFen ("4k3/8/8/8/8/8/3PK3/8 w - e3 0 1");
    for (const auto& text : coordinateMoves (position))
        EXPECT_NE (text, "d2e3");

    // e9 names no square of the board: read as none, so never generated nor written.
    const auto offBoard = fromFen ("4k3/8/8/3pP3/8/8/8/4K3 w - e9 0 1");
    // -1 stands for no en passant square and is written as "-" in FEN.
    EXPECT_EQ (offBoard.enPassantSquare, -1);
    EXPECT_EQ (positionToFen (offBoard), "4k3/8/8/3pP3/8/8/8/4K3 w - - 0 1");
}

struct StatusCase
{
    const char* fen;
    GameStatus status;
};

TEST (GameStatus, Endings)
{
    const StatusCase cases[] = {
        { "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1", ongoing },
        { "7k/6Q1/6K1/8/8/8/8/8 b - - 0 1", checkmate },
        { "7k/8/6QK/8/8/8/8/8 b - - 0 1", stalemate },
        { "7k/8/8/8/8/8/8/K7 w - - 0 1", draw },          // bare kings
        { "7k/8/8/8/8/8/8/KN6 w - - 0 1", ongoing },       // a knight plays on
    };
    for (const auto& c : cases)
        EXPECT_EQ (gameStatus (fromFen (c.fen)), c.status) << c.fen;

    // The clock counts half-moves, so 100 is fifty moves by each side. The extra rook keeps the
    // bare-kings rule from giving the draw instead.
    auto fiftyMoves = fromFen ("7k/8/8/8/8/8/8/KR6 w - - 0 1");
    fiftyMoves.halfMoveClock = 100;
    EXPECT_EQ (gameStatus (fiftyMoves), draw);

    // Mate takes precedence over the fifty-move draw, so gameStatus must not return draw on the
    // clock alone.
    auto matedAtFifty = fromFen ("7k/6Q1/6K1/8/8/8/8/8 b - - 0 1");
    matedAtFifty.halfMoveClock = 100;
    EXPECT_EQ (gameStatus (matedAtFifty), checkmate);
}

// The start position occurs four times here, but gameStatus receives a single position without its
// history and cannot see that. The clock has only reached 12.
TEST (GameStatus, RepetitionIsNotADraw)
{
    auto position = startPosition();
    for (int i = 0; i < 3; ++i)
        for (const auto* san : { "Nf3", "Nf6", "Ng1", "Ng8" })
            ASSERT_TRUE (applySanMove (position, san));
    EXPECT_EQ (gameStatus (position), ongoing);
}

TEST (MoveGeneration, PositionsWithoutKingsAreTolerated)
{
    ChessPosition noKings;
    noKings.board[8] = pawn;
    EXPECT_EQ (kingSquare (noKings, white), -1);
    // kingSquare's -1 may be passed straight on: it must count as not attacked, never be used as a
    // board index.
    EXPECT_FALSE (isSquareAttacked (noKings, -1, black));
    MoveList moves;
    generateLegalMoves (noKings, moves);
    // The lone pawn on a2 (square 8) has a3 and a4; without a king, no move is rejected for
    // leaving one in check.
    EXPECT_EQ (moves.count, 2);
}

} // namespace
} // namespace tavrel
