/*
 * Generates moves in two stages and judges from them whether the game is over. The pseudo-legal
 * stage walks the board from a1 to h8 and adds what each piece of the side to move can do, without
 * regard to its own king's safety. The legal stage plays each of those moves on a copy of the
 * position and keeps the ones that leave the mover's king unattacked. Move look-up and game status
 * both build on the legal list. The order of the list is fixed by the square scan and the step
 * tables, and callers that take the first match depend on it.
 */
#include "chess/position.h"

#include "chess/directions.h"

namespace tavrel
{

namespace
{
    // Piece and captured carry the colour as their sign, while promotion is a plain kind that
    // makeMove multiplies by the side.
    ChessMove makeMoveRecord (int from, int to, int piece, int captured, int promotion = 0, std::uint8_t flags = 0) noexcept
    {
        return { (std::int8_t) from, (std::int8_t) to, (std::int8_t) piece, (std::int8_t) captured, (std::int8_t) promotion, flags };
    }

    // Needs no side: a pawn moves forwards, so the rank it steps to can be the far one but not its
    // own back rank.
    bool isLastRank (int rank) noexcept { return rank == 0 || rank == 7; }

    void generatePawnMoves (const ChessPosition& position, int from, MoveList& out) noexcept
    {
        const int side = position.sideToMove;
        const int piece = pawn * side;
        const int file = fileOf (from), rank = rankOf (from);
        const int nextRank = rank + side;
        // A position read from FEN may have a pawn on its last rank. Such a pawn has no moves, and
        // going on would index outside the board.
        if (nextRank < 0 || nextRank > 7)
            return;

        // Promotion is to a queen alone, so one pawn step gives one move, and origin and target
        // are enough to identify it.
        const int promotion = isLastRank (nextRank) ? queen : 0;
        const int single = squareAt (file, nextRank);
        if (position.board[(size_t) single] == 0)
        {
            out.add (makeMoveRecord (from, single, piece, 0, promotion));

            const int startRank = side == white ? 1 : 6;
            const int twoAhead = squareAt (file, rank + 2 * side);
            // The rank test must come first: for a pawn further up, twoAhead can lie off the board
            // and must not be used as an index. Being nested in the single-step test, this also
            // requires the square in between to be empty.
            if (rank == startRank && position.board[(size_t) twoAhead] == 0)
                out.add (makeMoveRecord (from, twoAhead, piece, 0, 0, doublePushFlag));
        }

        for (const int fileStep : { -1, 1 })
        {
            const int targetFile = file + fileStep;
            // Without this test an a-file pawn would wrap round to the h-file of a neighbouring
            // rank.
            if (targetFile < 0 || targetFile > 7)
                continue;

            const int target = squareAt (targetFile, nextRank);
            const int occupant = position.board[(size_t) target];
            if (colourOf (occupant) == -side)
            {
                // Captures onto the last rank carry the promotion too.
                out.add (makeMoveRecord (from, target, piece, occupant, promotion));
            }
            else if (target == position.enPassantSquare && occupant == 0
                     && position.board[(size_t) (target - 8 * side)] == -pawn * side)
            {
                // Only a real double-pushed pawn can be taken: an en-passant field read
                // from text may point anywhere, and must never remove another piece.
                out.add (makeMoveRecord (from, target, piece, -pawn * side, 0, enPassantFlag));
            }
        }
    }

    void generateStepMoves (const ChessPosition& position, int from, const auto& steps, MoveList& out) noexcept
    {
        const int side = position.sideToMove;
        const int piece = position.board[(size_t) from];
        for (const auto& step : steps)
        {
            // File and rank are stepped separately so that a step over the edge shows up as a
            // coordinate outside the board instead of wrapping to another rank.
            const int f = fileOf (from) + step.file, r = rankOf (from) + step.rank;
            if (! isOnBoard (f, r))
                continue;
            const int target = squareAt (f, r);
            const int occupant = position.board[(size_t) target];
            if (colourOf (occupant) != side)
                out.add (makeMoveRecord (from, target, piece, occupant));
        }
    }

    // Follows each ray until the edge, an own piece, which is left out, or an enemy piece, which
    // is included as a capture.
    void generateSliderMoves (const ChessPosition& position, int from, const auto& rays, MoveList& out) noexcept
    {
        const int side = position.sideToMove;
        const int piece = position.board[(size_t) from];
        for (const auto& ray : rays)
        {
            for (int f = fileOf (from) + ray.file, r = rankOf (from) + ray.rank; isOnBoard (f, r); f += ray.file, r += ray.rank)
            {
                const int target = squareAt (f, r);
                const int occupant = position.board[(size_t) target];
                if (colourOf (occupant) == side)
                    break;
                out.add (makeMoveRecord (from, target, piece, occupant));
                if (occupant != 0)
                    break;
            }
        }
    }

    void generateCastlingMoves (const ChessPosition& position, int from, MoveList& out) noexcept
    {
        const int side = position.sideToMove;
        const int backRank = side == white ? 0 : 56;
        // The king must stand on e1 (4) or e8 (60) and must not be in check. Rights read from FEN
        // say nothing about where the king really is.
        if (from != backRank + 4 || isSquareAttacked (position, from, -side))
            return;

        const auto isEmpty = [&] (int file) { return position.board[(size_t) (backRank + file)] == 0; };
        // Testing with the king still at home is enough: a rook or queen whose line along the rank
        // is blocked by the king already attacks the king's square, and that was ruled out above.
        const auto isSafe = [&] (int file) { return ! isSquareAttacked (position, backRank + file, -side); };
        // Rights taken from FEN are not checked against the board, so the rook is looked for here;
        // makeMove moves whatever stands on the corner.
        const auto ownRookOn = [&] (int file) { return position.board[(size_t) (backRank + file)] == rook * side; };

        const int shortRight = side == white ? whiteShort : blackShort;
        const int longRight = side == white ? whiteLong : blackLong;

        if ((position.castlingRights & shortRight) && isEmpty (5) && isEmpty (6) && ownRookOn (7)
            && isSafe (5) && isSafe (6))
            out.add (makeMoveRecord (from, backRank + 6, king * side, 0, 0, shortCastleFlag));

        // The b-square must be empty but may be attacked: the king never crosses it.
        if ((position.castlingRights & longRight) && isEmpty (3) && isEmpty (2) && isEmpty (1) && ownRookOn (0)
            && isSafe (3) && isSafe (2))
            out.add (makeMoveRecord (from, backRank + 2, king * side, 0, 0, longCastleFlag));
    }
}

void generatePseudoLegalMoves (const ChessPosition& position, MoveList& out) noexcept
{
    out.clear();
    const int side = position.sideToMove;

    for (int square = 0; square < 64; ++square)
    {
        const int piece = position.board[(size_t) square];
        if (colourOf (piece) != side)
            continue;

        switch (kindOf (piece))
        {
            case pawn:   generatePawnMoves (position, square, out); break;
            case knight: generateStepMoves (position, square, knightSteps, out); break;
            case bishop: generateSliderMoves (position, square, bishopRays, out); break;
            case rook:   generateSliderMoves (position, square, rookRays, out); break;
            case queen:
                generateSliderMoves (position, square, rookRays, out);
                // The queen's moves are the rook's followed by the bishop's; the two sets of rays
                // do not overlap.
                generateSliderMoves (position, square, bishopRays, out);
                break;
            case king:
                generateStepMoves (position, square, kingSteps, out);
                generateCastlingMoves (position, square, out);
                break;
            default: break;
        }
    }
}

void generateLegalMoves (const ChessPosition& position, MoveList& out) noexcept
{
    MoveList pseudo;
    // Pseudo-legal moves go to a local list so that out can be filled with the surviving ones.
    generatePseudoLegalMoves (position, pseudo);
    out.clear();

    const int side = position.sideToMove;
    // Only a king move can change which square holds the mover's first king.
    const int kingBefore = kingSquare (position, side);

    for (const auto& move : pseudo)
    {
        const ChessPosition after = makeMove (position, move);
        const int kingNow = kindOf (move.piece) == king ? kingSquare (after, side) : kingBefore;
        // Covers pins, checks left standing, king steps into attack and en-passant captures that
        // open a line, since the attack is tested on the board after the move. If the mover has no
        // king, kingNow is -1, which counts as unattacked, and every pseudo-legal move stays.
        if (! isSquareAttacked (after, kingNow, -side))
            out.add (move);
    }
}

ChessMove findLegalMove (const ChessPosition& position, int from, int to) noexcept
{
    MoveList legal;
    generateLegalMoves (position, legal);
    // At most one legal move shares an origin and a target, because promotion has a single choice
    // and castling moves the king two files.
    return legal.find (from, to);
}

GameStatus gameStatus (const ChessPosition& position) noexcept
{
    MoveList legal;
    generateLegalMoves (position, legal);

    // This must come before the clock test: a mating move that also brings the clock to 100 counts
    // as checkmate.
    if (legal.count == 0)
        return isInCheck (position) ? checkmate : stalemate;

    // The clock counts single plies, so 100 means fifty moves by each side without a capture or
    // pawn move.
    if (position.halfMoveClock >= 100)
        return draw;

    // A single piece other than a king keeps the game going, so the draw below is for bare kings.
    for (const auto square : position.board)
        if (square != 0 && kindOf (square) != king)
            return ongoing;
    return draw;
}

} // namespace tavrel
