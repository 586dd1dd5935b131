#include "processor/tavrel_processor.h"

namespace tavrel
{

TavrelAudioProcessor::TavrelAudioProcessor()
    : AudioProcessor (BusesProperties().withOutput ("Output", juce::AudioChannelSet::stereo(), true)),
      parameters (*this, &undoManager, "TAVREL", makeParameterLayout())
{
}

bool TavrelAudioProcessor::isBusesLayoutSupported (const BusesLayout& layouts) const
{
    const auto output = layouts.getMainOutputChannelSet();
    return layouts.getMainInputChannelSet().isDisabled()
        && (output == juce::AudioChannelSet::stereo() || output == juce::AudioChannelSet::mono());
}

void TavrelAudioProcessor::prepareToPlay (double, int)
{
}

void TavrelAudioProcessor::processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer&)
{
    buffer.clear();
}

juce::AudioProcessorEditor* TavrelAudioProcessor::createEditor()
{
    return new juce::GenericAudioProcessorEditor (*this);
}

} // namespace tavrel

juce::AudioProcessor* JUCE_CALLTYPE createPluginFilter()
{
    return new tavrel::TavrelAudioProcessor();
}
