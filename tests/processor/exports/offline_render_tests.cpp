#include "processor/exports/game_render.h"
#include "processor/exports/loop_render.h"
#include "sound/archetypes.h"
#include "sound/scales.h"
#include "sound/synth_patch.h"
#include "tests/support/processor/game_fixture.h"

#include <vector>

namespace tavrel::test
{
namespace
{

// A render's audio kept in memory.
class MemoryOutput final : public RenderOutput
{
public:
    std::vector<float> left, right;

    bool write (const juce::AudioBuffer<float>& audio) override
    {
        left.insert (left.end(), audio.getReadPointer (0), audio.getReadPointer (0) + audio.getNumSamples());
        right.insert (right.end(), audio.getReadPointer (1), audio.getReadPointer (1) + audio.getNumSamples());
        return true;
    }
    bool shouldStop() override { return false; }
    void reportProgress (float) override {}

    float peak (size_t from, size_t to) const
    {
        float largest = 0.0f;
        for (size_t i = from; i < to; ++i)
            largest = std::max ({ largest, std::abs (left[i]), std::abs (right[i]) });
        return largest;
    }
};

// The chords of the bars in a key and scale of the job's own: i, vi, iv, vii in octave 3.
TEST (GameRenderPlan, ChordsRunThroughIViIvViiInOctaveThree)
{
    struct Case
    {
        int root, scale;
        std::array<std::array<int, 3>, 5> bars;
    };
    const Case cases[] {
        { 0, 5, { { { 48, 52, 55 }, { 57, 60, 64 }, { 53, 57, 60 }, { 59, 62, 65 }, { 48, 52, 55 } } } },   // C major
        { 9, 0, { { { 57, 60, 64 }, { 65, 69, 72 }, { 62, 65, 69 }, { 67, 71, 74 }, { 57, 60, 64 } } } },   // A minor
        { 0, 4, { { { 48, 53, 58 }, { 48, 53, 58 }, { 55, 60, 65 }, { 51, 55, 60 }, { 48, 53, 58 } } } },   // C minor pentatonic: vi is i again
    };
    ExportJob job;
    job.positions.assign (5, startPosition());
    job.moves.assign (4, ChessMove {});
    const auto design = std::make_unique<SoundDesign>();
    for (const auto& c : cases)
    {
        job.root = c.root;
        job.scale = c.scale;
        for (int bar = 0; bar < 5; ++bar)
        {
            const auto plan = planGameBar (job, bar, *design);
            ASSERT_TRUE (plan.hasChord);
            EXPECT_EQ (plan.chord, c.bars[(size_t) bar]) << "root " << c.root << " scale " << c.scale << " bar " << bar;
        }
        EXPECT_FALSE (planGameBar (job, 5, *design).hasChord) << "the tail has no chord";
        EXPECT_EQ (planGameBar (job, 5, *design).moveSoundCount, 0);
    }
}

// The move sound of every bar is the one the committing move played: in the key and scale
// of the sound that move brought, not the key the game ended in.
using GameRender = GameTest;

TEST_F (GameRender, AGameRendersTheMoveSoundsItsMovesPlayed)
{
    const char* moves[] { "e4", "d5", "exd5", "Qxd5", "Nc3", "Qe5+", "Be2", "Bg4", "Nf3", "Nc6", "O-O" };
    std::vector<std::vector<MoveSoundEvent>> played;
    std::vector<int> keys;
    for (const auto* move : moves)
    {
        opponentMove (move);
        played.push_back (moveSounds());
        keys.push_back (processor->published.keyRoot.load() * 6 + processor->published.scaleIndex.load());
    }
    EXPECT_NE (std::count (keys.begin(), keys.end(), keys.back()), (long) keys.size()) << "every move kept one key: the test shows nothing";

    ExportJob job;
    {
        const ProcessorLock::ScopedLockType held (processor->lock);
        const auto& game = processor->locked;
        job.positions.assign (game.positionHistory.begin(), game.positionHistory.begin() + game.plyCount + 1);
        job.moves.assign (game.moveHistory.begin(), game.moveHistory.begin() + game.plyCount);
    }
    job.sound.keys = readSoundKeyValues (processor->values);
    job.sound.evolve = processor->values.integer (ParamIds::evolve);

    const auto design = std::make_unique<SoundDesign>();
    for (size_t ply = 0; ply < played.size(); ++ply)
    {
        SCOPED_TRACE (moves[ply]);
        deriveSoundDesign (job.positions[ply + 1], job.sound.keys, job.sound.categoryMask, job.sound.evolve, *design);
        const auto plan = planGameBar (job, (int) ply + 1, *design);
        ASSERT_EQ (plan.moveSoundCount, (int) played[ply].size());
        for (size_t i = 0; i < played[ply].size(); ++i)
        {
            const auto& live = played[ply][i];
            const auto& rendered = plan.moveSounds[i];
            EXPECT_EQ (std::tie (rendered.kind, rendered.side, rendered.pitchFrom, rendered.pitchTo, rendered.pan, rendered.velocity,
                                 rendered.captured, rendered.check, rendered.mate, rendered.promotion),
                       std::tie (live.kind, live.side, live.pitchFrom, live.pitchTo, live.pan, live.velocity, live.captured, live.check,
                                 live.mate, live.promotion));
        }
    }
    EXPECT_EQ (planGameBar (job, 0, *design).moveSoundCount, 0) << "the start position has no move";
}

// A render plays each slice as the audio thread plays a block: the slice's transport and
// patch first, then its events. A chord started where a bar's new sound begins therefore
// takes that sound's patch, whose engine, unison and filter its voices keep for as long
// as they sound; started before the patch update, it would play the bar before's.
TEST (OfflineSynth, ASlicesEventsSeeThatSlicesPatch)
{
    const auto designs = std::make_unique<SoundDesign[]> (2);
    SynthPatch first, second;
    int archetype = 1;
    buildSoundDesign (startPosition(), { .archetype = 0 }, designs[0]);
    buildPatch (designs[0], 1.0f, first);
    for (; archetype < numArchetypes && second.engine == first.engine; ++archetype)
    {
        buildSoundDesign (startPosition(), { .archetype = archetype }, designs[1]);
        buildPatch (designs[1], 1.0f, second);
    }
    ASSERT_NE (second.engine, first.engine) << "every instrument plays one engine: the test shows nothing";

    RenderSound sound;
    OfflineSynth synth (sound, 512);
    synth.engine().setSound (&designs[0]);
    synth.render (512, 0.0, [] (SynthEngine&) {});
    synth.engine().setSound (&designs[1]);
    int engineAtNoteOn = -1;
    synth.render (512, 512.0 / renderSamplesPerBeat (sound.tempo), [&] (SynthEngine& engine)
    {
        engine.noteOn (48, 0.8f, synth.controls());
        engineAtNoteOn = engine.getTargetPatch().engine;
    });
    EXPECT_EQ (engineAtNoteOn, second.engine);
}

// One note from beat 2 to beat 3 at 120 bpm: silence before it, then its sound.
TEST (LoopRender, ANoteSoundsFromItsBeat)
{
    LoopJob job;
    job.position = startPosition();
    job.phrase.add ({ 2.0, 1.0, 60, 0.9f });
    job.phrase.lengthBeats = 4.0;
    MemoryOutput out;
    ASSERT_EQ (renderLoop (job, out), RenderEnd::finished);

    ASSERT_EQ ((std::int64_t) out.left.size(), loopRenderSamples (job));
    EXPECT_EQ (out.left.size(), 8u * 24000u);
    constexpr size_t noteStart = 2 * 24000;
    EXPECT_LT (out.peak (0, noteStart), 1.0e-4f);
    EXPECT_GT (out.peak (noteStart, noteStart + 4800), 0.01f);
}

} // namespace
} // namespace tavrel::test
