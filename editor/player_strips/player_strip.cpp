/*
 * Turns the game's snapshot, the strength setting and the online client's state into the two
 * player strips, the user's and the opponent's. currentStripFacts gathers the facts, stripTexts
 * picks the clock or status lines from them, and stripDrawingOf adds name, rating and captured
 * pieces. layOutStrip then measures those contents, and the drawing functions paint into the
 * rectangles it returns. Nothing is kept between calls: a strip is worked out afresh at each
 * paint. Sides are 1 for White and -1 for Black, so a piece code times a side is positive for that
 * side's own pieces.
 */
#include "editor/player_strips/player_strip.h"

#include "editor/look/drawing.h"
#include "editor/look/fonts.h"
#include "editor/look/piece_glyphs.h"
#include "editor/polling/ui_polling.h"
#include "editor/theme/colour_themes.h"
#include "online/online_client.h"
#include "processor/parameters/parameter_ids.h"
#include "processor/tavrel_processor.h"

#include <array>
#include <cmath>

namespace tavrel
{

namespace
{
constexpr std::array<const char*, 6> tierNames { "Beginner", "Casual", "Club", "Strong", "Expert", "Master" };
// The lowest Elo of tiers 1 to 5; tier 0 has no floor, so this array is one shorter than tierNames
// and must stay in ascending order.
constexpr std::array<int, 5> tierFloors { 700, 1000, 1300, 1700, 2100 };
constexpr std::array<const char*, 6> qualityMarks { "", "!!", "!", "?!", "?", "??" };
// This table and the next are indexed by piece type, the absolute value of a board entry. Entry 0
// is the empty square, and its zero points let materialLead add up the board without skipping
// empty squares.
constexpr std::array<int, 7> fullSet { 0, 8, 2, 2, 2, 1, 0 };
constexpr std::array<int, 7> materialPoints { 0, 1, 3, 3, 5, 9, 0 };
const juce::Colour alarmRed { 0xFFFF5A5A };

juce::String minutesAndSeconds (int seconds)
{
    // Expects seconds of 0 or more, which the callers see to; 125 gives "2:05".
    return juce::String (seconds / 60) + ":" + juce::String (seconds % 60).paddedLeft ('0', 2);
}

// Plies counted from the game's first position as White's move 1 would be: even for a
// White move. A FEN with Black to move starts odd.
int halfMoveIndexOfGameStart (const UiSnapshot& snapshot)
{
    const auto& position = snapshot.position;
    // Example: after 3 plies from a FEN with Black to move at move 10, White is to move at move
    // 12, so now is 22 and the game's start is 22 - 3 = 19, an odd index for a Black move.
    const int now = 2 * juce::jmax (0, position.fullMoveNumber - 1) + (position.sideToMove == black ? 1 : 0);
    // The clamp keeps the index from going negative when the position's move number is lower than
    // the plies played would make it.
    return juce::jmax (0, now - snapshot.plyCount);
}

int materialLead (const ChessPosition& position, int side)
{
    int balance = 0;
    for (const auto piece : position.board)
        balance += (piece > 0 ? 1 : -1) * materialPoints[(size_t) std::abs (piece)];
    // The balance is White's points less Black's. With White a rook for a bishop ahead it is 2,
    // which gives 2 for White and -2 for Black.
    return side * balance;
}

juce::String identityName (const juce::String& name, const char* whenEmpty)
{
    return name.isEmpty() ? juce::String (whenEmpty) : name;
}

// An online game the server decided, as the user's strip says it.
juce::String onlineDecisionLine (const StripFacts& facts)
{
    // A winner of 0 means nobody won. Then won and lost are both false, and a "resigned" or
    // "abandoned" game falls through to "Game over".
    const bool won = facts.onlineWinner != 0 && facts.onlineWinner == facts.humanSide;
    const bool lost = facts.onlineWinner != 0 && ! won;
    if (facts.onlineEndReason == "resigned" && (won || lost))
        return won ? "They resigned" : "You resigned";
    if (facts.onlineEndReason == "abandoned" && (won || lost))
        return won ? "They left - you win" : "You were gone - they win";
    if (facts.onlineEndReason == "aborted")
        return "Game aborted";
    if (facts.onlineEndReason == gameGoneFromServer)
        return "The server lost this game";
    return won ? "You win" : lost ? "You lose" : "Game over";
}

juce::String stateLine (const StripFacts& facts)
{
    // A finished game is answered first, so the lines on whose move it is, further down, hold only
    // for a game still going.
    switch (facts.status)
    {
        // In checkmate the side to move is the mated one.
        case checkmate: return facts.sideToMove == facts.humanSide ? "Checkmate - you lose" : "Checkmate - you win";
        case stalemate: return "Stalemate";
        case draw: return "Draw";
        case lostOnTime:
            if (facts.timeLossSide == facts.humanSide)
                return "Out of time";
            return facts.person ? "They ran out of time" : "Computer flagged";
        case decidedOnline: return onlineDecisionLine (facts);
        default: break;
    }
    if (facts.awaitingOpponent)
        return "Waiting for your friend";
    // Not "Their move": on the server it is still the user's.
    if (facts.moveNotTaken)
        return "Your move isn't taken yet";
    if (facts.toMove)
        return facts.sideToMoveInCheck ? "Your move - check" : "Your move";
    return facts.person ? "Their move" : "Computer is thinking";
}
} // namespace

bool isSideToMove (const UiSnapshot& snapshot, int side) noexcept
{
    // A finished game, or one still waiting for its opponent, has no side to move, whatever the
    // position says.
    return snapshot.status == ongoing && ! snapshot.awaitingOpponent && snapshot.position.sideToMove == side;
}

int strengthTier (int elo) noexcept
{
    int tier = 0;
    // Counts the floors reached: 1299 passes 700 and 1000 and gives tier 2, "Club", while 1300
    // passes a third and gives tier 3, "Strong".
    while (tier < (int) tierFloors.size() && elo >= tierFloors[(size_t) tier])
        ++tier;
    return tier;
}

const char* strengthTierName (int tier) noexcept
{
    return tierNames[(size_t) juce::jlimit (0, (int) tierNames.size() - 1, tier)];
}

std::vector<int> capturedPieces (const ChessPosition& position, int side)
{
    std::array<int, 7> onBoard {};
    for (const auto piece : position.board)
        if (piece * side > 0)
            ++onBoard[(size_t) std::abs (piece)];
    std::vector<int> missing;
    // Pieces come out grouped by type from the queen down, and capturedAdvance relies on equal
    // ones being neighbours to overlap them. The count compares the board with a full set: a
    // second queen adds nothing, and the pawn that became it is listed as missing.
    for (const int type : { queen, rook, bishop, knight, pawn })
        for (int n = onBoard[(size_t) type]; n < fullSet[(size_t) type]; ++n)
            missing.push_back (side * type);
    return missing;
}

juce::String recentMovesText (const UiSnapshot& snapshot)
{
    const int plies = juce::jmax (0, (int) snapshot.plyCount);
    const int base = halfMoveIndexOfGameStart (snapshot);
    int first = juce::jmax (0, plies - 4);
    // Steps back one ply where needed, so that the text opens with a White move. With 7 plies from
    // the normal start, first goes from 3 to 2 and the text begins at "2. ". A game that began
    // with Black to move can't step back before ply 0 and begins with "1... " instead.
    first = juce::jmax (0, first - (base + first) % 2);

    juce::String text;
    for (int ply = first; ply < plies; ++ply)
    {
        const int halfMove = base + ply;
        if (halfMove % 2 == 0)
            text << (halfMove / 2 + 1) << ". ";
        else if (ply == first)
            text << (halfMove / 2 + 1) << "... ";
        const auto quality = (size_t) snapshot.qualityOf (ply);
        // A quality outside the table adds no mark; a negative one counts as outside too, because
        // the cast to size_t makes it huge.
        text << snapshot.sanOf (ply) << (quality < qualityMarks.size() ? qualityMarks[quality] : "") << " ";
    }
    return text;
}

juce::String onlineClockText (int milliseconds)
{
    // Rounds up to whole seconds, so "0:00" appears only when no time is left: 1 ms shows "0:01"
    // and 59001 ms shows "1:00".
    return minutesAndSeconds ((juce::jmax (0, milliseconds) + 999) / 1000);
}

juce::String barsClockText (double beatsLeft)
{
    const double beats = juce::jmax (0.0, beatsLeft);
    // Whole bars of four beats, then the beat within the bar counted from 1: 9.5 beats left give 2
    // bars and a rest of 1.5, shown as "2:2". With nothing left it reads "0:1".
    return juce::String ((int) (beats / 4.0)) + ":" + juce::String ((int) std::fmod (beats, 4.0) + 1);
}

StripTexts stripTexts (const StripFacts& facts)
{
    StripTexts texts;
    // Once an online game is over the user's strip says how it ended, as after a game
    // against the computer, instead of a clock that no longer runs.
    const bool userSeesTheEnd = facts.user && facts.status != ongoing;
    // The first case that fits gives both lines: the server's clock, the local clock, the user's
    // game state, or the opening's name on the opponent's side. A negative onlineClockMs means
    // there is no online clock to show.
    if (facts.person && facts.onlineClockMs >= 0 && ! userSeesTheEnd)
    {
        texts.main = onlineClockText (facts.onlineClockMs);
        texts.clockShown = true;
        texts.alarm = facts.onlineClockMs < lowClockMs;
        if (facts.toMove)
            texts.second = facts.firstMoveMsLeft >= 0
                               ? "first move in " + juce::String ((facts.firstMoveMsLeft + 999) / 1000) + " s"
                               : juce::String ("to move");
    }
    else if (facts.chessClockOn)
    {
        texts.main = barsClockText (facts.beatsLeft);
        texts.second = "bars left";
        texts.clockShown = true;
    }
    else if (facts.user)
    {
        texts.main = stateLine (facts);
        texts.second = facts.recentMoves;
    }
    else
    {
        // A name such as "Sicilian Defense: Najdorf Variation" is split at its first colon, the
        // family on the main line and the variation below it. Without a colon the whole name goes
        // on the main line.
        const int colon = facts.openingName.indexOfChar (':');
        texts.main = colon < 0 ? facts.openingName : facts.openingName.substring (0, colon);
        texts.second = colon < 0 ? juce::String() : facts.openingName.substring (colon + 1).trim();
        if (texts.main.isEmpty())
            texts.main = "Starting position";
    }

    // Our own connection is down, or the server answers nonsense: said on the user's side,
    // the opponent not blamed.
    if (facts.user && facts.onlineGameActive && facts.reconnecting)
    {
        // This must come before the untaken-move case below, which replaces the words but keeps
        // the disconnected flag set here. Without a clock these words stay, as the main line
        // already says that the move isn't taken.
        texts.second = facts.serverAtFault ? OnlineTexts::serverTrouble : OnlineTexts::reconnecting;
        texts.disconnected = true;
    }
    // Under the clock, the user's move that waits for the server is said with what keeps it.
    if (facts.user && facts.onlineGameActive && facts.moveNotTaken && texts.clockShown)
        texts.second = ! facts.reconnecting ? "move not taken yet"
                     : facts.serverAtFault  ? "move not taken - server error"
                                            : "move not taken - reconnecting";

    // Comes last because it overrides whatever the opponent's strip would show, a clock included.
    // clockShown is cleared so that stripFonts gives the word the smaller text font. With more
    // than one ply played, so that both sides have moved, 75 seconds left read "1:15 until you
    // win".
    if (! facts.user && facts.onlineGameActive && facts.claimSecondsLeft > 0)
    {
        texts.main = "Disconnected";
        texts.second = minutesAndSeconds (facts.claimSecondsLeft)
                     + (facts.plyCount > 1 ? " until you win" : " until it's called off");
        texts.clockShown = false;
        texts.alarm = true;
        texts.disconnected = true;
    }
    return texts;
}

StripFacts currentStripFacts (TavrelAudioProcessor& processor, const UiSnapshot& snapshot, bool user)
{
    auto& client = processor.getOnlineClient();
    // Whether an online game runs is asked of the processor, while facts.person comes from the
    // snapshot, so the two are separate conditions and the code below tests each on its own.
    const bool online = processor.isOnlineGameRunning();

    StripFacts facts;
    facts.user = user;
    facts.side = user ? snapshot.humanSide : -snapshot.humanSide;
    facts.person = snapshot.playedOnline;
    facts.status = snapshot.status;
    facts.sideToMove = snapshot.position.sideToMove;
    facts.awaitingOpponent = snapshot.awaitingOpponent;
    facts.toMove = isSideToMove (snapshot, facts.side);
    facts.humanSide = snapshot.humanSide;
    facts.timeLossSide = snapshot.timeLossSide;
    facts.onlineEndReason = snapshot.onlineEndReason;
    facts.onlineWinner = snapshot.onlineWinner;
    const int king = kingSquare (snapshot.position, snapshot.position.sideToMove);
    // A negative king square means that the position has no king for the side to move, which then
    // counts as not in check.
    facts.sideToMoveInCheck = king >= 0 && isSquareAttacked (snapshot.position, king, -snapshot.position.sideToMove);
    if (facts.person)
    {
        facts.onlineClockMs = client.getClockMs (facts.side > 0);
        facts.firstMoveMsLeft = client.getFirstMoveMsLeft();
    }
    // An online game's time is the server's: the local clock, which rests in it, is not shown.
    facts.chessClockOn = snapshot.clockOn && ! snapshot.playedOnline;
    facts.beatsLeft = facts.side > 0 ? snapshot.clockLeftWhite : snapshot.clockLeftBlack;
    if (user)
        facts.recentMoves = recentMovesText (snapshot);
    facts.openingName = snapshot.openingName;
    facts.onlineGameActive = online;
    // Without a running online game a default session stands in, so the connection flags are taken
    // from the client only during a game.
    const auto session = online ? client.getSession() : OnlineSession();
    facts.reconnecting = session.reconnecting;
    facts.serverAtFault = session.serverAtFault;
    const int untakenPly = online ? client.getUntakenMovePly() : -1;
    // The untaken ply is an index and plyCount a count, so they fit when that move is the
    // snapshot's last one: ply 6 with 7 plies played. A value of -1 means that no move is waiting.
    facts.moveNotTaken = untakenPly >= 0 && snapshot.plyCount == untakenPly + 1;
    // Nor is it the opponent's move while the server waits for the user's.
    if (facts.moveNotTaken && ! user)
        facts.toMove = false;
    facts.claimSecondsLeft = online && ! user ? client.getClaimSecondsLeft() : 0;
    facts.plyCount = snapshot.plyCount;
    return facts;
}

// ---------------------------------------------------------------- layout
namespace
{
// Who sits on one strip. The piece is a signed code for the tile, and a rating below 1 is not
// shown.
struct Identity
{
    juce::String name, subtitle;
    int rating = 0;
    bool provisional = false;
    int piece = king;
};

Identity identityOf (TavrelAudioProcessor& processor, const StripFacts& facts)
{
    Identity identity;
    identity.piece = king * facts.side;
    if (facts.user || facts.person)
    {
        // The user's name and rating come from the session against the computer too, not just in
        // online games; an empty user name becomes "You".
        const auto session = processor.getOnlineClient().getSession();
        if (facts.user)
        {
            identity.name = identityName (session.username, "You");
            identity.rating = session.myRating;
            identity.provisional = session.provisional && session.myRating > 0;
        }
        else
        {
            identity.name = identityName (session.opponentName, "Waiting for opponent");
            identity.rating = session.opponentRating;
            identity.subtitle = session.ratedGame ? "Rated" : "Casual";
        }
        return identity;
    }
    const int elo = processor.values.integer (ParamIds::elo);
    const int tier = strengthTier (elo);
    identity.name = "Computer";
    identity.rating = elo;
    identity.subtitle = strengthTierName (tier);
    // The tile's piece rises with the strength: tier 0 gives type 1 and tier 5 gives type 6, with
    // the side as its sign.
    identity.piece = facts.side * (tier + 1);
    return identity;
}

// Everything one strip draws, worked out once per paint.
struct StripDrawing
{
    StripFacts facts;
    int piece = king;
    StripContents contents;
};

// Both the public contents and the painting go through here, so what is measured and what is drawn
// come from the same rules.
StripDrawing stripDrawingOf (TavrelAudioProcessor& processor, const UiSnapshot& snapshot, bool user)
{
    StripDrawing drawing;
    drawing.facts = currentStripFacts (processor, snapshot, user);
    const auto identity = identityOf (processor, drawing.facts);
    drawing.piece = identity.piece;
    auto& contents = drawing.contents;
    contents.name = identity.name;
    // A provisional rating gets a question mark, as in "(1500?)".
    if (identity.rating >= 1)
        contents.rating = "(" + juce::String (identity.rating) + (identity.provisional ? "?" : "") + ")";
    contents.subtitle = identity.subtitle;
    // The pieces a player has taken are those missing from the other side, hence the negated side;
    // their codes carry the opponent's colour.
    contents.captured = capturedPieces (snapshot.position, -drawing.facts.side);
    // Only the side that is ahead shows a lead; on equal material neither strip does.
    if (const int lead = materialLead (snapshot.position, drawing.facts.side); lead > 0)
        contents.lead = "+" + juce::String (lead);
    contents.texts = stripTexts (drawing.facts);
    return drawing;
}

struct StripFonts
{
    juce::Font name, rating, lead, main, second;
};

// Layout and drawing both call this and must pass the same height and clockShown, or text would be
// drawn in another size than it was measured in. The name's size follows the strip's height within
// limits: a height of 32 gives 13.44.
StripFonts stripFonts (float height, bool clockShown)
{
    const auto name = uiFont (juce::jlimit (12.5f, 15.0f, 0.42f * height), true);
    return { name, uiFont (0.9f * name.getHeight()), uiFont (12.5f, true), uiFont (clockShown ? 17.0f : 12.0f, true),
             uiFont (10.5f, true) };
}

float capturedGlyphSize (float stripHeight)
{
    return juce::jmin (0.62f * stripHeight, 20.0f);
}

// From one captured piece to the next: closer after one of the same type.
float capturedAdvance (const std::vector<int>& pieces, size_t i, float glyph)
{
    // Needs i of at least 1, as it looks at the piece before. With a glyph of 20 the next piece
    // follows after 9 pixels if it is the same type, else after 16.
    return (pieces[i] == pieces[i - 1] ? 0.45f : 0.8f) * glyph;
}
} // namespace

StripContents currentStripContents (TavrelAudioProcessor& processor, const UiSnapshot& snapshot, bool user)
{
    return stripDrawingOf (processor, snapshot, user).contents;
}

// Places the parts from left to right and the two text lines at the right edge. When they don't
// fit together, room is won in a fixed order: first the texts get narrower, then the name, and
// last the captured pieces move closer together.
StripLayout layOutStrip (juce::Rectangle<int> r, const StripContents& contents)
{
    constexpr float gapBeforeTexts = 8.0f, shortestName = 28.0f, closestCapturedStep = 0.3f;
    const auto area = r.toFloat();
    const float height = area.getHeight(), middle = area.getCentreY();
    const auto fonts = stripFonts (height, contents.texts.clockShown);
    const auto& texts = contents.texts;

    StripLayout layout;
    const float tileSize = height - 8.0f;
    layout.tile = { area.getX() + 4.0f, area.getY() + 4.0f, tileSize, tileSize };

    // What each part takes where there is room enough.
    float nameWidth = juce::jmin (fonts.name.getStringWidthFloat (contents.name) + 2.0f, 0.26f * area.getWidth());
    const float ratingWidth = contents.rating.isEmpty() ? 0.0f : fonts.rating.getStringWidthFloat (contents.rating) + 2.0f;
    // Estimated from the number of letters rather than measured: "Casual" gets 43 + 4 = 47 pixels.
    const float subtitleWidth = contents.subtitle.isEmpty() ? 0.0f : (float) ((int) (7.2f * (float) contents.subtitle.length()) + 4);
    const float glyph = capturedGlyphSize (height);
    float advances = 0.0f;
    for (size_t i = 1; i < contents.captured.size(); ++i)
        advances += capturedAdvance (contents.captured, i, glyph);
    // Only the distances between pieces shrink with the step, never the glyph. A rook and two
    // pawns at glyph 20 have advances of 16 + 9 = 25, so they take 45 pixels at step 1 and 32.5 at
    // step 0.5.
    const auto capturedWidth = [&] (float step) { return contents.captured.empty() ? 0.0f : glyph + step * advances; };
    const float leadWidth = contents.lead.isEmpty() ? 0.0f : fonts.lead.getStringWidthFloat (contents.lead) + 2.0f;

    const float textsRight = area.getRight() - 10.0f;
    const float textsBox = (float) (int) (0.4f * area.getWidth());
    const float mainWidth = fonts.main.getStringWidthFloat (texts.main) + 2.0f;
    float textsWidth = juce::jmin (textsBox, juce::jmax (mainWidth, fonts.second.getStringWidthFloat (texts.second) + 2.0f));
    // A clock may be squeezed as the fitted line squeezes it, never cut.
    const float leastTextsWidth = texts.clockShown ? juce::jmin (textsWidth, 0.8f * mainWidth + 1.0f) : 0.0f;

    const float start = layout.tile.getRight() + 10.0f;
    float step = 1.0f;
    // By how many pixels the left parts and their gap run into the texts; zero or less means that
    // they fit. The gaps added here must equal those passed to place below, or the check would not
    // match the final positions.
    const auto overrun = [&]
    {
        float end = start + nameWidth + 5.0f;
        if (ratingWidth > 0.0f)
            end += ratingWidth + 7.0f;
        if (subtitleWidth > 0.0f)
            end += subtitleWidth + 6.0f;
        if (! contents.captured.empty())
            end += capturedWidth (step) + 7.0f;
        return end + leadWidth + gapBeforeTexts - (textsRight - textsWidth);
    };
    // The overrun is worked out again before each step, so a later part gives up only what the
    // earlier ones couldn't. With 80 pixels over, a text of 120 that may shrink to 60 gives 60,
    // and the name is asked for the other 20.
    if (const float over = overrun(); over > 0.0f)
        textsWidth -= juce::jmin (over, textsWidth - leastTextsWidth);
    // A name already narrower than 28 pixels is left alone; without the inner clamp the
    // subtraction would turn negative and widen it.
    if (const float over = overrun(); over > 0.0f)
        nameWidth -= juce::jmin (over, juce::jmax (0.0f, nameWidth - shortestName));
    // Being 10 pixels over with advances of 25 gives a step of 0.6, which saves just those 10. At
    // the floor of 0.3 some overrun may remain, and the text box then starts further right.
    if (const float over = overrun(); over > 0.0f && advances > 0.0f)
        step = juce::jmax (closestCapturedStep, 1.0f - over / advances);
    layout.capturedStep = step;

    float cursor = start;
    // Each call moves the cursor on, so the order of the calls is the order of the parts on the
    // strip.
    const auto place = [&] (float width, float top, float boxHeight, float after)
    {
        const juce::Rectangle<float> box { cursor, top, width, boxHeight };
        cursor += width + after;
        return box;
    };
    layout.name = place (nameWidth, middle - 10.0f, 20.0f, 5.0f);
    if (ratingWidth > 0.0f)
        layout.rating = place (ratingWidth, middle - 10.0f, 20.0f, 7.0f);
    if (subtitleWidth > 0.0f)
        layout.subtitle = place (subtitleWidth, (float) (int) middle - 7.0f, 14.0f, 6.0f);
    if (! contents.captured.empty())
        layout.captured = place (capturedWidth (step), middle - glyph / 2.0f, glyph, 7.0f);
    if (leadWidth > 0.0f)
        layout.lead = place (leadWidth, middle - 10.0f, 20.0f, 0.0f);
    layout.leftEnd = cursor;

    // The box spans the full 40 percent where it can, as the text is aligned to its right edge.
    // Rounding up the left parts' end keeps it from starting inside the gap.
    const int textsLeft = juce::jmax ((int) (textsRight - textsBox), (int) std::ceil (cursor + gapBeforeTexts));
    const int lineHeight = (r.getHeight() - 6) / 2;
    // With no room left the width becomes 0, and drawFittedLine then draws nothing.
    layout.mainText = { textsLeft, r.getY() + 3, juce::jmax (0, (int) textsRight - textsLeft), lineHeight };
    layout.secondText = layout.mainText.translated (0, lineHeight);
    return layout;
}

StripLayout playerStripLayout (juce::Rectangle<int> r, TavrelAudioProcessor& processor, const UiSnapshot& snapshot, bool user)
{
    return layOutStrip (r, currentStripContents (processor, snapshot, user));
}

// ---------------------------------------------------------------- drawing
namespace
{
void drawFittedLine (juce::Graphics& g, const juce::String& text, juce::Rectangle<int> box, const juce::Font& font,
                     juce::Colour colour)
{
    if (box.isEmpty())
        return;
    g.setFont (font);
    g.setColour (colour);
    g.drawFittedText (text, box, juce::Justification::centredRight, 1, 0.8f);
}

void drawCapturedPieces (juce::Graphics& g, const std::vector<int>& pieces, juce::Rectangle<float> area, float step, int side)
{
    // The layout made this area exactly one glyph high, so the advances here add up to the width
    // reserved there.
    const float glyph = area.getHeight();
    const auto pill = area.expanded (3.0f, 2.0f);
    // White's strip holds black pieces and gets the light pill, Black's the dark one, so the
    // pieces stand out against it.
    g.setColour (juce::Colour (side > 0 ? 0xFFD9D3C6 : 0xFF2A2D33).withAlpha (0.55f));
    g.fillRoundedRectangle (pill, pill.getHeight() / 2.0f);
    float x = area.getX();
    for (size_t i = 0; i < pieces.size(); ++i)
    {
        if (i > 0)
            x += step * capturedAdvance (pieces, i, glyph);
        drawPieceGlyph (g, pieces[i], { x, area.getY(), glyph, glyph }, false);
    }
}

void drawChatBubble (juce::Graphics& g, juce::Rectangle<int> r, float cursor, const juce::String& text, float age,
                     float duration, bool user)
{
    const auto& colours = uiColours();
    const float fade = juce::jlimit (0.0f, 1.0f, (duration - age) / 0.6f);
    // Eases out over the first 0.18 of the age: at 0.09 the pop is 1 - 0.5 cubed = 0.875. It
    // drives both the opacity and the bubble's width, which grows from 60 percent to full.
    const float pop = 1.0f - std::pow (1.0f - juce::jlimit (0.0f, 1.0f, age / 0.18f), 3.0f);
    const float alpha = juce::jmin (fade, pop);
    const auto font = uiFont (juce::jlimit (11.5f, 13.5f, 0.38f * (float) r.getHeight()), true);
    // Leaves 96 pixels free at the strip's right end and takes off 26 for padding. In a strip 400
    // wide with the cursor 200 in, the text gets 78 pixels; it is never given less than 34,
    // however full the strip is.
    const float room = juce::jmax ((float) r.getWidth() - 96.0f - (cursor - (float) r.getX()), 60.0f) - 26.0f;
    const float textWidth = juce::jmin (font.getStringWidthFloat (text) + 2.0f, room);
    const float middle = (float) r.getCentreY();
    const juce::Rectangle<float> bubble { cursor + 10.0f, (float) r.getY() + 4.0f, (0.6f + 0.4f * pop) * (textWidth + 26.0f),
                                          (float) r.getHeight() - 8.0f };
    juce::Path shape;
    shape.addRoundedRectangle (bubble, bubble.getHeight() / 2.0f);
    // The tail starts 2 pixels inside the bubble and points left, towards the player's details. It
    // belongs to the same path, so shadow, fill and outline cover both.
    shape.addTriangle (bubble.getX() + 2.0f, middle - 5.0f, bubble.getX() + 2.0f, middle + 5.0f, bubble.getX() - 7.0f, middle);

    g.setColour (juce::Colours::black.withAlpha (0.35f * alpha));
    g.fillPath (shape, juce::AffineTransform::translation (0.0f, 2.0f));
    const auto fill = user ? colours.accentSoft : juce::Colour (0xFFF4F5EA);
    g.setColour (fill.withAlpha (alpha));
    g.fillPath (shape);
    g.setColour (juce::Colours::black.withAlpha (0.25f * alpha));
    g.strokePath (shape, juce::PathStrokeType (1.0f));
    g.setFont (font);
    g.setColour (juce::Colour (0xFF1C1B18).withAlpha (alpha));
    g.drawText (text, bubble.withTrimmedLeft (13.0f).withTrimmedRight (8.0f), juce::Justification::centredLeft, true);
}
} // namespace

void drawPlayerStripFrame (juce::Graphics& g, juce::Rectangle<int> r, const UiSnapshot& snapshot, bool user, float pulse)
{
    const int side = user ? snapshot.humanSide : -snapshot.humanSide;
    const bool toMove = isSideToMove (snapshot, side);
    const auto area = r.toFloat();
    g.setColour (juce::Colours::white.withAlpha (toMove ? 0.07f : 0.03f));
    g.fillRoundedRectangle (area, 7.0f);
    if (toMove)
    {
        // With pulse running from 0 to 1 the outline's opacity swings between 0.35 and 0.75.
        g.setColour (uiColours().accent.withAlpha (0.35f + 0.4f * pulse));
        g.drawRoundedRectangle (area.withSize (area.getWidth() - 1.0f, area.getHeight() - 1.0f).translated (0.5f, 0.5f),
                                7.0f, 1.2f);
    }
}

void drawPlayerStripContents (juce::Graphics& g, juce::Rectangle<int> r, TavrelAudioProcessor& processor,
                              const UiSnapshot& snapshot, bool user)
{
    const auto& colours = uiColours();
    const auto drawing = stripDrawingOf (processor, snapshot, user);
    const auto& facts = drawing.facts;
    const auto& contents = drawing.contents;
    const auto layout = layOutStrip (r, contents);
    const auto fonts = stripFonts ((float) r.getHeight(), contents.texts.clockShown);

    // The tile takes the square colour opposite to the piece: light for Black, dark for White.
    g.setColour (facts.side < 1 ? colours.lightSquare : colours.darkSquare);
    g.fillRoundedRectangle (layout.tile, 5.0f);
    g.setColour (juce::Colours::white.withAlpha (0.12f));
    g.drawRoundedRectangle (layout.tile, 5.0f, 1.0f);
    drawPieceGlyph (g, drawing.piece, layout.tile.reduced (0.08f * layout.tile.getWidth()), false);

    g.setFont (fonts.name);
    g.setColour (colours.text);
    // The name may end in an ellipsis, as the layout can make it narrower than its text; the
    // rating and the lead keep their measured width.
    g.drawText (contents.name, layout.name, juce::Justification::centredLeft, true);

    if (contents.rating.isNotEmpty())
    {
        g.setFont (fonts.rating);
        g.setColour (colours.text.withAlpha (0.6f));
        g.drawText (contents.rating, layout.rating, juce::Justification::centredLeft, false);
    }

    if (contents.subtitle.isNotEmpty())
        drawCaption (g, contents.subtitle, layout.subtitle.toNearestInt(), juce::Justification::centredLeft, colours.accentSoft, 7.5f);

    if (! contents.captured.empty())
        drawCapturedPieces (g, contents.captured, layout.captured, layout.capturedStep, facts.side);

    if (contents.lead.isNotEmpty())
    {
        g.setFont (fonts.lead);
        g.setColour (colours.text.withAlpha (0.8f));
        g.drawText (contents.lead, layout.lead, juce::Justification::centredLeft, false);
    }

    const auto& texts = contents.texts;
    drawFittedLine (g, texts.main, layout.mainText, fonts.main, texts.alarm ? alarmRed : colours.text);
    drawFittedLine (g, texts.second, layout.secondText, fonts.second,
                    texts.disconnected ? colours.accent.withAlpha ((juce::uint8) 204)
                                       : colours.accentSoft.withAlpha ((juce::uint8) 217));

    juce::String chat;
    float age = 0.0f, duration = 0.0f;
    // Drawn last, so the bubble lies over whatever is to the right of the left parts, the text
    // lines included. Index 1 asks for the user's chat and 0 for the opponent's.
    if (chatBubbleState (processor, user ? 1 : 0, chat, age, duration))
        drawChatBubble (g, r, layout.leftEnd, chat, age, duration, user);
}

void drawPlayerStrip (juce::Graphics& g, juce::Rectangle<int> r, TavrelAudioProcessor& processor,
                      const UiSnapshot& snapshot, bool user, float pulse)
{
    // Nothing of a strip reaches beyond its outline's pixel.
    if (! isRepainted (g, r.expanded (1)))
        return;
    drawPlayerStripFrame (g, r, snapshot, user, pulse);
    drawPlayerStripContents (g, r, processor, snapshot, user);
}

void drawPlayerStrips (juce::Graphics& g, juce::Rectangle<int> top, juce::Rectangle<int> bottom, TavrelAudioProcessor& processor,
                       const UiSnapshot& snapshot, bool boardFlipped, double seconds)
{
    // A sine between 0 and 1 that repeats about every 1.26 seconds; once the game is over it rests
    // at 0.
    const float pulse = snapshot.status != ongoing ? 0.0f : 0.5f + 0.5f * (float) std::sin (5.0 * seconds);
    // The user sits at the bottom when the board is seen from their side: White with the board not
    // flipped, or Black with it flipped. Otherwise the two strips change places.
    const bool userAtBottom = boardFlipped == (snapshot.humanSide < 0);
    drawPlayerStrip (g, userAtBottom ? top : bottom, processor, snapshot, false, pulse);
    drawPlayerStrip (g, userAtBottom ? bottom : top, processor, snapshot, true, pulse);
}

} // namespace tavrel
