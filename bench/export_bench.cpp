#include "chess/notation.h"
#include "processor/exports/game_render.h"

#include <juce_audio_formats/juce_audio_formats.h>

#include <benchmark/benchmark.h>

#include <memory>

namespace
{

using namespace tavrel;

// A game of 40 plies (a closed Ruy Lopez): 43 bars, 86 s of audio at 120 bpm.
ExportJob fortyPlyGame()
{
    ExportJob job;
    auto position = startPosition();
    job.positions.push_back (position);
    for (const auto* san : { "e4", "e5", "Nf3", "Nc6", "Bb5", "a6", "Ba4", "Nf6", "O-O", "Be7", "Re1", "b5", "Bb3", "d6",
                             "c3", "O-O", "h3", "Nb8", "d4", "Nbd7", "Nbd2", "Bb7", "Bc2", "Re8", "Nf1", "Bf8", "Ng3", "g6",
                             "a4", "c5", "d5", "c4", "Bg5", "h6", "Be3", "Nc5", "Qd2", "h5", "Bg5", "Be7" })
    {
        auto after = position;
        if (! applySanMove (after, san))
            throw std::runtime_error (std::string ("not a move: ") + san);
        MoveList moves;
        generateLegalMoves (position, moves);
        for (const auto& move : moves)
            if (makeMove (position, move) == after)
                job.moves.push_back (move);
        position = after;
        job.positions.push_back (position);
    }
    return job;
}

// Takes the WAV writer's bytes and keeps only their count, so that the disk is not timed.
class CountingStream final : public juce::OutputStream
{
public:
    bool write (const void*, size_t numBytes) override { position += (juce::int64) numBytes; return true; }
    void flush() override {}
    bool setPosition (juce::int64 newPosition) override { position = newPosition; return true; }
    juce::int64 getPosition() override { return position; }

private:
    juce::int64 position = 0;
};

// The game rendered and encoded as the export thread does it: 24-bit stereo WAV at 48 kHz.
class WavEncoding final : public RenderOutput
{
public:
    WavEncoding() : writer (juce::WavAudioFormat().createWriterFor (new CountingStream, renderSampleRate, 2, 24, {}, 0)) {}

    bool write (const juce::AudioBuffer<float>& audio) override
    {
        return writer->writeFromAudioSampleBuffer (audio, 0, audio.getNumSamples());
    }
    bool shouldStop() override { return false; }
    void reportProgress (float) override {}

private:
    std::unique_ptr<juce::AudioFormatWriter> writer;
};

// The whole-game export of a 40-ply game at 120 bpm on the calling thread alone.
void exportFortyPlyGame (benchmark::State& state)
{
    const auto job = fortyPlyGame();
    for (auto _ : state)
    {
        WavEncoding out;
        benchmark::DoNotOptimize (renderGame (job, out));
    }
    state.counters["x_realtime"] = benchmark::Counter ((double) gameRenderSamples (job) / renderSampleRate,
                                                       benchmark::Counter::kIsIterationInvariantRate);
}

} // namespace

BENCHMARK (exportFortyPlyGame)->Unit (benchmark::kMillisecond)->Iterations (3);
