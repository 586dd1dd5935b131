#include "processor/exports/offline_render.h"

#include <algorithm>
#include <cmath>
#include <span>

namespace tavrel
{

namespace
{
    // The effect chain already ends below this; a fault upstream must not reach a file.
    constexpr float largestSample = 0.5f;

    void keepSamplesSafe (juce::AudioBuffer<float>& audio) noexcept
    {
        for (int channel = 0; channel < audio.getNumChannels(); ++channel)
            for (auto& sample : std::span (audio.getWritePointer (channel), (size_t) audio.getNumSamples()))
                sample = std::isfinite (sample) ? std::clamp (sample, -largestSample, largestSample) : 0.0f;
    }
}

OfflineSynth::OfflineSynth (const RenderSound& renderSound, int maxSlice)
    : sound (renderSound), storage (2, maxSlice)
{
    synth->prepare (renderSampleRate, maxSlice);
}

void OfflineSynth::begin (int numSamples, double beat) noexcept
{
    // A view of the first numSamples: the effect chain runs over the whole buffer it is given.
    slice.setDataToReferTo (storage.getArrayOfWritePointers(), 2, std::min (numSamples, storage.getNumSamples()));
    slice.clear();
    synth->setTransport (beat, sound.tempo, true);
    synth->updatePatch (slice.getNumSamples(), sound.controls);
}

const juce::AudioBuffer<float>& OfflineSynth::finish() noexcept
{
    synth->renderBlock (slice, 0, slice.getNumSamples(), sound.controls);
    synth->processMasterFx (slice, sound.controls);
    keepSamplesSafe (slice);
    return slice;
}

} // namespace tavrel
