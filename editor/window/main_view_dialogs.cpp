// The full view's dialogs and the commands that may ask: favourites and saving presets,
// exporting the game, loading a position, and the refusals while a rated game holds the
// sounds.

#include "editor/window/main_view.h"

#include "editor/window/view_logic.h"
#include "processor/game/rated_lock.h"
#include "processor/tavrel_processor.h"
#include "processor/user_files/preset_files.h"

namespace tavrel
{

namespace
{
// The load-position field holds the FEN of a busy middle game on one line, and grows
// for the longest a game can reach.
constexpr int fenFieldWidth = 520, longestFenWidth = 720;
} // namespace

void MainView::refreshPresetFiles()
{
    presetNames = presetNamesOf (processor.getPresetFiles());
}

bool MainView::refuseWhileRatedLock()
{
    const auto ratedLock = processor.getRatedLock();
    if (maySaveSounds (ratedLock))
        return false;
    noticeLine.show (ratedLockMessage (ratedLock));
    return true;
}

// The heart names the sound as it plays now, and saves that sound: what the engine or an
// opponent plays while the question is open is not what was named.
void MainView::toggleFavourite()
{
    const auto sound = processor.getPresetSound();
    savePreset (sound.soundName, sound);
}

void MainView::savePreset (const juce::String& name, const PresetSound& sound)
{
    if (refuseWhileRatedLock())
        return;
    const auto file = presetFileFor (getPresetsFolder(), name);
    if (file.existsAsFile())
        askToReplace (file, [this, name, sound] { writePreset (name, sound); });
    else
        writePreset (name, sound);
}

void MainView::writePreset (const juce::String& name, const PresetSound& sound)
{
    if (const auto saved = processor.savePresetFile (name, sound); saved.failed())
        showRefusal ("Save preset", saved.getErrorMessage());
    else
        refreshPresetFiles();
}

// Replacing a preset loses the sound it held: only when the user says so. The safe answer
// has the keys, so Return gives it as Escape does.
void MainView::askToReplace (const juce::File& preset, std::function<void()> replace)
{
    auto& question = openDialog ("Save preset", "A preset named " + presetNameOf (preset) + " exists. Replace it?",
                                 [replace] (int result, juce::AlertWindow&)
                                 {
                                     if (result == 1)
                                         replace();
                                 });
    question.addButton ("Replace", 1);
    question.addButton ("Cancel", 0, juce::KeyPress (juce::KeyPress::escapeKey), juce::KeyPress (juce::KeyPress::returnKey));
    question.setKeyboardButton (0);
}

void MainView::exportGame()
{
    if (refuseWhileRatedLock())
        return;
    processor.exportGameAsWav();
    pageStrip.setSelectedIndex (settingsPage);
    showPage (settingsPage);
}

// A dialog in the window's look, modal, deleting itself when dismissed; `onClose` gets the
// button's result while the dialog still stands, and only while the view does.
WindowDialog& MainView::openDialog (const juce::String& title, const juce::String& message,
                                    std::function<void (int, juce::AlertWindow&)> onClose,
                                    juce::MessageBoxIconType icon)
{
    auto* dialog = new WindowDialog (title, message, icon, *this, lookAndFeel);
    openDialogs.emplace_back (dialog);
    juce::Component::SafePointer<MainView> view (this);
    juce::Component::SafePointer<juce::AlertWindow> window (dialog);
    dialog->enterModalState (true, juce::ModalCallbackFunction::create ([view, window, onClose] (int result)
                             {
                                 if (view != nullptr && window != nullptr)
                                     onClose (result, *window);
                                 // A dialog it was opened over, still up, has the keys again.
                                 if (auto* beneath = dynamic_cast<WindowDialog*> (juce::Component::getCurrentlyModalComponent()))
                                     beneath->takeTheKeys();
                             }), true);
    return *dialog;
}

void MainView::closeDialogs()
{
    for (auto& dialog : openDialogs)
        dialog.deleteAndZero();
    openDialogs.clear();
}

// Named as the header names the sound: the loaded preset's name, so that saving an edit
// of a preset offers to replace it. The sound saved is the one playing when "Save" was
// clicked, whatever plays while the dialog is open.
void MainView::showSaveDialog()
{
    if (refuseWhileRatedLock())
        return;
    const auto sound = processor.getPresetSound();
    auto& dialog = openDialog ("Save preset", "Name this sound", [this, sound] (int result, juce::AlertWindow& window)
    {
        if (result == 1)
            writePreset (window.getTextEditorContents ("name"), sound);
    });
    dialog.addField ("name", shownSoundName (snapshot));
    // A name that must change to become a file's says so before it is saved.
    dialog.addFieldNote ("name", [folder = getPresetsFolder()] (const juce::String& typed) { return savedNameNote (folder, typed); });
    dialog.addButton ("Save", 1, juce::KeyPress (juce::KeyPress::returnKey));
    dialog.addButton ("Cancel", 0, juce::KeyPress (juce::KeyPress::escapeKey));

    // A name a preset has is asked about over the dialog, which stays open for another
    // name when the answer is no.
    juce::Component::SafePointer<WindowDialog> saveDialog (&dialog);
    dialog.setButtonAction (1, [this, saveDialog]
    {
        const auto file = presetFileFor (getPresetsFolder(), saveDialog->getTextEditorContents ("name"));
        if (! file.existsAsFile())
        {
            saveDialog->exitModalState (1);
            return;
        }
        askToReplace (file, [saveDialog]
        {
            if (saveDialog != nullptr)
                saveDialog->exitModalState (1);
        });
        // The question stands over the dialog, hiding all of it: its buttons showed below.
        if (auto* question = dynamic_cast<WindowDialog*> (openDialogs.back().getComponent()))
            question->cover (*saveDialog);
    });
}

void MainView::showLoadPositionDialog()
{
    auto& dialog = openDialog ("Load position",
                               "Paste a position as FEN text: any chess site's analysis board or game viewer can copy one for you.",
                               [this] (int result, juce::AlertWindow& window)
    {
        if (result == 1)
            loadPosition (window.getTextEditorContents ("fen"));
    });
    dialog.addField ("fen", processor.getFen(), fenFieldWidth, longestFenWidth);
    dialog.addButton ("Load", 1, juce::KeyPress (juce::KeyPress::returnKey));
    dialog.addButton ("Cancel", 0, juce::KeyPress (juce::KeyPress::escapeKey));
}

juce::String MainView::loadPosition (const juce::String& fen)
{
    // The processor refuses both the same way; the user is told which it was.
    const juce::String refusal = processor.isOnlineGameRunning() ? onlineFenRefusal
                               : processor.loadFen (fen.trim())         ? ""
                                                                        : badFenRefusal;
    if (refusal.isNotEmpty())
        showRefusal ("Load position", refusal);
    return refusal;
}

void MainView::showRefusal (const juce::String& title, const juce::String& text)
{
    auto& dialog = openDialog (title, text, [] (int, juce::AlertWindow&) {}, juce::MessageBoxIconType::WarningIcon);
    dialog.addButton ("OK", 0, juce::KeyPress (juce::KeyPress::returnKey));
}

} // namespace tavrel
