/*
 * Turns a recorded game into text and back. Writing puts the moves and their qualities into two
 * parallel texts. Reading splits both with the same splitter and plays the moves in order from the
 * start, working out each ply's SAN and resulting position again. Each group is matched against
 * the legal moves of the position the previous ply left, so the first group that names none ends
 * the replay.
 */
#include "processor/state/stored_game.h"

#include "chess/notation.h"
#include "processor/support/number_text.h"

#include <algorithm>
#include <optional>
#include <string>
#include <string_view>

namespace tavrel
{

namespace
{
    // The largest move clocks a stored position keeps: far beyond any game, and far from
    // overflowing as the game goes on.
    constexpr int maxMoveClock = 1000000;

    // Both lie just outside the squares 0 to 63, so clamping to them cannot turn a bad number into
    // a real square: 70 becomes 64, not 63.
    constexpr int noSquare = -1, pastLastSquare = 64;

    // The pieces of a text between separators, one at a time, empty ones included.
    class Pieces
    {
    public:
        Pieces (std::string_view textToSplit, char separatorChar) : rest (textToSplit), separator (separatorChar) {}

        std::optional<std::string_view> next()
        {
            if (finished)
                return std::nullopt;
            const auto end = rest.find (separator);
            const auto piece = rest.substr (0, end);
            // With no separator left, the remainder is the last piece. A text that ends in a
            // separator therefore gives one empty piece more: "a;" yields "a" and then "".
            if (end == std::string_view::npos)
                finished = true;
            else
                rest.remove_prefix (end + 1);
            return piece;
        }

        std::optional<std::string_view> nextNotEmpty()
        {
            auto piece = next();
            while (piece && piece->empty())
                piece = next();
            return piece;
        }

    private:
        // A view, not a copy: the text must outlive the splitter and the pieces taken from it.
        std::string_view rest;
        char separator;
        bool finished = false;
    };

    // A number piece held to [low, high] before it becomes an integer; a missing or
    // unreadable one is 0, one that is not finite `fallback`.
    int integerPiece (std::optional<std::string_view> piece, int low, int high, int fallback)
    {
        // A missing piece is clamped like any other number, so its 0 comes out as 1 when low is 1.
        const auto value = piece ? numberIn (*piece) : std::optional<double> (0.0);
        return value ? clampedInteger (*value, low, high) : fallback;
    }

    // The legal move of `position` a group "origin-target-promotion" names; the last one
    // when several do. Numbers off the board match nothing.
    ChessMove moveNamedBy (const ChessPosition& position, std::string_view group)
    {
        Pieces numbers (group, '-');
        const int from = integerPiece (numbers.next(), noSquare, pastLastSquare, noSquare);
        const int to = integerPiece (numbers.next(), noSquare, pastLastSquare, noSquare);
        // The bounds leave room on both sides of 0 to king, so an out-of-range number is not
        // clamped onto a kind in that range.
        const int promotion = integerPiece (numbers.next(), -1, king + 1, -1);

        MoveList legal;
        generateLegalMoves (position, legal);
        // Stays a default move when nothing matches, which replayGame takes as the end of the
        // game.
        ChessMove named;
        for (const auto& move : legal)
            if (move.from == from && move.to == to && move.promotion == promotion)
                named = move;
        return named;
    }

    std::uint8_t qualityPiece (std::optional<std::string_view> piece)
    {
        const auto value = piece ? numberIn (*piece) : std::nullopt;
        // The range is tested on the double because casting one that does not fit the integer is
        // undefined. The cast drops the fraction, so 5.9 gives 5, while 6 and -1 give 0.
        return value && *value >= 0.0 && *value < 6.0 ? (std::uint8_t) *value : 0;
    }
}

juce::String movesText (const StoredGame& game)
{
    juce::String text;
    for (const auto& ply : game.plies)
        text << (int) ply.move.from << '-' << (int) ply.move.to << '-' << (int) ply.move.promotion << ';';
    return text;
}

juce::String qualitiesText (const StoredGame& game)
{
    juce::String text;
    for (const auto& ply : game.plies)
        text << (int) ply.quality << ',';
    return text;
}

StoredGame replayGame (const ChessPosition& start, const juce::String& moves, const juce::String& qualities)
{
    StoredGame game { start, {}, start };
    // The splitters look into these two strings, so both have to live until the loop ends.
    const auto movesUtf8 = moves.toStdString(), qualitiesUtf8 = qualities.toStdString();
    Pieces groups (movesUtf8, ';'), marks (qualitiesUtf8, ',');
    while ((int) game.plies.size() < maxRecordedPlies)
    {
        // Empty groups are skipped but empty marks are not, so a mark belongs to the ply played
        // and not to the group's place in the text: "12-28-0;;52-36-0;" with "0,4," gives the
        // second ply quality 4.
        const auto group = groups.nextNotEmpty();
        const auto mark = marks.next();
        if (! group)
            break;
        const auto move = moveNamedBy (game.position, *group);
        if (move.isNone())
            break;

        StoredPly ply;
        ply.move = move;
        ply.quality = qualityPiece (mark);
        // The SAN is worded from the position before the move, so this has to come before
        // game.position is updated. The copy below leaves the last byte of the array at its
        // initial zero.
        const auto san = moveToSan (game.position, move);
        std::copy_n (san.begin(), std::min (san.size(), ply.san.size() - 1), ply.san.begin());
        ply.after = makeMove (game.position, move);
        game.position = ply.after;
        game.plies.push_back (ply);
    }
    return game;
}

bool readStoredPosition (ChessPosition& out, const juce::String& fen)
{
    const auto text = fen.toStdString();
    ChessPosition position;
    if (! positionFromFen (position, text))
        return false;

    // The clocks are the fifth and sixth fields of a FEN, so the first four are stepped over.
    // Missing clocks give 0 and 1.
    Pieces fields (text, ' ');
    for (int field = 0; field < 4; ++field)
        fields.nextNotEmpty();
    position.halfMoveClock = integerPiece (fields.nextNotEmpty(), 0, maxMoveClock, 0);
    position.fullMoveNumber = integerPiece (fields.nextNotEmpty(), 1, maxMoveClock, 1);
    out = position;
    return true;
}

} // namespace tavrel
