/*
 * Builds and tears down the instrument and carries keys between the on-screen keyboard and the
 * audio thread. Construction sets up the first game under the lock before the timer and the engine
 * thread start; destruction silences the timer and the listeners before it waits for the threads.
 * Pressed keys leave through one queue and played keys return through another, with a flag that
 * keeps the second from feeding the first.
 */
#include "processor/tavrel_processor.h"

#include "editor/window/tavrel_editor.h"
#include "online/online_client.h"
#include "platform/platform.h"
#include "processor/exports/render_threads.h"
#include "processor/game/engine_thread.h"

namespace tavrel
{

namespace
{
    constexpr int updateRequestMilliseconds = 10;
    constexpr int engineStopMilliseconds = 4000;
    constexpr int renderStopMilliseconds = 8000;
}

TavrelAudioProcessor::TavrelAudioProcessor()
    : AudioProcessor (BusesProperties().withOutput ("Output", juce::AudioChannelSet::stereo(), true)),
      parameters (*this, &undoManager, "TAVREL", makeParameterLayout())
{
    toAudio.internalLoopClock = wrapperType == wrapperType_Standalone;
    keyboardState.addListener (&screenKeys);
    locked.premoves.reserve (maxPremoves);
    // The set low bit keeps the seed from being zero: ticks ending in 32 zero bits give 1.
    engineThread = std::make_unique<EngineThread> (*this, (std::uint32_t) highResolutionTicks() | 1u);
    exportThread = std::make_unique<ExportThread> (*this);
    loopThread = std::make_unique<LoopThread> (*this);

    {
        const ProcessorLock::ScopedLockType held (lock);
        resetGame (startPosition());
    }

    for (const auto* id : ListenedParameterIds)
        parameters.addParameterListener (id, this);
    // MIDI values run from 0 to 127, so -1 can match no received one.
    locked.lastCcValue.fill (-1);

    updateTimer.startTimer (updateRequestMilliseconds);
    engineThread->startThread();
}

TavrelAudioProcessor::~TavrelAudioProcessor()
{
    // First: its threads and the calls it posted must not outlive what they touch.
    onlineClient.reset();
    // Stopped before the cancel below, since a tick turns a waiting request into a new update.
    updateTimer.stopTimer();
    cancelPendingUpdate();
    for (const auto* id : ListenedParameterIds)
        parameters.removeParameterListener (id, this);
    keyboardState.removeListener (&screenKeys);

    // Each call signals its thread and waits for it, so with the engine's 4 seconds the three
    // waits can last 20 in all.
    exportThread->stopThread (renderStopMilliseconds);
    loopThread->stopThread (renderStopMilliseconds);
    engineThread->signalThreadShouldExit();
    engineThread->notify();
    engineThread->stopThread (engineStopMilliseconds);
}

OnlineClient& TavrelAudioProcessor::getOnlineClient()
{
    if (onlineClient == nullptr)
        onlineClient = std::make_unique<OnlineClient> (*this);
    return *onlineClient;
}

bool TavrelAudioProcessor::isBusesLayoutSupported (const BusesLayout& layouts) const
{
    const auto output = layouts.getMainOutputChannelSet();
    return output == juce::AudioChannelSet::stereo() || output == juce::AudioChannelSet::mono();
}

juce::AudioProcessorEditor* TavrelAudioProcessor::createEditor()
{
    return new TavrelEditor (*this);
}

int TavrelAudioProcessor::getHumanSide() const noexcept
{
    // An online game's board keeps the side the user played there, also once it has ended.
    if (published.onlineGame.load() || published.onlineGameOnBoard.load())
        return published.onlineSide.load();
    return values.integer (ParamIds::playAs) == 0 ? white : black;
}

// Velocity 0 in the queue means a release, so a press is held to at least 1: 0.002 * 127 rounds to
// 0 and is sent as 1.
void TavrelAudioProcessor::ScreenKeys::handleNoteOn (juce::MidiKeyboardState*, int, int note, float velocity)
{
    // The keyboard model also calls this for keys that showPlayedKeys presses; without the test,
    // notes from the audio thread would be queued back to it.
    if (! processor.showingPlayedKeys)
        processor.toAudio.screenKeyFifo.push ({ (std::uint8_t) (note & 127), (std::uint8_t) juce::jlimit (1, 127, juce::roundToInt (velocity * 127.0f)) });
}

void TavrelAudioProcessor::ScreenKeys::handleNoteOff (juce::MidiKeyboardState*, int, int note, float)
{
    if (! processor.showingPlayedKeys)
        processor.toAudio.screenKeyFifo.push ({ (std::uint8_t) (note & 127), 0 });
}

void TavrelAudioProcessor::showPlayedKeys()
{
    showingPlayedKeys = true;
    fromAudio.playedKeyFifo.drain ([this] (const KeyEvent& key)
    {
        keyboardState.processNextMidiEvent (key.velocity > 0 ? juce::MidiMessage::noteOn (1, key.note, key.velocity)
                                                             : juce::MidiMessage::noteOff (1, key.note));
    });
    showingPlayedKeys = false;
}

} // namespace tavrel

// JUCE's wrappers look for this name outside any namespace; the caller owns the object.
juce::AudioProcessor* JUCE_CALLTYPE createPluginFilter()
{
    return new tavrel::TavrelAudioProcessor();
}
