#pragma once

// A rendered WAV file as the exports write it: 48 kHz, two channels, 24 bits, no
// metadata, written beside its name and put in place only when every byte reached the
// disk, never in another file's place. A failed write leaves nothing behind.

#include "platform/checked_file_writer.h"

#include <juce_audio_formats/juce_audio_formats.h>

#include <memory>

namespace tavrel
{

class WavExportFile
{
public:
    explicit WavExportFile (const juce::File& target);
    ~WavExportFile();

    // False when the file could not be started; then nothing can be written.
    bool isOpen() const noexcept { return writer != nullptr; }

    // Appends both channels of `audio`; false when they did not reach the file.
    bool write (const juce::AudioBuffer<float>& audio);

    // Completes the file and puts it under its name, or under the next free one when a
    // file of that name is there by then; a failure, a failed write's too, names the reason.
    juce::Result finish();

    // The file's name: the one asked for, or the one finish took instead.
    const juce::File& getFile() const noexcept { return file.getTarget(); }

private:
    ReplacementFile file;
    std::unique_ptr<juce::AudioFormatWriter> writer;
};

} // namespace tavrel
