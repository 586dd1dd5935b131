// The editor's own threads against the message thread: the evaluation bar's scoring thread
// (a score is never one of an older position, a finished game's score stands, forced
// replies are played through), the board's move worker, which plays the user's moves
// while the engine answers and the audio thread renders, and its hint worker, asked while
// those moves are made. Run in the ThreadSanitizer build.

#include "tests/support/chess/chess_fixtures.h"
#include "tests/support/message_pump.h"

#include "editor/board/eval_bar.h"
#include "editor/board/hint_worker.h"
#include "editor/board/position_evaluator.h"
#include "editor/board/user_move_worker.h"
#include "processor/tavrel_processor.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <thread>

namespace tavrel
{
namespace
{

using test::pumpUntil;

const auto whiteAhead = fromFen ("4k3/8/8/8/8/8/8/3QK3 w - - 0 1");
const auto blackAhead = fromFen ("3qk3/8/8/8/8/8/8/4K3 w - - 0 1");
const auto blackMated = fromFen ("R6k/6pp/8/8/8/8/8/6K1 b - - 0 1");

bool waitUntilSettled (const PositionEvaluator& evaluator)
{
    for (int i = 0; i < 400 && ! evaluator.isSettled(); ++i)
        std::this_thread::sleep_for (std::chrono::milliseconds (10));
    return evaluator.isSettled();
}

int signOf (int value) { return (value > 0) - (value < 0); }

TEST (EvalBarThread, PositionsHandedOverFasterThanTheSearchNeverShowAnOlderScore)
{
    PositionEvaluator evaluator;
    int expectedSign = 0;
    for (int ply = 1; ply <= 60; ++ply)
    {
        const bool white = ply % 3 != 0;
        evaluator.setPosition (white ? whiteAhead : blackAhead, ongoing, ply);
        expectedSign = white ? 1 : -1;
        for (int look = 0; look < 3; ++look)
        {
            // A settled score belongs to the position just handed over.
            if (evaluator.isSettled())
            {
                EXPECT_EQ (signOf (evaluator.getScore()), expectedSign) << "ply " << ply;
            }
            std::this_thread::sleep_for (std::chrono::microseconds (300 * (ply % 7)));
        }
    }
    ASSERT_TRUE (waitUntilSettled (evaluator));
    EXPECT_EQ (signOf (evaluator.getScore()), expectedSign);
}

TEST (EvalBarThread, AFinishedGamesScoreIsNotOverwrittenByASearchStillRunning)
{
    PositionEvaluator evaluator;
    evaluator.setPosition (blackAhead, ongoing, 7);
    std::this_thread::sleep_for (std::chrono::milliseconds (5));
    evaluator.setPosition (blackMated, checkmate, 8);
    EXPECT_TRUE (evaluator.isSettled());
    EXPECT_EQ (evaluator.getScore(), mateScoreValue);

    // Longer than the cancelled search could have run on.
    std::this_thread::sleep_for (std::chrono::milliseconds (500));
    EXPECT_EQ (evaluator.getScore(), mateScoreValue);

    // Any other end of the game scores even.
    evaluator.setPosition (whiteAhead, draw, 9);
    EXPECT_EQ (evaluator.getScore(), 0);
}

// Two positions at ply 0 (a FEN loaded, then another) are two evaluations; the same one
// again is none.
TEST (EvalBarThread, ANewPositionWithTheSameStatusAndPlyCountIsEvaluated)
{
    PositionEvaluator evaluator;
    evaluator.setPosition (whiteAhead, ongoing, 0);
    ASSERT_TRUE (waitUntilSettled (evaluator));
    EXPECT_GT (evaluator.getScore(), 500);

    evaluator.setPosition (blackAhead, ongoing, 0);
    ASSERT_TRUE (waitUntilSettled (evaluator));
    EXPECT_LT (evaluator.getScore(), -500);

    evaluator.setPosition (blackAhead, ongoing, 0);
    EXPECT_TRUE (evaluator.isSettled());
}

// Black's one legal move blocks the check, and White mates next: a mate two plies ahead,
// where a search of the forced position alone would have said 0.0.
TEST (EvalBarThread, AMateBehindAForcedReplyIsFound)
{
    PositionEvaluator evaluator;
    evaluator.setPosition (fromFen ("RR5k/6pp/7n/8/8/8/8/6K1 b - - 0 1"), ongoing, 31);
    ASSERT_TRUE (waitUntilSettled (evaluator));
    EXPECT_EQ (evaluator.getScore(), mateScoreValue - 2);
    EXPECT_EQ (evalScoreText (evaluator.getScore()), "M1");
}

TEST (EvalBarThread, APositionWithoutMovesScoresAsMateOrStalemate)
{
    const struct { const char* fen; int status; int score; } cases[] {
        { "R6k/6pp/8/8/8/8/8/6K1 b - - 0 1", ongoing, mateScoreValue },      // mated, the status not yet told
        { "7k/5Q2/6K1/8/8/8/8/8 b - - 0 1", ongoing, 0 },                    // stalemated
        { "4k3/8/8/8/8/8/8/3QK3 w - - 0 1", checkmate, -mateScoreValue },   // the status decides: White to move lost
        { "4k3/8/8/8/8/8/8/3QK3 w - - 0 1", stalemate, 0 },
        { "4k3/8/8/8/8/8/8/3QK3 w - - 0 1", lostOnTime, 0 },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.fen);
        const auto known = knownScoreOf (fromFen (c.fen), c.status);
        EXPECT_TRUE (known.known);
        EXPECT_EQ (known.score, c.score);
    }
    EXPECT_FALSE (knownScoreOf (whiteAhead, ongoing).known);
}

// Pumps messages until it is the user's turn: the game on, the user's side to move and
// the engine quiet. The snapshot is left holding that position.
bool waitForUsersTurn (TavrelAudioProcessor& processor, UiSnapshot& snapshot)
{
    return pumpUntil ([&]
    {
        processor.getUiSnapshot (snapshot);
        return snapshot.status == ongoing && snapshot.position.sideToMove == snapshot.humanSide
            && ! processor.published.engineThinking.load();
    }, 60000);
}

// Sends the position's first legal move to the worker; false when it has none.
bool sendFirstLegalMove (const ChessPosition& position, UserMoveWorker& worker)
{
    MoveList legal;
    generateLegalMoves (position, legal);
    if (legal.count == 0)
        return false;
    worker.send (legal.moves[0].from, legal.moves[0].to);
    return true;
}

TEST (UserMoveThread, TheWorkersMovesMeetTheEngineAndTheAudioThread)
{
    juce::ScopedJuceInitialiser_GUI framework;
    auto processor = std::make_unique<TavrelAudioProcessor>();
    processor->prepareToPlay (48000.0, 512);
    std::atomic<bool> stop { false };
    std::thread audio ([&]
    {
        juce::AudioBuffer<float> block (2, 512);
        for (int b = 0; ! stop.load(); ++b)
        {
            juce::MidiBuffer midi;
            if (b % 100 == 0)
                midi.addEvent (juce::MidiMessage::noteOn (1, 60, (juce::uint8) 100), 0);
            processor->processBlock (block, midi);
            std::this_thread::sleep_for (std::chrono::milliseconds (2));
        }
    });

    int answers = 0, accepted = 0;
    {
        UserMoveWorker worker (*processor, [&] (bool ok) { ++answers; accepted += ok ? 1 : 0; });
        UiSnapshot snapshot;
        constexpr int moves = 3;
        for (int i = 0; i < moves; ++i)
        {
            ASSERT_TRUE (waitForUsersTurn (*processor, snapshot)) << i;
            ASSERT_TRUE (sendFirstLegalMove (snapshot.position, worker)) << i;
            ASSERT_TRUE (pumpUntil ([&] { return answers == i + 1; }, 60000)) << i;
        }
        EXPECT_EQ (accepted, moves);
    }
    stop = true;
    audio.join();
    processor->releaseResources();
    processor.reset();
    pumpUntil ([] { return false; }, 20);
}

// Hints asked for just before each of the user's moves, while the engine answers the
// moves before: each hint delivered is a legal move of the position it names (or none),
// and a worker closed in the middle of a search stops it.
TEST (HintThread, HintsAskedWhileTheGameMovesOnEachNameTheirPosition)
{
    juce::ScopedJuceInitialiser_GUI framework;
    auto processor = std::make_unique<TavrelAudioProcessor>();
    int hints = 0, illegal = 0, answers = 0;
    {
        HintWorker hinter (*processor, [&] (const TavrelAudioProcessor::Hint& hint)
        {
            ++hints;
            MoveList legal;
            generateLegalMoves (hint.position, legal);
            if (! hint.move.isNone()
                && std::none_of (legal.begin(), legal.end(), [&hint] (const ChessMove& m) { return m.sameMoveAs (hint.move); }))
                ++illegal;
        });
        UserMoveWorker mover (*processor, [&] (bool) { ++answers; });
        UiSnapshot snapshot;
        constexpr int moves = 3;
        for (int i = 0; i < moves; ++i)
        {
            ASSERT_TRUE (waitForUsersTurn (*processor, snapshot)) << i;
            hinter.request();
            ASSERT_TRUE (sendFirstLegalMove (snapshot.position, mover)) << i;
            ASSERT_TRUE (pumpUntil ([&] { return answers == i + 1 && ! hinter.isBusy(); }, 60000)) << i;
        }
        ASSERT_TRUE (waitForUsersTurn (*processor, snapshot));
        hinter.request();   // closed while it searches
    }
    EXPECT_EQ (hints, 3);
    EXPECT_EQ (illegal, 0);
    processor.reset();
    pumpUntil ([] { return false; }, 20);
}

} // namespace
} // namespace tavrel
