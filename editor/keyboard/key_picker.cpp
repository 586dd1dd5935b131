#include "editor/keyboard/key_picker.h"

#include "editor/window/placeholder_card.h"

namespace tavrel
{

KeyPicker::KeyPicker (TavrelAudioProcessor&) {}

void KeyPicker::paint (juce::Graphics& g)
{
    drawPlaceholderCard (g, getLocalBounds(), "KeyPicker");
}

} // namespace tavrel
