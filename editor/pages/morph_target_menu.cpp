/*
 * Builds the popup from the game's sounds and the preset files, and sorts presets into groups by
 * folder and file name. Each item id is a base plus the index in the list passed in, so the reader
 * of the choice needs the same lists. The two id ranges stay apart while the game list holds at
 * most 4000 sounds.
 */
#include "editor/pages/morph_target_menu.h"

#include "editor/overlays/sounds_panel.h"
#include "processor/user_files/preset_names.h"

#include <map>

namespace tavrel
{

juce::String morphSoundLabel (const SoundRecord& sound)
{
    return soundBadgeText (sound) + "   " + sound.name;
}

PresetMenuPlace presetMenuPlace (const juce::File& file)
{
    const auto name = presetNameOf (file);
    if (file.getParentDirectory().getFileName() != "Factory")
        return { "Yours", name };
    // A factory name without the separator becomes a group of its own with an empty label.
    if (! name.contains (" - "))
        return { name, {} };
    // Only the first separator splits: "A - B - C" goes under "A" as "B - C".
    return { name.upToFirstOccurrenceOf (" - ", false, false), name.fromFirstOccurrenceOf (" - ", false, false) };
}

juce::PopupMenu buildMorphTargetMenu (const std::vector<SoundRecord>& gameSounds, const juce::Array<juce::File>& presetFiles,
                                      bool targetSet)
{
    juce::PopupMenu menu;
    menu.addSectionHeader ("Morph target (B)");
    menu.addItem (morphCurrentSoundItem, "This sound, as it is now");

    juce::PopupMenu fromGame;
    const int count = (int) gameSounds.size();
    // Runs from the end of the list: 100 sounds give indices 99 down to 60, and 3 give 2 down to
    // 0.
    for (int k = count - 1; k >= juce::jmax (count - morphMenuGameSounds, 0); --k)
        fromGame.addItem (firstGameSoundItem + k, morphSoundLabel (gameSounds[(size_t) k]));
    menu.addSubMenu ("From this game", fromGame, count > 0);

    // std::map orders the groups by plain text comparison.
    std::map<juce::String, juce::PopupMenu> groups;
    for (int j = 0; j < presetFiles.size(); ++j)
    {
        const auto place = presetMenuPlace (presetFiles[j]);
        // The map creates a group's menu on first use. The id keeps the file's original index, so
        // sorting the groups does not change what a choice means.
        groups[place.group].addItem (firstPresetItem + j, place.label);
    }
    juce::PopupMenu fromPresets;
    for (auto& [group, items] : groups)
        fromPresets.addSubMenu (group, items, true);
    menu.addSubMenu ("From presets", fromPresets, ! presetFiles.isEmpty());

    if (targetSet)
    {
        menu.addSeparator();
        menu.addItem (morphClearItem, "Clear B");
    }
    return menu;
}

} // namespace tavrel
