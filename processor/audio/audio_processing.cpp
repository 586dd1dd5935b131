/*
 * Turns each host block into audio: MIDI and transport are gathered once, then the block is
 * rendered in slices, each with its own beat position. Within a slice, new sounds are taken first,
 * the timers and controls are read, the loop and phrase players write their notes, and the merged
 * events drive the synthesizer before effects, tail cut and output guard. `audio` keeps state from
 * slice to slice, `toAudio` brings requests in and `fromAudio` carries results out. prepareToPlay
 * has to size the buffers before processBlock renders anything.
 */
#include "platform/platform.h"
#include "processor/audio/midi_decoding.h"
#include "processor/tavrel_processor.h"

#include "sound/scales.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace tavrel
{

namespace
{
    // Host blocks longer than this are taken in slices; every buffer is sized for one.
    constexpr int maxSliceSamples = 4096;

    // The tail is faded out over this time instead of being chopped off, which would click.
    constexpr double tailCutSeconds = 0.01;

    // Bytes of MIDI events reserved per buffer; a host that sends more makes it grow.
    constexpr size_t midiBytes = 16384;

    HostTransport readTransport (juce::AudioPlayHead* playHead) noexcept
    {
        HostTransport transport;
        if (playHead == nullptr)
            return transport;
        const auto host = playHead->getPosition();
        if (! host.hasValue())
            return transport;
        transport.bpm = usableTempo (host->getBpm().orFallback (0.0));
        const auto ppq = host->getPpqPosition();
        // A NaN or infinite beat would spread through the loop's position arithmetic, so it counts
        // as beat 0.
        transport.ppq = ppq.hasValue() && std::isfinite (*ppq) ? *ppq : 0.0;
        transport.playing = host->getIsPlaying();
        return transport;
    }

    // Calls visit (event, fromPlayers) for the events of the three buffers in time order:
    // the host's (and the on-screen keys'), then the loop's, then the phrase's at one sample.
    // `fromPlayers` is false for the host's.
    template <typename Visit>
    void forEachInTimeOrder (const juce::MidiBuffer& host, const juce::MidiBuffer& loop, const juce::MidiBuffer& phrase,
                             Visit&& visit)
    {
        std::array<juce::MidiBufferIterator, 3> next { host.begin(), loop.begin(), phrase.begin() };
        const std::array<juce::MidiBufferIterator, 3> end { host.end(), loop.end(), phrase.end() };
        for (;;)
        {
            // The strict less-than leaves a tie with the lower index. With the host at sample 64,
            // the loop at 70 and the phrase at 64, the order is host, phrase, loop.
            int earliest = -1;
            for (int i = 0; i < 3; ++i)
                if (next[(size_t) i] != end[(size_t) i]
                    && (earliest < 0 || (*next[(size_t) i]).samplePosition < (*next[(size_t) earliest]).samplePosition))
                    earliest = i;
            if (earliest < 0)
                return;
            visit (*next[(size_t) earliest], earliest > 0);
            ++next[(size_t) earliest];
        }
    }
}

// The host's block size is ignored, because processBlock never passes on more than maxSliceSamples
// at a time.
void TavrelAudioProcessor::prepareToPlay (double newSampleRate, int)
{
    // The rate is a divisor in the beat and load calculations, so zero, negative or non-finite
    // rates are replaced here.
    audio.sampleRate = std::isfinite (newSampleRate) && newSampleRate > 0.0 ? newSampleRate : 44100.0;
    fromAudio.spectrum.prepare (audio.sampleRate);
    audio.guard.prepare (audio.sampleRate);
    audio.synth.prepare (audio.sampleRate, maxSliceSamples);

    keyboardState.reset();
    // Keys queued before this point are dropped, or they would all sound together in the first
    // block.
    toAudio.screenKeyFifo.drain ([] (const KeyEvent&) {});

    for (auto* buffer : { &audio.blockMidi, &audio.sliceMidi, &audio.passMidi, &audio.loopMidi, &audio.phraseMidi })
        buffer->ensureSize (midiBytes);
    // The two channels also serve as the sign of preparation that processBlock checks.
    audio.renderBuffer.setSize (2, maxSliceSamples);
    audio.loopPlayer.forgetNotes();
}

void TavrelAudioProcessor::processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi)
{
    // Decaying filters and effects can reach denormal numbers, which are very slow to compute on
    // many processors.
    const juce::ScopedNoDenormals noDenormals;
    const auto startTicks = highResolutionTicks();
    const int n = buffer.getNumSamples();
    // Clearing first means that the early return, a silent slice and any channel past the second
    // leave silence without further work.
    buffer.clear();
    if (audio.renderBuffer.getNumChannels() < 2)
    {
        midi.clear();   // not prepared yet
        return;
    }

    // The host's events, then the on-screen keyboard's; the keys played from MIDI go
    // back to the on-screen keyboard.
    audio.blockMidi.clear();
    // Only events at samples 0 to n - 1 are taken over.
    audio.blockMidi.addEvents (midi, 0, n, 0);
    toAudio.screenKeyFifo.drain ([this] (const KeyEvent& key)
    {
        // Screen keys carry no time, so they start at sample 0, after any host events already
        // there. Velocity 0 stands for a released key.
        audio.blockMidi.addEvent (key.velocity > 0 ? juce::MidiMessage::noteOn (1, key.note, key.velocity)
                                                   : juce::MidiMessage::noteOff (1, key.note), 0);
    });
    // This reads `midi` and not blockMidi, so the screen's own keys are not echoed back to it.
    for (const auto event : midi)
    {
        const auto message = decodeMidi (event.data, event.numBytes);
        if (message.kind == MidiKind::noteOn || message.kind == MidiKind::noteOff)
            fromAudio.playedKeyFifo.push ({ (std::uint8_t) message.first, (std::uint8_t) (message.kind == MidiKind::noteOn ? message.second : 0) });
    }

    const auto transport = readTransport (getPlayHead());
    fromAudio.hostBpm = transport.bpm;
    // At 120 bpm and 48000 Hz this is 120 / 60 / 48000, or 1/24000 beat per sample.
    const double beatsPerSample = transport.bpm / 60.0 / audio.sampleRate;
    // A block of 10000 samples becomes slices of 4096, 4096 and 1808.
    for (int start = 0; start < n; start += maxSliceSamples)
    {
        auto slice = transport;
        // The host reports one position per block, so a later slice adds the beats before it:
        // about 0.17 for sample 4096 at 120 bpm and 48000 Hz.
        slice.ppq += start * beatsPerSample;
        processSlice (buffer, start, std::min (maxSliceSamples, n - start), slice);
    }

    // The processor sends no MIDI to the host.
    midi.clear();

    // An empty block lasts no time and would make the load a division by zero.
    if (n > 0)
    {
        const double load = ticksToSeconds (highResolutionTicks() - startTicks) / (n / audio.sampleRate);
        // Moves a tenth of the way to the new value, so that single slow blocks do not make the
        // display jump: from 0.2, a load of 0.5 gives 0.23.
        fromAudio.cpuLoad = fromAudio.cpuLoad.load() + (float) (load - fromAudio.cpuLoad.load()) * 0.1f;
    }
}

// Renders `length` samples, at most maxSliceSamples, into the output from `offset` on. The players
// must fill their buffers before the events are merged, and the master effects need the fully
// rendered slice.
void TavrelAudioProcessor::processSlice (juce::AudioBuffer<float>& output, int offset, int length, const HostTransport& transport) noexcept
{
    audio.sliceMidi.clear();
    // Event times become relative to the slice: sample 5000 in the slice that starts at 4096
    // becomes 904.
    audio.sliceMidi.addEvents (audio.blockMidi, offset, length, -offset);
    // The slice's length in beats, shared by all timers and players below: 480 samples at 120 bpm
    // and 48000 Hz are 0.02 beat.
    const double blockBeats = length * transport.bpm / 60.0 / audio.sampleRate;
    takeNewSounds();

    // An online game's time is the server's: the local clock never ends it.
    const bool clockRuns = published.statusAtomic.load() == ongoing && published.plyCountAtomic.load() > 0
                        && ! published.onlineGameOnBoard.load();
    const auto clock = fromAudio.chessClock.run (blockBeats, published.sideToMoveAtomic.load(), clockRuns);
    // The exchange asks for an update only on the change from false to true, not in each slice
    // while the clock stays empty.
    if (clock.ranOut && ! fromAudio.timeLost.exchange (true))
        requestUpdate();
    // Runs before the controls are filled in, so a newly requested flash is already heard in this
    // slice.
    fromAudio.moveFlashes.run (blockBeats);

    auto controls = getEngineControls (transport.bpm);
    controls.timePressure = clock.warning;
    // The wheel pushed further wins, so a resting screen wheel does not cancel the MIDI one.
    controls.modWheel = std::max (audio.modWheel, std::clamp (toAudio.screenModWheel.load(), 0.0f, 1.0f));
    controls.filterShift = fromAudio.moveFlashes.good();
    controls.lofiBoost = fromAudio.moveFlashes.bad();

    const float screenPitch = toAudio.screenPitchWheel.load();
    // Only a moved screen wheel sets the bend. Sending it in each slice would overwrite the bend
    // from the MIDI pitch wheel.
    if (screenPitch != audio.lastScreenPitchWheel && std::isfinite (screenPitch))
    {
        audio.lastScreenPitchWheel = screenPitch;
        // Gives the same span of -2 to 2 as the MIDI wheel in playEvent.
        audio.synth.setPitchBend (std::clamp (screenPitch, -1.0f, 1.0f) * 2.0f);
    }
    audio.synth.setTransport (transport.ppq, transport.bpm, transport.playing);
    audio.synth.updatePatch (length, controls);
    toAudio.moveSoundFifo.drain ([this, &controls] (const MoveSoundEvent& event) { audio.synth.triggerMoveSound (event, controls); });

    // The looped phrase, on channel 16.
    audio.loopMidi.clear();
    const bool ownClock = toAudio.internalLoopClock.load();
    audio.loopPlayer.process (*toAudio.loopPhrases.acquireLatest(), values.isOn (ParamIds::loop) && (ownClock || transport.playing),
                              ownClock, transport.ppq, blockBeats, length, audio.loopMidi);
    // The position is left alone while the loop is stopped, so the last one played stays
    // published.
    if (audio.loopPlayer.isSounding())
        fromAudio.loopPosition = audio.loopPlayer.position();

    // The held-key phrase, on channel 15; in a phrase mode the keys stop playing themselves.
    audio.phraseMidi.clear();
    PhraseBlock phraseBlock;
    phraseBlock.playMode = values.integer (ParamIds::playMode);
    // Taking the request clears it, so it reaches a single slice even when the host's block is
    // split.
    phraseBlock.fillRequest = toAudio.fillRequest.exchange (noFill);
    phraseBlock.ppq = transport.ppq;
    phraseBlock.hostPlaying = transport.playing;
    phraseBlock.blockBeats = blockBeats;
    phraseBlock.numSamples = length;
    phraseBlock.keyRoot = published.keyRoot.load();
    phraseBlock.scaleIndex = published.scaleIndex.load();
    audio.phrasePlayer.process (audio.sliceMidi, audio.passMidi, *toAudio.melodyPhrases.acquireLatest(), phraseBlock, audio.phraseMidi);
    fromAudio.phraseActive = audio.phrasePlayer.isRunning();
    fromAudio.phrasePosition = audio.phrasePlayer.position();

    // Captured notes are timed by the host while it plays and otherwise by a beat count of our
    // own. The base is read before the count advances, so it is the beat at the slice's start.
    const double captureBase = transport.playing ? transport.ppq : audio.captureBeat;
    audio.captureBeat += blockBeats;

    // Refers to renderBuffer's memory without copying or allocating, which is why a slice may not
    // be longer than that buffer.
    juce::AudioBuffer<float> rendered (audio.renderBuffer.getArrayOfWritePointers(), 2, length);
    rendered.clear();
    bool controllersQueued = false;
    int renderedSamples = 0;
    // Renders from where the last call stopped up to `sample`, so an event changes the sound from
    // its own sample on. Calls must come in rising order; the merge by time and the clamped
    // positions see to that.
    const auto renderTo = [&] (int sample)
    {
        audio.synth.renderBlock (rendered, renderedSamples, sample - renderedSamples, controls);
        renderedSamples = sample;
    };
    // In a phrase mode the keys only start the phrase: their first press restarts a clock
    // running on its own, at its sample, and the phrase's notes never do.
    int clockStart = std::min (audio.phrasePlayer.keysStartedAt(), length);
    // With a start at 300 and events at 200 and 400, the call for 400 renders up to 300, restarts
    // the clock there and sets -1 so that it happens once. A start at an event's own sample comes
    // before that event.
    const auto restartClockBy = [&] (int sample)
    {
        if (clockStart < 0 || clockStart > sample)
            return;
        renderTo (clockStart);
        audio.synth.restartFreeClock();
        clockStart = -1;
    };
    forEachInTimeOrder (audio.sliceMidi, audio.loopMidi, audio.phraseMidi,
                        [&] (const juce::MidiMessageMetadata& event, bool fromPlayers)
    {
        const int at = std::clamp (event.samplePosition, 0, length);
        restartClockBy (at);
        renderTo (at);
        // `|=` evaluates its right side each time; a short-circuiting `||` after the first queued
        // controller would skip the remaining events.
        controllersQueued |= playEvent (event, length, blockBeats, captureBase, controls,
                                        fromPlayers ? SynthEngine::NoteFrom::phrase : SynthEngine::NoteFrom::key);
    });
    // Catches a start that lies after the last event, or a slice without events.
    restartClockBy (length);
    // One request covers all controllers of the slice.
    if (controllersQueued)
        requestUpdate();
    renderTo (length);
    audio.synth.processMasterFx (rendered, controls);
    // A resting effect chain leaves the slice exactly silent, as the output already is.
    const bool silent = audio.synth.getFxChain().isResting();

    // Comes after `silent` is read and before the copy, so the faded end still goes out although
    // the synthesizer has been reset by then.
    cutTailIfAsked (rendered);

    // A mono output gets the left channel of the processed stereo signal.
    if (! silent)
        for (int channel = 0; channel < std::min (output.getNumChannels(), 2); ++channel)
            std::copy_n (rendered.getReadPointer (channel), length, output.getWritePointer (channel, offset));
    guardOutput (output, offset, length, controls.volume, silent);

    fromAudio.uiRhythmStep = audio.synth.getPatternStep();
    if (silent)
        fromAudio.spectrum.feedSilence (length);
    else if (output.getNumChannels() > 0)
    {
        const auto* left = output.getReadPointer (0, offset);
        fromAudio.spectrum.feed (left, output.getNumChannels() > 1 ? output.getReadPointer (1, offset) : left, length);
    }
}

// Measures the slice, reacts to a trip, then applies the gain. In this order the mute already acts
// on the slice that tripped the guard.
void TavrelAudioProcessor::guardOutput (juce::AudioBuffer<float>& output, int offset, int length, float volumeGain,
                                        bool silent) noexcept
{
    // The host's channels over this slice; up to 32 channels need no allocation.
    juce::AudioBuffer<float> block (output.getArrayOfWritePointers(), output.getNumChannels(), offset, length);
    auto& stagePeaks = audio.synth.getFxChain().stagePeak;
    if (silent ? audio.guard.measureSilence (length, stagePeaks, volumeGain) : audio.guard.measure (block, stagePeaks, volumeGain))
    {
        // Clears the synthesizer's state, so that whatever crossed the limit is not still sounding
        // when the mute ends.
        audio.synth.reset();
        fromAudio.latestGuardTrip.publish (audio.guard.lastTrip());
        // Counted after publishing, with release order: a reader that sees the new count through
        // an acquire load also finds the trip that belongs to it.
        fromAudio.guardTrips.fetch_add (1, std::memory_order_release);
        requestUpdate();
    }
    // The peaks start again from zero, so the next slice is judged by its own.
    stagePeaks.fill (0.0f);
    if (silent)
        audio.guard.passSilence (length);
    else
        audio.guard.applyGain (block);
}

void TavrelAudioProcessor::takeNewSounds() noexcept
{
    // The outgoing tables are copied while the slot is still the reader's: once a new
    // one is taken, the writer may reuse it.
    if (toAudio.soundDesigns.hasFresh() || ! audio.synthHasSound)
    {
        audio.synth.beginWavetableCrossfade (*audio.fadeScratch);
        audio.synth.setSound (toAudio.soundDesigns.acquireLatest());
        // The flag makes the first call take a design even when none is marked as fresh.
        audio.synthHasSound = true;
    }
    // The newest of the targets set and cleared since the last block is the one that counts.
    if (toAudio.morphDesigns.hasFresh())
    {
        const auto* target = toAudio.morphDesigns.acquireLatest();
        // A target marked as not present clears the morph. Otherwise the synthesizer gets a
        // pointer into the slot, which stays the reader's until the next acquireLatest.
        audio.synth.setMorphDesign (target->present ? &target->design : nullptr);
    }
}

// Plays one event and returns true when a controller or program change was put in the queue for
// other threads, which then need an update. `length` must be above 0, as the capture time is
// divided by it.
bool TavrelAudioProcessor::playEvent (const juce::MidiMessageMetadata& event, int length, double blockBeats,
                                      double captureBase, const EngineControls& controls, SynthEngine::NoteFrom from) noexcept
{
    const int sample = std::clamp (event.samplePosition, 0, length);
    const auto captureAt = [&] (int note, float velocity, bool isNoteOn)
    {
        // Sample 240 of 480 in a slice of 0.02 beat is captured 0.01 beat after captureBase.
        fromAudio.capture.write ({ (double) sample / length * blockBeats + captureBase, note, velocity, isNoteOn });
    };

    const auto message = decodeMidi (event.data, event.numBytes);
    switch (message.kind)
    {
        case MidiKind::noteOn:
        {
            const int key = message.first;
            int note = std::clamp (key + 12 * values.integer (ParamIds::octave), 0, 127);
            if (values.isOn (ParamIds::snap))
                note = snapToScale (note, published.keyRoot.load(), published.scaleIndex.load());
            // Stores the shift that was really applied, after clamping and snapping. Key 120 one
            // octave up would be 132, is held at 127 and, without snap, stores 7.
            audio.snapOffset[(size_t) key] = note - key;
            const float velocity = message.second / 127.0f;
            audio.synth.noteOn (note, velocity, controls, from);
            captureAt (note, velocity, true);
            return false;
        }
        case MidiKind::noteOff:
        {
            // The note its note-on started, whatever "octave" or "snap" did since.
            const int key = message.first;
            const int note = std::clamp (key + audio.snapOffset[(size_t) key], 0, 127);
            audio.synth.noteOff (note);
            captureAt (note, 0.0f, false);
            return false;
        }
        case MidiKind::controller:
        {
            if (message.first == MidiControllers::sustainPedal)
            {
                // By MIDI convention, values from 64 up mean that the pedal is down.
                audio.synth.setSustainPedal (message.second >= 64);
                return false;
            }
            if (message.endsAllNotes())
            {
                audio.synth.allNotesOff();
                return false;
            }
            // This slice's controls are already built, so the new wheel value is heard from the
            // next slice on. The event is queued as well.
            if (message.first == MidiControllers::modulationWheel)
                audio.modWheel = message.second / 127.0f;
            return fromAudio.midiCcFifo.push ({ ControllerEventKind::controller, (std::uint8_t) message.first, (std::uint8_t) message.second });
        }
        case MidiKind::programChange:
            return fromAudio.midiCcFifo.push ({ ControllerEventKind::programChange, (std::uint8_t) message.first, 127 });
        case MidiKind::pitchWheel:
            // Maps 0 to -2, the resting value 8192 to 0, and 16383 to just under 2.
            audio.synth.setPitchBend ((float) message.pitchWheelValue() / 8192.0f * 2.0f - 2.0f);
            return false;
        case MidiKind::other:
            return false;
    }
    return false;
}

void TavrelAudioProcessor::cutTailIfAsked (juce::AudioBuffer<float>& rendered) noexcept
{
    const bool tailOff = values.isOn (ParamIds::tailOff);
    // Only the switch from off to on asks for a cut; leaving it on does not cut each slice.
    if (tailOff && ! audio.tailOffWasOn)
        toAudio.tailOffRequest = true;
    audio.tailOffWasOn = tailOff;
    // Both the parameter and outside requests arrive through this flag, and taking it clears it,
    // so several requests in one slice make one cut.
    if (! toAudio.tailOffRequest.exchange (false))
        return;

    const int n = rendered.getNumSamples();
    // About 480 samples at 48000 Hz. A shorter slice squeezes the whole fade into itself, since
    // nothing is left to fade after the reset.
    const int fade = std::min (n, (int) std::floor (tailCutSeconds * audio.sampleRate) + 1);
    for (int channel = 0; channel < rendered.getNumChannels(); ++channel)
    {
        auto* samples = rendered.getWritePointer (channel);
        // The gain falls in a line from 1 at the first sample, through a half midway, and is 0
        // after the fade.
        for (int i = 0; i < n; ++i)
            samples[i] *= i < fade ? 1.0f - (float) i / (float) fade : 0.0f;
    }
    audio.synth.reset();
    // The reset synthesizer no longer holds the loop's notes, so their note-offs are not needed.
    audio.loopPlayer.forgetNotes();
}

} // namespace tavrel
