#pragma once

#include "chess/position.h"

#include <cstdlib>

namespace tavrel
{

inline int countKings (const ChessPosition& position, int side)
{
    int kings = 0;
    for (const auto square : position.board)
        kings += square == king * side;
    return kings;
}

// Every square holds a piece code, and with one king a side no king is ever captured.
// (Text may set up several kings of a colour; only the first one is guarded.)
inline void checkBoard (const ChessPosition& position, int whiteKings, int blackKings)
{
    for (const auto square : position.board)
        if (square < -king || square > king)
            std::abort();
    if (whiteKings == 1 && blackKings == 1
        && (countKings (position, white) != 1 || countKings (position, black) != 1))
        std::abort();
}

// Plays the first, middle and last legal move in turn for a few plies, checking the board each time.
inline void playOn (ChessPosition position, int plies)
{
    const int whiteKings = countKings (position, white), blackKings = countKings (position, black);
    for (int ply = 0; ply < plies; ++ply)
    {
        MoveList moves;
        generateLegalMoves (position, moves);
        gameStatus (position);
        if (moves.count == 0)
            return;
        for (const auto& move : moves)
        {
            if (move.from < 0 || move.from > 63 || move.to < 0 || move.to > 63)
                std::abort();
            checkBoard (makeMove (position, move), whiteKings, blackKings);
        }
        position = makeMove (position, moves.moves[(size_t) ((ply * 7) % moves.count)]);
    }
}

} // namespace tavrel
