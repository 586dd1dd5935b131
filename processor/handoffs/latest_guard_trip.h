#pragma once

#include "processor/audio/output_guard.h"

#include <array>
#include <atomic>
#include <cstdint>

namespace tavrel
{

// The latest trip, handed from the audio thread to the message thread. The writer never
// waits: it marks the record busy while it writes, and a reader copies it again when a
// write ran meanwhile (trips come at most every 0.35 s, so a reader rarely retries).
class LatestGuardTrip
{
public:
    void publish (const GuardTrip&) noexcept;
    GuardTrip read() const noexcept;

private:
    std::atomic<std::uint32_t> sequence { 0 };   // odd while a write runs
    std::atomic<std::int32_t> reason { 0 };
    std::atomic<float> value { 0.0f };
    std::array<std::atomic<float>, numFxStages> stagePeaks {};
    std::atomic<float> peak { 0.0f };
    std::atomic<double> sampleRate { 44100.0 };
};

} // namespace tavrel
