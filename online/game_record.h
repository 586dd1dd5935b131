#pragma once

// The online game this user began last, kept in a small file beside the display name
// until the user has seen how it ended. A program closed during a game (or ended by the
// system) finds it when it starts again and can then tell the user how the game ended
// without them.

#include "online/game_record_text.h"

#include <juce_core/juce_core.h>

#include <optional>

namespace tavrel
{

// "online-game.json" in the application-data folder's Tavrel folder.
juce::File onlineGameRecordFile();

// Replaces the record by this game's. A failing write leaves the old one and says why.
juce::Result storeOnlineGameRecord (const OnlineGameRecord&);

// The record, or nullopt when there is none or it cannot be read.
std::optional<OnlineGameRecord> readOnlineGameRecord();

// Notes in the record, when it still names the game of `token`, the plies at which the
// server counted a draw offer of the user's. A failing write says why.
juce::Result noteDrawOfferInRecord (const juce::String& token, int offerPly);

// Removes the record when it still names the game of `token` (the file may meanwhile hold a
// newer game's); an empty `token` removes any record.
void forgetOnlineGameRecord (const juce::String& token);

} // namespace tavrel
