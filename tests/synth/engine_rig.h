#pragma once

// A synth engine driven the way the processor drives it, and the plain settings most
// engine tests play with.

#include "synth/synth_engine.h"
#include "tests/synth/measurements.h"
#include "tests/synth/test_designs.h"

#include <algorithm>
#include <memory>
#include <vector>

namespace tavrel::test
{

// Whistle, with no extra modulation, has the plainest oscillators.

enum GlideMode { boardGlide = 0, glideOff = 1, legatoGlide = 2, alwaysGlide = 3 };

// Edits that make an instrument hold a plain, steady note: no rhythm, filter, LFO,
// vibrato, oscillator B or drive (not even from velocity); the shortest decay to a
// high sustain; poly; no glide.
inline EngineControls steadyControls()
{
    EngineControls controls;
    controls.edits.rhythmMode = rhythmOff;
    controls.edits.filterType = filterOff;
    controls.edits.lfoTarget = lfoNone;
    controls.edits.vibrato = 0.0f;
    controls.edits.levelB = 0.0f;
    controls.edits.fxDist = false;
    controls.edits.decay = 0.25f;
    controls.edits.sustain = 0.5f;
    controls.edits.voiceMode = 0;
    controls.velDrive = 0.0f;
    controls.glideMode = glideOff;
    return controls;
}

inline std::unique_ptr<SoundDesign> designOf (int archetype, std::unique_ptr<SoundDesign> design)
{
    design->archetype = archetype;
    design->kind = archetype == guitar ? pluckKind : wavetableKind;
    return design;
}

// An engine driven the way the processor drives it: the patch is updated once per host
// block, and the block is rendered in parts between the MIDI events inside it. The
// voices' mix is what most tests listen to; the effect chain has tests of its own.
struct Rig
{
    std::unique_ptr<SynthEngine> engine = std::make_unique<SynthEngine>();
    std::unique_ptr<SoundDesign> design;
    EngineControls controls = steadyControls();
    juce::AudioBuffer<float> buffer { 2, 4096 };
    int hostBlock = blockSize;

    explicit Rig (std::unique_ptr<SoundDesign> soundDesign = designOf (whistle, sineDesign()),
                  const EngineControls& engineControls = steadyControls())
        : design (std::move (soundDesign)), controls (engineControls)
    {
        engine->prepare (sampleRate, 4096);
        engine->setSound (design.get());
        engine->updatePatch (blockSize, controls);
    }

    Stereo render (int n, bool effects = false)
    {
        Stereo out (n);
        for (int offset = 0; offset < n; offset += hostBlock)
        {
            const int length = std::min (hostBlock, n - offset);
            buffer.setSize (2, length, false, false, true);
            buffer.clear();
            engine->updatePatch (length, controls);
            engine->renderBlock (buffer, 0, length, controls);
            if (effects)
                engine->processMasterFx (buffer, controls);
            std::copy_n (buffer.getReadPointer (0), length, out.left.begin() + offset);
            std::copy_n (buffer.getReadPointer (1), length, out.right.begin() + offset);
        }
        return out;
    }

    int voiceWithNote (int note) const
    {
        for (int i = 0; i < SynthEngine::numVoices; ++i)
            if (engine->getVoice (i).isActive() && engine->getVoice (i).getNote() == note)
                return i;
        return -1;
    }

    int activeVoices() const
    {
        int count = 0;
        for (int i = 0; i < SynthEngine::numVoices; ++i)
            count += engine->getVoice (i).isActive() ? 1 : 0;
        return count;
    }

    // The voice started last, sounding or not; null before the first start.
    const SynthVoice* newestVoice() const
    {
        const SynthVoice* newest = nullptr;
        for (int i = 0; i < SynthEngine::numVoices; ++i)
        {
            const auto& voice = engine->getVoice (i);
            if (voice.getSerial() > 0 && (newest == nullptr || voice.getSerial() > newest->getSerial()))
                newest = &voice;
        }
        return newest;
    }
};

// A key, bend or pedal event at a sample of a performance.
struct Event
{
    enum Kind { on, off, bend, pedal };
    int sample;
    Kind kind;
    int value;
};

// Plays the events in sample order with the rig's host block size, cutting each block at
// the events inside it as the processor does.
inline Stereo perform (Rig& rig, const std::vector<Event>& events, int n)
{
    Stereo out (n);
    size_t next = 0;
    for (int offset = 0; offset < n; offset += rig.hostBlock)
    {
        const int length = std::min (rig.hostBlock, n - offset);
        rig.buffer.setSize (2, length, false, false, true);
        rig.buffer.clear();
        rig.engine->updatePatch (length, rig.controls);
        int rendered = 0;
        for (; next < events.size() && events[next].sample < offset + length; ++next)
        {
            const auto& event = events[next];
            rig.engine->renderBlock (rig.buffer, rendered, event.sample - offset - rendered, rig.controls);
            rendered = event.sample - offset;
            switch (event.kind)
            {
                case Event::on: rig.engine->noteOn (event.value, 0.8f, rig.controls); break;
                case Event::off: rig.engine->noteOff (event.value); break;
                case Event::bend: rig.engine->setPitchBend ((float) event.value); break;
                case Event::pedal: rig.engine->setSustainPedal (event.value != 0); break;
            }
        }
        rig.engine->renderBlock (rig.buffer, rendered, length - rendered, rig.controls);
        std::copy_n (rig.buffer.getReadPointer (0), length, out.left.begin() + offset);
        std::copy_n (rig.buffer.getReadPointer (1), length, out.right.begin() + offset);
    }
    return out;
}

} // namespace tavrel::test
