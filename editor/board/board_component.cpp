/*
 * Shows a chess game as a board and turns clicks and drags into moves, premoves and hint marks.
 * update() hands in a snapshot of the game; rebuildDisplayPosition() lays the user's own
 * unanswered move and then the premoves over it, giving the position that is drawn and the one
 * premoves are picked from. Squares, glow tiles and resting pieces are kept as images that paint()
 * copies, with the marks that move drawn around them. onFrame() drives tick(), which advances the
 * animations and repaints just the areas they touch. A change to what the pieces show has to set
 * pieceLayerDirty before asking for a repaint, or the old image is copied again.
 */
#include "editor/board/board_component.h"

#include "chess/engine.h"
#include "editor/board/board_geometry.h"
#include "editor/look/drawing.h"
#include "editor/look/fonts.h"
#include "editor/look/piece_glyphs.h"
#include "editor/theme/colour_themes.h"
#include "processor/tavrel_processor.h"

#include <cmath>

namespace tavrel
{

namespace
{
    constexpr float cornerRadius = 7.0f;
    // mouseDrag() compares this with the rounded distance, strictly: 4.4 units round to 4 and are
    // still a click, 4.6 round to 5 and lift the piece.
    constexpr float dragThreshold = 4.0f;
    constexpr float slideSeconds = 0.12f;
    constexpr float trailStepSeconds = 0.09f;
    // The rise and the fade add up to 0.9 s, the same 0.9 that tick() allows a trail after its
    // last step. Change one of them without the other and trails are cut short or kept after they
    // have faded.
    constexpr float trailRiseSeconds = 0.12f;
    constexpr float trailFadeSeconds = 0.78f;
    // The slowest pace of repainting: with no marks in motion and the glow almost still, the
    // shimmer is brought up to date eight times a second.
    constexpr float lazyRepaintSeconds = 0.125f;
    // 1/62 of a second, a little under a 60 Hz frame (0.0167 s), so at 60 Hz no frame is missed,
    // while a 120 Hz screen repaints on every second one.
    constexpr float livelyRepaintSeconds = 0.016129032f;
    constexpr juce::uint32 premoveColour = 0xFFE0604F;
    // The glow's shimmer (0.7 rad/s) and the hint's pulse (5 rad/s) both repeat after
    // 20 pi seconds: the animation time wraps there, so it keeps its precision for ever.
    constexpr float animationPeriod = 20.0f * juce::MathConstants<float>::pi;
    constexpr juce::uint32 checkColour = 0xD9FF3366;
    // Below this a glow tile is not drawn.
    constexpr float faintestGlow = 0.015f;
    // How often the board asks whether its window is minimised: the answer is a round trip
    // to the display server, too dear for every frame.
    constexpr double minimisedAskSeconds = 0.25;

    // The weights add up to 1, so black gives 0 and white gives 1; pure green gives about 0.83.
    // paint() compares the result with 0.55 to choose dark or light target dots.
    float perceivedBrightness (juce::Colour c) noexcept
    {
        const float r = c.getFloatRed(), g = c.getFloatGreen(), b = c.getFloatBlue();
        return std::sqrt (0.241f * r * r + 0.691f * g * g + 0.068f * b * b);
    }

    // a1 has file 0 and rank 0, an even sum, and is dark; h1 has 7 + 0, an odd sum, and is light.
    bool isLightSquare (int square) noexcept { return (fileOf (square) + rankOf (square)) % 2 == 1; }

    // A rounded square's fill on boards that are not flat: lighter at its top, darker at
    // its bottom.
    juce::ColourGradient roundedSquareFill (juce::Colour colour, juce::Rectangle<float> inset)
    {
        // The gradient is tied to the square's top and bottom, not to the shape being filled, so
        // the small backing that drawCoordinates() fills with it has the very shade the square has
        // at that height.
        return { lightened (colour, 0.9259259f), 0.0f, inset.getY(), darkened (colour, 0.86956525f), 0.0f, inset.getBottom(), false };
    }

    juce::Path roundedSquare (juce::Rectangle<float> area, float radius)
    {
        juce::Path path;
        path.addRoundedRectangle (area, radius);
        return path;
    }

    // The glow colour of a square by its place from the centre: accent, accent2, accent3.
    juce::Colour glowColour (int rank)
    {
        const auto& theme = getCurrentTheme();
        // Rank 0 gives accent and 63 gives accent3. Rank 21 gives w = 1/3, two thirds of the way
        // from accent to accent2; rank 42 gives w = 2/3, one third of the way from accent2 to
        // accent3.
        const float w = juce::jlimit (0.0f, 1.0f, (float) rank / 63.0f);
        return w < 0.5f ? theme.accent.interpolatedWith (theme.accent2, 2.0f * w)
                        : theme.accent2.interpolatedWith (theme.accent3, 2.0f * (w - 0.5f));
    }

    // The hint stands on dark outlines, which carry it over light squares; its arrow is
    // the accent lifted toward white and stays nearly opaque, which carries it over dark
    // and middle tones. Only the squares' outlines pulse deeply.
    constexpr float hintOutlineAlpha = 0.75f;
    constexpr float hintLowestAlpha = 0.6f;
    constexpr float hintArrowLift = 0.3f;

    void drawHintArrow (juce::Graphics& g, juce::Point<float> from, juce::Point<float> to, juce::Colour colour)
    {
        juce::Path arrow;
        arrow.addArrow ({ from, to }, 5.0f, 18.0f, 16.0f);
        // The dark stroke goes down first. It is 3 wide and centred on the arrow's edge, so the
        // fill then covers its inner half and 1.5 units stay outside as a rim.
        g.setColour (juce::Colours::black.withAlpha (hintOutlineAlpha));
        g.strokePath (arrow, juce::PathStrokeType (3.0f, juce::PathStrokeType::mitered));
        g.setColour (colour);
        g.fillPath (arrow);
    }
}

namespace
{
    // A game the server decided (resignation, a player gone, abort ...) that the board's
    // own rules had not ended.
    GameEndTexts onlineDecisionTexts (const juce::String& reason, int winner, int humanSide)
    {
        GameEndTexts texts;
        const std::pair<const char*, const char*> titles[] { { "resigned", "RESIGNED" }, { "abandoned", "ABANDONED" },
                                                             { "aborted", "ABORTED" }, { "checkmate", "CHECKMATE" },
                                                             { "stalemate", "STALEMATE" } };
        // Stays as the title when the reason matches none of the words above, so a reason unknown
        // here still gets a heading.
        texts.title = "GAME OVER";
        for (const auto& [word, title] : titles)
            if (reason == word)
                texts.title = title;
        // A winner of 0 means nobody won; otherwise it is compared with the human's side. With no
        // winner, the result line is empty unless the game was aborted.
        texts.userWon = winner != 0 && winner == humanSide;
        texts.result = texts.userWon ? "You win" : winner != 0 ? "Your opponent wins" : reason == "aborted" ? "Nobody wins" : "";
        // Comes last because it replaces whatever the winner gave: with the game gone, that is
        // what the user has to be told.
        if (reason == gameGoneFromServer)
            texts.result = "The server no longer has this game";
        return texts;
    }
}

// The words shown over a finished game, chosen by its status. Call it for a game that has ended: a
// status without a case of its own falls to the draw texts, and an ongoing one would too.
GameEndTexts gameEndTexts (int status, int sideToMove, int timeLossSide, int humanSide, bool againstPerson,
                           const juce::String& onlineEndReason, int onlineWinner)
{
    if (status == decidedOnline)
        return onlineDecisionTexts (onlineEndReason, onlineWinner, humanSide);

    GameEndTexts texts;
    switch (status)
    {
        case checkmate: texts.title = "CHECKMATE"; break;
        case stalemate: texts.title = "STALEMATE"; break;
        case lostOnTime: texts.title = "TIME"; break;
        default: texts.title = "DRAW"; break;
    }
    const bool decisive = status == checkmate || status == lostOnTime;
    // After checkmate the side to move is the one that was mated, so it is the loser; on time the
    // loser is named by timeLossSide instead. If neither is the human, a decisive game counts as
    // won by the user.
    const bool userLost = (status == checkmate && sideToMove == humanSide) || (status == lostOnTime && timeLossSide == humanSide);
    texts.userWon = decisive && ! userLost;
    texts.result = ! decisive ? "Nobody wins" : ! userLost ? "You win" : againstPerson ? "Your opponent wins" : "The computer wins";
    return texts;
}

// ---------------------------------------------------------------- construction
BoardComponent::BoardComponent (TavrelAudioProcessor& owner)
    : processor (owner),
      revealRank (centreOutRanks()),
      moveWorker (owner, [this] (bool accepted) { moveAnswered (accepted); }),
      hintWorker (owner, [this] (const TavrelAudioProcessor::Hint& hint) { hintArrived (hint); }),
      frameAttachment (this, [this] { onFrame(); })
{
    // paint() starts by covering the board with an image that has no alpha, so nothing behind this
    // component needs painting.
    setOpaque (true);
    displayPosition = snapshot.position;
    premovePosition = snapshot.position;
    // paint() reads the stored alphas rather than the glow itself, so they are filled before the
    // first frame. revealRank is already set here, and the shimmer depends on it.
    showGlowNow();
}

BoardComponent::~BoardComponent() = default;

void BoardComponent::resized()
{
    // The images are rebuilt in the next paint(), where the screen's scale is known, so several
    // resizes before it cost one rebuild.
    allLayersDirty = true;
}

// ---------------------------------------------------------------- geometry
float BoardComponent::squareInset() const noexcept
{
    return getCurrentTheme().flatBoard ? 0.0f : 2.0f;
}

juce::Rectangle<float> BoardComponent::insetSquareBounds (int square) const noexcept
{
    const auto cell = squareCell (square, cellSize(), flipped);
    // On cells narrower than 4 units, 2 units off each side would be more than there is; the cap
    // lets the square shrink to nothing instead of turning inside out.
    const float inset = juce::jmin (squareInset(), cell.getWidth() / 2.0f);
    return cell.reduced (inset);
}

int BoardComponent::squareAt (juce::Point<float> point) const noexcept
{
    return squareAtPoint (point, cellSize(), flipped);
}

// ---------------------------------------------------------------- whose move
bool BoardComponent::movesGoStraightToProcessor() const noexcept
{
    if (sentMove.active)
        return false;   // the user has moved; what follows is the opponent's turn
    // A real move needs the engine idle and the human on turn; otherwise requestMove() queues a
    // premove. An ended game also counts as straight, so nothing is queued for it.
    return snapshot.status != ongoing
        || (! snapshot.engineThinking && snapshot.position.sideToMove == snapshot.humanSide);
}

// The snapshot is still of the game and ply the user's move was sent at: the move is
// shown played on it until one arrives that holds it, or a game that replaced it.
bool BoardComponent::isSentMoveStillAhead() const noexcept
{
    // The ply alone would not do: a new game can stand at the same ply, and the game version tells
    // the two apart. A move sent at ply 12 stops being ahead once a snapshot shows ply 13, or ply
    // 12 of another version.
    return snapshot.plyCount == sentMove.plyCount && snapshot.gameVersion == sentMove.gameVersion;
}

const ChessPosition& BoardComponent::selectionBoard() const noexcept
{
    return movesGoStraightToProcessor() ? snapshot.position : premovePosition;
}

// Returns whether the move was taken, which mouseUp() uses to select a refused piece again. A
// premove goes to the processor and shows once a snapshot carries it; a real move is shown at
// once, before its answer.
bool BoardComponent::requestMove (int from, int to, bool dropped)
{
    if (! movesGoStraightToProcessor())
        return processor.addPremove (from, to);
    if (moveWorker.isBusy())
        return false;

    // An illegal move is refused here; a legal one is shown played while it is judged.
    const auto move = findLegalMove (snapshot.position, from, to);
    if (move.isNone())
        return false;
    // Active and not yet answered, with the ply and game version that isSentMoveStillAhead()
    // compares later. Just a dropped piece remembers its square, to be selected again if the move
    // is refused; -1 means no such square.
    sentMove = { true, false, move, snapshot.plyCount, snapshot.gameVersion, dropped ? from : -1 };
    // Set for clicked moves too: when the snapshot brings this move, noteNewMove() sees the same
    // target square and does not slide the piece a second time.
    dropSquare = to;
    // A dropped piece is already where the mouse left it; a clicked one has yet to travel.
    if (! dropped)
    {
        slideFrom = from;
        slideTo = to;
        slideProgress = 0.0f;
    }
    moveWorker.send (from, to);
    // Has to follow the assignment of sentMove, which it plays on top of the snapshot, and the
    // layer drawn next reads its result.
    rebuildDisplayPosition();
    pieceLayerDirty = true;
    repaint();
    return true;
}

void BoardComponent::moveAnswered (bool accepted)
{
    // Noted before the early return: update() lets the sent move go only when it has been answered
    // and the snapshot has moved on, whichever of the two happens last.
    sentMove.answered = true;
    if (accepted && isSentMoveStillAhead())
        return;   // shown played until the snapshot brings it

    // Read before sentMove is reset on the next line, which would lose the square.
    const int reselect = accepted ? -1 : sentMove.reselect;
    sentMove = {};
    if (! accepted)
    {
        // The piece goes back without a slide, and the square is forgotten, so that a later move
        // to it is animated as usual.
        dropSquare = -1;
        slideProgress = 1.0f;
    }
    rebuildDisplayPosition();
    // The game may have ended or changed while the answer was on its way, so the square is
    // selected again only if it still holds one of the human's pieces.
    if (reselect >= 0 && gameTakesMoves() && colourOf (snapshot.position.board[(size_t) reselect]) == snapshot.humanSide)
        selectSquare (reselect);
    else
        followSelection();
    pieceLayerDirty = true;
    repaint();
}

void BoardComponent::requestHint()
{
    if (hintWorker.isBusy())
        return;
    // Kept so that hintArrived() can tell whether the answer still fits. A request made while the
    // worker is busy is dropped above, so this stays the position of the question in progress.
    hintAskedFor = snapshot.position;
    hintWorker.request();
}

void BoardComponent::hintArrived (const TavrelAudioProcessor::Hint& hint)
{
    // Only for the position the user asked about, if the board still shows it: any other
    // would answer a question nobody asked, or point at the wrong pieces.
    if (hint.position != hintAskedFor || hint.position != snapshot.position)
        return;
    // Shown until update() brings another ply or position, which clears it.
    hintMove = hint.move;
    repaint();
}

// ---------------------------------------------------------------- the mouse
void BoardComponent::mouseDown (const juce::MouseEvent& event)
{
    const int square = squareAt (event.position);
    // The right button lets go of everything at once, wherever on the board it is pressed. The
    // premove marks themselves stay until a snapshot arrives without them, as they are drawn from
    // it.
    if (event.mods.isRightButtonDown())
    {
        processor.clearPremoves();
        clearSelection();
        repaint();
        return;
    }
    // A point off the board gives a negative square, which must not reach the board array below.
    if (square < 0 || ! gameTakesMoves() || isMoveOnItsWay())
        return;
    // With the queue of premoves full, picking a piece would offer targets that could not be
    // queued, so the press is ignored.
    if (! movesGoStraightToProcessor() && snapshot.premoveCount >= maxPremoves)
        return;

    // The second click of a move made by two clicks. Any other square falls through and is treated
    // as a fresh pick.
    if (selectedSquare >= 0 && square != selectedSquare)
    {
        for (const auto& target : targets)
        {
            if (target.to == square)
            {
                // Copied because clearSelection() resets it. It also empties the list being looped
                // over, so target must not be used after that and the loop has to be left by the
                // return.
                const int from = selectedSquare;
                clearSelection();
                requestMove (from, square, false);
                repaint();
                return;
            }
        }
    }

    // A press on the selected piece lets it go, on another of the human's pieces changes to that
    // one, and on anything else clears the selection. The board asked is the premove position
    // while the opponent is to move.
    if (colourOf (selectionBoard().board[(size_t) square]) == snapshot.humanSide)
        selectSquare (square == selectedSquare ? -1 : square);
    else
        clearSelection();
    // pressPoint is where the drag distance is measured from.
    pressPoint = dragPoint = event.position;
    repaint();
}

void BoardComponent::mouseDrag (const juce::MouseEvent& event)
{
    if (selectedSquare < 0)
        return;
    // Measured afresh on each drag event, so bringing the piece back near where it was pressed
    // ends the drag and puts it on its square again.
    const bool nowDragging = juce::roundToInt (event.position.getDistanceFrom (pressPoint)) > (int) dragThreshold;
    // The layer leaves out a lifted piece, so it is rendered again when the piece is lifted or put
    // back, not for each mouse movement.
    if (nowDragging != dragging)
        pieceLayerDirty = true;
    dragging = nowDragging;
    dragPoint = event.position;
    repaint();
}

void BoardComponent::mouseUp (const juce::MouseEvent& event)
{
    // A plain click ends here and keeps the selection mouseDown() made, ready for the second
    // click.
    if (! dragging || selectedSquare < 0)
        return;
    const int target = squareAt (event.position);
    // Cleared before the move is requested, so that the next piece layer has no lifted piece
    // missing from it.
    dragging = false;
    pieceLayerDirty = true;
    const int from = selectedSquare;
    dropSquare = target;
    if (target >= 0 && target != from)
    {
        // The selection goes first and comes back only on a refusal, so that a refused piece can
        // be tried again at once with its targets worked out anew.
        clearSelection();
        if (! requestMove (from, target, true))
        {
            dropSquare = -1;
            selectSquare (from);
        }
    }
    else
    {
        // Dropped on its own square or off the board: no move is made and the piece stays
        // selected.
        dropSquare = -1;
    }
    repaint();
}

void BoardComponent::selectSquare (int square)
{
    // A square of -1 selects nothing and leaves no targets.
    selectedSquare = square;
    targets.clear();
    if (square < 0)
        return;
    // Real moves must be legal now. A premove is played only after a reply nobody knows yet, so it
    // is offered whatever the piece's way of moving allows, even if it would be illegal in the
    // position as it stands.
    MoveList moves;
    if (movesGoStraightToProcessor())
        generateLegalMoves (snapshot.position, moves);
    else
        generatePseudoLegalMoves (premovePosition, moves);
    for (const auto& move : moves)
        if (move.from == square)
            targets.add (move);
}

void BoardComponent::clearSelection()
{
    selectedSquare = -1;
    targets.clear();
}

bool BoardComponent::gameTakesMoves() const noexcept
{
    return snapshot.status == ongoing && ! snapshot.awaitingOpponent;
}

// The selection's targets are those of the position now shown, and of whoever may move
// now: a piece picked while the engine thought keeps no target its reply made illegal.
// A game that has ended lets the piece go, so no selection lives on into the next game.
void BoardComponent::followSelection()
{
    // The order of the tests matters: the square is used as an index only after it is known not to
    // be -1.
    if (selectedSquare >= 0 && gameTakesMoves()
        && colourOf (selectionBoard().board[(size_t) selectedSquare]) == snapshot.humanSide)
        selectSquare (selectedSquare);
    else
        clearSelection();
}

// ---------------------------------------------------------------- snapshots
void BoardComponent::update (const UiSnapshot& next)
{
    // This and the two tests below compare the new snapshot with the old one, so they must run
    // before the old one is overwritten.
    const bool plyChanged = next.plyCount != snapshot.plyCount;
    // A higher ply is a new move, and so is the same ply with another last move: if move 10 is
    // taken back and replaced between two snapshots, the count stays 10 but the move differs.
    const bool newMove = next.plyCount > snapshot.plyCount
                      || (! plyChanged && next.plyCount >= 1 && ! next.lastMove.sameMoveAs (snapshot.lastMove));
    if (plyChanged || next.position != snapshot.position)
        hintMove = {};

    snapshot = next;

    // Runs after the snapshot is replaced, because the move's quality is looked up in the new one.
    // If several plies arrive at once, the last alone is animated.
    if (newMove && next.lastMove.from >= 0)
        noteNewMove (next.lastMove);
    else if (plyChanged)
        slideProgress = 1.0f;

    // Once the snapshot has moved on from the game and ply the user's move was sent at, it
    // holds that move (or the game went elsewhere, or was replaced): the move is never
    // played on it again, only the processor's answer is still awaited.
    if (sentMove.active && sentMove.answered && ! isSentMoveStillAhead())
        sentMove = {};

    // Comes before followSelection(), which reads the premove position rebuilt here.
    rebuildDisplayPosition();
    followSelection();
    pieceLayerDirty = true;
    repaint();
}

void BoardComponent::noteNewMove (const ChessMove& move)
{
    // The ring starts at 1 and loses 0.03 per sixtieth of a second in tick(), so it lasts about 34
    // frames, a little over half a second.
    ripples.push_back ({ move.to, 1.0f });
    const auto path = movePathOf (move);
    const auto& theme = getCurrentTheme();
    // The squares and the colour are copied into the trail, so it stays as it is while later
    // snapshots arrive.
    trails.push_back ({ std::vector<int> (path.squares.begin(), path.squares.begin() + path.count), 0.0f,
                        (colourOf (move.piece) == black ? theme.accent3 : theme.accent).getARGB() });

    // Plies are counted from 1 and qualities indexed from 0, hence the - 1 for the move just
    // played. A quality of 0 or less shows no caption.
    const int quality = snapshot.qualityOf (snapshot.plyCount - 1);
    if (quality > 0)
    {
        qualityKind = quality;
        qualityFlash = 1.0f;
    }
    // The user's own move was already dropped or set sliding by requestMove(); sliding it again
    // when the snapshot confirms it would make the piece jump back.
    if (move.to != dropSquare)
    {
        slideFrom = move.from;
        slideTo = move.to;
        slideProgress = 0.0f;
    }
    // Good for one move only: the next one to the same square, such as a recapture, slides again.
    dropSquare = -1;
}

// Works from the snapshot each time, never from the last shown position: first the sent move if
// the snapshot lacks it, then the premoves in their order. Call it after any change to the
// snapshot or to sentMove.
void BoardComponent::rebuildDisplayPosition()
{
    auto shown = snapshot.position;
    if (sentMove.active && isSentMoveStillAhead())
        shown = makeMove (shown, sentMove.move);
    // The count is held to the range 0 to maxPremoves before it becomes the length of the view, so
    // it cannot reach past the stored premoves.
    const auto line = playPremoveLine (shown, std::span<const ChessMove> (snapshot.premoves.data(), (size_t) juce::jlimit (0, maxPremoves, snapshot.premoveCount)),
                                       snapshot.humanSide);
    displayPosition = line.position;
    premovesShown = line.premovesShown;
    premovePosition = displayPosition;
    // Makes the move generator give the human's moves although the opponent is to move.
    // displayPosition keeps the true side, which the check mark relies on.
    premovePosition.sideToMove = snapshot.humanSide;
    // An en passant capture is allowed only as the immediate reply, and the opponent moves before
    // a premove is played, so no such right can be carried into it.
    premovePosition.enPassantSquare = -1;
}

// ---------------------------------------------------------------- animation
void BoardComponent::onFrame()
{
    const double now = juce::Time::getMillisecondCounterHiRes() / 1000.0;
    // The first frame counts as 1/60 s. Later ones are capped at 0.1 s, so after a stall the
    // animations go on from where they were rather than leaping to their ends.
    const float seconds = lastFrameTime > 0.0 ? (float) juce::jlimit (0.0, 0.1, now - lastFrameTime) : 1.0f / 60.0f;
    // Updated before the visibility test, so time spent hidden does not pile up and arrive as one
    // long step.
    lastFrameTime = now;
    if (! isOnScreen (now))
        return;
    tick (seconds);
}

// As isShowing, with the window's minimised state asked at most a few times a second.
bool BoardComponent::isOnScreen (double now)
{
    // Climbs to the outermost component, which holds the window's peer. The loop stops without
    // testing that component's own visibility, so it is tested below.
    const juce::Component* top = this;
    for (; top->getParentComponent() != nullptr; top = top->getParentComponent())
        if (! top->isVisible())
            return false;
    auto* peer = top->getPeer();
    if (! top->isVisible() || peer == nullptr)
        return false;
    // The second test asks anew if the clock reads earlier than the last ask, rather than waiting
    // for it to catch up.
    if (now - minimisedAskedAt >= minimisedAskSeconds || now < minimisedAskedAt)
    {
        minimisedAskedAt = now;
        windowMinimised = peer->isMinimised();
    }
    return ! windowMinimised;
}

// The glow tile's alpha that a square's glow and its slow shimmer ask for now.
juce::uint8 BoardComponent::glowAlphaNow (int square) const noexcept
{
    // The shimmer adds between 0 and 0.05 to the glow, with each rank 0.41 rad out of step with
    // the next, so the squares do not brighten together.
    const float intensity = glow[(size_t) square]
                          + (std::sin (animTime * 0.7f + (float) revealRank[(size_t) square] * 0.41f) * 0.5f + 0.5f) * 0.05f;
    // In silence with the sine at 0 the intensity is 0.025, which gives alpha 6; below 0.015 the
    // tile is left out. Glow and shimmer can reach 1.05 together, hence the cap before the
    // conversion to a byte.
    return intensity < faintestGlow ? (juce::uint8) 0 : (juce::uint8) juce::roundToInt (juce::jmin (1.0f, intensity) * 255.0f);
}

// For when the whole board is repainted anyway: storing every alpha now keeps repaintChangedGlow()
// from asking for the same squares again.
void BoardComponent::showGlowNow()
{
    for (int square = 0; square < 64; ++square)
        shownGlowAlpha[(size_t) square] = glowAlphaNow (square);
}

// Only the tiles whose alpha moved by a step: the shimmer is slow, and in silence most
// squares keep theirs from one repaint to the next.
void BoardComponent::repaintChangedGlow()
{
    for (int square = 0; square < 64; ++square)
    {
        const auto alpha = glowAlphaNow (square);
        if (alpha == shownGlowAlpha[(size_t) square])
            continue;
        // paint() draws the stored alpha, so a square repainted for another reason keeps the glow
        // it already shows on screen.
        shownGlowAlpha[(size_t) square] = alpha;
        repaint (insetSquareBounds (square).expanded (1.0f).getSmallestIntegerContainer());
    }
}

void BoardComponent::tick (float seconds)
{
    animTime = std::fmod (animTime + seconds, animationPeriod);
    // Elapsed time in sixtieths of a second. The rates below are given per such frame and scaled
    // by it, so the motion looks the same at any refresh rate.
    const float frames = seconds * 60.0f;

    const auto& spectrum = processor.getSpectrum();
    float peak = 0.0f;
    for (int band = 0; band < SpectrumMeter::numBands; ++band)
        peak = juce::jmax (peak, spectrum.band (band));
    // The reference level jumps up with a louder peak and sinks slowly: 2% of the gap per frame,
    // so after a second about 30% of the gap is left.
    if (peak > smoothedPeak)
        smoothedPeak = peak;
    else
        smoothedPeak += (1.0f - std::pow (0.98f, frames)) * (peak - smoothedPeak);
    float largestChange = 0.0f;
    // A square closes 35% of its gap per frame when brightening and 6% when dimming. The powers
    // make two half frames move it as far as one whole frame.
    const float rise = 1.0f - std::pow (0.65f, frames), fall = 1.0f - std::pow (0.94f, frames);
    for (int square = 0; square < 64; ++square)
    {
        // The band is taken relative to the recent peak, but never to less than 0.35, so faint
        // sound is not blown up to full glow: a band of 0.07 gives level 0.2.
        const float level = juce::jlimit (0.0f, 1.0f, spectrum.band (revealRank[(size_t) square]) / juce::jmax (smoothedPeak, 0.35f));
        // Squaring holds weaker bands back, and the last factor dims the board when the peak is
        // low: band and peak both at 0.5 give level 1 and a target of 0.675.
        const float target = level * level * juce::jmin (1.0f, smoothedPeak * 1.35f);
        auto& value = glow[(size_t) square];
        const float change = (target - value) * (target > value ? rise : fall);
        value += change;
        largestChange = juce::jmax (largestChange, std::abs (change));
    }

    for (auto& trail : trails)
        trail.progress += seconds;
    // The squares light one step apart and each takes 0.9 s. With three squares the last starts at
    // 0.18 s and is dark at 1.08 s; the trail is dropped after 1.17 s.
    std::erase_if (trails, [] (const MoveTrail& t) { return t.progress > (float) t.squares.size() * trailStepSeconds + 0.9f; });

    // Read before the value falls, so the frame in which the caption reaches 0 still counts as
    // busy. From 1 it takes 100 frames, about 1.7 s.
    const bool captionsShowing = qualityFlash > 0.0f;
    qualityFlash = juce::jmax (0.0f, qualityFlash - frames / 100.0f);

    for (auto& ripple : ripples)
        ripple.value -= frames * 0.03f;
    std::erase_if (ripples, [] (const SquareRipple& r) { return r.value <= 0.0f; });

    // Also read before the step, so the frame that ends the slide repaints the way it took.
    const bool sliding = slideProgress < 1.0f;
    if (sliding)
    {
        slideProgress = juce::jmin (1.0f, slideProgress + seconds / slideSeconds);
        // The piece layer was drawn without the sliding piece; now that it has arrived it has to
        // be rendered with it.
        if (slideProgress >= 1.0f)
            pieceLayerDirty = true;
    }

    // Marks that move repaint where they were and where they are, the hint all of the
    // board; the glow alone repaints the squares whose tiles changed.
    const bool busy = sliding || dragging || ! trails.empty() || ! ripples.empty() || captionsShowing;
    const bool hintShown = hintMove.from >= 0;
    // 0.004 per frame is about one step of the 255 alpha levels; slower changes are left to the
    // lazy repaint.
    const bool glowMoving = largestChange > frames * 0.004f;
    repaintAccumulator += seconds;
    // The hint's arrow can cross the whole board and pulses all the time, so the full board is
    // repainted, at most about 62 times a second when nothing else moves.
    if (hintShown && (busy || repaintAccumulator >= livelyRepaintSeconds))
    {
        repaintAccumulator = 0.0f;
        showGlowNow();
        repaint();
    }
    else if (busy)
    {
        repaintAccumulator = 0.0f;
        repaintChangedGlow();
        // Both the new places and those of the last frame are repainted: the first to draw the
        // marks, the second to wipe them where they were. The swap then keeps the new places for
        // the next frame.
        auto moving = movingMarksArea();
        for (const auto& area : moving)
            repaint (area);
        for (const auto& area : lastMovingMarks)
            repaint (area);
        lastMovingMarks.swapWith (moving);
    }
    else if (! lastMovingMarks.isEmpty() || (glowMoving && repaintAccumulator >= livelyRepaintSeconds)
             || repaintAccumulator >= lazyRepaintSeconds)
    {
        // The last marks to go are cleared with the next frame.
        for (const auto& area : lastMovingMarks)
            repaint (area);
        lastMovingMarks.clear();
        repaintAccumulator = 0.0f;
        repaintChangedGlow();
    }
}

// Where the marks that move lie now: the sliding piece's way, the trails, the rings, the
// captions; a dragged piece may be anywhere.
juce::RectangleList<int> BoardComponent::movingMarksArea() const
{
    juce::RectangleList<int> area;
    if (dragging)
    {
        area.add (getLocalBounds());
        return area;
    }
    const float cell = cellSize(), width = (float) getWidth(), height = (float) getHeight();
    const auto add = [&area, this] (juce::Rectangle<float> r) { area.add (r.getSmallestIntegerContainer().getIntersection (getLocalBounds())); };
    // One rectangle around both cells, widened by 15% of a cell, holds every place the piece
    // passes on its straight way.
    if (slideProgress < 1.0f && slideFrom >= 0 && slideTo >= 0)
        add (squareCell (slideFrom, cell, flipped).getUnion (squareCell (slideTo, cell, flipped)).expanded (0.15f * cell));
    for (const auto& trail : trails)
        for (const int square : trail.squares)
            add (insetSquareBounds (square).expanded (2.0f));
    // The same growth as in paint(): a ring at half its value stands an eighth of a cell outside
    // its square. The 2 units more cover the width of its line.
    for (const auto& ripple : ripples)
        add (insetSquareBounds (ripple.square).expanded ((1.0f - ripple.value) * cell * 0.25f + 2.0f));
    // Follows the caption's box in paintCaptions(): the same condition and top, with 12 units
    // added above and below its height of 90, which makes 114. Change the two together, or the
    // moving caption leaves traces.
    if (qualityFlash > 0.0f && qualityKind > 0 && snapshot.status == ongoing)
        add ({ 0.0f, height * 0.32f - 45.0f - (1.0f - qualityFlash) * 30.0f - 12.0f, width, 114.0f });
    return area;
}

// ---------------------------------------------------------------- the layers
// The layers are drawn at the screen's density, never below 1 (as the art always was),
// then kept as the screen shows them, so that each repaint copies their pixels.
void BoardComponent::renderLayers (float screenScale)
{
    const float scale = juce::jmax (1.0f, screenScale);
    const auto& theme = getCurrentTheme();
    // An image needs at least one pixel each way, even while the component has no size.
    const int pixelWidth = juce::jmax (1, juce::roundToInt ((float) getWidth() * scale));
    const int pixelHeight = juce::jmax (1, juce::roundToInt ((float) getHeight() * scale));
    const float cell = cellSize();

    boardLayer = makeSoftwareImage (juce::Image::RGB, pixelWidth, pixelHeight);
    {
        juce::Graphics g (boardLayer);
        g.addTransform (juce::AffineTransform::scale (scale));
        // Shows through between the squares, which stand 2 units inside their cells when the board
        // is not flat.
        g.fillAll (theme.flatBoard ? theme.darkSquare : theme.backgroundBottom);
        for (int square = 0; square < 64; ++square)
        {
            drawWithin (g, squareCell (square, cell, flipped).expanded (2.0f), [&]
            {
                const auto colour = isLightSquare (square) ? theme.lightSquare : theme.darkSquare;
                const auto inset = insetSquareBounds (square);
                if (theme.flatBoard)
                {
                    g.setColour (colour);
                    g.fillRect (squareCell (square, cell, flipped));
                }
                else
                {
                    g.setGradientFill (roundedSquareFill (colour, inset));
                    g.fillRoundedRectangle (inset, cornerRadius);
                    g.setColour (juce::Colours::white.withAlpha ((juce::uint8) 13));
                    // Drawn half a unit further in, so that the line, 1 wide, lies just inside the
                    // square's edge.
                    g.drawRoundedRectangle (inset.reduced (0.5f), cornerRadius, 1.0f);
                }
            });
        }
    }

    auto glowLayer = makeSoftwareImage (juce::Image::ARGB, pixelWidth, pixelHeight);
    {
        juce::Graphics g (glowLayer);
        g.addTransform (juce::AffineTransform::scale (scale));
        for (int square = 0; square < 64; ++square)
        {
            const auto inset = insetSquareBounds (square);
            const auto path = roundedSquare (inset, cornerRadius);
            const auto colour = glowColour (revealRank[(size_t) square]);
            const float size = inset.getWidth();
            const auto centre = inset.getCentre();
            {
                juce::Graphics::ScopedSaveState clipped (g);
                // The square first: a path's clip is as large as the clip it narrows.
                g.reduceClipRegion (inset.expanded (2.0f).getSmallestIntegerContainer());
                g.reduceClipRegion (path);
                // The radius is the distance between the two points, about 0.64 of the square's
                // size (the root of 0.62² + 0.15²), and the bright centre sits a little below the
                // middle.
                g.setGradientFill ({ colour.withAlpha ((juce::uint8) 115), centre.x, centre.y + 0.15f * size,
                                     colour.withAlpha ((juce::uint8) 0), centre.x + 0.62f * size, centre.y, true });
                g.fillRect (inset);
                // Strokes 2, 8, 14 and 20 wide with alphas from 0.34 down to 0.115. The clip keeps
                // their inner halves, reaching 1, 4, 7 and 10 units inward, and where they overlap
                // they add up, so the glow is strongest at the edge.
                for (int j = 0; j < 4; ++j)
                {
                    g.setColour (colour.withAlpha (0.34f - 0.075f * (float) j));
                    g.strokePath (path, juce::PathStrokeType (6.0f * (float) j + 2.0f));
                }
                g.setColour (juce::Colours::white.withAlpha ((juce::uint8) 89));
                g.strokePath (path, juce::PathStrokeType (1.2f));
            }
        }
    }
    boardLayer = atScreenDensity (boardLayer, scale, screenScale);
    glowLayer = atScreenDensity (glowLayer, scale, screenScale);
    const auto imageBounds = glowLayer.getBounds();
    for (int square = 0; square < 64; ++square)
    {
        // Measured in the pixels of the converted layer, so with the screen's own scale, not the
        // one raised to at least 1 that was used for drawing.
        const auto inset = insetSquareBounds (square) * screenScale;
        // Rounded outward, so a square whose edge falls inside a pixel keeps that pixel, then cut
        // to the image, as rounding may reach past its border.
        const auto pixels = juce::Rectangle<int>::leftTopRightBottom ((int) std::floor (inset.getX()), (int) std::floor (inset.getY()),
                                                                       (int) std::ceil (inset.getRight()), (int) std::ceil (inset.getBottom()))
                                .getIntersection (imageBounds);
        glowTileBounds[(size_t) square] = pixels;
        // A clipped image shares the pixels of the layer it is cut from, so the tiles keep those
        // alive after glowLayer goes out of scope. A square without pixels gets a null image,
        // which paint() skips.
        glowTiles[(size_t) square] = pixels.isEmpty() ? juce::Image() : glowLayer.getClippedImage (pixels);
    }

    renderPieceLayer (screenScale);
}

void BoardComponent::renderPieceLayer (float screenScale)
{
    const float scale = juce::jmax (1.0f, screenScale);
    const auto& theme = getCurrentTheme();
    const float cell = cellSize();
    pieceLayer = makeSoftwareImage (juce::Image::ARGB, juce::jmax (1, juce::roundToInt ((float) getWidth() * scale)),
                                    juce::jmax (1, juce::roundToInt ((float) getHeight() * scale)));
    juce::Graphics g (pieceLayer);
    g.addTransform (juce::AffineTransform::scale (scale));

    const auto& lastMove = snapshot.lastMove;
    const int side = displayPosition.sideToMove;
    const int king = kingSquare (displayPosition, side);
    // The two sides are numbers of opposite sign, so -side is the attacker. The test uses the
    // shown position, so the check mark follows a sent move before its answer.
    const bool inCheck = king >= 0 && isSquareAttacked (displayPosition, king, -side);
    for (int square = 0; square < 64; ++square)
    {
        const auto inset = insetSquareBounds (square);
        if (lastMove.from >= 0 && (square == lastMove.from || square == lastMove.to))
            drawWithin (g, inset.expanded (2.0f), [&]
            {
                g.setColour (theme.accent.withAlpha (square == lastMove.to ? 0.7f : 0.35f));
                g.drawRoundedRectangle (inset.reduced (1.0f), cornerRadius, 1.6f);
            });
        if (inCheck && square == king)
        {
            juce::Graphics::ScopedSaveState clipped (g);
            g.reduceClipRegion (inset.expanded (2.0f).getSmallestIntegerContainer());
            g.reduceClipRegion (roundedSquare (inset, cornerRadius));
            // Runs from the centre to a corner, so the red has faded to nothing just where the
            // square ends.
            g.setGradientFill ({ juce::Colour (checkColour), inset.getCentre(), juce::Colour (checkColour).withAlpha ((juce::uint8) 0),
                                 inset.getTopLeft(), true });
            g.fillRect (inset);
        }
        const int piece = displayPosition.board[(size_t) square];
        // The lifted and the sliding piece are left out because paint() draws them at their moving
        // places; here they would show twice.
        const bool lifted = dragging && square == selectedSquare;
        const bool sliding = slideProgress < 1.0f && square == slideTo;
        if (piece != 0 && ! lifted && ! sliding)
            drawPieceGlyph (g, piece, squareCell (square, cell, flipped), true);
    }
    drawCoordinates (g, cell);
    pieceLayer = atScreenDensity (pieceLayer, scale, screenScale, juce::Graphics::mediumResamplingQuality);
    pieceLayerDirty = false;
}

// The ranks' digits in the left column and the files' letters in the bottom row, over the
// pieces: a piece under a coordinate is covered by a small backing of its square's own
// colour, so that a "c" never reads as an "r" on a bishop's foot.
void BoardComponent::drawCoordinates (juce::Graphics& g, float cell) const
{
    const auto& theme = getCurrentTheme();
    const auto font = uiFont (9.5f, true);
    g.setFont (font);
    for (int square = 0; square < 64; ++square)
    {
        const auto cellArea = squareCell (square, cell, flipped);
        // Chosen by place on screen and not by file or rank, so the labels keep to the left and
        // the bottom when the board is flipped. The unit of slack absorbs rounding in the cell
        // size.
        const bool rankDigit = cellArea.getX() < 1.0f, fileLetter = cellArea.getBottom() > (float) getHeight() - 1.0f;
        if (! rankDigit && ! fileLetter)
            continue;
        const bool light = isLightSquare (square);
        const auto colour = light ? theme.lightSquare : theme.darkSquare;
        const auto inset = insetSquareBounds (square);
        const auto labelArea = inset.reduced (5.0f);
        const bool onPiece = displayPosition.board[(size_t) square] != 0;
        const auto write = [&] (const juce::String& text, juce::Justification placement)
        {
            if (onPiece)
            {
                const juce::Rectangle<float> box (font.getStringWidthFloat (text), font.getHeight());
                // Repeats by hand where drawText() will put the label, so the backing lies right
                // under it. It knows the two placements used below; any placement other than top
                // left is treated as bottom right.
                const auto placed = placement == juce::Justification::topLeft
                                      ? box.withPosition (labelArea.getTopLeft())
                                      : box.withPosition (labelArea.getRight() - box.getWidth(), labelArea.getBottom() - box.getHeight());
                if (theme.flatBoard)
                    g.setColour (colour);
                else
                    g.setGradientFill (roundedSquareFill (colour, inset));
                g.fillRoundedRectangle (placed.expanded (2.0f, 1.0f), 3.0f);
            }
            // A flat board writes in the other square colour, which stands out on both; otherwise
            // the theme's text colour is used at about 30%.
            g.setColour (theme.flatBoard ? (light ? theme.darkSquare : theme.lightSquare) : theme.text.withAlpha ((juce::uint8) 76));
            g.drawText (text, labelArea, placement, false);
        };
        // The square in the bottom left corner passes both tests and carries a digit and a letter.
        if (rankDigit)
            write (juce::String (rankOf (square) + 1), juce::Justification::topLeft);
        if (fileLetter)
            write (juce::String::charToString ((juce::juce_wchar) ('a' + fileOf (square))), juce::Justification::bottomRight);
    }
}

// ---------------------------------------------------------------- painting
void BoardComponent::paint (juce::Graphics& g)
{
    // The scale divides the tiles' positions below, so it must not be 0.
    const float scale = juce::jmax (0.01f, g.getInternalContext().getPhysicalPixelScaleFactor());
    // A new size, scale or theme changes every layer, so all are rendered. That includes the
    // pieces, which is why the piece flag alone is looked at only otherwise.
    if (allLayersDirty || ! juce::approximatelyEqual (scale, cachedScale) || boardLayer.isNull() || themeVersion() != cachedThemeVersion)
    {
        cachedScale = scale;
        cachedThemeVersion = themeVersion();
        allLayersDirty = false;
        renderLayers (scale);
    }
    else if (pieceLayerDirty)
    {
        renderPieceLayer (scale);
    }

    drawPixelForPixel (g, boardLayer, scale, {});

    for (int square = 0; square < 64; ++square)
    {
        const auto alpha = shownGlowAlpha[(size_t) square];
        const auto& tile = glowTiles[(size_t) square];
        if (alpha == 0 || tile.isNull())
            continue;
        g.setOpacity ((float) alpha / 255.0f);
        // The tile's place is kept in screen pixels; dividing by the scale gives the units this
        // context draws in.
        drawPixelForPixel (g, tile, scale, glowTileBounds[(size_t) square].getPosition().toFloat() / scale);
    }
    // Put back to full, or the last tile's opacity would carry over to the images drawn after it.
    g.setOpacity (1.0f);

    paintMarks (g);
    drawPixelForPixel (g, pieceLayer, scale, {});
    g.setImageResamplingQuality (juce::Graphics::mediumResamplingQuality);

    const float cell = cellSize();
    // The target square may be empty if the position changed during the slide, and then there is
    // nothing to draw.
    if (slideProgress < 1.0f && slideFrom >= 0 && slideTo >= 0 && displayPosition.board[(size_t) slideTo] != 0)
    {
        // Starts fast and settles gently: halfway through the time the piece has covered 87.5% of
        // its way.
        const float eased = 1.0f - std::pow (1.0f - slideProgress, 3.0f);
        const auto from = squareCell (slideFrom, cell, flipped), to = squareCell (slideTo, cell, flipped);
        drawPieceGlyph (g, displayPosition.board[(size_t) slideTo],
                        from.translated ((to.getX() - from.getX()) * eased, (to.getY() - from.getY()) * eased), true);
    }

    const auto& theme = getCurrentTheme();
    if (selectedSquare >= 0)
    {
        const auto inset = insetSquareBounds (selectedSquare);
        g.setColour (theme.accent.withAlpha ((juce::uint8) 64));
        g.drawRoundedRectangle (inset.expanded (1.0f), 8.0f, 5.0f);
        g.setColour (theme.accent);
        g.drawRoundedRectangle (inset.reduced (1.0f), cornerRadius, 2.0f);
    }
    for (const auto& target : targets)
    {
        const auto inset = insetSquareBounds (target.to);
        // A capture is marked by a ring inside the square, as a dot would lie on the piece to be
        // taken.
        if (target.captured != 0)
        {
            g.setColour (theme.accent.withAlpha ((juce::uint8) 217));
            g.drawRoundedRectangle (inset.reduced (4.0f), 6.0f, 2.0f);
            continue;
        }
        const auto squareColour = isLightSquare (target.to) ? theme.lightSquare : theme.darkSquare;
        g.setColour (perceivedBrightness (squareColour) > 0.55f ? juce::Colours::black.withAlpha ((juce::uint8) 51)
                                                               : theme.text.withAlpha ((juce::uint8) 140));
        const float dot = cell * 0.16f;
        g.fillEllipse (juce::Rectangle<float> (dot, dot).withCentre (inset.getCentre()));
    }

    if (hintMove.from >= 0 && hintMove.to >= 0)
    {
        // Swings between 0.2 and 1 about every 1.26 s.
        const float pulse = std::sin (animTime * 5.0f) * 0.4f + 0.6f;
        for (const int square : { (int) hintMove.from, (int) hintMove.to })
        {
            const auto outline = insetSquareBounds (square).reduced (1.0f);
            g.setColour (juce::Colours::black.withAlpha (hintOutlineAlpha));
            g.drawRoundedRectangle (outline, cornerRadius, 4.0f);
            // 0.9 times the pulse would sink to 0.18; the floor holds it at 0.6, so the outline
            // swings between 0.6 and 0.9.
            g.setColour (theme.accent3.withAlpha (juce::jmax (hintLowestAlpha, 0.9f * pulse)));
            g.drawRoundedRectangle (outline, cornerRadius, 2.0f);
        }
        drawHintArrow (g, squareCell (hintMove.from, cell, flipped).getCentre(), squareCell (hintMove.to, cell, flipped).getCentre(),
                       theme.accent3.interpolatedWith (juce::Colours::white, hintArrowLift).withAlpha (0.75f + 0.25f * pulse));
    }

    for (const auto& ripple : ripples)
    {
        g.setColour (theme.accent.withAlpha (0.8f * ripple.value));
        g.drawRoundedRectangle (insetSquareBounds (ripple.square).expanded ((1.0f - ripple.value) * cell * 0.25f), 8.0f, 1.5f);
    }

    if (dragging && selectedSquare >= 0)
    {
        const int piece = displayPosition.board[(size_t) selectedSquare];
        // Drawn a fifth larger than on its square and centred on the mouse, over the targets and
        // the hint.
        if (piece != 0)
            drawPieceGlyph (g, piece, juce::Rectangle<float> (cell * 1.2f, cell * 1.2f).withCentre (dragPoint), true);
    }

    paintCaptions (g);
}

// The premoves and the trails, under the pieces. The marks' colours end in the saved
// state: an alpha left set would fade the piece layer drawn next.
void BoardComponent::paintMarks (juce::Graphics& g)
{
    const juce::Graphics::ScopedSaveState saved (g);
    const bool flat = getCurrentTheme().flatBoard;
    // Counts the premoves that rebuildDisplayPosition() could play in the shown line, so a mark
    // does not appear for one that is not on the board.
    for (int i = 0; i < premovesShown; ++i)
    {
        const auto& premove = snapshot.premoves[(size_t) i];
        for (const auto& [square, alpha] : { std::pair { (int) premove.from, 0.42f }, std::pair { (int) premove.to, 0.62f } })
        {
            g.setColour (juce::Colour (premoveColour).withAlpha (alpha));
            g.fillRoundedRectangle (insetSquareBounds (square), flat ? 0.0f : cornerRadius);
        }
    }

    for (const auto& trail : trails)
    {
        const auto colour = juce::Colour (trail.colour);
        for (size_t j = 0; j < trail.squares.size(); ++j)
        {
            // Each square starts 0.09 s after the one before it; a negative age means the trail
            // has not reached it yet.
            const float age = trail.progress - trailStepSeconds * (float) j;
            if (age < 0.0f)
                continue;
            // Up in 0.12 s, down in 0.78 s: an age of 0.06 gives 0.5, 0.12 gives 1, 0.51 gives 0.5
            // again and 0.9 gives 0.
            const float fade = juce::jmin (1.0f, age < trailRiseSeconds ? age / trailRiseSeconds : 1.0f - (age - trailRiseSeconds) / trailFadeSeconds);
            if (fade <= 0.0f)
                continue;
            const auto inset = insetSquareBounds (trail.squares[j]);
            juce::Graphics::ScopedSaveState clipped (g);
            g.reduceClipRegion (roundedSquare (inset, cornerRadius));
            g.setColour (colour.withAlpha (0.35f * fade));
            g.fillRect (inset);
            g.setColour (colour.withAlpha (0.9f * fade));
            g.strokePath (roundedSquare (inset, cornerRadius), juce::PathStrokeType (3.0f));
        }
    }
}

// The quality caption and the end of the game, over everything.
void BoardComponent::paintCaptions (juce::Graphics& g)
{
    const auto& theme = getCurrentTheme();
    const float width = (float) getWidth(), height = (float) getHeight();

    if (qualityFlash > 0.0f && qualityKind > 0 && snapshot.status == ongoing)
    {
        // Full strength until the flash has fallen to a third, then down to 0 with it.
        const float v = juce::jmin (1.0f, qualityFlash * 3.0f);
        // Climbs 30 units while the flash runs from 1 to 0. movingMarksArea() works out the same
        // top.
        const float top = height * 0.32f - 45.0f - (1.0f - qualityFlash) * 30.0f;
        g.setColour (theme.backgroundBottom.withAlpha (0.55f * v));
        g.fillRoundedRectangle ({ 60.0f, top + 10.0f, width - 120.0f, 70.0f }, 20.0f);
        {
            juce::Graphics::ScopedSaveState faded (g);
            // The title is drawn into a layer of its own and faded as a whole; fading its
            // overlapping parts one by one would let them show through each other.
            g.beginTransparencyLayer (v);
            drawTitleText (g, titleFont (30.0f), juce::String (moveQualityWord (qualityKind)).toUpperCase() + "  " + moveQualitySuffix (qualityKind),
                           { 0.0f, top, width, 90.0f }, juce::Justification::centred, 14.0f);
            g.endTransparencyLayer();
        }
        g.setColour ((qualityKind <= 2 ? theme.accentSoft : theme.accent).withAlpha (v));
        g.fillRoundedRectangle ({ (width - 60.0f) / 2.0f, top + 71.5f, 60.0f, 3.0f }, 1.5f);
    }

    if (snapshot.status != ongoing)
    {
        g.setColour (theme.backgroundBottom.withAlpha ((juce::uint8) 204));
        g.fillAll();
        const auto texts = gameEndTexts (snapshot.status, snapshot.position.sideToMove, snapshot.timeLossSide, snapshot.humanSide,
                                         snapshot.playedOnline, snapshot.onlineEndReason, snapshot.onlineWinner);
        // A long word ("ABANDONED") is made smaller on a small board, its glow kept inside.
        constexpr float titleGlow = 18.0f;
        // The room for the glow is taken off both sides before the font is fitted.
        drawTitleText (g, fittedTitleFont (texts.title, 52.0f, width - 2.0f * titleGlow), texts.title,
                       { 0.0f, 0.0f, width, juce::jmax (0.0f, height - 40.0f) }, juce::Justification::centred, titleGlow);
        const int w = getWidth(), h = getHeight();
        // Each text is centred in an area cut at the top or bottom, which sets its distance from
        // the middle: on a board 400 high the title centres at 180, this line at 235 and the next
        // at 260. The areas' heights are kept from going negative on a tiny board.
        drawCaption (g, texts.result, { 0, 70, w, juce::jmax (0, h - 70) }, juce::Justification::centred,
                     texts.userWon ? theme.accent : theme.accentSoft, 12.0f);
        drawCaption (g, "New game to play again", { 0, 120, w, juce::jmax (0, h - 120) }, juce::Justification::centred,
                     theme.text.withAlpha ((juce::uint8) 115), 10.0f);
    }
}

} // namespace tavrel
