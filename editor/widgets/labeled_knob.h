#pragma once

// A rotary knob bound to one parameter, with its caption and value text below it (or
// beside it, in a cell too low for both). A right click opens the MIDI-learn menu for
// the parameter; while the parameter is the armed target the knob shows a ring and
// "Move a control", and once it has a controller a "CC n" badge. A knob that has moved
// since it was bound glows ("spark").

#include "editor/midi_learn/learnable_slider.h"

#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <memory>

namespace tavrel
{

class TavrelAudioProcessor;

class LabeledKnob : public juce::Component
{
public:
    using Formatter = std::function<juce::String (double)>;

    // The parameter must exist. An empty formatter shows the slider's own text.
    LabeledKnob (juce::AudioProcessorValueTreeState&, const juce::String& parameterId, const juce::String& label,
                 Formatter formatter = {});
    ~LabeledKnob() override;

    // Binds the same knob to another parameter, with its caption and formatter; the text
    // override stays.
    void bind (const juce::String& parameterId, const juce::String& label, Formatter formatter = {});

    // A text that replaces the value text, for values that depend on the board.
    void setTextOverride (std::function<juce::String()>);

    // The value text as drawn.
    juce::String valueText();

    // The caption and value text under the knob, or beside it: a cell too low to hold a
    // knob with its body above two lines of text takes them at the knob's right.
    enum class TextPlacement
    {
        below,
        beside
    };
    void setTextPlacement (TextPlacement);

    // Where the layout puts the caption and the value text.
    juce::Rectangle<int> captionArea() const;
    juce::Rectangle<int> valueArea() const;

    const juce::String& getParameterId() const { return parameterId; }
    const juce::String& getLabel() const { return label; }
    juce::Slider& getSlider() { return slider; }
    const juce::Slider& getSlider() const { return slider; }

    void paint (juce::Graphics&) override;
    void resized() override;
    void mouseDown (const juce::MouseEvent&) override;
    void mouseUp (const juce::MouseEvent&) override;
    void mouseEnter (const juce::MouseEvent&) override;
    void mouseExit (const juce::MouseEvent&) override;

private:
    juce::AudioProcessorValueTreeState& state;
    TavrelAudioProcessor* const processor;   // null when the tree is not the instrument's
    LearnableSlider slider;
    juce::String parameterId, label;
    Formatter formatter;
    std::function<juce::String()> textOverride;
    std::unique_ptr<juce::AudioProcessorValueTreeState::SliderAttachment> attachment;
    bool binding = false;   // the slider takes the bound parameter's value: no spark
    TextPlacement textPlacement = TextPlacement::below;

    void paintMidiLearnMarks (juce::Graphics&);
};

// One knob of a panel's table: its caption, its parameter and its tooltip (none when null).
struct KnobRow
{
    const char* label;
    const char* parameter;
    const char* tooltip;
};

// The knob a table row describes.
std::unique_ptr<LabeledKnob> makeKnob (juce::AudioProcessorValueTreeState&, const KnobRow&, LabeledKnob::Formatter formatter = {});

} // namespace tavrel
