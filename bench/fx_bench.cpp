/*
 * Times the reverb, the multiband compressor and the whole effect chain on 512-sample stereo
 * blocks at 48 kHz. The block benchmarks feed the same signal again and again to one processor,
 * whose state carries over between iterations. The tail benchmarks play a burst and then silence
 * into a snapshot before timing starts, and copy that snapshot at the start of each iteration.
 * Results are reported as a multiple of real time.
 */
#include "synth/fx_chain.h"
#include "synth/multiband_compressor.h"
#include "synth/reverb.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>
#include <numbers>
#include <vector>

namespace
{

using namespace tavrel;

constexpr double sampleRate = 48000.0;
constexpr int blockSize = 512;
// 48000 / 512 is 93.75, cut to 93, so a "second" here is 93 * 512 = 47616 samples, or 0.992 s.
constexpr int blocksPerSecond = (int) (sampleRate / blockSize);

struct Block
{
    std::vector<float> left = std::vector<float> (blockSize), right = std::vector<float> (blockSize);
};

// The fixed seed gives the same samples on every call. One sequence fills the left channel and
// then runs on into the right, so the two differ.
Block noiseBlock (float amplitude)
{
    Block block;
    std::uint32_t seed = 12345;
    for (auto* channel : { &block.left, &block.right })
        for (auto& x : *channel)
        {
            seed = 1664525u * seed + 1013904223u;
            // The upper 24 bits of the seed, divided by 2^23, lie from 0 to just under 2; taking 1
            // away centres them, so samples run from -amplitude to just under +amplitude.
            x = amplitude * ((float) (seed >> 8) / 8388608.0f - 1.0f);
        }
    return block;
}

// The two stages as the effect chain runs them: the reverb renders a wet block from the
// send, and the compressor works on it in place.
struct Stages
{
    Reverb reverb;
    MultibandCompressor compressor;
    Block wet;

    Stages()
    {
        reverb.prepare (sampleRate);
        compressor.prepare (sampleRate);
    }

    void run (const Block& send) noexcept
    {
        reverb.process (send.left.data(), send.right.data(), wet.left.data(), wet.right.data(), blockSize, 0.95f, 0.02f, false);
        compressor.process (wet.left.data(), wet.right.data(), blockSize, 0.8f, false);
    }
};

// Every stage of the chain at work: the 300 Hz and 3300 Hz tones are strong enough to
// engage both bands of the dynamic EQ.
FxParams everyEffectOn()
{
    FxParams p;
    p.lofi = 0.3f;
    p.lofiBits = 10.0f;
    p.chorus = 0.4f;
    p.wobble = 0.3f;
    p.delayMix = 0.3f;
    p.delayFeedback = 0.4f;
    p.reverbMix = 0.4f;
    p.reverbSize = 0.95f;
    p.ott = 0.8f;
    p.lowCut = 120.0f;
    p.width = 0.8f;
    p.drive = 0.5f;
    p.haas = 12.0f;
    p.userDrive = 0.3f;
    p.userHaas = 5.0f;
    p.chorusBoost = 0.5f;
    return p;
}

// The noise differs between the channels while the tones are the same in both. The peaks stay
// within 0.1 + 0.2 + 0.2 = 0.5.
Block mixBlock()
{
    auto block = noiseBlock (0.1f);
    for (int i = 0; i < blockSize; ++i)
    {
        const double t = i / sampleRate;
        const auto tones = (float) (0.2 * std::sin (2.0 * std::numbers::pi * 300.0 * t) + 0.2 * std::sin (2.0 * std::numbers::pi * 3300.0 * t));
        block.left[(size_t) i] += tones;
        block.right[(size_t) i] += tones;
    }
    return block;
}

void reportRealTime (benchmark::State& state, int blocksPerIteration)
{
    // Seconds of audio per iteration, which the library turns into a rate: one block is 512 /
    // 48000 = 10.67 ms, so an iteration taking 0.1 ms reports about 107.
    state.counters["x_realtime"] = benchmark::Counter (blocksPerIteration * blockSize / sampleRate,
                                                       benchmark::Counter::kIsIterationInvariantRate);
}

void reverbBlock (benchmark::State& state)
{
    Reverb reverb;
    reverb.prepare (sampleRate);
    const auto send = noiseBlock (0.3f);
    Block out;
    for (auto _ : state)
    {
        reverb.process (send.left.data(), send.right.data(), out.left.data(), out.right.data(), blockSize, 0.95f, 0.02f, false);
        benchmark::DoNotOptimize (out.left.data());
    }
    reportRealTime (state, 1);
}

void compressorBlock (benchmark::State& state)
{
    MultibandCompressor compressor;
    compressor.prepare (sampleRate);
    const auto input = noiseBlock (0.3f);
    Block block;
    for (auto _ : state)
    {
        // The compressor overwrites its buffer, so without a fresh copy each iteration would
        // compress the previous one's output. The copy is part of the measured time.
        block = input;
        compressor.process (block.left.data(), block.right.data(), blockSize, 0.8f, false);
        benchmark::DoNotOptimize (block.left.data());
    }
    reportRealTime (state, 1);
}

// One second of silence through both stages, the given number of seconds into the tail
// of a half-second noise burst. The end of a minute-long tail must cost no more than
// its start: no denormals linger in the lines.
void reverbTailSecond (benchmark::State& state)
{
    const auto burst = noiseBlock (0.5f);
    const Block silent;
    Stages snapshot;
    // Integer division gives 46 blocks, about 0.49 s.
    for (int i = 0; i < blocksPerSecond / 2; ++i)
        snapshot.run (burst);
    // An argument of 59 runs 59 * 93 = 5487 silent blocks, about 58.5 s, before timing starts; 0
    // skips the loop, and the timed second follows the burst directly.
    for (int i = 0; i < state.range (0) * blocksPerSecond; ++i)
        snapshot.run (silent);

    Stages stages;
    for (auto _ : state)
    {
        // Puts every iteration at the same point of the tail; otherwise each would start a second
        // deeper into the silence than the one before.
        stages = snapshot;
        for (int i = 0; i < blocksPerSecond; ++i)
            stages.run (silent);
        benchmark::DoNotOptimize (stages.wet.left.data());
    }
    reportRealTime (state, blocksPerSecond);
}

void chainBlock (benchmark::State& state)
{
    FxChain chain;
    chain.prepare (sampleRate, blockSize);
    const auto params = everyEffectOn();
    const auto input = mixBlock();
    Block block;
    for (auto _ : state)
    {
        block = input;
        chain.process (block.left.data(), block.right.data(), blockSize, params);
        benchmark::DoNotOptimize (block.left.data());
    }
    reportRealTime (state, 1);
}

// As reverbTailSecond, for the whole chain with every effect on.
void chainTailSecond (benchmark::State& state)
{
    const auto params = everyEffectOn();
    const auto burst = mixBlock();
    const Block silent;
    Block block;
    FxChain snapshot;
    snapshot.prepare (sampleRate, blockSize);
    // The chain works in place, so the input is first copied into the shared block, which keeps
    // the burst and the silence unchanged for the next call.
    const auto run = [&] (FxChain& chain, const Block& input)
    {
        block = input;
        chain.process (block.left.data(), block.right.data(), blockSize, params);
    };
    for (int i = 0; i < blocksPerSecond / 2; ++i)
        run (snapshot, burst);
    for (int i = 0; i < state.range (0) * blocksPerSecond; ++i)
        run (snapshot, silent);

    // Needs no prepare() of its own, as it is assigned from the prepared snapshot before its first
    // block.
    FxChain chain;
    for (auto _ : state)
    {
        chain = snapshot;
        for (int i = 0; i < blocksPerSecond; ++i)
            run (chain, silent);
        benchmark::DoNotOptimize (block.left.data());
    }
    reportRealTime (state, blocksPerSecond);
}

BENCHMARK (chainBlock)->Unit (benchmark::kMicrosecond);
BENCHMARK (chainTailSecond)->Arg (0)->Arg (59)->Unit (benchmark::kMillisecond);
BENCHMARK (reverbBlock)->Unit (benchmark::kMicrosecond);
BENCHMARK (compressorBlock)->Unit (benchmark::kMicrosecond);
BENCHMARK (reverbTailSecond)->Arg (0)->Arg (59)->Unit (benchmark::kMillisecond);

} // namespace
