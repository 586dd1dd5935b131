/*
 * Caches pointers, limits and a real-unit default per parameter once, in AllParameterIds order.
 * Reads by ParamKey index that table, and reads by name scan it; both pass through sane. Writes
 * pass through sane as well and then through set, which looks for a normalised value that survives
 * the round trip before it notifies the host.
 */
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
        // The tree must already hold all listed parameters: the pointers are used unconditionally
        // from here on.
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
    return sane (entry, entry.raw->load (std::memory_order_relaxed));
}

float ParameterValues::sane (const Entry& entry, float realValue) noexcept
{
    // The NaN test has to come first, since jlimit works by comparisons, which are false for a NaN
    // and would let it through.
    return std::isnan (realValue) ? entry.fallback : juce::jlimit (entry.min, entry.max, realValue);
}

const ParameterValues::Entry* ParameterValues::find (const juce::String& id) const noexcept
{
    for (const auto& entry : entries)
        if (entry.parameter->paramID == id)
            return &entry;
    return nullptr;
}

void ParameterValues::set (const Entry& entry, float realValue) noexcept
{
    // The host takes normalised values, and on a skewed range the way there and back
    // can miss the value by a few steps: the nearest normalised value that reads back as
    // exactly this one is taken, so a stored value comes back whole. The tree reads a
    // parameter back through its normalised value once more.
    auto& p = *entry.parameter;
    const float value = sane (entry, realValue);
    const auto readBack = [&p] (float normalised) { return p.convertFrom0to1 (p.convertTo0to1 (p.convertFrom0to1 (normalised))); };
    const float normalised = p.convertTo0to1 (value);
    float below = normalised, above = normalised, chosen = normalised;
    // Tries the plain conversion, then up to 63 neighbouring floats on each side, stopping at 0
    // and 1. If none reads back exactly, chosen is still the plain conversion, so a value is set
    // in any case.
    for (int step = 0; step < 64; ++step)
    {
        if (readBack (below) == value)
        {
            chosen = below;
            break;
        }
        if (readBack (above) == value)
        {
            chosen = above;
            break;
        }
        below = std::nextafter (below, 0.0f);
        above = std::nextafter (above, 1.0f);
    }
    p.setValueNotifyingHost (chosen);
}

void ParameterValues::setFromProcessor (ParamKey key, float realValue) const noexcept
{
    set (entries[(size_t) key.index], realValue);
}

bool ParameterValues::setStoredValue (const juce::String& id, float realValue) const noexcept
{
    const auto* entry = find (id);
    if (entry == nullptr)
        return false;
    set (*entry, realValue);
    return true;
}

bool ParameterValues::accepts (const juce::String& id, float realValue) const noexcept
{
    const auto* entry = find (id);
    // Both ends count as inside: for "elo", 2400 is accepted and 2401 is refused, not clamped.
    return entry != nullptr && std::isfinite (realValue) && realValue >= entry->min && realValue <= entry->max;
}

float ParameterValues::valueOf (const juce::String& id, float fallback) const noexcept
{
    const auto* entry = find (id);
    if (entry == nullptr)
        return fallback;
    return sane (*entry, entry->raw->load (std::memory_order_relaxed));
}

} // namespace tavrel
