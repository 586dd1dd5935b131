/*
 * Helper functions for the session record: they word a game's end, keep the chat bounded and clear
 * the record between matches, working only on what they are given, so any locking is the caller's.
 */
#include "online/online_session.h"

#include <map>

namespace tavrel
{

juce::String lookupGameEndReason (const juce::String& reason)
{
    static const std::map<juce::String, juce::String> table {
        { "checkmate", "by checkmate" },
        { "resigned", "by resignation" },
        { "abandoned", "- opponent left" },
        { "stalemate", "by stalemate" },
        { "repetition", "by repetition" },
        { "fifty", "by the 50-move rule" },
        { "insufficient", "- not enough material" },
        { "aborted", "- game aborted" },
        { "agreement", "by agreement" },
        { "timeout", "on time" },
        { "timeout-insufficient", "- out of time, but no mating material" },
    };
    const auto found = table.find (reason);
    return found != table.end() ? found->second : reason;
}

void appendChatLines (OnlineSession& session, const std::vector<OnlineChatEntry>& lines)
{
    auto& chat = session.chat;
    chat.insert (chat.end(), lines.begin(), lines.end());
    // With 58 lines held and 5 arriving there are 63, and the first 3 go.
    if (chat.size() > OnlineSession::maxChatLines)
        chat.erase (chat.begin(), chat.end() - (std::ptrdiff_t) OnlineSession::maxChatLines);
}

void resetForNewMatch (OnlineSession& session)
{
    // Starting from a default record means that a field added later is reset without a change
    // here; one that should outlive a match must be copied below.
    OnlineSession fresh;
    fresh.username = session.username;
    fresh.myRating = session.myRating;
    fresh.games = session.games;
    fresh.provisional = session.provisional;
    session = std::move (fresh);
}

} // namespace tavrel
