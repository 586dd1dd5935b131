#include "editor/widgets/desktop_actions.h"

#include "editor/look/notice_line.h"
#include "platform/checked_file_writer.h"

#include <cerrno>
#include <fcntl.h>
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
// may be unloaded while one stays open). A pipe closed by the opener's start (it closes
// on exec) tells whether it started: a failed start writes its error into it instead.
juce::Result openFolderWith (const juce::File& file, const juce::String& opener)
{
    const auto folder = file.isDirectory() ? file : file.getParentDirectory();
    if (! folder.isDirectory())
        return juce::Result::fail ("the folder is not there");

    auto program = opener.toStdString(), path = folder.getFullPathName().toStdString();
    char* arguments[] = { program.data(), path.data(), nullptr };
    int report[2];
    if (pipe2 (report, O_CLOEXEC) != 0)
        return juce::Result::fail (opener + " could not be started");

    const pid_t middle = fork();
    if (middle == 0)
    {
        close (report[0]);
        const pid_t started = fork();
        if (started == 0)
            execvp (arguments[0], arguments);
        if (started <= 0)
        {
            const int error = errno;
            [[maybe_unused]] const auto written = write (report[1], &error, sizeof error);
        }
        _exit (started == 0 ? 127 : 0);
    }
    close (report[1]);
    int error = middle < 0 ? errno : 0;
    if (middle > 0)
    {
        ssize_t got;
        while ((got = read (report[0], &error, sizeof error)) < 0 && errno == EINTR) {}
        if (got != (ssize_t) sizeof error)
            error = 0;
        waitpid (middle, nullptr, 0);
    }
    close (report[0]);

    if (error == 0)
        return juce::Result::ok();
    return juce::Result::fail (error == ENOENT ? opener + " was not found" : opener + " could not be started");
}

juce::String notRevealedText (const juce::File& file, const juce::Result& failure)
{
    const auto where = file.isDirectory() ? "The folder is " + file.getFullPathName()
                                          : file.getFileName() + " is in " + file.getParentDirectory().getFullPathName();
    return "No file manager could be opened (" + failure.getErrorMessage() + "). " + where;
}

void revealOrSayWhere (const RevealFile& reveal, const juce::File& file, juce::Component& from)
{
    if (! reveal)
        return;
    if (const auto revealed = reveal (file); revealed.failed())
        showNotice (from, notRevealedText (file, revealed));
}

void revealFolder (const DesktopActions& actions, const juce::File& folder, juce::Component& from)
{
    if (const auto made = makeFolderChecked (folder); made.failed())
        showNotice (from, made.getErrorMessage());
    else
        revealOrSayWhere (actions.revealFile, folder, from);
}

DesktopActions systemDesktopActions()
{
    return {
        [] (const juce::File& file) { return openFolderWith (file, "xdg-open"); },
        [] (const juce::File& file, juce::Component& source) {
            juce::DragAndDropContainer::performExternalDragDropOfFiles ({ fileDragText (file) }, false, &source);
        },
        [] (const juce::String& text) { juce::SystemClipboard::copyTextToClipboard (text); },
    };
}

} // namespace tavrel
