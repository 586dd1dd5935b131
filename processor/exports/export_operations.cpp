/*
 * Turns a request to export into a background WAV render or a MIDI file written on the spot. Both
 * WAV paths check the rated lock and that their thread is free, copy what they need into the
 * thread's job, partly under the processor lock, and start the thread last, so that it reads a job
 * nobody is still filling. Refusals go through one function that posts a notice and yields false.
 * Version counters stored with each render let later queries tell whether it still matches the
 * game or phrase.
 */
#include "chess/openings.h"
#include "processor/exports/export_names.h"
#include "processor/exports/midi_export.h"
#include "processor/exports/render_threads.h"

#include <memory>

namespace tavrel
{

namespace
{
    // How long a render thread that has published its end may take to finish returning.
    constexpr int endingThreadMilliseconds = 100;

    // Why an export is refused, in words for the user.
    constexpr const char* noPlyYet = "Nothing to export yet: play a move first.";
    constexpr const char* noNotePlayedYet = "Nothing to export yet: play some notes first.";
    constexpr const char* gameStillExporting = "The game is still being exported: wait until it is done.";
    constexpr const char* stillRendering = "A WAV is still rendering: try again once it is done.";
    constexpr const char* renderNotStarted = "The render could not be started.";

    // A render thread takes a new job once its last render has ended.
    bool readyForNewJob (juce::Thread& thread, const RenderStates::Progress& state)
    {
        // stopThread asks the thread to exit and, when the wait runs out, kills it by force, so a
        // render still under way must turn back here first.
        if (state.status.load() == renderRunning)
            return false;
        thread.stopThread (endingThreadMilliseconds);
        return ! thread.isThreadRunning();
    }

    // The job must be complete before this call. The status becomes running before the thread
    // starts: set afterwards, it could overwrite the end that a very short render had already
    // published, and readyForNewJob would then refuse every later export.
    bool startRender (juce::Thread& thread, RenderStates::Progress& state)
    {
        state.progress = 0.0f;
        state.status = renderRunning;
        if (thread.startThread (juce::Thread::Priority::low))
            return true;
        // Left at running, the status would block all later exports, although no thread is there
        // to end it.
        state.status = renderFailed;
        return false;
    }

    // The sound's settings now, at the tempo of the last audio block.
    RenderSound currentRenderSound (const TavrelAudioProcessor& processor) noexcept
    {
        RenderSound sound;
        // Read once and reused for the controls, so both describe the same tempo even if the host
        // changes it meanwhile.
        sound.tempo = usableTempo (processor.fromAudio.hostBpm.load());
        sound.controls = processor.getEngineControls (sound.tempo);
        sound.keys = readSoundKeyValues (processor.values);
        sound.categoryMask = processor.published.categoryMask.load();
        sound.evolve = processor.values.integer (ParamIds::evolve);
        return sound;
    }
}

// The false result lets a caller return the refusal directly, or chain it as `startRender (...) ||
// refuseExport (...)`, where the notice is posted only if the start failed.
bool TavrelAudioProcessor::refuseExport (const juce::String& why)
{
    postNotice (why);
    return false;
}

bool TavrelAudioProcessor::exportGameAsWav()
{
    if (const auto ratedLock = getRatedLock(); ! mayExport (ratedLock))
        return refuseExport (ratedLockMessage (ratedLock));
    // Must come before the job is touched, because a running render is still reading it.
    if (! readyForNewJob (*exportThread, renders.game))
        return refuseExport (gameStillExporting);

    auto& job = exportThread->job;
    bool anyPly = false;
    {
        // Held just for the copy: the opening lookup and the search for a free file name come
        // after its release.
        const ProcessorLock::ScopedLockType held (lock);
        anyPly = locked.plyCount > 0;
        if (anyPly)
        {
            const auto plies = (size_t) locked.plyCount;
            // The history starts with the opening position, so there is one position more than
            // plies: three plies copy four positions and three moves.
            job.positions.assign (locked.positionHistory.begin(), locked.positionHistory.begin() + (std::ptrdiff_t) plies + 1);
            job.moves.assign (locked.moveHistory.begin(), locked.moveHistory.begin() + (std::ptrdiff_t) plies);
            renders.exportedGameVersion = published.gameVersion.load();
            renders.exportedPlies = locked.plyCount;
        }
    }
    if (! anyPly)
        return refuseExport (noPlyYet);

    // Works on the job's own copy, so it needs no lock.
    const auto opening = openingName (job.positions.data(), (int) job.moves.size());
    const auto name = gameWavName (juce::String::fromUTF8 (opening.data(), (int) opening.size()), juce::Time::getCurrentTime());
    job.outputFile = uniqueExportFile (exportsFolder(), name, ".wav");
    job.sound = currentRenderSound (*this);
    // The parameter's 0 becomes -1, which leaves each bar the key of its own sound; 1 becomes key
    // 0 and 12 becomes key 11. The scale is shifted the same way.
    job.root = values.integer (ParamIds::root) - 1;
    job.scale = values.integer (ParamIds::scale) - 1;
    return startRender (*exportThread, renders.game) || refuseExport (renderNotStarted);
}

bool TavrelAudioProcessor::startLoopRender (int source)
{
    if (const auto ratedLock = getRatedLock(); ! mayExport (ratedLock))
        return refuseExport (ratedLockMessage (ratedLock));
    if (! readyForNewJob (*loopThread, renders.loop))
        return refuseExport (stillRendering);

    auto& job = loopThread->job;
    // What the render is made from, counted before it is read: notes that come during the
    // copy count as played after the render.
    std::uint32_t phraseVersion = fromAudio.capture.writeCount();
    if (source == playedNotesSource)
    {
        // Built aside, so that a refusal leaves the job as it was.
        const auto played = std::make_unique<LoopPhrase>();
        if (getCapturePhrase (*played).count == 0)
            return refuseExport (noNotePlayedYet);
        job.phrase = *played;
    }

    job.source = source;
    {
        const ProcessorLock::ScopedLockType held (lock);
        // The loop phrase brings its own version, read along with the copy; the capture count
        // taken above stands only for played notes.
        if (source != playedNotesSource)
        {
            job.phrase = locked.loopPhrase;
            phraseVersion = published.loopPhraseVersion.load();
        }
        // A pinned sound keeps its own position, which then takes precedence over the current one.
        job.position = locked.soundPinned ? locked.soundPosition : locked.position;
        job.soundName = locked.soundName;
    }
    job.sound = currentRenderSound (*this);
    // Stored as a pair: isRenderedPhraseCurrent uses the source to choose which counter the
    // version is compared with.
    renders.loopSource = source;
    renders.renderedPhraseVersion = phraseVersion;
    return startRender (*loopThread, renders.loop) || refuseExport (renderNotStarted);
}

// Does all its work before returning, without a render thread. The result is the full path of the
// file, or an empty string after a refusal.
juce::String TavrelAudioProcessor::exportMidiFile (int source)
{
    if (const auto ratedLock = getRatedLock(); ! mayExport (ratedLock))
    {
        refuseExport (ratedLockMessage (ratedLock));
        return {};
    }

    const auto phrase = std::make_unique<LoopPhrase>();
    juce::String name;
    {
        const ProcessorLock::ScopedLockType held (lock);
        *phrase = locked.loopPhrase;
        name = locked.soundName;
    }
    // The loop phrase copied above is replaced only when played notes are wanted; for any other
    // source the capture is not read.
    if (source == playedNotesSource && getCapturePhrase (*phrase).count == 0)
    {
        refuseExport (noNotePlayedYet);
        return {};
    }

    const double bpm = usableTempo (fromAudio.hostBpm.load());
    const auto fileName = midiFileName (source, name, *phrase, bpm);
    const auto midi = makePhraseMidiFile (*phrase, bpm);

    // The same notes again (another click, another drag) are the file already written, as
    // long as it holds them: not one more copy.
    const auto slot = (size_t) (source == playedNotesSource ? 1 : 0);
    // Copied out so that the comparison, which may read the disk, runs without the lock.
    LockedState::WrittenMidi last;
    {
        const ProcessorLock::ScopedLockType held (lock);
        last = locked.lastMidiFiles[slot];
    }
    // The name alone is not enough: 120.2 and 120.4 bpm both give "120bpm", but the tempo stored
    // in the file differs.
    if (last.name == fileName && holdsMidiFile (last.file, midi))
        return last.file.getFullPathName();

    auto file = uniqueExportFile (exportsFolder(), fileName, ".mid");
    if (const auto written = writeMidiFile (midi, file); written.failed())
    {
        refuseExport (written.getErrorMessage());
        return {};
    }
    {
        const ProcessorLock::ScopedLockType held (lock);
        // `fileName` is the name before any number was added, so the next request matches even if
        // the file became "(2)"; `file` is the one really written.
        locked.lastMidiFiles[slot] = { fileName, file };
    }
    return file.getFullPathName();
}

juce::String TavrelAudioProcessor::getExportedGameFile()
{
    // The returned string is copied before the lock is released.
    const ProcessorLock::ScopedLockType held (lock);
    return locked.lastExportFile;
}

juce::String TavrelAudioProcessor::getRenderedLoopFile()
{
    const ProcessorLock::ScopedLockType held (lock);
    return locked.lastLoopFile;
}

bool TavrelAudioProcessor::isExportedGameOnBoard() const noexcept
{
    // Both the version and the ply count must match. They are atomics, so no lock is taken.
    return renders.exportedGameVersion.load() == published.gameVersion.load()
        && renders.exportedPlies.load() == published.plyCountAtomic.load();
}

bool TavrelAudioProcessor::isRenderedPhraseCurrent() const noexcept
{
    const auto now = renders.loopSource.load() == playedNotesSource ? fromAudio.capture.writeCount()
                                                                    : published.loopPhraseVersion.load();
    return renders.renderedPhraseVersion.load() == now;
}

void TavrelAudioProcessor::cancelRenders()
{
    // Only raises the exit flags and returns at once, without waiting for either render to end.
    exportThread->signalThreadShouldExit();
    loopThread->signalThreadShouldExit();
}

} // namespace tavrel
