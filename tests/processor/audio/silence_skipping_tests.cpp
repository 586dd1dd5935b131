// An instance that plays nothing skips the work whose output is exactly zero. The same
// session, rendered through processBlock with the skipping and without it, must sound the
// same: every clock, LFO and phase keeps its time across the skipped blocks, nothing that
// is still audible is cut, and every onset after a silence comes back whole.

#include "tests/support/processor/processor_fixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <map>
#include <memory>
#include <vector>

namespace tavrel
{
namespace
{

constexpr double sampleRate = 48000.0;
constexpr int hostBlockSize = 512;
constexpr float equalWithin = 1.0e-6f;   // -120 dBFS

// One instance as a host runs it, with or without the skipping.
struct Instance
{
    juce::ScopedJuceInitialiser_GUI framework;
    std::unique_ptr<TavrelAudioProcessor> processor = std::make_unique<TavrelAudioProcessor>();
    test::FakePlayHead playHead;

    explicit Instance (bool skipping)
    {
        test::ProcessorTest::stopEngine (*processor);
        ProcessorInternals::synth (*processor).setSilenceSkipping (skipping);
        processor->setPlayHead (&playHead);
    }

    void set (const char* id, float realValue)
    {
        auto& parameter = *processor->parameters.getParameter (id);
        parameter.setValueNotifyingHost (parameter.convertTo0to1 (realValue));
        processor->passOnUpdateRequests();
        processor->handleUpdateNowIfNeeded();
    }

    void commitSan (const char* san) { test::commitSanMove (*processor, san); }

    bool chainResting() { return ProcessorInternals::effects (*processor).isResting(); }
};

// What happens at the start of a block of the session.
using Step = std::function<void (Instance&, juce::MidiBuffer&)>;

Step keys (std::initializer_list<int> notes, bool on, int sample = 0)
{
    return [notes = std::vector<int> (notes), on, sample] (Instance&, juce::MidiBuffer& midi)
    {
        for (const int note : notes)
            midi.addEvent (on ? juce::MidiMessage::noteOn (1, note, (juce::uint8) 100) : juce::MidiMessage::noteOff (1, note), sample);
    };
}

Step parameter (const char* id, float value)
{
    return [id, value] (Instance& instance, juce::MidiBuffer&) { instance.set (id, value); };
}

Step host (bool playing, double ppq)
{
    return [playing, ppq] (Instance& instance, juce::MidiBuffer&)
    {
        instance.playHead.playing = playing;
        instance.playHead.ppq = ppq;
    };
}

Step move (const char* san)
{
    return [san] (Instance& instance, juce::MidiBuffer&) { instance.commitSan (san); };
}

struct Session
{
    std::vector<float> left, right;
    std::vector<bool> resting;   // the effect chain skipped its work in this block
};

// The session: a short note inside the fade-in, a chord soon after, a long silence, a note once the
// host has jumped and plays, a silence, a move (its sound and a new sound for the keys),
// a silence, a note whose tail a frozen reverb holds, a silence, and the loop that the
// host's transport plays. The rhythm mode shapes the keys' notes.
Session render (bool skipping, int rhythmMode)
{
    Instance instance (skipping);
    instance.set (ParamIds::rhythmMode, (float) rhythmMode);
    instance.processor->prepareToPlay (sampleRate, hostBlockSize);

    const std::multimap<int, Step> script {
        { 14, keys ({ 60, 64 }, true, 100) }, { 40, keys ({ 60, 64 }, false) },
        { 94, keys ({ 48, 60, 64, 67 }, true, 200) }, { 200, keys ({ 48, 60, 64, 67 }, false, 77) },
        { 1300, host (true, 7.3) }, { 1350, keys ({ 62 }, true, 301) }, { 1400, keys ({ 62 }, false) },
        { 2500, move ("e4") },
        { 3600, keys ({ 55, 59 }, true, 5) }, { 3650, parameter (ParamIds::freeze, 1.0f) }, { 3700, keys ({ 55, 59 }, false) },
        { 4200, parameter (ParamIds::freeze, 0.0f) },
        { 5300, parameter (ParamIds::loop, 1.0f) }, { 5600, parameter (ParamIds::loop, 0.0f) },
    };
    constexpr int sessionBlocks = 6000;

    Session session;
    juce::AudioBuffer<float> buffer (2, hostBlockSize);
    for (int b = 0; b < sessionBlocks; ++b)
    {
        juce::MidiBuffer midi;
        const auto [first, last] = script.equal_range (b);
        for (auto step = first; step != last; ++step)
            step->second (instance, midi);
        instance.processor->processBlock (buffer, midi);
        session.left.insert (session.left.end(), buffer.getReadPointer (0), buffer.getReadPointer (0) + hostBlockSize);
        session.right.insert (session.right.end(), buffer.getReadPointer (1), buffer.getReadPointer (1) + hostBlockSize);
        session.resting.push_back (instance.chainResting());
        if (instance.playHead.playing)
            instance.playHead.ppq += hostBlockSize * instance.playHead.bpm / 60.0 / sampleRate;
    }
    return session;
}

float peakOf (const std::vector<float>& samples, int fromBlock, int toBlock)
{
    float peak = 0.0f;
    for (size_t i = (size_t) fromBlock * hostBlockSize; i < (size_t) toBlock * hostBlockSize; ++i)
        peak = std::max (peak, std::abs (samples[i]));
    return peak;
}

class SilenceSkipping : public ::testing::TestWithParam<int> {};

TEST_P (SilenceSkipping, ASessionSoundsTheSameWithAndWithoutTheSkipping)
{
    const auto skipped = render (true, GetParam());
    const auto computed = render (false, GetParam());

    float largest = 0.0f;
    size_t at = 0;
    for (size_t i = 0; i < computed.left.size(); ++i)
        for (const float difference : { std::abs (skipped.left[i] - computed.left[i]), std::abs (skipped.right[i] - computed.right[i]) })
            if (difference > largest)
            {
                largest = difference;
                at = i;
            }
    EXPECT_LT (largest, equalWithin) << "at block " << at / hostBlockSize << ", sample " << at % hostBlockSize;

    // Every silence was skipped by the time the next sound came, and every sound was heard.
    for (const int onset : { 14, 1350, 2500, 3600, 5300 })
        EXPECT_TRUE (skipped.resting[(size_t) onset - 1]) << "before block " << onset;
    for (const auto& [from, to] : { std::pair { 14, 60 }, { 94, 300 }, { 1350, 1450 }, { 2500, 2600 }, { 3600, 4300 }, { 5300, 5700 } })
        EXPECT_GT (peakOf (computed.left, from, to), 0.01f) << "blocks " << from << " to " << to;

    // A frozen reverb sounds on its own: nothing rests while it holds.
    EXPECT_TRUE (std::none_of (skipped.resting.begin() + 3650, skipped.resting.begin() + 4200, [] (bool resting) { return resting; }));
}

// Gate, Pump, Filter and Arp: the rhythm modes that carry state from block to block.
INSTANTIATE_TEST_SUITE_P (RhythmModes, SilenceSkipping, ::testing::Values (1, 2, 3, 5));

} // namespace
} // namespace tavrel
