#pragma once

// The framework's parameters store whatever normalised value reaches them, NaN too, and
// report it back to the host. The instrument's refuse it: a NaN keeps the value they hold,
// and an infinity takes the nearest end (which the framework's clamp already gives the
// ranged kinds). They are the framework's own classes otherwise.

#include <juce_audio_processors/juce_audio_processors.h>

#include <atomic>
#include <cmath>
#include <type_traits>

namespace tavrel
{

// A float, int or choice whose way from a normalised value to its own keeps the current
// value for a NaN; for every other value it is the framework's way.
template <typename Parameter>
class FiniteRanged final : public Parameter
{
public:
    using Parameter::Parameter;

    const juce::NormalisableRange<float>& getNormalisableRange() const override { return finiteRange; }

private:
    const juce::NormalisableRange<float> finiteRange = keepingOnNaN (Parameter::getNormalisableRange());

    float current() const
    {
        if constexpr (std::is_same_v<Parameter, juce::AudioParameterChoice>)
            return (float) this->getIndex();
        else
            return (float) this->get();
    }

    juce::NormalisableRange<float> keepingOnNaN (const juce::NormalisableRange<float>& own)
    {
        juce::NormalisableRange<float> range (
            own.start, own.end,
            [this, own] (float, float, float normalised) { return std::isnan (normalised) ? current() : own.convertFrom0to1 (normalised); },
            [own] (float, float, float value) { return own.convertTo0to1 (value); },
            [own] (float, float, float value) { return own.snapToLegalValue (value); });
        range.interval = own.interval;
        range.skew = own.skew;
        range.symmetricSkew = own.symmetricSkew;
        return range;
    }
};

// A switch stores the host's value as it comes: a value that is not finite is put back at
// once to the one before (NaN) or to the nearest end.
class FiniteBool final : public juce::AudioParameterBool
{
public:
    using AudioParameterBool::AudioParameterBool;

private:
    std::atomic<float> lastFinite { get() ? 1.0f : 0.0f };

    void valueChanged (bool) override
    {
        // Through the base, whose setValue and getValue are the framework's own.
        auto& parameter = static_cast<juce::AudioProcessorParameter&> (*this);
        const float stored = parameter.getValue();
        if (std::isfinite (stored))
            lastFinite = stored;
        else
            parameter.setValue (std::isnan (stored) ? lastFinite.load() : (stored > 0.0f ? 1.0f : 0.0f));
    }
};

} // namespace tavrel
