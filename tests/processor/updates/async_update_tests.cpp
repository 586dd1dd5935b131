#include "processor/support/safety_log.h"
#include "tests/support/processor/audio_fixture.h"

#include <gtest/gtest.h>

namespace tavrel
{
namespace
{

constexpr int e2 = 12, e4 = 28;

// Parameter changes, controller messages, guard trips and clock events take effect in
// the asynchronous update on the message thread (`update` runs it as the timer would).
class AsyncUpdate : public test::AudioTest
{
protected:
    explicit AsyncUpdate (bool withEngine = false) : AudioTest (withEngine) {}

    void TearDown() override { safetyLogFile().deleteFile(); }

    void controller (int number, int value, bool withFault = false)
    {
        if (withFault)
            ProcessorInternals::effects (*processor).stagePeak[(size_t) delayStage] = 30.0f;
        run (1, 512, single (juce::MidiMessage::controllerEvent (1, number, value)));
    }

    int logLines() const
    {
        juce::StringArray lines;
        lines.addLines (safetyLogFile().loadFileAsString());
        lines.removeEmptyStrings();
        return lines.size();
    }
};

// A new side starts a new game, which derives the sound once.
TEST_F (AsyncUpdate, ChangingTheSideStartsANewGame)
{
    ASSERT_TRUE (processor->tryUserMove (e2, e4));
    const int ui = processor->published.uiVersion.load(), game = processor->published.gameVersion.load();
    parameter (ParamIds::playAs).setValueNotifyingHost (1.0f);
    EXPECT_EQ (processor->locked.plyCount, 1);
    for (int i = 0; i < 3; ++i)
        update();
    EXPECT_EQ (processor->locked.plyCount, 0);
    EXPECT_EQ (processor->getHumanSide(), black);
    EXPECT_EQ (processor->published.gameVersion.load(), game + 1);
    EXPECT_EQ (processor->published.uiVersion.load(), ui + 1);
}

TEST_F (AsyncUpdate, TheSoundCannotBeLockedDuringARatedGame)
{
    beginOnlineGame (true, true);
    set (ParamIds::lock, 1.0f);
    update();
    EXPECT_EQ (raw (ParamIds::lock), 0.0f);
    EXPECT_FALSE (processor->locked.soundPinned);

    // Switching the lock off ends a loaded sound's hold at once, before any update.
    processor->updateRatedLock (true, 1);
    set (ParamIds::lock, 1.0f);
    EXPECT_EQ (raw (ParamIds::lock), 1.0f);
    processor->published.lockedUntilMove = true;
    parameter (ParamIds::lock).setValueNotifyingHost (0.0f);
    EXPECT_FALSE (processor->published.lockedUntilMove.load());
}

TEST_F (AsyncUpdate, AClockChangeResetsBothClocks)
{
    const auto& clock = processor->fromAudio.chessClock;
    commitSan ("e4");
    for (const auto& [choice, beats] : { std::pair { 2.0f, 64.0 }, { 4.0f, 256.0 }, { 0.0f, 0.0 } })
    {
        run (4);   // the clock runs for Black
        set (ParamIds::clock, choice);
        EXPECT_EQ (clock.length(), beats);
        EXPECT_EQ (clock.timeLeft (white), beats);
        EXPECT_EQ (clock.timeLeft (black), beats);
        run (1);   // applied by the audio thread
        EXPECT_EQ (clock.timeLeft (white), beats);
    }
}

// A controller message and a guard trip in one block give one controller action and one
// log line in one update, and no new sound: neither is an input of the sound.
TEST_F (AsyncUpdate, ControllersAndTripsAreHandledWithoutDerivingTheSound)
{
    processor->armMidiLearn ("tone");
    controller (1, 90);    // the wheel and the pedal cannot be learned
    controller (64, 127);
    update();
    EXPECT_EQ (processor->locked.learnTarget, "tone");
    controller (21, 10);
    update();
    EXPECT_TRUE (processor->locked.learnTarget.isEmpty());
    EXPECT_EQ (processor->locked.midiMap, (std::map<int, juce::String> { { 21, "tone" } }));
    EXPECT_EQ (processor->locked.lastCcValue[21], 10);

    run (40);
    const auto hash = processor->locked.soundHash;
    const int ui = processor->published.uiVersion.load();
    const float toneBefore = parameter (ParamIds::tone).getValue();
    controller (21, 64, true);
    update();
    EXPECT_EQ (processor->fromAudio.guardTrips.load(), 1);
    EXPECT_EQ (logLines(), 1);
    EXPECT_NE (parameter (ParamIds::tone).getValue(), toneBefore);
    EXPECT_NEAR (parameter (ParamIds::tone).getValue(), 64.0f / 127.0f, 1.0e-5f);
    EXPECT_EQ (processor->published.uiVersion.load(), ui);
    EXPECT_EQ (processor->locked.soundHash, hash);

    // Learning the target again on another controller moves it there; a controller
    // mapped to an input of the sound derives it anew.
    processor->armMidiLearn ("tone");
    controller (23, 0);
    update();
    EXPECT_EQ (processor->locked.midiMap, (std::map<int, juce::String> { { 23, "tone" } }));
    processor->armMidiLearn ("seed");
    controller (24, 0);
    update();
    controller (24, 100);
    update();
    EXPECT_NE (processor->locked.soundHash, hash);
    EXPECT_GT (processor->published.uiVersion.load(), ui);
}

class LossOnTime : public AsyncUpdate
{
protected:
    LossOnTime() : AsyncUpdate (true) {}

    // Renders at the fastest tempo and a cheap rate until the running clock is empty
    // (32 beats: four blocks), well before the engine's reply may come, however slow
    // the build.
    void runClockOut()
    {
        processor->prepareToPlay (8000.0, 4096);
        playHead.bpm = 999.0;
        for (int block = 0; block < 40 && ! processor->fromAudio.timeLost.load(); ++block)
            run (1, 4096);
        playHead.bpm = 120.0;
        ASSERT_TRUE (processor->fromAudio.timeLost.load());
    }
};

// When the clock of the side to move runs out the game is lost on time, once, and the
// engine's pending reply is dropped. Taking the move back gives the clocks back, so the
// game goes on instead of being lost again at once.
TEST_F (LossOnTime, EndsTheGameOnceAndATakeBackRestoresTheClock)
{
    set (ParamIds::clock, 1.0f);   // 8 bars: 32 beats a side
    ASSERT_TRUE (processor->tryUserMove (e2, e4));
    ASSERT_TRUE (waitFor ([this] { return processor->published.engineThinking.load(); }));
    runClockOut();
    const int game = processor->published.gameVersion.load();
    update();
    EXPECT_EQ (processor->published.statusAtomic.load(), lostOnTime);
    EXPECT_EQ (processor->published.gameVersion.load(), game + 1);

    ASSERT_TRUE (waitFor ([this] { return ! processor->published.engineThinking.load(); }));
    run (20);
    update();
    {
        const ProcessorLock::ScopedLockType held (processor->lock);
        EXPECT_EQ (processor->locked.timeLossSide, black);
        EXPECT_EQ (processor->locked.plyCount, 1);
        EXPECT_EQ (processor->locked.gameSounds.size(), 2u);   // no reply entered the game
    }
    EXPECT_EQ (processor->published.gameVersion.load(), game + 1);

    processor->takeBack();
    const auto& clock = processor->fromAudio.chessClock;
    EXPECT_EQ (processor->published.statusAtomic.load(), ongoing);
    EXPECT_EQ (clock.timeLeft (white), 32.0);
    EXPECT_EQ (clock.timeLeft (black), 32.0);
    ASSERT_TRUE (processor->tryUserMove (e2, e4));
    run (20);
    update();
    EXPECT_EQ (processor->published.statusAtomic.load(), ongoing);
    EXPECT_LT (clock.timeLeft (black), 32.0);
    {
        const ProcessorLock::ScopedLockType held (processor->lock);
        EXPECT_EQ (processor->locked.timeLossSide, 0);
    }
}

} // namespace
} // namespace tavrel
