#include "processor/user_files/preset_files.h"
#include "tests/support/processor/audio_fixture.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <string_view>
#include <vector>

namespace tavrel
{
namespace
{

// What a host hears of the processor's parameters: changes and gestures, in order.
struct HostEar : juce::AudioProcessorListener
{
    std::vector<juce::String> heard;   // "begin tone", "tone 0.504", "end tone"

    static juce::String idOf (juce::AudioProcessor* p, int index)
    {
        return dynamic_cast<juce::RangedAudioParameter*> (p->getParameters()[index])->paramID;
    }

    void audioProcessorParameterChanged (juce::AudioProcessor* p, int index, float value) override
    {
        heard.push_back (idOf (p, index) + " " + juce::String (value, 3));
    }
    void audioProcessorParameterChangeGestureBegin (juce::AudioProcessor* p, int index) override { heard.push_back ("begin " + idOf (p, index)); }
    void audioProcessorParameterChangeGestureEnd (juce::AudioProcessor* p, int index) override { heard.push_back ("end " + idOf (p, index)); }
    void audioProcessorChanged (juce::AudioProcessor*, const ChangeDetails&) override {}

    int changesOf (const juce::String& id) const
    {
        return (int) std::count_if (heard.begin(), heard.end(), [&id] (const juce::String& e) { return e.upToFirstOccurrenceOf (" ", false, false) == id; });
    }
};

// Controllers and program changes as a host sends them: MIDI into a block, then the
// message thread's update.
class MidiLearn : public test::AudioTest
{
protected:
    HostEar ear;

    void SetUp() override
    {
        AudioTest::SetUp();
        processor->addListener (&ear);
    }

    void TearDown() override { processor->removeListener (&ear); }

    void controller (int number, int value)
    {
        run (1, 512, single (juce::MidiMessage::controllerEvent (1, number, value)));
        update();
    }

    void learn (const juce::String& target, int number, int value = 0)
    {
        processor->armMidiLearn (target);
        controller (number, value);
    }

    std::map<int, juce::String> midiMap() const
    {
        const ProcessorLock::ScopedLockType held (processor->lock);
        return processor->locked.midiMap;
    }

    int activeSlot() const
    {
        const ProcessorLock::ScopedLockType held (processor->lock);
        return processor->locked.activeAbSlot;
    }

    juce::String learnTarget() const
    {
        UiSnapshot snapshot;
        processor->getUiSnapshot (snapshot);
        return snapshot.learnTarget;
    }
};

TEST_F (MidiLearn, LearnsTheFirstControllerMovedExceptTheWheelAndThePedal)
{
    int ui = processor->published.uiVersion.load();
    processor->armMidiLearn ("reverb");
    EXPECT_GT (processor->published.uiVersion.load(), ui);
    EXPECT_EQ (learnTarget(), "reverb");

    controller (1, 90);
    controller (64, 127);
    EXPECT_EQ (learnTarget(), "reverb");
    EXPECT_TRUE (midiMap().empty());

    ui = processor->published.uiVersion.load();
    controller (30, 5);
    EXPECT_EQ (learnTarget(), "");
    EXPECT_GT (processor->published.uiVersion.load(), ui);
    EXPECT_EQ (midiMap(), (std::map<int, juce::String> { { 30, "reverb" } }));
    EXPECT_EQ (processor->getMidiCcFor ("reverb"), 30);
    EXPECT_EQ (processor->getMidiCcFor ("tone"), -1);

    // Learned again on another controller, the target leaves the first one.
    learn ("reverb", 31);
    learn ("tone", 32);
    EXPECT_EQ (midiMap(), (std::map<int, juce::String> { { 31, "reverb" }, { 32, "tone" } }));

    // Learning on a controller that has a target takes it over.
    learn ("delay", 31);
    EXPECT_EQ (midiMap(), (std::map<int, juce::String> { { 31, "delay" }, { 32, "tone" } }));

    // Cancelled, the next controller maps nothing; cleared, a target's controllers go.
    processor->armMidiLearn ("width");
    processor->cancelMidiLearn();
    controller (33, 64);
    EXPECT_EQ (processor->getMidiCcFor ("width"), -1);
    ui = processor->published.uiVersion.load();
    processor->clearMidiMappingsFor ("tone");
    processor->clearMidiMappingsFor ("tone");
    EXPECT_EQ (processor->published.uiVersion.load(), ui + 2);
    EXPECT_EQ (midiMap(), (std::map<int, juce::String> { { 31, "delay" } }));
}

// The lowest controller is the one shown for a target several controllers reach (a map
// from a stored state may hold that).
TEST_F (MidiLearn, ATargetShowsItsLowestController)
{
    {
        const ProcessorLock::ScopedLockType held (processor->lock);
        processor->locked.midiMap = { { 90, "tone" }, { 12, "tone" }, { 40, "tone" } };
    }
    EXPECT_EQ (processor->getMidiCcFor ("tone"), 12);
}

TEST_F (MidiLearn, AMappedControllerMovesItsParameterInsideAGesture)
{
    learn ("tone", 21, 10);
    EXPECT_EQ (ear.changesOf ("tone"), 0);   // the learning message only teaches

    ear.heard.clear();
    controller (21, 64);
    EXPECT_EQ (ear.heard, (std::vector<juce::String> { "begin tone", "tone " + juce::String (64.0f / 127.0f, 3), "end tone" }));
    EXPECT_FLOAT_EQ (parameter (ParamIds::tone).getValue(), 64.0f / 127.0f);

    // A target this version has no parameter or action for is ignored.
    {
        const ProcessorLock::ScopedLockType held (processor->lock);
        processor->locked.midiMap = { { 22, "noSuchParameter" }, { 23, "action:noSuchAction" } };
    }
    ear.heard.clear();
    controller (22, 100);
    controller (23, 0);
    controller (23, 127);
    EXPECT_TRUE (ear.heard.empty());
}

// Each action, mapped to a controller, runs once each time the controller rises through
// 64: a button's press (0 then 127) and a knob turned slowly past the middle alike, and
// never while the controller stays up or comes down. What each action changes is read
// as a text, and each run must give that action's own result from the text before it.
TEST_F (MidiLearn, EachActionRunsOnceEachTimeItsControllerRisesThrough64)
{
    int tailOffs = 0;
    const auto files = processor->getPresetFiles();   // the factory presets to step through
    ASSERT_GT (files.size(), 2);
    const auto stepped = [&files] (const juce::String& name, int delta)
    {
        int index = -1;
        for (int i = 0; i < files.size(); ++i)
            if (files[i].getFileNameWithoutExtension() == name)
                index = i;
        return files[index < 0 ? (delta > 0 ? 0 : files.size() - 1) : (index + delta + files.size()) % files.size()]
            .getFileNameWithoutExtension();
    };
    const auto number = [] (const juce::String& text) { return text.getIntValue(); };
    const auto toggled = [number] (const juce::String& before) { return juce::String (1 - number (before)); };
    const juce::String startFen ("rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1");
    set (ParamIds::variation, 3.0f);

    struct Action
    {
        const char* name;
        std::function<juce::String()> state;
        std::function<juce::String (const juce::String&)> after;   // the state one run makes of the state before
    };
    const std::vector<Action> actions {
        { "nextVariation", [this] { return juce::String ((int) raw (ParamIds::variation)); },
          [number] (const juce::String& v) { return juce::String ((number (v) + 1) % 8); } },
        { "prevVariation", [this] { return juce::String ((int) raw (ParamIds::variation)); },
          [number] (const juce::String& v) { return juce::String ((number (v) + 7) % 8); } },
        { "reroll",        [this] { return juce::String (ear.changesOf (ParamIds::seed)); },
          [number] (const juce::String& heard) { return juce::String (number (heard) + 1); } },
        { "nextPreset",    [this] { UiSnapshot s; processor->getUiSnapshot (s); return s.presetName; },
          [stepped] (const juce::String& name) { return stepped (name, +1); } },
        { "prevPreset",    [this] { UiSnapshot s; processor->getUiSnapshot (s); return s.presetName; },
          [stepped] (const juce::String& name) { return stepped (name, -1); } },
        { "tailOff",       [this, &tailOffs] { tailOffs += processor->toAudio.tailOffRequest.exchange (false); return juce::String (tailOffs); },
          [number] (const juce::String& count) { return juce::String (number (count) + 1); } },
        { "loop",          [this] { return juce::String ((int) raw (ParamIds::loop)); }, toggled },
        { "freeze",        [this] { return juce::String ((int) raw (ParamIds::freeze)); }, toggled },
        { "lock",          [this] { return juce::String ((int) raw (ParamIds::lock)); }, toggled },
        { "ab",            [this] { return juce::String (activeSlot()); }, toggled },
        { "newGame",       [this] { return juce::String (processor->published.gameVersion.load()) + " " + processor->getFen(); },
          [number, startFen] (const juce::String& before) { return juce::String (number (before) + 1) + " " + startFen; } },
        { "regenerate",    [this] { const ProcessorLock::ScopedLockType held (processor->lock); return juce::String (processor->locked.loopCounter); },
          [number] (const juce::String& count) { return juce::String (number (count) + 1); } },
    };

    for (const auto& action : actions)
    {
        SCOPED_TRACE (action.name);
        learn (juce::String ("action:") + action.name, 40, 0);
        // A press, held, released; then a knob turned up slowly past 64, down, and up again.
        const std::vector<std::pair<int, bool>> moves {
            { 127, true }, { 127, false }, { 100, false }, { 0, false },
            { 62, false }, { 63, false }, { 64, true }, { 65, false }, { 90, false },
            { 63, false }, { 64, true }
        };
        for (const auto& [value, runs] : moves)
        {
            // A game under way, so that a new game is one.
            if (runs && std::string_view (action.name) == "newGame")
                processor->tryUserMove (squareAt (4, 1), squareAt (4, 3));
            const auto before = action.state();
            controller (40, value);
            EXPECT_EQ (action.state(), runs ? action.after (before) : before) << "value " << value;
        }
    }
}

TEST_F (MidiLearn, ProgramChangeNLoadsPresetN)
{
    const auto files = processor->getPresetFiles();
    ASSERT_GT (files.size(), 3);
    const auto presetName = [this]
    {
        UiSnapshot snapshot;
        processor->getUiSnapshot (snapshot);
        return snapshot.presetName;
    };
    for (const int program : { 3, 0 })
    {
        run (1, 512, single (juce::MidiMessage::programChange (1, program)));
        update();
        EXPECT_EQ (presetName(), files[program].getFileNameWithoutExtension());
    }
    run (1, 512, single (juce::MidiMessage::programChange (1, 127)));   // beyond the list
    update();
    EXPECT_EQ (presetName(), files[0].getFileNameWithoutExtension());
}

} // namespace
} // namespace tavrel
