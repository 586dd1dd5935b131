#include "tests/support/processor/game_fixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <random>
#include <thread>

namespace tavrel
{
namespace
{

double now() { return juce::Time::getMillisecondCounterHiRes(); }

// Games against the engine thread. The test thread is the message thread: it calls the
// processor's operations as the board does and runs the asynchronous update; it reads
// the game under `lock` or through the published atomics, as the views do.
class EngineGame : public test::GameTest
{
protected:
    EngineGame() : GameTest (true) { set (ParamIds::elo, 400.0f); }

    int plies() const { return processor->published.plyCountAtomic.load(); }
    bool thinking() const { return processor->published.engineThinking.load(); }

    // Waits until the game has `count` plies and the engine has settled.
    void waitForPlies (int count) const
    {
        ASSERT_TRUE (waitFor ([this, count] { return plies() == count && ! thinking(); })) << "plies " << plies();
    }

    template <typename Reader>
    auto locked (Reader&& read) const
    {
        const ProcessorLock::ScopedLockType held (processor->lock);
        return read (*processor);
    }
};

TEST_F (EngineGame, TheEngineThreadRunsFromConstruction)
{
    EXPECT_TRUE (processor->engineThread->isThreadRunning());
    EXPECT_EQ (processor->engineThread->getThreadName(), "Tavrel engine");
}

// The reply comes no sooner than 650 ms after the user's move; meanwhile the user's
// moves are refused and the same clicks queue premoves.
TEST_F (EngineGame, TheEngineRepliesNoSoonerThan650Milliseconds)
{
    const double start = now();
    ASSERT_TRUE (userMove ("e2", "e4"));
    ASSERT_TRUE (waitFor ([this] { return thinking() || plies() == 2; }));
    EXPECT_FALSE (userMove ("d2", "d4"));
    ASSERT_TRUE (waitFor ([this] { return plies() == 2; }));
    EXPECT_GE (now() - start, 650.0);
    waitForPlies (2);

    EXPECT_TRUE (locked ([] (auto& p) { return p.locked.position.sideToMove == white && p.locked.gameSounds.size() == 3 && p.locked.sanHistory[1][0] != 0; }));
    const auto events = moveSounds();
    ASSERT_EQ (events.size(), 2u);
    EXPECT_EQ (events[0].velocity, 0.9f);
    EXPECT_EQ (events[1].velocity, 0.8f);
    EXPECT_EQ (events[1].side, black);
}

// A take-back while the engine thinks voids its reply: the game stays as taken back,
// and the reply never enters it (its sound would have been recorded).
TEST_F (EngineGame, ATakeBackDuringTheSearchVoidsTheReply)
{
    ASSERT_TRUE (userMove ("e2", "e4"));
    ASSERT_TRUE (waitFor ([this] { return thinking(); }));
    processor->takeBack();
    ASSERT_TRUE (waitFor ([this] { return ! thinking(); }));
    juce::Thread::sleep (400);   // more than two of the engine's idle waits

    EXPECT_EQ (plies(), 0);
    EXPECT_TRUE (locked ([] (auto& p) { return p.locked.plyCount == 0 && p.locked.position == startPosition(); }));
    EXPECT_EQ (locked ([] (auto& p) { return p.locked.gameSounds.size(); }), 2u);
}

// Three premoves queued during the engine's first search are played one after each of
// its replies. Black has a single legal move each time, so the game is known.
TEST_F (EngineGame, PremovesPlayOneAfterEachReply)
{
    loadFen ("k7/2K5/1P5p/8/8/8/8/4R3 w - - 0 1");
    ASSERT_TRUE (userMove ("e1", "e2"));
    EXPECT_TRUE (premove ("e2", "e3"));
    EXPECT_TRUE (premove ("e3", "e4"));
    EXPECT_TRUE (premove ("e4", "e5"));
    EXPECT_FALSE (premove ("e5", "e6"));
    waitForPlies (8);

    const auto moves = locked ([] (auto& p)
    {
        std::vector<std::string> texts;
        for (int i = 0; i < p.locked.plyCount; ++i)
            texts.emplace_back (p.locked.sanHistory[(size_t) i].data());
        return texts;
    });
    EXPECT_EQ (moves, (std::vector<std::string> { "Re2", "h5", "Re3", "h4", "Re4", "h3", "Re5", "h2" }));
    EXPECT_TRUE (locked ([] (auto& p) { return p.locked.premoves.empty(); }));
}

TEST_F (EngineGame, AHintOnlyOnTheUsersTurnOfARunningGame)
{
    const auto hint = processor->getHintMove();
    MoveList legal;
    generateLegalMoves (startPosition(), legal);
    EXPECT_TRUE (std::any_of (legal.begin(), legal.end(), [&hint] (const ChessMove& m) { return m.sameMoveAs (hint); }));

    ASSERT_TRUE (userMove ("e2", "e4"));
    EXPECT_TRUE (processor->getHintMove().isNone());
    waitForPlies (2);
    EXPECT_FALSE (processor->getHintMove().isNone());
    beginOnlineGame();
    EXPECT_TRUE (processor->getHintMove().isNone());
    endOnlineGame();

    loadFen ("6k1/5ppp/8/8/8/8/8/R5K1 w - - 0 1");
    ASSERT_TRUE (userMove ("a1", "a8"));
    EXPECT_TRUE (processor->getHintMove().isNone());
}

// The engine finds its turn by itself within its idle wait, even when nobody woke it.
TEST_F (EngineGame, TheEngineMovesWhenItsSideIsToMove)
{
    loadFen ("rnbqkbnr/pppppppp/8/8/4P3/8/PPPP1PPP/RNBQKBNR b KQkq - 0 1");
    waitForPlies (1);

    ChessPosition blackToMove;
    ASSERT_TRUE (positionFromFen (blackToMove, "rnbqkbnr/pppppppp/8/8/3P4/8/PPP1PPPP/RNBQKBNR b KQkq - 0 1"));
    {
        const ProcessorLock::ScopedLockType held (processor->lock);
        processor->resetGame (blackToMove);
    }
    ASSERT_EQ (plies(), 0);
    waitForPlies (1);
}

// Playing Black: the engine opens; a take-back removes its opening and it moves again.
TEST_F (EngineGame, ATakeBackOfTheOpeningLetsTheEngineMoveAgain)
{
    set (ParamIds::playAs, 1.0f);
    waitForPlies (1);
    processor->takeBack();
    EXPECT_EQ (plies(), 0);
    waitForPlies (1);
    EXPECT_EQ (locked ([] (auto& p) { return p.locked.gameSounds.size(); }), 3u);
}

TEST_F (EngineGame, TheEngineRestsDuringAnOnlineGame)
{
    beginOnlineGame (true);
    ASSERT_TRUE (userMove ("e2", "e4"));
    processor->wakeEngine();
    juce::Thread::sleep (500);
    EXPECT_EQ (plies(), 1);
    EXPECT_FALSE (thinking());
}

// Destroying the processor while the engine searches stops its thread well within the
// 4 s the destructor allows it (a thread still running then would be killed).
TEST_F (EngineGame, TheDestructorStopsTheEngineWithinItsTime)
{
    set (ParamIds::elo, 2400.0f);
    loadFen ("r1bq1rk1/pp2bppp/2n1pn2/3p4/2PP4/2N1PN2/PP2BPPP/R2QKB1R b KQ - 0 1");
    ASSERT_TRUE (waitFor ([this] { return thinking(); }));
    const double start = now();
    processor.reset();
    EXPECT_LT (now() - start, 4000.0);
}

// Games through the engine thread while an audio thread renders blocks with notes, the
// loop and a running chess clock, and the message thread moves, takes back, asks for
// hints, changes the sound and copies what the views show. Run under ThreadSanitizer
// as well as in the normal builds.
TEST_F (EngineGame, GamesWhileTheAudioThreadRendersAndTheViewsCopy)
{
    prepare();
    set (ParamIds::clock, 1.0f);   // 8 bars a side: some games are lost on time
    set (ParamIds::loop, 1.0f);
    set (ParamIds::playMode, 1.0f);

    std::atomic<bool> stop { false };
    std::thread audio ([this, &stop]
    {
        juce::AudioBuffer<float> block (2, 512);
        for (int b = 0; ! stop.load(); ++b)
        {
            juce::MidiBuffer midi;
            if (b % 200 == 0)
                midi.addEvent (juce::MidiMessage::noteOn (1, 60 + b % 12, (juce::uint8) 100), 10);
            if (b % 200 == 150)
                midi.addEvent (juce::MidiMessage::noteOff (1, 60 + (b - 150) % 12), 10);
            if (b % 90 == 0)
                midi.addEvent (juce::MidiMessage::controllerEvent (1, 20, b % 128), 20);
            processor->processBlock (block, midi);
            std::this_thread::sleep_for (std::chrono::milliseconds (5));   // about twice real time
        }
    });

    std::mt19937 random (11);
    int userMoves = 0, games = 0, takeBacks = 0;
    constexpr int movesToPlay = 10;
    const double deadline = now() + 300000.0;
    while (userMoves < movesToPlay && now() < deadline)
    {
        update();
        struct View { ChessPosition position; int plies; int status; bool consistent; juce::String name, texts; size_t sounds; };
        const auto view = locked ([] (auto& p)
        {
            bool consistent = p.locked.positionHistory[(size_t) p.locked.plyCount] == p.locked.position || p.locked.plyCount == 0;
            for (int i = 0; i < p.locked.plyCount; ++i)
                consistent &= p.locked.sanHistory[(size_t) i][0] != 0;
            consistent &= p.locked.status == lostOnTime || p.locked.status == (int) gameStatus (p.locked.position);
            consistent &= p.locked.loopPhrase.count >= 0 && p.locked.melodyPhrase.count >= 0;
            return View { p.locked.position, p.locked.plyCount, p.locked.status, consistent, p.locked.soundName, p.locked.soundTexts.fxText + p.locked.soundTexts.oscText,
                          p.locked.gameSounds.size() };
        });
        ASSERT_TRUE (view.consistent);
        ASSERT_FALSE (view.name.isEmpty());

        if (view.status != ongoing)
        {
            processor->newGame();
            ++games;
        }
        else if (view.position.sideToMove == processor->getHumanSide() && ! thinking())
        {
            MoveList moves;
            generateLegalMoves (view.position, moves);
            const auto& move = moves.moves[(size_t) (random() % (unsigned) moves.count)];
            if (random() % 7 == 0 && view.plies >= 2)
            {
                processor->takeBack();
                ++takeBacks;
            }
            else if (processor->tryUserMove (move.from, move.to))
            {
                ++userMoves;
            }
            if (random() % 4 == 0)
                processor->getHintMove();
            if (random() % 5 == 0)
                set (ParamIds::seed, (float) (random() % 10000));
        }
        else if (thinking() && random() % 3 == 0)
        {
            auto mine = view.position;
            mine.sideToMove = processor->getHumanSide();
            mine.enPassantSquare = -1;
            MoveList moves;
            generatePseudoLegalMoves (mine, moves);
            if (moves.count > 0)
                processor->addPremove (moves.moves[0].from, moves.moves[0].to);
        }
        juce::Thread::sleep (5);
    }
    stop = true;
    audio.join();
    EXPECT_EQ (userMoves, movesToPlay);
    RecordProperty ("newGames", games);
    RecordProperty ("takeBacks", takeBacks);
}

} // namespace
} // namespace tavrel
