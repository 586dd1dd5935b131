#include "pages/desktop_actions.h"

namespace tavrel
{

juce::String fileDragText (const juce::File& file)
{
   #if JUCE_LINUX || JUCE_BSD
    return juce::URL (file).toString (false);
   #else
    return file.getFullPathName();
   #endif
}

DesktopActions systemDesktopActions()
{
    return {
        [] (const juce::File& file) { file.revealToUser(); },
        [] (const juce::File& file, juce::Component& source) {
            juce::DragAndDropContainer::performExternalDragDropOfFiles ({ fileDragText (file) }, false, &source);
        },
        [] (const juce::String& text) { juce::SystemClipboard::copyTextToClipboard (text); },
    };
}

} // namespace tavrel
