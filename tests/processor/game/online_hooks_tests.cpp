#include "tests/support/chess/chess_fixtures.h"
#include "tests/support/processor/audio_fixture.h"

#include "chess/notation.h"
#include "processor/game/online_rules.h"
#include "processor/snapshot/ui_snapshot.h"
#include "processor/state/stored_game.h"

#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <thread>
#include <vector>

namespace tavrel
{
namespace
{

// The processor's side of online play: the server's moves replayed onto the board, the
// opponent's moves applied, the game's moves handed out, the game locked while it runs
// and given back when it ends.
class OnlineHooks : public test::AudioTest
{
protected:
    explicit OnlineHooks (bool withEngine = false) : AudioTest (withEngine) {}

    int plies() const
    {
        const ProcessorLock::ScopedLockType held (processor->lock);
        return processor->locked.plyCount;
    }

    std::vector<juce::String> soundLabels() const
    {
        std::vector<juce::String> labels;
        const ProcessorLock::ScopedLockType held (processor->lock);
        for (const auto& sound : processor->locked.gameSounds)
            labels.push_back (sound.san);
        return labels;
    }

    std::vector<float> takeMoveSoundVelocities() const
    {
        std::vector<float> velocities;
        processor->toAudio.moveSoundFifo.drain ([&velocities] (const MoveSoundEvent& e) { velocities.push_back (e.velocity); });
        return velocities;
    }
};

TEST_F (OnlineHooks, ReplayingAnEmptyListLeavesTheStartPosition)
{
    beginOnlineGame();
    EXPECT_TRUE (processor->replayOnlineMoves ({}));
    EXPECT_EQ (plies(), 0);
    EXPECT_EQ (processor->getFen(), juce::String (positionToFen (startPosition())));
}

TEST_F (OnlineHooks, ReplayedMovesEnterTheGameSilently)
{
    beginOnlineGame();
    takeMoveSoundVelocities();
    EXPECT_TRUE (processor->replayOnlineMoves ({ "e2e4", "e7e5", "g1f3" }));
    EXPECT_EQ (plies(), 3);
    EXPECT_EQ (soundLabels(), (std::vector<juce::String> { "Start", "e4", "e5", "Nf3" }));
    EXPECT_EQ (takeMoveSoundVelocities(), (std::vector<float> { 0.0f, 0.0f, 0.0f }));
    EXPECT_EQ (processor->getMoveList(), juce::StringArray ({ "e2e4", "e7e5", "g1f3" }));
}

TEST_F (OnlineHooks, AReplayStopsAtAMoveTheRulesCannotFind)
{
    beginOnlineGame();
    const struct { juce::StringArray moves; int playedBefore; } cases[] = {
        { { "e2e4", "e7e5", "e4e5" }, 2 },      // blocked pawn
        { { "e2e4", "e2e4" }, 1 },              // no piece on e2 any more
        { { "e7e5" }, 0 },                      // Black's move with White to move
        { { "e2" }, 0 },                        // too short to name a move
    };
    for (const auto& c : cases)
    {
        EXPECT_FALSE (processor->replayOnlineMoves (c.moves)) << c.moves.joinIntoString (" ");
        EXPECT_EQ (plies(), c.playedBefore) << c.moves.joinIntoString (" ");
    }
}

// The rules promote to a queen only: a move naming another piece cannot be replayed.
TEST_F (OnlineHooks, APromotionIsTheSameMoveWithOrWithoutItsQueenLetter)
{
    beginOnlineGame();
    const juce::StringArray toPromotion { "e2e4", "d7d5", "e4d5", "c7c6", "d5c6", "g8f6", "c6b7", "b8d7" };
    for (const auto* last : { "b7a8", "b7a8q", "b7a8n" })
    {
        auto moves = toPromotion;
        moves.add (last);
        const bool queen = juce::String (last) != "b7a8n";
        EXPECT_EQ (processor->replayOnlineMoves (moves), queen) << last;
        EXPECT_EQ (plies(), queen ? 9 : 8) << last;
        if (queen)
        {
            EXPECT_EQ (processor->getMoveList()[8], "b7a8q") << last;
        }
    }
}

TEST_F (OnlineHooks, AnOpponentMoveIsPlayedOnlyOnTheOpponentsTurn)
{
    beginOnlineGame (true);
    const auto fenBefore = processor->getFen();
    EXPECT_FALSE (processor->applyOpponentMove ("e2e4"));   // the user's turn
    EXPECT_EQ (processor->getFen(), fenBefore);

    commitSan ("e4");
    takeMoveSoundVelocities();
    EXPECT_FALSE (processor->applyOpponentMove ("e7e4"));   // no such legal move
    EXPECT_TRUE (processor->applyOpponentMove ("e7e5"));
    EXPECT_EQ (takeMoveSoundVelocities(), (std::vector<float> { 0.8f }));
    EXPECT_FALSE (processor->applyOpponentMove ("d7d5"));   // the user's turn again
    EXPECT_EQ (plies(), 2);
}

TEST_F (OnlineHooks, AQueuedPremoveFollowsTheOpponentsMove)
{
    beginOnlineGame (true);
    commitSan ("e4");
    ASSERT_TRUE (processor->addPremove (6, 21));   // g1f3
    ASSERT_TRUE (processor->applyOpponentMove ("e7e5"));
    EXPECT_EQ (processor->getMoveList(), juce::StringArray ({ "e2e4", "e7e5", "g1f3" }));
}

TEST_F (OnlineHooks, CastlingIsHandedOutAsTheKingsMove)
{
    beginOnlineGame (true);
    ASSERT_TRUE (processor->replayOnlineMoves ({ "e2e4", "e7e5", "g1f3", "b8c6", "f1c4", "g8f6", "e1g1" }));
    EXPECT_EQ (processor->getMoveList()[6], "e1g1");
}

TEST_F (OnlineHooks, ABlackGameLeavesWhiteToTheOpponent)
{
    beginOnlineGame (false);
    EXPECT_EQ (processor->getHumanSide(), black);
    EXPECT_EQ (raw (ParamIds::playAs), 1.0f);
    update();   // the side change starts no engine game
    EXPECT_TRUE (processor->applyOpponentMove ("d2d4"));
    EXPECT_EQ (plies(), 1);
}

TEST_F (OnlineHooks, TheGameIsLockedWhileItRuns)
{
    beginOnlineGame (true, true);
    commitSan ("e4");
    processor->newGame();
    processor->takeBack();
    EXPECT_FALSE (processor->loadFen (positionToFen (startPosition())));
    EXPECT_EQ (plies(), 1);
    EXPECT_TRUE (processor->getHintMove().isNone());
    EXPECT_EQ (processor->published.ratedLock.load(), ratedGameRunning);
    EXPECT_FALSE (processor->savePresetFile ("online"));
}

// The server keeps an online game's time: the local clock neither runs out in it nor
// ends it, even after the game ended and stays on the board.
TEST_F (OnlineHooks, TheLocalClockNeverEndsAnOnlineGame)
{
    set (ParamIds::clock, 1.0f);   // 8 bars: 32 beats a side
    beginOnlineGame (true);
    commitSan ("e4");
    processor->prepareToPlay (8000.0, 4096);
    playHead.bpm = 999.0;
    for (int phase = 0; phase < 2; ++phase)
    {
        run (12, 4096);   // three times the clock's length
        EXPECT_EQ (processor->fromAudio.chessClock.timeLeft (black), 32.0);
        EXPECT_FALSE (processor->fromAudio.timeLost.load());
        update();
        EXPECT_EQ (processor->published.statusAtomic.load(), ongoing);
        endOnlineGame();
    }
}

class OnlineGameRestoreThreads : public OnlineHooks
{
};

class OnlineHooksWithEngine : public OnlineHooks
{
protected:
    OnlineHooksWithEngine() : OnlineHooks (true) {}
};

// When an online game ends with the opponent to move, the engine does not take their
// side; a new game hands the board back to it.
TEST_F (OnlineHooksWithEngine, TheEngineNeverPlaysOnForTheAbsentOpponent)
{
    beginOnlineGame (true);
    commitSan ("e4");
    endOnlineGame();
    processor->wakeEngine();
    EXPECT_FALSE (waitFor ([this] { return plies() > 1; }, 1.5));

    processor->newGame();
    ASSERT_TRUE (processor->tryUserMove (12, 28));
    EXPECT_TRUE (waitFor ([this] { return plies() == 2; }));
}

TEST_F (OnlineHooks, ALostRatedGamesSoundsGoBeforeTheNextOnlineGame)
{
    beginOnlineGame (true, true);
    commitSan ("e4");
    processor->storeAbSlot (0);
    processor->updateRatedLock (true, -1);
    endOnlineGame();
    ASSERT_EQ (processor->published.ratedLock.load(), ratedGameLost);

    beginOnlineGame (true, true);
    const ProcessorLock::ScopedLockType held (processor->lock);
    EXPECT_FALSE (processor->locked.abSlots[0].valid);
    EXPECT_EQ (processor->locked.gameSounds.size(), 1u);
    for (const auto& sound : processor->locked.lastGameSounds)
        EXPECT_NE (sound.san, "e4");
}

// How a rated game ends for its lock, as the online client reports it: only a game that
// still runs takes an outcome, the server's.
TEST_F (OnlineHooks, ARunningRatedGameTakesTheOutcomeItsEndGives)
{
    struct Case
    {
        const char* what;
        std::vector<const char*> moves;
        std::function<void (OnlineHost&)> end;
        int lockAfter;
    };
    const std::vector<Case> cases {
        { "called off", { "e4", "e5" }, [] (OnlineHost& h) { h.callOffRatedGame(); }, noRatedLock },
        { "lost on the server", { "e4", "e5" }, [] (OnlineHost& h) { h.updateRatedLock (true, -1); }, ratedGameLost },
        { "drawn on the server", { "e4", "e5" }, [] (OnlineHost& h) { h.updateRatedLock (true, 0); }, noRatedLock },
        { "won on the server", { "e4", "e5" }, [] (OnlineHost& h) { h.updateRatedLock (true, 1); }, noRatedLock },
        { "an unrated game's result", { "e4", "e5" }, [] (OnlineHost& h) { h.updateRatedLock (false, -1); }, ratedGameRunning },
        { "called off after the loss came in", { "e4", "e5" },
          [] (OnlineHost& h) { h.updateRatedLock (true, -1); h.callOffRatedGame(); }, ratedGameLost },
    };
    for (const auto& c : cases)
    {
        beginOnlineGame (true, true);
        for (const auto* san : c.moves)
            commitSan (san);
        ASSERT_EQ (processor->published.ratedLock.load(), ratedGameRunning) << c.what;
        const int version = processor->published.uiVersion.load();
        c.end (*processor);
        EXPECT_EQ (processor->published.ratedLock.load(), c.lockAfter) << c.what;
        // The views hear of every change of the lock.
        EXPECT_EQ (processor->published.uiVersion.load() != version, c.lockAfter != ratedGameRunning) << c.what;
        endOnlineGame();
    }
}

// The side is the online game's while its board shows, running or ended: a host, a
// controller learned on "playAs" or an undo that changes it is turned back, the notice line
// says why, and the game keeps its side and its moves.
TEST_F (OnlineHooks, TheOnlineGamesSideStaysWhileItsBoardShows)
{
    const struct
    {
        const char* how;
        std::function<void (TavrelAudioProcessor&)> change;
    } changes[] {
        { "host", [] (TavrelAudioProcessor& p)
          {
              auto& side = *p.parameters.getParameter (ParamIds::playAs);
              side.setValueNotifyingHost (1.0f - side.getValue());
          } },
        { "controller", [] (TavrelAudioProcessor& p)
          {
              p.armMidiLearn (ParamIds::playAs);
              p.handleMidiCcEvent ({ ControllerEventKind::controller, 21, 0 });
              const int other = p.values.integer (ParamIds::playAs) == 0 ? 127 : 0;
              p.handleMidiCcEvent ({ ControllerEventKind::controller, 21, (std::uint8_t) other });
          } },
        { "undo", [] (TavrelAudioProcessor& p) { p.undoManager.undo(); } },
    };
    for (const bool playWhite : { true, false })
        for (const bool ended : { false, true })
            for (const auto& change : changes)
            {
                SCOPED_TRACE (juce::String (change.how) + (playWhite ? ", White" : ", Black") + (ended ? ", ended" : ", running"));
                // The side the user had before is the other one, which an undo would bring back.
                set (ParamIds::playAs, playWhite ? 1.0f : 0.0f);
                processor->undoManager.beginNewTransaction();
                beginOnlineGame (playWhite);
                update();
                ASSERT_TRUE (processor->replayOnlineMoves ({ "e2e4", "e7e5" }));
                if (ended)
                    processor->endOnlineGame (playWhite ? white : black, "resigned");
                const int notices = processor->locked.noticeSerial;

                change.change (*processor);
                update();
                update();
                const int side = playWhite ? white : black;
                EXPECT_EQ (processor->values.integer (ParamIds::playAs), playWhite ? 0 : 1);
                EXPECT_EQ (processor->getHumanSide(), side);
                EXPECT_EQ (processor->getMoveList(), juce::StringArray ({ "e2e4", "e7e5" }));
                EXPECT_EQ (processor->isOnlineGameOnBoard(), true);
                UiSnapshot snapshot;
                processor->getUiSnapshot (snapshot);
                EXPECT_EQ (snapshot.humanSide, side);
                if (change.how != juce::String ("undo") || processor->locked.noticeSerial != notices)
                {
                    EXPECT_GT (snapshot.noticeSerial, notices);
                    EXPECT_EQ (snapshot.notice, onlineSideText (side));
                }

                // A new game against the engine (once the online one has ended) takes the switch again.
                endOnlineGame();
                processor->newGame();
                set (ParamIds::playAs, playWhite ? 1.0f : 0.0f);
                EXPECT_EQ (processor->getHumanSide(), -side);
                processor->clearMidiMappingsFor (ParamIds::playAs);
            }
}

// The server numbers every ply of an online game, however long: its history keeps them all,
// where a game against the engine would have restarted at 512. The views' snapshot keeps the
// last plies' texts by their numbers, a saved state holds the last plies a state holds, and
// the engine's next game restarts its history as before.
TEST_F (OnlineHooks, AnOnlineGameKeepsEveryPlyPastWhereTheEnginesGameRestarts)
{
    constexpr int longGame = 530;
    beginOnlineGame (false);
    juce::StringArray moves;
    for (const auto& move : knightShuffle (longGame + 2))
        moves.add (move);
    ASSERT_TRUE (processor->replayOnlineMoves (juce::StringArray (moves.begin(), longGame)));
    ASSERT_EQ (plies(), longGame);
    // The opponent's move and the user's reply past the end of the engine's history.
    ASSERT_EQ (moves[longGame], "f3g1");
    ASSERT_TRUE (processor->applyOpponentMove (moves[longGame]));
    ASSERT_TRUE (processor->tryUserMove (45, 62));   // f6g8
    EXPECT_EQ (processor->getMoveList(), moves);

    UiSnapshot snapshot;
    processor->getUiSnapshot (snapshot);
    EXPECT_EQ (snapshot.plyCount, longGame + 2);
    EXPECT_STREQ (snapshot.sanOf (longGame), "Ng1");
    EXPECT_STREQ (snapshot.sanOf (longGame + 1), "Ng8");
    EXPECT_STREQ (snapshot.sanOf (longGame + 1 - UiSnapshot::keptPlies), "");   // no longer kept

    // Stored as a game whose history restarted: it comes back at its position.
    juce::MemoryBlock state;
    processor->getStateInformation (state);
    const auto stored = juce::AudioProcessor::getXmlFromBinary (state.getData(), (int) state.getSize());
    ASSERT_NE (stored, nullptr);
    EXPECT_EQ (juce::StringArray::fromTokens (stored->getStringAttribute ("moves"), ";", "").size() - 1, maxRecordedPlies);
    TavrelAudioProcessor restored;
    restored.setStateInformation (state.getData(), (int) state.getSize());
    EXPECT_EQ (restored.getFen(), processor->getFen());

    endOnlineGame();
    processor->newGame();
    {
        const ProcessorLock::ScopedLockType held (processor->lock);
        for (int ply = 0; ply < maxPlies; ++ply)
            processor->commitMove (findCoordinateMove (processor->locked.position, moves[ply].toStdString()), 0.0f, 0);
    }
    EXPECT_EQ (plies(), 0);   // the 512th ply restarted it
}

// A host restores a saved state on a thread of its own in the moment an online game
// begins. Whichever takes the processor's lock first, the board is the online game's
// afterwards: nothing is taken back, and the game's end ends it.
TEST_F (OnlineGameRestoreThreads, AStateRestoredAsAnOnlineGameBeginsLeavesTheGameOnline)
{
    commitSan ("d4");
    juce::MemoryBlock saved;
    processor->getStateInformation (saved);
    processor->newGame();

    for (int round = 0; round < 24; ++round)
    {
        SCOPED_TRACE (round);
        {
            // The host's restore and the game's beginning both wait for the lock, which this
            // thread hands on after a moment: either may take it first.
            std::atomic<bool> held { false };
            std::thread holder ([&]
            {
                const ProcessorLock::ScopedLockType hold (processor->lock);
                held = true;
                juce::Thread::sleep (15);
            });
            while (! held.load())
                std::this_thread::yield();
            std::thread host ([&] { processor->setStateInformation (saved.getData(), (int) saved.getSize()); });
            processor->beginOnlineGame (true, false);
            holder.join();
            host.join();
        }
        update();
        EXPECT_TRUE (processor->isOnlineGameRunning());
        EXPECT_TRUE (processor->isOnlineGameOnBoard());

        commitSan ("e4");
        processor->takeBack();
        EXPECT_EQ (plies(), 1);
        processor->endOnlineGame (black, "resigned");
        EXPECT_EQ (processor->published.statusAtomic.load(), decidedOnline);
        processor->newGame();
    }
}

} // namespace
} // namespace tavrel
