/*
 * Puts two selectors, nine knobs and the LFO drawing on four cards. The controls are bound to
 * parameters, but the drawing takes its values from the snapshot passed to updateLfo, so it shows
 * the sound's LFO rather than the knob positions. tick moves the drawing and the selectors one
 * frame on, and isGliding reports the selectors alone.
 */
#include "editor/sound_tabs/mod_panel.h"

#include "editor/widgets/signed_percent.h"
#include "editor/widgets/value_formatters.h"
#include "processor/parameters/parameter_choices.h"
#include "processor/parameters/parameter_ids.h"
#include "processor/parameters/parameters.h"
#include "processor/snapshot/ui_snapshot.h"
#include "processor/tavrel_processor.h"

namespace tavrel
{

namespace
{
    struct ModKnobBinding
    {
        const char* label;
        const char* parameter;
        juce::String (*format) (double);
    };

    juce::String formatSemitones (double value)
    {
        return formatSigned (value) + " st";
    }

    // resized places the knobs by their position here: 0 and 1 on the LFO card, 2 to 5 on pitch
    // and glide, 6 on voice, 7 and 8 on board. Moving a row moves its knob to another card.
    constexpr std::array<ModKnobBinding, ModPanel::knobCount> knobTable { {
        { "Rate", ParamIds::lfoRate, formatMultiplier },
        { "Depth", ParamIds::lfoDepth, formatSignedPercent },
        { "Pitch env", ParamIds::pitchAmt, formatSemitones },
        { "Env time", ParamIds::pitchTime, formatMultiplier },
        { "Glide", ParamIds::glide, formatMultiplier },
        { "Vibrato", ParamIds::vibrato, formatMultiplier },
        { "Octave", ParamIds::octave, formatSigned },
        { "Board", ParamIds::influence, formatPercent },
        { "Mutation", ParamIds::mutation, formatPercent },
    } };

    constexpr std::array<const char*, 4> cardTitles { "LFO", "Pitch & glide", "Voice", "Board" };
}

ModPanel::ModPanel (TavrelAudioProcessor& processor)
    : lfoTarget (*processor.parameters.getParameter (ParamIds::lfoTarget), { "Board", "Off", "Pitch", "Filter", "Wave", "Amp" }),
      voiceMode (*processor.parameters.getParameter (ParamIds::voiceMode), textsOf (ParamChoices::voiceMode))
{
    for (size_t i = 0; i < cards.size(); ++i)
        cards[i] = std::make_unique<Panel> (cardTitles[i]);
    for (size_t i = 0; i < knobs.size(); ++i)
        knobs[i] = std::make_unique<LabeledKnob> (processor.parameters, knobTable[i].parameter, knobTable[i].label,
                                                  knobTable[i].format);

    for (auto& card : cards)
        addAndMakeVisible (*card);
    addAndMakeVisible (lfoTarget);
    addAndMakeVisible (voiceMode);
    addAndMakeVisible (lfoView);
    for (auto& knob : knobs)
        addAndMakeVisible (*knob);
}

ModPanel::~ModPanel() = default;

void ModPanel::updateLfo (const UiSnapshot& snapshot)
{
    lfoView.setLfo (snapshot.patch.lfoTarget, snapshot.patch.lfoRate, snapshot.patch.lfoDepth);
}

void ModPanel::tick()
{
    lfoView.advance();
    lfoTarget.animate();
    voiceMode.animate();
}

bool ModPanel::isGliding() const
{
    return lfoTarget.isGliding() || voiceMode.isGliding();
}

void ModPanel::resized()
{
    const int w = getWidth(), h = getHeight();
    cards[0]->setBounds (0, 0, 420, h);
    cards[1]->setBounds (432, 0, 340, h);
    cards[2]->setBounds (784, 0, 230, h);
    cards[3]->setBounds (1026, 0, w - 1026, h);

    lfoTarget.setBounds (120, 7, 284, 24);
    lfoView.setBounds (14, 38, 214, h - 50);
    knobs[0]->setBounds (232, 44, 86, h - 52);
    knobs[1]->setBounds (320, 44, 86, h - 52);
    for (int i = 0; i < 4; ++i)
        knobs[(size_t) (2 + i)]->setBounds (440 + 81 * i, 44, 81, h - 52);

    voiceMode.setBounds (798, 38, 202, 26);
    knobs[6]->setBounds (854, 72, 90, h - 80);

    const int half = (w - 1042) / 2;
    knobs[7]->setBounds (1034, 44, half, h - 52);
    knobs[8]->setBounds (1034 + half, 44, half, h - 52);
}

} // namespace tavrel
