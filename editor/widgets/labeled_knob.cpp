/*
 * Ties a rotary slider to one parameter at a time and draws the caption, the value text and the
 * MIDI-learn marks around it. bind replaces the slider's attachment together with the id, caption
 * and formatter, and value changes then come back through onValueChange, which repaints the text.
 * The text areas are computed from the slider's bounds, so resized has to place the slider before
 * they are right. The MIDI-learn parts work only when the tree belongs to a TavrelAudioProcessor;
 * with another processor the knob still turns and shows its value.
 */
#include "editor/widgets/labeled_knob.h"

#include "editor/look/fonts.h"
#include "editor/midi_learn/midi_learn_menu.h"
#include "editor/theme/colour_themes.h"
#include "processor/tavrel_processor.h"

namespace tavrel
{

namespace
{
    // Beside the knob: room for the widest value texts ("16.0 kHz") at their font.
    constexpr int besideTextWidth = 58;
}

LabeledKnob::LabeledKnob (juce::AudioProcessorValueTreeState& tree, const juce::String& id, const juce::String& caption,
                          Formatter valueFormatter)
    : state (tree), processor (dynamic_cast<TavrelAudioProcessor*> (&tree.processor))
{
    slider.setSliderStyle (juce::Slider::RotaryHorizontalVerticalDrag);
    slider.setTextBoxStyle (juce::Slider::NoTextBox, false, 0, 0);
    slider.setMouseDragSensitivity (180);
    // Runs for every value change, from the mouse or from the parameter. While bind runs, the
    // slider only takes over the parameter's value, which must not count as a movement.
    slider.onValueChange = [this] {
        if (! binding)
            slider.getProperties().set ("spark", 1.0);
        repaint();
    };
    addAndMakeVisible (slider);
    // The slider is a child and receives the mouse events over it, so the knob listens in to get
    // the right click and the hover changes there too.
    slider.addMouseListener (this, false);
    bind (id, caption, std::move (valueFormatter));
}

LabeledKnob::~LabeledKnob()
{
    slider.removeMouseListener (this);
}

void LabeledKnob::bind (const juce::String& id, const juce::String& caption, Formatter valueFormatter)
{
    // Making the attachment sets the slider's value at once, inside this scope, so onValueChange
    // sees binding as true. The flag is restored on leaving.
    const juce::ScopedValueSetter<bool> takingValue (binding, true);
    // The old attachment has to go first: if it were still listening while the new one sets the
    // slider, the new parameter's value would be written to the old parameter.
    attachment.reset();
    parameterId = id;
    label = caption;
    formatter = std::move (valueFormatter);

    if (auto* parameter = state.getParameter (id))
    {
        attachment = std::make_unique<juce::AudioProcessorValueTreeState::SliderAttachment> (state, id, slider);
        const auto& range = parameter->getNormalisableRange();
        // getDefaultValue is normalised, while the slider works in the parameter's own units: on a
        // linear range from 20 to 220 a default of 0.25 becomes 70. Set after the attachment is
        // made, because that sets a return value of its own.
        const float normalisedDefault = juce::jlimit (0.0f, 1.0f, parameter->getDefaultValue());
        slider.setDoubleClickReturnValue (true, range.snapToLegalValue (range.convertFrom0to1 (normalisedDefault)));
    }
    repaint();
}

void LabeledKnob::setTextOverride (std::function<juce::String()> text)
{
    textOverride = std::move (text);
    repaint();
}

// The override wins over the formatter, and the slider's own text is the last resort.
juce::String LabeledKnob::valueText()
{
    if (textOverride)
        return textOverride();
    if (formatter)
        return formatter (slider.getValue());
    return slider.getTextFromValue (slider.getValue());
}

void LabeledKnob::setTextPlacement (TextPlacement placement)
{
    textPlacement = placement;
    // The component's size has not changed, so nothing else would lay out the slider again.
    resized();
    repaint();
}

void LabeledKnob::resized()
{
    if (textPlacement == TextPlacement::beside)
    {
        // The knob as tall as the cell; the two lines of text fill what is left of it.
        const int size = juce::jmax (0, juce::jmin (getHeight(), getWidth() - besideTextWidth, 78));
        slider.setBounds (0, (getHeight() - size) / 2, size, size);
        return;
    }
    // The 30 pixels hold both text lines. In an 80 x 100 cell the knob is 70 wide at x = 5, the
    // caption starts at y = 68 and the value text spans 81 to 97.
    const int size = juce::jmin (getHeight() - 30, getWidth(), 78);
    slider.setBounds ((getWidth() - size) / 2, 0, size, size);
}

juce::Rectangle<int> LabeledKnob::captionArea() const
{
    // The two lines together are 30 pixels high and centred on the cell: in one 40 high the
    // caption starts at y = 5 and the value text spans 19 to 35.
    if (textPlacement == TextPlacement::beside)
        return { slider.getRight() + 4, getHeight() / 2 - 15, juce::jmax (0, getWidth() - slider.getRight() - 4), 13 };
    return { 0, slider.getBottom() - 2, getWidth(), 13 };
}

juce::Rectangle<int> LabeledKnob::valueArea() const
{
    if (textPlacement == TextPlacement::beside)
        return captionArea().translated (0, 14).withHeight (16);
    return { 0, slider.getBottom() + 11, getWidth(), 16 };
}

void LabeledKnob::paint (juce::Graphics& g)
{
    const auto& colours = uiColours();
    const auto justification = textPlacement == TextPlacement::beside ? juce::Justification::centredLeft
                                                                       : juce::Justification::centred;

    // Beside the knob, "Move a control" takes the caption's place while the knob learns.
    const bool learning = processor != nullptr && processor->getArmedMidiLearnTarget() == parameterId;
    if (! (learning && textPlacement == TextPlacement::beside))
        drawCaption (g, label, captionArea(), justification, colours.text.withAlpha ((juce::uint8) 0x99), 8.5f);

    g.setColour (slider.isMouseOverOrDragging() ? juce::Colours::white : colours.text);
    g.setFont (uiFont (12.0f, true));
    g.drawText (valueText(), valueArea(), justification, true);

    if (processor != nullptr)
        paintMidiLearnMarks (g);
}

// Needs a processor, which paint checks before calling. An armed knob shows the ring and the
// prompt, and returns before any badge is drawn.
void LabeledKnob::paintMidiLearnMarks (juce::Graphics& g)
{
    const auto accent = uiColours().accent;
    const auto knob = slider.getBounds().toFloat();

    if (processor->getArmedMidiLearnTarget() == parameterId)
    {
        g.setColour (accent.withAlpha ((juce::uint8) 0xE6));
        g.drawEllipse (knob.getX() + 4.0f, knob.getY() + 4.0f, juce::jmax (knob.getWidth() - 8.0f, 0.0f),
                       juce::jmax (knob.getHeight() - 8.0f, 0.0f), 2.0f);
        if (textPlacement == TextPlacement::beside)
            drawCaption (g, "Move a control", captionArea(), juce::Justification::centredLeft, accent, 7.0f);
        else
            drawCaption (g, "Move a control", { 0, juce::jmax (0, slider.getY() - 2), getWidth(), 12 },
                         juce::Justification::centredTop, accent, 7.0f);
        return;
    }

    const int controller = processor->getMidiCcFor (parameterId);
    if (controller < 0)
        return;

    // The badge overhangs the knob's top right corner, but stays within the component:
    // cut off, "CC20" would read "CC2".
    const float badgeX = juce::jmin (knob.getRight() - 25.0f, (float) getWidth() - 34.0f);
    // With a knob from x = 5 to 75 in a cell 80 wide, the overhang would start the badge at 50;
    // the limit moves it to 46, so it ends at 80.
    const juce::Rectangle<float> badge { badgeX, knob.getY() + 1.5f, 34.0f, 13.0f };
    g.setColour (accent.withAlpha ((juce::uint8) 0xD9));
    g.fillRoundedRectangle (badge, 6.5f);
    g.setColour (juce::Colours::white);
    g.setFont (uiFont (8.0f, true));
    g.drawText ("CC" + juce::String (controller), badge, juce::Justification::centred, false);
}

void LabeledKnob::mouseDown (const juce::MouseEvent& event)
{
    // isPopupMenu also covers a ctrl-click on macOS.
    if (processor != nullptr && event.mods.isPopupMenu())
        showMidiLearnMenu (*processor, *this, parameterId, label, state.getParameter (parameterId));
}

// The value text lights up while the mouse is over the knob or drags it.
void LabeledKnob::mouseUp (const juce::MouseEvent&)    { repaint(); }
void LabeledKnob::mouseEnter (const juce::MouseEvent&) { repaint(); }
void LabeledKnob::mouseExit (const juce::MouseEvent&)  { repaint(); }

// The tooltip goes on the slider, since that is the component under the mouse over the knob.
std::unique_ptr<LabeledKnob> makeKnob (juce::AudioProcessorValueTreeState& state, const KnobRow& row, LabeledKnob::Formatter formatter)
{
    auto knob = std::make_unique<LabeledKnob> (state, row.parameter, row.label, std::move (formatter));
    if (row.tooltip != nullptr)
        knob->getSlider().setTooltip (row.tooltip);
    return knob;
}

} // namespace tavrel
