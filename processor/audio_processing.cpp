/*
 * Produces the plug-in's audio from host MIDI, on-screen keys, the loop and the held-key phrase. A
 * host block is cut into slices; each one takes over new sounds, advances the chess clock, gathers
 * the controls, merges the MIDI parts and renders between their events. Master effects, a tail
 * cut, the guard and the spectrum follow in that order. Other threads are reached through atomics,
 * queues and latest-value slots, and `requestUpdate` asks for the work that is not done here.
 */
#include "processor/platform.h"
#include "processor/tavrel_processor.h"

#include "sound/scales.h"

#include <algorithm>
#include <cmath>

namespace tavrel
{

namespace
{
    // Host blocks longer than this are taken in slices; every buffer is sized for one.
    constexpr int maxSliceSamples = 4096;

    constexpr double defaultTempo = 120.0;
    constexpr double lowestTempo = 20.0;
    constexpr double highestTempo = 999.0;

    constexpr double tailCutSeconds = 0.01;

    // Bytes of MIDI events reserved per buffer; a host that sends more makes it grow.
    constexpr size_t midiBytes = 16384;

    // A tempo the processor can divide by: a missing, zero, negative or non-finite host
    // tempo counts as 120, any other is held within 20..999 bpm.
    double checkedTempo (const juce::Optional<double>& bpm) noexcept
    {
        if (! bpm.hasValue() || ! std::isfinite (*bpm) || *bpm <= 0.0)
            return defaultTempo;
        return std::clamp (*bpm, lowestTempo, highestTempo);
    }

    // Without a play head or a position the default transport stands. A beat position that is
    // missing or not finite becomes 0, so it cannot spread into the beat sums.
    HostTransport readTransport (juce::AudioPlayHead* playHead) noexcept
    {
        HostTransport transport;
        if (playHead == nullptr)
            return transport;
        const auto position = playHead->getPosition();
        if (! position.hasValue())
            return transport;
        transport.bpm = checkedTempo (position->getBpm());
        const auto ppq = position->getPpqPosition();
        transport.ppq = ppq.hasValue() && std::isfinite (*ppq) ? *ppq : 0.0;
        transport.playing = position->getIsPlaying();
        return transport;
    }

    enum class MidiKind { noteOn, noteOff, controller, programChange, pitchWheel, other };

    // Tells events apart by the status byte without its channel. The size is checked before a
    // third byte counts, so callers may read `data[2]` for the kinds that have one. A note-on with
    // velocity 0 is a note-off, as MIDI defines it.
    MidiKind kindOf (const juce::uint8* data, int size) noexcept
    {
        if (size < 2)
            return MidiKind::other;
        switch (data[0] & 0xF0)
        {
            case 0x90: return size < 3 ? MidiKind::other : (data[2] > 0 ? MidiKind::noteOn : MidiKind::noteOff);
            case 0x80: return size < 3 ? MidiKind::other : MidiKind::noteOff;
            case 0xB0: return size < 3 ? MidiKind::other : MidiKind::controller;
            case 0xC0: return MidiKind::programChange;
            case 0xE0: return size < 3 ? MidiKind::other : MidiKind::pitchWheel;
            default: return MidiKind::other;
        }
    }
}

// The host's block size is not used, as longer blocks are sliced. The rate must be above 0 because
// the beat and load sums divide by it.
void TavrelAudioProcessor::prepareToPlay (double newSampleRate, int)
{
    sampleRate = std::isfinite (newSampleRate) && newSampleRate > 0.0 ? newSampleRate : 44100.0;
    spectrum.prepare (sampleRate);
    guard.prepare (sampleRate);
    synth.prepare (sampleRate, maxSliceSamples);

    keyboardState.reset();
    screenKeyFifo.drain ([] (const KeyEvent&) {});

    for (auto* buffer : { &blockMidi, &sliceMidi, &passMidi, &mergedMidi, &loopMidi, &phraseMidi })
        buffer->ensureSize (midiBytes);
    renderBuffer.setSize (2, maxSliceSamples);
    loopPlayer.forgetNotes();
}

void TavrelAudioProcessor::processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi)
{
    const juce::ScopedNoDenormals noDenormals;
    const auto startTicks = highResolutionTicks();
    const int n = buffer.getNumSamples();
    buffer.clear();
    if (renderBuffer.getNumChannels() < 2)
    {
        midi.clear();   // not prepared yet
        return;
    }

    // The host's events, then the on-screen keyboard's; the keys played from MIDI go
    // back to the on-screen keyboard.
    blockMidi.clear();
    blockMidi.addEvents (midi, 0, n, 0);
    screenKeyFifo.drain ([this] (const KeyEvent& key)
    {
        blockMidi.addEvent (key.velocity > 0 ? juce::MidiMessage::noteOn (1, key.note, key.velocity)
                                             : juce::MidiMessage::noteOff (1, key.note), 0);
    });
    // Read from the host's buffer, not `blockMidi`, so that on-screen keys are not echoed back to
    // their own keyboard.
    for (const auto event : midi)
    {
        const auto kind = kindOf (event.data, event.numBytes);
        if (kind == MidiKind::noteOn || kind == MidiKind::noteOff)
            playedKeyFifo.push ({ (std::uint8_t) (event.data[1] & 127), (std::uint8_t) (kind == MidiKind::noteOn ? event.data[2] : 0) });
    }

    const auto transport = readTransport (getPlayHead());
    hostBpm = transport.bpm;
    const double beatsPerSample = transport.bpm / 60.0 / sampleRate;
    // A block of 10000 samples becomes slices of 4096, 4096 and 1808. At 120 bpm and 48000 Hz the
    // second starts 0.1707 beats after the first.
    for (int start = 0; start < n; start += maxSliceSamples)
    {
        auto slice = transport;
        slice.ppq += start * beatsPerSample;
        processSlice (buffer, start, std::min (maxSliceSamples, n - start), slice);
    }

    // The processor sends no MIDI to the host.
    midi.clear();

    if (n > 0)
    {
        const double load = ticksToSeconds (highResolutionTicks() - startTicks) / (n / sampleRate);
        // Moves a tenth of the way to the new load: from 0, a load of 0.5 shows as 0.05.
        cpuLoad = cpuLoad.load() + (float) (load - cpuLoad.load()) * 0.1f;
    }
}

void TavrelAudioProcessor::processSlice (juce::AudioBuffer<float>& output, int offset, int length, const HostTransport& transport) noexcept
{
    sliceMidi.clear();
    sliceMidi.addEvents (blockMidi, offset, length, -offset);
    const double blockBeats = length * transport.bpm / 60.0 / sampleRate;
    takeNewSounds();

    if (clockResetRequest.load())
        requestUpdate();
    const float warning = runChessClock (blockBeats);
    // A flash of 1 fades to 0 over 4 beats, 2 s at 120 bpm.
    for (auto* flash : { &goodMoveFlash, &badMoveFlash })
        *flash = std::max (flash->load() - (float) blockBeats / 4.0f, 0.0f);

    auto controls = getEngineControls (transport.bpm);
    controls.timePressure = warning;
    controls.modWheel = std::max (modWheel, std::clamp (screenModWheel.load(), 0.0f, 1.0f));
    controls.filterShift = goodMoveFlash.load();
    controls.lofiBoost = badMoveFlash.load();

    const float screenPitch = screenPitchWheel.load();
    // Sent only when the screen wheel moves, so that a resting one does not undo the bend from the
    // MIDI wheel. A value that is not finite is passed over.
    if (screenPitch != lastScreenPitchWheel && std::isfinite (screenPitch))
    {
        lastScreenPitchWheel = screenPitch;
        synth.setPitchBend (std::clamp (screenPitch, -1.0f, 1.0f) * 2.0f);
    }
    synth.setTransport (transport.ppq, transport.bpm, transport.playing);
    synth.updatePatch (length, controls);
    moveSoundFifo.drain ([this, &controls] (const MoveSoundEvent& event) { synth.triggerMoveSound (event, controls); });

    // The looped phrase, on channel 16.
    loopMidi.clear();
    const bool ownClock = internalLoopClock.load();
    loopPlayer.process (*loopPhrases.acquireLatest(), values.isOn (ParamIds::loop) && (ownClock || transport.playing),
                        ownClock, transport.ppq, blockBeats, length, loopMidi);
    if (loopPlayer.isSounding())
        loopPosition = loopPlayer.position();

    // The held-key phrase, on channel 15; in a phrase mode the keys stop playing themselves.
    phraseMidi.clear();
    PhraseBlock phraseBlock;
    phraseBlock.playMode = values.integer (ParamIds::playMode);
    // Taken with an exchange, so a request reaches one slice only, even when the block has
    // several.
    phraseBlock.fillRequest = fillRequest.exchange (noFill);
    phraseBlock.ppq = transport.ppq;
    phraseBlock.hostPlaying = transport.playing;
    phraseBlock.blockBeats = blockBeats;
    phraseBlock.numSamples = length;
    phraseBlock.keyRoot = keyRoot.load();
    phraseBlock.scaleIndex = scaleIndex.load();
    phrasePlayer.process (sliceMidi, passMidi, *melodyPhrases.acquireLatest(), phraseBlock, phraseMidi);
    phraseActive = phrasePlayer.isRunning();
    phrasePosition = phrasePlayer.position();

    mergedMidi.clear();
    // Events at the same sample keep the order of the parts: the keys, then the loop, then the
    // phrase.
    for (const auto* part : { &sliceMidi, &loopMidi, &phraseMidi })
        if (! part->isEmpty())
            mergedMidi.addEvents (*part, 0, -1, 0);

    // The slice's start beat for captured notes: the host's while it plays, otherwise a count that
    // runs on by itself. It is read before the count advances.
    const double captureBase = transport.playing ? transport.ppq : captureBeat;
    captureBeat += blockBeats;

    juce::AudioBuffer<float> audio (renderBuffer.getArrayOfWritePointers(), 2, length);
    audio.clear();
    bool controllersQueued = false;
    int rendered = 0;
    // Renders up to an event before playing it, so it takes effect at its own sample: events at
    // 100 and 300 in 512 samples give runs of 100, 200 and 212.
    for (const auto event : mergedMidi)
    {
        const int at = std::clamp (event.samplePosition, 0, length);
        synth.renderBlock (audio, rendered, at - rendered, controls);
        rendered = at;
        // `|=` evaluates its right side even when the flag is already set, so no event is skipped.
        controllersQueued |= playEvent (event.data, event.numBytes, at, length, blockBeats, captureBase, controls);
    }
    if (controllersQueued)
        requestUpdate();
    synth.renderBlock (audio, rendered, length - rendered, controls);
    synth.processMasterFx (audio, controls);

    cutTailIfAsked (audio);

    // A mono output gets the left channel of the processed stereo signal.
    for (int channel = 0; channel < std::min (output.getNumChannels(), 2); ++channel)
        std::copy_n (audio.getReadPointer (channel), length, output.getWritePointer (channel, offset));
    // The guard comes after the copy, so it measures what the host will get; the spectrum below
    // then reads the guarded signal.
    guardOutput (output, offset, length, controls.volume);

    uiRhythmStep = synth.getPatternStep();
    if (output.getNumChannels() > 0)
    {
        const auto* left = output.getReadPointer (0, offset);
        spectrum.feed (left, output.getNumChannels() > 1 ? output.getReadPointer (1, offset) : left, length);
    }
}

void TavrelAudioProcessor::guardOutput (juce::AudioBuffer<float>& output, int offset, int length, float volumeGain) noexcept
{
    // The host's channels over this slice; up to 32 channels need no allocation.
    juce::AudioBuffer<float> block (output.getArrayOfWritePointers(), output.getNumChannels(), offset, length);
    auto& stagePeaks = synth.getFxChain().stagePeak;
    if (guard.measure (block, stagePeaks, volumeGain))
    {
        synth.reset();
        // The record is published before the count rises with release order, so a thread that
        // reads the new count with acquire order finds the trip in place.
        latestGuardTrip.publish (guard.lastTrip());
        guardTrips.fetch_add (1, std::memory_order_release);
        requestUpdate();
    }
    // Cleared once measured, so that this slice's peaks are not judged again in the next. The gain
    // below is applied with or without a trip, as it also carries the fade-in and the limit.
    stagePeaks.fill (0.0f);
    guard.applyGain (block);
}

void TavrelAudioProcessor::takeNewSounds() noexcept
{
    // The outgoing tables are copied while the slot is still the reader's: once a new
    // one is taken, the writer may reuse it.
    if (soundDesigns->hasFresh() || ! synthHasSound)
    {
        synth.beginWavetableCrossfade (*fadeScratch);
        synth.setSound (soundDesigns->acquireLatest());
        synthHasSound = true;
    }
    // The clear comes before the new design, so when both are waiting the new design stays.
    if (morphClearRequest.exchange (false))
        synth.setMorphDesign (nullptr);
    if (morphDesigns->hasFresh())
        synth.setMorphDesign (morphDesigns->acquireLatest());
}

// Counts down the clock picked by the side to move and returns how urgent it is. It stands still
// without a positive length, outside an ongoing game and before the first ply; the negated test
// also turns away a length that is not a number.
float TavrelAudioProcessor::runChessClock (double blockBeats) noexcept
{
    const double length = clockLength.load();
    if (! (length > 0.0) || statusAtomic.load() != ongoing || plyCountAtomic.load() <= 0)
        return 0.0f;

    auto& clock = clockLeft[sideToMoveAtomic.load() >= 1 ? 0 : 1];
    const double left = std::max (clock.load() - blockBeats, 0.0);
    clock = left;
    // The exchange asks for the update once, not in every slice after the time has run out.
    if (left <= 0.0 && ! timeLost.exchange (true))
        requestUpdate();
    // Stays 0 down to a quarter of the time, then rises to 1: with a length of 100, 25 left gives
    // 0, 12.5 gives 0.5 and 0 gives 1.
    return (float) std::clamp ((0.25 - left / length) * 4.0, 0.0, 1.0);
}

// Notes, pedal and bend act on the synthesizer at once. Other controllers and program changes are
// queued, and the result of the push lets the caller ask for a single update per slice.
bool TavrelAudioProcessor::playEvent (const juce::uint8* data, int size, int sample, int length, double blockBeats,
                                      double captureBase, const EngineControls& controls) noexcept
{
    const auto captureAt = [&] (int note, float velocity, bool isNoteOn)
    {
        capture.write ({ (double) sample / length * blockBeats + captureBase, note, velocity, isNoteOn });
    };

    switch (kindOf (data, size))
    {
        case MidiKind::noteOn:
        {
            const int key = data[1] & 127;
            int note = std::clamp (key + 12 * values.integer (ParamIds::octave), 0, 127);
            if (values.isOn (ParamIds::snap))
                note = snapToScale (note, keyRoot.load(), scaleIndex.load());
            // Remembered per key for its note-off. With snap off and one octave up, key 60 starts
            // 72 and keeps 12; key 120 is held at 127 and keeps 7.
            snapOffset[(size_t) key] = note - key;
            synth.noteOn (note, data[2] / 127.0f, controls);
            captureAt (note, data[2] / 127.0f, true);
            return false;
        }
        case MidiKind::noteOff:
        {
            // The note its note-on started, whatever "octave" or "snap" did since.
            const int key = data[1] & 127;
            const int note = std::clamp (key + snapOffset[(size_t) key], 0, 127);
            synth.noteOff (note);
            captureAt (note, 0.0f, false);
            return false;
        }
        case MidiKind::controller:
        {
            const int number = data[1] & 127, value = data[2] & 127;
            if (number == 64)
            {
                synth.setSustainPedal (value >= 64);
                return false;
            }
            if (number == 120 || number == 123)
            {
                synth.allNotesOff();
                return false;
            }
            // Heard from the next slice on, as this slice's controls are already set.
            if (number == 1)
                modWheel = value / 127.0f;
            return midiCcFifo.push ({ 0, (std::uint8_t) number, (std::uint8_t) value });
        }
        case MidiKind::programChange:
            return midiCcFifo.push ({ 1, (std::uint8_t) (data[1] & 127), 127 });
        case MidiKind::pitchWheel:
            // The 14-bit value 8192 is the centre and gives 0; 0 gives -2 and 16383 just under 2.
            synth.setPitchBend ((float) ((data[1] & 127) | ((data[2] & 127) << 7)) / 8192.0f * 2.0f - 2.0f);
            return false;
        case MidiKind::other:
            return false;
    }
    return false;
}

void TavrelAudioProcessor::cutTailIfAsked (juce::AudioBuffer<float>& rendered) noexcept
{
    // The parameter acts only when it turns on; leaving it on does not cut again.
    const bool tailOff = values.isOn (ParamIds::tailOff);
    if (tailOff && ! tailOffWasOn)
        tailOffRequest = true;
    tailOffWasOn = tailOff;
    if (! tailOffRequest.exchange (false))
        return;

    const int n = rendered.getNumSamples();
    // At 44100 Hz this is 442 samples, or the whole slice if that is shorter, so the gain falls
    // from 1 towards 0 before the slice ends.
    const int fade = std::min (n, (int) std::floor (tailCutSeconds * sampleRate) + 1);
    for (int channel = 0; channel < rendered.getNumChannels(); ++channel)
    {
        auto* samples = rendered.getWritePointer (channel);
        for (int i = 0; i < n; ++i)
            samples[i] *= i < fade ? 1.0f - (float) i / (float) fade : 0.0f;
    }
    // Only after the fade, which works on audio already rendered. The loop's notes are forgotten
    // without note-offs because the synthesizer has just been reset.
    synth.reset();
    loopPlayer.forgetNotes();
}

} // namespace tavrel
