#pragma once

// A feedback-delay-network reverb: a pre-delay, four diffusing all-passes and eight
// damped comb lines (four of them slowly modulated) fed back through a Hadamard matrix.
// It renders only the wet signal; the caller mixes it in. With freeze the tail holds
// and takes no new sound.

#include <array>
#include <cstdint>
#include <vector>

namespace tavrel
{

class Reverb
{
public:
    static constexpr int numCombs = 8;
    static constexpr int numAllPasses = 4;
    static constexpr std::array<float, numCombs> combMs { 31.7f, 37.1f, 41.3f, 43.9f, 47.9f, 53.3f, 59.1f, 67.3f };
    static constexpr std::array<float, numAllPasses> allPassMs { 4.77f, 3.59f, 12.73f, 9.3f };

    // Ready at 44100 Hz until prepared.
    Reverb();

    // Sizes every line for the sample rate and clears it; the only call that allocates.
    void prepare (double sampleRate);

    // Clears every line, damping state and index, and the modulation phase.
    void reset() noexcept;

    // Renders n wet samples from the two sends. size 0..1 sets the decay time
    // (0.6 s to 3.2 s to -60 dB) and the line lengths; the pre-delay is at least one
    // sample and at most 0.12 s. A non-finite send (read only when not frozen) or state
    // clears the reverb and renders silence for the call.
    void process (const float* sendL, const float* sendR, float* outL, float* outR, int n,
                  float size, float preDelaySeconds, bool freeze) noexcept;

    // Nothing it holds can be heard any more: every line has been written with faint
    // samples only (see restLevel) for at least its length, and the damping is faint.
    bool isAtRest() const noexcept;

    // Clears what is left of a faint tail; the modulation keeps its phase.
    void settle() noexcept;

    // A resting call of n samples: the modulation and the lines' positions run on.
    void keepTime (int n) noexcept;

private:
    std::array<std::vector<float>, numCombs> combLines;
    std::array<std::vector<float>, numAllPasses> allPassLines;
    std::vector<float> preDelayLine;
    std::array<float, numCombs> damping {};
    std::array<std::int32_t, numCombs> combWrite {};
    std::array<std::int32_t, numAllPasses> allPassWrite {};
    std::int32_t preDelayWrite = 0;
    float modulationPhase = 0.0f;
    float sampleRate = 44100.0f;
    std::int64_t longestLine = 0;
    std::int64_t quietSamples = 0;   // since a line was last written above the rest level

    // Return the largest magnitude written into a line.
    float render (const float* sendL, const float* sendR, float* outL, float* outR, int n,
                  float size, float preDelaySeconds, bool freeze) noexcept;
    float delayAndDiffuse (const float* sendL, const float* sendR, float* diffused, int n,
                           std::int32_t preDelayRead, bool freeze) noexcept;
    void modulate (float* sine, float* cosine, int n, float phaseStep) noexcept;
};

} // namespace tavrel
