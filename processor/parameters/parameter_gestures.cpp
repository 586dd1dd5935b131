/*
 * Turns a parameter change made by the program into a complete host edit. Both reset functions end
 * in setAsGesture, so a single reset and a list of resets send the same three calls per parameter.
 */
#include "processor/parameters/parameter_gestures.h"

namespace tavrel
{

void setAsGesture (juce::RangedAudioParameter& parameter, float normalisedValue)
{
    parameter.beginChangeGesture();
    parameter.setValueNotifyingHost (normalisedValue);
    parameter.endChangeGesture();
}

void resetToDefault (juce::RangedAudioParameter& parameter)
{
    // getDefaultValue is already normalised, as setAsGesture expects, so no conversion belongs
    // here.
    setAsGesture (parameter, parameter.getDefaultValue());
}

void resetToDefaults (juce::AudioProcessorValueTreeState& parameters, std::span<const char* const> ids)
{
    for (const auto* id : ids)
        if (auto* parameter = parameters.getParameter (id))
            resetToDefault (*parameter);
}

} // namespace tavrel
