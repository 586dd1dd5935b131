// Loads the built Tavrel.vst3 through the framework's VST3 hosting, the way a DAW
// does, and checks what a DAW sees: the plug-in's identity, buses, parameters and
// audio, and two instances side by side. Nothing of the instrument's code is linked.

#include "tests/processor/expected_parameters.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

namespace tavrel::test
{
namespace
{

constexpr double sampleRate = 48000.0;
constexpr int blockSize = 512;

int blocksFor (double seconds)
{
    return (int) std::ceil (seconds * sampleRate / blockSize);
}

// The VST3 wrapper publishes each parameter under a 31-bit hash of its identifier.
// Hosts store automation and MIDI mappings by that number, so it must never change.
juce::String vst3IdOf (const char* id)
{
    return juce::String ((juce::uint32) juce::String (id).hashCode() & 0x7fffffffu);
}

juce::AudioProcessorParameter* findParameter (juce::AudioPluginInstance& plugin, const char* id)
{
    for (auto* parameter : plugin.getParameters())
        if (auto* hosted = dynamic_cast<juce::HostedAudioProcessorParameter*> (parameter); hosted != nullptr && hosted->getParameterID() == vst3IdOf (id))
            return parameter;
    return nullptr;
}

// What a host's meter would show of some rendered blocks.
struct Levels
{
    float peakLeft = 0.0f;
    float peakRight = 0.0f;
    bool finite = true;

    float peak() const { return std::max (peakLeft, peakRight); }
};

class HostedTavrel : public ::testing::Test
{
protected:
    static inline juce::OwnedArray<juce::PluginDescription> found;

    // A host scans the bundle once and creates instances from what it found.
    static void SetUpTestSuite()
    {
        juce::VST3PluginFormat format;
        format.findAllTypesForFile (found, TAVREL_VST3_PATH);
    }

    static void TearDownTestSuite()
    {
        found.clear();
    }

    static std::unique_ptr<juce::AudioPluginInstance> createInstance()
    {
        if (found.size() != 1)
            return nullptr;
        juce::VST3PluginFormat format;
        juce::String error;
        auto instance = format.createInstanceFromDescription (*found[0], sampleRate, blockSize, error);
        EXPECT_TRUE (error.isEmpty()) << error;
        if (instance != nullptr)
            instance->prepareToPlay (sampleRate, blockSize);
        return instance;
    }

    // Renders whole blocks; `midi` is played in the first one.
    static Levels render (juce::AudioPluginInstance& plugin, int blocks, const juce::MidiBuffer& midi = {})
    {
        Levels levels;
        juce::AudioBuffer<float> buffer (std::max (plugin.getTotalNumOutputChannels(), 2), blockSize);
        for (int b = 0; b < blocks; ++b)
        {
            juce::MidiBuffer events;
            if (b == 0)
                events = midi;
            buffer.clear();
            plugin.processBlock (buffer, events);
            for (int i = 0; i < blockSize; ++i)
            {
                const float left = buffer.getSample (0, i), right = buffer.getSample (1, i);
                levels.finite = levels.finite && std::isfinite (left) && std::isfinite (right);
                levels.peakLeft = std::max (levels.peakLeft, std::abs (left));
                levels.peakRight = std::max (levels.peakRight, std::abs (right));
            }
        }
        return levels;
    }

    // What a chord sounds like from a freshly prepared instance, after the instance has
    // played long enough for a glide to a new sound (a fifth of a second) to have settled.
    static std::vector<float> chordOf (juce::AudioPluginInstance& plugin)
    {
        render (plugin, blocksFor (4.0));
        plugin.releaseResources();
        plugin.prepareToPlay (sampleRate, blockSize);
        std::vector<float> samples;
        juce::AudioBuffer<float> buffer (2, blockSize);
        for (int b = 0; b < blocksFor (1.0); ++b)
        {
            juce::MidiBuffer midi;
            if (b == 0)
                for (const int note : { 57, 60, 64 })
                    midi.addEvent (juce::MidiMessage::noteOn (1, note, (juce::uint8) 100), 0);
            buffer.clear();
            plugin.processBlock (buffer, midi);
            samples.insert (samples.end(), buffer.getReadPointer (0), buffer.getReadPointer (0) + blockSize);
        }
        return samples;
    }

    static juce::MidiBuffer note (bool on)
    {
        juce::MidiBuffer midi;
        midi.addEvent (on ? juce::MidiMessage::noteOn (1, 60, (juce::uint8) 100) : juce::MidiMessage::noteOff (1, 60), 0);
        return midi;
    }
};

TEST_F (HostedTavrel, PublishesAnInstrumentFromVelqo)
{
    ASSERT_EQ (found.size(), 1) << "no single plug-in in " << TAVREL_VST3_PATH;
    const auto& description = *found[0];
    EXPECT_EQ (description.pluginFormatName, "VST3");
    EXPECT_EQ (description.name, "Tavrel");
    EXPECT_EQ (description.manufacturerName, "Velqo");
    EXPECT_EQ (description.version, "1.0.0");
    EXPECT_EQ (description.category, "Instrument|Synth|Generator");
    EXPECT_TRUE (description.isInstrument);
    EXPECT_EQ (description.numInputChannels, 0);
    EXPECT_EQ (description.numOutputChannels, 2);
}

TEST_F (HostedTavrel, TakesMidiAndHasOneStereoOutput)
{
    auto plugin = createInstance();
    ASSERT_NE (plugin, nullptr);
    EXPECT_EQ (plugin->getName(), "Tavrel");
    EXPECT_TRUE (plugin->acceptsMidi());
    EXPECT_FALSE (plugin->producesMidi());
    EXPECT_EQ (plugin->getBusCount (true), 0);
    ASSERT_EQ (plugin->getBusCount (false), 1);
    EXPECT_EQ (plugin->getBus (false, 0)->getCurrentLayout(), juce::AudioChannelSet::stereo());
    EXPECT_EQ (plugin->getTotalNumInputChannels(), 0);
    EXPECT_EQ (plugin->getTotalNumOutputChannels(), 2);
}

TEST_F (HostedTavrel, ListsEveryParameterInOrderThenOnlyTheWrappersOwn)
{
    auto plugin = createInstance();
    ASSERT_NE (plugin, nullptr);
    const auto& parameters = plugin->getParameters();
    ASSERT_GE (parameters.size(), (int) expectedParameterOrder.size());

    for (size_t i = 0; i < expectedParameterOrder.size(); ++i)
    {
        const auto& expected = expectedParameterOrder[i];
        SCOPED_TRACE (expected.id);
        auto* parameter = dynamic_cast<juce::HostedAudioProcessorParameter*> (parameters[(int) i]);
        ASSERT_NE (parameter, nullptr);
        EXPECT_EQ (parameter->getParameterID(), vst3IdOf (expected.id));
        EXPECT_TRUE (parameter->isAutomatable());

        // Bools and choices are stepped; a bool reads Off and On.
        if (expected.kind == Kind::boolean)
        {
            EXPECT_EQ (parameter->getNumSteps(), 2);
            EXPECT_EQ (parameter->getText (0.0f, 64), "Off");
            EXPECT_EQ (parameter->getText (1.0f, 64), "On");
        }
        if (expected.kind == Kind::boolean || expected.kind == Kind::choice)
        {
            EXPECT_TRUE (parameter->isDiscrete());
        }
        if (expected.kind == Kind::real)
        {
            EXPECT_FALSE (parameter->isDiscrete());
        }
    }

    // The VST3 wrapper adds its bypass switch and the parameters that carry MIDI
    // controllers; nothing else follows the instrument's own.
    for (int i = (int) expectedParameterOrder.size(); i < parameters.size(); ++i)
    {
        const auto name = parameters[i]->getName (64);
        EXPECT_TRUE (name == "Bypass" || name.startsWith ("MIDI CC ")) << name;
    }
}

TEST_F (HostedTavrel, ShowsParametersByNameDefaultAndRange)
{
    auto plugin = createInstance();
    ASSERT_NE (plugin, nullptr);

    for (const auto& row : representativeRows)
    {
        SCOPED_TRACE (row.id);
        auto* parameter = findParameter (*plugin, row.id);
        ASSERT_NE (parameter, nullptr);
        EXPECT_EQ (parameter->getName (64), row.name);
        const float normalisedDefault = parameter->getDefaultValue();
        const auto textAt = [&] (float normalised) { return parameter->getText (normalised, 64); };

        if (row.kind == Kind::choice)
        {
            const int last = (int) row.texts.size() - 1;
            EXPECT_EQ (parameter->getNumSteps(), last + 1);
            for (int i = 0; i <= last; ++i)
                EXPECT_EQ (textAt ((float) i / (float) last), row.texts[(size_t) i]);
            EXPECT_EQ (textAt (normalisedDefault), row.texts[(size_t) row.defaultValue]);
        }
        else if (row.kind == Kind::boolean)
        {
            EXPECT_EQ (textAt (normalisedDefault), row.defaultValue > 0.5f ? "On" : "Off");
        }
        else
        {
            const float tolerance = 1.0e-4f * (row.max - row.min);
            EXPECT_NEAR (textAt (0.0f).getFloatValue(), row.min, tolerance);
            EXPECT_NEAR (textAt (1.0f).getFloatValue(), row.max, tolerance);
            EXPECT_NEAR (textAt (normalisedDefault).getFloatValue(), row.defaultValue, tolerance);
            if (row.kind == Kind::integer)
            {
                EXPECT_FALSE (textAt (0.37f).containsChar ('.'));
            }
            else
            {
                const float middle = row.min + (row.max - row.min) * std::pow (0.5f, 1.0f / row.skew);
                EXPECT_NEAR (textAt (0.5f).getFloatValue(), middle, tolerance);
            }
        }
    }
}

TEST_F (HostedTavrel, TwoInstancesKeepTheirOwnParameters)
{
    auto first = createInstance();
    auto second = createInstance();
    ASSERT_NE (first, nullptr);
    ASSERT_NE (second, nullptr);

    auto* firstTone = findParameter (*first, "tone");
    auto* secondTone = findParameter (*second, "tone");
    auto* firstCategory = findParameter (*first, "category");
    auto* secondCategory = findParameter (*second, "category");
    ASSERT_TRUE (firstTone != nullptr && secondTone != nullptr && firstCategory != nullptr && secondCategory != nullptr);
    const float toneDefault = secondTone->getDefaultValue();
    firstTone->setValueNotifyingHost (0.9f);
    firstCategory->setValueNotifyingHost (1.0f);

    for (int b = 0; b < 20; ++b)
    {
        const auto a = render (*first, 1), c = render (*second, 1);
        ASSERT_TRUE (a.finite && c.finite);
        ASSERT_LE (a.peak(), 0.5f);
        ASSERT_LE (c.peak(), 0.5f);
    }
    EXPECT_NEAR (firstTone->getValue(), 0.9f, 1.0e-6f);
    EXPECT_NEAR (secondTone->getValue(), toneDefault, 1.0e-6f);
    EXPECT_EQ (firstCategory->getCurrentValueAsText(), "E-Piano");
    EXPECT_EQ (secondCategory->getCurrentValueAsText(), "Auto");
}

TEST_F (HostedTavrel, NoteSoundsInStereoAndStopsAfterRelease)
{
    auto plugin = createInstance();
    ASSERT_NE (plugin, nullptr);

    const auto held = render (*plugin, blocksFor (1.0), note (true));
    EXPECT_TRUE (held.finite);
    EXPECT_GT (held.peakLeft, 0.01f);
    EXPECT_GT (held.peakRight, 0.01f);
    EXPECT_LE (held.peak(), 0.5f);

    // After the release and the tail the plug-in has gone quiet for good.
    const auto tail = render (*plugin, blocksFor (std::max (plugin->getTailLengthSeconds(), 1.0) + 4.0), note (false));
    EXPECT_TRUE (tail.finite);
    EXPECT_LE (tail.peak(), 0.5f);
    const auto after = render (*plugin, blocksFor (0.5));
    EXPECT_TRUE (after.finite);
    EXPECT_LT (after.peak(), 1.0e-4f);
}

TEST_F (HostedTavrel, InstancesPlayIndependently)
{
    auto first = createInstance();
    auto second = createInstance();
    ASSERT_NE (first, nullptr);
    ASSERT_NE (second, nullptr);

    Levels playing, quiet;
    for (int b = 0; b < blocksFor (1.0); ++b)
    {
        const auto a = render (*first, 1, b == 0 ? note (true) : juce::MidiBuffer {});
        const auto c = render (*second, 1);
        playing.peakLeft = std::max (playing.peakLeft, a.peakLeft);
        quiet.peakLeft = std::max (quiet.peakLeft, c.peak());
        quiet.finite = quiet.finite && c.finite;
    }
    EXPECT_GT (playing.peakLeft, 0.01f);
    EXPECT_TRUE (quiet.finite);
    EXPECT_LT (quiet.peakLeft, 1.0e-6f);
}

// The instrument's own state inside what the host keeps: the component's state, base64
// in the host's XML, starts with the framework's binary XML.
std::unique_ptr<juce::XmlElement> instrumentStateOf (juce::AudioPluginInstance& plugin)
{
    juce::MemoryBlock hostState, componentState;
    plugin.getStateInformation (hostState);
    const auto head = juce::AudioProcessor::getXmlFromBinary (hostState.getData(), (int) hostState.getSize());
    const auto* component = head != nullptr ? head->getChildByName ("IComponent") : nullptr;
    if (component == nullptr || ! componentState.fromBase64Encoding (component->getAllSubText()))
        return nullptr;
    return juce::AudioProcessor::getXmlFromBinary (componentState.getData(), (int) componentState.getSize());
}

// A host saves an instance with its project and opens the project in another: the second
// instance has the first one's parameters, its game and its sound.
TEST_F (HostedTavrel, AStateSavedFromOneInstanceBringsItsGameAndSoundToAnother)
{
    auto first = createInstance();
    ASSERT_NE (first, nullptr);

    // The user takes Black, so the engine opens a new game; settings of the user's own.
    for (const auto& [id, value] : { std::pair { "playAs", 1.0f }, { "tone", 0.8f }, { "seed", 0.37f }, { "reverb", 0.1f } })
        findParameter (*first, id)->setValueNotifyingHost (value);
    render (*first, 1);   // the host hands the changes over with a block
    std::unique_ptr<juce::XmlElement> saved;
    for (int wait = 0; wait < 200 && (saved == nullptr || saved->getStringAttribute ("moves").isEmpty()); ++wait)
    {
        juce::MessageManager::getInstance()->runDispatchLoopUntil (50);
        saved = instrumentStateOf (*first);
    }
    ASSERT_NE (saved, nullptr);
    ASSERT_EQ (saved->getStringAttribute ("moves").retainCharacters (";"), ";") << "the engine made no opening move";

    juce::MemoryBlock project;
    first->getStateInformation (project);
    auto second = createInstance();
    ASSERT_NE (second, nullptr);
    second->setStateInformation (project.getData(), (int) project.getSize());
    juce::MessageManager::getInstance()->runDispatchLoopUntil (200);

    // The host set "seed" to a normalised value between two of its whole numbers: it
    // keeps that value for the first instance, and reads the second one's whole number.
    const auto& firstParameters = first->getParameters();
    const auto& secondParameters = second->getParameters();
    for (size_t i = 0; i < expectedParameterOrder.size(); ++i)
    {
        SCOPED_TRACE (expectedParameterOrder[i].id);
        EXPECT_EQ (secondParameters[(int) i]->getCurrentValueAsText(), firstParameters[(int) i]->getCurrentValueAsText());
        EXPECT_NEAR (secondParameters[(int) i]->getValue(), firstParameters[(int) i]->getValue(), 1.0e-4f);
    }

    const auto restored = instrumentStateOf (*second);
    ASSERT_NE (restored, nullptr);
    for (const auto* game : { "fen", "startFen", "moves", "annot", "frozenFen" })
        EXPECT_EQ (restored->getStringAttribute (game), saved->getStringAttribute (game)) << game;
    EXPECT_EQ (restored->getChildByName ("ThisGame")->toString(), saved->getChildByName ("ThisGame")->toString());

    // The same chord sounds the same from both; a new instance at the start position with
    // the default settings sounds otherwise.
    auto fresh = createInstance();
    ASSERT_NE (fresh, nullptr);
    const auto a = chordOf (*first), b = chordOf (*second), c = chordOf (*fresh);
    float peak = 0.0f, sameness = 0.0f, otherness = 0.0f;
    for (size_t i = 0; i < a.size(); ++i)
    {
        peak = std::max (peak, std::abs (a[i]));
        sameness = std::max (sameness, std::abs (a[i] - b[i]));
        otherness = std::max (otherness, std::abs (a[i] - c[i]));
    }
    EXPECT_GT (peak, 0.01f);
    EXPECT_LT (sameness, 1.0e-2f * peak);
    EXPECT_GT (otherness, 0.1f * peak);
}

} // namespace
} // namespace tavrel::test

// One framework instance, with its message manager, for the whole run, as in a host.
int main (int argc, char** argv)
{
    juce::ScopedJuceInitialiser_GUI framework;
    ::testing::InitGoogleTest (&argc, argv);
    return RUN_ALL_TESTS();
}
