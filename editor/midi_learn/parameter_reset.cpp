/*
 * Resets parameters one at a time through the host-notifying calls.
 */
#include "editor/midi_learn/parameter_reset.h"

namespace tavrel
{

void resetToDefault (juce::RangedAudioParameter& parameter)
{
    parameter.beginChangeGesture();
    // Both calls use the normalised 0..1 range, so the default needs no conversion.
    parameter.setValueNotifyingHost (parameter.getDefaultValue());
    parameter.endChangeGesture();
}

void resetToDefaults (juce::AudioProcessorValueTreeState& parameters, std::span<const char* const> ids)
{
    for (const auto* id : ids)
        if (auto* parameter = parameters.getParameter (id))
            resetToDefault (*parameter);
}

} // namespace tavrel
