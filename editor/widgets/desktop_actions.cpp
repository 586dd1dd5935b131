#include "editor/widgets/desktop_actions.h"

#include "editor/look/notice_line.h"
#include "platform/checked_file_writer.h"

#include <sys/wait.h>
#include <unistd.h>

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

// Started directly rather than through a shell, so no character of the path can mean
// anything to one. A short-lived middle process starts the opener and ends at once, and
// is waited for here: the opener belongs to the system's init from then on, so nothing
// is left behind as a zombie and no thread of ours waits on a file manager (a plug-in
// may be unloaded while one stays open).
void openFolderWith (const juce::File& file, const juce::String& opener)
{
    const auto folder = file.isDirectory() ? file : file.getParentDirectory();
    if (! folder.isDirectory())
        return;

    auto program = opener.toStdString(), path = folder.getFullPathName().toStdString();
    char* arguments[] = { program.data(), path.data(), nullptr };
    const pid_t middle = fork();
    if (middle == 0)
    {
        if (fork() == 0)
        {
            execvp (arguments[0], arguments);
            _exit (127);
        }
        _exit (0);
    }
    if (middle > 0)
        waitpid (middle, nullptr, 0);
}

void revealFolder (const DesktopActions& actions, const juce::File& folder, juce::Component& from)
{
    if (const auto made = makeFolderChecked (folder); made.failed())
        showNotice (from, made.getErrorMessage());
    else if (actions.revealFile)
        actions.revealFile (folder);
}

DesktopActions systemDesktopActions()
{
    return {
        [] (const juce::File& file) { openFolderWith (file, "xdg-open"); },
        [] (const juce::File& file, juce::Component& source) {
            juce::DragAndDropContainer::performExternalDragDropOfFiles ({ fileDragText (file) }, false, &source);
        },
        [] (const juce::String& text) { juce::SystemClipboard::copyTextToClipboard (text); },
    };
}

} // namespace tavrel
