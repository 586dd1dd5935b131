/*
 * Times the snapping of notes to a scale and three phrase writers: melody, arpeggio and chords.
 * The writers share one timed loop, which hands each the same settings and board features and a
 * new seed for every phrase.
 */
#include "sound/phrases.h"
#include "sound/scales.h"

#include <benchmark/benchmark.h>

namespace
{

// Every MIDI note snapped once, as the audio thread does for incoming notes.
void snapAllNotes (benchmark::State& state)
{
    int root = 0;
    for (auto _ : state)
    {
        int sum = 0;
        for (int note = 0; note < 128; ++note)
            sum += tavrel::snapToScale (note, root, 4);   // Minor Pent.
        benchmark::DoNotOptimize (sum);
        // 5 and 12 share no factor, so the root goes 0, 5, 10, 3, 8 and so on through all twelve
        // before it repeats.
        root = (root + 5) % 12;
    }
    state.SetItemsProcessed (state.iterations() * 128);
}

template <typename Write>
void writePhrases (benchmark::State& state, Write write)
{
    tavrel::MelodySettings settings;
    settings.bars = 4;
    settings.ghost = 0.8f;
    settings.swing = 0.3f;
    tavrel::BoardFeatures features;
    features.activity = 0.6f;
    std::uint64_t seed = 1;
    int notes = 0;
    for (auto _ : state)
    {
        // Seeds count up from 1, so the time is an average over many phrases and not the cost of a
        // single one.
        const auto phrase = write (seed++, settings, features);
        notes += phrase.count;
        benchmark::DoNotOptimize (phrase.notes.data());
    }
    // The mean over the phrases written, which can shift a little with the number of iterations.
    state.counters["notes/phrase"] = (double) notes / (double) state.iterations();
}

void eightBarMelody (benchmark::State& state)
{
    writePhrases (state, [] (std::uint64_t seed, const auto& s, const auto& f) { return tavrel::writeMelody (seed, s, f, 7, 8); });
}

void arpeggio (benchmark::State& state)
{
    writePhrases (state, [] (std::uint64_t seed, const auto& s, const auto& f) { return tavrel::writeArpPhrase (seed, s, f, 7); });
}

void chords (benchmark::State& state)
{
    writePhrases (state, [] (std::uint64_t seed, const auto& s, const auto& f) { return tavrel::writeChordPhrase (seed, s, f, 7); });
}

BENCHMARK (snapAllNotes);
BENCHMARK (eightBarMelody);
BENCHMARK (arpeggio);
BENCHMARK (chords);

} // namespace
