// The play surface off-screen: the board's geometry, moves by click and by drag judged off
// the message thread, premoves, slides and its pictures; the evaluation bar's texts and
// pictures; the board and the bar as each view of the window shows them.

#include "tests/support/chess/chess_fixtures.h"
#include "tests/support/editor/editor_harness.h"

#include "editor/board/board_component.h"
#include "editor/board/board_geometry.h"
#include "editor/board/eval_bar.h"
#include "editor/look/fonts.h"
#include "editor/theme/colour_themes.h"
#include "editor/window/compact_view.h"
#include "editor/window/main_view.h"
#include "processor/tavrel_processor.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace tavrel
{
namespace
{

int sq (const char* name) { return squareAt (name[0] - 'a', name[1] - '1'); }

// ---------------------------------------------------------------- geometry
TEST (BoardGeometry, SquaresUnderPointsFollowTheBoardsSide)
{
    const struct { float x, y; bool flipped; int square; } cases[] {
        { 1.0f, 499.0f, false, sq ("a1") }, { 499.0f, 1.0f, false, sq ("h8") }, { 1.0f, 1.0f, false, sq ("a8") },
        { 1.0f, 499.0f, true, sq ("h8") }, { 499.0f, 1.0f, true, sq ("a1") }, { 280.0f, 220.0f, false, sq ("e5") },
        { -1.0f, 10.0f, false, -1 }, { 10.0f, 501.0f, false, -1 }, { 500.0f, 10.0f, true, -1 },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.x) + ", " + juce::String (c.y));
        EXPECT_EQ (squareAtPoint ({ c.x, c.y }, 62.5f, c.flipped), c.square);
        if (c.square >= 0)
        {
            EXPECT_TRUE (squareCell (c.square, 62.5f, c.flipped).contains (c.x, c.y));
        }
    }
}

TEST (BoardGeometry, SquaresLightUpFromTheCentreAndMovesAlongTheirPath)
{
    const auto& ranks = centreOutRanks();
    EXPECT_EQ (ranks[(size_t) sq ("d4")], 0);
    EXPECT_EQ (ranks[(size_t) sq ("e4")], 1);
    EXPECT_EQ (ranks[(size_t) sq ("e5")], 2);
    EXPECT_EQ (ranks[(size_t) sq ("d5")], 3);

    const auto path = [] (const char* from, const char* to, int piece)
    {
        const auto p = movePathOf ({ (std::int8_t) sq (from), (std::int8_t) sq (to), (std::int8_t) piece });
        return std::vector<int> (p.squares.begin(), p.squares.begin() + p.count);
    };
    EXPECT_EQ (path ("g1", "f3", knight), (std::vector<int> { sq ("g1"), sq ("g3"), sq ("f3") }));
    EXPECT_EQ (path ("b1", "d2", knight), (std::vector<int> { sq ("b1"), sq ("d1"), sq ("d2") }));
    EXPECT_EQ (path ("c1", "f4", bishop), (std::vector<int> { sq ("c1"), sq ("d2"), sq ("e3"), sq ("f4") }));
    EXPECT_EQ (path ("a8", "a1", -rook).size(), 8u);
    EXPECT_EQ (path ("e2", "e3", pawn), (std::vector<int> { sq ("e2"), sq ("e3") }));
}

// The opponent took the knight the first premove was planned for: the line stops there
// and no square of the board is emptied.
TEST (BoardGeometry, APremoveWhosePieceWasTakenStopsThePremoveLine)
{
    const auto start = fromFen ("4k3/8/8/8/8/5b2/3P4/4K3 b - - 0 1");   // the black bishop took on f3
    const std::array<ChessMove, 2> premoves { ChessMove { (std::int8_t) sq ("f3"), (std::int8_t) sq ("g5"), knight },
                                              ChessMove { (std::int8_t) sq ("d2"), (std::int8_t) sq ("d4"), pawn } };
    const auto line = playPremoveLine (start, premoves, white);
    EXPECT_EQ (line.premovesShown, 0);
    EXPECT_EQ (line.position.board, start.board);

    const std::array<ChessMove, 2> playable { ChessMove { (std::int8_t) sq ("d2"), (std::int8_t) sq ("d3"), pawn },
                                              ChessMove { (std::int8_t) sq ("d3"), (std::int8_t) sq ("d4"), pawn } };
    const auto played = playPremoveLine (start, playable, white);
    EXPECT_EQ (played.premovesShown, 2);
    EXPECT_EQ (played.position.board[(size_t) sq ("d4")], pawn);
    EXPECT_EQ (played.position.board[(size_t) sq ("d2")], 0);
    EXPECT_EQ (played.position.board[(size_t) sq ("f3")], -bishop);
}

TEST (BoardTexts, EachEndOfTheGameHasItsTitleAndResult)
{
    const struct { int status, sideToMove, timeLoser, human; bool person; const char* title; const char* result; } cases[] {
        { checkmate, black, 0, white, false, "CHECKMATE", "You win" },
        { checkmate, white, 0, white, false, "CHECKMATE", "The computer wins" },
        { checkmate, white, 0, white, true, "CHECKMATE", "Your opponent wins" },   // a person, never "the computer"
        { lostOnTime, white, black, white, false, "TIME", "You win" },            // decided by the clock, not the side to move
        { lostOnTime, black, white, white, false, "TIME", "The computer wins" },
        { lostOnTime, black, white, white, true, "TIME", "Your opponent wins" },
        { stalemate, white, 0, black, true, "STALEMATE", "Nobody wins" },
        { draw, white, 0, white, false, "DRAW", "Nobody wins" },
    };
    for (const auto& c : cases)
    {
        const auto texts = gameEndTexts (c.status, c.sideToMove, c.timeLoser, c.human, c.person);
        EXPECT_EQ (texts.title, c.title);
        EXPECT_EQ (texts.result, c.result);
    }
}

// ---------------------------------------------------------------- the board and the processor
class Board : public ::testing::Test
{
protected:
    std::unique_ptr<TavrelAudioProcessor> processor = std::make_unique<TavrelAudioProcessor>();
    BoardComponent board { *processor };
    UiSnapshot snapshot;

    Board() { board.setBounds (0, 0, 500, 500); refresh(); }

    void refresh()
    {
        processor->getUiSnapshot (snapshot);
        board.update (snapshot);
    }

    juce::Point<float> centreOf (const char* square) const
    {
        return squareCell (sq (square), 62.5f, board.flipped).getCentre();
    }

    void press (juce::Point<float> at, juce::ModifierKeys::Flags button = juce::ModifierKeys::leftButtonModifier)
    {
        pressedAt = at;
        board.mouseDown (test::mouseEventFor (board, at, at, button));
    }
    void dragTo (juce::Point<float> at) { board.mouseDrag (test::mouseEventFor (board, at, pressedAt, juce::ModifierKeys::leftButtonModifier)); }
    void release (juce::Point<float> at) { board.mouseUp (test::mouseEventFor (board, at, pressedAt, {})); }
    void click (const char* square) { press (centreOf (square)); release (centreOf (square)); }
    void dragPiece (const char* from, const char* to)
    {
        press (centreOf (from));
        dragTo (centreOf (from).translated (10.0f, 0.0f));
        dragTo (centreOf (to));
        release (centreOf (to));
    }

    int pieceShownOn (const char* square) const { return board.getDisplayPosition().board[(size_t) sq (square)]; }
    bool waitForTheAnswer() { return test::pumpUntil ([this] { return ! board.isMoveOnItsWay(); }, 5000); }

    juce::Point<float> pressedAt;
};

// The click returns with the move on its way and its piece on the target; the processor's
// judgement arrives later through the message loop, and the piece does not slide twice.
TEST_F (Board, AClickedMoveIsJudgedOffTheMessageThreadAndSlidesOnce)
{
    click ("e2");
    EXPECT_EQ (board.getSelectedSquare(), sq ("e2"));
    click ("e4");
    EXPECT_TRUE (board.isMoveOnItsWay());
    EXPECT_EQ (pieceShownOn ("e4"), pawn);
    EXPECT_EQ (pieceShownOn ("e2"), 0);
    EXPECT_EQ (board.getSelectedSquare(), -1);

    // The slide lasts 0.12 s.
    EXPECT_EQ (board.getSlideProgress(), 0.0f);
    board.tick (0.06f);
    EXPECT_NEAR (board.getSlideProgress(), 0.5f, 1.0e-5f);
    board.tick (0.06f);
    EXPECT_EQ (board.getSlideProgress(), 1.0f);

    ASSERT_TRUE (waitForTheAnswer());
    refresh();
    EXPECT_GE (snapshot.plyCount, 1);
    EXPECT_EQ (board.getSlideProgress(), 1.0f);
    EXPECT_EQ (pieceShownOn ("e4"), pawn);
}

// The board showed the start while the game was set to another position: the processor
// refuses the move, and the board takes it back (a dropped piece is selected again).
TEST_F (Board, AMoveTheProcessorRefusesIsTakenBack)
{
    ASSERT_TRUE (processor->loadFen ("4k3/8/8/8/8/8/8/4K3 w - - 0 1"));
    dragPiece ("e2", "e4");
    EXPECT_EQ (pieceShownOn ("e4"), pawn);
    EXPECT_EQ (board.getSlideProgress(), 1.0f);   // a dropped piece does not slide
    ASSERT_TRUE (waitForTheAnswer());
    EXPECT_EQ (pieceShownOn ("e2"), pawn);
    EXPECT_EQ (pieceShownOn ("e4"), 0);
    EXPECT_EQ (board.getSelectedSquare(), sq ("e2"));
}

TEST_F (Board, IllegalMovesAreRefusedAtOnceAndShortDragsAreClicks)
{
    click ("e2");
    click ("e5");   // no target: the selection goes, nothing is sent
    EXPECT_EQ (board.getSelectedSquare(), -1);
    EXPECT_FALSE (board.isMoveOnItsWay());

    dragPiece ("e2", "e5");   // dropped on an illegal square: springs back, still selected
    EXPECT_FALSE (board.isMoveOnItsWay());
    EXPECT_EQ (board.getSelectedSquare(), sq ("e2"));
    EXPECT_EQ (pieceShownOn ("e2"), pawn);

    click ("e2");   // pressing the selected square again deselects
    EXPECT_EQ (board.getSelectedSquare(), -1);

    press (centreOf ("g1"));
    dragTo (centreOf ("g1").translated (3.0f, 0.0f));
    EXPECT_FALSE (board.isDragging());
    dragTo (centreOf ("g1").translated (0.0f, 9.0f));
    EXPECT_TRUE (board.isDragging());
    dragTo (centreOf ("g1").translated (2.0f, 2.0f));
    EXPECT_FALSE (board.isDragging());
    release (centreOf ("g1").translated (2.0f, 2.0f));
    EXPECT_EQ (board.getSelectedSquare(), sq ("g1"));   // a click: kept for a second click
    EXPECT_FALSE (board.isMoveOnItsWay());

    // Nothing moves on a finished game.
    press (centreOf ("a1"), juce::ModifierKeys::rightButtonModifier);
    ASSERT_TRUE (processor->loadFen ("R6k/6pp/8/8/8/8/8/6K1 b - - 0 1"));
    refresh();
    ASSERT_EQ (snapshot.status, checkmate);
    click ("g1");
    EXPECT_EQ (board.getSelectedSquare(), -1);
}

// A piece picked up just before the game ended is let go: a selection never outlives the
// game, neither through the next snapshot nor through the answer to a move sent too late.
TEST_F (Board, ASelectionEndsWithTheGame)
{
    const char* whiteMatesWithAPawnOnE2 = "R6k/6pp/8/8/8/8/4P3/6K1 b - - 0 1";

    click ("e2");
    ASSERT_EQ (board.getSelectedSquare(), sq ("e2"));
    ASSERT_TRUE (processor->loadFen (whiteMatesWithAPawnOnE2));
    refresh();
    ASSERT_EQ (snapshot.status, checkmate);
    EXPECT_EQ (board.getSelectedSquare(), -1);

    ASSERT_TRUE (processor->loadFen ("rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1"));
    refresh();
    click ("e2");
    ASSERT_TRUE (processor->loadFen (whiteMatesWithAPawnOnE2));   // the board has not heard yet
    click ("e4");
    ASSERT_TRUE (waitForTheAnswer());
    refresh();
    EXPECT_EQ (board.getSelectedSquare(), -1);
}

// While the engine is to move, moves are queued as premoves (at most three); a right
// click clears them.
TEST_F (Board, PremovesQueueUpToThreeAndARightClickClearsThem)
{
    ASSERT_TRUE (processor->loadFen ("rnbqkbnr/pppppppp/8/8/4P3/8/PPPP1PPP/RNBQKBNR b KQkq - 0 1"));
    refresh();
    ASSERT_EQ (snapshot.position.sideToMove, black);

    for (const auto& [from, to] : { std::pair { "d2", "d4" }, std::pair { "g1", "f3" }, std::pair { "d4", "d5" } })
    {
        click (from);
        click (to);
        refresh();
    }
    ASSERT_EQ (snapshot.plyCount, 0) << "the engine answered before the premoves were queued";
    EXPECT_EQ (snapshot.premoveCount, 3);
    EXPECT_EQ (board.getPremovesShown(), 3);
    EXPECT_EQ (pieceShownOn ("d5"), pawn);
    EXPECT_EQ (pieceShownOn ("f3"), knight);

    click ("b1");   // three queued: ignored
    EXPECT_EQ (board.getSelectedSquare(), -1);

    press (centreOf ("a1"), juce::ModifierKeys::rightButtonModifier);
    refresh();
    EXPECT_EQ (snapshot.premoveCount, 0);
    EXPECT_EQ (pieceShownOn ("d2"), pawn);
}

// ---------------------------------------------------------------- pictures
UiSnapshot gameSnapshot (const char* fen, const char* lastFrom, const char* lastTo, int status, int plyCount)
{
    UiSnapshot s;
    s.position = fromFen (fen);
    const int piece = s.position.board[(size_t) sq (lastTo)];
    s.lastMove = { (std::int8_t) sq (lastFrom), (std::int8_t) sq (lastTo), (std::int8_t) piece };
    s.status = status;
    s.plyCount = plyCount;
    s.uiVersion = plyCount;
    return s;
}

// Pixels of an area where red stands out (the check glow's), by far.
int checkRed (const juce::Image& image, juce::Rectangle<int> area)
{
    int count = 0;
    const juce::Image::BitmapData pixels (image, juce::Image::BitmapData::readOnly);
    for (int y = area.getY(); y < area.getBottom(); ++y)
        for (int x = area.getX(); x < area.getRight(); ++x)
        {
            const auto c = pixels.getPixelColour (x, y);
            count += c.getRed() > juce::jmax (c.getGreen(), c.getBlue()) + 60 ? 1 : 0;
        }
    return count;
}

TEST_F (Board, IsPicturedInAMiddleGameACheckAndAMate)
{
    const auto middleGame = gameSnapshot ("r1bq1rk1/pp2bppp/2n1pn2/3p4/2PP4/2N1PN2/PP2BPPP/R2QKB1R w KQ - 2 9", "f8", "e7", ongoing, 16);
    const auto check = gameSnapshot ("rnb1kbnr/pppp1ppp/8/4p3/5PPq/8/PPPPP2P/RNBQKBNR w KQkq - 1 3", "d8", "h4", ongoing, 4);
    const auto mate = gameSnapshot ("rnb1kbnr/pppp1ppp/8/4p3/6Pq/5P2/PPPPP2P/RNBQKBNR w KQkq - 1 3", "d8", "h4", checkmate, 4);
    const auto kingArea = (squareCell (sq ("e1"), 62.5f, false) * 2.0f).toNearestInt();

    const auto settle = [this] { board.tick (2.0f); };   // the slide, trail and ring are over
    board.update (middleGame);
    settle();
    click ("f3");   // the knight's targets
    const auto quiet = test::paintLooks (board, "board-middle-game");
    EXPECT_EQ (checkRed (quiet[1], kingArea), 0);

    board.update (check);
    settle();
    const auto checked = test::paintLooks (board, "board-check");
    EXPECT_GT (checkRed (checked[1], kingArea), 50);
    EXPECT_GT (checkRed (checked[3], kingArea), 50);

    board.update (mate);
    settle();
    const auto mated = test::paintLooks (board, "board-mate");
    EXPECT_TRUE (test::imagesDiffer (checked[3], mated[3]));

    board.flipped = true;
    board.allLayersDirty = true;
    board.update (middleGame);
    settle();
    test::paintLooks (board, "board-flipped");
}

// ---------------------------------------------------------------- the evaluation bar
TEST (EvalBarTexts, WriteThePawnsOrTheMate)
{
    const struct { int score; const char* text; } cases[] {
        { 130, "1.3" }, { -130, "1.3" }, { 0, "0.0" }, { 5, "0.1" }, { 89999, "900.0" },
        { mateScoreValue, "#" }, { -mateScoreValue, "#" }, { mateScoreValue - 3, "M2" }, { -(mateScoreValue - 1), "M1" },
    };
    for (const auto& c : cases)
        EXPECT_EQ (evalScoreText (c.score), c.text) << c.score;

    EXPECT_FLOAT_EQ (whiteShareForScore (0), 0.5f);
    EXPECT_FLOAT_EQ (whiteShareForScore (450), 0.5f + 0.5f * std::tanh (1.0f));
    EXPECT_FLOAT_EQ (whiteShareForScore (-450), 0.5f - 0.5f * std::tanh (1.0f));
    EXPECT_EQ (whiteShareForScore (mateScoreValue - 5), 1.0f);
    EXPECT_EQ (whiteShareForScore (-90000), 0.0f);
}

// A mate for White fills the bar with White's colour and writes "#" at White's end: the
// bottom, or the top when the bar is flipped.
TEST (EvalBarPicture, AMateFillsTheBarForTheWinnerWithTheTextAtItsEnd)
{
    test::ScopedTheme theme (defaultThemeIndex);
    test::Stage stage (30, 300);
    EvalBar bar;
    stage.place (bar, EvalBar::boundsAround ({ 8, 0, 14, 300 }));
    bar.setPosition (fromFen ("R6k/6pp/8/8/8/8/8/6K1 b - - 0 1"), checkmate, 41);
    for (int frame = 0; frame < 200; ++frame)
        bar.animate();
    EXPECT_NEAR (bar.getShownShare(), 1.0f, 0.01f);

    // White's share fills the bar from its end; the boundary's accent line sits at the far end.
    const auto accent = getCurrentTheme().accent;
    for (const bool flipped : { false, true })
    {
        bar.flipped = flipped;
        const auto image = test::paintLooks (stage, flipped ? "eval-bar-mate-flipped" : "eval-bar-mate")[1];
        const int quarter = image.getHeight() / 4;
        const auto top = image.getBounds().withHeight (quarter), bottom = top.withY (image.getHeight() - quarter);
        EXPECT_GT (test::countPixelsNear (image, flipped ? bottom : top, accent, 40), 0);
    }

    // The text stands at the better side's end.
    EXPECT_FALSE (evalTextAtTop (300, false));
    EXPECT_TRUE (evalTextAtTop (300, true));
    EXPECT_TRUE (evalTextAtTop (-300, false));
    EXPECT_FALSE (evalTextAtTop (-300, true));
    EXPECT_FALSE (evalTextAtTop (0, false));
}

// ---------------------------------------------------------------- the board and the bar in the views
// Each view of the window on a real processor, painted as the window shows it.
struct ViewOfTheWindow
{
    const char* name;
    std::function<std::unique_ptr<juce::Component> (TavrelAudioProcessor&)> make;
};

const ViewOfTheWindow viewsOfTheWindow[] {
    { "full", [] (TavrelAudioProcessor& p) -> std::unique_ptr<juce::Component> { return std::make_unique<MainView> (p); } },
    { "compact", [] (TavrelAudioProcessor& p) -> std::unique_ptr<juce::Component> { return std::make_unique<CompactView> (p); } },
};

BoardComponent& boardOf (juce::Component& view) { return dynamic_cast<BoardComponent&> (*view.findChildWithID ("board")); }
EvalBar& evalBarOf (juce::Component& view) { return dynamic_cast<EvalBar&> (*view.findChildWithID ("evalBar")); }

// A square's cell in a picture of the view at scale 1.
juce::Rectangle<int> cellInView (const BoardComponent& board, const char* square)
{
    return squareCell (sq (square), (float) board.getWidth() / 8.0f, board.flipped).translated ((float) board.getX(), (float) board.getY())
        .toNearestInt();
}

// While a premove waits for the engine's reply, its squares are marked and every piece is
// drawn as it always is: fully opaque, the same with the premove queued as without it.
TEST (BoardInTheViews, APremoveMarksItsSquaresAndLeavesEveryPieceOpaque)
{
    const test::ScopedTheme theme (defaultThemeIndex);
    for (const auto& v : viewsOfTheWindow)
    {
        SCOPED_TRACE (v.name);
        auto processor = std::make_unique<TavrelAudioProcessor>();
        auto view = v.make (*processor);
        auto& board = boardOf (*view);

        // After 1. e4 the engine thinks; the user queues Ng1-f3.
        auto waiting = gameSnapshot ("rnbqkbnr/pppppppp/8/8/4P3/8/PPPP1PPP/RNBQKBNR b KQkq - 0 1", "e2", "e4", ongoing, 1);
        waiting.engineThinking = true;
        board.update (waiting);
        board.tick (2.0f);
        const auto plain = test::paintComponent (*view);

        auto queued = waiting;
        queued.premoves[0] = { (std::int8_t) sq ("g1"), (std::int8_t) sq ("f3"), knight };
        queued.premoveCount = 1;
        ++queued.uiVersion;
        board.update (queued);
        ASSERT_EQ (board.getPremovesShown(), 1);
        const auto withPremove = test::paintComponent (*view);
        test::savePicture (withPremove.getClippedImage (board.getBounds()), juce::String ("premove-board-") + v.name);

        EXPECT_TRUE (test::imagesDiffer (plain.getClippedImage (cellInView (board, "f3")), withPremove.getClippedImage (cellInView (board, "f3"))));
        for (const char* square : { "a1", "d1", "c2", "a8", "e8", "h7" })   // none beside the premove
            EXPECT_FALSE (test::imagesDiffer (plain.getClippedImage (cellInView (board, square)),
                                              withPremove.getClippedImage (cellInView (board, square))))
                << "the piece on " << square << " changed while a premove waits";
    }
}

// The hint stands out on every theme, on its light squares and on its dark ones, even at
// the weakest moment of its pulse: many of its pixels differ clearly in brightness (by a
// fifth of the scale) from the square beneath.
TEST (BoardInTheViews, TheHintStandsOutOnTheLightAndDarkSquaresOfEveryTheme)
{
    auto processor = std::make_unique<TavrelAudioProcessor>();
    MainView view (*processor);
    auto& board = boardOf (view);
    board.update (gameSnapshot ("rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1", "e2", "e2", ongoing, 0));
    board.tick (0.3f * juce::MathConstants<float>::pi);   // the pulse at its lowest: sin (5 t) = -1

    // The arrow runs from e2 (a light square) over e3 (a dark one) to e4 (light).
    const ChessMove e2e4 { (std::int8_t) sq ("e2"), (std::int8_t) sq ("e4"), pawn };
    const auto standsOut = [] (const juce::Image& plain, const juce::Image& hinted)
    {
        int count = 0;
        for (int y = 0; y < plain.getHeight(); ++y)
            for (int x = 0; x < plain.getWidth(); ++x)
                count += std::abs (plain.getPixelAt (x, y).getPerceivedBrightness() - hinted.getPixelAt (x, y).getPerceivedBrightness()) > 0.2f;
        return count;
    };
    for (int index = 0; index < getThemeCount(); ++index)
    {
        const test::ScopedTheme theme (index);
        SCOPED_TRACE (getCurrentTheme().name);
        board.hintMove = {};
        const auto plain = test::paintComponent (board);
        board.hintMove = e2e4;
        const auto hinted = test::paintComponent (board);
        test::savePicture (hinted.getClippedImage ({ 187, 187, 250, 313 }), "hint-theme" + juce::String (index));

        const auto cell = [&board] (const char* square) { return squareCell (sq (square), (float) board.getWidth() / 8.0f, false).toNearestInt(); };
        for (const char* square : { "e2", "e3", "e4" })
            EXPECT_GT (standsOut (plain.getClippedImage (cell (square)), hinted.getClippedImage (cell (square))), 150) << square;
    }
}

// The coordinates stay legible where the board writes them, over the pieces too: each
// file letter of the bottom row and rank digit of the left column looks the same with a
// piece on its square as on the empty square, in both views, both themes looked at (a flat
// board and one of rounded squares) and at two scales.
TEST (BoardInTheViews, TheCoordinatesReadTheSameOverAPieceAsOnAnEmptySquare)
{
    const auto withPieces = gameSnapshot ("rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1", "e2", "e2", ongoing, 0);
    const auto without = gameSnapshot ("1nbqkbnr/1ppppppp/8/8/8/4K3/1PPPPPPP/8 w - - 0 1", "e3", "e3", ongoing, 0);
    const auto font = uiFont (9.5f, true);
    for (const auto& v : viewsOfTheWindow)
    {
        auto processor = std::make_unique<TavrelAudioProcessor>();
        auto view = v.make (*processor);
        auto& board = boardOf (*view);
        for (const int theme : { defaultThemeIndex, 0 })
        {
            const test::ScopedTheme scoped (theme);
            const float cell = (float) board.getWidth() / 8.0f;
            const float inset = getCurrentTheme().flatBoard ? 0.0f : 2.0f;
            // Where a coordinate's text stands, in the view.
            const auto labelBox = [&] (int square, bool fileLetter)
            {
                const auto area = squareCell (square, cell, false).reduced (inset + 5.0f).translated ((float) board.getX(), (float) board.getY());
                const auto text = fileLetter ? juce::String::charToString ((juce::juce_wchar) ('a' + fileOf (square))) : juce::String (rankOf (square) + 1);
                const juce::Rectangle<float> box (font.getStringWidthFloat (text), font.getHeight());
                return fileLetter ? box.withPosition (area.getRight() - box.getWidth(), area.getBottom() - box.getHeight())
                                  : box.withPosition (area.getTopLeft());
            };
            for (const float scale : { 1.0f, 2.0f })
            {
                SCOPED_TRACE (juce::String (v.name) + " theme " + juce::String (theme) + " x" + juce::String (scale));
                board.update (withPieces);
                board.tick (2.0f);
                const auto covered = test::paintComponent (*view, scale);
                board.update (without);
                board.tick (2.0f);
                const auto bare = test::paintComponent (*view, scale);
                test::savePicture (covered.getClippedImage ((board.getBounds().toFloat() * scale).toNearestInt()),
                                   "board-coordinates-" + juce::String (v.name) + "-theme" + juce::String (theme) + "-x" + juce::String (scale, 0));
                for (int file = 0; file < 8; ++file)
                {
                    const auto box = (labelBox (squareAt (file, 0), true) * scale).getSmallestIntegerContainer();
                    EXPECT_FALSE (test::imagesDiffer (covered.getClippedImage (box), bare.getClippedImage (box), 6))
                        << "the letter " << (char) ('a' + file) << " is covered";
                }
                for (int rank = 0; rank < 8; ++rank)
                {
                    const auto box = (labelBox (squareAt (0, rank), false) * scale).getSmallestIntegerContainer();
                    EXPECT_FALSE (test::imagesDiffer (covered.getClippedImage (box), bare.getClippedImage (box), 6))
                        << "the digit " << rank + 1 << " is covered";
                }
            }
        }
    }
}

// A renderer that counts the glyphs drawn beyond the clip they were drawn in: text cut off
// by its component's edge.
class GlyphClipCheck : public juce::LowLevelGraphicsSoftwareRenderer
{
public:
    using juce::LowLevelGraphicsSoftwareRenderer::LowLevelGraphicsSoftwareRenderer;

    void drawGlyph (int glyph, const juce::AffineTransform& placement) override
    {
        const auto& font = getFont();
        juce::Path outline;
        font.getTypefacePtr()->getOutlineForGlyph (glyph, outline);
        const auto bounds = outline.getBoundsTransformed (
            juce::AffineTransform::scale (font.getHeight() * font.getHorizontalScale(), font.getHeight()).followedBy (placement));
        ++glyphs;
        if (! bounds.isEmpty() && ! getClipBounds().toFloat().expanded (0.25f).contains (bounds))
            ++cut;
        juce::LowLevelGraphicsSoftwareRenderer::drawGlyph (glyph, placement);
    }

    int glyphs = 0, cut = 0;
};

// The score is written whole at every scale of the window, even where it is wider than the
// bar: a drawn game's "0.0" and a score of two digits before the point.
TEST (BoardInTheViews, TheEvaluationIsWrittenWholeAtEveryScale)
{
    const test::ScopedTheme theme (defaultThemeIndex);
    const struct
    {
        const char* name;
        const char* fen;
        int status;
    } evaluations[] {
        { "drawn", "7k/5Q2/6K1/8/8/8/8/8 b - - 0 1", stalemate },
        { "winning", "4k3/pppppppp/8/8/8/8/PPPPPPPP/RNB1KBN1 w Q - 0 1", ongoing },
    };
    for (const auto& v : viewsOfTheWindow)
    {
        auto processor = std::make_unique<TavrelAudioProcessor>();
        auto view = v.make (*processor);
        auto& bar = evalBarOf (*view);
        for (const auto& e : evaluations)
        {
            SCOPED_TRACE (juce::String (v.name) + " " + e.name);
            bar.setPosition (fromFen (e.fen), e.status, 30);
            ASSERT_TRUE (test::pumpUntil ([&bar] { return bar.isSettled(); }, 10000));
            for (int frame = 0; frame < 200; ++frame)
                bar.animate();
            const auto text = evalScoreText (bar.getScore());
            if (e.status == stalemate)
                EXPECT_EQ (text, "0.0");
            else
                EXPECT_EQ (text.length(), 4) << text;

            for (const float scale : { 0.55f, 1.4f })
            {
                juce::Image image (juce::Image::ARGB, juce::roundToInt ((float) bar.getWidth() * scale), juce::roundToInt ((float) bar.getHeight() * scale), true);
                GlyphClipCheck renderer (image);
                juce::Graphics g (renderer);
                g.addTransform (juce::AffineTransform::scale (scale));
                bar.paintEntireComponent (g, true);
                EXPECT_EQ (renderer.glyphs, text.length()) << scale;
                EXPECT_EQ (renderer.cut, 0) << text << " at " << scale;

                const auto around = bar.getBounds().expanded (24, 0).withTop (bar.getBottom() - 40).withBottom (bar.getBottom() + 4);
                test::savePicture (view->createComponentSnapshot (around, true, scale),
                                   "eval-bar-" + juce::String (v.name) + "-" + text + "-x" + juce::String (scale, 2));
            }
        }
    }
}

} // namespace
} // namespace tavrel
