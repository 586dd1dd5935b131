#include "pages/desktop_actions.h"

#include <spawn.h>
#include <sys/wait.h>
#include <thread>

extern char** environ;

namespace tavrel
{

namespace
{
    // The folder (a file's own folder) opened with the desktop's opener, started directly
    // rather than through a shell, so no character of the path can mean anything to one.
    // A thread waits for the opener to end, so it leaves no zombie behind.
    void openFolderOf (const juce::File& file)
    {
        const auto folder = file.isDirectory() ? file : file.getParentDirectory();
        if (! folder.isDirectory())
            return;

        const auto path = folder.getFullPathName().toStdString();
        char opener[] = "xdg-open";
        char* arguments[] = { opener, const_cast<char*> (path.c_str()), nullptr };
        pid_t child = 0;
        if (posix_spawnp (&child, opener, nullptr, nullptr, arguments, environ) != 0)
            return;
        std::thread ([child] { waitpid (child, nullptr, 0); }).detach();
    }
}

DesktopActions systemDesktopActions()
{
    return {
        [] (const juce::File& file) { openFolderOf (file); },
        [] (const juce::File& file, juce::Component& source) {
            juce::DragAndDropContainer::performExternalDragDropOfFiles ({ file.getFullPathName() }, false, &source);
        },
        [] (const juce::String& text) { juce::SystemClipboard::copyTextToClipboard (text); },
    };
}

} // namespace tavrel
