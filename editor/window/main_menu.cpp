/*
 * Turns numbers into menus and captions, and turns a picked item back into parameter changes. The
 * build functions only fill a menu from the values passed in and touch no state. For the key and
 * scale menu the path is a full circle: showKeyScaleMenu reads the parameters, builds the menu,
 * and hands the picked ID to applyKeyScaleChoice, which writes through setParameterValue. Item IDs
 * carry the choice as an offset from a first ID, so building and applying must use the same
 * constants.
 */
#include "editor/window/main_menu.h"

#include "editor/look/window_menus.h"
#include "processor/parameters/parameter_gestures.h"
#include "processor/parameters/parameter_ids.h"
#include "processor/tavrel_processor.h"
#include "sound/scales.h"

#include <array>

namespace tavrel
{

namespace
{
// Both tables are indexed by the clock choice, so their order must stay in step: choice 2 is "16
// bars each" in the menu and "16 bars" on the button.
constexpr std::array<const char*, 5> clockItems { "No clock", "8 bars each", "16 bars each", "32 bars each", "64 bars each" };
constexpr std::array<const char*, 5> clockTexts { "Clock", "8 bars", "16 bars", "32 bars", "64 bars" };
constexpr const char* followTheBoard = "Follow the board";

// One item per choice, the first ("from the board") named for what it does.
template <size_t size>
juce::PopupMenu choiceMenu (const std::array<const char*, size>& choices, int firstItem, int chosen)
{
    // The ID is the first ID plus the index: with 200 as the first, choice 3 becomes item 203.
    // Entry 0 of the list is never shown by its own text.
    juce::PopupMenu menu;
    for (int i = 0; i < (int) choices.size(); ++i)
        menu.addItem (firstItem + i, i == 0 ? followTheBoard : choices[(size_t) i], true, i == chosen);
    return menu;
}
}

juce::PopupMenu buildMainMenu (bool panelsCollapsed)
{
    juce::PopupMenu menu;
    menu.addItem (playOnlineItem, "Play online...");
    menu.addItem (compactViewItem, "Compact view");
    menu.addItem (themeItem, "Theme...");
    menu.addItem (togglePanelsItem, panelsCollapsed ? "Show sound panels" : "Hide sound panels");
    menu.addSeparator();
    menu.addItem (loadPositionItem, "Load position (FEN)...");
    menu.addItem (copyPositionItem, "Copy position (FEN)");
    menu.addItem (exportGameItem, "Export game as audio");
    menu.addSeparator();
    menu.addItem (openPresetsFolderItem, "Open presets folder");
    menu.addItem (resetSoundEditsItem, "Reset all sound edits");
    return menu;
}

juce::PopupMenu buildClockMenu (int clockChoice)
{
    juce::PopupMenu menu;
    menu.addSectionHeader ("Chess clock");
    for (int i = 0; i < (int) clockItems.size(); ++i)
        menu.addItem (firstClockItem + i, clockItems[(size_t) i], true, i == clockChoice);
    return menu;
}

juce::String clockButtonText (int clockChoice)
{
    // The limit comes before the cast, since -1 as a size_t would index far outside the table. A
    // choice of 7 gives the last text, "64 bars".
    return clockTexts[(size_t) juce::jlimit (0, (int) clockTexts.size() - 1, clockChoice)];
}

juce::PopupMenu buildAbMenu()
{
    juce::PopupMenu menu;
    menu.addSectionHeader ("A / B");
    menu.addItem (1, "Copy A to B");
    menu.addItem (2, "Copy B to A");
    return menu;
}

juce::PopupMenu buildKeyScaleMenu (bool snapOn, int root, int scale)
{
    juce::PopupMenu menu;
    menu.addSectionHeader ("Lock to scale");
    menu.addItem (scaleLockItem, snapOn ? "On: every note you play lands in the key"
                                        : "Turn on: every note you play lands in the key",
                  true, snapOn);
    menu.addSeparator();
    menu.addSubMenu ("Key (your project's key)", choiceMenu (KeyChoices, firstKeyItem, root));
    menu.addSubMenu ("Scale", choiceMenu (ScaleChoices, firstScaleItem, scale));
    return menu;
}

void applyKeyScaleChoice (TavrelAudioProcessor& processor, int item)
{
    if (item == scaleLockItem)
    {
        // Reads the lock afresh, so the toggle works from its state at the pick, not from when the
        // menu was built.
        setParameterValue (processor, ParamIds::snap, processor.values.isOn (ParamIds::snap) ? 0.0f : 1.0f);
        return;
    }
    // Stops 0 and other IDs below the keys before the subtraction could make a negative choice.
    if (item < firstKeyItem)
        return;
    // Keys are tested first because their IDs lie below the scales': 103 sets root 3, 203 sets
    // scale 3.
    if (item < firstScaleItem)
        setParameterValue (processor, ParamIds::root, (float) (item - firstKeyItem));
    else
        setParameterValue (processor, ParamIds::scale, (float) (item - firstScaleItem));
    setParameterValue (processor, ParamIds::snap, 1.0f);
}

void showKeyScaleMenu (juce::Component& target, TavrelAudioProcessor& processor)
{
    juce::Component::SafePointer<juce::Component> alive (&target);
    showWindowMenu (buildKeyScaleMenu (processor.values.isOn (ParamIds::snap), processor.values.integer (ParamIds::root),
                                       processor.values.integer (ParamIds::scale)),
                    target, [alive, &processor] (int item)
                    {
                        // The processor outlives its views; the control tells whether the view still stands.
                        if (alive != nullptr)
                            applyKeyScaleChoice (processor, item);
                    });
}

juce::String scaleLockLabel (bool snapOn, const juce::String& keyText, bool shortForm)
{
    if (shortForm)
        return snapOn ? "Scale locked" : "Lock to scale";
    return (snapOn ? "Locked to " : "Lock to scale: ") + keyText;
}

void setParameterValue (TavrelAudioProcessor& processor, const juce::String& id, float value)
{
    // The value is converted because JUCE parameters are set on a 0 to 1 scale, while callers pass
    // plain choices such as 3.
    if (auto* parameter = processor.parameters.getParameter (id))
        setAsGesture (*parameter, parameter->convertTo0to1 (value));
}

} // namespace tavrel
