#include "chess/premoves.h"

#include <utility>

namespace tavrel
{

namespace
{
    // Like makeMove, but the piece comes from the queued move, not the board: the
    // opponent may since have taken it or moved onto its squares.
    void playPremove (ChessPosition& position, const ChessMove& premove, int side) noexcept
    {
        auto& board = position.board;
        const int from = premove.from, to = premove.to;
        board[(size_t) from] = 0;
        if (premove.flags & enPassantFlag)
            board[(size_t) (to - 8 * side)] = 0;
        board[(size_t) to] = (std::int8_t) (premove.promotion != 0 ? premove.promotion * side : premove.piece);

        // Swapped, not moved, so that no piece an opponent's reply put there can vanish.
        if (const auto rookSquares = castlingRookSquares (premove); rookSquares.from >= 0)
            std::swap (board[(size_t) rookSquares.from], board[(size_t) rookSquares.to]);

        if (kindOf (premove.piece) == king)
            position.castlingRights &= ~castlingRightsOfSide (side);
        position.castlingRights &= ~(castlingRightOfCorner (from) | castlingRightOfCorner (to));

        position.halfMoveClock = (kindOf (premove.piece) == pawn || premove.captured != 0) ? 0 : position.halfMoveClock + 1;
        if (side == black)
            ++position.fullMoveNumber;
    }
}

ChessPosition positionAfterPremoves (const ChessPosition& position, std::span<const ChessMove> premoves, int side) noexcept
{
    auto after = position;
    for (const auto& premove : premoves)
        playPremove (after, premove, side);
    after.sideToMove = side;
    // Taking en passant needs the opponent's last move, which no premove can know.
    after.enPassantSquare = -1;
    return after;
}

ChessMove findPremove (const ChessPosition& afterQueued, int from, int to) noexcept
{
    MoveList moves;
    generatePseudoLegalMoves (afterQueued, moves);
    return moves.find (from, to);
}

} // namespace tavrel
