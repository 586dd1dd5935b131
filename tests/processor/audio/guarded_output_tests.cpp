#include "processor/support/safety_log.h"
#include "tests/support/allocation_counter.h"
#include "tests/support/processor/audio_fixture.h"
#include "tests/support/non_finite.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <random>

namespace tavrel
{
namespace
{

using test::nan;
using test::infinity;

juce::MidiBuffer chord (bool on, juce::uint8 velocity = 100)
{
    juce::MidiBuffer midi;
    for (const int note : { 36, 48, 55, 60, 64, 67, 71, 74 })
        midi.addEvent (on ? juce::MidiMessage::noteOn (1, note, velocity) : juce::MidiMessage::noteOff (1, note), 0);
    return midi;
}

juce::StringArray logLines()
{
    juce::StringArray lines;
    lines.addLines (safetyLogFile().loadFileAsString());
    lines.removeEmptyStrings();
    return lines;
}

class GuardedOutput : public test::AudioTest
{
protected:
    float peakOf (size_t from, size_t to) const
    {
        float peak = 0.0f;
        for (size_t i = from; i < std::min (to, left.size()); ++i)
            peak = std::max ({ peak, std::abs (left[i]), std::abs (right[i]) });
        return peak;
    }

    void inject (FxStage stage, float peak) const
    {
        ProcessorInternals::effects (*processor).stagePeak[(size_t) stage] = peak;
    }

    void TearDown() override { safetyLogFile().deleteFile(); }
};

// Faults inside the effect chain reach the guard through its stage peaks: each trips it
// once, the output falls silent within a few milliseconds and stays so for 0.35 s (a chord
// pressed at once stays unheard), then the chord comes back; the update writes one line
// per trip to the safety log.
TEST_F (GuardedOutput, FaultsInsideTheChainTripMuteAndRecover)
{
    set (ParamIds::fxDelay, 0.0f);
    set (ParamIds::fxReverb, 0.0f);
    set (ParamIds::rhythmMode, 6.0f);   // no rhythm gating
    struct Case { float peak; const char* reason; };
    int trips = 0;
    for (const auto& c : { Case { 25.0f, "internal runaway 25.0" }, Case { infinity, "internal runaway inf" },
                           Case { nan, "internal runaway inf" } })
    {
        SCOPED_TRACE (c.reason);
        run (1, 512, chord (true));
        run (80);   // past the fade-in or the last recovery

        inject (reverbStage, c.peak);
        left.clear();
        right.clear();
        recording = true;
        run (1, 512);
        EXPECT_EQ (processor->fromAudio.guardTrips.load(), ++trips);
        EXPECT_EQ (describeGuardReason (processor->fromAudio.latestGuardTrip.read()), c.reason);

        run (1, 512, chord (true));
        run (70);   // 0.76 s in all
        recording = false;
        const size_t muteEnd = (size_t) (0.35 * sampleRate);
        EXPECT_LT (peakOf ((size_t) (0.03 * sampleRate), muteEnd), 1.0e-6f);
        EXPECT_GT (peakOf (muteEnd + (size_t) (0.3 * sampleRate), left.size()), 0.01f);
        EXPECT_EQ (processor->fromAudio.guardTrips.load(), trips);

        update();
        const auto lines = logLines();
        ASSERT_EQ (lines.size(), trips);
        EXPECT_TRUE (lines[trips - 1].contains (juce::String ("  guard tripped: ") + c.reason + "  host=")) << lines[trips - 1];
        run (1, 512, chord (false));
    }
}

// A line tells the trip's reason, the host, the rate, the sound and the stage peaks, in
// that order; two trips before an update give one line, with the values of the later.
TEST_F (GuardedOutput, OneLinePerUpdateWithTheLatestTrip)
{
    run (40);
    inject (delayStage, 30.0f);
    run (1);
    run ((int) (0.4 * sampleRate / 512));
    inject (chorusStage, 42.5f);
    run (1);
    EXPECT_EQ (processor->fromAudio.guardTrips.load(), 2);

    update();
    update();
    const auto lines = logLines();
    ASSERT_EQ (lines.size(), 1);
    const auto& line = lines[0];
    const juce::String sound = "  patch=" + processor->locked.soundName + " (" + processor->locked.soundTexts.categoryText
                             + ")  fx=" + processor->locked.soundTexts.fxText + "  stages: voices=0.00 lofi=0.00 grit=0.00 chorus=42.50";
    const auto at = [&line] (const juce::String& piece) { return line.indexOf (piece); };
    EXPECT_GT (at ("  guard tripped: internal runaway 42.5  host="), 0);
    EXPECT_GT (at ("  rate=48000"), at ("  host="));
    EXPECT_GT (at (sound), at ("  rate=48000"));
    EXPECT_TRUE (line.endsWith (" delay=0.00 reverb=0.00 ott=0.00 width=0.00 out=0.00")) << line;
    EXPECT_TRUE (safetyLogFile().loadFileAsString().endsWith ("\r\n"));
    EXPECT_TRUE (safetyLogFile().isAChildOf (juce::File::getSpecialLocation (juce::File::userHomeDirectory)));
}

// The guard is for faults: sixteen keys at full velocity with every level, drive and
// compression turned up, at the highest volume and at the lowest, never trip it (the
// effect chain's own output stage stays below its peak and level limits).
TEST_F (GuardedOutput, LoudPlayingDoesNotTripIt)
{
    for (const float volume : { 6.0f, -36.0f })
    {
        SCOPED_TRACE (volume);
        processor = std::make_unique<TavrelAudioProcessor>();
        stopEngine (*processor);
        prepare();
        set (ParamIds::volume, volume);
        set (ParamIds::category, 23.0f);   // Saw Lead
        for (const auto& [id, value] : { std::pair { ParamIds::drive, 1.0f }, { ParamIds::levelA, 2.0f }, { ParamIds::levelB, 2.0f },
                                         { ParamIds::layerAdd, 0.5f }, { ParamIds::ottAmt, 2.0f }, { ParamIds::sustain, 0.5f },
                                         { ParamIds::rhythmMode, 6.0f } })
            set (id, value);
        juce::MidiBuffer keys;
        for (int note = 30; note < 94; note += 4)
            keys.addEvent (juce::MidiMessage::noteOn (1, note, (juce::uint8) 127), 0);
        recording = true;
        run (1, 512, keys);
        run (200);
        recording = false;
        EXPECT_GT (peakOf (0, left.size()), volume > 0.0f ? 0.4f : 0.003f);
        EXPECT_EQ (processor->fromAudio.guardTrips.load(), 0);
        left.clear();
        right.clear();
    }
}

// Whatever the faults, parameters and notes, nothing that is not finite and nothing
// beyond half full scale leaves processBlock, and channels beyond the second are silent.
TEST_F (GuardedOutput, NothingFaultyOrLoudLeavesTheProcessor)
{
    std::mt19937 random (7);
    const auto pick = [&random] (int n) { return (int) (random() % (unsigned) n); };
    const std::array<float, 6> faults { 0.0f, 25.0f, 1.0e30f, infinity, nan, -infinity };
    const std::array<const char*, 6> loudSettings { ParamIds::volume, ParamIds::drive, ParamIds::ottAmt,
                                                    ParamIds::chorusAmt, ParamIds::lofiAdd, ParamIds::layerAdd };
    juce::AudioBuffer<float> wide (4, 512);
    for (int b = 0; b < 1500; ++b)
    {
        if (b % 100 == 0)
        {
            const char* id = loudSettings[(size_t) pick (6)];
            auto& p = parameter (id);
            p.setValueNotifyingHost ((float) pick (2));
            update();
        }
        if (b % 37 == 0)
            inject ((FxStage) pick (numFxStages), faults[(size_t) pick (6)]);
        juce::MidiBuffer midi;
        if (b % 50 == 0)
            midi = chord (true, (juce::uint8) (1 + pick (127)));
        else if (b % 50 == 25)
            midi = chord (false);
        for (int channel = 0; channel < 4; ++channel)
            juce::FloatVectorOperations::fill (wide.getWritePointer (channel), nan, 512);
        processor->processBlock (wide, midi);
        for (int channel = 0; channel < 4; ++channel)
            for (int i = 0; i < 512; ++i)
            {
                const float x = wide.getSample (channel, i);
                ASSERT_TRUE (std::isfinite (x) && std::abs (x) <= 0.5f) << b << " " << channel << " " << i;
                ASSERT_TRUE (channel < 2 || x == 0.0f);
            }
    }
    EXPECT_GT (processor->fromAudio.guardTrips.load(), 10);
}

// A trip on the audio thread allocates nothing: the reason is a number, the text is
// made on the message thread.
TEST_F (GuardedOutput, TripsAllocateNothingOnTheAudioThread)
{
    juce::AudioBuffer<float> audio (2, 512);
    long allocations = 0;
    for (int b = 0; b < 400; ++b)
    {
        if (b % 40 == 0)
            inject (tapeStage, b % 80 == 0 ? nan : 50.0f);
        juce::MidiBuffer midi = b % 40 == 1 ? chord (true) : juce::MidiBuffer {};
        const long before = allocationCount();
        processor->processBlock (audio, midi);
        allocations += allocationCount() - before;
    }
    EXPECT_EQ (allocations, 0);
    EXPECT_EQ (processor->fromAudio.guardTrips.load(), 10);
}

} // namespace
} // namespace tavrel
