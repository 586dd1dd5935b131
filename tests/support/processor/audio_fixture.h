#pragma once

// The processor's audio thread as a host drives it: blocks with MIDI and a moving
// transport, and what the processor recorded of the notes it played.

#include "tests/support/processor/processor_fixture.h"

#include <memory>
#include <vector>

namespace tavrel::test
{

// A host that calls the processor block by block and reads what the processor
// recorded of the notes it played.
class AudioTest : public ProcessorTest
{
protected:
    explicit AudioTest (bool withEngine = false) : ProcessorTest (withEngine) {}

    juce::AudioBuffer<float> buffer { 2, 512 };
    std::vector<float> left, right;   // every rendered sample while `recording`
    bool recording = false;

    void SetUp() override { prepare(); }

    // Renders `blocks` blocks of n samples; `midi` goes into the first. The host's
    // position advances with the blocks while it plays.
    void run (int blocks, int n = 512, const juce::MidiBuffer& midi = {})
    {
        buffer.setSize (buffer.getNumChannels(), n, false, false, true);
        for (int b = 0; b < blocks; ++b)
        {
            juce::MidiBuffer events;
            if (b == 0)
                events = midi;
            processor->processBlock (buffer, events);
            EXPECT_TRUE (events.isEmpty());
            if (recording)
            {
                left.insert (left.end(), buffer.getReadPointer (0), buffer.getReadPointer (0) + n);
                right.insert (right.end(), buffer.getReadPointer (1), buffer.getReadPointer (1) + n);
            }
            if (playHead.playing)
                playHead.ppq += n * playHead.bpm / 60.0 / sampleRate;
        }
    }

    static juce::MidiBuffer single (const juce::MidiMessage& message, int sample = 0)
    {
        juce::MidiBuffer midi;
        midi.addEvent (message, sample);
        return midi;
    }

    std::vector<CaptureNote> captured() const
    {
        auto copy = std::make_unique<std::array<CaptureNote, CaptureRing::size>>();
        const int count = processor->fromAudio.capture.copyLatest (*copy);
        return { copy->begin(), copy->begin() + count };
    }

    std::vector<MidiCcEvent> controllersQueued() const
    {
        std::vector<MidiCcEvent> events;
        processor->fromAudio.midiCcFifo.drain ([&events] (const MidiCcEvent& event) { events.push_back (event); });
        return events;
    }
};

} // namespace tavrel::test
