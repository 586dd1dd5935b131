#pragma once

// The instrument's 101 host-automatable parameters (their identifiers are in
// parameter_ids.h) and the layout the parameter tree is made from.

#include "processor/parameters/parameter_ids.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <array>

namespace tavrel
{

// All 101 parameters in host order, each with version hint 1 and no unit label or
// text function: the editor formats its own texts.
juce::AudioProcessorValueTreeState::ParameterLayout makeParameterLayout();

// A list of choice texts (parameter_choices.h) as the framework takes them.
template <size_t count>
juce::StringArray textsOf (const std::array<const char*, count>& texts)
{
    return juce::StringArray (texts.data(), (int) count);
}

} // namespace tavrel
