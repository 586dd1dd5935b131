#pragma once

// The chess board of the play view. The user plays by clicking or dragging pieces: on the
// user's turn the move goes to the processor (judged on a worker, the piece shown on its
// target meanwhile and taken back if the processor refuses it), otherwise it is queued
// as a premove (at most three). The board draws the snapshot's position with the queued
// premoves played, and animates what happens on it: the moved piece slides, the squares
// it crossed light up in turn, the target sends out a ring, a judged move shows its
// quality, and the squares glow with the instrument's output spectrum.
//
// The board, its pieces and the glow tiles are rendered into images only when they
// change (a new snapshot, a resize, a theme or scale change, a drag starting or ending).
// Message thread only, apart from the worker that carries the user's moves.

#include "editor/board/hint_worker.h"
#include "editor/board/user_move_worker.h"
#include "processor/snapshot/ui_snapshot.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <array>
#include <vector>

namespace tavrel
{

class TavrelAudioProcessor;

// The title and result line a finished game shows over the board ("CHECKMATE",
// "You win" ...), for the game's status, the side to move, the side that lost on time,
// the user's side, whether the opponent is a person (an online game) or the engine, and
// for an online game the server decided, its reason word and winner.
struct GameEndTexts
{
    juce::String title, result;
    bool userWon = false;
};
GameEndTexts gameEndTexts (int status, int sideToMove, int timeLossSide, int humanSide, bool againstPerson,
                           const juce::String& onlineEndReason = {}, int onlineWinner = 0);

class BoardComponent : public juce::Component
{
public:
    explicit BoardComponent (TavrelAudioProcessor&);
    ~BoardComponent() override;

    // A new snapshot of the game to show.
    void update (const UiSnapshot&);

    // Written by the owning view: the board seen from Black's side, and the hint arrow
    // (origin -1 for none). After changing `flipped` the owner sets `allLayersDirty`.
    bool flipped = false;
    bool allLayersDirty = true;
    ChessMove hintMove;

    // Asks the engine for a hint off the message thread; the arrow shows when it arrives,
    // unless the board shows another position by then. Ignored while one is on its way.
    void requestHint();
    bool isHintOnItsWay() const noexcept { return hintWorker.isBusy(); }

    // One frame of animation of `seconds`; the display's refresh calls it while the
    // board shows (tests step it themselves).
    void tick (float seconds);

    // What the board shows, for its owner and tests.
    const UiSnapshot& getShownSnapshot() const noexcept { return snapshot; }
    int getSelectedSquare() const noexcept { return selectedSquare; }
    const MoveList& getTargets() const noexcept { return targets; }
    const ChessPosition& getDisplayPosition() const noexcept { return displayPosition; }
    int getPremovesShown() const noexcept { return premovesShown; }
    float getSlideProgress() const noexcept { return slideProgress; }
    bool isDragging() const noexcept { return dragging; }
    bool isMoveOnItsWay() const noexcept { return sentMove.active && ! sentMove.answered; }

    void mouseDown (const juce::MouseEvent&) override;
    void mouseDrag (const juce::MouseEvent&) override;
    void mouseUp (const juce::MouseEvent&) override;
    void paint (juce::Graphics&) override;
    void resized() override;

private:
    struct SquareRipple
    {
        int square;
        float value;
    };

    struct MoveTrail
    {
        std::vector<int> squares;
        float progress;
        juce::uint32 colour;
    };

    // The user's move while the processor judges it, and until the snapshot shows it.
    struct SentMove
    {
        bool active = false;
        bool answered = false;
        ChessMove move;
        int plyCount = 0;           // the snapshot's ply count when it was sent
        int gameVersion = 0;        // and its game: one that replaced it never holds the move
        int reselect = -1;          // a dropped piece is selected again when refused
    };

    TavrelAudioProcessor& processor;
    UiSnapshot snapshot;
    ChessPosition displayPosition, premovePosition;
    int premovesShown = 0;
    int selectedSquare = -1;
    MoveList targets;
    bool dragging = false;
    juce::Point<float> pressPoint, dragPoint;
    SentMove sentMove;

    juce::Image boardLayer, pieceLayer;
    std::array<juce::Image, 64> glowTiles;
    std::array<juce::Rectangle<int>, 64> glowTileBounds;
    int cachedThemeVersion = -1;
    float cachedScale = 0.0f;
    bool pieceLayerDirty = false;

    std::array<float, 64> glow {};
    const std::array<int, 64>& revealRank;
    // The alpha each square's glow tile is drawn with (0: not drawn). Paint draws these;
    // the frame tick moves them on and repaints only the squares whose alpha changed.
    std::array<juce::uint8, 64> shownGlowAlpha {};
    float animTime = 0.0f;
    float smoothedPeak = 0.3f;
    std::vector<SquareRipple> ripples;
    std::vector<MoveTrail> trails;
    int qualityKind = 0;
    float qualityFlash = 0.0f;
    int slideFrom = -1, slideTo = -1;
    float slideProgress = 1.0f;
    int dropSquare = -1;
    float repaintAccumulator = 0.0f;
    double lastFrameTime = 0.0;
    juce::RectangleList<int> lastMovingMarks;   // repainted again when the marks move on
    // Whether the window is minimised, and when that was last asked.
    bool windowMinimised = false;
    double minimisedAskedAt = 0.0;

    ChessPosition hintAskedFor;
    UserMoveWorker moveWorker;
    HintWorker hintWorker;
    juce::VBlankAttachment frameAttachment;

    float cellSize() const noexcept { return (float) getWidth() / 8.0f; }
    float squareInset() const noexcept;
    juce::Rectangle<float> insetSquareBounds (int square) const noexcept;
    int squareAt (juce::Point<float>) const noexcept;

    bool gameTakesMoves() const noexcept;
    bool movesGoStraightToProcessor() const noexcept;
    bool isSentMoveStillAhead() const noexcept;
    const ChessPosition& selectionBoard() const noexcept;
    bool requestMove (int from, int to, bool dropped);
    void moveAnswered (bool accepted);
    void selectSquare (int square);
    void clearSelection();
    void followSelection();
    void hintArrived (const TavrelAudioProcessor::Hint&);
    void rebuildDisplayPosition();
    void noteNewMove (const ChessMove&);

    void onFrame();
    bool isOnScreen (double now);
    juce::uint8 glowAlphaNow (int square) const noexcept;
    void showGlowNow();
    void repaintChangedGlow();
    juce::RectangleList<int> movingMarksArea() const;
    void renderLayers (float scale);
    void renderPieceLayer (float scale);
    void drawCoordinates (juce::Graphics&, float cell) const;
    void paintMarks (juce::Graphics&);
    void paintCaptions (juce::Graphics&);

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (BoardComponent)
};

} // namespace tavrel
