/*
 * Gives the standalone window its options menu and carries out the choices: audio settings,
 * saving, loading and resetting the state. Menus, file choosers and questions all run
 * asynchronously, so a choice continues in a callback that may come when the window is already
 * gone; safe pointers and the destructor guard against that. A save passes from the chooser to
 * saveStateChecked, which may ask about replacing a file, and then to saveState. The path of the
 * last state file is kept in the settings and steers where the next chooser opens.
 */
#include "editor/standalone/standalone_window.h"

#include "editor/window/view_logic.h"
#include "editor/window/window_dialog.h"
#include "platform/checked_file_writer.h"
#include "platform/platform.h"
#include "processor/state/saved_state_file.h"
#include "processor/tavrel_processor.h"

namespace tavrel
{

namespace
{
    // The framework's key for the state file saved or loaded last.
    constexpr const char* lastStateFileKey = "lastStateFile";

    // The name a state is proposed under when the sound has none that makes a file name.
    constexpr const char* fallbackStateName = "Tavrel";

    // A sound's name as the start of a file name: without the characters a file name
    // cannot hold, and without leading dots, which would hide the file.
    juce::String stateNameFor (const juce::String& soundName)
    {
        // Dots and spaces are trimmed together at the start, so " .. Pad" becomes "Pad", and a
        // name of dots alone ends up empty and takes the fallback.
        const auto name = juce::File::createLegalFileName (soundName).trimCharactersAtStart (". ").trim();
        return name.isNotEmpty() ? name : fallbackStateName;
    }
}

// Tries the last file itself, then its folder if the file has gone, then the default folder. The
// check against an empty File keeps "no last file" from being taken for one with a folder.
juce::File folderToLoadFrom (const juce::File& lastStateFile, const juce::File& defaultFolder)
{
    if (lastStateFile.existsAsFile())
        return lastStateFile;
    const auto lastFolder = lastStateFile.getParentDirectory();
    return lastStateFile != juce::File() && lastFolder.isDirectory() ? lastFolder : defaultFolder;
}

// Folder and name are settled separately: if the last file's folder has gone, its name is still
// proposed, now in the default folder. The sound's name counts only when there is no last file.
juce::File proposedStateFile (const juce::File& lastStateFile, const juce::String& soundName, const juce::File& defaultFolder)
{
    const bool hasLast = lastStateFile != juce::File();
    const auto folder = hasLast && lastStateFile.getParentDirectory().isDirectory() ? lastStateFile.getParentDirectory() : defaultFolder;
    return hasLast ? withSavedStateExtension (folder.getChildFile (lastStateFile.getFileName()))
                   : folder.getChildFile (stateNameFor (soundName) + savedStateExtension);
}

StandaloneWindow::StandaloneWindow (const juce::String& title, juce::Colour backgroundColour, juce::PropertySet* settings,
                                    bool takeOwnershipOfSettings)
    : juce::StandaloneFilterWindow (title, backgroundColour, settings, takeOwnershipOfSettings)
{
}

StandaloneWindow::~StandaloneWindow()
{
    // Before the editor and the processor they speak of go.
    stateChooser.reset();
    // Questions already closed have left null pointers here, for which deleteAndZero does nothing.
    for (auto& question : openQuestions)
        question.deleteAndZero();
}

juce::PopupMenu StandaloneWindow::optionsMenu()
{
    juce::PopupMenu menu;
    menu.addItem (audioSettingsItem, "Audio/MIDI Settings...");
    menu.addSeparator();
    menu.addItem (saveStateItem, "Save current state...");
    menu.addItem (loadStateItem, "Load a saved state...");
    menu.addSeparator();
    menu.addItem (resetItem, "Reset to default state");
    return menu;
}

void StandaloneWindow::buttonClicked (juce::Button*)
{
    // The menu returns at once and calls back later, when the window may have been deleted, hence
    // the safe pointer. A menu closed without a choice gives 0, which runOptionsItem ignores.
    optionsMenu().showMenuAsync (juce::PopupMenu::Options(), [window = SafePointer<StandaloneWindow> (this)] (int item)
    {
        if (window != nullptr)
            window->runOptionsItem (item);
    });
}

void StandaloneWindow::runOptionsItem (int item)
{
    switch (item)
    {
        case audioSettingsItem: pluginHolder->showAudioSettingsDialog(); break;
        case saveStateItem:     askToSaveState(); break;
        case loadStateItem:     askToLoadState(); break;
        case resetItem:         askToReset(); break;
        default: break;
    }
}

// Gives an empty File when there are no settings, no stored path or one that is not absolute;
// juce::File expects absolute paths, so the text is checked first.
juce::File StandaloneWindow::lastStateFile() const
{
    if (auto* settings = pluginHolder->settings.get())
        if (const auto path = settings->getValue (lastStateFileKey); juce::File::isAbsolutePath (path))
            return juce::File (path);
    return {};
}

void StandaloneWindow::rememberStateFile (const juce::File& file)
{
    if (auto* settings = pluginHolder->settings.get())
        settings->setValue (lastStateFileKey, file.getFullPathName());
}

juce::File StandaloneWindow::defaultStateFolder()
{
    // The Tavrel folder is where the user finds the program's other files; the home
    // folder when it cannot be made.
    auto folder = tavrelUserFolder();
    // Asking for the folder also creates it if needed, so that a chooser has a real place to open
    // in.
    if (makeFolderChecked (folder).failed())
        folder = juce::File::getSpecialLocation (juce::File::userHomeDirectory);
    return folder;
}

juce::File StandaloneWindow::proposedStateFile() const
{
    const auto folder = defaultStateFolder();

    juce::String soundName;
    // With another kind of processor, or none, the sound name stays empty and the fallback name is
    // used.
    if (auto* processor = dynamic_cast<TavrelAudioProcessor*> (getAudioProcessor()))
    {
        UiSnapshot snapshot;
        processor->getUiSnapshot (snapshot);
        soundName = shownSoundName (snapshot);
    }
    // The qualifier is needed: inside the class the member of the same name hides the free
    // function.
    return tavrel::proposedStateFile (lastStateFile(), soundName, folder);
}

void StandaloneWindow::askToSaveState()
{
    // The chooser is a member because it must outlive this call until its callback runs. Assigning
    // a new one destroys any earlier chooser.
    stateChooser = std::make_unique<juce::FileChooser> ("Save current state", proposedStateFile(),
                                                        juce::String ("*") + savedStateExtension, useNativeFileDialog);
    const auto flags = juce::FileBrowserComponent::saveMode | juce::FileBrowserComponent::canSelectFiles
                     | juce::FileBrowserComponent::warnAboutOverwriting;
    // The chooser is the window's, and goes with it before it could call back.
    stateChooser->launchAsync (flags, [this] (const juce::FileChooser& chooser)
    {
        // An empty File means the user cancelled; nothing is remembered or written then.
        const auto chosen = chooser.getResult();
        if (chosen == juce::File())
            return;
        // Remembered with the extension, since that is the name saveStateChecked goes on to write.
        rememberStateFile (withSavedStateExtension (chosen));
        saveStateChecked (chosen);
    });
}

juce::File StandaloneWindow::proposedFileToLoad() const
{
    return folderToLoadFrom (lastStateFile(), defaultStateFolder());
}

void StandaloneWindow::askToLoadState()
{
    // Any file may be picked: states saved before they had an extension load too.
    stateChooser = std::make_unique<juce::FileChooser> ("Load a saved state", proposedFileToLoad(), juce::String(), useNativeFileDialog);
    const auto flags = juce::FileBrowserComponent::openMode | juce::FileBrowserComponent::canSelectFiles;
    stateChooser->launchAsync (flags, [this] (const juce::FileChooser& chooser)
    {
        const auto chosen = chooser.getResult();
        if (chosen == juce::File())
            return;
        rememberStateFile (chosen);
        loadState (chosen);
    });
}

void StandaloneWindow::loadState (const juce::File& file)
{
    auto* processor = getAudioProcessor();
    if (processor == nullptr)
        return;
    // A state that reads but is damaged is refused by the processor, which says so itself.
    if (const auto loaded = loadStateFromFile (*processor, file); loaded.failed())
        if (auto* ours = dynamic_cast<TavrelAudioProcessor*> (processor))
            ours->postNotice (loaded.getErrorMessage());
}

// The chooser has asked about overwriting the name as it was typed. If adding the extension leads
// to a different file that already exists, the user has not been asked about that one, so the
// question is put here. An unchanged name, or a new file, is saved directly.
void StandaloneWindow::saveStateChecked (const juce::File& chosen)
{
    const auto file = withSavedStateExtension (chosen);
    if (file == chosen || ! file.exists())
    {
        saveState (file);
        return;
    }
    // The closure holds its own copy of the file, because the answer arrives after this method has
    // returned.
    ask ("Save current state", "A saved state named " + file.getFileName() + " exists. Replace it?", "Replace",
         [this, file] { saveState (file); });
}

// Does nothing without a processor. A failed write is reported as a notice, which needs the
// program's own processor type, hence the cast.
void StandaloneWindow::saveState (const juce::File& file)
{
    auto* processor = getAudioProcessor();
    if (processor == nullptr)
        return;
    if (const auto saved = saveStateToFile (*processor, file); saved.failed())
        if (auto* ours = dynamic_cast<TavrelAudioProcessor*> (processor))
            ours->postNotice (saved.getErrorMessage());
}

void StandaloneWindow::askToReset()
{
    ask ("Reset to default state",
         "Reset everything to the default state? The game, the sound, A / B, MIDI learn and every edit will be lost: "
         "this cannot be undone.", "Reset",
         [this] { resetToDefaultState(); });
}

// Shows a question without blocking and runs `yes` if the button with result 1 is pressed. The
// dialog deletes itself when dismissed, so openQuestions holds pointers that turn null by
// themselves; the destructor uses them to remove dialogs still open.
void StandaloneWindow::ask (const juce::String& title, const juce::String& question, const juce::String& yesText,
                            std::function<void()> yes)
{
    auto* dialog = new WindowDialog (title, question, juce::MessageBoxIconType::NoIcon, *this, dialogLook);
    // Drops the entries of closed dialogs, so the list does not grow with each question asked.
    std::erase_if (openQuestions, [] (const auto& open) { return open == nullptr; });
    openQuestions.emplace_back (dialog);
    dialog->addButton (yesText, 1);
    // Escape and Return both belong to Cancel, whose result 0 leaves everything as it is.
    dialog->addButton ("Cancel", 0, juce::KeyPress (juce::KeyPress::escapeKey), juce::KeyPress (juce::KeyPress::returnKey));
    dialog->setKeyboardButton (0);
    // The callback keeps a copy of `yes`, which may itself use the window, so the window is
    // checked before it runs.
    dialog->enterModalState (true, juce::ModalCallbackFunction::create ([window = SafePointer<StandaloneWindow> (this), yes] (int result)
    {
        if (window != nullptr && result == 1)
            yes();
    }), true);
}

} // namespace tavrel
