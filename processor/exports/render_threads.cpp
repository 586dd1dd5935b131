#include "processor/exports/render_threads.h"

#include "processor/exports/export_names.h"
#include "processor/exports/wav_export_file.h"

#include <functional>

namespace tavrel
{

namespace
{
    // The render's audio into the WAV file; the thread's exit request stops it.
    class WavFileOutput final : public RenderOutput
    {
    public:
        WavFileOutput (WavExportFile& wav, juce::Thread& renderThread, std::atomic<float>& shareDone)
            : file (wav), thread (renderThread), progress (shareDone) {}

        bool write (const juce::AudioBuffer<float>& audio) override { return file.write (audio); }
        bool shouldStop() override { return thread.threadShouldExit(); }
        void reportProgress (float share) override { progress.store (share); }

    private:
        WavExportFile& file;
        juce::Thread& thread;
        std::atomic<float>& progress;
    };

    // Renders into a new WAV file at `target`; the file stays only when the render
    // finished or was stopped and every byte reached the disk.
    RenderEnd renderWavFile (const juce::File& target, juce::Thread& thread, std::atomic<float>& progress,
                             const std::function<RenderEnd (RenderOutput&)>& render)
    {
        WavExportFile file (target);
        if (! file.isOpen())
            return RenderEnd::failed;
        WavFileOutput output (file, thread, progress);
        const auto end = render (output);
        if (end == RenderEnd::failed || file.finish().failed())
            return RenderEnd::failed;
        return end;
    }

    // The end of a run: a file that was kept is published, then the status says how it ended.
    void publishRender (RenderEnd end, const juce::File& file, ProcessorLock& lock, juce::String& lastFile,
                        RenderStates::Progress& state)
    {
        if (end != RenderEnd::failed)
        {
            const ProcessorLock::ScopedLockType held (lock);
            lastFile = file.getFullPathName();
        }
        state.status = end == RenderEnd::finished ? renderFinished : renderFailed;
    }
}

TavrelAudioProcessor::ExportThread::ExportThread (TavrelAudioProcessor& owner)
    : juce::Thread ("Tavrel export"), processor (owner)
{
}

void TavrelAudioProcessor::ExportThread::run()
{
    auto& state = processor.renders.game;
    const auto end = renderWavFile (job.outputFile, *this, state.progress,
                                    [this] (RenderOutput& out) { return renderGame (job, out); });
    publishRender (end, job.outputFile, processor.lock, processor.locked.lastExportFile, state);
}

TavrelAudioProcessor::LoopThread::LoopThread (TavrelAudioProcessor& owner)
    : juce::Thread ("Tavrel loop render"), processor (owner)
{
}

void TavrelAudioProcessor::LoopThread::run()
{
    auto& state = processor.renders.loop;
    const auto file = uniqueExportFile (exportsFolder(), loopWavName (job.soundName, job.sound.tempo), ".wav");
    const auto end = renderWavFile (file, *this, state.progress,
                                    [this] (RenderOutput& out) { return renderLoop (job, out); });
    publishRender (end, file, processor.lock, processor.locked.lastLoopFile, state);
}

} // namespace tavrel
