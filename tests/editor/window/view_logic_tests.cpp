// What the full and the compact view decide alike: the game buttons' states and
// tooltips while online or under a rated game's save lock, and putting parameters back
// to their defaults the way a host records an edit (one whole gesture a parameter).

#include "tests/support/editor/editor_harness.h"

#include "editor/panels/instrument_bar.h"
#include "processor/parameters/parameter_gestures.h"
#include "editor/window/main_menu.h"
#include "editor/window/main_view.h"
#include "editor/window/view_logic.h"
#include "processor/parameters/parameter_ids.h"
#include "editor/window/compact_view.h"
#include "processor/tavrel_processor.h"
#include "sound/archetypes.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <utility>
#include <vector>

namespace tavrel
{
namespace
{

// The expected wording is spelled out in the test, so a change to either sentence in the program
// has to be made here as well. The lock test below uses each one twice, as the message and as the
// favourite button's tooltip.
constexpr const char* runningText = "Rated game: sounds can't be saved until it's over - the winner keeps them";
constexpr const char* lostText = "You lost this rated game, so its sounds go to the winner. Start a new game to save sounds again";

// Each row of the table is one combination of opponent and lock. Only the take-back state is asked
// with the lock; the others depend on online alone. Being online outweighs the lock: all three
// online rows expect the same take-back refusal, whichever lock is set.
TEST (ViewLogic, TheGameButtonsFollowTheOpponentAndTheRatedLock)
{
    struct Case
    {
        bool online;
        RatedLock ratedLock;
        ButtonState takeBack, hint;
    };
    const ButtonState noTakeBackOnline { false, "No take backs against a person" };
    const ButtonState noHintOnline { false, "No engine help against a person" };
    const ButtonState hint { true, "Show the engine's suggestion" };
    const Case cases[] {
        { false, noRatedLock, { true, "Undo your last move" }, hint },
        { false, ratedGameLost, { false, "No take backs after losing a rated game" }, hint },
        { false, ratedGameRunning, { false, "No take backs after losing a rated game" }, hint },
        { true, noRatedLock, noTakeBackOnline, noHintOnline },
        { true, ratedGameRunning, noTakeBackOnline, noHintOnline },
        { true, ratedGameLost, noTakeBackOnline, noHintOnline },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.online ? "online" : "offline") + ", lock " + juce::String (c.ratedLock));
        EXPECT_EQ (takeBackButtonState (c.online, c.ratedLock), c.takeBack);
        EXPECT_EQ (hintButtonState (c.online), c.hint);
        // Only the enabled flag is compared for the new-game button, so its tooltip can change
        // without failing this test.
        EXPECT_EQ (newGameButtonState (c.online).enabled, ! c.online);
        // Enabled with an empty tooltip. The strength slider's offline state below is compared
        // with this same value.
        const ButtonState playAs { true, {} };
        const ButtonState whiteOnline { false, "You play White in this online game - the side changes with your next game" };
        const ButtonState blackOnline { false, "You play Black in this online game - the side changes with your next game" };
        // Both sides are asked because the online tooltip names the side being played; offline the
        // answer is the same for either.
        EXPECT_EQ (playAsSwitchState (c.online, white), c.online ? whiteOnline : playAs);
        EXPECT_EQ (playAsSwitchState (c.online, black), c.online ? blackOnline : playAs);
        const ButtonState clockOnline { false, "No chess clock of your own online: the server keeps this game's time" };
        const ButtonState clock { true, "Chess clock in bars of your project tempo" };
        EXPECT_EQ (clockControlState (c.online), c.online ? clockOnline : clock);
        const ButtonState strengthOnline { false, "No computer to set the strength of: you're playing a person" };
        EXPECT_EQ (strengthSliderState (c.online), c.online ? strengthOnline : playAs);
    }
}

// The tooltip function is handed the button's ordinary text and returns it only when there is no
// lock. While a lock holds, the lock's message takes its place, and a value outside the known
// locks gives an empty text rather than the ordinary one.
TEST (ViewLogic, TheRatedLockSaysWhySoundsCannotBeKept)
{
    struct Case
    {
        RatedLock ratedLock;
        juce::String message, favouriteTooltip;
    };
    const juce::String favourite = "Favourite this sound (saves it as a preset)";
    const Case cases[] {
        { noRatedLock, "", favourite },
        { ratedGameRunning, runningText, runningText },
        { ratedGameLost, lostText, lostText },
        { (RatedLock) 7, "", "" },   // no lock this build knows: nothing to explain
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.ratedLock);
        EXPECT_EQ (ratedLockMessage (c.ratedLock), c.message);
        EXPECT_EQ (ratedLockTooltip (c.ratedLock, favourite), c.favouriteTooltip);
    }
}

// Numbers from 0 to numArchetypes - 1 mark the category of the same number, and anything else
// gives -1. One bar goes through all the cases in order, so the step from numArchetypes - 1 to
// numArchetypes also shows that an earlier mark is taken away.
TEST (ViewLogic, TheInstrumentBarMarksAnArchetypeAndNothingOutsideThem)
{
    TavrelAudioProcessor processor;
    InstrumentBar bar (processor, 4);
    const std::pair<int, int> cases[] { { 0, 0 }, { 3, 3 }, { numArchetypes - 1, numArchetypes - 1 },
                                        { numArchetypes, -1 }, { -1, -1 }, { 1 << 30, -1 } };
    for (const auto& [archetype, category] : cases)
    {
        bar.showPlaying (archetype);
        EXPECT_EQ (bar.playingCategory, category) << archetype;
    }
}

// Both views mark on their instrument bar the instrument the sound plays.
TEST (ViewLogic, BothViewsMarkTheInstrumentOfTheSound)
{
    TavrelAudioProcessor processor;
    UiSnapshot now;
    processor.getUiSnapshot (now);
    // The number the views mark is the instrument the sound's text names.
    const int playing = now.patch.archetype;
    // Stops the test here if the number is out of range, since the next line uses it as an index
    // into archetypeNames.
    ASSERT_TRUE (juce::isPositiveAndBelow (playing, numArchetypes));
    EXPECT_EQ (now.categoryText, archetypeNames[(size_t) playing]);

    MainView full (processor);
    CompactView compact (processor);
    for (int frame = 0; frame < 2; ++frame)
    {
        full.advanceFrame();
        compact.advanceFrame();
    }
    // The casts give both views one pointer type, which the braced list needs for its element type
    // to be deduced.
    for (const auto* view : { (juce::Component*) &full, (juce::Component*) &compact })
    {
        // The bar has to be a direct child of the view, as findChildWithID doesn't search deeper.
        // A missing child and one of another type both end as null here.
        const auto* bar = dynamic_cast<InstrumentBar*> (view->findChildWithID ("instrumentBar"));
        ASSERT_NE (bar, nullptr);
        EXPECT_EQ (bar->playingCategory, playing) << (view == &full ? "full view" : "compact view");
    }
}

// What a host hears of the processor's parameters: per parameter, the gestures begun
// and ended and whether each change came inside one.
struct HostEar : juce::AudioProcessorListener
{
    struct Heard
    {
        int begun = 0, ended = 0, changesInside = 0, changesOutside = 0;
    };
    // Keyed by parameter index. Looking up with [] adds an entry of zeros, so a parameter the host
    // heard nothing of reads as no gestures and no changes.
    std::map<int, Heard> heard;

    void audioProcessorParameterChanged (juce::AudioProcessor*, int index, float) override
    {
        auto& h = heard[index];
        // A gesture counts as open while more have begun than ended. Begin, change, end, change
        // therefore gives one change inside and one outside.
        ++(h.begun > h.ended ? h.changesInside : h.changesOutside);
    }
    void audioProcessorParameterChangeGestureBegin (juce::AudioProcessor*, int index) override { ++heard[index].begun; }
    void audioProcessorParameterChangeGestureEnd (juce::AudioProcessor*, int index) override { ++heard[index].ended; }
    void audioProcessorChanged (juce::AudioProcessor*, const ChangeDetails&) override {}
};

// The view holds a reference to the processor, so it is declared after it and destroyed before it.
// The host is destroyed before both, and the processor keeps only a plain pointer to a listener,
// so each test must remove the host before it finishes.
class ResetToDefaults : public ::testing::Test
{
protected:
    std::unique_ptr<TavrelAudioProcessor> processor = std::make_unique<TavrelAudioProcessor>();
    std::unique_ptr<MainView> view = std::make_unique<MainView> (*processor);
    HostEar host;

    juce::RangedAudioParameter& parameter (const char* id)
    {
        auto* found = processor->parameters.getParameter (id);
        EXPECT_NE (found, nullptr) << id;
        // An unknown ID fails the expectation above, then falls back to the Elo parameter so that
        // the reference has something to bind to. An ASSERT can't be used here, as it needs a
        // function returning void.
        return found != nullptr ? *found : *processor->parameters.getParameter (ParamIds::elo);
    }

    // Every parameter away from its default, so that each reset is a change a host sees.
    template <typename Ids>
    void moveAwayFromDefaults (const Ids& ids)
    {
        for (const auto* id : ids)
        {
            auto& p = parameter (id);
            // Works on the normalised 0 to 1 value: a default of 0.8 goes to 0, and one of 0.5 or
            // less goes to 1. Each parameter thus moves by at least half its range.
            p.setValueNotifyingHost (p.getDefaultValue() > 0.5f ? 0.0f : 1.0f);
        }
    }

    template <typename Ids>
    void expectOneWholeGestureEach (const Ids& ids)
    {
        for (const auto* id : ids)
        {
            SCOPED_TRACE (id);
            auto& p = parameter (id);
            const auto& h = host.heard[p.getParameterIndex()];
            EXPECT_EQ (h.begun, 1);
            EXPECT_EQ (h.ended, 1);
            // More than one change within the gesture is accepted here, as long as none falls
            // outside it.
            EXPECT_GE (h.changesInside, 1);
            EXPECT_EQ (h.changesOutside, 0);
            EXPECT_NEAR (p.getValue(), p.getDefaultValue(), 1.0e-6f);
        }
    }
};

TEST_F (ResetToDefaults, TheFullViewsResetOfSoundEditsSendsAWholeGesturePerParameter)
{
    // Must come before the host listens: these changes are sent without a gesture and would be
    // counted as outside one.
    moveAwayFromDefaults (SoundEditParameterIds);
    processor->addListener (&host);
    view->runMainMenuItem (resetSoundEditsItem);
    processor->removeListener (&host);
    expectOneWholeGestureEach (SoundEditParameterIds);
}

TEST_F (ResetToDefaults, TheHelperResetsOnlyTheParametersNamedAndSkipsUnknownIds)
{
    // The unknown ID stands between two real ones, so the reset of reverb shows that the helper
    // carries on after skipping it.
    const std::array<const char*, 3> named { ParamIds::tone, "noSuchParameter", ParamIds::reverb };
    const std::array<const char*, 2> known { ParamIds::tone, ParamIds::reverb };
    moveAwayFromDefaults (known);
    parameter (ParamIds::elo).setValueNotifyingHost (0.1f);
    processor->addListener (&host);
    resetToDefaults (processor->parameters, named);
    processor->removeListener (&host);
    expectOneWholeGestureEach (known);
    // Uses count because [] would add the very entry whose absence is being checked.
    EXPECT_EQ (host.heard.count (parameter (ParamIds::elo).getParameterIndex()), 0u);
    EXPECT_FLOAT_EQ (parameter (ParamIds::elo).getValue(), 0.1f);
}

// The key and scale menu sets its parameters the way a knob does: a host
// recording automation hears each choice inside a whole gesture.
TEST_F (ResetToDefaults, TheKeyAndScaleMenuSetsItsParametersInWholeGestures)
{
    struct Case
    {
        const char* what;
        int item;
        // Values are in the parameter's own units, not normalised. Choosing a key or a scale is
        // expected to switch snap on too.
        std::vector<std::pair<const char*, float>> setTo;
    };
    const std::vector<Case> cases {
        { "lock on", scaleLockItem, { { ParamIds::snap, 1.0f } } },
        { "a key", firstKeyItem + 3, { { ParamIds::root, 3.0f }, { ParamIds::snap, 1.0f } } },
        { "a scale", firstScaleItem + 2, { { ParamIds::scale, 2.0f }, { ParamIds::snap, 1.0f } } },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        // The previous case leaves snap at 1, so it is put back to 0; reading 1 afterwards then
        // proves that this choice switched it on.
        parameter (ParamIds::snap).setValueNotifyingHost (0.0f);
        // The counts add up across cases. Without this, snap would show two gestures in the second
        // case, where exactly one is expected.
        host.heard.clear();
        processor->addListener (&host);
        applyKeyScaleChoice (*processor, c.item);
        processor->removeListener (&host);
        for (const auto& [id, value] : c.setTo)
        {
            SCOPED_TRACE (id);
            auto& p = parameter (id);
            const auto& h = host.heard[p.getParameterIndex()];
            EXPECT_EQ (h.begun, 1);
            EXPECT_EQ (h.ended, 1);
            EXPECT_EQ (h.changesInside, 1);
            EXPECT_EQ (h.changesOutside, 0);
            // The stored value is normalised, so it is converted back first: the key case compares
            // 3, not its fraction of the range.
            EXPECT_FLOAT_EQ (p.convertFrom0to1 (p.getValue()), value);
        }
    }
}

} // namespace
} // namespace tavrel
