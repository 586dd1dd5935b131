/*
 * Puts the chess rules into the protocol's words: coordinate texts become moves, and a game status
 * becomes a winner and a reason. Nothing is kept between calls, and only playCoordinateMove
 * changes the position it is given.
 */
#include "server/chess_rules.h"

#include "chess/notation.h"

namespace tavrel::server
{

std::string playCoordinateMove (ChessPosition& position, std::string_view text)
{
    const auto move = findCoordinateMove (position, text);
    if (move.isNone())
        return {};
    position = makeMove (position, move);
    return moveToCoordinates (move);
}

GameEnd gameEndAfterMove (const ChessPosition& after)
{
    // The side to move is the one facing the end, so the winner has the opposite sign: white to
    // move in checkmate names black.
    const int mover = -after.sideToMove;
    switch (gameStatus (after))
    {
        case checkmate: return { colourName (mover), "checkmate" };
        case stalemate: return { "", "stalemate" };
        case draw: return { "", after.halfMoveClock >= 100 ? "fifty" : "insufficient" };
        default: return {};
    }
}

bool hasOnlyKing (const ChessPosition& position, int side)
{
    for (const auto square : position.board)
        if (square != 0 && colourOf (square) == side && kindOf (square) != king)
            return false;
    return true;
}

std::string illegalMoveIn (const ChessPosition& position)
{
    // Candidates that are well formed; the first that is not legal here is returned.
    static constexpr const char* candidates[] = { "e2e5", "e7e4", "a1h8", "h8a1", "d1d8", "b1b8", "g8g1" };
    for (const char* candidate : candidates)
    {
        // Each candidate is tried on a fresh copy, so the caller's position never changes.
        ChessPosition copy = position;
        if (playCoordinateMove (copy, candidate).empty())
            return candidate;
    }
    return "a1a1";
}

} // namespace tavrel::server
