#include "chess/openings.h"

#include "chess/notation.h"

#include <algorithm>
#include <functional>
#include <map>

namespace tavrel
{

namespace
{
    // The transparent comparison finds a key given as a view of a fixed buffer, so a
    // look-up allocates nothing.
    using OpeningMap = std::map<std::string, std::string, std::less<>>;

    // The position a row's moves reach from the start, or false when one of them fails.
    bool playRow (std::string_view moves, ChessPosition& position)
    {
        position = startPosition();
        while (! moves.empty())
        {
            const auto blank = std::min (moves.find (' '), moves.size());
            if (! applySanMove (position, moves.substr (0, blank)))
                return false;
            moves.remove_prefix (std::min (blank + 1, moves.size()));
        }
        return true;
    }

    // Only a row's final position is entered; a later row ending in the same position
    // replaces the earlier row's name.
    OpeningMap buildOpeningMap()
    {
        OpeningMap map;
        for (const auto& row : openingTable())
        {
            ChessPosition position;
            if (playRow (row.moves, position))
                map.insert_or_assign (openingKey (position), std::string (row.name));
        }
        return map;
    }

    const OpeningMap& openingMap()
    {
        static const OpeningMap map = buildOpeningMap();
        return map;
    }

    // Castling rights count as well: the start placement set up without them begins a
    // game that was not played from the start.
    bool isStandardStart (const ChessPosition& position) noexcept
    {
        static const auto start = fenBoardAndSide (startPosition());
        return fenBoardAndSide (position).view() == start.view()
            && position.castlingRights == startPosition().castlingRights;
    }
}

void prepareOpeningNames()
{
    openingMap();
    isStandardStart (startPosition());
}

std::string openingKey (const ChessPosition& position)
{
    return std::string (fenBoardAndSide (position).view());
}

std::string_view openingName (const ChessPosition* history, int plyCount)
{
    if (history == nullptr || plyCount <= 0 || ! isStandardStart (history[0]))
        return {};

    const auto& map = openingMap();
    const int lastPly = std::min (plyCount, openingSearchPlies);
    std::string_view name;
    for (int ply = 1; ply <= lastPly; ++ply)
    {
        const auto found = map.find (fenBoardAndSide (history[ply]).view());
        if (found != map.end())
            name = found->second;
    }
    return name;
}

} // namespace tavrel
