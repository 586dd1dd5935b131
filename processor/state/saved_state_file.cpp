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

} // namespace tavrel
