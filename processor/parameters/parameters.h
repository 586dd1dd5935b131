#pragma once

// The instrument's 101 host-automatable parameters (their identifiers are in
// parameter_ids.h) and the layout the parameter tree is made from.

#include "processor/parameters/parameter_ids.h"

#include <juce_audio_processors/juce_audio_processors.h>

namespace tavrel
{

// All 101 parameters in host order, each with version hint 1 and no unit label or
// text function: the editor formats its own texts.
juce::AudioProcessorValueTreeState::ParameterLayout makeParameterLayout();

} // namespace tavrel
