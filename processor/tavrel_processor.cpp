#include "processor/tavrel_processor.h"

#include "processor/platform.h"

namespace tavrel
{

namespace
{
    constexpr int updateRequestMilliseconds = 10;
}

TavrelAudioProcessor::TavrelAudioProcessor()
    : AudioProcessor (BusesProperties().withOutput ("Output", juce::AudioChannelSet::stereo(), true)),
      parameters (*this, &undoManager, "TAVREL", makeParameterLayout())
{
    internalLoopClock = wrapperType == wrapperType_Standalone;
    keyboardState.addListener (&screenKeys);

    {
        const juce::SpinLock::ScopedLockType held (lock);
        position = startPosition();
        derivePatch();
    }

    for (const auto* id : ListenedParameterIds)
        parameters.addParameterListener (id, this);

    engineRandom = (std::uint32_t) highResolutionTicks() | 1u;
    updateRequests.startTimer (updateRequestMilliseconds);
}

TavrelAudioProcessor::~TavrelAudioProcessor()
{
    updateRequests.stopTimer();
    cancelPendingUpdate();
    for (const auto* id : ListenedParameterIds)
        parameters.removeParameterListener (id, this);
    keyboardState.removeListener (&screenKeys);
}

bool TavrelAudioProcessor::isBusesLayoutSupported (const BusesLayout& layouts) const
{
    const auto output = layouts.getMainOutputChannelSet();
    return output == juce::AudioChannelSet::stereo() || output == juce::AudioChannelSet::mono();
}

juce::AudioProcessorEditor* TavrelAudioProcessor::createEditor()
{
    return new juce::GenericAudioProcessorEditor (*this);
}

int TavrelAudioProcessor::getHumanSide() const noexcept
{
    if (onlineGame.load())
        return onlineSide.load();
    return values.integer (ParamIds::playAs) == 0 ? white : black;
}

void TavrelAudioProcessor::parameterChanged (const juce::String& parameterId, float newValue)
{
    // A "category" from the host selects that one instrument, or all for "Auto", unless
    // it is the host echoing what the instrument bar itself just set.
    if (parameterId == ParamIds::category && ! settingCategoryFromMask.load())
    {
        const int chosen = std::isfinite (newValue) ? juce::roundToInt (newValue) : 0;
        const std::uint64_t bit = chosen >= 1 && chosen <= numArchetypes ? 1ull << (chosen - 1) : 0;
        const auto sinceMask = juce::Time::getMillisecondCounter() - (juce::uint32) categoryMaskTime.load();
        if (chosen != categoryFromMask.load() || sinceMask > 2999)
            categoryMask = bit;
    }
    soundChangeRequest = true;
    requestUpdate();
}

void TavrelAudioProcessor::passOnUpdateRequests()
{
    if (updateRequest.exchange (false))
        triggerAsyncUpdate();
}

void TavrelAudioProcessor::handleAsyncUpdate()
{
    // Controllers and clock events also ask for updates; only a changed setting
    // changes the sound.
    if (! soundChangeRequest.exchange (false))
        return;
    const juce::SpinLock::ScopedLockType held (lock);
    derivePatch();
    genesBefore = genesNow;
    ++uiVersion;
}

void TavrelAudioProcessor::ScreenKeys::handleNoteOn (juce::MidiKeyboardState*, int, int note, float velocity)
{
    if (! processor.showingPlayedKeys)
        processor.screenKeyFifo.push ({ (std::uint8_t) (note & 127), (std::uint8_t) juce::jlimit (1, 127, juce::roundToInt (velocity * 127.0f)) });
}

void TavrelAudioProcessor::ScreenKeys::handleNoteOff (juce::MidiKeyboardState*, int, int note, float)
{
    if (! processor.showingPlayedKeys)
        processor.screenKeyFifo.push ({ (std::uint8_t) (note & 127), 0 });
}

void TavrelAudioProcessor::showPlayedKeys()
{
    showingPlayedKeys = true;
    playedKeyFifo.drain ([this] (const KeyEvent& key)
    {
        keyboardState.processNextMidiEvent (key.velocity > 0 ? juce::MidiMessage::noteOn (1, key.note, key.velocity)
                                                             : juce::MidiMessage::noteOff (1, key.note));
    });
    showingPlayedKeys = false;
}

} // namespace tavrel

juce::AudioProcessor* JUCE_CALLTYPE createPluginFilter()
{
    return new tavrel::TavrelAudioProcessor();
}
