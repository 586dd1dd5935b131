#include "processor/safety_log.h"
#include "tests/processor/audio_fixture.h"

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
    const int ui = processor->uiVersion.load(), game = processor->gameVersion.load();
    parameter (ParamIds::playAs).setValueNotifyingHost (1.0f);
    EXPECT_EQ (processor->plyCount, 1);
    for (int i = 0; i < 3; ++i)
        update();
    EXPECT_EQ (processor->plyCount, 0);
    EXPECT_EQ (processor->getHumanSide(), black);
    EXPECT_EQ (processor->gameVersion.load(), game + 1);
    EXPECT_EQ (processor->uiVersion.load(), ui + 1);
}

TEST_F (AsyncUpdate, TheSoundCannotBeLockedDuringARatedGame)
{
    processor->ratedLock = 1;
    set (ParamIds::lock, 1.0f);
    update();
    EXPECT_EQ (raw (ParamIds::lock), 0.0f);
    EXPECT_FALSE (processor->soundPinned);

    // Switching the lock off ends a loaded sound's hold at once, before any update.
    processor->ratedLock = 0;
    set (ParamIds::lock, 1.0f);
    EXPECT_EQ (raw (ParamIds::lock), 1.0f);
    processor->lockedUntilMove = true;
    parameter (ParamIds::lock).setValueNotifyingHost (0.0f);
    EXPECT_FALSE (processor->lockedUntilMove.load());
}

TEST_F (AsyncUpdate, AClockChangeResetsBothClocks)
{
    for (const auto& [choice, beats] : { std::pair { 2.0f, 64.0 }, { 4.0f, 256.0 }, { 0.0f, 0.0 } })
    {
        processor->clockLeft[0] = 3.0;
        set (ParamIds::clock, choice);
        EXPECT_EQ (processor->clockLength.load(), beats);
        EXPECT_EQ (processor->clockLeft[0].load(), beats);
        EXPECT_EQ (processor->clockLeft[1].load(), beats);
    }
}

// A controller message and a guard trip in one block give one controller action and one
// log line in one update, and no new sound: neither is an input of the sound.
TEST_F (AsyncUpdate, ControllersAndTripsAreHandledWithoutDerivingTheSound)
{
    processor->learnTarget = "tone";
    controller (1, 90);    // the wheel and the pedal cannot be learned
    controller (64, 127);
    update();
    EXPECT_EQ (processor->learnTarget, "tone");
    controller (21, 10);
    update();
    EXPECT_TRUE (processor->learnTarget.isEmpty());
    EXPECT_EQ (processor->midiMap, (std::map<int, juce::String> { { 21, "tone" } }));
    EXPECT_EQ (processor->lastCcValue[21], 10);

    run (40);
    const auto hash = processor->soundHash;
    const int ui = processor->uiVersion.load();
    const float toneBefore = parameter (ParamIds::tone).getValue();
    controller (21, 64, true);
    update();
    EXPECT_EQ (processor->guardTrips.load(), 1);
    EXPECT_EQ (logLines(), 1);
    EXPECT_NE (parameter (ParamIds::tone).getValue(), toneBefore);
    EXPECT_NEAR (parameter (ParamIds::tone).getValue(), 64.0f / 127.0f, 1.0e-5f);
    EXPECT_EQ (processor->uiVersion.load(), ui);
    EXPECT_EQ (processor->soundHash, hash);

    // Learning the target again on another controller moves it there; a controller
    // mapped to an input of the sound derives it anew.
    processor->learnTarget = "tone";
    controller (23, 0);
    update();
    EXPECT_EQ (processor->midiMap, (std::map<int, juce::String> { { 23, "tone" } }));
    processor->midiMap[24] = "seed";
    controller (24, 100);
    update();
    EXPECT_NE (processor->soundHash, hash);
    EXPECT_GT (processor->uiVersion.load(), ui);
}

class LossOnTime : public AsyncUpdate
{
protected:
    LossOnTime() : AsyncUpdate (true) {}
};

// When the clock of the side to move runs out the game is lost on time, once, and the
// engine's pending reply is dropped. Taking the move back gives the clocks back, so the
// game goes on instead of being lost again at once.
TEST_F (LossOnTime, EndsTheGameOnceAndATakeBackRestoresTheClock)
{
    set (ParamIds::clock, 1.0f);   // 8 bars: 32 beats a side
    ASSERT_TRUE (processor->tryUserMove (e2, e4));
    ASSERT_TRUE (waitFor ([this] { return processor->engineThinking.load(); }));
    processor->clockLeft[1] = 0.01;
    run (1);
    EXPECT_TRUE (processor->timeLost.load());
    const int game = processor->gameVersion.load();
    update();
    EXPECT_EQ (processor->statusAtomic.load(), lostOnTime);
    EXPECT_EQ (processor->gameVersion.load(), game + 1);

    ASSERT_TRUE (waitFor ([this] { return ! processor->engineThinking.load(); }));
    run (20);
    update();
    {
        const juce::SpinLock::ScopedLockType held (processor->lock);
        EXPECT_EQ (processor->timeLossSide, black);
        EXPECT_EQ (processor->plyCount, 1);
        EXPECT_EQ (processor->gameSounds.size(), 2u);   // no reply entered the game
    }
    EXPECT_EQ (processor->gameVersion.load(), game + 1);

    processor->takeBack();
    EXPECT_EQ (processor->statusAtomic.load(), ongoing);
    EXPECT_EQ (processor->clockLeft[0].load(), 32.0);
    EXPECT_EQ (processor->clockLeft[1].load(), 32.0);
    ASSERT_TRUE (processor->tryUserMove (e2, e4));
    run (20);
    update();
    EXPECT_EQ (processor->statusAtomic.load(), ongoing);
    EXPECT_LT (processor->clockLeft[1].load(), 32.0);
    {
        const juce::SpinLock::ScopedLockType held (processor->lock);
        EXPECT_EQ (processor->timeLossSide, 0);
    }
}

} // namespace
} // namespace tavrel
