#include "processor/audio/midi_decoding.h"
#include "processor/tavrel_processor.h"

namespace tavrel
{

void TavrelAudioProcessor::armMidiLearn (const juce::String& target)
{
    {
        const ProcessorLock::ScopedLockType held (lock);
        locked.learnTarget = target;
    }
    ++published.uiVersion;
}

void TavrelAudioProcessor::cancelMidiLearn()
{
    armMidiLearn ({});
}

void TavrelAudioProcessor::handleMidiCcEvent (const MidiCcEvent& event)
{
    // A program change loads the preset of that number in the list (0 the first); one
    // beyond the list does nothing.
    if (event.type == ControllerEventKind::programChange)
    {
        const auto files = getPresetFiles();
        if (event.number < files.size())
            loadPresetFile (files[event.number]);
        return;
    }

    const int number = event.number & 127, value = event.value & 127;
    juce::String target;
    {
        const ProcessorLock::ScopedLockType held (lock);
        auto& last = locked.lastCcValue[(size_t) number];

        // The wheel and the pedal play the synthesizer themselves and cannot be learned.
        auto& learning = locked.learnTarget;
        if (learning.isNotEmpty() && number != MidiControllers::modulationWheel && number != MidiControllers::sustainPedal)
        {
            auto& map = locked.midiMap;
            for (auto it = map.begin(); it != map.end();)
                it = it->second == learning ? map.erase (it) : std::next (it);
            map[number] = learning;
            learning.clear();
            last = value;
            ++published.uiVersion;
            return;
        }

        const auto mapped = locked.midiMap.find (number);
        if (mapped == locked.midiMap.end())
            return;
        last = value;
        target = mapped->second;
    }

    // Outside the lock: the host hears of the change at once and may call back.
    if (auto* parameter = parameters.getParameter (target))
    {
        parameter->beginChangeGesture();
        parameter->setValueNotifyingHost ((float) value / 127.0f);
        parameter->endChangeGesture();
    }
}

} // namespace tavrel
