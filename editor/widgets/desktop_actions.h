#pragma once

// What the views ask of the desktop: show a file in the file manager, hand a file to an
// external drag (into the host), put text on the clipboard. A view keeps one of these and
// calls through it, so a test can put in its own and see what was asked without a file
// manager, a drag or a clipboard.

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

namespace tavrel
{

// Shows a folder, or a file in its folder, in the file manager; a failure says why.
using RevealFile = std::function<juce::Result (const juce::File&)>;

struct DesktopActions
{
    RevealFile revealFile;
    std::function<void (const juce::File&, juce::Component& source)> dragFileOut;
    std::function<void (const juce::String&)> copyText;
};

// Opens a folder (a file's own folder) with a program such as the desktop's opener, which
// gets the path as its one argument. Fails, saying why, when the folder is not there or
// the opener cannot be started (a system without it); what the opener does then is its own.
juce::Result openFolderWith (const juce::File&, const juce::String& opener);

// Shows a file or a folder of the user's with `reveal`. When no file manager could be
// opened, the notice line of the view `from` lies in says so and where to find it.
void revealOrSayWhere (const RevealFile& reveal, const juce::File&, juce::Component& from);

// What that notice says: why no file manager opened, and the folder (with the file's name
// when a file was to be shown).
juce::String notRevealedText (const juce::File&, const juce::Result& failure);

// Shows a folder of the user's with `actions`, made first when missing; one that cannot
// be made is not shown. Either failure is said on the notice line of the view `from` lies in.
void revealFolder (const DesktopActions& actions, const juce::File& folder, juce::Component& from);

// The system's own: the desktop's opener for folders, the desktop's drag and drop and
// the clipboard.
DesktopActions systemDesktopActions();

// What a file drag hands the desktop for a file. The X11 drag carries a URI list, and the
// framework makes a raw path into a URI by putting "file://" in front without escaping,
// which breaks names with blanks or letters beyond ASCII: there a proper file URL.
juce::String fileDragText (const juce::File&);

} // namespace tavrel
