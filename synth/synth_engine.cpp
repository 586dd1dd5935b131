/*
 * Turns held keys, arpeggiator steps and move events into audio. `updatePatch` builds a target
 * patch from the current design and the controls and glides a live patch toward it; a starting
 * voice copies its fixed settings from the target, while rendering reads the live one.
 * `renderBlock` cuts each call into slices, collects the voices in scratch buffers, shapes them
 * with the rhythm and adds them to the caller's buffer. Move sounds then reuse the same scratch,
 * and `processMasterFx` works on the mixed result. `prepare` has to come first, and `updatePatch`
 * before the notes and rendering that should hear its changes.
 */
#include "synth/synth_engine.h"

#include "synth/sample_checks.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstring>
#include <type_traits>

namespace tavrel
{

namespace
{
    // Length of a complete linear fade: 14400 samples at 48 kHz.
    constexpr float crossfadeSeconds = 0.3f;
    // A time constant, not a full duration: after 0.2 s the live patch has covered about 63 % of
    // the way to a steady target.
    constexpr float patchGlideSeconds = 0.2f;
    constexpr float featureSeconds = 0.3f;

    // Host positions beyond this many beats are ignored, so step numbers stay in range.
    constexpr double maxBeats = 1.0e8;

    // The glide modes differ between mono and poly: `boardGlide` bends a held mono voice to the
    // next key, but in poly mode only `legatoGlide` and `alwaysGlide` slide a new voice in from
    // the previous note.
    enum GlideMode : std::int32_t
    {
        boardGlide = 0,
        glideOff = 1,
        legatoGlide = 2,
        alwaysGlide = 3
    };

    // Compared with the plain integer `modTarget`; a value outside this list leaves the wheel
    // without effect.
    enum ModWheelTarget : std::int32_t
    {
        wheelVibrato = 0,
        wheelFilter = 1,
        wheelDrive = 2,
        wheelRhythm = 3
    };

    // The continuous fields lead the patch record; the discrete ones follow from `archetype`.
    constexpr size_t numContinuous = 59;
    // The block copies below treat the start of a patch as 59 floats, so `archetype` must sit at
    // byte 236. Adding or removing a float ahead of it stops the build until the count is changed
    // too.
    static_assert (offsetof (SynthPatch, archetype) == numContinuous * sizeof (float));
    static_assert (std::is_trivially_copyable_v<SynthPatch>);
    using ContinuousFields = std::array<float, numContinuous>;

    // Copies the bytes instead of pointing into the patch, because separate struct members may not
    // be read as one float array.
    ContinuousFields continuousOf (const SynthPatch& patch) noexcept
    {
        ContinuousFields values;
        std::memcpy (values.data(), &patch, sizeof (values));
        return values;
    }

    bool continuousFinite (const SynthPatch& patch) noexcept
    {
        const auto values = continuousOf (patch);
        return allFinite (values.data(), (int) values.size());
    }

    // Puts the default back into every non-finite float of a patch.
    void replaceNonFinite (SynthPatch& patch) noexcept
    {
        static constexpr SynthPatch defaults {};
        auto values = continuousOf (patch);
        const auto fallback = continuousOf (defaults);
        for (size_t i = 0; i < values.size(); ++i)
            if (! std::isfinite (values[i]))
                values[i] = fallback[i];
        std::memcpy (static_cast<void*> (&patch), values.data(), sizeof (values));

        // The copy above ends at `archetype`. A float placed after it is checked only if it is
        // named here.
        for (const auto field : { &SynthPatch::fmRatio1, &SynthPatch::fmRatio2, &SynthPatch::fmRatio3,
                                  &SynthPatch::density, &SynthPatch::rotation, &SynthPatch::swing })
            if (! std::isfinite (patch.*field))
                patch.*field = defaults.*field;
    }

    // The controls with every non-finite value the synthesizer reads replaced by its
    // default, and the tempo held within 20..999 bpm. The sound edits are left to the
    // patch functions, which keep their results in range themselves.
    EngineControls finiteControls (const EngineControls& controls) noexcept
    {
        static constexpr EngineControls defaults {};
        static constexpr float EngineControls::*fields[] {
            &EngineControls::timePressure, &EngineControls::modWheel, &EngineControls::filterShift,
            &EngineControls::lofiBoost, &EngineControls::moveSoundLength, &EngineControls::moveSoundGlide,
            &EngineControls::reverb, &EngineControls::delay, &EngineControls::influence, &EngineControls::volume,
            &EngineControls::tone, &EngineControls::release, &EngineControls::moves, &EngineControls::humanSide,
            &EngineControls::rhythm, &EngineControls::velBright, &EngineControls::velDrive, &EngineControls::morph,
        };
        EngineControls safe = controls;
        // A NaN would otherwise pass through later clamps and comparisons into state that outlives
        // the block. A float control missing from the list above goes through unchecked.
        for (const auto field : fields)
            if (! std::isfinite (safe.*field))
                safe.*field = defaults.*field;
        safe.tempo = usableTempo (controls.tempo);
        return safe;
    }

    // Blends the continuous fields toward patch B; from 0.5 on, B also brings the fields
    // that make the instrument. The rhythm fields always stay the target's.
    void morphTowardB (SynthPatch& target, const SynthPatch& b, float amount) noexcept
    {
        // The blend runs on a copy and only the leading floats come back, so whatever it does to
        // the later fields is dropped and the 0.5 switch below decides them alone.
        SynthPatch blended = target;
        morphPatch (blended, b, amount);
        std::memcpy (static_cast<void*> (&target), &blended, numContinuous * sizeof (float));
        if (amount < 0.5f)
            return;
        // Sounding voices took their engine, unison, intervals and FM ratios in `start`, so the
        // switch reaches those settings only when a voice starts again.
        target.archetype = b.archetype;
        target.engine = b.engine;
        target.unison = b.unison;
        target.intervalB = b.intervalB;
        target.filterType = b.filterType;
        target.lfoTarget = b.lfoTarget;
        target.delayDivision = b.delayDivision;
        target.fmRatio1 = b.fmRatio1;
        target.fmRatio2 = b.fmRatio2;
        target.fmRatio3 = b.fmRatio3;
        target.mono = b.mono;
        target.layerInterval = b.layerInterval;
        target.pitchA = b.pitchA;
    }

    // Moves the value by a fraction of the remaining distance: with factor 0.1, 0 goes toward 1 as
    // 0.1, then 0.19. A non-finite target leaves the value where it was.
    void smoothToward (float& value, float target, float factor) noexcept
    {
        if (std::isfinite (target))
            value += (target - value) * factor;
    }

    // A null output stands for a channel the caller's buffer does not have.
    void addInto (float* out, const float* in, int n, float gain) noexcept
    {
        if (out != nullptr)
            for (int i = 0; i < n; ++i)
                out[i] += in[i] * gain;
    }
}

void SynthEngine::prepare (double newSampleRate, int maxBlock)
{
    sampleRate = std::isfinite (newSampleRate) && newSampleRate > 0.0 ? (float) newSampleRate : 44100.0f;
    // The scratch length does not depend on maxBlock, since rendering cuts longer blocks into
    // slices of at most maxSlice samples.
    scratchL.assign ((size_t) maxSlice, 0.0f);
    scratchR.assign ((size_t) maxSlice, 0.0f);
    voiceSignals.assign (2 * (size_t) SynthVoice::maxTogether * (size_t) maxSlice, 0.0f);
    fx.prepare (sampleRate, maxBlock);
    // The beat is worked out from samples counted since the clock's origin. Starting that count
    // afresh at the present beat keeps samples counted at the old rate from being converted at the
    // new one.
    moveClockTo (ppq);
    reset();
}

void SynthEngine::reset() noexcept
{
    for (auto& voice : voices)
        voice.silence();
    for (auto& voice : moveVoices)
        voice.silence();
    held.count = 0;
    held.sustainPedal = false;
    // Points into `voices`, which have just been silenced, so the arpeggiator has no note left to
    // end.
    arpVoice = nullptr;
    rhythmGain = 1.0f;
    rhythmFilterL.clear();
    rhythmFilterR.clear();
    fx.reset();
}

void SynthEngine::setSilenceSkipping (bool on) noexcept
{
    skipsSilence = on;
    fx.setSilenceSkipping (on);
}

void SynthEngine::beginWavetableCrossfade (SoundDesign& scratch) noexcept
{
    if (currentDesign == nullptr)
        return;
    // Has to run before `setSound` replaces the current design. Only the tables are copied,
    // because they are all the voices read from the second design.
    scratch.tables = currentDesign->tables;
    // The pointer is kept, not the contents: `scratch` must stay alive and unchanged until
    // `wavetableFade` reaches 1.
    fadeSource = &scratch;
    wavetableFade = 0.0f;
}

void SynthEngine::setSound (const SoundDesign* design) noexcept
{
    // A design that follows a null one counts as first again.
    const bool first = currentDesign == nullptr;
    currentDesign = design;
    if (first && design != nullptr)
    {
        // Both patches are filled here so that a note arriving before the first `updatePatch`
        // already starts with this design's sound.
        buildPatch (*design, 1.0f, targetPatch);
        replaceNonFinite (targetPatch);
        livePatch = targetPatch;
        takeTargetAtOnce = true;
    }
}

void SynthEngine::updatePatch (int numSamples, const EngineControls& unsafeControls) noexcept
{
    if (currentDesign == nullptr)
        return;
    const auto controls = finiteControls (unsafeControls);

    buildPlayablePatch (*currentDesign, controls.edits, controls.influence, controls.humanSide, targetPatch);
    // Kept as a member because `renderBlock` weights the wavetables with it: a morph of 0.25 gives
    // the current design 0.75. Without a morph design it is 0, whatever the control says.
    morphAmount = morphDesign == nullptr || controls.morph < 0.0f ? 0.0f : std::min (controls.morph, 1.0f);
    if (morphAmount > 0.001f)
    {
        SynthPatch b;
        buildPlayablePatch (*morphDesign, controls.edits, controls.influence, controls.humanSide, b);
        morphTowardB (targetPatch, b, morphAmount);
    }

    // The block's modulations: the chess clock's pressure, good-move flashes and the wheel.
    const float wheel = controls.modWheel;
    // The target was rebuilt just above, so these additions start from fresh values each block and
    // do not pile up. With a shift of 0.5 and full time pressure the offset changes by 0.5 - 1.2 =
    // -0.7.
    targetPatch.filterOffset += controls.filterShift - 1.2f * controls.timePressure;
    switch (controls.modTarget)
    {
        case wheelVibrato:
            targetPatch.vibratoDepth += 0.45f * wheel;
            break;
        case wheelFilter:
            targetPatch.filterOffset += 2.5f * wheel;
            break;
        case wheelDrive:
            targetPatch.drive = clampControl (targetPatch.drive + 0.6f * wheel, 0.0f, 1.0f);
            targetPatch.fxDrive = clampControl (targetPatch.fxDrive + 0.3f * wheel, 0.0f, 1.0f);
            break;
        case wheelRhythm:
            // Closes part of the gap to full depth, so a wheel within 0..1 cannot overshoot: depth
            // 0.4 with the wheel at 0.5 becomes 0.7.
            targetPatch.rhythmDepth += (1.0f - targetPatch.rhythmDepth) * wheel;
            break;
        default:
            break;
    }
    targetPatch.drive = clampControl (targetPatch.drive + 0.2f * controls.timePressure, 0.0f, 1.0f);
    replaceNonFinite (targetPatch);

    // Leaving the arpeggiator ends its note, which the gate would otherwise release later
    // even once its voice plays a held key.
    if (! arpeggiating (controls))
        endArpNote();

    // A negative count is taken as 0, which makes both glide factors 0 and moves nothing.
    const float blockSeconds = (float) std::max (numSamples, 0) / sampleRate;
    // The exponential factor makes the glide independent of block size for a steady target. 480
    // samples at 48 kHz are 0.01 s, so one block covers 1 - exp(-0.05), about 4.9 % of the
    // distance.
    if (takeTargetAtOnce)
        livePatch = targetPatch;
    else
        morphPatch (livePatch, targetPatch, 1.0f - std::exp (-blockSeconds / patchGlideSeconds));
    takeTargetAtOnce = false;
    // Each glide step builds on the previous live patch, so a non-finite value would stay there
    // for good. The target has been cleaned above and can replace it.
    if (! continuousFinite (livePatch))
        livePatch = targetPatch;

    // The smoothed features feed the move sounds only; the key voices do not read them.
    const float featureStep = 1.0f - std::exp (-blockSeconds / featureSeconds);
    smoothToward (smoothedMaterial, currentDesign->features.material, featureStep);
    smoothToward (smoothedTension, currentDesign->features.tension, featureStep);
    smoothToward (smoothedKingDanger, currentDesign->features.kingDanger, featureStep);
}

void SynthEngine::setTransport (double newPpq, double newBpm, bool nowPlaying) noexcept
{
    const double tempo = usableTempo (newBpm);
    // The clock is anchored again while `bpm` still holds the old tempo, so beats already passed
    // are not recounted at the new one.
    if (tempo != bpm)
        moveClockTo (ppq);
    bpm = tempo;
    playing = nowPlaying;
    // Small host jitter does not move the engine's own clock; a real jump fires a new step.
    if (playing && std::abs (newPpq) < maxBeats && std::abs (newPpq - ppq) > 0.05)
    {
        // A NaN position fails the comparisons and never gets here. The tolerance of 0.05 beats is
        // 25 ms at 120 bpm.
        moveClockTo (newPpq);
        stepIndex = -1;
    }
}

void SynthEngine::setPitchBend (float semitones) noexcept
{
    // Voices read the bend at their next control step, so it also moves notes that are already
    // sounding.
    pitchBend = std::isfinite (semitones) ? semitones : 0.0f;
}

void SynthEngine::restartFreeClock() noexcept
{
    // While the transport plays, the host's position sets the clock and a key must not move it.
    if (playing)
        return;
    moveClockTo (0.0);
    stepIndex = -1;
}

void SynthEngine::noteOn (int note, float newVelocity, const EngineControls& unsafeControls, NoteFrom from) noexcept
{
    if (currentDesign == nullptr || note < 0 || note > 127)
        return;
    const auto controls = finiteControls (unsafeControls);

    // A free-running clock starts with the first key.
    if (from == NoteFrom::key && held.count == 0)
        restartFreeClock();

    // A key pressed again while it is held becomes the newest entry instead of a second
    // one, so one key-up always releases it. A full stack only stops stacking: the key
    // still plays in poly mode.
    held.remove (note);
    held.push (note);
    velocity = clampControl (newVelocity, 0.0f, 1.0f);

    if (arpeggiating (controls))
    {
        // A key pressed in the first 35 % of a step is heard at once; later it waits for the next step.
        if (held.count == 1 && playing)
        {
            // Position in steps rather than beats: with steps of 0.25 beats and no swing, beat
            // 1.05 is position 4.2, which is 0.2 into step 4 and early enough to sound at once.
            const double position = swingTime (ppq / stepLength());
            // The small offset lets a position that rounding left just under a whole step, such as
            // 3.9999999999, count as step 4 instead of the end of step 3.
            const double step = std::floor (position + 1e-9);
            if (position - step < 0.35)
            {
                // Recorded so that the step clock takes this step as already played.
                stepIndex = (std::int32_t) step;
                arpStep (stepIndex, controls);
            }
        }
        // With the arpeggiator on, a key only joins the held stack; its steps start the voices.
        return;
    }
    endArpNote();   // keys play as notes now: an arpeggiator note left over must not hold a voice

    // Read before it is overwritten. It is -1 until a first note has played, which rules out a
    // glide from nowhere.
    const float previous = lastNote;
    lastNote = (float) note;
    const std::int32_t glideMode = controls.glideMode;
    // The new key is already on the stack, so a count above 1 means another key is held with it.
    const bool glides = previous >= 0.0f
                     && (glideMode == alwaysGlide || ((glideMode == boardGlide || glideMode == legatoGlide) && held.count > 1));

    if (targetPatch.mono)
    {
        // Mono uses voice 0 alone; the others may still be sounding from an earlier poly patch.
        for (size_t i = 1; i < voices.size(); ++i)
            voices[i].release();
        auto& voice = voices[0];
        // A legato key only changes the running voice's pitch: its envelope goes on and the new
        // velocity does not reach it. Once the voice's key is up, the next key gets a fresh
        // attack.
        if (voice.isActive() && voice.isKeyDown() && held.count > 1 && glideMode != glideOff)
        {
            voice.glideTo (note);
            return;
        }
        // `start` sets the pitch straight to the new note, so `glideFrom` has to come after it.
        voice.start (note, velocity, sampleRate, targetPatch, controls, ++voiceSerial);
        if (glides && glideMode == alwaysGlide)
            voice.glideFrom (previous);
        return;
    }

    // The earlier voice of the same note fades out beside the new one instead of being cut. If the
    // pedal holds it, `release` leaves it sounding.
    for (auto& voice : voices)
        if (voice.isActive() && voice.getNote() == note)
            voice.release();
    auto& voice = voiceToSteal (true);
    voice.start (note, velocity, sampleRate, targetPatch, controls, ++voiceSerial);
    if (glides && (glideMode == legatoGlide || glideMode == alwaysGlide))
        voice.glideFrom (previous);
}

// The first idle voice; else the oldest, among the released ones first when preferReleased.
SynthVoice& SynthEngine::voiceToSteal (bool preferReleased) noexcept
{
    SynthVoice* oldestReleased = nullptr;
    // Serials grow with each start, so the lowest is the oldest. With serial 5 still held and 7
    // and 9 released, preferring released voices picks 7; otherwise 5 goes.
    SynthVoice* oldest = &voices[0];
    for (auto& voice : voices)
    {
        if (! voice.isActive())
            return voice;
        // A voice held only by the pedal has its key up and counts as released here, so it can be
        // taken before a held key's voice.
        if (! voice.isKeyDown() && (oldestReleased == nullptr || voice.getSerial() < oldestReleased->getSerial()))
            oldestReleased = &voice;
        if (voice.getSerial() < oldest->getSerial())
            oldest = &voice;
    }
    return preferReleased && oldestReleased != nullptr ? *oldestReleased : *oldest;
}

void SynthEngine::noteOff (int note) noexcept
{
    held.remove (note);
    // The arpeggiator's note ends with the last key instead of waiting for its gate.
    if (held.count == 0)
        endArpNote();

    // Mono: the voice falls back to the newest key still held, without a new attack.
    auto& first = voices[0];
    // With C then E held, letting go of E glides back to C. Letting go of C instead aims at E,
    // where the voice already is.
    if (targetPatch.mono && first.isActive() && first.isKeyDown() && held.count > 0)
    {
        first.glideTo (held.newest());
        return;
    }

    // In mono the last key-up ends every voice whose key is still down, whatever note it carries.
    const bool releaseAll = targetPatch.mono && held.count == 0;
    for (auto& voice : voices)
        if (voice.isActive() && voice.isKeyDown() && (releaseAll || voice.getNote() == note))
        {
            // The pedal takes over from the key here; `setSustainPedal` releases the voice when
            // the pedal comes up.
            if (held.sustainPedal)
                voice.holdForPedal();
            else
                voice.release();
        }
}

void SynthEngine::setSustainPedal (bool down) noexcept
{
    held.sustainPedal = down;
    if (! down)
        for (auto& voice : voices)
            if (voice.isActive() && voice.isPedalHeld())
                voice.releasePedal();
}

void SynthEngine::allNotesOff() noexcept
{
    held.count = 0;
    // The loop below releases the arpeggiator's voice with the rest, so dropping the pointer is
    // enough.
    arpVoice = nullptr;
    for (auto& voice : voices)
        if (voice.isActive())
            voice.release();
}

void SynthEngine::triggerMoveSound (const MoveSoundEvent& event, const EngineControls& unsafeControls) noexcept
{
    // Move sounds at a silent level do not advance, so one started now would only wait to
    // burst out with the others when the level comes back.
    const auto controls = finiteControls (unsafeControls);
    if (controls.moves <= 0.001f)
        return;

    // Takes the first idle voice; when all are busy, the one with the lowest serial is restarted
    // for the new event.
    MoveSoundVoice* chosen = &moveVoices[0];
    for (auto& voice : moveVoices)
    {
        if (! voice.isActive())
        {
            chosen = &voice;
            break;
        }
        if (voice.getSerial() < chosen->getSerial())
            chosen = &voice;
    }
    chosen->start (event, sampleRate, controls, ++voiceSerial);
}

void SynthEngine::renderBlock (juce::AudioBuffer<float>& buffer, int startSample, int numSamples,
                               const EngineControls& unsafeControls) noexcept
{
    const int start = std::max (startSample, 0);
    // Trims the request to the buffer's end: 64 samples from position 500 of a 512-sample buffer
    // become 12.
    const int n = std::min (numSamples, buffer.getNumSamples() - start);
    // Before `prepare` the scratch buffers are empty, and nothing is rendered.
    if (n < 1 || scratchL.size() < (size_t) maxSlice || voiceSignals.empty())
        return;

    const juce::ScopedNoDenormals noDenormals;
    const auto controls = finiteControls (unsafeControls);
    float* left = buffer.getNumChannels() > 0 ? buffer.getWritePointer (0, start) : nullptr;
    float* right = buffer.getNumChannels() > 1 ? buffer.getWritePointer (1, start) : nullptr;

    if (currentDesign != nullptr)
    {
        // The design weight runs linearly over the call from where the crossfade stood to
        // where it stands after it. Once the fade is done, a morph design takes its place.
        const float fadeStart = wavetableFade;
        // At 48 kHz a call of 480 samples advances the fade by 480 / 14400, about 0.033.
        const float fadeEnd = std::min (1.0f, fadeStart + (float) n / (crossfadeSeconds * sampleRate));
        wavetableFade = fadeEnd;
        const SoundDesign* second = nullptr;
        float weightStart = 1.0f, weightEnd = 1.0f;
        // Voices accept one second design, so a running crossfade takes that place and the morph
        // design's tables wait until it ends.
        if (fadeSource != nullptr && fadeStart < 1.0f)
        {
            second = fadeSource;
            weightStart = fadeStart;
            weightEnd = fadeEnd;
        }
        else if (morphDesign != nullptr && morphAmount > 0.001f)
        {
            second = morphDesign;
            weightStart = weightEnd = 1.0f - morphAmount;
        }

        for (int done = 0; done < n;)
        {
            const int available = std::min (n - done, maxSlice);
            // The clock may shorten a slice, but at least one sample is taken so that the loop
            // moves on, and never more than the scratch holds.
            const int length = std::clamp (runStepClock (available, controls), 1, available);
            const auto rhythm = rhythmShape (controls);

            // A skipped slice still moves the rhythm stage's state, so the next audible slice
            // continues from the right gain.
            if (skipsSilence && ! voicesMaySound (rhythm))
                followRhythm (length, rhythm);
            else
            {
                silence (scratchL.data(), length);
                silence (scratchR.data(), length);
                // Measured against the whole call, not the slice, so that neighbouring slices meet
                // at the same weight. For a fade from 0 to 0.1 over 400 samples, a cut at 200 ends
                // one slice and begins the next at 0.05.
                const auto weightAt = [&] (int i) { return weightStart + (weightEnd - weightStart) * (float) i / (float) n; };
                renderVoices (length, second, weightAt (done), weightAt (done + length), controls);

                // A voice that went non-finite has already stopped itself; its last samples go too.
                if (! allFinite (scratchL.data(), length) || ! allFinite (scratchR.data(), length))
                {
                    silence (scratchL.data(), length);
                    silence (scratchR.data(), length);
                }
                applyRhythm (length, rhythm);
                addInto (left == nullptr ? nullptr : left + done, scratchL.data(), length, 1.0f);
                addInto (right == nullptr ? nullptr : right + done, scratchR.data(), length, 1.0f);
            }

            if (arpVoice != nullptr)
            {
                // The gate is counted after the slice is rendered, so the note is let go on a
                // slice boundary.
                arpGateSamples -= length;
                if (arpGateSamples < 1)
                    endArpNote();
            }
            // Comes last: everything in the slice above works from the beat at its first sample.
            advanceClock (length);
            done += length;
        }
    }

    // Outside the design check and after the rhythm stage, so move sounds play without a design
    // and are not shaped by the rhythm.
    const bool moveSoundsRing = std::any_of (moveVoices.begin(), moveVoices.end(), [] (const MoveSoundVoice& voice) { return voice.isActive(); });
    if (controls.moves > 0.001f && (moveSoundsRing || ! skipsSilence))
        renderMoveSounds (left, right, n, controls);
}

void SynthEngine::renderVoices (int length, const SoundDesign* second, float weightStart, float weightEnd,
                                const EngineControls& controls) noexcept
{
    std::array<SynthVoice*, numVoices> sounding {};
    size_t count = 0;
    bool allFm = true;
    for (auto& voice : voices)
        if (voice.isActive())
        {
            sounding[count++] = &voice;
            // Asked of each voice rather than of the patch, because a ringing voice keeps the
            // engine it started with.
            allFm = allFm && voice.isFm();
        }

    // A single voice gains nothing from the shared pass, and a mix of engines cannot use it, so
    // these go one by one straight into the scratch.
    if (count < 2 || ! allFm)
    {
        for (size_t k = 0; k < count; ++k)
            sounding[k]->render (scratchL.data(), scratchR.data(), length, *currentDesign, second, weightStart,
                                 weightEnd, livePatch, controls, pitchBend);
        return;
    }

    // FM voices render together, each into its own buffers, which are then added in the
    // voices' order: the mix is the same, bit for bit, as one voice after another.
    constexpr auto together = (size_t) SynthVoice::maxTogether;
    for (size_t first = 0; first < count; first += together)
    {
        // The last group may be smaller: with groups of 8, eleven voices run as 8 and 3.
        const size_t group = std::min (together, count - first);
        std::array<float*, together> lefts {}, rights {};
        for (size_t k = 0; k < group; ++k)
        {
            // Each voice owns two neighbouring stretches of maxSlice samples, left then right:
            // voice 1 of a group starts at 4096 and 6144.
            lefts[k] = voiceSignals.data() + (2 * k) * (size_t) maxSlice;
            rights[k] = lefts[k] + maxSlice;
            // Voices add to their buffers, so remains of an earlier group or slice would be heard
            // again.
            silence (lefts[k], length);
            silence (rights[k], length);
        }
        SynthVoice::renderFmTogether ({ sounding.data() + first, group }, { lefts.data(), group }, { rights.data(), group },
                                      length, *currentDesign, second, weightStart, weightEnd, livePatch, controls, pitchBend);
        for (size_t k = 0; k < group; ++k)
        {
            addInto (scratchL.data(), lefts[k], length, 1.0f);
            addInto (scratchR.data(), rights[k], length, 1.0f);
        }
    }
}

void SynthEngine::renderMoveSounds (float* left, float* right, int n, const EngineControls& controls) noexcept
{
    for (int done = 0; done < n;)
    {
        const int length = std::min (n - done, maxSlice);
        // The scratch is free by now, as the key voices were already added to the output.
        silence (scratchL.data(), length);
        silence (scratchR.data(), length);
        for (auto& voice : moveVoices)
            if (voice.isActive())
                voice.render (scratchL.data(), scratchR.data(), length, controls, smoothedMaterial, smoothedTension,
                              smoothedKingDanger);
        // One non-finite sample drops the whole slice in both channels, since all move sounds
        // share the scratch and the bad part cannot be separated.
        if (allFinite (scratchL.data(), length) && allFinite (scratchR.data(), length))
        {
            // Half the level control: a setting of 0.8 gives a gain of 0.4.
            const float gain = controls.moves * 0.5f;
            addInto (left == nullptr ? nullptr : left + done, scratchL.data(), length, gain);
            addInto (right == nullptr ? nullptr : right + done, scratchR.data(), length, gain);
        }
        done += length;
    }
}

void SynthEngine::processMasterFx (juce::AudioBuffer<float>& buffer, const EngineControls& controls) noexcept
{
    if (buffer.getNumChannels() < 2)
        return;
    const juce::ScopedNoDenormals noDenormals;
    // Covers the whole buffer, so it belongs after the block's last `renderBlock`; running it
    // between partial renders would process the earlier part twice.
    fx.process (buffer.getWritePointer (0), buffer.getWritePointer (1), buffer.getNumSamples(),
                makeFxParams (livePatch, finiteControls (controls)));
}

} // namespace tavrel
