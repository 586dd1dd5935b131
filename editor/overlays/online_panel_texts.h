#pragma once

// The online panel's texts that follow the session, and where its chat lines stop: pure
// functions, so the panel only lays them out and a test can table them.

#include "online/online_session.h"

#include <juce_core/juce_core.h>

namespace tavrel
{

// "against Bob  /  Rated  /  ROOK-1234": the interrupted game the user can rejoin.
juce::String resumeDetailsText (const OnlineSession&);

// The user's rating, with "?" while it is provisional.
juce::String ratingText (const OnlineSession&);

// The name the lobby shows: the account's, or the user's own while the profile is not
// known (no server, or none that answers).
juce::String lobbyNameText (const OnlineSession&, const juce::String& localName);

// The line that says online play needs a server, and how to name one.
juce::String noServerText();

// True while a game runs and the server has said that the opponent is not there.
bool opponentShownGone (const OnlineSession&);

// What the client says while its requests fail (the server out of reach, or answering
// nonsense); empty while they do not.
juce::String connectionTroubleText (const OnlineSession&);

// True when a game's status line shows under the opponent: the client's own word on the
// game, or the opponent's absence.
bool gameStatusLineShows (const OnlineSession&);

// What a footer notice speaks of: it lasts while the phase and the room it was given in
// stay; one about the user's draw offer (ply 0 or more, the ply it was made at) only until
// the next ply, and while the offer stands (it was not declined, refused or lost).
struct NoticeScope
{
    int phase = 0;
    juce::String room;
    int ply = -1;
};
bool noticeStillHolds (const NoticeScope&, const OnlineSession& now, int plyNow);

// What the footer says of the server's answer to a request the user made in the panel (and
// the board of a move the server did not take); empty when there is nothing to say (the
// game's end or the chat line shows it).
juce::String answerNoticeText (const OnlineAnswer&);

// True when the user may offer a draw, with the game at `plyNow` plies on the server: no
// offer stands, and none of the user's was made at this ply (the server takes one a move).
bool canOfferDraw (const OnlineSession&, int plyNow);

// "1 rated game", "12 rated games".
juce::String ratedGamesText (int games);

// What the friend is told to do, and the colour the user plays.
juce::String friendInviteText (bool iAmWhite);

// "Players near 1500  (within 100)  /  12 s" while a quick match searches.
juce::String searchProgressText (const OnlineSession&);

// Who else is searching, in the user's pool and in the other one; until the server has
// said, that the program waits for it to.
juce::String searchPoolText (const OnlineSession&);

// True when only the other pool has players: the pool line then invites a switch.
bool searchPoolInvitesSwitch (const OnlineSession&);

// The opponent's name, rating and, while a game runs without them, "disconnected".
juce::String opponentLineText (const OnlineSession&);

// True while the opponent's presence dot is lit: they are online in a game that runs. Once
// the game has ended their presence is no longer followed.
bool opponentPresenceLit (const OnlineSession&);

// The game an unsent chat line belongs to: its room while it is played or its result shown,
// empty outside a game.
juce::String chatGameOf (const OnlineSession&);

// "Rated  /  you play White  /  ROOK-1234".
juce::String gameCaptionText (const OnlineSession&);

// One chat line as listed: "You: ..." or the opponent's name and the text.
juce::String chatLineText (const OnlineChatEntry&, const juce::String& opponentName);

// How many of the newest chat lines fit in a chat box from `boxTop` to `boxBottom`: the
// newest line's top sits 28 pixels above the bottom, each older one 20 higher, and a line
// shows while its top stays 8 pixels below the box's top.
int visibleChatLineCount (int boxTop, int boxBottom, int lines);

// The top edge of the chat line `age` lines older than the newest.
int chatLineTop (int boxBottom, int age);

} // namespace tavrel
