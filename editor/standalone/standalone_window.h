#pragma once

// The standalone program's window: the framework's wrapper window around the editor, with
// its "Options" menu in the framework's words and order. Three of its items are the
// program's own. "Save current state..." proposes a folder that exists and a name with
// the saved-state extension, writes through the checked writer (the whole file or nothing,
// an old file of that name kept) and says on the window's notice line why a save failed.
// "Reset to default state", which throws away the game, the sound, A/B, MIDI learn and
// every edit, asks first. "Load a saved state..." opens where the last state is, or in
// the Tavrel folder, and says on the notice line why a file could not be read. The audio
// settings are the framework's. Message thread only.

#include "editor/look/tavrel_look_and_feel.h"

// The framework's window is a header of its plug-in client that needs these first.
#include <juce_audio_devices/juce_audio_devices.h>
#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_audio_utils/juce_audio_utils.h>
#include <juce_gui_extra/juce_gui_extra.h>
#include <juce_audio_plugin_client/Standalone/juce_StandaloneFilterWindow.h>

#include <functional>
#include <memory>
#include <vector>

namespace tavrel
{

class WindowDialog;

// The file the save dialog proposes: in the last state file's folder while that folder
// exists, else in `defaultFolder`; named as the last state file, else after the sound,
// with the saved-state extension.
juce::File proposedStateFile (const juce::File& lastStateFile, const juce::String& soundName, const juce::File& defaultFolder);

// Where "Load a saved state..." opens: the last state file while it is there, else its
// folder while that is there, else `defaultFolder`.
juce::File folderToLoadFrom (const juce::File& lastStateFile, const juce::File& defaultFolder);

class StandaloneWindow : public juce::StandaloneFilterWindow
{
public:
    // As the framework's window; `settings` keeps the audio setup, the last state file and
    // the state restored at the next start.
    StandaloneWindow (const juce::String& title, juce::Colour backgroundColour, juce::PropertySet* settings,
                      bool takeOwnershipOfSettings);
    ~StandaloneWindow() override;

    // The items of the Options menu.
    enum OptionsItem
    {
        audioSettingsItem = 1,
        saveStateItem,
        loadStateItem,
        resetItem
    };
    static juce::PopupMenu optionsMenu();
    void runOptionsItem (int item);

    // Where "Save current state..." proposes to save: the Tavrel folder in the user's music
    // folder (made when missing) unless the last state file's folder still exists.
    juce::File proposedStateFile() const;
    // Where "Load a saved state..." opens.
    juce::File proposedFileToLoad() const;

    // The system's own file dialog where it has one; tests use the framework's.
    bool useNativeFileDialog = true;

private:
    TavrelLookAndFeel dialogLook;
    std::unique_ptr<juce::FileChooser> stateChooser;
    // Questions open on the window; closed when it goes.
    std::vector<juce::Component::SafePointer<WindowDialog>> openQuestions;

    void buttonClicked (juce::Button*) override;

    void askToSaveState();
    // A file the dialog did not ask about (the extension was added to the name typed) is
    // replaced only when the user says so.
    void saveStateChecked (const juce::File&);
    void saveState (const juce::File&);
    void askToLoadState();
    void loadState (const juce::File&);
    void askToReset();
    // A question in the window's look: `yes` runs when the button of result 1 is pressed.
    // The other answer, which changes nothing, has the keys.
    void ask (const juce::String& title, const juce::String& question, const juce::String& yesText, std::function<void()> yes);

    static juce::File defaultStateFolder();
    juce::File lastStateFile() const;
    void rememberStateFile (const juce::File&);
};

} // namespace tavrel
