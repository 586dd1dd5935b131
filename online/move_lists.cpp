/*
 * Plays two move lists one after the other on a single position, the first only to reach the right
 * place and the second to be respelled; one text that finds no move voids the whole reading.
 */
#include "online/move_lists.h"

#include "chess/notation.h"

namespace tavrel
{

namespace
{
    bool playCoordinates (ChessPosition& position, const juce::String& text, juce::StringArray* canonical)
    {
        const auto move = findCoordinateMove (position, text.toStdString());
        if (move.isNone())
            return false;
        position = makeMove (position, move);
        // Spelled from the move found, not from the text given.
        if (canonical != nullptr)
            canonical->add (moveToCoordinates (move));
        return true;
    }
}

std::optional<juce::StringArray> readServerMoves (const juce::StringArray& before, const juce::StringArray& serverMoves)
{
    auto position = startPosition();
    for (const auto& text : before)
        if (! playCoordinates (position, text, nullptr))
            return std::nullopt;

    juce::StringArray canonical;
    for (const auto& text : serverMoves)
        if (! playCoordinates (position, text, &canonical))
            return std::nullopt;
    // An empty `serverMoves` gives an empty list here, not nullopt.
    return canonical;
}

} // namespace tavrel
