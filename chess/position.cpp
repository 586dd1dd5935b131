/*
 * Holds the rules that act on a single position: the starting set-up, finding a king, testing
 * whether a square is attacked and playing a move. The attack test looks outward from the square
 * in question instead of generating the enemy's moves, and the check test and move generator rest
 * on it. makeMove returns a changed copy and leaves its input alone, so callers can try a move and
 * drop the result without undoing anything. It does not test whether the move is legal.
 */
#include "chess/position.h"

#include "chess/directions.h"

namespace tavrel
{

ChessPosition startPosition() noexcept
{
    constexpr std::array<std::int8_t, 8> backRank { rook, knight, bishop, queen, king, bishop, knight, rook };

    ChessPosition position;
    for (int file = 0; file < 8; ++file)
    {
        position.board[(size_t) squareAt (file, 0)] = backRank[(size_t) file];
        position.board[(size_t) squareAt (file, 1)] = pawn;
        position.board[(size_t) squareAt (file, 6)] = -pawn;
        // Black's pieces are the same kinds with a negative sign, file by file, so the queens and
        // the kings face each other.
        position.board[(size_t) squareAt (file, 7)] = (std::int8_t) -backRank[(size_t) file];
    }
    position.castlingRights = whiteShort | whiteLong | blackShort | blackLong;
    return position;
}

// Returns the lowest-numbered king of the side, or -1 if it has none.
int kingSquare (const ChessPosition& position, int side) noexcept
{
    const auto wanted = (std::int8_t) (king * side);
    for (int square = 0; square < 64; ++square)
        if (position.board[(size_t) square] == wanted)
            return square;
    return -1;
}

namespace
{
    int pieceAt (const ChessPosition& position, int file, int rank) noexcept
    {
        return position.board[(size_t) squareAt (file, rank)];
    }

    // The attacker is a signed piece value, so kind and colour are compared at once.
    bool stepAttacks (const ChessPosition& position, int file, int rank, const auto& steps, int attacker) noexcept
    {
        for (const auto& step : steps)
        {
            const int f = file + step.file, r = rank + step.rank;
            if (isOnBoard (f, r) && pieceAt (position, f, r) == attacker)
                return true;
        }
        return false;
    }

    bool rayAttacks (const ChessPosition& position, int file, int rank, const auto& rays, int slider, int by) noexcept
    {
        for (const auto& ray : rays)
        {
            for (int f = file + ray.file, r = rank + ray.rank; isOnBoard (f, r); f += ray.file, r += ray.rank)
            {
                const int piece = pieceAt (position, f, r);
                if (piece == 0)
                    continue;
                // The first piece met on a ray decides: it attacks, or it shields the square from
                // whatever stands behind it. Queens match here for both rook and bishop rays.
                if (piece == slider * by || piece == queen * by)
                    return true;
                break;
            }
        }
        return false;
    }
}

bool isSquareAttacked (const ChessPosition& position, int square, int by) noexcept
{
    // Accepts the -1 that kingSquare gives for a missing king, so a side without a king is not in
    // check.
    if (square < 0 || square > 63)
        return false;

    const int file = fileOf (square), rank = rankOf (square);

    // A pawn of `by` attacks diagonally forwards, so it stands one rank behind the square.
    for (const int fileStep : { -1, 1 })
    {
        // White pawns attacking e4 stand on d3 and f3, one rank lower; for Black, by is -1 and the
        // rank is one higher.
        const int f = file + fileStep, r = rank - by;
        if (isOnBoard (f, r) && pieceAt (position, f, r) == pawn * by)
            return true;
    }

    // Knight and king steps can be followed backwards from the target because their reach is the
    // same in both directions. Pins are ignored, so a pinned piece still attacks.
    return stepAttacks (position, file, rank, knightSteps, knight * by)
        || stepAttacks (position, file, rank, kingSteps, king * by)
        || rayAttacks (position, file, rank, rookRays, rook, by)
        || rayAttacks (position, file, rank, bishopRays, bishop, by);
}

bool isInCheck (const ChessPosition& position) noexcept
{
    return isSquareAttacked (position, kingSquare (position, position.sideToMove), -position.sideToMove);
}

ChessPosition makeMove (const ChessPosition& before, const ChessMove& move) noexcept
{
    ChessPosition after = before;
    const int side = before.sideToMove;
    const int from = move.from, to = move.to;

    // Kept before the square is cleared; the king and pawn tests below need the piece as it was,
    // even after a promotion.
    const auto moving = after.board[(size_t) from];
    after.board[(size_t) from] = 0;

    if (move.flags & enPassantFlag)
        after.board[(size_t) (to - 8 * side)] = 0;

    after.board[(size_t) to] = move.promotion != 0 ? (std::int8_t) (side * move.promotion) : moving;

    // The king has already moved by the lines above, and this brings the rook over; a negative
    // origin means the move is not castling.
    if (const auto rookSquares = castlingRookSquares (move); rookSquares.from >= 0)
    {
        after.board[(size_t) rookSquares.to] = after.board[(size_t) rookSquares.from];
        after.board[(size_t) rookSquares.from] = 0;
    }

    if (kindOf (moving) == king)
        after.castlingRights &= ~castlingRightsOfSide (side);

    // Anything leaving or arriving on a corner removes that corner's right.
    after.castlingRights &= ~(castlingRightOfCorner (from) | castlingRightOfCorner (to));

    // The midpoint is the square jumped over: e2-e4 gives (12 + 28) / 2 = 20, e3. Any other move
    // clears it, so the chance to capture en passant lasts one ply.
    after.enPassantSquare = (move.flags & doublePushFlag) ? (from + to) / 2 : -1;
    after.halfMoveClock = (kindOf (moving) == pawn || move.captured != 0) ? 0 : before.halfMoveClock + 1;
    if (side == black)
        ++after.fullMoveNumber;
    after.sideToMove = -side;
    return after;
}

} // namespace tavrel
