#pragma once

// The output guard, the last stage of every block: it keeps samples that are not finite,
// sudden peaks, a sustained excessive level and runaway values inside the effect chain
// from reaching the host. It measures each block; when a limit is crossed it trips: the
// output fades to silence within about 2 ms, stays muted for 0.35 s and comes back over
// 0.3 s, and the caller resets the synthesizer. A fade-in after `prepare` and a hard
// limit of half full scale belong to it too.
//
// The guard runs on the audio thread and keeps no text: a trip is a small record of
// numbers (handed over by LatestGuardTrip), which the message thread turns into the
// safety log's line.

#include "synth/fx_chain.h"

#include <juce_audio_basics/juce_audio_basics.h>

#include <array>
#include <cstdint>

namespace tavrel
{

enum class GuardReason : std::int32_t
{
    none = 0,
    invalidSamples = 1,   // a sample that is not finite
    peak = 2,             // a block peak above 0.95
    runaway = 3,          // a stage peak inside the effect chain above 20, or not finite
    sustainedLevel = 4    // the smoothed level, volume divided out, above 0.22
};

// What the guard saw when it tripped.
struct GuardTrip
{
    GuardReason reason = GuardReason::none;
    float value = 0.0f;                             // the peak, stage peak or level the reason names
    std::array<float, numFxStages> stagePeaks {};   // the effect chain's stage peaks of the block
    float peak = 0.0f;                              // the block's output peak
    double sampleRate = 44100.0;
};

// "invalid samples", "peak 0.97", "internal runaway 25.0" or "sustained level 0.23".
juce::String describeGuardReason (const GuardTrip&);

class OutputGuard
{
public:
    static constexpr float peakLimit = 0.95f;
    static constexpr float levelLimit = 0.22f;
    static constexpr float stageLimit = 20.0f;
    static constexpr float outputLimit = 0.5f;
    static constexpr double muteSeconds = 0.35;
    static constexpr double recoverySeconds = 0.3;   // also the fade-in after prepare

    // Sets the rates for the sample rate and fades the output in from silence.
    void prepare (double sampleRate) noexcept;

    // Measures the block over its first two channels together with the effect chain's
    // stage peaks; `volumeGain` (the linear "volume") is divided out of the level. Trips
    // when a limit is crossed and no mute runs: returns true, and `lastTrip` tells why.
    bool measure (const juce::AudioBuffer<float>& block, const std::array<float, numFxStages>& stagePeaks,
                  float volumeGain) noexcept;

    // The same for a block of n samples that are all zero, without reading them.
    bool measureSilence (int n, const std::array<float, numFxStages>& stagePeaks, float volumeGain) noexcept;

    // Applies the fade-in and the mute and limits channels 0 and 1 to +-0.5, in place;
    // samples that are not finite become 0 and channels from 2 on are silenced.
    void applyGain (juce::AudioBuffer<float>& block) noexcept;

    // The same for n samples that are all zero: they stay so, and the fade-in and the
    // mute run on over them.
    void passSilence (int n) noexcept;

    bool isMuting() const noexcept { return muteSamples > 0; }
    const GuardTrip& lastTrip() const noexcept { return trip; }

private:
    double sampleRate = 44100.0;
    float fadeGain = 0.0f;
    float fadeStep = (float) (1.0 / (recoverySeconds * 44100.0));
    float muteGain = 1.0f;
    float muteFall = 0.0f;           // the mute gain's factor per sample: a 2 ms fall
    std::int32_t muteSamples = 0;
    float level = 0.0f;              // smoothed over 100 ms
    bool invalidSample = false;
    GuardTrip trip;

    bool judge (int n, int channels, float blockPeak, double sumSquares, const std::array<float, numFxStages>& stagePeaks,
                float volumeGain) noexcept;
    // One sample's step of the fade-in and the mute.
    void stepGains (float& fade, float& mute, std::int32_t& muteLeft) const noexcept;
};

} // namespace tavrel
