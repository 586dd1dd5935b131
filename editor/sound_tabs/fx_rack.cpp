/*
 * Lays out five effect cards, each with an on switch, an animated glyph and its knobs, from one
 * static table. The constructor builds a section per table row and ties its controls to the
 * parameter tree. After that update feeds the glyphs from a snapshot and tick advances their
 * animation, independently of each other. resized shares the width by the rows' weights and places
 * the freeze button on the reverb card.
 */
#include "editor/sound_tabs/fx_rack.h"

#include "editor/widgets/signed_percent.h"
#include "editor/widgets/value_formatters.h"
#include "processor/parameters/parameter_choices.h"
#include "processor/parameters/parameter_ids.h"
#include "processor/snapshot/ui_snapshot.h"
#include "processor/tavrel_processor.h"

#include <array>

namespace tavrel
{

namespace
{
    using Attachment = juce::AudioProcessorValueTreeState::ButtonAttachment;

    juce::String formatDelayDivision (double value)
    {
        // The value is an index into the names: rounded, then held inside the list, so 2.6 reads
        // entry 3 if there is one.
        const auto& names = ParamChoices::delayTime;
        return names[(size_t) juce::jlimit (0, (int) names.size() - 1, juce::roundToInt (value))];
    }

    juce::String formatMilliseconds (double value)
    {
        return juce::String (value, 1) + " ms";
    }

    struct EffectKnobSpec
    {
        const char* label;
        const char* parameter;
        juce::String (*format) (double);
    };

    constexpr int gap = 12;
    // An index into sectionTable, used by resized; it has to change with the order of the rows.
    constexpr int reverbSection = 3;   // the card that holds "Freeze"
}

struct FxSectionSpec
{
    const char* title;
    FxGlyph::Kind glyph;
    const char* onParameter;
    // The card's share of the width relative to the other cards.
    int weight;
    std::vector<EffectKnobSpec> knobs;
};

namespace
{
    const std::vector<FxSectionSpec>& sectionTable()
    {
        // Built once, on the first call. The row order is the order of the cards from left to
        // right.
        static const std::vector<FxSectionSpec> table {
            { "Distortion", FxGlyph::distortion, ParamIds::fxDist, 3,
              { { "Drive", ParamIds::drive, formatPercent }, { "Lofi", ParamIds::lofiAdd, formatPercent },
                { "Tape", ParamIds::wobbleAdd, formatPercent } } },
            { "Chorus", FxGlyph::chorus, ParamIds::fxChorus, 2,
              { { "Amount", ParamIds::chorusAmt, formatMultiplier }, { "Width", ParamIds::width, formatPercent } } },
            { "Delay", FxGlyph::delay, ParamIds::fxDelay, 3,
              { { "Mix", ParamIds::delay, formatPercent }, { "Feedback", ParamIds::delayFb, formatSignedPercent },
                { "Time", ParamIds::delayTime, formatDelayDivision } } },
            { "Reverb", FxGlyph::reverb, ParamIds::fxReverb, 2,
              { { "Mix", ParamIds::reverb, formatPercent }, { "Size", ParamIds::size, formatSignedPercent } } },
            { "Dynamics", FxGlyph::dynamics, ParamIds::fxComp, 2,
              { { "OTT", ParamIds::ottAmt, formatMultiplier }, { "Haas", ParamIds::haasAdd, formatMilliseconds } } },
        };
        return table;
    }
}

// A missing on parameter leaves both onValue and the attachment null, and update then treats the
// effect as on. The attachment is given the toggle, so the toggle has to be declared before it:
// members are built in declaration order and destroyed in reverse.
FxRack::Section::Section (juce::AudioProcessorValueTreeState& state, const FxSectionSpec& description)
    : card (description.title),
      glyph (description.glyph),
      weight (description.weight),
      onValue (state.getRawParameterValue (description.onParameter)),
      toggleAttachment (state.getParameter (description.onParameter) != nullptr
                            ? std::make_unique<Attachment> (state, description.onParameter, toggle)
                            : nullptr)
{
    toggle.setTooltip ("Turn " + juce::String (description.title) + " on / off");
    for (const auto& knob : description.knobs)
        knobs.push_back (std::make_unique<LabeledKnob> (state, knob.parameter, knob.label, knob.format));
}

FxRack::FxRack (TavrelAudioProcessor& processor)
{
    auto& state = processor.parameters;
    for (const auto& description : sectionTable())
    {
        // Sections live on the heap, so the components registered as children below keep their
        // addresses when the vector grows.
        auto& section = *sections.emplace_back (std::make_unique<Section> (state, description));
        addAndMakeVisible (section.card);
        addAndMakeVisible (section.toggle);
        addAndMakeVisible (section.glyph);
        for (auto& knob : section.knobs)
            addAndMakeVisible (*knob);
    }

    // Added after the sections, which puts it in front of the card it lies on.
    addAndMakeVisible (freezeButton);
    freezeButton.setClickingTogglesState (true);
    if (state.getParameter (ParamIds::freeze) != nullptr)
        freezeAttachment = std::make_unique<Attachment> (state, ParamIds::freeze, freezeButton);
    freezeButton.setTooltip ("Freeze the reverb tail: it holds forever while you play over it");
}

FxRack::~FxRack() = default;

void FxRack::update (const UiSnapshot& snapshot)
{
    for (auto& section : sections)
    {
        // The switch is read from the live parameter, while the glyph's values come from the
        // snapshot.
        const bool on = section->onValue == nullptr || section->onValue->load() > 0.5f;
        section->glyph.show (FxGlyph::valuesOf (section->glyph.kind, snapshot.patch), on);
        for (auto& knob : section->knobs)
            knob->repaint();
    }
}

// Each call is one frame, so the phase runs in seconds when this is called 30 times a second.
void FxRack::tick()
{
    for (auto& section : sections)
        section->glyph.advanceFrame();
}

void FxRack::resized()
{
    const int width = getWidth(), height = getHeight();
    const int count = (int) sections.size();
    int weights = 0;
    for (const auto& section : sections)
        weights += section->weight;
    // Without sections there is nothing to place, and the division below would be by zero.
    if (weights == 0)
        return;

    const bool low = height < 200;
    // One gap fewer than there are cards comes off the width first. The weights add up to 12, so a
    // width of 1008 leaves 960 and a unit of 80: cards of 240 and 160.
    const double unit = (double) (width - gap * count + gap) / (double) weights;
    int left = 0;
    for (int i = 0; i < count; ++i)
    {
        auto& section = *sections[(size_t) i];
        // Truncated, so a few pixels may stay free at the right; a rack narrower than its gaps
        // gives 0 rather than a negative width.
        const int d = juce::jmax (0, (int) (section.weight * unit));
        section.card.setBounds (left, 0, d, height);
        section.toggle.setBounds (left + d - 52, 9, 36, 18);
        section.glyph.setBounds (left + 14, 36, juce::jmax (0, d - 28), low ? 40 : 72);

        const int knobCount = (int) section.knobs.size();
        // Keeps 8 free at each side: a card of 240 with three knobs gives each 224 / 3 = 74.
        const int knobWidth = juce::jmax (0, (d - 16) / juce::jmax (1, knobCount));
        for (int k = 0; k < knobCount; ++k)
            section.knobs[(size_t) k]->setBounds (left + 8 + k * knobWidth, low ? 82 : 118, knobWidth,
                                                  low ? juce::jmax (0, height - 88) : 88);
        // Ends 6 pixels left of the card's own switch, which starts at d - 52.
        if (i == reverbSection)
            freezeButton.setBounds (left + d - 118, 8, 60, 20);
        left += d + gap;
    }
}

} // namespace tavrel
