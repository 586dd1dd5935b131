#pragma once

// The "Macros" tab of the play page: one card of twelve knobs in a row for the controls
// that shape the sound as a whole, grouped under five captions.

#include "editor/widgets/labeled_knob.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>
#include <vector>

namespace tavrel
{

class TavrelAudioProcessor;

// One knob of a list: its parameter, caption and value text.
struct KnobSpec
{
    const char* parameterId;
    const char* label;
    LabeledKnob::Formatter formatter;
};

class MacroPanel : public juce::Component
{
public:
    explicit MacroPanel (TavrelAudioProcessor&);

    const std::vector<std::unique_ptr<LabeledKnob>>& getKnobs() const { return knobs; }

    // The column width the knobs take at the current width.
    int columnWidth() const;

    // Where a group's rule and caption run: from 8 pixels inside its first column to 8
    // before the end of its last. Groups are numbered 0..4 in caption order.
    juce::Rectangle<int> groupCaptionArea (int group) const;

    void paint (juce::Graphics&) override;
    void resized() override;

private:
    std::vector<std::unique_ptr<LabeledKnob>> knobs;
};

} // namespace tavrel
