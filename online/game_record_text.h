#pragma once

// The text of the record of the user's last online game (see game_record.h): what is
// written, and the reader that takes it back from a file anyone may have edited.

#include <juce_core/juce_core.h>

#include <cstddef>
#include <optional>

namespace tavrel
{

struct OnlineGameRecord
{
    juce::String room, token, opponent;
    bool iAmWhite = true;
    bool rated = false;
    // The plies of the game when the server last counted a draw offer of the user's (-1:
    // none): it takes one a move, and a program started again still knows it.
    int offerPly = -1;
};

// The record as the file holds it: a JSON object.
juce::String gameRecordText (const OnlineGameRecord&);

// The record in `size` bytes of a file, or nullopt when they are not one: the game's room
// and token must be there, clean and not empty; the opponent's name is cleaned and cut,
// the offer's plies clamped.
std::optional<OnlineGameRecord> readGameRecordText (const char* data, size_t size);

} // namespace tavrel
