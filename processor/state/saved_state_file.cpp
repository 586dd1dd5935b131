/*
 * Moves a processor's state between memory and a file. Saving passes the block from
 * getStateInformation to the checked writer. Loading turns away folders, missing files and
 * oversized files before reading, then hands the bytes to setStateInformation; that call returns
 * nothing, so an ok result says only that the file was read.
 */
#include "processor/state/saved_state_file.h"

#include "platform/checked_file_writer.h"

namespace tavrel
{

juce::File withSavedStateExtension (const juce::File& file)
{
    return file.getFileExtension().isEmpty() ? file.withFileExtension (savedStateExtension) : file;
}

juce::Result saveStateToFile (juce::AudioProcessor& processor, const juce::File& file)
{
    juce::MemoryBlock state;
    processor.getStateInformation (state);
    return writeFileChecked (file, state.getData(), state.getSize());
}

juce::Result loadStateFromFile (juce::AudioProcessor& processor, const juce::File& file)
{
    const auto failure = [&file] (const char* reason) { return juce::Result::fail ("Could not read " + file.getFileName() + ": " + reason); };
    if (file.isDirectory())
        return failure ("it is a folder");
    if (! file.existsAsFile())
        return failure ("it is not there");
    // Far beyond any state the processor writes: such a file is not read into memory.
    constexpr juce::int64 largestStateBytes = 32 << 20;
    if (file.getSize() > largestStateBytes)
        return failure ("it is too large to be a saved state");
    juce::MemoryBlock state;
    // Comparing the sizes after loading makes a short read fail here, so the processor is not
    // given a state that was cut off.
    if (! file.loadFileAsData (state) || state.getSize() != (size_t) file.getSize())
        return failure ("it cannot be read");
    processor.setStateInformation (state.getData(), (int) state.getSize());
    return juce::Result::ok();
}

} // namespace tavrel
