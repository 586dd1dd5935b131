#include "pages/desktop_actions.h"

namespace tavrel
{

DesktopActions systemDesktopActions()
{
    return {
        [] (const juce::File& file) { file.revealToUser(); },
        [] (const juce::File& file, juce::Component& source) {
            juce::DragAndDropContainer::performExternalDragDropOfFiles ({ file.getFullPathName() }, false, &source);
        },
        [] (const juce::String& text) { juce::SystemClipboard::copyTextToClipboard (text); },
    };
}

} // namespace tavrel
