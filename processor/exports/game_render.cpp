/*
 * Renders a game bar by bar. For each position renderGame derives a sound, lets planGameBar choose
 * the chord and move sounds for it, and feeds the synth in slices that go straight to the output.
 * The plan depends only on the job, the bar and the design. gameRenderSamples uses the same bar
 * length as the render loop, so a render that runs to its end writes exactly that many samples.
 */
#include "processor/exports/game_render.h"

#include "processor/game/move_sound_events.h"
#include "sound/scales.h"

#include <algorithm>
#include <memory>

namespace tavrel
{

namespace
{
    constexpr int maxSlice = 512;
    constexpr int beatsPerBar = 4;
    constexpr double chordHeld = 0.9;   // of the bar
    constexpr float chordVelocity = 0.8f;
    constexpr float moveVelocity = 0.8f;   // the engine's and the online opponent's moves

    // First degree of each bar's chord: i, vi, iv, vii.
    constexpr std::array<int, 4> chordRoots { 0, 5, 3, 6 };

    int barLength (double tempo) noexcept
    {
        // The fraction is cut, so all bars are equally long: at 48 kHz and 130 bpm, 88615.38
        // becomes 88615 samples.
        return (int) (beatsPerBar * renderSamplesPerBeat (tempo));
    }

    std::array<std::int32_t, 3> barChord (int bar, int key, int scaleIndex) noexcept
    {
        const auto& scale = scaleAt (scaleIndex);
        const int n = scale.size;
        // The remainder keeps the degree inside shorter scales: with five notes, degree 5 becomes
        // 0.
        const int first = chordRoots[(size_t) (bar % 4)] % n;
        std::array<std::int32_t, 3> notes {};
        for (int k = 0; k < 3; ++k)
        {
            // Stacks every other scale degree and adds an octave at each wrap. In natural minor
            // with key 9, bar 1 takes degrees 5, 7 and 9, which give 8, 12 and 15 semitones, so
            // notes 65, 69 and 72.
            const int degree = first + 2 * k;
            notes[(size_t) k] = scale.intervals[(size_t) (degree % n)] + 12 * (degree / n) + key + 48;
        }
        return notes;
    }
}

GameBar planGameBar (const ExportJob& job, int bar, const SoundDesign& design) noexcept
{
    GameBar plan;
    keyAndScaleFromGenes (design, plan.key, plan.scale);
    // The sound's own key and scale stand unless the job sets them; negative values mean unset, so
    // only the upper end needs a cap.
    if (job.root >= 0)
        plan.key = std::min (job.root, 11);
    if (job.scale >= 0)
        plan.scale = std::min (job.scale, numScales - 1);

    const auto positions = (int) job.positions.size();
    if (bar >= positions)
        return plan;

    plan.chord = barChord (bar, plan.key, plan.scale);
    plan.hasChord = true;
    // Bar 1 plays moves[0], which led to positions[1]; bar 0 has no move before it.
    if (bar >= 1 && bar - 1 < (int) job.moves.size())
    {
        const auto& move = job.moves[(size_t) (bar - 1)];
        const auto& after = job.positions[(size_t) bar];
        plan.moveSounds[0] = makeMoveSoundEvent (move, after, moveVelocity, plan.key, plan.scale);
        plan.moveSoundCount = 1;
        // The rook's event is made from the first one, so that must be filled already. The two
        // together use up the array.
        if ((move.flags & (shortCastleFlag | longCastleFlag)) != 0)
            plan.moveSounds[(size_t) plan.moveSoundCount++] = makeCastlingRookEvent (plan.moveSounds[0], move, plan.key, plan.scale);
    }
    return plan;
}

std::int64_t gameRenderSamples (const ExportJob& job) noexcept
{
    // Without this the tail bars would still count, while renderGame writes nothing for such a
    // job.
    if (job.positions.empty())
        return 0;
    return (std::int64_t) (job.positions.size() + gameTailBars) * barLength (job.sound.tempo);
}

RenderEnd renderGame (const ExportJob& job, RenderOutput& out)
{
    const auto positions = (int) job.positions.size();
    if (positions == 0)
        return RenderEnd::finished;

    OfflineSynth synth (job.sound, maxSlice);
    // Two designs take turns, so the one playing stays intact while the next is built;
    // the third holds the outgoing tables of a crossfade. Far too large for the stack.
    const auto designs = std::make_unique<SoundDesign[]> (3);
    auto& fadeScratch = designs[2];

    const double samplesPerBeat = renderSamplesPerBeat (job.sound.tempo);
    const int samplesPerBar = barLength (job.sound.tempo);
    const int releaseAt = (int) (chordHeld * samplesPerBar);
    const int bars = positions + gameTailBars;
    std::int64_t rendered = 0;
    GameBar plan;

    for (int bar = 0; bar < bars; ++bar)
    {
        if (out.shouldStop())
            return RenderEnd::stopped;

        // The tail bars keep the last position's sound.
        if (bar < positions)
        {
            // Bar 4 is built in designs[0] while the engine still holds designs[1] from bar 3.
            auto& design = designs[(size_t) (bar % 2)];
            deriveSoundDesign (job.positions[(size_t) bar], job.sound.keys, job.sound.categoryMask, job.sound.evolve, design);
            // Has to precede setSound, while the outgoing sound is still the engine's current one.
            // The first bar has nothing to fade from.
            if (bar > 0)
                synth.engine().beginWavetableCrossfade (fadeScratch);
            synth.engine().setSound (&design);
            plan = planGameBar (job, bar, design);
        }
        else
        {
            // Clears the last bar's chord and move sounds, which would otherwise play again in the
            // tail.
            plan = {};
        }

        for (int done = 0; done < samplesPerBar;)
        {
            // A slice ends where the chord is released, so that it is released on time.
            const int sliceEnd = std::min (done < releaseAt ? releaseAt : samplesPerBar, done + maxSlice);
            const auto& slice = synth.render (sliceEnd - done, (double) rendered / samplesPerBeat, [&] (SynthEngine& engine)
            {
                if (done == 0)
                {
                    for (int i = 0; i < plan.moveSoundCount; ++i)
                        engine.triggerMoveSound (plan.moveSounds[(size_t) i], synth.controls());
                    if (plan.hasChord)
                        for (const auto note : plan.chord)
                            engine.noteOn (note, chordVelocity, synth.controls());
                }
                // Equality is enough, because a slice boundary always falls exactly on releaseAt.
                if (done == releaseAt && plan.hasChord)
                    for (const auto note : plan.chord)
                        engine.noteOff (note);
            });
            if (! out.write (slice))
                return RenderEnd::failed;
            rendered += slice.getNumSamples();
            done = sliceEnd;
        }
        out.reportProgress ((float) (bar + 1) / (float) bars);
    }
    return RenderEnd::finished;
}

} // namespace tavrel
