#include "processor/user_files/preset_files.h"
#include "platform/platform.h"

namespace tavrel
{

juce::File getPresetsFolder()
{
    auto folder = tavrelUserFolder().getChildFile ("Presets");
    // A folder that cannot be made shows itself when a file is written there.
    folder.createDirectory();
    return folder;
}

} // namespace tavrel
