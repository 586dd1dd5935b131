/*
 * Draws one octave as seven equal white keys with five black keys laid over them, and maps a click
 * back to a semitone with the same measures. paint takes the key and scale from root and
 * scaleIndex, while mouseDown changes the processor's root parameter and leaves those fields
 * alone.
 */
#include "editor/keyboard/key_picker.h"

#include "editor/keyboard/keys.h"
#include "editor/theme/colour_themes.h"
#include "processor/parameters/parameter_gestures.h"
#include "processor/parameters/parameter_ids.h"
#include "processor/tavrel_processor.h"

#include <array>
#include <cmath>

namespace tavrel
{

namespace
{
    constexpr std::array<int, 7> whiteSemitones { 0, 2, 4, 5, 7, 9, 11 };

    struct BlackKey
    {
        int semitone;
        // The black key's middle lies on this line: semitone 6 at boundary 4 sits between the
        // fourth and fifth white keys, semitones 5 and 7.
        int boundary;   // in white-key widths from the left
    };
    constexpr std::array<BlackKey, 5> blackKeys { { { 1, 1 }, { 3, 2 }, { 6, 4 }, { 8, 5 }, { 10, 6 } } };

    constexpr float blackKeyHeightShare = 0.56f;
    // The hit area is slightly larger than the key drawn, which is 0.56 high and reaches 0.29 to
    // each side.
    constexpr float blackKeyHitHeight = 0.58f;
    constexpr float blackKeyHitHalfWidth = 0.32f;
}

int keyPickerSemitoneAt (juce::Point<float> point, float width, float height) noexcept
{
    const float step = width / 7.0f;
    // Guards the division below while the component has no width.
    if (step <= 0.0f)
        return whiteSemitones[0];
    // A point on the right edge would give 7, so the index is held to the seven keys.
    const int white = juce::jlimit (0, 6, (int) (point.x / step));
    // At width 140 a white key is 20 wide: x = 25 in the upper part is 5 from boundary 1, within
    // 6.4, and gives semitone 1; x = 28 misses it and gives the white key 2.
    if (point.y < blackKeyHitHeight * height)
        for (const auto& key : blackKeys)
            if (std::abs ((float) key.boundary * step - point.x) < blackKeyHitHalfWidth * step)
                return key.semitone;
    return whiteSemitones[(size_t) white];
}

KeyPicker::KeyPicker (TavrelAudioProcessor& owner) : processor (owner)
{
    setTooltip ("Click a key to set the root");
}

void KeyPicker::paint (juce::Graphics& g)
{
    const auto& theme = getCurrentTheme();
    const float width = (float) getWidth(), height = (float) getHeight();
    const float step = width / 7.0f;
    auto fillKey = [&g] (juce::Rectangle<float> key, float radius, juce::Colour top, juce::Colour bottom)
    {
        g.setGradientFill ({ top, 0.0f, key.getY(), bottom, 0.0f, key.getBottom(), false });
        g.fillPath (keyOutline (key, juce::jmin (radius, key.getWidth() / 2.0f), juce::jmin (radius, key.getHeight() / 2.0f)));
    };
    auto dot = [&g] (float x, float y, float diameter, juce::Colour colour)
    {
        g.setColour (colour);
        g.fillEllipse (juce::Rectangle<float> (diameter, diameter).withCentre ({ x, y }));
    };

    for (int i = 0; i < 7; ++i)
    {
        const int semitone = whiteSemitones[(size_t) i];
        const juce::Rectangle<float> key { (float) i * step + 0.75f, 0.0f, juce::jmax (0.0f, step - 1.5f), height };
        const bool inScale = isKeyInScale (semitone, root, scaleIndex);
        if (semitone == root)
            fillKey (key, 3.0f, theme.accent, theme.accent2);
        else
        {
            const auto colour = inScale ? theme.whiteKeyTop : theme.whiteKeyTop.withAlpha ((juce::uint8) 89);
            fillKey (key, 3.0f, colour, colour);
        }
        // With no root every key counts as in the scale, so the root is checked too, or all keys
        // would get dots.
        if (inScale && semitone != root && root >= 0)
            dot (key.getCentreX(), height - 6.0f, 5.0f, theme.accent2);
    }

    // Painted after the white keys, which they overlap.
    for (const auto& black : blackKeys)
    {
        const juce::Rectangle<float> key { (float) black.boundary * step - 0.29f * step, 0.0f, 0.58f * step, blackKeyHeightShare * height };
        if (black.semitone == root)
            fillKey (key, 2.0f, theme.accent, theme.accent2);
        else
            fillKey (key, 2.0f, theme.blackKeyTop, theme.blackKeyTop);
        if (isKeyInScale (black.semitone, root, scaleIndex) && black.semitone != root && root >= 0)
            dot (key.getCentreX(), key.getBottom() - 5.0f, 4.0f, theme.accentSoft);
    }
}

void KeyPicker::mouseDown (const juce::MouseEvent& event)
{
    const int semitone = keyPickerSemitoneAt (event.position, (float) getWidth(), (float) getHeight());
    // The parameter counts one above the semitone: C sends 1 and B sends 12, so a click cannot
    // send 0.
    if (auto* parameter = processor.parameters.getParameter (ParamIds::root))
        setAsGesture (*parameter, parameter->convertTo0to1 ((float) (semitone + 1)));
}

} // namespace tavrel
