// What a rated game's save lock allows, and the processor refusing exactly that: saving,
// exporting, locking the sound and taking a move back, each with the lock's own words.

#include "tests/support/processor/game_fixture.h"

#include "processor/game/rated_lock.h"
#include "processor/parameters/parameter_ids.h"

#include <gtest/gtest.h>

namespace tavrel
{
namespace
{

struct RatedLockCase
{
    RatedLock lock;
    bool allowed;         // saving, exporting, locking and taking back alike
    bool restoredLost;    // a project saved now comes back with a lost game's lock
    const char* message;
};

const RatedLockCase ratedLockCases[] {
    { noRatedLock, true, false, "" },
    { ratedGameRunning, false, true, "Rated game: sounds can't be saved until it's over - the winner keeps them" },
    { ratedGameLost, false, true, "You lost this rated game, so its sounds go to the winner. Start a new game to save sounds again" },
};

TEST (RatedLockQuestions, EachLockSaysWhatItAllowsAndWhyNot)
{
    for (const auto& c : ratedLockCases)
    {
        SCOPED_TRACE (c.lock);
        EXPECT_EQ (maySaveSounds (c.lock), c.allowed);
        EXPECT_EQ (mayExport (c.lock), c.allowed);
        EXPECT_EQ (mayLockSound (c.lock), c.allowed);
        EXPECT_EQ (mayTakeBack (c.lock), c.allowed);
        EXPECT_EQ (restoresAsLost (c.lock), c.restoredLost);
        EXPECT_EQ (ratedLockMessage (c.lock), c.message);
    }
}

using RatedLockRefusals = test::GameTest;

// The board is offline in every case, as it is once a rated game has ended on the server
// and before its result came: only the lock refuses.
TEST_F (RatedLockRefusals, TheProcessorRefusesWhatTheLockForbids)
{
    for (const auto& c : ratedLockCases)
    {
        SCOPED_TRACE (c.lock);
        processor->published.ratedLock = noRatedLock;
        processor->newGame();
        ASSERT_TRUE (userMove ("e2", "e4"));
        opponentMove ("e5");
        processor->published.ratedLock = c.lock;

        const auto saved = processor->savePresetFile ("rated lock");
        EXPECT_EQ (saved.wasOk(), c.allowed);
        EXPECT_EQ (saved.getErrorMessage(), c.message);
        EXPECT_EQ (processor->exportMidiFile (0).isNotEmpty(), c.allowed);

        set (ParamIds::lock, 1.0f);
        update();
        EXPECT_EQ (raw (ParamIds::lock) > 0.5f, c.allowed);
        set (ParamIds::lock, 0.0f);

        processor->takeBack();
        EXPECT_EQ (processor->published.plyCountAtomic.load(), c.allowed ? 0 : 2);

        juce::MemoryBlock state;
        processor->getStateInformation (state);
        TavrelAudioProcessor restored;
        restored.setStateInformation (state.getData(), (int) state.getSize());
        EXPECT_EQ (restored.getRatedLock(), c.restoredLost ? ratedGameLost : noRatedLock);
    }
}

} // namespace
} // namespace tavrel
