// Loads the built Tavrel.vst3 through the framework's VST3 hosting, the way a DAW
// does, and checks what a DAW sees: the plug-in's identity, buses, parameters and
// audio, and two instances side by side. Nothing of the instrument's code is linked.

#include "tests/host/native_input.h"
#include "tests/support/processor/expected_parameters.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <memory>
#include <random>
#include <string>
#include <string_view>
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

// ------------------------------------------------------------ a host that abuses the plug-in

// The state the plug-in writes ends in the wrapper's trailer:
//   [the instrument's state][8 zero bytes][private data][its length, 8 bytes LE]["JUCEPrivateData"]
constexpr std::string_view trailerMarker = "JUCEPrivateData";
constexpr size_t lengthBytes = 8;
constexpr size_t trailerBytes = 2 * lengthBytes + trailerMarker.size();

size_t lengthFieldOf (const juce::MemoryBlock& state)
{
    return state.getSize() - trailerMarker.size() - lengthBytes;
}

std::uint64_t trailerLengthOf (const juce::MemoryBlock& state)
{
    std::uint64_t length = 0;
    std::memcpy (&length, static_cast<const char*> (state.getData()) + lengthFieldOf (state), lengthBytes);
    return juce::ByteOrder::swapIfBigEndian (length);
}

juce::MemoryBlock withTrailerLength (juce::MemoryBlock state, std::uint64_t length)
{
    length = juce::ByteOrder::swapIfBigEndian (length);
    state.copyFrom (&length, (int) lengthFieldOf (state), lengthBytes);
    return state;
}

bool hasTrailer (const juce::MemoryBlock& state)
{
    return state.getSize() >= trailerBytes
        && std::memcmp (static_cast<const char*> (state.getData()) + state.getSize() - trailerMarker.size(), trailerMarker.data(), trailerMarker.size()) == 0
        && trailerLengthOf (state) <= state.getSize() - trailerBytes;
}

// A host's saved state wraps the plug-in's own, base64-encoded, in an "IComponent" element.
juce::MemoryBlock pluginStateIn (const juce::MemoryBlock& hostState)
{
    juce::MemoryBlock state;
    if (const auto xml = juce::AudioProcessor::getXmlFromBinary (hostState.getData(), (int) hostState.getSize()))
        if (const auto* component = xml->getChildByName ("IComponent"))
            state.fromBase64Encoding (component->getAllSubText());
    return state;
}

juce::MemoryBlock hostStateWith (const juce::MemoryBlock& hostState, const juce::MemoryBlock& pluginState)
{
    juce::MemoryBlock result;
    if (auto xml = juce::AudioProcessor::getXmlFromBinary (hostState.getData(), (int) hostState.getSize()))
    {
        if (auto* component = xml->getChildByName ("IComponent"))
        {
            component->deleteAllTextElements();
            component->addTextElement (pluginState.toBase64Encoding());
        }
        juce::AudioProcessor::copyXmlToBinary (*xml, result);
    }
    return result;
}

struct DamagedState
{
    std::string what;
    juce::MemoryBlock bytes;
};

// Damage as a broken project file or a careless host brings it, drawn from `seed` so that a
// failure can be replayed: a few hundred copies of a state that has a trailer.
std::vector<DamagedState> damagedCopiesOf (const juce::MemoryBlock& valid, std::uint32_t seed)
{
    std::mt19937 generator { seed };
    const auto below = [&generator] (size_t n) { return (size_t) (generator() % n); };
    const auto randomBytes = [&generator] (size_t n)
    {
        juce::MemoryBlock bytes (n);
        for (size_t i = 0; i < n; ++i)
            bytes[i] = (char) generator();
        return bytes;
    };
    const auto size = valid.getSize();
    const auto privateBytes = (size_t) trailerLengthOf (valid);
    const auto instrumentBytes = size - trailerBytes - privateBytes;
    std::vector<DamagedState> damaged;

    for (int i = 0; i < 100; ++i)
    {
        auto copy = valid;
        for (int flips = 1 + (int) below (4); flips > 0; --flips)
            copy[below (size)] ^= (char) (1 + below (255));
        damaged.push_back ({ "byte flips " + std::to_string (i), copy });
    }
    for (int i = 0; i < 40; ++i)
    {
        auto copy = valid;
        copy.setSize (below (size));
        damaged.push_back ({ "cut to " + std::to_string (copy.getSize()) + " bytes", copy });
    }
    for (int i = 0; i < 40; ++i)
    {
        const auto length = ((std::uint64_t) generator() << 32) | generator();
        damaged.push_back ({ "trailer length " + std::to_string (length), withTrailerLength (valid, length) });
    }

    // Lengths just past what fits, and far past the blob.
    const auto fits = (std::uint64_t) (size - trailerBytes);
    for (std::uint64_t length : { fits + 1, fits + 7, fits + 8, fits + 9, (std::uint64_t) size, (std::uint64_t) size + 1,
                                  (std::uint64_t) 1 << 31, (std::uint64_t) 1 << 32, (std::uint64_t) 1 << 63,
                                  std::numeric_limits<std::uint64_t>::max() })
        damaged.push_back ({ "trailer length " + std::to_string (length) + " of " + std::to_string (size), withTrailerLength (valid, length) });
    for (int i = 0; i < 10; ++i)
    {
        const auto length = fits + 1 + below (1 << 20);
        damaged.push_back ({ "trailer length " + std::to_string (length) + " of " + std::to_string (size), withTrailerLength (valid, length) });
    }

    // Random bytes behind the marker: in place of the private data, and after the marker.
    for (int i = 0; i < 20; ++i)
    {
        auto copy = valid;
        const auto bytes = randomBytes (privateBytes);
        copy.copyFrom (bytes.getData(), (int) (instrumentBytes + lengthBytes), privateBytes);
        damaged.push_back ({ "random private data " + std::to_string (i), copy });
    }
    for (int i = 0; i < 20; ++i)
    {
        const auto bytes = randomBytes (1 + below (200));
        juce::MemoryBlock copy (valid.getData(), instrumentBytes + lengthBytes);
        copy.append (bytes.getData(), bytes.getSize());
        const auto length = juce::ByteOrder::swapIfBigEndian ((std::uint64_t) bytes.getSize());
        copy.append (&length, lengthBytes);
        copy.append (trailerMarker.data(), trailerMarker.size());
        damaged.push_back ({ "random private data of " + std::to_string (bytes.getSize()) + " bytes", copy });
    }
    // The private data is a tree named like the marker; behind the name, the size of its
    // count of entries made four bytes, which read as two billion entries.
    if (privateBytes > trailerMarker.size() + 1)
    {
        auto copy = valid;
        copy[instrumentBytes + lengthBytes + trailerMarker.size() + 1] = 4;
        damaged.push_back ({ "private data counting billions of entries", copy });
    }
    for (int i = 0; i < 20; ++i)
    {
        auto copy = valid;
        const auto bytes = randomBytes (1 + below (64));
        copy.append (bytes.getData(), bytes.getSize());
        damaged.push_back ({ "random bytes after the marker " + std::to_string (i), copy });
    }

    // Blobs too short to hold a trailer that still end in its marker.
    for (size_t before : { (size_t) 0, lengthBytes, lengthBytes + 7, trailerBytes - trailerMarker.size() - 1 })
    {
        juce::MemoryBlock copy (before, true);
        copy.append (trailerMarker.data(), trailerMarker.size());
        damaged.push_back ({ std::to_string (before) + " bytes and the marker", copy });
    }
    return damaged;
}

// What a host needs of every parameter it lists: a finite normalised value.
void expectEveryParameterFiniteAndInRange (juce::AudioPluginInstance& plugin)
{
    for (auto* parameter : plugin.getParameters())
    {
        const float value = parameter->getValue();
        ASSERT_TRUE (std::isfinite (value) && value >= 0.0f && value <= 1.0f) << parameter->getName (64) << " reads " << value;
    }
}

// Saving and reloading makes the host read every parameter back from the plug-in.
void reloadState (juce::AudioPluginInstance& plugin)
{
    juce::MemoryBlock state;
    plugin.getStateInformation (state);
    plugin.setStateInformation (state.getData(), (int) state.getSize());
}

TEST_F (HostedTavrel, DamagedStatesLoadWithoutHarm)
{
    auto plugin = createInstance();
    ASSERT_NE (plugin, nullptr);
    findParameter (*plugin, "tone")->setValueNotifyingHost (0.9f);
    findParameter (*plugin, "category")->setValueNotifyingHost (1.0f);
    render (*plugin, 1);

    juce::MemoryBlock hostState;
    plugin->getStateInformation (hostState);
    const auto valid = pluginStateIn (hostState);
    ASSERT_TRUE (hasTrailer (valid)) << valid.getSize() << " bytes";

    const auto damaged = damagedCopiesOf (valid, 18);
    for (const auto& state : damaged)
    {
        SCOPED_TRACE (state.what);
        const auto loaded = hostStateWith (hostState, state.bytes);
        plugin->setStateInformation (loaded.getData(), (int) loaded.getSize());
        const auto levels = render (*plugin, 1);
        ASSERT_TRUE (levels.finite);
        ASSERT_LE (levels.peak(), 0.5f);
        expectEveryParameterFiniteAndInRange (*plugin);
        if (HasFatalFailure())
            return;
    }

    // The undamaged state still loads, and a key still sounds.
    plugin->setStateInformation (hostState.getData(), (int) hostState.getSize());
    EXPECT_NEAR (findParameter (*plugin, "tone")->getValue(), 0.9f, 1.0e-6f);
    const auto held = render (*plugin, blocksFor (1.0), note (true));
    EXPECT_TRUE (held.finite);
    EXPECT_GT (held.peak(), 0.01f);
    EXPECT_LE (held.peak(), 0.5f);
}

// A host's transport, playing from the start. At this tempo a sample is 2^-15 beats, so
// beat positions are exact however they are counted and rendered audio compares bit for bit.
struct PlayingTransport : juce::AudioPlayHead
{
    static constexpr double bpm = 87.890625;
    juce::int64 samples = 0;

    juce::Optional<PositionInfo> getPosition() const override
    {
        PositionInfo position;
        position.setTimeInSamples (samples);
        position.setTimeInSeconds ((double) samples / sampleRate);
        position.setBpm (bpm);
        position.setPpqPosition ((double) samples * bpm / (60.0 * sampleRate));
        position.setIsPlaying (true);
        return position;
    }
};

// Renders host blocks of the given lengths with the transport running and a key pressed
// at `keyAt` samples; returns the left and right samples in turn.
std::vector<float> renderBlocks (juce::AudioPluginInstance& plugin, const std::vector<int>& lengths, int keyAt)
{
    PlayingTransport transport;
    plugin.setPlayHead (&transport);
    std::vector<float> rendered;
    for (const int length : lengths)
    {
        juce::AudioBuffer<float> buffer (2, length);
        buffer.clear();
        juce::MidiBuffer midi;
        if (keyAt >= transport.samples && keyAt < transport.samples + length)
            midi.addEvent (juce::MidiMessage::noteOn (1, 60, (juce::uint8) 100), keyAt - (int) transport.samples);
        plugin.processBlock (buffer, midi);
        for (int i = 0; i < length; ++i)
            rendered.insert (rendered.end(), { buffer.getSample (0, i), buffer.getSample (1, i) });
        transport.samples += length;
    }
    plugin.setPlayHead (nullptr);
    return rendered;
}

// Some hosts send more samples than they announced. Such a block must sound exactly as if
// the host had cut it into blocks of the announced size: the key falls past the first of
// them, and the melody it starts follows the host's beat.
TEST_F (HostedTavrel, BlocksLongerThanAnnouncedSoundAsIfCutToTheAnnouncedSize)
{
    for (const int length : { 513, 2048, 8192 })
    {
        SCOPED_TRACE (length);
        std::vector<int> longBlocks, announcedBlocks;
        for (int total = 0; total < (int) sampleRate / 2; total += length)
        {
            longBlocks.push_back (length);
            for (int piece = 0; piece < length; piece += blockSize)
                announcedBlocks.push_back (std::min (blockSize, length - piece));
        }
        const int keyAt = length + blockSize + 100;

        auto plugin = createInstance();
        auto reference = createInstance();
        ASSERT_TRUE (plugin != nullptr && reference != nullptr);
        for (auto* instance : { plugin.get(), reference.get() })
            findParameter (*instance, "playMode")->setValueNotifyingHost (1.0f / 3.0f);

        const auto rendered = renderBlocks (*plugin, longBlocks, keyAt);
        const auto expected = renderBlocks (*reference, announcedBlocks, keyAt);
        ASSERT_EQ (rendered.size(), expected.size());
        EXPECT_TRUE (rendered == expected);
        EXPECT_TRUE (std::all_of (rendered.begin(), rendered.end(), [] (float sample) { return std::isfinite (sample) && std::abs (sample) <= 0.5f; }));

        // The key still sounds in the last piece: every sample of a long block is rendered.
        float lastPiecePeak = 0.0f;
        for (auto sample = rendered.end() - 2 * blockSize; sample != rendered.end(); ++sample)
            lastPiecePeak = std::max (lastPiecePeak, std::abs (*sample));
        EXPECT_GT (lastPiecePeak, 0.01f);
    }
}

// Automation a host sends may hold NaN or infinities. NaN leaves every parameter as it was;
// an infinity takes the nearest end.
TEST_F (HostedTavrel, NonFiniteAutomationIsRefused)
{
    auto plugin = createInstance();
    ASSERT_NE (plugin, nullptr);
    const auto& parameters = plugin->getParameters();
    const auto sendToEveryParameter = [&] (float value)
    {
        for (size_t i = 0; i < expectedParameterOrder.size(); ++i)
            parameters[(int) i]->setValue (value);
        render (*plugin, 1);
        reloadState (*plugin);
    };
    const auto everyValue = [&]
    {
        std::vector<float> values;
        for (size_t i = 0; i < expectedParameterOrder.size(); ++i)
            values.push_back (parameters[(int) i]->getValue());
        return values;
    };

    // Away from the defaults first, so that keeping a value differs from resetting it.
    sendToEveryParameter (0.7f);
    const auto before = everyValue();
    sendToEveryParameter (std::numeric_limits<float>::quiet_NaN());
    const auto afterNaN = everyValue();
    sendToEveryParameter (std::numeric_limits<float>::infinity());
    const auto afterInfinity = everyValue();
    sendToEveryParameter (-std::numeric_limits<float>::infinity());
    const auto afterMinusInfinity = everyValue();

    for (size_t i = 0; i < expectedParameterOrder.size(); ++i)
    {
        SCOPED_TRACE (expectedParameterOrder[i].id);
        EXPECT_EQ (afterNaN[i], before[i]);
        EXPECT_EQ (afterInfinity[i], 1.0f);
        EXPECT_EQ (afterMinusInfinity[i], 0.0f);
    }
    expectEveryParameterFiniteAndInRange (*plugin);
    const auto levels = render (*plugin, 4, note (true));
    EXPECT_TRUE (levels.finite);
    EXPECT_LE (levels.peak(), 0.5f);
}

// The wrapper lists parameters of its own behind the instrument's: its bypass switch and
// the parameters that stand for MIDI controllers, whose values it turns into controller
// messages. They refuse what is not finite as the instrument's do.
TEST_F (HostedTavrel, TheWrappersOwnParametersRefuseNonFiniteAutomationToo)
{
    auto plugin = createInstance();
    ASSERT_NE (plugin, nullptr);
    const auto& parameters = plugin->getParameters();
    const auto first = (int) expectedParameterOrder.size();
    ASSERT_GT (parameters.size(), first);
    const auto sendToTheWrappersParameters = [&] (float value)
    {
        for (int i = first; i < parameters.size(); ++i)
            parameters[i]->setValue (value);
        render (*plugin, 1);
        reloadState (*plugin);
    };
    const auto everyValue = [&]
    {
        std::vector<float> values;
        for (int i = first; i < parameters.size(); ++i)
            values.push_back (parameters[i]->getValue());
        return values;
    };

    const auto before = everyValue();
    sendToTheWrappersParameters (std::numeric_limits<float>::quiet_NaN());
    const auto afterNaN = everyValue();
    sendToTheWrappersParameters (std::numeric_limits<float>::infinity());
    const auto afterInfinity = everyValue();
    sendToTheWrappersParameters (-std::numeric_limits<float>::infinity());
    const auto afterMinusInfinity = everyValue();

    for (size_t i = 0; i < before.size(); ++i)
    {
        SCOPED_TRACE (parameters[first + (int) i]->getName (64).toStdString());
        EXPECT_EQ (afterNaN[i], before[i]);
        EXPECT_EQ (afterInfinity[i], 1.0f);
        EXPECT_EQ (afterMinusInfinity[i], 0.0f);
        if (HasFailure())
            return;
    }
    expectEveryParameterFiniteAndInRange (*plugin);
    const auto levels = render (*plugin, 4, note (true));
    EXPECT_TRUE (levels.finite);
    EXPECT_GT (levels.peak(), 0.01f);
    EXPECT_LE (levels.peak(), 0.5f);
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

    // The same chord sounds the same from both, to within a hundredth of its level (with
    // some positions' sounds two instances differ by a few thousandths, far below hearing);
    // a new instance at the start position with the default settings sounds otherwise.
    auto fresh = createInstance();
    ASSERT_NE (fresh, nullptr);
    const auto a = chordOf (*first), b = chordOf (*second), c = chordOf (*fresh);
    double level = 0.0, sameness = 0.0, otherness = 0.0;
    for (size_t i = 0; i < a.size(); ++i)
    {
        level += (double) a[i] * a[i];
        sameness += (double) (a[i] - b[i]) * (a[i] - b[i]);
        otherness += (double) (a[i] - c[i]) * (a[i] - c[i]);
    }
    level = std::sqrt (level / (double) a.size());
    EXPECT_GT (level, 0.002);
    EXPECT_LT (std::sqrt (sameness / (double) a.size()), 1.0e-2 * level);
    EXPECT_GT (std::sqrt (otherness / (double) a.size()), 0.2 * level);
}

// The instrument's own window as a host shows it: at the size the plug-in asks for; a
// size the host asks for is held to the window's proportions, and the window opens at it
// again. It runs on a display of its own (see CMakeLists.txt).
class HostedWindow : public HostedTavrel
{
protected:
    static void pump (int milliseconds)
    {
        juce::MessageManager::getInstance()->runDispatchLoopUntil (milliseconds);
    }

    // Runs every message posted so far, and every message that what they post posts.
    static void runPostedMessages()
    {
        for (int round = 0; round < 2; ++round)
        {
            bool reached = false;
            juce::MessageManager::callAsync ([&reached] { reached = true; });
            while (! reached)
                pump (10);
        }
    }

    // The host's embedding of the plug-in's window posts a call for each resize of it that
    // the display reports, and that call uses the embedding without checking it still
    // exists. Before the window is deleted, every such report must have been answered:
    // the display is made to send them, and the calls they post are run. (Hiding the window
    // and taking it off the desktop report no resize.)
    static void answerTheDisplaysReports()
    {
        waitForTheDisplay();
        runPostedMessages();
    }

    static juce::Rectangle<int> sizeOf (const juce::Component& c) { return { c.getWidth(), c.getHeight() }; }

    // The compact view's "Full view" button, then the full view's main menu and its
    // "Compact view" item, as a user clicks and types them; the window follows each view
    // and comes back at the very size it had.
    static void switchToTheFullViewAndBack (juce::Component& editor)
    {
        const auto compact = sizeOf (editor);
        const auto full = juce::Rectangle<int> (1135, 851);
        for (int round = 0; round < 2; ++round)
        {
            auto* window = editor.getPeer()->getNativeHandle();
            EXPECT_TRUE (clickUntil (window, { 915, 25 }, [&] { return sizeOf (editor) == full; }))   // "Full view"
                << round << ": " << sizeOf (editor).toString();

            const unsigned long keys[] { 0xff54, 0xff54, 0xff0d };   // down, down, return: "Compact view"
            EXPECT_TRUE (clickUntil (window, { 1283, 33 }, [&] { return typeIntoNewestMenu (keys, 3); })) << round;   // the main menu
            EXPECT_TRUE (pumpUntil ([&] { return sizeOf (editor) == compact; }, 10000)) << round << ": " << sizeOf (editor).toString();
        }
    }

    // Runs the message loop until `reached` holds, for `milliseconds` at the most: a loaded
    // machine may take its time over a window's changes.
    template <typename Condition>
    static bool pumpUntil (Condition reached, juce::uint32 milliseconds)
    {
        const auto deadline = juce::Time::getMillisecondCounter() + milliseconds;
        while (! reached())
        {
            if (juce::Time::getMillisecondCounter() > deadline)
                return false;
            pump (20);
        }
        return true;
    }

    // Clicks the point of the compact view's design (scaled to the window's 0.86) until
    // `reached` holds: a click that reaches the plug-in's window before it is drawn is lost,
    // as a user's would be, and the user clicks again.
    template <typename Condition>
    static bool clickUntil (void* window, juce::Point<int> designPoint, Condition reached)
    {
        for (int click = 0; click < 4; ++click)
        {
            clickNativeWindow (window, juce::roundToInt (designPoint.x * 0.86), juce::roundToInt (designPoint.y * 0.86));
            if (pumpUntil (reached, 5000))
                return true;
        }
        return false;
    }
};

TEST_F (HostedWindow, OpensItsOwnWindowResizesItAndClosesIt)
{
    auto plugin = createInstance();
    ASSERT_NE (plugin, nullptr);
    ASSERT_TRUE (plugin->hasEditor());

    juce::Rectangle<int> resized;
    {
        std::unique_ptr<juce::AudioProcessorEditor> editor (plugin->createEditorIfNeeded());
        ASSERT_NE (editor, nullptr);
        EXPECT_EQ (sizeOf (*editor), juce::Rectangle<int> (842, 505));   // a new instance: compact, scale 0.86

        editor->addToDesktop (juce::ComponentPeer::windowAppearsOnTaskbar);
        editor->setVisible (true);
        pump (200);
        switchToTheFullViewAndBack (*editor);
        editor->setSize (700, 500);
        pump (200);
        answerTheDisplaysReports();
        resized = sizeOf (*editor);
        EXPECT_NE (resized.getWidth(), 842);
        EXPECT_NEAR ((double) resized.getWidth() / resized.getHeight(), 980.0 / 588.0, 0.01);
        render (*plugin, 4);
        editor->setVisible (false);
        editor->removeFromDesktop();
    }
    pump (50);
    EXPECT_EQ (plugin->getActiveEditor(), nullptr);

    std::unique_ptr<juce::AudioProcessorEditor> reopened (plugin->createEditorIfNeeded());
    ASSERT_NE (reopened, nullptr);
    EXPECT_EQ (sizeOf (*reopened), resized);
    reopened.reset();
    EXPECT_TRUE (render (*plugin, 4).finite);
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
