#pragma once

// A processor as a host creates it, with the helpers the processor's tests share: set a
// parameter in real units through the host path, drive blocks with a host transport,
// move the game position, and run the message thread's duties while other threads work.

#include "chess/notation.h"
#include "processor/game/engine_thread.h"
#include "processor/tavrel_processor.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <gtest/gtest.h>

#include <initializer_list>
#include <memory>
#include <stdexcept>
#include <string>

namespace tavrel
{

// What tests reach inside the processor to put faults into its audio thread.
struct ProcessorInternals
{
    static FxChain& effects (TavrelAudioProcessor& processor) { return processor.audio.synth.getFxChain(); }
    static const SynthEngine& synth (const TavrelAudioProcessor& processor) { return processor.audio.synth; }
    static SynthEngine& synth (TavrelAudioProcessor& processor) { return processor.audio.synth; }
};

} // namespace tavrel

namespace tavrel::test
{

// What a host's transport reports; `hasTempo` false leaves the tempo out.
class FakePlayHead : public juce::AudioPlayHead
{
public:
    double bpm = 120.0;
    bool hasTempo = true;
    double ppq = 0.0;
    bool playing = false;

    juce::Optional<PositionInfo> getPosition() const override
    {
        PositionInfo info;
        if (hasTempo)
            info.setBpm (bpm);
        info.setPpqPosition (ppq);
        info.setIsPlaying (playing);
        return info;
    }
};

// Commits the move in SAN from the game's position, as the board or the engine would.
inline void commitSanMove (TavrelAudioProcessor& processor, const char* san, int quality = 0, float velocity = 0.8f)
{
    const ProcessorLock::ScopedLockType held (processor.lock);
    auto after = processor.locked.position;
    ASSERT_TRUE (applySanMove (after, san)) << san;
    MoveList moves;
    generateLegalMoves (processor.locked.position, moves);
    for (const auto& move : moves)
        if (makeMove (processor.locked.position, move) == after)
            return processor.commitMove (move, velocity, quality);
}

// The engine thread is stopped unless a test plays games: the other tests move the
// position by hand, and the engine would answer.
class ProcessorTest : public ::testing::Test
{
protected:
    static constexpr double sampleRate = 48000.0;

    juce::ScopedJuceInitialiser_GUI framework;
    std::unique_ptr<TavrelAudioProcessor> processor = std::make_unique<TavrelAudioProcessor>();
    FakePlayHead playHead;

    explicit ProcessorTest (bool withEngine = false)
    {
        if (! withEngine)
            stopEngine (*processor);
    }

public:
    static void stopEngine (TavrelAudioProcessor& p)
    {
        auto& engine = *p.engineThread;
        engine.signalThreadShouldExit();
        engine.notify();
        engine.stopThread (4000);
    }

protected:

    juce::RangedAudioParameter& parameter (const char* id) const
    {
        auto* found = processor->parameters.getParameter (id);
        if (found == nullptr)
            throw std::runtime_error (std::string ("no parameter ") + id);
        return *found;
    }

    // Sets a real value as the host would, and lets the processor's update run.
    void set (const char* id, float realValue) const
    {
        auto& p = parameter (id);
        p.setValueNotifyingHost (p.convertTo0to1 (realValue));
        update();
    }

    // What the message thread's timer and the framework's update would do next.
    void update() const
    {
        processor->passOnUpdateRequests();
        processor->handleUpdateNowIfNeeded();
    }

    // Runs the message thread's duties until `done` holds; false when `seconds` pass first.
    template <typename Condition>
    bool waitFor (Condition&& done, double seconds = 120.0) const
    {
        const double end = juce::Time::getMillisecondCounterHiRes() + seconds * 1000.0;
        while (! done())
        {
            if (juce::Time::getMillisecondCounterHiRes() > end)
                return false;
            update();
            juce::Thread::sleep (2);
        }
        return true;
    }

    float raw (const char* id) const
    {
        return processor->parameters.getRawParameterValue (id)->load();
    }

    void prepare (int blockSize = 512, bool withPlayHead = true)
    {
        if (withPlayHead)
            processor->setPlayHead (&playHead);
        processor->prepareToPlay (sampleRate, blockSize);
    }

    // Starts the game at `next`, which derives its sound.
    void moveTo (const ChessPosition& next) const
    {
        ASSERT_TRUE (processor->loadFen (positionToFen (next)));
    }

    // Commits the move in SAN from the game's position, as the board or the engine would.
    void commitSan (const char* san, int quality = 0, float velocity = 0.8f) const
    {
        commitSanMove (*processor, san, quality, velocity);
    }

    // An online game as the online client starts and ends one.
    void beginOnlineGame (bool playWhite = true, bool rated = false) const { processor->beginOnlineGame (playWhite, rated); }
    void endOnlineGame() const { processor->published.onlineGame = false; }

    // The position after the SAN moves from the start position.
    static ChessPosition afterMoves (std::initializer_list<const char*> moves)
    {
        auto position = startPosition();
        for (const auto* move : moves)
            EXPECT_TRUE (applySanMove (position, move)) << move;
        return position;
    }
};

} // namespace tavrel::test
