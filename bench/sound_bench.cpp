/*
 * Times four stages of the sound computation on fixed inputs: building a design from a chess
 * position, rendering a wavetable set, measuring board features, and deriving the patch for one
 * audio block. Each benchmark prepares its inputs before the timed loop, so parsing and allocation
 * stay out of the result. Those that cycle use a counter modulo the input count, and a result goes
 * to DoNotOptimize in each iteration to keep the compiler from dropping the work.
 */
#include "chess/notation.h"
#include "sound/patch_edits.h"
#include "sound/sound_design.h"
#include "synth/engine_controls.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

namespace
{

// Parses boards ranging from the full starting position to a four-piece ending. A FEN that fails
// to parse is left out, and callers take a counter modulo the size, so at least one must parse.
std::vector<tavrel::ChessPosition> variedPositions()
{
    const char* const fens[] = {
        "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1",
        "r1bqkb1r/pppp1ppp/2n2n2/4p3/2B1P3/5N2/PPPP1PPP/RNBQK2R w KQkq - 4 4",
        "r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1",
        "r1bq1rk1/pp2bppp/2n1pn2/3p4/2PP4/2N1PN2/PP3PPP/R1BQKB1R w KQ - 0 8",
        "r4rk1/1pp1qppp/p1np1n2/2b1p1B1/2B1P1b1/P1NP1N2/1PP1QPPP/R4RK1 w - - 0 10",
        "8/2p5/3p4/KP5r/1R3p1k/8/4P1P1/8 w - - 0 1",
        "6k1/5ppp/8/8/8/8/5PPP/3R2K1 b - - 0 30",
        "4k3/8/8/3q4/4P3/8/8/4K3 w - - 0 1",
    };
    std::vector<tavrel::ChessPosition> positions;
    for (const auto* fen : fens)
    {
        tavrel::ChessPosition position;
        if (tavrel::positionFromFen (position, fen))
            positions.push_back (position);
    }
    return positions;
}

// One design per iteration, cycling through positions, seeds, archetypes and evolve
// settings: the reported time is the time per design.
void buildSoundDesignPerMove (benchmark::State& state)
{
    const auto positions = variedPositions();
    auto design = std::make_unique<tavrel::SoundDesign>();
    int k = 0;
    for (auto _ : state)
    {
        const auto& position = positions[(size_t) k % positions.size()];
        // The seed is k itself, so inputs differ between iterations even when a position returns.
        // For example, k = 7 passes archetype -1, while k = 8 passes archetype 8 with vibe 2, srcB
        // 1 and evolve 2.
        tavrel::buildSoundDesign (position,
                                  { .mutation = 0.3f, .archetype = k % 7 == 0 ? -1 : k % 33, .seed = k, .vibe = k % 3,
                                    .srcA = 0, .srcB = k % 3 - 1, .evolve = k % 3 },
                                  *design);
        benchmark::DoNotOptimize (design->hash);
        ++k;
    }
}

void renderOneWavetableSet (benchmark::State& state)
{
    // The spectrum is computed once, so the loop times only the rendering into a set that is
    // reused.
    const auto spectrum = tavrel::waveformSpectrum (tavrel::sawWave);
    auto set = std::make_unique<tavrel::WavetableSet>();
    for (auto _ : state)
    {
        tavrel::renderWavetableSet (spectrum, *set);
        benchmark::DoNotOptimize (set->levels[0][1]);
    }
}

void measureBoardFeaturesOfPositions (benchmark::State& state)
{
    const auto positions = variedPositions();
    size_t k = 0;
    for (auto _ : state)
        benchmark::DoNotOptimize (tavrel::measureBoardFeatures (positions[k++ % positions.size()]));
}

// The patch work of one audio block while morphing: the sound's patch and the morph
// target's, each built, edited and pushed by the board, blended, and the live patch glided
// toward the result. Designs cycle through positions, archetypes and evolve settings.
void patchPipelinePerBlock (benchmark::State& state)
{
    const auto positions = variedPositions();
    std::vector<std::unique_ptr<tavrel::SoundDesign>> designs;
    for (int k = 0; k < 8; ++k)
    {
        designs.push_back (std::make_unique<tavrel::SoundDesign>());
        tavrel::buildSoundDesign (positions[(size_t) k % positions.size()], { .archetype = k * 4, .seed = k, .vibe = 1, .evolve = k % 3 },
                                  *designs.back());
    }

    tavrel::EngineControls controls;
    controls.edits.hits = 5;
    controls.edits.rotate = 2;
    controls.edits.chorusAmt = 1.5f;
    controls.edits.attack = 0.8f;
    controls.morph = 0.4f;

    // live is carried from one iteration to the next, so each glide starts where the last one
    // ended.
    tavrel::SynthPatch target, morphTarget, live;
    const auto derive = [&] (const tavrel::SoundDesign& design, tavrel::SynthPatch& patch)
    {
        tavrel::buildPlayablePatch (design, controls.edits, controls.influence, controls.humanSide, patch);
    };

    size_t k = 0;
    for (auto _ : state)
    {
        derive (*designs[k % designs.size()], target);
        // The neighbouring design is the morph target; the modulo wraps, so design 7 is paired
        // with design 0.
        derive (*designs[(k + 1) % designs.size()], morphTarget);
        tavrel::morphPatch (target, morphTarget, controls.morph);
        // The step matches 1 - exp(-t / 0.2): t = 512 / 48000 = 0.0107 s gives about 0.052. It
        // must follow the blend above, which writes its result into target.
        tavrel::morphPatch (live, target, 0.052f);   // 512 samples at 48 kHz, 0.2 s glide
        benchmark::DoNotOptimize (live.cutoff);
        ++k;
    }
}

BENCHMARK (buildSoundDesignPerMove)->Unit (benchmark::kMicrosecond);
BENCHMARK (patchPipelinePerBlock)->Unit (benchmark::kMicrosecond);
BENCHMARK (renderOneWavetableSet)->Unit (benchmark::kMicrosecond);
BENCHMARK (measureBoardFeaturesOfPositions)->Unit (benchmark::kMicrosecond);

} // namespace
