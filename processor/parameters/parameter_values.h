#pragma once

// Reads the instrument's parameters in real units, from any thread and without string
// look-ups, so the audio thread can read them every block. Every value read is finite
// and inside its parameter's range, whatever reached the parameter: a NaN reads as the
// default, an infinity as the nearest end.

#include "processor/parameters/parameters.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <array>
#include <atomic>

namespace tavrel
{

class ParameterValues
{
public:
    // Caches every parameter of the tree; the tree must outlive this reader.
    explicit ParameterValues (juce::AudioProcessorValueTreeState& tree);

    // The real value, finite and in range.
    float operator[] (ParamKey key) const noexcept;

    // The real value truncated toward zero: a choice's index, an int's value.
    int integer (ParamKey key) const noexcept { return (int) (*this)[key]; }

    bool isOn (ParamKey key) const noexcept { return (*this)[key] > 0.5f; }

    // Sets a real value through the host, as the processor's own changes must go. A NaN
    // sets the default, an infinity the nearest end; others are held within the range.
    void setFromProcessor (ParamKey key, float realValue) const noexcept;

    // The same for a parameter named at run time (a stored slot, a preset, a state); an
    // identifier that is no parameter of this version is skipped (false).
    bool setStoredValue (const juce::String& id, float realValue) const noexcept;

    // A value from outside (a stored record) as the parameter can take it: finite, in range.
    float sane (ParamKey key, float realValue) const noexcept { return sane (entries[(size_t) key.index], realValue); }

    // True when a parameter of that name exists and the value lies in its range: a stored
    // value outside it was not written by this instrument and is not taken.
    bool accepts (const juce::String& id, float realValue) const noexcept;

    // The real value of a parameter named at run time; `fallback` when there is none.
    float valueOf (const juce::String& id, float fallback = 0.0f) const noexcept;

    juce::RangedAudioParameter& parameter (ParamKey key) const noexcept { return *entries[(size_t) key.index].parameter; }

private:
    struct Entry
    {
        std::atomic<float>* raw = nullptr;
        juce::RangedAudioParameter* parameter = nullptr;
        float min = 0.0f;
        float max = 1.0f;
        float fallback = 0.0f;
    };

    std::array<Entry, numParameters> entries {};

    static float sane (const Entry&, float realValue) noexcept;
    const Entry* find (const juce::String& id) const noexcept;
    static void set (const Entry&, float realValue) noexcept;
};

} // namespace tavrel
