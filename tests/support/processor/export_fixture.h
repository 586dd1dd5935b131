#pragma once

// A processor whose exports a test starts and waits for, and the exported files read
// back with the framework's own readers.

#include "processor/exports/export_names.h"
#include "tests/support/processor/audio_fixture.h"

#include <juce_audio_formats/juce_audio_formats.h>

#include <filesystem>
#include <memory>

namespace tavrel::test
{

// A WAV file as the framework's reader finds it.
struct WavContents
{
    double sampleRate = 0.0;
    int channels = 0;
    int bitsPerSample = 0;
    juce::AudioBuffer<float> samples;
};

inline WavContents readWav (const juce::File& file)
{
    WavContents contents;
    std::unique_ptr<juce::AudioFormatReader> reader (juce::WavAudioFormat().createReaderFor (file.createInputStream().release(), true));
    if (reader == nullptr)
    {
        ADD_FAILURE() << "not a WAV file: " << file.getFullPathName();
        return contents;
    }
    contents.sampleRate = reader->sampleRate;
    contents.channels = (int) reader->numChannels;
    contents.bitsPerSample = (int) reader->bitsPerSample;
    contents.samples.setSize (contents.channels, (int) reader->lengthInSamples);
    reader->read (&contents.samples, 0, (int) reader->lengthInSamples, 0, true, true);
    return contents;
}

class ExportTest : public AudioTest
{
protected:
    // Every test starts without an Exports folder.
    void TearDown() override
    {
        std::error_code ignored;
        std::filesystem::remove_all (exportsFolder().getFullPathName().toStdString(), ignored);
    }

    // The tempo of the host's next block, which the exports take.
    void setTempo (double bpm)
    {
        playHead.bpm = bpm;
        run (1);
    }

    // Runs the message thread's duties until the render's status is `status`.
    bool waitForStatus (const RenderStates::Progress& state, RenderStatus status) const
    {
        return waitFor ([&] { return state.status.load() == status; }, 60.0);
    }

    // Commits the moves in SAN one after another from the game's position.
    void play (std::initializer_list<const char*> moves) const
    {
        for (const auto* move : moves)
            commitSan (move);
    }

    // The notice the processor posted since the last look, as the notice line of an open
    // view would show it: the last one posted, or nothing when none was.
    juce::String takeNotice()
    {
        UiSnapshot taken;
        processor->getUiSnapshot (taken);
        const bool posted = taken.noticeSerial != noticesSeen;
        noticesSeen = taken.noticeSerial;
        return posted ? taken.notice : juce::String();
    }

private:
    std::int32_t noticesSeen = 0;
};

} // namespace tavrel::test
