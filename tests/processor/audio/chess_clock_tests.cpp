#include "chess/engine.h"
#include "tests/support/processor/audio_fixture.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

namespace tavrel
{
namespace
{

// Rounds of the take-back race: a sanitizer makes every round several times slower.
#if defined (__SANITIZE_ADDRESS__) || defined (__SANITIZE_THREAD__)
constexpr int takeBackRounds = 500;
#else
constexpr int takeBackRounds = 2000;
#endif

// The chess clock and the move flashes count in the host's beats on the audio thread.
class ChessClockTest : public test::AudioTest
{
protected:
    const ChessClock& clock() const { return processor->fromAudio.chessClock; }
    const MoveFlashes& flashes() const { return processor->fromAudio.moveFlashes; }
};

TEST_F (ChessClockTest, RunsForTheSideToMoveAndStopsWhenTheGameEnds)
{
    set (ParamIds::clock, 1.0f);   // 8 bars: 32 beats a side
    run (1, 48000);
    EXPECT_EQ (clock().timeLeft (white), 32.0);   // no move yet: the clock waits

    // One second at 120 bpm: two beats off Black's clock, half a bar off the flash.
    commitSan ("e4", brilliant);
    run (1, 48000);
    EXPECT_NEAR (clock().timeLeft (black), 30.0, 1.0e-9);
    EXPECT_EQ (clock().timeLeft (white), 32.0);
    EXPECT_NEAR (flashes().good(), 0.5f, 1.0e-6f);
    EXPECT_EQ (flashes().bad(), 0.0f);

    commitSan ("e5", blunder);
    run (2, 48000);
    EXPECT_NEAR (clock().timeLeft (white), 28.0, 1.0e-9);
    EXPECT_EQ (flashes().good(), 0.0f);
    EXPECT_EQ (flashes().bad(), 0.0f);

    // Running out loses on time once, for the side whose clock is empty.
    run (15, 48000);
    EXPECT_EQ (clock().timeLeft (white), 0.0);
    EXPECT_TRUE (processor->fromAudio.timeLost.load());
    update();
    EXPECT_EQ (processor->published.statusAtomic.load(), lostOnTime);
    {
        const ProcessorLock::ScopedLockType held (processor->lock);
        EXPECT_EQ (processor->locked.timeLossSide, white);
    }

    // A finished game stops the clock.
    run (1, 48000);
    EXPECT_NEAR (clock().timeLeft (black), 30.0, 1.0e-9);
    EXPECT_FALSE (processor->fromAudio.timeLost.load());
}

// A reset is the audio thread's to apply, yet it shows at once; the block that applies
// it counts nothing, since whether the clock ran was decided on the game before it.
TEST_F (ChessClockTest, AResetShowsAtOnceAndTheAudioThreadAppliesIt)
{
    set (ParamIds::clock, 1.0f);
    EXPECT_EQ (clock().length(), 32.0);
    EXPECT_TRUE (clock().resetPending());
    run (1);
    EXPECT_FALSE (clock().resetPending());
    commitSan ("e4");
    run (1, 48000);
    set (ParamIds::clock, 2.0f);   // 16 bars
    EXPECT_EQ (clock().timeLeft (black), 64.0);
    run (1);
    EXPECT_EQ (clock().timeLeft (black), 64.0);
    run (1, 48000);
    EXPECT_NEAR (clock().timeLeft (black), 62.0, 1.0e-9);
}

// Take-backs race the audio thread thousands of times: the audio thread renders on its
// own at the fastest tempo, so Black's clock runs out within two seconds of audio; the
// test thread, as the message thread, takes each loss back, at once or after the update
// ended the game. Every take-back gives Black a full clock: the next move starts with
// it, and the game is never lost on time again before the clock could run out.
TEST_F (ChessClockTest, TakeBacksRacingTheAudioThreadNeverLoseOnTimeAgain)
{
    processor->prepareToPlay (8000.0, 4096);   // a cheap rate: the clock counts beats
    playHead.bpm = 999.0;
    set (ParamIds::clock, 1.0f);
    constexpr double beatsPerBlock = 4096 * 999.0 / 60.0 / 8000.0;

    // Renders until the test ends, however it ends.
    struct AudioThread
    {
        TavrelAudioProcessor& processor;
        std::atomic<bool> stop { false };
        std::atomic<int> blocks { 0 };
        std::thread thread { [this]
        {
            juce::AudioBuffer<float> block (2, 4096);
            juce::MidiBuffer midi;
            while (! stop.load())
            {
                processor.processBlock (block, midi);
                ++blocks;
            }
        } };
        ~AudioThread()
        {
            stop = true;
            thread.join();
        }
    } audioThread { *processor };
    auto& blocks = audioThread.blocks;
    const auto waitBlocks = [&blocks] (int count)
    {
        const int target = blocks.load() + count;
        while (blocks.load() < target)
            std::this_thread::yield();
    };
    const auto waitUntil = [] (auto&& done)
    {
        const double end = juce::Time::getMillisecondCounterHiRes() + 10000.0;
        while (! done())
            if (juce::Time::getMillisecondCounterHiRes() > end)
                return false;
        return true;
    };

    int lostOnTimeAfterATakeBack = 0, shortClocks = 0;
    for (int round = 0; round < takeBackRounds; ++round)
    {
        // However long this thread is kept from running, the clock can only have lost
        // the blocks rendered since the move, and the one rendering when it came.
        const int movedAt = blocks.load();
        commitSan ("e4");
        waitBlocks (2);
        update();
        const double left = clock().timeLeft (black);
        const bool lost = processor->published.statusAtomic.load() == lostOnTime;
        const double counted = (blocks.load() - movedAt + 1) * beatsPerBlock;
        if (left < 32.0 - counted - 1.0e-9)
            ++shortClocks;
        if (lost && counted < 32.0)
            ++lostOnTimeAfterATakeBack;

        // Odd rounds take the move back as soon as the audio thread reports the loss,
        // even rounds once the update has ended the game.
        const auto gameLost = [this] { return processor->published.statusAtomic.load() == lostOnTime; };
        ASSERT_TRUE (waitUntil ([&] { return processor->fromAudio.timeLost.load() || gameLost(); })) << "round " << round;
        if (round % 2 == 0)
        {
            ASSERT_TRUE (waitFor (gameLost, 10.0)) << "round " << round;
        }
        processor->takeBack();
        ASSERT_EQ (processor->published.statusAtomic.load(), ongoing) << "round " << round;
        update();
    }
    EXPECT_EQ (shortClocks, 0);
    EXPECT_EQ (lostOnTimeAfterATakeBack, 0);
}

} // namespace
} // namespace tavrel
