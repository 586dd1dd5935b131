#include "chess/notation.h"
#include "chess/position.h"
#include "chess/premoves.h"
#include "tests/support/chess/chess_fixtures.h"

#include <gtest/gtest.h>

#include <string_view>
#include <utility>
#include <vector>

namespace tavrel
{
namespace
{

int squareNamed (std::string_view name)
{
    return squareAt (name[0] - 'a', name[1] - '1');
}

struct Squares
{
    int from, to;
};

// "e1g1" as its two squares.
Squares squaresOf (std::string_view coordinates)
{
    return { squareNamed (coordinates.substr (0, 2)), squareNamed (coordinates.substr (2, 2)) };
}

struct PremoveCase
{
    const char* fen;
    int side;
    std::vector<const char*> premoves;   // "e1g1": from and to
    const char* expected;
};

TEST (Premoves, PositionAfterAQueue)
{
    const PremoveCase cases[] = {
        // Castling short, then a double push whose en-passant square is not kept.
        { "r3k2r/pppppppp/8/8/8/8/PPPPPPPP/R3K2R b KQkq - 0 1", white, { "e1g1", "a2a4" },
          "r3k2r/pppppppp/8/8/P7/8/1PPPPPPP/R4RK1 w kq - 0 1" },
        { "r3k2r/pppppppp/8/8/8/8/PPPPPPPP/R3K2R w KQkq - 0 1", white, { "e1c1", "c1b1" },
          "r3k2r/pppppppp/8/8/8/8/PPPPPPPP/1K1R3R w kq - 2 1" },
        { "r3k2r/pppppppp/8/8/8/8/PPPPPPPP/R3K2R w KQkq - 0 1", black, { "e8g8" },
          "r4rk1/pppppppp/8/8/8/8/PPPPPPPP/R3K2R b KQ - 1 2" },
        { "r3k2r/pppppppp/8/8/8/8/PPPPPPPP/R3K2R w KQkq - 0 1", black, { "e8c8", "h7h5" },
          "2kr3r/ppppppp1/8/7p/8/8/PPPPPPPP/R3K2R b KQ - 0 3" },
        // A king that steps away and back has still lost both rights.
        { "r3k2r/8/8/8/8/8/8/R3K2R w KQkq - 0 1", white, { "e1f1", "f1e1" },
          "r3k2r/8/8/8/8/8/8/R3K2R w kq - 2 1" },
        // Leaving a corner and capturing on one each remove that corner's right.
        { "r3k2r/8/8/8/8/8/8/R3K2R b KQkq - 0 1", white, { "a1a8", "h1h8" },
          "R3k2R/8/8/8/8/8/8/4K3 w - - 0 1" },
        { "r3k3/1P6/8/8/8/8/8/4K3 b q - 0 1", white, { "b7a8" },
          "Q3k3/8/8/8/8/8/8/4K3 w - - 0 1" },
        { "4k3/8/8/8/8/8/p7/4K3 w - - 0 1", black, { "a2a1" },
          "4k3/8/8/8/8/8/8/q3K3 b - - 0 2" },
        { "4k3/8/8/3pP3/8/8/8/4K3 w - d6 0 1", white, { "e5d6" },
          "4k3/8/3P4/8/8/8/8/4K3 w - - 0 1" },
        { "4k3/8/8/8/3Pp3/8/8/4K3 b - d3 0 1", black, { "e4d3" },
          "4k3/8/8/8/8/3p4/8/4K3 b - - 0 2" },
    };

    for (const auto& c : cases)
    {
        const auto start = fromFen (c.fen);

        // Queued as the player does it: each premove is looked up on the board the
        // ones before it leave.
        auto planned = start;
        planned.sideToMove = c.side;
        std::vector<ChessMove> queued;
        for (const auto* text : c.premoves)
        {
            const auto squares = squaresOf (text);
            const auto premove = findPremove (planned, squares.from, squares.to);
            ASSERT_FALSE (premove.isNone()) << c.fen << " " << text;
            queued.push_back (premove);
            planned = positionAfterPremoves (start, queued, c.side);
        }
        EXPECT_EQ (positionToFen (planned), c.expected) << c.fen;
    }
}

TEST (Premoves, CastlingRookSquares)
{
    const struct
    {
        const char* fen;
        const char* king;
        const char* rook;
    } cases[] = {
        { "r3k2r/8/8/8/8/8/8/R3K2R w KQkq - 0 1", "e1g1", "h1f1" },
        { "r3k2r/8/8/8/8/8/8/R3K2R w KQkq - 0 1", "e1c1", "a1d1" },
        { "r3k2r/8/8/8/8/8/8/R3K2R b KQkq - 0 1", "e8g8", "h8f8" },
        { "r3k2r/8/8/8/8/8/8/R3K2R b KQkq - 0 1", "e8c8", "a8d8" },
    };
    for (const auto& c : cases)
    {
        const auto king = squaresOf (c.king), rook = squaresOf (c.rook);
        const auto castling = findLegalMove (fromFen (c.fen), king.from, king.to);
        ASSERT_FALSE (castling.isNone()) << c.king;
        EXPECT_EQ (castlingRookSquares (castling).from, rook.from) << c.king;
        EXPECT_EQ (castlingRookSquares (castling).to, rook.to) << c.king;
    }

    const auto stepAside = findLegalMove (fromFen ("r3k2r/8/8/8/8/8/8/R3K2R w KQkq - 0 1"), squareNamed ("e1"), squareNamed ("f1"));
    ASSERT_FALSE (stepAside.isNone());
    EXPECT_EQ (castlingRookSquares (stepAside).from, -1);
}

TEST (Premoves, FindingMovesBetweenSquares)
{
    // The bishop on e2 is pinned to its king: its moves are premoves, not legal moves.
    const auto position = fromFen ("4k3/4r3/8/8/8/8/4B3/4K3 w - - 0 1");
    const struct
    {
        const char* move;
        bool legal, premove;
    } cases[] = {
        { "e1d1", true, true },
        { "e2d3", false, true },
        { "e2e4", false, false },   // not a bishop's move
        { "e1e2", false, false },   // onto its own piece
        { "e7e6", false, false },   // the side not to move
        { "d1d2", false, false },   // from an empty square
    };
    for (const auto& c : cases)
    {
        const auto squares = squaresOf (c.move);
        for (const auto& [found, expected] : { std::pair { findLegalMove (position, squares.from, squares.to), c.legal },
                                               std::pair { findPremove (position, squares.from, squares.to), c.premove } })
        {
            EXPECT_EQ (! found.isNone(), expected) << c.move;
            if (expected)
            {
                EXPECT_EQ (found.from, squares.from) << c.move;
                EXPECT_EQ (found.to, squares.to) << c.move;
                EXPECT_EQ (found.piece, position.board[(size_t) squares.from]) << c.move;
            }
        }
    }
}

} // namespace
} // namespace tavrel
