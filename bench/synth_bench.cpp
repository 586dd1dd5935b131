#include "sound/sound_design.h"
#include "synth/synth_engine.h"

#include <benchmark/benchmark.h>

#include <memory>

namespace
{

using namespace tavrel;

constexpr double sampleRate = 48000.0;
constexpr int blockSize = 512;
constexpr int rageLead = 0;

void reportRealTime (benchmark::State& state, int blocksPerIteration)
{
    state.counters["x_realtime"] = benchmark::Counter (blocksPerIteration * blockSize / sampleRate,
                                                       benchmark::Counter::kIsIterationInvariantRate);
}

std::unique_ptr<SoundDesign> startDesign (int archetype, int seed)
{
    auto design = std::make_unique<SoundDesign>();
    buildSoundDesign (startPosition(), { .mutation = 0.3f, .archetype = archetype, .seed = seed, .vibe = 1, .srcA = 0, .srcB = 0 }, *design);
    return design;
}

// The next seed from `seed` on whose start-position design plays seven unison copies.
int widestUnisonSeed (int seed)
{
    for (;; ++seed)
    {
        SynthPatch patch;
        buildPatch (*startDesign (rageLead, seed), 1.0f, patch);
        if (patch.unison == SynthVoice::maxUnison)
            return seed;
    }
}

// An engine playing held keys, one 512-sample block at a time as the audio thread does:
// the voices alone, or followed by the master effect chain.
struct Session
{
    std::unique_ptr<SynthEngine> engine = std::make_unique<SynthEngine>();
    juce::AudioBuffer<float> buffer { 2, blockSize };
    EngineControls controls;
    bool effects;

    Session (const SoundDesign& design, const EngineControls& engineControls, bool withEffects)
        : controls (engineControls), effects (withEffects)
    {
        engine->prepare (sampleRate, 4096);
        engine->setSound (&design);
        engine->updatePatch (blockSize, controls);
    }

    void hold (int keys)
    {
        for (int k = 0; k < keys; ++k)
            engine->noteOn (36 + 3 * k, 0.8f, controls);
    }

    void block() noexcept
    {
        buffer.clear();
        engine->updatePatch (blockSize, controls);
        engine->renderBlock (buffer, 0, blockSize, controls);
        if (effects)
            engine->processMasterFx (buffer, controls);
        benchmark::DoNotOptimize (buffer.getReadPointer (0));
    }
};

// Sixteen voices of seven unison copies each, a morph design set and a wavetable
// crossfade always running: every iteration starts a new crossfade and plays the
// 16 blocks (0.17 s) of it. effects:1 adds the master effect chain.
void worstCase (benchmark::State& state)
{
    const int seedA = widestUnisonSeed (0), seedB = widestUnisonSeed (seedA + 1);
    const auto a = startDesign (rageLead, seedA);
    const auto b = startDesign (rageLead, seedB);
    const auto morph = startDesign (rageLead, widestUnisonSeed (seedB + 1));
    auto scratch = std::make_unique<SoundDesign>();

    EngineControls controls;
    controls.influence = 1.0f;
    controls.morph = 0.5f;
    controls.edits.rhythmMode = rhythmOff;   // every key holds a voice
    controls.edits.voiceMode = 0;
    Session session (*a, controls, state.range (0) != 0);
    session.engine->setMorphDesign (morph.get());
    session.hold (SynthEngine::numVoices);

    bool toB = true;
    for (auto _ : state)
    {
        session.engine->beginWavetableCrossfade (*scratch);
        session.engine->setSound (toB ? b.get() : a.get());
        toB = ! toB;
        for (int i = 0; i < 16; ++i)
            session.block();
    }
    state.counters["unison"] = session.engine->getTargetPatch().unison;
    reportRealTime (state, 16);
}

// Eight keys held on one instrument of each synthesis method: Synth Lead (wavetable),
// E-Piano (FM), Guitar (pluck) and Choir (vocal). effects:1 adds the master effect chain.
void typicalPatch (benchmark::State& state)
{
    const auto design = startDesign ((int) state.range (0), 0);
    EngineControls controls;
    controls.edits.rhythmMode = rhythmOff;
    controls.edits.voiceMode = 0;
    Session session (*design, controls, state.range (1) != 0);
    session.hold (8);
    for (auto _ : state)
        for (int i = 0; i < 16; ++i)
            session.block();
    state.counters["archetype"] = session.engine->getTargetPatch().archetype;
    state.counters["engine"] = session.engine->getTargetPatch().engine;
    state.counters["unison"] = session.engine->getTargetPatch().unison;
    reportRealTime (state, 16);
}

// Twelve checkmate sounds at once, every move voice busy with the heaviest sound: five
// partials, a capture's noise and drive, the check's ring modulation and, from a position
// with the king in danger, the tremolo. Each iteration starts the twelve afresh and plays
// 32 blocks (0.34 s) of them; no key is held. Real time needs x_realtime above 1; the
// move sounds' share of one core is 1 / x_realtime.
void mateSounds (benchmark::State& state)
{
    auto design = startDesign (rageLead, 0);
    design->features.material = 0.4f;
    design->features.tension = 0.6f;
    design->features.kingDanger = 0.8f;
    EngineControls controls;
    controls.edits.rhythmMode = rhythmOff;
    Session session (*design, controls, false);
    for (int i = 0; i < 200; ++i)
        session.engine->updatePatch (blockSize, controls);   // the smoothed features settle

    for (auto _ : state)
    {
        for (int i = 0; i < SynthEngine::numMoveVoices; ++i)
        {
            MoveSoundEvent mate { .kind = 6, .side = i % 2 == 0 ? 1 : -1, .pitchFrom = 52.0f + (float) i,
                                  .pitchTo = 60.0f + (float) i, .captured = 1 + i % 5, .check = true, .mate = true };
            session.engine->triggerMoveSound (mate, controls);
        }
        for (int i = 0; i < 32; ++i)
            session.block();
    }
    reportRealTime (state, 32);
}

BENCHMARK (worstCase)->ArgName ("effects")->DenseRange (0, 1)->Unit (benchmark::kMillisecond);
BENCHMARK (typicalPatch)->ArgNames ({ "archetype", "effects" })->ArgsProduct ({ { 1, 32, 5, 7 }, { 0, 1 } })->Unit (benchmark::kMillisecond);
BENCHMARK (mateSounds)->Unit (benchmark::kMillisecond);

} // namespace
