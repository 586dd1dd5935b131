#pragma once

// The stand-in server's use of the project's chess rules: coordinate move texts,
// legality, and the end of a game exactly where gameStatus ends it.

#include "chess/position.h"

#include <string>
#include <string_view>

namespace tavrel::server
{

// Plays `text` ("e2e4", "e7e8q") when it is a legal move in `position`, and returns the
// move's canonical text (lower case, the promotion letter of a promotion always written).
// A promotion without a letter is a queen; a letter on a move that is no promotion, or one
// that names a piece the rules do not promote to, makes the move illegal. Returns the empty
// text, and leaves `position` as it was, for an illegal or unreadable move.
std::string playCoordinateMove (ChessPosition& position, std::string_view text);

// How a game stands after a move: empty reason while it goes on.
struct GameEnd
{
    std::string winner;   // "white", "black" or empty for no winner
    std::string reason;   // "checkmate", "stalemate", "fifty", "insufficient" or empty
};

// The end that the project's gameStatus gives the position reached by a move.
GameEnd gameEndAfterMove (const ChessPosition& after);

// True when `side` has nothing but its king (it cannot mate: a flag against it is a draw).
bool hasOnlyKing (const ChessPosition&, int side);

// A coordinate text that is well formed but no legal move of the side to move.
std::string illegalMoveIn (const ChessPosition&);

// "white" or "black".
inline const char* colourName (int side) { return side == white ? "white" : "black"; }

} // namespace tavrel::server
