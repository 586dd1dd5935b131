/*
 * Builds the MIDI-learn menu from the processor's present state, shows it, and turns the chosen
 * item into a call on the processor or a parameter reset. A control reaches it through a
 * MidiLearnHook, which listens for its right clicks, or by calling showMidiLearnMenu directly. The
 * choice arrives after that call has returned, so the callback carries what it needs along with
 * it.
 */
#include "editor/midi_learn/midi_learn_menu.h"

#include "editor/look/window_menus.h"
#include "processor/parameters/parameter_gestures.h"
#include "processor/tavrel_processor.h"

namespace tavrel
{

juce::String midiLearnTargetLabel (TavrelAudioProcessor& processor, const juce::String& target)
{
    if (target.startsWith (midiActionPrefix))
    {
        // For example, "action:reroll" leaves "reroll", which the table shows as "Reroll"; an
        // action not in the table is shown as it stands.
        const auto action = target.fromFirstOccurrenceOf (midiActionPrefix, false, false);
        for (const auto& entry : MidiActionLabels)
            if (action == entry.action)
                return entry.label;
        return action;
    }
    if (auto* parameter = processor.parameters.getParameter (target))
        return parameter->getName (40);
    return target;
}

MidiLearnMenu buildMidiLearnMenu (TavrelAudioProcessor& processor, const juce::String& targetId,
                                  const juce::String& label, bool offersReset)
{
    MidiLearnMenu built;
    auto& menu = built.menu;
    menu.addSectionHeader (label.isNotEmpty() ? label : midiLearnTargetLabel (processor, targetId));

    const int controller = processor.getMidiCcFor (targetId);
    built.armedHere = processor.getArmedMidiLearnTarget() == targetId;
    menu.addItem (learnItem, built.armedHere ? "Cancel MIDI learn" : "MIDI learn  (move a knob or pad)");
    // Controller 0 is a valid MIDI number, so only a negative one means that the target has none.
    if (controller >= 0)
        menu.addItem (forgetItem, "Forget CC " + juce::String (controller));
    if (offersReset)
    {
        menu.addSeparator();
        menu.addItem (resetItem, "Reset to default");
    }
    return built;
}

void applyMidiLearnChoice (TavrelAudioProcessor& processor, const juce::String& targetId,
                           juce::RangedAudioParameter* parameter, bool armedHere, int result)
{
    switch (result)
    {
        case learnItem:
            // Goes by what the menu said when it was built, not by the processor's state now: an
            // item that read "Cancel MIDI learn" cancels, even if the arming changed while the
            // menu was open.
            if (armedHere)
                processor.cancelMidiLearn();
            else
                processor.armMidiLearn (targetId);
            break;
        case forgetItem:
            processor.clearMidiMappingsFor (targetId);
            break;
        case resetItem:
            if (parameter != nullptr)
                resetToDefault (*parameter);
            break;
        default:
            break;
    }
}

void showMidiLearnMenu (TavrelAudioProcessor& processor, juce::Component& target, const juce::String& targetId,
                        const juce::String& label, juce::RangedAudioParameter* parameter)
{
    auto built = buildMidiLearnMenu (processor, targetId, label, parameter != nullptr);
    // The ID is copied, but the processor and the parameter are held by address, so both must live
    // until the menu has closed.
    showWindowMenu (std::move (built.menu), target, [&processor, targetId, parameter, armedHere = built.armedHere] (int result) {
        applyMidiLearnChoice (processor, targetId, parameter, armedHere, result);
    });
}

MidiLearnHook::MidiLearnHook (TavrelAudioProcessor& owner, juce::Component& control, const juce::String& id,
                              const juce::String& title)
    : processor (owner), target (&control), targetId (id), label (title)
{
    control.addMouseListener (this, false);
}

MidiLearnHook::~MidiLearnHook()
{
    // The safe pointer is null once the control has been deleted, and then there is nothing to
    // stop listening to.
    if (auto* control = target.getComponent())
        control->removeMouseListener (this);
}

void MidiLearnHook::mouseDown (const juce::MouseEvent& event)
{
    // The null parameter leaves "Reset to default" out of a menu opened by a hook.
    if (auto* control = target.getComponent(); control != nullptr && event.mods.isPopupMenu())
        showMidiLearnMenu (processor, *control, targetId, label, nullptr);
}

std::unique_ptr<MidiLearnHook> makeMidiLearnHook (TavrelAudioProcessor& processor, juce::Component& target,
                                                  const juce::String& targetId, const juce::String& label)
{
    return std::make_unique<MidiLearnHook> (processor, target, targetId, label);
}

} // namespace tavrel
