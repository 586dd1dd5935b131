/*
 * Plays a phrase with the sound of a single position, derived once before the loop. Each chunk
 * covers a span of beats; the whole phrase is searched for notes that start or end in it, and the
 * chunk is then rendered and written.
 */
#include "processor/exports/loop_render.h"

#include <algorithm>
#include <array>
#include <memory>

namespace tavrel
{

namespace
{
    constexpr int chunk = 64;
    constexpr double tailBeats = 4.0;
}

std::int64_t loopRenderSamples (const LoopJob& job) noexcept
{
    // A negative phrase length counts as zero, leaving just the tail. Eight beats at 120 bpm and
    // 48 kHz give 12 x 24000 = 288000 samples.
    return (std::int64_t) ((std::max (job.phrase.lengthBeats, 0.0) + tailBeats) * renderSamplesPerBeat (job.sound.tempo));
}

RenderEnd renderLoop (const LoopJob& job, RenderOutput& out)
{
    OfflineSynth synth (job.sound, chunk);
    const auto design = std::make_unique<SoundDesign>();
    deriveSoundDesign (job.position, job.sound.keys, job.sound.categoryMask, job.sound.evolve, *design);
    synth.engine().setSound (design.get());

    const double samplesPerBeat = renderSamplesPerBeat (job.sound.tempo);
    const auto total = loopRenderSamples (job);
    std::array<bool, 128> sounding {};

    for (std::int64_t done = 0; done < total;)
    {
        if (out.shouldStop())
            return RenderEnd::stopped;

        // The last chunk shrinks to what is left, so the total is met exactly.
        const int length = (int) std::min<std::int64_t> (chunk, total - done);
        const double from = (double) done / samplesPerBeat, to = from + length / samplesPerBeat;
        const auto& slice = synth.render (length, from, [&] (SynthEngine& engine)
        {
            for (const auto& note : job.phrase)
            {
                const int pitch = std::clamp (note.pitch, 0, 127);
                if (from <= note.start && note.start < to)
                {
                    engine.noteOn (pitch, std::clamp (note.velocity, 0.0f, 1.0f), synth.controls());
                    sounding[(size_t) pitch] = true;
                }
                const double end = note.start + note.length;
                // The flag belongs to the pitch, not the note: if pitch 60 sounds over beats 0 to
                // 2 and 1 to 3, the end at 2 releases it and the end at 3 sends nothing.
                if (from <= end && end < to && sounding[(size_t) pitch])
                {
                    engine.noteOff (pitch);
                    sounding[(size_t) pitch] = false;
                }
            }
        });
        if (! out.write (slice))
            return RenderEnd::failed;
        done += length;
        out.reportProgress ((float) ((double) done / (double) total));
    }
    return RenderEnd::finished;
}

} // namespace tavrel
