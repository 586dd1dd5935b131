// Work that makes the audio path cheaper must not change what it plays. A second of each
// benchmark patch is rendered and compared with samples stored from an earlier render:
// the difference must stay below -90 dB of the reference's RMS.
//
// After a change meant to be heard, store new references with
//   TAVREL_STORE_REFERENCE_RENDERS=1 processor_tests --gtest_filter='SoundEquivalence.*'

#include "tests/support/processor/processor_fixture.h"

#include "sound/sound_design.h"
#include "synth/synth_engine.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

namespace tavrel
{
namespace
{

constexpr int renderBlockSize = 512;
constexpr int secondInBlocks = 94;
constexpr int storedStride = 61;   // a prime, so the stored samples fall on every phase of a block
constexpr double allowedDifference = 3.1622776e-5;   // -90 dB

// Every stride-th sample of both channels, left and right interleaved.
struct Render
{
    std::vector<float> kept;

    void keep (const juce::AudioBuffer<float>& block, int blockIndex)
    {
        for (int i = 0; i < block.getNumSamples(); ++i)
            if ((blockIndex * renderBlockSize + i) % storedStride == 0)
                for (int channel = 0; channel < 2; ++channel)
                    kept.push_back (block.getSample (channel, i));
    }
};

std::string referencePath (const std::string& name) { return std::string (TAVREL_REFERENCE_RENDERS) + "/" + name + ".txt"; }

void store (const std::string& name, const Render& render)
{
    std::ofstream file (referencePath (name));
    file.precision (9);
    for (const float x : render.kept)
        file << x << '\n';
}

std::vector<float> stored (const std::string& name)
{
    std::ifstream file (referencePath (name));
    std::vector<float> samples;
    for (float x; file >> x;)
        samples.push_back (x);
    return samples;
}

void expectSameSound (const std::string& name, const Render& render)
{
    if (std::getenv ("TAVREL_STORE_REFERENCE_RENDERS") != nullptr)
        return store (name, render);

    const auto reference = stored (name);
    ASSERT_EQ (reference.size(), render.kept.size()) << "no stored render for " << name;
    double signal = 0.0, error = 0.0;
    for (size_t i = 0; i < reference.size(); ++i)
    {
        signal += (double) reference[i] * reference[i];
        error += ((double) render.kept[i] - reference[i]) * ((double) render.kept[i] - reference[i]);
    }
    ASSERT_GT (signal, 0.0) << name << " is silent";
    EXPECT_LT (std::sqrt (error / signal), allowedDifference) << name;
}

// The processor as a host plays it: an 8-note chord from the first block, through
// processBlock with its effects, its volume and its output guard.
class SoundEquivalence : public test::ProcessorTest
{
protected:
    Render chord (bool everyEffect)
    {
        if (everyEffect)
            for (const auto& [id, value] : { std::pair { ParamIds::reverb, 1.0f }, { ParamIds::delay, 1.0f },
                                             { ParamIds::drive, 0.6f }, { ParamIds::lofiAdd, 0.5f }, { ParamIds::wobbleAdd, 0.5f },
                                             { ParamIds::chorusAmt, 2.0f }, { ParamIds::ottAmt, 2.0f }, { ParamIds::haasAdd, 10.0f } })
                set (id, value);
        processor->prepareToPlay (sampleRate, renderBlockSize);

        Render render;
        juce::AudioBuffer<float> buffer (2, renderBlockSize);
        for (int b = 0; b < secondInBlocks; ++b)
        {
            juce::MidiBuffer midi;
            if (b == 0)
                for (const int note : { 48, 55, 60, 64, 67, 71, 74, 79 })
                    midi.addEvent (juce::MidiMessage::noteOn (1, note, (juce::uint8) 100), 0);
            processor->processBlock (buffer, midi);
            render.keep (buffer, b);
        }
        return render;
    }
};

std::unique_ptr<SoundDesign> startDesign (int seed)
{
    auto design = std::make_unique<SoundDesign>();
    buildSoundDesign (startPosition(), { .mutation = 0.3f, .archetype = 0, .seed = seed, .vibe = 1, .srcA = 0, .srcB = 0 }, *design);
    return design;
}

int widestUnisonSeed (int seed)
{
    for (;; ++seed)
    {
        SynthPatch patch;
        buildPatch (*startDesign (seed), 1.0f, patch);
        if (patch.unison == SynthVoice::maxUnison)
            return seed;
    }
}

// The voices' heaviest work: sixteen voices of seven unison copies, a morph design and a
// wavetable crossfade begun twice in the second.
Render voicesWorstCase (double sampleRate)
{
    const int seedA = widestUnisonSeed (0), seedB = widestUnisonSeed (seedA + 1);
    const auto a = startDesign (seedA);
    const auto b = startDesign (seedB);
    const auto morph = startDesign (widestUnisonSeed (seedB + 1));
    auto scratch = std::make_unique<SoundDesign>();

    EngineControls controls;
    controls.influence = 1.0f;
    controls.morph = 0.5f;
    controls.edits.rhythmMode = rhythmOff;
    controls.edits.voiceMode = 0;
    auto engine = std::make_unique<SynthEngine>();
    engine->prepare (sampleRate, renderBlockSize);
    engine->setSound (a.get());
    engine->setMorphDesign (morph.get());
    engine->updatePatch (renderBlockSize, controls);
    for (int k = 0; k < SynthEngine::numVoices; ++k)
        engine->noteOn (36 + 3 * k, 0.8f, controls);

    Render render;
    juce::AudioBuffer<float> buffer (2, renderBlockSize);
    for (int i = 0; i < secondInBlocks; ++i)
    {
        if (i % (secondInBlocks / 2) == 0)
        {
            engine->beginWavetableCrossfade (*scratch);
            engine->setSound (i == 0 ? b.get() : a.get());
        }
        buffer.clear();
        engine->updatePatch (renderBlockSize, controls);
        engine->renderBlock (buffer, 0, renderBlockSize, controls);
        render.keep (buffer, i);
    }
    return render;
}

TEST_F (SoundEquivalence, DefaultSoundChordThroughProcessBlock) { expectSameSound ("default_chord", chord (false)); }

TEST_F (SoundEquivalence, EveryEffectOnThroughProcessBlock) { expectSameSound ("every_effect_chord", chord (true)); }

TEST_F (SoundEquivalence, VoicesWorstCase) { expectSameSound ("voices_worst_case", voicesWorstCase (sampleRate)); }

} // namespace
} // namespace tavrel
