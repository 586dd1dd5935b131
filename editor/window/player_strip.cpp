/*
 * Turns the current game into the two strips that show who is playing, one for the user and one
 * for the opponent. Facts are first gathered from the processor, the online client and the
 * snapshot; stripTexts then picks the words from those facts alone, and the drawing code lays
 * everything out. White is +1 and Black -1 throughout, and pieces carry the same sign, so
 * multiplying by a side switches the point of view. Contents are placed from left to right by a
 * running cursor, so each part moves along when an earlier one is missing or wider.
 */
#include "editor/window/player_strip.h"

#include "editor/look/drawing.h"
#include "editor/look/fonts.h"
#include "editor/look/piece_glyphs.h"
#include "editor/theme/colour_themes.h"
#include "editor/window/ui_polling.h"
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
// Each floor is the lowest Elo of the next tier, in rising order, so there is one floor fewer than
// there are names: 700 opens "Casual" and 2100 opens "Master".
constexpr std::array<int, 5> tierFloors { 700, 1000, 1300, 1700, 2100 };
// Indexed by a move's quality value; 0 adds no mark.
constexpr std::array<const char*, 6> qualityMarks { "", "!!", "!", "?!", "?", "??" };
// Indexed by the piece code without its sign, 0 being an empty square. The king's 0 keeps it out
// of the missing pieces.
constexpr std::array<int, 7> fullSet { 0, 8, 2, 2, 2, 1, 0 };
constexpr std::array<int, 7> materialPoints { 0, 1, 3, 3, 5, 9, 0 };
const juce::Colour alarmRed { 0xFFFF5A5A };

// 65 seconds reads "1:05"; minutes are not turned into hours.
juce::String minutesAndSeconds (int seconds)
{
    return juce::String (seconds / 60) + ":" + juce::String (seconds % 60).paddedLeft ('0', 2);
}

// Plies counted from the game's first position as White's move 1 would be: even for a
// White move. A FEN with Black to move starts odd.
int halfMoveIndexOfGameStart (const UiSnapshot& snapshot)
{
    const auto& position = snapshot.position;
    // Full move 3 with Black to move is index 2 * 2 + 1 = 5. If 3 plies have been played, the game
    // began at index 2, White's move 2.
    const int now = 2 * juce::jmax (0, position.fullMoveNumber - 1) + (position.sideToMove == black ? 1 : 0);
    return juce::jmax (0, now - snapshot.plyCount);
}

int materialLead (const ChessPosition& position, int side)
{
    int balance = 0;
    // Summed from White's side and turned round at the end. An empty square takes the -1 branch
    // but is worth 0 points.
    for (const auto piece : position.board)
        balance += (piece > 0 ? 1 : -1) * materialPoints[(size_t) std::abs (piece)];
    return side * balance;
}

juce::String identityName (const juce::String& name, const char* whenEmpty)
{
    return name.isEmpty() ? juce::String (whenEmpty) : name;
}

// Words the game's state for the user's strip, the only one that shows it, so toMove here means
// the user's turn.
juce::String stateLine (const StripFacts& facts)
{
    switch (facts.status)
    {
        // In checkmate the side to move is the one that is mated.
        case checkmate: return facts.sideToMove == facts.humanSide ? "Checkmate - you lose" : "Checkmate - you win";
        case stalemate: return "Stalemate";
        case draw: return "Draw";
        case lostOnTime:
            if (facts.timeLossSide == facts.humanSide)
                return "Out of time";
            return facts.person ? "They ran out of time" : "Computer flagged";
        default: break;
    }
    if (facts.toMove)
        return facts.sideToMoveInCheck ? "Your move - check" : "Your move";
    return facts.person ? "Their move" : "Computer is thinking";
}
} // namespace

// Counts the floors reached, giving 0 to 5. An Elo of 1250 passes 700 and 1000 and stops at 1300,
// so it is tier 2, "Club".
int strengthTier (int elo) noexcept
{
    int tier = 0;
    while (tier < (int) tierFloors.size() && elo >= tierFloors[(size_t) tier])
        ++tier;
    return tier;
}

const char* strengthTierName (int tier) noexcept
{
    // The clamp keeps an out-of-range tier inside the table.
    return tierNames[(size_t) juce::jlimit (0, (int) tierNames.size() - 1, tier)];
}

// Works out the captures from what is missing on the board, not from the moves. A promoted pawn
// therefore counts as a missing pawn, and a second queen simply leaves no queen missing. Pieces
// come out strongest first with equal ones side by side, which drawCapturedPieces uses to overlap
// them.
std::vector<int> capturedPieces (const ChessPosition& position, int side)
{
    std::array<int, 7> onBoard {};
    for (const auto piece : position.board)
        if (piece * side > 0)
            ++onBoard[(size_t) std::abs (piece)];
    std::vector<int> missing;
    for (const int type : { queen, rook, bishop, knight, pawn })
        for (int n = onBoard[(size_t) type]; n < fullSet[(size_t) type]; ++n)
            missing.push_back (side * type);
    return missing;
}

juce::String recentMovesText (const UiSnapshot& snapshot)
{
    // Limited by the stored moves as well as the ply count, so the loop can't read past either end
    // of the list.
    const int plies = juce::jlimit (0, (int) snapshot.san.size(), (int) snapshot.plyCount);
    const int base = halfMoveIndexOfGameStart (snapshot);
    int first = juce::jmax (0, plies - 4);
    // Steps back one ply if the text would begin with a Black move, so up to five plies appear.
    // After 7 plies of a normal game, first goes from 3 to 2 and the text starts at "2. ". A game
    // that began with Black to move can still start on a Black move, because first can't drop
    // below 0.
    first = juce::jmax (0, first - (base + first) % 2);

    juce::String text;
    for (int ply = first; ply < plies; ++ply)
    {
        const int halfMove = base + ply;
        if (halfMove % 2 == 0)
            text << (halfMove / 2 + 1) << ". ";
        else if (ply == first)
            text << (halfMove / 2 + 1) << "... ";
        const auto quality = (size_t) snapshot.moveQuality[(size_t) ply];
        // A quality beyond the table gets no mark.
        text << snapshot.san[(size_t) ply].data() << (quality < qualityMarks.size() ? qualityMarks[quality] : "") << " ";
    }
    return text;
}

juce::String onlineClockText (int milliseconds)
{
    // Rounds up, so 1 ms still reads "0:01" and "0:00" appears only when no time is left.
    return minutesAndSeconds ((juce::jmax (0, milliseconds) + 999) / 1000);
}

juce::String barsClockText (double beatsLeft)
{
    const double beats = juce::jmax (0.0, beatsLeft);
    // Bars of four beats, then the beat within the bar counted from 1: 9.5 beats left reads "2:2".
    return juce::String ((int) (beats / 4.0)) + ":" + juce::String ((int) std::fmod (beats, 4.0) + 1);
}

// The first source that applies wins: the online clock, then the chess clock in bars, then the
// game's state for the user or the opening's name for the opponent. A disconnection is tested
// afterwards because it replaces whichever was chosen.
StripTexts stripTexts (const StripFacts& facts)
{
    StripTexts texts;
    // A negative clock means there is none to show, and the choice falls through to the later
    // cases.
    if (facts.person && facts.onlineClockMs >= 0)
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
        // A name such as "Sicilian Defense: Najdorf Variation" is split at its first colon into
        // the two lines; one without a colon leaves the second line empty.
        const int colon = facts.openingName.indexOfChar (':');
        texts.main = colon < 0 ? facts.openingName : facts.openingName.substring (0, colon);
        texts.second = colon < 0 ? juce::String() : facts.openingName.substring (colon + 1).trim();
        if (texts.main.isEmpty())
            texts.main = "Starting position";
    }

    if (! facts.user && facts.onlineGameActive && facts.claimSecondsLeft > 0)
    {
        texts.main = "Disconnected";
        // With two or more plies played, both players have moved, and the countdown ends in a win;
        // before that the game is called off.
        texts.second = minutesAndSeconds (facts.claimSecondsLeft)
                     + (facts.plyCount > 1 ? " until you win" : " until it's called off");
        // Cleared so that the message is drawn in the smaller font and not in the clock's size.
        texts.clockShown = false;
        texts.alarm = true;
        texts.disconnected = true;
    }
    return texts;
}

// Collects all that stripTexts needs, so that choosing the words takes no further calls to the
// processor or client.
StripFacts currentStripFacts (TavrelAudioProcessor& processor, const UiSnapshot& snapshot, bool user)
{
    auto& client = processor.getOnlineClient();
    const bool online = processor.published.onlineGame.load();
    const int phase = client.getPhase();

    StripFacts facts;
    facts.user = user;
    facts.side = user ? snapshot.humanSide : -snapshot.humanSide;
    // Still true once an online game has finished, so the opponent's name and the clocks stay in
    // view after its end.
    facts.person = online || phase == OnlinePhase::Finished;
    facts.status = snapshot.status;
    facts.sideToMove = snapshot.position.sideToMove;
    // False for both strips as soon as the game is over.
    facts.toMove = snapshot.status == ongoing && snapshot.position.sideToMove == facts.side;
    facts.humanSide = snapshot.humanSide;
    facts.timeLossSide = snapshot.timeLossSide;
    const int king = kingSquare (snapshot.position, snapshot.position.sideToMove);
    // A negative square means that side has no king on the board, and no attack is looked for
    // then.
    facts.sideToMoveInCheck = king >= 0 && isSquareAttacked (snapshot.position, king, -snapshot.position.sideToMove);
    if (facts.person)
    {
        facts.onlineClockMs = client.getClockMs (facts.side > 0);
        facts.firstMoveMsLeft = client.getFirstMoveMsLeft();
    }
    facts.chessClockOn = snapshot.clockOn;
    facts.beatsLeft = facts.side > 0 ? snapshot.clockLeftWhite : snapshot.clockLeftBlack;
    if (user)
        facts.recentMoves = recentMovesText (snapshot);
    facts.openingName = snapshot.openingName;
    facts.onlineGameActive = online;
    // Only the opponent's strip of a running online game counts down to a claim; 0 keeps the
    // message off elsewhere.
    facts.claimSecondsLeft = online && ! user ? client.getClaimSecondsLeft() : 0;
    facts.plyCount = snapshot.plyCount;
    return facts;
}

// ---------------------------------------------------------------- drawing
namespace
{
// Who a strip belongs to, as drawn at its left end. A rating of 0 is not shown, and the piece's
// sign gives its colour.
struct Identity
{
    juce::String name, subtitle;
    int rating = 0;
    bool provisional = false;
    int piece = king;
};

// People are shown with a king and their session's names and ratings. The computer gets a piece
// that rises with its strength and its tier as the subtitle.
Identity identityOf (TavrelAudioProcessor& processor, const StripFacts& facts)
{
    Identity identity;
    identity.piece = king * facts.side;
    if (facts.user || facts.person)
    {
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
    const auto& parameter = *processor.parameters.getParameter (ParamIds::elo);
    // The parameter holds a value from 0 to 1, which has to be converted back to Elo before the
    // tiers can be compared.
    const int elo = (int) parameter.convertFrom0to1 (parameter.getValue());
    const int tier = strengthTier (elo);
    identity.name = "Computer";
    identity.rating = elo;
    identity.subtitle = strengthTierName (tier);
    // Tiers 0 to 5 become piece codes 1 to 6, from the pawn to the king.
    identity.piece = facts.side * (tier + 1);
    return identity;
}

void drawFittedLine (juce::Graphics& g, const juce::String& text, juce::Rectangle<int> box, const juce::Font& font,
                     juce::Colour colour)
{
    g.setFont (font);
    g.setColour (colour);
    // Kept to one line: the letters may be squeezed to 80% of their width before the text is cut
    // short.
    g.drawFittedText (text, box, juce::Justification::centredRight, 1, 0.8f);
}

// Returns the cursor for whatever follows. The list must hold at least one piece, which the caller
// checks.
float drawCapturedPieces (juce::Graphics& g, const std::vector<int>& pieces, float cursor, float middle, float height,
                          int side)
{
    const float glyph = juce::jmin (0.62f * height, 20.0f);
    float width = 0.0f;
    // The width is added up before any glyph is drawn because the pill has to lie beneath them.
    // Equal neighbours advance by 0.45 of a glyph and different ones by 0.8: a queen and two pawns
    // at size 20 take 16 + 9 + 20 = 45. The loop that draws them must use the same steps.
    for (size_t i = 1; i < pieces.size(); ++i)
        width += (pieces[i] == pieces[i - 1] ? 0.45f : 0.8f) * glyph;
    width += glyph;
    const juce::Rectangle<float> pill { cursor - 3.0f, middle - glyph / 2.0f - 2.0f, width + 6.0f, glyph + 4.0f };
    g.setColour (juce::Colour (side > 0 ? 0xFFD9D3C6 : 0xFF2A2D33).withAlpha (0.55f));
    g.fillRoundedRectangle (pill, pill.getHeight() / 2.0f);
    float x = cursor;
    for (size_t i = 0; i < pieces.size(); ++i)
    {
        if (i > 0)
            x += (pieces[i] == pieces[i - 1] ? 0.45f : 0.8f) * glyph;
        drawPieceGlyph (g, pieces[i], { x, middle - glyph / 2.0f, glyph, glyph }, false);
    }
    return cursor + width + 7.0f;
}

void drawChatBubble (juce::Graphics& g, juce::Rectangle<int> r, float cursor, const juce::String& text, float age,
                     float duration, bool user)
{
    const auto& colours = uiColours();
    const float fade = juce::jlimit (0.0f, 1.0f, (duration - age) / 0.6f);
    // Rises quickly at first and then eases to 1 within 0.18 s; halfway, at 0.09 s, it is already
    // 1 - 0.125 = 0.875. The fade covers the last 0.6 s, and the smaller of the two sets the
    // opacity.
    const float pop = 1.0f - std::pow (1.0f - juce::jlimit (0.0f, 1.0f, age / 0.18f), 3.0f);
    const float alpha = juce::jmin (fade, pop);
    const auto font = uiFont (juce::jlimit (11.5f, 13.5f, 0.38f * (float) r.getHeight()), true);
    // The space left in the strip after the cursor and a margin, less 26 for the bubble's padding.
    // It is at least 34, so a crowded strip still shows some of the text.
    const float room = juce::jmax ((float) r.getWidth() - 96.0f - (cursor - (float) r.getX()), 60.0f) - 26.0f;
    const float textWidth = juce::jmin (font.getStringWidthFloat (text) + 2.0f, room);
    const float middle = (float) r.getCentreY();
    const juce::Rectangle<float> bubble { cursor + 10.0f, (float) r.getY() + 4.0f, (0.6f + 0.4f * pop) * (textWidth + 26.0f),
                                          (float) r.getHeight() - 8.0f };
    juce::Path shape;
    shape.addRoundedRectangle (bubble, bubble.getHeight() / 2.0f);
    // The tail points left, toward the player's name, and joins the same path so that the fill and
    // outline run round both.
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
    const bool toMove = snapshot.status == ongoing && snapshot.position.sideToMove == side;
    const auto area = r.toFloat();
    g.setColour (juce::Colours::white.withAlpha (toMove ? 0.07f : 0.03f));
    g.fillRoundedRectangle (area, 7.0f);
    if (toMove)
    {
        g.setColour (uiColours().accent.withAlpha (0.35f + 0.4f * pulse));
        // Shrunk and shifted by half a pixel, the 1.2 thick line reaches just 0.1 outside the
        // strip, which the one-pixel margin in drawPlayerStrip allows for.
        g.drawRoundedRectangle (area.withSize (area.getWidth() - 1.0f, area.getHeight() - 1.0f).translated (0.5f, 0.5f),
                                7.0f, 1.2f);
    }
}

void drawPlayerStripContents (juce::Graphics& g, juce::Rectangle<int> r, TavrelAudioProcessor& processor,
                              const UiSnapshot& snapshot, bool user)
{
    const auto& colours = uiColours();
    const auto facts = currentStripFacts (processor, snapshot, user);
    const auto identity = identityOf (processor, facts);
    const auto area = r.toFloat();
    const float height = area.getHeight(), middle = area.getCentreY();

    const float tileSize = height - 8.0f;
    const juce::Rectangle<float> tile { area.getX() + 4.0f, area.getY() + 4.0f, tileSize, tileSize };
    // A white piece stands on the dark square's colour and a black one on the light, so that
    // either stands out.
    g.setColour (facts.side < 1 ? colours.lightSquare : colours.darkSquare);
    g.fillRoundedRectangle (tile, 5.0f);
    g.setColour (juce::Colours::white.withAlpha (0.12f));
    g.drawRoundedRectangle (tile, 5.0f, 1.0f);
    drawPieceGlyph (g, identity.piece, tile.reduced (0.08f * tileSize), false);

    const auto nameFont = uiFont (juce::jlimit (12.5f, 15.0f, 0.42f * height), true);
    float cursor = tile.getRight() + 10.0f;
    // Long names are held to 26% of the strip so that they leave room for the parts after them.
    const float nameWidth = juce::jmin (nameFont.getStringWidthFloat (identity.name) + 2.0f, 0.26f * area.getWidth());
    g.setFont (nameFont);
    g.setColour (colours.text);
    g.drawText (identity.name, juce::Rectangle<float> { cursor, middle - 10.0f, nameWidth, 20.0f },
                juce::Justification::centredLeft, true);
    cursor += nameWidth + 5.0f;

    if (identity.rating >= 1)
    {
        const auto ratingFont = uiFont (0.9f * nameFont.getHeight());
        const auto rating = "(" + juce::String (identity.rating) + (identity.provisional ? "?" : "") + ")";
        const float width = ratingFont.getStringWidthFloat (rating) + 2.0f;
        g.setFont (ratingFont);
        g.setColour (colours.text.withAlpha (0.6f));
        g.drawText (rating, juce::Rectangle<float> { cursor, middle - 10.0f, width, 20.0f }, juce::Justification::centredLeft, false);
        cursor += width + 7.0f;
    }

    if (identity.subtitle.isNotEmpty())
    {
        // The width is estimated from the letter count: "Casual" gives 43 + 4 = 47.
        const int width = (int) (7.2f * (float) identity.subtitle.length()) + 4;
        drawCaption (g, identity.subtitle, { (int) cursor, (int) middle - 7, width, 14 }, juce::Justification::centredLeft,
                     colours.accentSoft, 7.5f);
        cursor += (float) width + 6.0f;
    }

    // The other side's missing pieces are the ones this player has taken.
    const auto captured = capturedPieces (snapshot.position, -facts.side);
    if (! captured.empty())
        cursor = drawCapturedPieces (g, captured, cursor, middle, height, facts.side);

    // The two sides' leads are opposite numbers, so at most one strip shows a figure, and neither
    // does when material is level.
    if (const int lead = materialLead (snapshot.position, facts.side); lead > 0)
    {
        g.setFont (uiFont (12.5f, true));
        g.setColour (colours.text.withAlpha (0.8f));
        g.drawText ("+" + juce::String (lead), juce::Rectangle<float> { cursor, middle - 10.0f, 40.0f, 20.0f },
                    juce::Justification::centredLeft, false);
    }

    const auto texts = stripTexts (facts);
    const int boxWidth = (int) (0.4f * area.getWidth());
    // Two lines of equal height share the right-hand 40%: in a strip 44 high each gets 19,
    // starting 3 and 22 below the top.
    const juce::Rectangle<int> mainBox { r.getRight() - 10 - boxWidth, r.getY() + 3, boxWidth, (r.getHeight() - 6) / 2 };
    drawFittedLine (g, texts.main, mainBox, uiFont (texts.clockShown ? 17.0f : 12.0f, true),
                    texts.alarm ? alarmRed : colours.text);
    drawFittedLine (g, texts.second, mainBox.translated (0, mainBox.getHeight()), uiFont (10.5f, true),
                    texts.disconnected ? colours.accent.withAlpha ((juce::uint8) 204)
                                       : colours.accentSoft.withAlpha ((juce::uint8) 217));

    juce::String chat;
    float age = 0.0f, duration = 0.0f;
    // Drawn last because the bubble may lie over the lead figure and part of the texts at the
    // right.
    if (chatBubbleState (processor, user ? 1 : 0, chat, age, duration))
        drawChatBubble (g, r, cursor, chat, age, duration, user);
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
    // Swings between 0 and 1 about every 1.26 s and stays at 0 once the game is over.
    const float pulse = snapshot.status != ongoing ? 0.0f : 0.5f + 0.5f * (float) std::sin (5.0 * seconds);
    // The user sits at the bottom when playing White on an unflipped board or Black on a flipped
    // one; otherwise the strips change places.
    const bool userAtBottom = boardFlipped == (snapshot.humanSide < 0);
    drawPlayerStrip (g, userAtBottom ? top : bottom, processor, snapshot, false, pulse);
    drawPlayerStrip (g, userAtBottom ? bottom : top, processor, snapshot, true, pulse);
}

} // namespace tavrel
