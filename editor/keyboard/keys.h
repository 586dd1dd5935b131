#pragma once

// The playable on-screen keyboard: the framework's keyboard on the processor's keyboard
// state, so clicked keys play the instrument like MIDI notes. The keys are drawn in the
// theme's colours with the current key and scale marked on them: a dot on every scale
// note (a larger one on the root) and, while notes snap to the scale, the keys outside it
// darkened.

#include <juce_audio_utils/juce_audio_utils.h>

namespace tavrel
{

// Whether a note counts as in the scale on the keyboards: every note does while no root
// is known (root < 0); otherwise its pitch class relative to the root is a degree of the
// scale (index clamped to 0..5).
bool isKeyInScale (int note, int root, int scaleIndex) noexcept;

// The outline of a key: square top corners, rounded bottom corners of radii rx, ry.
juce::Path keyOutline (juce::Rectangle<float> key, float rx, float ry);

class Keys : public juce::MidiKeyboardComponent
{
public:
    Keys (juce::MidiKeyboardState&, juce::KeyboardComponentBase::Orientation);

    // The key and scale to mark on the keys; `tint` darkens the keys outside the scale.
    // Repaints only on a change.
    void setScale (int root, int scaleIndex, bool tint);

    // Redraws the keys turned on or off since the last call (by MIDI, by the other view's
    // keyboard): the view showing the keyboard calls it every frame. The framework's
    // keyboard asks on a 20 Hz timer of its own, shown or hidden, which is stopped here.
    void showChangedKeys();

private:
    // The framework keeps its keyboard's timer a private base; only a cast reaches it.
    juce::Timer& keyStateTimer() noexcept { return (juce::Timer&) *this; }

    int root = -1;
    int scaleIndex = 0;
    bool tintOutOfScale = false;

    void drawWhiteNote (int note, juce::Graphics&, juce::Rectangle<float> area, bool isDown, bool isOver,
                        juce::Colour lineColour, juce::Colour textColour) override;
    void drawBlackNote (int note, juce::Graphics&, juce::Rectangle<float> area, bool isDown, bool isOver,
                        juce::Colour noteFillColour) override;
};

} // namespace tavrel
