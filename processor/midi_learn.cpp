#include "processor/tavrel_processor.h"

namespace tavrel
{

namespace
{
    constexpr int modulationWheel = 1;
    constexpr int sustainPedal = 64;
}

void TavrelAudioProcessor::handleMidiCcEvent (const MidiCcEvent& event)
{
    // Program changes load presets and "action:" targets run actions; neither has a
    // home in the processor yet, so both are ignored here for now.
    if (event.type != 0)
        return;

    const int number = event.number & 127, value = event.value & 127;
    auto& last = lastCcValue[(size_t) number];

    // The wheel and the pedal play the synthesizer themselves and cannot be learned.
    if (learnTarget.isNotEmpty() && number != modulationWheel && number != sustainPedal)
    {
        for (auto it = midiMap.begin(); it != midiMap.end();)
            it = it->second == learnTarget ? midiMap.erase (it) : std::next (it);
        midiMap[number] = learnTarget;
        learnTarget.clear();
        last = value;
        ++uiVersion;
        return;
    }

    const auto mapped = midiMap.find (number);
    if (mapped == midiMap.end())
        return;
    last = value;
    if (auto* parameter = parameters.getParameter (mapped->second))
    {
        parameter->beginChangeGesture();
        parameter->setValueNotifyingHost ((float) value / 127.0f);
        parameter->endChangeGesture();
    }
}

} // namespace tavrel
