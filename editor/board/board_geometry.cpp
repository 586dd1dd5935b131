/*
 * Converts between points and squares and works out what the board shows for a move, keeping no
 * state beyond one table built on first use. Squares are numbered rank * 8 + file, and flipping
 * mirrors both axes, so squareAtPoint and squareCell undo each other for the same cell size and
 * flag. Premove lines are played on a copy, leaving the caller's position as it was.
 */
#include "editor/board/board_geometry.h"

#include <algorithm>
#include <cmath>

namespace tavrel
{

int squareAtPoint (juce::Point<float> point, float cell, bool flipped) noexcept
{
    // Checked before the casts, which round towards zero: a point at -0.5 would otherwise land on
    // file 0.
    if (point.x < 0.0f || point.y < 0.0f || cell <= 0.0f)
        return -1;
    const int file = (int) (point.x / cell);
    const int row = (int) (point.y / cell);
    if (file > 7 || row > 7)
        return -1;
    return flipped ? row * 8 + (7 - file) : (7 - row) * 8 + file;
}

juce::Rectangle<float> squareCell (int square, float cell, bool flipped) noexcept
{
    const int file = flipped ? 7 - fileOf (square) : fileOf (square);
    const int rank = flipped ? 7 - rankOf (square) : rankOf (square);
    return { (float) file * cell, (float) (7 - rank) * cell, cell, cell };
}

const std::array<int, 64>& centreOutRanks() noexcept
{
    static const auto ranks = []
    {
        struct Entry
        {
            int square;
            long distance;
            double angle;
        };
        std::array<Entry, 64> entries {};
        for (int square = 0; square < 64; ++square)
        {
            const double dx = fileOf (square) - 3.5, dy = rankOf (square) - 3.5;
            // The offsets are halves, so four times the squared distance is a whole number (2 for
            // d4) and equal distances tie exactly, leaving the angle to decide.
            entries[(size_t) square] = { square, std::lround ((dx * dx + dy * dy) * 4.0), std::atan2 (dy, dx) };
        }
        std::stable_sort (entries.begin(), entries.end(), [] (const Entry& a, const Entry& b)
        {
            return a.distance != b.distance ? a.distance < b.distance : a.angle < b.angle;
        });
        std::array<int, 64> result {};
        for (int i = 0; i < 64; ++i)
            result[(size_t) entries[(size_t) i].square] = i;
        return result;
    }();
    return ranks;
}

MovePath movePathOf (const ChessMove& move) noexcept
{
    MovePath path;
    if (move.from < 0 || move.to < 0)
        return path;
    const int from = move.from, to = move.to;
    const int df = fileOf (to) - fileOf (from), dr = rankOf (to) - rankOf (from);
    path.squares[(size_t) path.count++] = from;
    if (kindOf (move.piece) == knight)
    {
        // g1 to f3 goes two ranks up, so the corner is g3.
        const int corner = std::abs (df) == 2 ? squareAt (fileOf (to), rankOf (from)) : squareAt (fileOf (from), rankOf (to));
        path.squares[(size_t) path.count++] = corner;
    }
    else
    {
        const int stepFile = (df > 0) - (df < 0), stepRank = (dr > 0) - (dr < 0);
        int file = fileOf (from) + stepFile, rank = rankOf (from) + stepRank;
        // Stops one short of the array's end to keep room for the target: a1 to a8 fills all eight
        // places. The board check ends a walk that misses the target.
        while (isOnBoard (file, rank) && squareAt (file, rank) != to && path.count < (int) path.squares.size() - 1)
        {
            path.squares[(size_t) path.count++] = squareAt (file, rank);
            file += stepFile;
            rank += stepRank;
        }
    }
    path.squares[(size_t) path.count++] = to;
    return path;
}

PremoveLine playPremoveLine (const ChessPosition& position, std::span<const ChessMove> premoves, int humanSide) noexcept
{
    PremoveLine line { position, 0 };
    for (const auto& premove : premoves)
    {
        if (premove.from < 0 || premove.to < 0 || colourOf (line.position.board[(size_t) premove.from]) != humanSide)
            break;
        // Premoves follow one another without a reply, so the turn is given back to the user
        // before each.
        line.position.sideToMove = humanSide;
        line.position.enPassantSquare = -1;
        line.position = makeMove (line.position, premove);
        ++line.premovesShown;
    }
    return line;
}

} // namespace tavrel
