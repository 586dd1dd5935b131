#pragma once

// The chess position and move model, move generation and the game-status rule.
// Plain values and free functions: no allocation, no exceptions, no shared state,
// so every thread can call them on its own copies.

#include <array>
#include <cstddef>
#include <cstdint>

namespace tavrel
{

// Piece kinds; a board square holds kind x colour (positive white, negative black).
enum PieceKind : int
{
    empty = 0,
    pawn = 1,
    knight = 2,
    bishop = 3,
    rook = 4,
    queen = 5,
    king = 6
};

constexpr int white = 1;
constexpr int black = -1;

constexpr int fileOf (int square) noexcept { return square & 7; }
constexpr int rankOf (int square) noexcept { return square >> 3; }
constexpr int squareAt (int file, int rank) noexcept { return rank * 8 + file; }
constexpr bool isOnBoard (int file, int rank) noexcept { return file >= 0 && file < 8 && rank >= 0 && rank < 8; }
constexpr int colourOf (int boardValue) noexcept { return (boardValue > 0) - (boardValue < 0); }
constexpr int kindOf (int boardValue) noexcept { return boardValue < 0 ? -boardValue : boardValue; }

// Castling right bits.
constexpr int whiteShort = 1;
constexpr int whiteLong = 2;
constexpr int blackShort = 4;
constexpr int blackLong = 8;

// Move flag bits.
constexpr std::uint8_t enPassantFlag = 1;
constexpr std::uint8_t shortCastleFlag = 2;
constexpr std::uint8_t longCastleFlag = 4;
constexpr std::uint8_t doublePushFlag = 8;

struct ChessPosition
{
    std::array<std::int8_t, 64> board {};   // a1 = 0 .. h8 = 63
    std::int32_t sideToMove = white;
    std::int32_t castlingRights = 0;
    std::int32_t enPassantSquare = -1;
    std::int32_t halfMoveClock = 0;
    std::int32_t fullMoveNumber = 1;

    bool operator== (const ChessPosition&) const = default;
};

struct ChessMove
{
    std::int8_t from = -1;
    std::int8_t to = -1;
    std::int8_t piece = 0;
    std::int8_t captured = 0;
    std::int8_t promotion = 0;
    std::uint8_t flags = 0;

    bool isNone() const noexcept { return from < 0; }

    // Two moves are the same move for matching when origin, target and promotion agree.
    bool sameMoveAs (const ChessMove& other) const noexcept
    {
        return from == other.from && to == other.to && promotion == other.promotion;
    }
};

static_assert (sizeof (ChessMove) == 6);

// The castling rights `side` owns.
constexpr int castlingRightsOfSide (int side) noexcept
{
    return side == white ? (whiteShort | whiteLong) : (blackShort | blackLong);
}

// The castling right whose rook starts on `square`, or 0 for any other square.
constexpr int castlingRightOfCorner (int square) noexcept
{
    switch (square)
    {
        case 0:  return whiteLong;
        case 7:  return whiteShort;
        case 56: return blackLong;
        case 63: return blackShort;
        default: return 0;
    }
}

struct RookSquares
{
    int from = -1;
    int to = -1;
};

// Where the rook of a castling starts and lands; {-1, -1} for a move that is no castling.
constexpr RookSquares castlingRookSquares (const ChessMove& move) noexcept
{
    if (move.flags & shortCastleFlag)
        return { move.from + 3, move.from + 1 };
    if (move.flags & longCastleFlag)
        return { move.from - 4, move.from - 1 };
    return {};
}

struct MoveList
{
    static constexpr int capacity = 256;

    std::array<ChessMove, capacity> moves;
    std::int32_t count = 0;

    void clear() noexcept { count = 0; }

    // A full list drops further moves silently.
    void add (const ChessMove& move) noexcept
    {
        if (count < capacity)
            moves[(size_t) count++] = move;
    }

    const ChessMove* begin() const noexcept { return moves.data(); }
    const ChessMove* end() const noexcept { return moves.data() + count; }

    // The first move from `from` to `to`, or the no-move value.
    ChessMove find (int from, int to) const noexcept
    {
        for (const auto& move : *this)
            if (move.from == from && move.to == to)
                return move;
        return {};
    }
};

enum GameStatus : int
{
    ongoing = 0,
    checkmate = 1,
    stalemate = 2,
    draw = 3,
    lostOnTime = 4,  // the processor's own game state; never returned by gameStatus
    decidedOnline = 5   // the processor's own too: an online game the server ended otherwise
};

// The standard start position.
ChessPosition startPosition() noexcept;

// The first square (scanning a1..h8) holding the king of `side`, or -1.
int kingSquare (const ChessPosition&, int side) noexcept;

// True when a piece of colour `by` attacks `square`; false for a negative square.
bool isSquareAttacked (const ChessPosition&, int square, int by) noexcept;

// True when the side to move's king is attacked.
bool isInCheck (const ChessPosition&) noexcept;

// Every move of the side to move that obeys piece movement, captures and castling
// conditions, without testing whether it leaves the mover's king attacked.
void generatePseudoLegalMoves (const ChessPosition&, MoveList& out) noexcept;

// The pseudo-legal moves, in the same order, that do not leave the mover's king attacked.
void generateLegalMoves (const ChessPosition&, MoveList& out) noexcept;

// The first legal move of the side to move from `from` to `to`, or the no-move value.
ChessMove findLegalMove (const ChessPosition&, int from, int to) noexcept;

// The position after `move`; the move is trusted, not validated.
ChessPosition makeMove (const ChessPosition&, const ChessMove& move) noexcept;

GameStatus gameStatus (const ChessPosition&) noexcept;

// No game is longer: every pawn move (at most 96 a side) and capture (at most 30) starts
// the fifty-move count again, and 100 plies without one end the game.
inline constexpr int longestGamePlies = (2 * 96 + 30 + 1) * 100;

} // namespace tavrel
