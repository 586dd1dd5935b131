#include "editor/keyboard/keys.h"

namespace tavrel
{

Keys::Keys (juce::MidiKeyboardState& state, juce::KeyboardComponentBase::Orientation orientation)
    : juce::MidiKeyboardComponent (state, orientation)
{
}

void Keys::setScale (int, int, bool) {}

} // namespace tavrel
