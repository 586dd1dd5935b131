#include "chess/notation.h"
#include "processor/state/stored_state.h"
#include "tests/processor/audio_fixture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <memory>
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

} // namespace
} // namespace tavrel
