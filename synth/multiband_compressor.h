#pragma once

// A three-band compressor (crossovers at 140 Hz and 2600 Hz) that pushes loud bands
// down and lifts quiet ones. Both channels share the band gains. With freeze the band
// gains can only fall.

#include "synth/crossover_lanes.h"

namespace tavrel
{

class MultibandCompressor
{
public:
    static constexpr int numBands = 3;   // low, mid, high

    // Ready at 44100 Hz until prepared.
    MultibandCompressor();

    // Prepares the crossovers for two channels at the sample rate and clears every state.
    void prepare (double sampleRate);

    // Clears the crossovers, the band envelopes and the smoothed band gains.
    void reset() noexcept;

    // Processes both channels in place. amount 0..1 scales the gain curve and adds up to
    // 3 dB of make-up; below 0.01 the stage passes the signal through and keeps its state.
    // A non-finite input or state clears the stage and silences the call.
    void process (float* left, float* right, int n, float amount, bool freeze) noexcept;

    // Nothing left to sound: the crossovers' states are faint (see restLevel) and every
    // band's envelope lies below the lowest level the gain curve lifts.
    bool isAtRest() const noexcept;

    // Clears what is left in the crossovers.
    void settle() noexcept;

    // A resting call of n silent samples: the envelopes fall and the gains return to 0 dB.
    void keepTime (int n) noexcept;

private:
    CrossoverLanes crossover140, crossover2600;
    // Lane by lane: the low, mid and high band, and a spare lane that nothing reads.
    FloatLanes envelope {}, smoothedGainDb {};
    float sampleRate = 44100.0f;

    void compress (float* left, float* right, int n, float amount, bool freeze) noexcept;
};

} // namespace tavrel
