/*
 * Scores a position in one pass over the 64 squares. Material and square bonuses come from a table
 * filled at compile time out of the five non-king tables, while the two king tables are summed
 * apart until the pass has shown how much non-pawn material is left. Sums are kept from White's
 * view, with the colour as a sign of +1 or -1, and turned to the side to move in the last step.
 * The score reads the board and the side to move alone, so mate, stalemate and castling rights do
 * not enter it.
 */
#include "chess/evaluation.h"

#include <algorithm>

namespace tavrel
{

namespace
{
    using SquareTable = std::array<int, 64>;

    // Every table is laid out rank 8 first as seen by White (entry 0 = a8, entry 63 = h1).
    constexpr SquareTable pawnTable {
          0,   0,   0,   0,   0,   0,   0,   0,
         50,  50,  50,  50,  50,  50,  50,  50,
         10,  10,  20,  30,  30,  20,  10,  10,
          5,   5,  10,  25,  25,  10,   5,   5,
          0,   0,   0,  20,  20,   0,   0,   0,
          5,  -5, -10,   0,   0, -10,  -5,   5,
          5,  10,  10, -20, -20,  10,  10,   5,
          0,   0,   0,   0,   0,   0,   0,   0
    };

    constexpr SquareTable knightTable {
        -50, -40, -30, -30, -30, -30, -40, -50,
        -40, -20,   0,   0,   0,   0, -20, -40,
        -30,   0,  10,  15,  15,  10,   0, -30,
        -30,   5,  15,  20,  20,  15,   5, -30,
        -30,   0,  15,  20,  20,  15,   0, -30,
        -30,   5,  10,  15,  15,  10,   5, -30,
        -40, -20,   0,   5,   5,   0, -20, -40,
        -50, -40, -30, -30, -30, -30, -40, -50
    };

    constexpr SquareTable bishopTable {
        -20, -10, -10, -10, -10, -10, -10, -20,
        -10,   0,   0,   0,   0,   0,   0, -10,
        -10,   0,   5,  10,  10,   5,   0, -10,
        -10,   5,   5,  10,  10,   5,   5, -10,
        -10,   0,  10,  10,  10,  10,   0, -10,
        -10,  10,  10,  10,  10,  10,  10, -10,
        -10,   5,   0,   0,   0,   0,   5, -10,
        -20, -10, -10, -10, -10, -10, -10, -20
    };

    constexpr SquareTable rookTable {
          0,   0,   0,   0,   0,   0,   0,   0,
          5,  10,  10,  10,  10,  10,  10,   5,
         -5,   0,   0,   0,   0,   0,   0,  -5,
         -5,   0,   0,   0,   0,   0,   0,  -5,
         -5,   0,   0,   0,   0,   0,   0,  -5,
         -5,   0,   0,   0,   0,   0,   0,  -5,
         -5,   0,   0,   0,   0,   0,   0,  -5,
          0,   0,   0,   5,   5,   0,   0,   0
    };

    // Unlike the other tables, this one is not symmetric from left to right, so swapping the a-
    // and h-files would change scores.
    constexpr SquareTable queenTable {
        -20, -10, -10,  -5,  -5, -10, -10, -20,
        -10,   0,   0,   0,   0,   0,   0, -10,
        -10,   0,   5,   5,   5,   5,   0, -10,
         -5,   0,   5,   5,   5,   5,   0,  -5,
          0,   0,   5,   5,   5,   5,   0,  -5,
        -10,   5,   5,   5,   5,   5,   0, -10,
        -10,   0,   5,   0,   0,   0,   0, -10,
        -20, -10, -10,  -5,  -5, -10, -10, -20
    };

    constexpr SquareTable kingMiddleGameTable {
        -30, -40, -40, -50, -50, -40, -40, -30,
        -30, -40, -40, -50, -50, -40, -40, -30,
        -30, -40, -40, -50, -50, -40, -40, -30,
        -30, -40, -40, -50, -50, -40, -40, -30,
        -20, -30, -30, -40, -40, -30, -30, -20,
        -10, -20, -20, -20, -20, -20, -20, -10,
         20,  20,   0,   0,   0,   0,  20,  20,
         20,  30,  10,   0,   0,  10,  30,  20
    };

    constexpr SquareTable kingEndGameTable {
        -50, -40, -30, -20, -20, -30, -40, -50,
        -30, -20, -10,   0,   0, -10, -20, -30,
        -30, -10,  20,  30,  30,  20, -10, -30,
        -30, -10,  30,  40,  40,  30, -10, -30,
        -30, -10,  30,  40,  40,  30, -10, -30,
        -30, -10,  20,  30,  30,  20, -10, -30,
        -30, -30,   0,   0,   0,   0, -30, -30,
        -50, -30, -30, -30, -30, -30, -30, -50
    };

    // Material plus square bonus by piece kind; the king's square bonus is blended apart.
    constexpr auto pieceSquareValues = []
    {
        // The order must follow the piece kinds, because kind - 1 is the index: pawn (1) reads the
        // first table, queen (5) the last.
        const std::array<const SquareTable*, 5> tables { &pawnTable, &knightTable, &bishopTable, &rookTable, &queenTable };
        // Rows 0 (empty) and 6 (king) stay zero; the loop fills rows 1 to 5.
        std::array<SquareTable, 7> values {};
        for (int kind = pawn; kind < king; ++kind)
            for (size_t entry = 0; entry < 64; ++entry)
                values[(size_t) kind][entry] = pieceValue[(size_t) kind] + (*tables[(size_t) kind - 1])[entry];
        return values;
    }();
}

int evaluate (const ChessPosition& position) noexcept
{
    int material = 0, nonPawnMaterial = 0, kingMiddleGame = 0, kingEndGame = 0;

    for (int square = 0; square < 64; ++square)
    {
        const int piece = position.board[(size_t) square];
        if (piece == 0)
            continue;

        const int colour = colourOf (piece), kind = kindOf (piece);
        // White reads the tables mirrored, so both sides see their own back rank last.
        const auto entry = (size_t) (colour == white ? square ^ 56 : square);

        if (kind == king)
        {
            kingMiddleGame += colour * kingMiddleGameTable[entry];
            kingEndGame += colour * kingEndGameTable[entry];
            continue;
        }

        material += colour * pieceSquareValues[(size_t) kind][entry];
        // Counted without the colour sign, since the phase depends on what both sides have left
        // together.
        if (kind != pawn)
            nonPawnMaterial += pieceValue[(size_t) kind];
    }

    // The start position holds 6400, above the full-phase mark, so the cap keeps the end-game
    // weight from going negative. Promotions can raise the sum in the same way.
    const float phase = std::min (1.0f, (float) nonPawnMaterial / (float) fullPhaseMaterial);
    // With 3100 left the phase is 0.5, and a white king on e1 adds (-30 + 0) / 2 = -15. The cast
    // cuts toward zero, so a position with colours and ranks swapped gets the exact opposite sum.
    const auto kingTerm = (int) ((1.0f - phase) * (float) kingEndGame + phase * (float) kingMiddleGame);
    return (material + kingTerm) * position.sideToMove;
}

} // namespace tavrel
