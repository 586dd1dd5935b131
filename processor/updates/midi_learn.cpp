#include "processor/audio/midi_decoding.h"
#include "processor/parameters/parameter_gestures.h"
#include "processor/tavrel_processor.h"
#include "processor/user_files/preset_files.h"

namespace tavrel
{

namespace
{
// A MIDI-learn target that names an action rather than a parameter.
const juce::String actionPrefix { "action:" };
}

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

juce::String TavrelAudioProcessor::getArmedMidiLearnTarget()
{
    const ProcessorLock::ScopedLockType held (lock);
    return locked.learnTarget;
}

void TavrelAudioProcessor::clearMidiMappingsFor (const juce::String& target)
{
    {
        const ProcessorLock::ScopedLockType held (lock);
        std::erase_if (locked.midiMap, [&target] (const auto& entry) { return entry.second == target; });
    }
    ++published.uiVersion;
}

void TavrelAudioProcessor::clearMidiMap()
{
    {
        const ProcessorLock::ScopedLockType held (lock);
        locked.midiMap.clear();
    }
    ++published.uiVersion;
}

std::vector<std::pair<int, juce::String>> TavrelAudioProcessor::getMidiMappings()
{
    const ProcessorLock::ScopedLockType held (lock);
    return { locked.midiMap.begin(), locked.midiMap.end() };
}

int TavrelAudioProcessor::getMidiCcFor (const juce::String& target)
{
    const ProcessorLock::ScopedLockType held (lock);
    for (const auto& [number, mapped] : locked.midiMap)
        if (mapped == target)
            return number;
    return -1;
}

void TavrelAudioProcessor::runAction (const juce::String& name)
{
    // A toggle turns a parameter off when it is on, else on, through the host.
    const auto toggle = [this] (ParamKey key) { values.setFromProcessor (key, values.parameter (key).getValue() > 0.5f ? 0.0f : 1.0f); };

    if (name == "nextVariation")      stepVariation (+1);
    else if (name == "prevVariation") stepVariation (-1);
    else if (name == "reroll")        rerollSeed();
    else if (name == "nextPreset")    stepPreset (+1);
    else if (name == "prevPreset")    stepPreset (-1);
    else if (name == "tailOff")       requestTailOff();
    else if (name == "loop")          toggle (ParamIds::loop);
    else if (name == "freeze")        toggle (ParamIds::freeze);
    else if (name == "lock")          toggle (ParamIds::lock);
    else if (name == "newGame")       newGame();
    else if (name == "regenerate")    regenerateLoop();
    else if (name == "ab")
    {
        int active = 0;
        {
            const ProcessorLock::ScopedLockType held (lock);
            active = locked.activeAbSlot;
        }
        selectAbSlot (1 - active);
    }
}

void TavrelAudioProcessor::handleMidiCcEvent (const MidiCcEvent& event)
{
    // A program change loads the preset of that number in the list (0 the first); one
    // beyond the list does nothing. A file refused is named on the notice line, and so is
    // why there is no preset at all.
    if (event.type == ControllerEventKind::programChange)
    {
        const auto [files, whyNone] = listPresets();
        if (files.isEmpty())
            postNotice (whyNone);
        else if (event.number < files.size())
            if (const auto loaded = loadPresetFile (files[event.number]); loaded.failed())
                postNotice (presetRefusalText (files[event.number], loaded));
        return;
    }

    const int number = event.number & 127, value = event.value & 127;
    juce::String target;
    int previous = -1;
    {
        const ProcessorLock::ScopedLockType held (lock);
        auto& last = locked.lastCcValue[(size_t) number];

        // The wheel and the pedal play the synthesizer themselves and cannot be learned.
        auto& learning = locked.learnTarget;
        if (learning.isNotEmpty() && number != MidiControllers::modulationWheel && number != MidiControllers::sustainPedal)
        {
            std::erase_if (locked.midiMap, [&learning] (const auto& entry) { return entry.second == learning; });
            locked.midiMap[number] = learning;
            learning.clear();
            last = value;
            ++published.uiVersion;
            return;
        }

        const auto mapped = locked.midiMap.find (number);
        if (mapped == locked.midiMap.end())
            return;
        previous = last;
        last = value;
        target = mapped->second;
    }

    // Outside the lock: the host hears of the change at once and may call back, and an
    // action takes the lock itself. An action fires as its controller rises through 64.
    if (target.startsWith (actionPrefix))
    {
        if (value >= 64 && previous < 64)
            runAction (target.substring (actionPrefix.length()));
    }
    else if (auto* parameter = parameters.getParameter (target))
        setAsGesture (*parameter, (float) value / 127.0f);
}

} // namespace tavrel
