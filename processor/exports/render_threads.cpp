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

    // How a render into a WAV file ended: the file kept (none when it failed), or why it
    // failed in words for the user.
    struct RenderedFile
    {
        RenderEnd end = RenderEnd::failed;
        juce::File file;
        juce::String failure;
    };

    // Renders into a new WAV file named `target`, or the next free name when that is
    // taken by the end; the file stays only when the render finished or was stopped and
    // every byte reached the disk.
    RenderedFile renderWavFile (const juce::File& target, juce::Thread& thread, std::atomic<float>& progress,
                                const std::function<RenderEnd (RenderOutput&)>& render)
    {
        WavExportFile wav (target);
        WavFileOutput output (wav, thread, progress);
        const auto end = wav.isOpen() ? render (output) : RenderEnd::failed;
        // A write that failed failed the file for good, and finishing it then says why.
        if (const auto finished = wav.finish(); finished.failed())
            return { RenderEnd::failed, {}, finished.getErrorMessage() };
        return { end, wav.getFile(), {} };
    }

    // The end of a run: a file that was kept is published, or the window's notice line
    // is told why none was; then the status says how it ended.
    void publishRender (const RenderedFile& rendered, TavrelAudioProcessor& processor, juce::String& lastFile,
                        RenderStates::Progress& state)
    {
        if (rendered.failure.isEmpty())
        {
            const ProcessorLock::ScopedLockType held (processor.lock);
            lastFile = rendered.file.getFullPathName();
        }
        else
        {
            processor.postFailure (rendered.failure);
        }
        state.status = rendered.end == RenderEnd::finished ? renderFinished : renderFailed;
    }
}

TavrelAudioProcessor::ExportThread::ExportThread (TavrelAudioProcessor& owner)
    : juce::Thread ("Tavrel export"), processor (owner)
{
}

void TavrelAudioProcessor::ExportThread::run()
{
    auto& state = processor.renders.game;
    const auto rendered = renderWavFile (job.outputFile, *this, state.progress,
                                         [this] (RenderOutput& out) { return renderGame (job, out); });
    publishRender (rendered, processor, processor.locked.lastExportFile, state);
}

TavrelAudioProcessor::LoopThread::LoopThread (TavrelAudioProcessor& owner)
    : juce::Thread ("Tavrel loop render"), processor (owner)
{
}

void TavrelAudioProcessor::LoopThread::run()
{
    auto& state = processor.renders.loop;
    const auto file = uniqueExportFile (exportsFolder(), loopWavName (job.soundName, job.sound.tempo), ".wav");
    const auto rendered = renderWavFile (file, *this, state.progress,
                                         [this] (RenderOutput& out) { return renderLoop (job, out); });
    publishRender (rendered, processor, processor.locked.lastLoopFile, state);
}

} // namespace tavrel
