/*
 * Compares the processor's parameter tree with tables of expected IDs, kinds, ranges, defaults and
 * texts, then sends it values that are not finite. Most tests go through a fixture that builds a
 * whole processor and looks parameters up by ID. Values appear in two forms, normalised from 0 to
 * 1 as a host sends them and real as the raw atomics hold them, and the tests convert between the
 * two through each parameter's own range.
 */
#include "processor/parameters/parameters.h"
#include "processor/tavrel_processor.h"
#include "tests/support/processor/expected_parameters.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <set>
#include <stdexcept>
#include <string>

namespace tavrel
{
namespace
{

using test::Kind;

// Tries the framework's parameter classes in turn; a class derived from one of them matches as
// well. Anything else, null included, is reported as a failure and then still returned as real, so
// that the caller's own checks go on.
Kind kindOf (const juce::AudioProcessorParameter* parameter)
{
    if (dynamic_cast<const juce::AudioParameterBool*> (parameter) != nullptr)
        return Kind::boolean;
    if (dynamic_cast<const juce::AudioParameterChoice*> (parameter) != nullptr)
        return Kind::choice;
    if (dynamic_cast<const juce::AudioParameterInt*> (parameter) != nullptr)
        return Kind::integer;
    EXPECT_NE (dynamic_cast<const juce::AudioParameterFloat*> (parameter), nullptr);
    return Kind::real;
}

// Defaults pass through the normalised range, which may move them by a rounding step.
float closeTo (float value)
{
    // The tolerance grows with the value: about 0.0025 for a default of 2500, and 0.000001 for one
    // of 0.
    return 1.0e-6f * (1.0f + std::abs (value));
}

// A processor with its parameter tree, as a host creates it.
class ProcessorParameters : public ::testing::Test
{
protected:
    // Declared before the processor, because members are built in this order and destroyed in
    // reverse: JUCE's message manager has to be there before the processor and outlive it.
    juce::ScopedJuceInitialiser_GUI framework;
    TavrelAudioProcessor processor;

    // Looks a parameter up by ID and throws when there is none. A function that returns a
    // reference can't use ASSERT, and the exception makes the test fail with the missing ID
    // instead of following a null pointer.
    juce::RangedAudioParameter& parameter (const char* id)
    {
        auto* found = processor.parameters.getParameter (id);
        if (found == nullptr)
            throw std::runtime_error (std::string ("no parameter ") + id);
        return *found;
    }

    // getDefaultValue is normalised, so it is taken back through the parameter's range to get the
    // value in real units.
    float realDefault (const char* id)
    {
        auto& p = parameter (id);
        return p.convertFrom0to1 (p.getDefaultValue());
    }
};

TEST_F (ProcessorParameters, EveryParameterInHostOrder)
{
    const auto& all = processor.getParameters();
    // Stops the test here if the count is off, since the loop below uses the same index for the
    // table of expected parameters.
    ASSERT_EQ (all.size(), 101);
    ASSERT_EQ (numParameters, 101);

    std::set<std::string> seen;
    for (int i = 0; i < all.size(); ++i)
    {
        const auto& expected = test::expectedParameterOrder[(size_t) i];
        SCOPED_TRACE (expected.id);
        auto* ranged = dynamic_cast<juce::RangedAudioParameter*> (all[i]);
        ASSERT_NE (ranged, nullptr);
        EXPECT_EQ (ranged->getParameterID(), expected.id);
        EXPECT_EQ (ranged->getVersionHint(), 1);
        EXPECT_EQ (ranged->getParameterIndex(), i);
        EXPECT_EQ (kindOf (ranged), expected.kind);
        // The lookup by ID must lead to the very same object, not just to one with equal
        // properties.
        EXPECT_EQ (processor.parameters.getParameter (expected.id), ranged);
        // insert reports false for an ID it already holds, so a duplicate fails here.
        EXPECT_TRUE (seen.insert (expected.id).second);
        // No unit labels and no text functions: the editor writes its own texts.
        EXPECT_TRUE (ranged->getLabel().isEmpty());
    }

    // The named identifiers are the strings hosts and presets store.
    EXPECT_STREQ (ParamIds::elo, "elo");
    EXPECT_STREQ (ParamIds::infActivity, "infActivity");
    EXPECT_STREQ (ParamIds::scale, "scale");
}

TEST_F (ProcessorParameters, RepresentativeRows)
{
    for (const auto& row : test::representativeRows)
    {
        SCOPED_TRACE (row.id);
        auto& p = parameter (row.id);
        EXPECT_EQ (p.getName (100), row.name);
        ASSERT_EQ (kindOf (&p), row.kind);
        const auto& range = p.getNormalisableRange();

        if (row.kind == Kind::choice)
        {
            const auto& choices = dynamic_cast<juce::AudioParameterChoice&> (p).choices;
            // Has to hold before the loop, which uses one index for both lists.
            ASSERT_EQ (choices.size(), (int) row.texts.size());
            for (int i = 0; i < choices.size(); ++i)
                EXPECT_EQ (choices[i], row.texts[(size_t) i]);
            EXPECT_EQ (range.start, 0.0f);
            // A choice's real value is its index, so 34 texts would give a range of 0 to 33.
            EXPECT_EQ (range.end, (float) row.texts.size() - 1.0f);
        }
        else
        {
            EXPECT_EQ (range.start, row.min);
            EXPECT_EQ (range.end, row.max);
        }
        EXPECT_NEAR (realDefault (row.id), row.defaultValue, closeTo (row.defaultValue));
        // Bools, choices and integers move in whole steps; an interval of 0 leaves the floats
        // without steps.
        EXPECT_EQ (range.interval, row.kind == Kind::real ? 0.0f : 1.0f);
        EXPECT_NEAR (range.skew, row.skew, 1.0e-5f);
    }
}

TEST_F (ProcessorParameters, SkewedFloats)
{
    // Only these floats are skewed; every other one is linear.
    const std::set<std::string> skewed { "tone", "release", "attack", "decay", "fdecay", "pitchTime", "lfoRate", "glide" };
    for (const auto& expected : test::expectedParameterOrder)
    {
        if (expected.kind == Kind::real && skewed.count (expected.id) == 0)
        {
            EXPECT_EQ (parameter (expected.id).getNormalisableRange().skew, 1.0f) << expected.id;
        }
    }

    // The centred ones sit at 1.0 in the middle of their 0.25..4 travel.
    for (const char* id : { "decay", "fdecay", "pitchTime", "lfoRate", "glide" })
    {
        SCOPED_TRACE (id);
        const auto& range = parameter (id).getNormalisableRange();
        // The value 1.0 lies (1 - 0.25) / 3.75 = 0.2 of the way up the range and has to land on
        // 0.5, so the skew is ln 0.5 / ln 0.2, about 0.4307.
        EXPECT_NEAR (range.skew, test::centredOnOneSkew, 1.0e-5f);
        EXPECT_NEAR (range.convertFrom0to1 (0.5f), 1.0f, 1.0e-5f);
        EXPECT_NEAR (range.convertTo0to1 (1.0f), 0.5f, 1.0e-5f);
    }
    // 0.25 + 3.75 x 0.25^(1 / 0.4307)
    EXPECT_NEAR (parameter ("decay").convertFrom0to1 (0.25f), 0.4003f, 1.0e-3f);
    // 150 + 15850 x 0.5^(1 / 0.3)
    EXPECT_NEAR (parameter ("tone").convertFrom0to1 (0.5f), 1722.5f, 0.5f);
}

TEST_F (ProcessorParameters, InstrumentAndSharedChoiceTexts)
{
    const auto& category = dynamic_cast<juce::AudioParameterChoice&> (parameter ("category")).choices;
    ASSERT_EQ (category.size(), 34);
    EXPECT_EQ (category[0], "Auto");
    EXPECT_EQ (category[1], "Rage Lead");
    EXPECT_EQ (category[12], "Sitar");
    EXPECT_EQ (category[18], "808");
    EXPECT_EQ (category[33], "E-Piano");
    EXPECT_EQ (realDefault ("category"), 0.0f);
    // getText expects a normalised value, so index 12 is converted first, to 12 / 33 or about
    // 0.364.
    EXPECT_EQ (parameter ("category").getText (parameter ("category").convertTo0to1 (12.0f), 100), "Sitar");

    const auto choicesOf = [this] (const char* id) { return dynamic_cast<juce::AudioParameterChoice&> (parameter (id)).choices; };
    EXPECT_EQ (choicesOf ("shapeA"), choicesOf ("shapeB"));
    EXPECT_EQ (choicesOf ("srcA"), choicesOf ("srcB"));
    EXPECT_EQ (realDefault ("srcA"), 0.0f);
    // The two sources share one list but start on different entries.
    EXPECT_EQ (realDefault ("srcB"), 1.0f);
}

TEST_F (ProcessorParameters, ListenedParametersInRegistrationOrder)
{
    const std::vector<std::string> expected {
        "playAs", "mutation", "influence", "lock", "category", "seed", "arpMode", "rhythmRate",
        "rhythmMode", "vibe", "variation", "srcB", "srcA", "shapeB", "shapeA", "scale", "root",
        "snap", "clock", "loopBars", "evolve", "melBars", "melDensity", "melRange", "melTriplets",
        "melOctave", "melGhost", "melSwing", "melLock", "melRoot", "playMode"
    };
    // Guards the loop below, which indexes both lists.
    ASSERT_EQ (ListenedParameterIds.size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i)
    {
        EXPECT_EQ (ListenedParameterIds[i], expected[i]);
        // An ID that is missing from the tree would give null here.
        EXPECT_NE (processor.parameters.getParameter (ListenedParameterIds[i]), nullptr);
    }
}

TEST_F (ProcessorParameters, TreeStartsAtTheDefaults)
{
    EXPECT_EQ (processor.parameters.state.getType().toString(), "TAVREL");
    EXPECT_EQ (processor.parameters.undoManager, &processor.undoManager);

    for (const auto& expected : test::expectedParameterOrder)
    {
        // The raw value is the atomic that holds the parameter in real units, so it is compared
        // with the converted default, not with the normalised one.
        const float value = processor.parameters.getRawParameterValue (expected.id)->load();
        EXPECT_NEAR (value, realDefault (expected.id), closeTo (value)) << expected.id;
    }
    EXPECT_NEAR (processor.parameters.getRawParameterValue (ParamIds::tone)->load(), 2500.0f, closeTo (2500.0f));
    EXPECT_EQ (processor.parameters.getRawParameterValue (ParamIds::elo)->load(), 1200.0f);
}

// A host can send NaN or an infinity as a normalised value, and the framework's parameters
// would keep it. Every kind of ours keeps its value for a NaN and takes the nearest end for
// an infinity, and what the audio thread reads follows.
TEST_F (ProcessorParameters, EveryKindRefusesValuesThatAreNotFinite)
{
    constexpr float nan = std::numeric_limits<float>::quiet_NaN();
    constexpr float infinity = std::numeric_limits<float>::infinity();
    for (const auto& expected : test::expectedParameterOrder)
    {
        SCOPED_TRACE (expected.id);
        auto& p = parameter (expected.id);
        const auto& range = p.getNormalisableRange();
        const auto& raw = *processor.parameters.getRawParameterValue (expected.id);

        p.setValueNotifyingHost (0.7f);
        // What a parameter makes of 0.7 is read back rather than assumed, since the kinds with
        // whole steps may round it.
        const float held = p.getValue(), heldRaw = raw.load();
        p.setValueNotifyingHost (nan);
        // A stored NaN would fail this, as NaN equals nothing, not even itself.
        EXPECT_EQ (p.getValue(), held);
        EXPECT_EQ (raw.load(), heldRaw);

        p.setValueNotifyingHost (infinity);
        EXPECT_EQ (p.getValue(), 1.0f);
        // The normalised value ends at 1, while the raw one ends at the top of the parameter's own
        // range, such as 16000 for tone.
        EXPECT_FLOAT_EQ (raw.load(), range.end);
        p.setValueNotifyingHost (-infinity);
        EXPECT_EQ (p.getValue(), 0.0f);
        EXPECT_FLOAT_EQ (raw.load(), range.start);
    }
}

// Here the values come from the processor's own code through setFromProcessor and not from a host.
// Infinities again go to the nearest end of the range, but a NaN is treated differently.
TEST_F (ProcessorParameters, TheProcessorsOwnValuesAreHeldToTheRange)
{
    const auto& values = processor.values;
    values.setFromProcessor (ParamIds::tone, std::numeric_limits<float>::infinity());
    EXPECT_FLOAT_EQ (values[ParamIds::tone], 16000.0f);
    values.setFromProcessor (ParamIds::octave, -std::numeric_limits<float>::infinity());
    EXPECT_EQ (values[ParamIds::octave], -2.0f);
    // Tone stands at 16000 by now. A NaN doesn't keep that value, as it would coming from a host,
    // but puts tone back to its default of 2500.
    values.setFromProcessor (ParamIds::tone, std::numeric_limits<float>::quiet_NaN());
    EXPECT_NEAR (values[ParamIds::tone], 2500.0f, closeTo (2500.0f));
    // sane hands the corrected value straight back to the caller: an infinite volume becomes 6,
    // the top of its range.
    EXPECT_FLOAT_EQ (values.sane (ParamIds::volume, std::numeric_limits<float>::infinity()), 6.0f);
}

} // namespace
} // namespace tavrel
