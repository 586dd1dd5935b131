#pragma once

// A processor with a game to play: moves by square names, the opponent's moves in SAN,
// and what the game recorded of them.

#include "tests/support/processor/processor_fixture.h"

#include <string>
#include <vector>

namespace tavrel::test
{

class GameTest : public ProcessorTest
{
protected:
    explicit GameTest (bool withEngine = false) : ProcessorTest (withEngine) {}

    static int square (const char* name) { return squareAt (name[0] - 'a', name[1] - '1'); }

    bool userMove (const char* from, const char* to) const { return processor->tryUserMove (square (from), square (to)); }
    bool premove (const char* from, const char* to) const { return processor->addPremove (square (from), square (to)); }

    // The opponent's move in SAN, committed with the engine's velocity.
    void opponentMove (const char* san) const { commitSan (san); }

    std::vector<MoveSoundEvent> moveSounds() const
    {
        std::vector<MoveSoundEvent> events;
        processor->toAudio.moveSoundFifo.drain ([&events] (const MoveSoundEvent& e) { events.push_back (e); });
        return events;
    }

    std::string san (int ply) const { return processor->locked.sanHistory[(size_t) ply].data(); }

    std::vector<juce::String> soundLabels (bool lastGame = false) const
    {
        std::vector<juce::String> labels;
        for (const auto& record : lastGame ? processor->locked.lastGameSounds : processor->locked.gameSounds)
            labels.push_back (record.san);
        return labels;
    }

    void loadFen (const char* fen) const { ASSERT_TRUE (processor->loadFen (fen)) << fen; }
};

} // namespace tavrel::test
