#include "platform/platform.h"
#include "processor/user_files/preset_files.h"
#include "tests/support/processor/processor_fixture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>

namespace tavrel
{
namespace
{

using test::ProcessorTest;

TEST_F (ProcessorTest, StartsOnTheStartPositionWithAPublishedSound)
{
    EXPECT_EQ (processor->locked.position, startPosition());
    EXPECT_FALSE (processor->locked.soundName.isEmpty());
    EXPECT_NE (processor->locked.soundHash, 0u);
    // The audio thread finds the same sound in the triple buffer.
    EXPECT_EQ (processor->toAudio.soundDesigns.acquireLatest()->hash, processor->locked.soundHash);
    EXPECT_GT (processor->locked.loopPhrase.count, 0);
    EXPECT_GT (processor->locked.melodyPhrase.count, 0);
}

TEST_F (ProcessorTest, TakesAMonoOrStereoOutputOnly)
{
    auto layout = processor->getBusesLayout();
    for (const auto& [set, supported] : { std::pair { juce::AudioChannelSet::stereo(), true },
                                          { juce::AudioChannelSet::mono(), true },
                                          { juce::AudioChannelSet::create5point1(), false } })
    {
        layout.outputBuses.getReference (0) = set;
        EXPECT_EQ (processor->checkBusesLayoutSupported (layout), supported) << set.getDescription();
    }
}

// The online game's side holds while its board shows, also once the game has ended; the
// next game takes "playAs" again.
TEST_F (ProcessorTest, HumanSideFollowsTheOnlineGame)
{
    set (ParamIds::playAs, 1.0f);
    EXPECT_EQ (processor->getHumanSide(), -1);
    beginOnlineGame (true);
    EXPECT_EQ (processor->getHumanSide(), 1);
    beginOnlineGame (false);
    set (ParamIds::playAs, 0.0f);
    EXPECT_EQ (processor->getHumanSide(), -1);
    EXPECT_EQ (raw (ParamIds::playAs), 1.0f);   // turned back to the game's side
    endOnlineGame();
    EXPECT_EQ (processor->getHumanSide(), -1);
    processor->newGame();
    set (ParamIds::playAs, 0.0f);
    EXPECT_EQ (processor->getHumanSide(), 1);
}

// Hosts list the one program by name and fail an empty one. Its name stays the
// instrument's whatever sound is loaded, since hosts are not told when it changes.
TEST_F (ProcessorTest, NamesItsOneProgramAfterTheInstrument)
{
    ASSERT_EQ (processor->getNumPrograms(), 1);
    EXPECT_EQ (processor->getProgramName (0), "Tavrel");

    ASSERT_TRUE (processor->savePresetFile ("Night Bass"));
    ASSERT_TRUE (processor->loadPresetFile (getPresetsFolder().getChildFile ("Night Bass.tavrelpreset")).wasOk());
    update();
    EXPECT_EQ (processor->getProgramName (0), "Tavrel");
}

// The parameters refuse a NaN themselves; the reads stand behind them all the same: a NaN
// held by the tree reads as the default, and out-of-range raw values as the nearest end.
TEST_F (ProcessorTest, NonFiniteParametersReadAsTheirDefaults)
{
    for (const char* id : { ParamIds::tone, ParamIds::lock, ParamIds::fxDelay, ParamIds::mutation })
        *processor->parameters.getRawParameterValue (id) = std::numeric_limits<float>::quiet_NaN();

    const auto& values = processor->values;
    EXPECT_NEAR (values[ParamIds::tone], 2500.0f, 0.01f);
    EXPECT_FALSE (values.isOn (ParamIds::lock));
    EXPECT_TRUE (values.isOn (ParamIds::fxDelay));
    EXPECT_NEAR (values[ParamIds::mutation], 0.85f, 1.0e-6f);

    *processor->parameters.getRawParameterValue (ParamIds::volume) = 1.0e9f;
    *processor->parameters.getRawParameterValue (ParamIds::octave) = -40.0f;
    EXPECT_EQ (values[ParamIds::volume], 6.0f);
    EXPECT_EQ (values.integer (ParamIds::octave), -2);
    EXPECT_TRUE (std::isfinite (processor->getEngineControls (120.0).volume));

    update();
    EXPECT_FALSE (processor->locked.soundName.isEmpty());
    EXPECT_FALSE (processor->locked.soundPinned);
}

TEST (ParameterValues, EveryIdentifierInHostOrder)
{
    const juce::ScopedJuceInitialiser_GUI framework;
    const auto processor = std::make_unique<TavrelAudioProcessor>();   // too large for the stack
    const auto& all = processor->getParameters();
    ASSERT_EQ (all.size(), numParameters);
    for (int i = 0; i < numParameters; ++i)
        EXPECT_EQ (dynamic_cast<juce::RangedAudioParameter*> (all[i])->getParameterID(), AllParameterIds[(size_t) i]);
    static_assert (ParamKey (ParamIds::elo).index == 0);
    static_assert (ParamKey (ParamIds::scale).index == numParameters - 1);
}

TEST_F (ProcessorTest, KeepsFilesInMyMusicAndMeasuresTimeWithTheFinestClock)
{
    const auto folder = tavrelUserFolder();
    EXPECT_EQ (folder.getFileName(), "Tavrel");
    EXPECT_EQ (folder.getParentDirectory(), juce::File::getSpecialLocation (juce::File::userMusicDirectory));

    const auto start = highResolutionTicks();
    juce::Thread::sleep (20);
    const double seconds = ticksToSeconds (highResolutionTicks() - start);
    EXPECT_GT (seconds, 0.015);
    EXPECT_LT (seconds, 5.0);
}

} // namespace
} // namespace tavrel
