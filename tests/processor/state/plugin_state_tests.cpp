#include "chess/notation.h"
#include "processor/state/stored_state.h"
#include "tests/support/processor/audio_fixture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <algorithm>
#include <atomic>
#include <functional>
#include <limits>
#include <memory>
#include <thread>
#include <vector>

namespace tavrel
{
namespace
{

// The plug-in state as a host meets it: saved from one processor, given to another. The
// framework's own binary XML functions read and write the blocks the tests look into.
class PluginState : public test::AudioTest
{
protected:
    static juce::MemoryBlock save (TavrelAudioProcessor& p)
    {
        juce::MemoryBlock block;
        p.getStateInformation (block);
        return block;
    }

    static void load (TavrelAudioProcessor& p, const juce::MemoryBlock& block)
    {
        p.setStateInformation (block.getData(), (int) block.getSize());
    }

    // A second instance, as a host creates one to open the project.
    std::unique_ptr<TavrelAudioProcessor> restored (const juce::MemoryBlock& block) const
    {
        auto second = std::make_unique<TavrelAudioProcessor>();
        stopEngine (*second);
        load (*second, block);
        return second;
    }

    static std::unique_ptr<juce::XmlElement> xmlOf (const juce::MemoryBlock& block)
    {
        return juce::AudioProcessor::getXmlFromBinary (block.getData(), (int) block.getSize());
    }

    static juce::MemoryBlock blockOf (const juce::XmlElement& xml)
    {
        juce::MemoryBlock block;
        juce::AudioProcessor::copyXmlToBinary (xml, block);
        return block;
    }

    // This processor's state with `edit` made to its XML, loaded back into it.
    void loadEdited (const std::function<void (juce::XmlElement&)>& edit) const
    {
        auto xml = xmlOf (save (*processor));
        ASSERT_NE (xml, nullptr);
        edit (*xml);
        load (*processor, blockOf (*xml));
    }

    template <typename Result>
    Result underLock (TavrelAudioProcessor& p, const std::function<Result (LockedState&)>& read) const
    {
        const ProcessorLock::ScopedLockType held (p.lock);
        return read (p.locked);
    }

    int plies() const { return underLock<int> (*processor, [] (auto& l) { return l.plyCount; }); }
    std::map<int, juce::String> midiMap() const { return underLock<std::map<int, juce::String>> (*processor, [] (auto& l) { return l.midiMap; }); }

    // Renders the same MIDI on a processor prepared anew: a held chord, then its tail.
    static std::vector<float> render (TavrelAudioProcessor& p)
    {
        p.prepareToPlay (sampleRate, 512);
        std::vector<float> rendered;
        juce::AudioBuffer<float> buffer (2, 512);
        for (int block = 0; block < 120; ++block)
        {
            juce::MidiBuffer midi;
            if (block == 0)
                for (const int note : { 57, 60, 64 })
                    midi.addEvent (juce::MidiMessage::noteOn (1, note, (juce::uint8) 100), 0);
            if (block == 80)
                for (const int note : { 57, 60, 64 })
                    midi.addEvent (juce::MidiMessage::noteOff (1, note), 0);
            p.processBlock (buffer, midi);
            for (int channel = 0; channel < 2; ++channel)
                rendered.insert (rendered.end(), buffer.getReadPointer (channel), buffer.getReadPointer (channel) + 512);
        }
        return rendered;
    }

    static double largestDifference (const std::vector<float>& a, const std::vector<float>& b)
    {
        double largest = 0.0;
        for (size_t i = 0; i < std::min (a.size(), b.size()); ++i)
            largest = std::max (largest, (double) std::abs (a[i] - b[i]));
        return largest;
    }

    static double peak (const std::vector<float>& samples)
    {
        double largest = 0.0;
        for (const float s : samples)
            largest = std::max (largest, (double) std::abs (s));
        return largest;
    }

    void forgetTheMovesSounds() const
    {
        processor->toAudio.moveSoundFifo.drain ([] (const MoveSoundEvent&) {});
        processor->toAudio.fillRequest = noFill;
        processor->fromAudio.moveFlashes.request (true, 0.0f);
        processor->fromAudio.moveFlashes.request (false, 0.0f);
    }

    // A game with every kind of ply record (a take-back, judged moves), a pinned sound
    // loaded from the list, two stored A/B slots, a morph target, a MIDI map, an
    // instrument mask and view settings of its own.
    void playEverything()
    {
        set (ParamIds::seed, 1234.0f);
        set (ParamIds::variation, 3.0f);
        commitSan ("e4", 2);
        commitSan ("e5");
        commitSan ("Nf3", 4);
        commitSan ("Nc6");
        processor->takeBack();
        ASSERT_EQ (plies(), 2);
        commitSan ("Nf3", 1);
        commitSan ("Nc6", 5);
        commitSan ("Bb5", 3);

        processor->armMidiLearn ("tone");
        processor->handleMidiCcEvent ({ ControllerEventKind::controller, 20, 0 });
        processor->armMidiLearn ("action:nextVariation");
        processor->handleMidiCcEvent ({ ControllerEventKind::controller, 74, 0 });

        set (ParamIds::tone, 3300.0f);
        set (ParamIds::mutation, 0.375f);
        processor->selectAbSlot (1);
        set (ParamIds::tone, 5100.0f);
        set (ParamIds::reverb, 0.8f);

        const auto sounds = processor->getGameSounds (false);
        ASSERT_GE (sounds.size(), 4u);
        processor->setMorphTarget (sounds[2]);
        set (ParamIds::morph, 0.4f);
        processor->loadSound (sounds[1]);
        update();
        processor->setCategoryMask (0b1011);
        processor->regenerateLoop();
        update();

        processor->published.uiScale = 1.075f;
        processor->published.compactView = false;
        processor->published.collapsedView = true;
    }
};

TEST_F (PluginState, SaveLoadSaveIsByteIdenticalAndTheLoadedInstanceSoundsTheSame)
{
    playEverything();
    const auto saved = save (*processor);
    EXPECT_EQ (save (*processor), saved);   // saving changes nothing but the active slot

    // What a reader of the format finds (the framework's own reader).
    const auto xml = xmlOf (saved);
    ASSERT_NE (xml, nullptr);
    EXPECT_EQ (xml->getTagName(), "TAVREL");
    EXPECT_EQ (xml->getStringAttribute ("moves"), "12-28-0;52-36-0;6-21-0;57-42-0;5-33-0;");
    EXPECT_EQ (xml->getStringAttribute ("annot"), "2,0,1,5,3,");
    EXPECT_EQ (xml->getStringAttribute ("startFen"), "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1");
    EXPECT_EQ (xml->getStringAttribute ("uiScale"), "1.075000047683716");
    EXPECT_EQ (xml->getStringAttribute ("catMask"), "11");
    EXPECT_EQ (xml->getStringAttribute ("abCurrent"), "1");
    EXPECT_EQ (xml->getChildByName ("MidiMap")->toString (juce::XmlElement::TextFormat().singleLine().withoutHeader()),
               R"(<MidiMap><Map cc="20" target="tone"/><Map cc="74" target="action:nextVariation"/></MidiMap>)");
    EXPECT_EQ (xml->getChildByName ("ThisGame")->getNumChildElements(), 8);   // Start, seven moves
    EXPECT_NEAR (xml->getChildByName ("AB")->getChildElement (1)->getDoubleAttribute ("tone"), 5100.0, 0.01);
    EXPECT_NE (xml->getChildByName ("MorphB"), nullptr);
    EXPECT_EQ (blockOf (*xml), saved);   // the framework writes the same bytes

    auto second = restored (saved);
    EXPECT_EQ (save (*second), saved);

    // The loaded instance holds what the first one held...
    for (const auto* id : AllParameterIds)
        EXPECT_EQ (second->values.valueOf (id), processor->values.valueOf (id)) << id;
    EXPECT_EQ (second->getFen(), processor->getFen());
    EXPECT_EQ (second->getCurrentSound().position, processor->getCurrentSound().position);
    EXPECT_EQ (second->getAbSlot (0).values, processor->getAbSlot (0).values);
    UiSnapshot before, after;
    processor->getUiSnapshot (before);
    second->getUiSnapshot (after);
    EXPECT_EQ (after.san, before.san);
    EXPECT_EQ (after.moveQuality, before.moveQuality);
    EXPECT_EQ (after.soundHash, before.soundHash);
    EXPECT_EQ (after.presetName, before.presetName);
    EXPECT_EQ (after.morphTargetName, before.morphTargetName);
    EXPECT_TRUE (after.soundPinned);
    EXPECT_TRUE (second->published.lockedUntilMove.load());
    EXPECT_EQ (second->published.uiScale.load(), 1.075f);

    // ...and sounds as it did; a fresh instance sounds otherwise. The moves' own sounds
    // and flashes are no part of a state: the first instance has them still to play.
    forgetTheMovesSounds();
    const auto original = render (*processor), copy = render (*second);
    ASSERT_GT (peak (original), 0.01);
    EXPECT_EQ (largestDifference (original, copy), 0.0);
    auto fresh = std::make_unique<TavrelAudioProcessor>();
    stopEngine (*fresh);
    EXPECT_GT (largestDifference (original, render (*fresh)), 0.1 * peak (original));
}

// A state holding the parameter tree alone, as the framework writes one: the parameters
// come back, what the instrument added takes its defaults, and the game, the slots and
// the morph target stay as they are.
TEST_F (PluginState, ATreeOfParametersAloneTakesTheDefaultsOfEverythingElse)
{
    set (ParamIds::tone, 777.0f);
    const float tone = raw (ParamIds::tone);
    const auto parametersOnly = blockOf (*processor->parameters.copyState().createXml());
    playEverything();
    processor->published.ratedLock = ratedGameLost;
    const auto fen = processor->getFen();
    const auto slotB = processor->getAbSlot (1);
    UiSnapshot before;
    processor->getUiSnapshot (before);

    load (*processor, parametersOnly);
    EXPECT_EQ (raw (ParamIds::tone), tone);
    EXPECT_EQ (raw (ParamIds::lock), 0.0f);
    EXPECT_TRUE (midiMap().empty());
    EXPECT_TRUE (processor->getGameSounds (false).empty());
    EXPECT_TRUE (processor->getGameSounds (true).empty());
    EXPECT_EQ (processor->published.ratedLock.load(), noRatedLock);
    EXPECT_FALSE (processor->published.lockedUntilMove.load());
    UiSnapshot after;
    processor->getUiSnapshot (after);
    EXPECT_EQ (after.activeAbSlot, 0);
    EXPECT_EQ (after.presetName, "");
    EXPECT_FALSE (after.soundPinned);
    EXPECT_EQ (underLock<int> (*processor, [] (auto& l) { return l.loopCounter; }), 0);

    EXPECT_EQ (processor->getFen(), fen);
    EXPECT_EQ (after.plyCount, before.plyCount);
    EXPECT_EQ (after.san, before.san);
    EXPECT_EQ (processor->getAbSlot (1).values, slotB.values);
    EXPECT_EQ (after.morphTargetName, before.morphTargetName);
}

// The game is replayed move by move from its start; when that does not lead to the saved
// position, the game comes back from the position alone. One that restarted when its
// history was full began at move clocks of its own and comes back without its plies.
TEST_F (PluginState, AGameThatDoesNotReplayComesBackFromItsPosition)
{
    playEverything();
    const auto saved = xmlOf (save (*processor));
    const auto fen = saved->getStringAttribute ("fen");
    struct Case
    {
        const char* what;
        std::function<void (juce::XmlElement&)> edit;
        int plies;
        juce::String fen;
    };
    const std::vector<Case> cases {
        { "as saved", [] (auto&) {}, 5, fen },
        { "an illegal fifth move", [] (auto& xml) { xml.setAttribute ("moves", "12-28-0;52-36-0;6-21-0;57-42-0;5-40-0;"); }, 0, fen },
        { "a restarted history", [] (auto& xml)
          {
              xml.setAttribute ("startFen", "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 40");
              xml.setAttribute ("fen", "r1bqkbnr/pppp1ppp/2n5/1B2p3/4P3/5N2/PPPP1PPP/RNBQK2R b KQkq - 3 42");
          }, 0, "r1bqkbnr/pppp1ppp/2n5/1B2p3/4P3/5N2/PPPP1PPP/RNBQK2R b KQkq - 3 42" },
        { "no live position", [] (auto& xml) { xml.setAttribute ("fen", ""); }, 5, fen },
        { "only the live position", [] (auto& xml) { xml.removeAttribute ("startFen"); xml.setAttribute ("fen", "4k3/8/8/8/8/8/8/4K2R w K - 12 60"); }, 0, "4k3/8/8/8/8/8/8/4K2R w K - 12 60" },
        { "no valid position at all", [] (auto& xml) { xml.setAttribute ("startFen", "8/8 w"); xml.setAttribute ("fen", "nonsense"); }, 3, "rnbqkbnr/pppp1ppp/8/4p3/4P3/5N2/PPPP1PPP/RNBQKB1R b KQkq - 1 2" },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        // Each case starts from a game of three plies.
        processor->newGame();
        commitSan ("e4");
        commitSan ("e5");
        commitSan ("Nf3");
        commitSan ("Nc6");
        processor->takeBack();
        commitSan ("Nf3");
        commitSan ("Nc6");
        processor->takeBack();
        ASSERT_EQ (plies(), 2);
        commitSan ("Nf3");

        auto xml = std::make_unique<juce::XmlElement> (*saved);
        c.edit (*xml);
        load (*processor, blockOf (*xml));
        EXPECT_EQ (plies(), c.plies);
        EXPECT_EQ (processor->getFen(), c.fen);
        EXPECT_EQ (processor->published.plyCountAtomic.load(), c.plies);
    }
}

// Whatever a state holds, the instrument takes it as it can: numbers that are not finite
// take their defaults, all others are held to their ranges, lists are capped, and
// controllers off the MIDI range or the two that play the synthesizer are dropped.
TEST_F (PluginState, EveryValueIsTakenAsTheInstrumentCanTakeIt)
{
    playEverything();
    save (*processor);   // as the edited state's own saving stores slot B
    const auto before = processor->getAbSlot (1);
    UiSnapshot old;
    processor->getUiSnapshot (old);
    loadEdited ([] (juce::XmlElement& xml)
    {
        for (auto* parameter : xml.getChildWithTagNameIterator ("PARAM"))
        {
            const auto id = parameter->getStringAttribute ("id");
            if (id == ParamIds::tone) parameter->setAttribute ("value", "nan");
            if (id == ParamIds::reverb) parameter->setAttribute ("value", "1e39");
            if (id == ParamIds::release) parameter->setAttribute ("value", "1e30");
            if (id == ParamIds::attack) parameter->setAttribute ("value", "-inf");
            if (id == ParamIds::seed) parameter->setAttribute ("value", "-4e9");
        }
        xml.setAttribute ("annot", "9,-1,4.5,nan,");
        xml.setAttribute ("uiScale", "nan");
        xml.setAttribute ("catMask", "1e30");
        xml.setAttribute ("phraseRegen", "1e20");
        xml.setAttribute ("abCurrent", "7");
        xml.setAttribute ("saveLock", "1");

        auto* map = xml.getChildByName ("MidiMap");
        map->deleteAllChildElements();
        for (const auto& [cc, target] : std::vector<std::pair<const char*, const char*>> {
                 { "20", "tone" }, { "20", "reverb" }, { "1", "delay" }, { "64", "delay" }, { "128", "delay" },
                 { "-5", "delay" }, { "nan", "delay" }, { "21", "" }, { "22.9", "width" } })
        {
            auto* entry = map->createNewChildElement ("Map");
            entry->setAttribute ("cc", cc);
            entry->setAttribute ("target", target);
        }

        auto* slots = xml.getChildByName ("AB");
        slots->removeChildElement (slots->getChildElement (1), true);
        auto* slotA = slots->getChildElement (0);
        slotA->setAttribute ("tone", "nan");
        slotA->setAttribute ("future", "0.5");

        auto* sounds = xml.getChildByName ("ThisGame");
        auto first = *sounds->getChildElement (0);
        first.setAttribute ("params", "nan,1e30,-7,2,0.5,1,2,0,");
        sounds->deleteAllChildElements();
        for (int i = 0; i < 600; ++i)
            sounds->addChildElement (new juce::XmlElement (first));
        xml.getChildByName ("MorphB")->setAttribute ("fen", "no position");
    });

    for (int i = 0; i < numParameters; ++i)
    {
        const auto* id = AllParameterIds[(size_t) i];
        const auto& range = parameter (id).getNormalisableRange();
        const float value = raw (id);
        EXPECT_TRUE (std::isfinite (value) && value >= range.start && value <= range.end) << id << " " << value;
    }
    EXPECT_EQ (raw (ParamIds::tone), parameter (ParamIds::tone).convertFrom0to1 (parameter (ParamIds::tone).getDefaultValue()));
    EXPECT_EQ (raw (ParamIds::reverb), parameter (ParamIds::reverb).convertFrom0to1 (parameter (ParamIds::reverb).getDefaultValue()));
    EXPECT_EQ (raw (ParamIds::release), parameter (ParamIds::release).getNormalisableRange().end);
    EXPECT_EQ (raw (ParamIds::seed), 0.0f);

    UiSnapshot snapshot;
    processor->getUiSnapshot (snapshot);
    EXPECT_EQ (std::vector<int> (snapshot.moveQuality.begin(), snapshot.moveQuality.begin() + 4), (std::vector<int> { 0, 0, 4, 0 }));
    EXPECT_EQ (processor->published.uiScale.load(), defaultUiScale);
    EXPECT_EQ (processor->published.categoryMask.load(), maxCategoryMask);
    EXPECT_EQ (underLock<int> (*processor, [] (auto& l) { return l.loopCounter; }), 1 << 30);
    EXPECT_EQ (snapshot.activeAbSlot, 1);
    EXPECT_EQ (processor->published.ratedLock.load(), ratedGameLost);
    EXPECT_EQ (midiMap(), (std::map<int, juce::String> { { 20, "reverb" }, { 22, "width" } }));

    const auto slotA = processor->getAbSlot (0);
    EXPECT_EQ (slotA.values.count ("tone"), 0u);
    EXPECT_EQ (slotA.values.at ("future"), 0.5f);
    EXPECT_EQ (processor->getAbSlot (1).values, before.values);   // no second slot given
    EXPECT_EQ (snapshot.morphTargetName, old.morphTargetName);    // a target without a position changes nothing

    const auto sounds = processor->getGameSounds (false);
    ASSERT_EQ (sounds.size(), 512u);
    EXPECT_EQ (sounds[0].keyValues, (SoundKeyValues { 0.0f, 7.0f, 0.0f, 2.0f, 0.5f, 1.0f, 2.0f, 0.0f, 0.0f }));
}

// The window's scale comes back when it can size a window; one that is not a number or
// lies outside the window's range gives the default, and a missing one keeps the scale.
TEST_F (PluginState, AStoredWindowScaleComesBackOnlyWithinTheWindowsRange)
{
    struct Case { const char* stored; float expected; };
    for (const auto& c : { Case { "0.55", 0.55f }, Case { "1.4", 1.4f }, Case { "0.7575758", 0.7575758f },
                           Case { "2.0", defaultUiScale }, Case { "0.5", defaultUiScale }, Case { "-1", defaultUiScale },
                           Case { "0", defaultUiScale }, Case { "nan", defaultUiScale }, Case { "inf", defaultUiScale },
                           Case { "1e39", defaultUiScale }, Case { "wide", defaultUiScale } })
    {
        SCOPED_TRACE (c.stored);
        processor->published.uiScale = 1.2f;
        loadEdited ([&] (juce::XmlElement& xml) { xml.setAttribute ("uiScale", c.stored); });
        EXPECT_EQ (processor->published.uiScale.load(), c.expected);
    }
    processor->published.uiScale = 1.2f;
    loadEdited ([] (juce::XmlElement& xml) { xml.removeAttribute ("uiScale"); });
    EXPECT_EQ (processor->published.uiScale.load(), 1.2f);
}

TEST_F (PluginState, OtherAttributesAndChildrenOfTheTreeAreKept)
{
    loadEdited ([] (juce::XmlElement& xml)
    {
        xml.setAttribute ("comingLater", "yes");
        auto* other = xml.createNewChildElement ("Extension");
        other->setAttribute ("level", "2");
        other->createNewChildElement ("Inner")->setAttribute ("x", juce::String::fromUTF8 ("&<\"\xc3\xa9\t"));
    });
    const auto xml = xmlOf (save (*processor));
    EXPECT_EQ (xml->getStringAttribute ("comingLater"), "yes");
    const auto* other = xml->getChildByName ("Extension");
    ASSERT_NE (other, nullptr);
    EXPECT_EQ (other->getChildByName ("Inner")->getStringAttribute ("x"), juce::String::fromUTF8 ("&<\"\xc3\xa9\t"));
    // The instrument's own come after the tree's children, once each.
    EXPECT_EQ (xml->getChildElement (xml->getNumChildElements() - 4)->getTagName(), "ThisGame");
    EXPECT_EQ (xml->getNumChildElements(), numParameters + 1 + 4);   // no morph target
}

// A block that is no state of this instrument, or no longer whole, changes nothing.
TEST_F (PluginState, BlocksThatAreNoStateChangeNothing)
{
    playEverything();
    const auto saved = save (*processor);
    auto other = xmlOf (saved);
    other->setTagName ("OTHER");
    auto fresh = std::make_unique<TavrelAudioProcessor>();
    stopEngine (*fresh);
    const auto freshState = save (*fresh);

    std::vector<juce::MemoryBlock> blocks { blockOf (*other), juce::MemoryBlock(), juce::MemoryBlock ("VC2!", 4) };
    blocks.emplace_back (freshState.getData(), freshState.getSize() / 2);
    blocks.emplace_back (freshState.getData(), 9);
    juce::MemoryBlock text;
    text.append ("<TAVREL tone=\"1\"/>", 18);
    blocks.push_back (text);
    for (const auto& block : blocks)
    {
        load (*processor, block);
        EXPECT_EQ (save (*processor), saved) << block.getSize();
    }
    processor->setStateInformation (nullptr, 100);
    processor->setStateInformation (freshState.getData(), -5);
    EXPECT_EQ (save (*processor), saved);
}

// The blocks the state fuzzer starts from, and truncations and byte flips of a real state,
// through the real processor: whatever it takes, every parameter is finite and in its
// range afterwards, and the instrument plays on.
TEST_F (PluginState, BrokenBlocksLeaveAPlayableInstrument)
{
    std::vector<juce::MemoryBlock> blocks;
    for (const auto& file : juce::File (TAVREL_STATE_SEEDS).findChildFiles (juce::File::findFiles, false))
        file.loadFileAsData (blocks.emplace_back());
    ASSERT_GE (blocks.size(), 10u);

    playEverything();
    const auto saved = save (*processor);
    juce::Random random (17);
    for (int variant = 0; variant < 60; ++variant)
    {
        auto& broken = blocks.emplace_back (saved);
        if (variant % 2 == 0)
            broken.setSize ((size_t) random.nextInt ((int) saved.getSize()));
        else
            for (int flip = 0; flip < 3; ++flip)
                static_cast<char*> (broken.getData())[random.nextInt ((int) saved.getSize())] ^= (char) (1 << random.nextInt (8));
    }

    for (const auto& block : blocks)
    {
        load (*processor, block);
        for (const auto* id : AllParameterIds)
        {
            const auto& range = parameter (id).getNormalisableRange();
            const float value = raw (id);
            ASSERT_TRUE (std::isfinite (value) && value >= range.start && value <= range.end) << id << " " << value;
        }
        run (1, 512, single (juce::MidiMessage::noteOn (1, 60, (juce::uint8) 100)));
        run (3, 512, single (juce::MidiMessage::noteOff (1, 60)));
        for (int channel = 0; channel < 2; ++channel)
            for (int i = 0; i < buffer.getNumSamples(); ++i)
                ASSERT_TRUE (std::isfinite (buffer.getSample (channel, i)) && std::abs (buffer.getSample (channel, i)) <= 1.0f);
    }
}

// Until the user stores a slot, saving stores the active one.
TEST_F (PluginState, SavingStoresTheActiveSlot)
{
    EXPECT_FALSE (processor->getAbSlot (0).valid);
    set (ParamIds::tone, 2345.0f);
    save (*processor);
    const auto slot = processor->getAbSlot (0);
    EXPECT_TRUE (slot.valid);
    EXPECT_EQ (slot.values.at (ParamIds::tone), raw (ParamIds::tone));
    EXPECT_FALSE (processor->getAbSlot (1).valid);
}

// A rated game saved while it ran comes back lost: its sounds go to the winner.
TEST_F (PluginState, ARatedGameComesBackLost)
{
    beginOnlineGame (true, true);
    commitSan ("d4");
    const auto saved = save (*processor);
    EXPECT_EQ (xmlOf (saved)->getStringAttribute ("saveLock"), "2");
    endOnlineGame();
    EXPECT_EQ (restored (saved)->published.ratedLock.load(), ratedGameLost);
}

// The host saves this many times in every build. The user takes a step every few saves;
// under the sanitizers, which make deriving a move's sound some ten (AddressSanitizer) to
// forty (ThreadSanitizer) times slower, every hundred, so the run keeps its length.
constexpr int savingRounds = 10000;
#if defined (__SANITIZE_THREAD__) || defined (__SANITIZE_ADDRESS__)
constexpr int savesPerStep = 100;
#else
constexpr int savesPerStep = 8;
#endif

class PluginStateThreads : public PluginState
{
};

// A host may save from a thread of its own while the user plays and switches slots: every
// state it gets is whole, a game that replays to its own position and two whole slots.
TEST_F (PluginStateThreads, AStateSavedOnAnotherThreadWhileTheUserPlaysIsWhole)
{
    std::atomic<int> saved { 0 }, broken { 0 };
    std::thread host ([&]
    {
        juce::MemoryBlock block;
        for (; saved.load() < savingRounds; ++saved)
        {
            processor->getStateInformation (block);
            if (saved.load() % 20 != 0)
                continue;
            StoredState state;
            const bool whole = readStoredState (block.getData(), block.getSize(), state).wasOk() && state.game
                && (int) state.game->plies.size() == state.tree.getStringAttribute ("moves").retainCharacters (";").length()
                && ! state.gameSounds.empty()
                && std::all_of (state.abSlots.begin(), state.abSlots.end(),
                                [] (const auto& slot) { return slot && (! slot->valid || slot->values.size() == AbSlotParameterIds.size() - 2); });
            broken += whole ? 0 : 1;
        }
    });

    const std::vector<const char*> game { "e4", "c5", "Nf3", "d6", "d4", "cxd4", "Nxd4", "Nf6" };
    for (int move = 0; saved.load() < savingRounds; ++move)
    {
        // A step of the user's for every few states saved, so both keep going.
        for (const int next = saved.load() + savesPerStep; saved.load() < std::min (next, savingRounds);)
            std::this_thread::yield();
        if (plies() == (int) game.size())
            processor->newGame();
        commitSan (game[(size_t) plies()]);
        processor->values.setFromProcessor (ParamIds::tone, 300.0f + (float) (move % 50) * 100.0f);
        processor->selectAbSlot (move % 3 == 0 ? 1 : 0);
        if (move % 5 == 4)
            processor->takeBack();
    }
    host.join();
    EXPECT_EQ (broken.load(), 0);
}

} // namespace
} // namespace tavrel
