#include "processor/parameters/parameter_values.h"

#include <cmath>

namespace tavrel
{

ParameterValues::ParameterValues (juce::AudioProcessorValueTreeState& tree)
{
    for (int i = 0; i < numParameters; ++i)
    {
        auto& entry = entries[(size_t) i];
        entry.parameter = tree.getParameter (AllParameterIds[(size_t) i]);
        entry.raw = tree.getRawParameterValue (AllParameterIds[(size_t) i]);
        jassert (entry.parameter != nullptr && entry.raw != nullptr);
        const auto& range = entry.parameter->getNormalisableRange();
        entry.min = range.start;
        entry.max = range.end;
        entry.fallback = entry.parameter->convertFrom0to1 (entry.parameter->getDefaultValue());
    }
}

float ParameterValues::operator[] (ParamKey key) const noexcept
{
    const auto& entry = entries[(size_t) key.index];
    const float value = entry.raw->load (std::memory_order_relaxed);
    if (! std::isfinite (value))
        return entry.fallback;
    return juce::jlimit (entry.min, entry.max, value);
}

void ParameterValues::setFromProcessor (ParamKey key, float realValue) const noexcept
{
    auto& p = parameter (key);
    p.setValueNotifyingHost (p.convertTo0to1 (realValue));
}

} // namespace tavrel
