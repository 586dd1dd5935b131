/*
 * Turns a copied online session, and the client's answers to requests, into the words and yes/no
 * decisions the online panel draws. The functions keep no state: each works from its arguments and
 * fixed words, so the same session gives the same text. Small shared rules keep related texts in
 * step: the opponent's absence is decided in one place for both the name line and the status line,
 * and one helper words rated or casual throughout. A value the server has not given yet, such as a
 * rating or the pool counts, is left out or said to be awaited.
 */
#include "editor/overlays/online_panel_texts.h"

#include "online/online_client.h"

namespace tavrel
{

namespace
{
    juce::String ratedOrCasual (bool rated) { return rated ? "Rated" : "Casual"; }
    juce::String colourName (bool white) { return white ? "White" : "Black"; }
    // The caller passes the words with their leading space: one game gives "1 rated game", while 0
    // and 12 both take the plural.
    juce::String plural (int count, const char* one, const char* many) { return juce::String (count) + (count == 1 ? one : many); }
}

juce::String resumeDetailsText (const OnlineSession& s)
{
    const auto against = s.resumeOpponent.isEmpty() ? juce::String ("against your opponent") : "against " + s.resumeOpponent;
    return against + "  /  " + ratedOrCasual (s.resumeRated) + "  /  " + s.resumeRoom;
}

juce::String lobbyNameText (const OnlineSession& s, const juce::String& localName)
{
    return s.username.isNotEmpty() ? s.username : localName;
}

juce::String noServerText()
{
    return juce::String ("Online play needs a server: set ") + OnlineClient::serverAddressVariable + " to its address.";
}

bool opponentShownGone (const OnlineSession& s)
{
    // Presence not yet known counts as no news, so an opponent is not called gone before the
    // server has spoken. Only the Finished phase is ruled out here; gameStatusLineShows tests for
    // Playing itself.
    return s.opponentPresenceKnown && ! s.opponentOnline && s.phase != OnlinePhase::Finished;
}

juce::String connectionTroubleText (const OnlineSession& s)
{
    // The fault flag is read only while reconnecting, so a flag left set says nothing once
    // requests work again.
    if (! s.reconnecting)
        return {};
    return s.serverAtFault ? OnlineTexts::serverTrouble : OnlineTexts::reconnecting;
}

bool gameStatusLineShows (const OnlineSession& s)
{
    return s.phase == OnlinePhase::Playing && (s.statusText.isNotEmpty() || opponentShownGone (s));
}

bool noticeStillHolds (const NoticeScope& scope, const OnlineSession& now, int plyNow)
{
    // The default ply of -1 marks a notice that is not about a draw offer; it then depends on
    // phase and room alone. With ply 12, the notice goes when the game reaches ply 13, or at ply
    // 12 once the offer is no longer the user's.
    const bool aboutOffer = scope.ply >= 0;
    return now.phase == scope.phase && now.room == scope.room
           && (! aboutOffer || (plyNow == scope.ply && now.drawOffer == "you"));
}

juce::String answerNoticeText (const OnlineAnswer& answer)
{
    // The footer has one line: the reason's first sentence says it ("Couldn't reach the
    // Tavrel server."), and the action itself invites another try.
    const auto reason = answer.text.upToFirstOccurrenceOf (". ", true, false).trim();
    // "Not ..." is said only when the server said no; without its answer, that no answer came.
    const struct
    {
        const char* request;
        const char* taken;
        const char* notDone;
        const char* sendingAgain;
        const char* unconfirmed;
    } words[] {
        { OnlineRequest::resign, "", "Not resigned: ", "Resigning - no answer yet, trying again: ", "Resignation not confirmed: " },
        { OnlineRequest::chat, "", "Not sent: ", "Sending - no answer yet, trying again: ", "Not confirmed - send it again to be sure: " },
        { OnlineRequest::report, "Reported. Thanks - we'll look at it.", "Not reported: ", "Reporting - no answer yet, trying again: ",
          "Report not confirmed: " },
        { OnlineRequest::block, "Blocked.", "Not blocked: ", "Blocking - no answer yet, trying again: ", "Block not confirmed: " },
        { OnlineRequest::abandon, "Resigned.", "Not resigned: ", "Resigning - no answer yet, trying again: ", "Resignation not confirmed: " },
        { OnlineRequest::move, "", "The server didn't take your move: ", "", "" },
        { OnlineRequest::profile, "", "Your rating didn't load: ", "", "" },
        { OnlineRequest::rejoinQuestion, "", "Couldn't ask about a game to rejoin: ", "", "" },
        { OnlineRequest::lastGameEnd, "", "Couldn't ask how your last game ended: ", "", "" },
    };
    // The flags are tried in order: taken, sending again, unconfirmed, and last a plain refusal. A
    // refused chat line with the reason "Too long. Shorten it." gives "Not sent: Too long." A
    // request with no row falls through to the empty string.
    for (const auto& w : words)
        if (answer.request == w.request)
        {
            if (answer.taken)
                return w.taken;
            return (answer.sendingAgain ? w.sendingAgain : answer.unconfirmed ? w.unconfirmed : w.notDone) + reason;
        }
    return {};
}

bool canOfferDraw (const OnlineSession& s, int plyNow)
{
    // With the user's last offer at ply 14, another is refused at ply 14 even after it was
    // declined, and allowed from ply 15.
    return s.drawOffer.isEmpty() && plyNow > s.ownOfferPly;
}

juce::String ratingText (const OnlineSession& s)
{
    return juce::String (s.myRating) + (s.provisional ? "?" : "");
}

juce::String ratedGamesText (int games)
{
    return plural (games, " rated game", " rated games");
}

juce::String friendInviteText (bool iAmWhite)
{
    return "They open Tavrel, click Play online, and type it into Join. You'll play " + colourName (iAmWhite) + ".";
}

juce::String searchProgressText (const OnlineSession& s)
{
    juce::String prefix;
    // A rating below 1 counts as unknown: the whole prefix is dropped, window included, and only
    // the seconds show, as in "12 s".
    if (s.myRating >= 1)
    {
        prefix = "Players near " + juce::String (s.myRating);
        if (s.ratingWindow >= 1)
            prefix << "  (within " << s.ratingWindow << ")";
        prefix << "  /  ";
    }
    return prefix + juce::String (s.searchSeconds) + " s";
}

juce::String searchPoolText (const OnlineSession& s)
{
    const auto kind = ratedOrCasual (s.waitRated);
    if (! s.poolsKnown)
        return "Waiting for the server to say who else is searching " + kind + "...";
    // Anyone in the user's own pool settles the text; the other pool is mentioned only when the
    // own one is empty. Searching rated with 0 there and 2 in the other ends in "2 players are
    // searching Casual - switch to play them".
    if (s.samePool > 0)
        return plural (s.samePool, " other player", " other players") + " searching " + kind;

    auto text = "No one else is searching " + kind + " right now - you'll be matched the moment someone does";
    if (s.otherPool >= 1)
        text << ".  " << plural (s.otherPool, " player is", " players are") << " searching "
             << ratedOrCasual (! s.waitRated) << " - switch to play them";
    return text;
}

bool searchPoolInvitesSwitch (const OnlineSession& s)
{
    return s.poolsKnown && s.otherPool >= 1 && s.samePool == 0;
}

juce::String opponentLineText (const OnlineSession& s)
{
    auto text = s.opponentName.isEmpty() ? juce::String ("Opponent") : s.opponentName;
    if (s.opponentRating >= 1)
        text << "  (" << s.opponentRating << ")";
    if (opponentShownGone (s))
        text << "  - disconnected";
    return text;
}

bool opponentPresenceLit (const OnlineSession& s)
{
    return s.phase == OnlinePhase::Playing && s.opponentOnline;
}

juce::String chatGameOf (const OnlineSession& s)
{
    // The two phase tests join before the choice is made, so the room is returned for either phase
    // and the empty string for the rest.
    return s.phase == OnlinePhase::Playing || s.phase == OnlinePhase::Finished ? s.room : juce::String();
}

juce::String gameCaptionText (const OnlineSession& s)
{
    return ratedOrCasual (s.ratedGame) + "  /  you play " + colourName (s.iAmWhite) + "  /  " + s.room;
}

juce::String chatLineText (const OnlineChatEntry& entry, const juce::String& opponentName)
{
    if (entry.mine)
        return "You: " + entry.text;
    return (opponentName.isEmpty() ? juce::String ("Opponent") : opponentName) + ": " + entry.text;
}

int chatLineTop (int boxBottom, int age)
{
    // Ages count upwards from the newest line at 0: with the box's bottom at 400, the tops are
    // 372, 352, 332 and so on.
    return boxBottom - 28 - 20 * age;
}

int visibleChatLineCount (int boxTop, int boxBottom, int lines)
{
    int shown = 0;
    // Each older line sits higher, so the first that does not fit ends the count. A box from 300
    // to 400 takes lines with tops at 372, 352, 332 and 312; the next, at 292, is above the limit
    // of 308, so at most 4 show. A box under 36 pixels high shows none.
    while (shown < lines && chatLineTop (boxBottom, shown) >= boxTop + 8)
        ++shown;
    return shown;
}

} // namespace tavrel
