/*
 * Builds a row of knobs in equal columns, with captions spanning runs of them. The spec table
 * drives it: the constructor makes a knob from each entry, and columnWidth divides the width by
 * the number of entries. The knobs and the caption areas are both placed from that width, which
 * keeps them aligned at any size. The group table refers to knobs by position, so the two tables
 * have to change together.
 */
#include "editor/sound_tabs/macro_panel.h"

#include "editor/look/drawing.h"
#include "editor/look/fonts.h"
#include "editor/theme/colour_themes.h"
#include "editor/widgets/value_formatters.h"
#include "processor/tavrel_processor.h"

#include <array>

namespace tavrel
{

namespace
{
    const std::vector<KnobSpec>& macroKnobs()
    {
        // Built on the first call and shared by later panels; the order, read across each line, is
        // the order of the columns.
        static const std::vector<KnobSpec> specs {
            { ParamIds::tone, "Tone", formatHertz },         { ParamIds::attack, "Attack", formatMultiplier },
            { ParamIds::release, "Release", formatTime },    { ParamIds::drive, "Drive", formatPercent },
            { ParamIds::width, "Width", formatPercent },     { ParamIds::octave, "Octave", formatSigned },
            { ParamIds::reverb, "Space", formatPercent },    { ParamIds::delay, "Echo", formatPercent },
            { ParamIds::influence, "Board", formatPercent }, { ParamIds::mutation, "Mutation", formatPercent },
            { ParamIds::moves, "Move sfx", formatPercent },  { ParamIds::volume, "Level", formatDecibels },
        };
        return specs;
    }

    struct KnobGroup
    {
        const char* caption;
        // Inclusive positions in macroKnobs(): 3 to 5 covers Drive, Width and Octave.
        int first, last;
    };

    constexpr std::array<KnobGroup, 5> knobGroups { {
        { "Tone", 0, 2 }, { "Character", 3, 5 }, { "Space", 6, 7 }, { "Board", 8, 9 }, { "Output", 10, 11 },
    } };
}

MacroPanel::MacroPanel (TavrelAudioProcessor& processor)
{
    for (const auto& entry : macroKnobs())
    {
        auto& knob = knobs.emplace_back (std::make_unique<LabeledKnob> (processor.parameters, entry.parameterId, entry.label,
                                                                        entry.formatter));
        addAndMakeVisible (*knob);
    }
}

int MacroPanel::columnWidth() const
{
    // Leaves a margin of 16 at each side: a width of 1280 gives 1248 / 12 = 104. The division
    // rounds down, so up to 11 pixels stay free on the right.
    return juce::jmax (0, (getWidth() - 32) / (int) macroKnobs().size());
}

juce::Rectangle<int> MacroPanel::groupCaptionArea (int group) const
{
    const auto& g = knobGroups[(size_t) juce::jlimit (0, (int) knobGroups.size() - 1, group)];
    const int c = columnWidth();
    // With columns of 104, group 1 starts at 3 * 104 + 24 = 336 and is 3 * 104 - 16 = 296 wide.
    return { g.first * c + 24, 12, (g.last - g.first + 1) * c - 16, 12 };
}

void MacroPanel::resized()
{
    if (knobs.empty())
        return;
    const int c = columnWidth();
    for (size_t i = 0; i < knobs.size(); ++i)
        knobs[i]->setBounds (16 + (int) i * c, 34, c, juce::jmax (getHeight() - 42, 0));
}

void MacroPanel::paint (juce::Graphics& g)
{
    drawCard (g, getLocalBounds().toFloat());
    const auto& colours = uiColours();
    for (int group = 0; group < (int) knobGroups.size(); ++group)
    {
        const auto caption = groupCaptionArea (group);
        g.setColour (juce::Colours::white.withAlpha ((juce::uint8) 0x14));
        g.fillRect (caption.withY (26).withHeight (1));
        drawCaption (g, knobGroups[(size_t) group].caption, caption, juce::Justification::centred,
                     colours.text.withAlpha ((juce::uint8) 0x8C), 8.5f);
    }
}

} // namespace tavrel
