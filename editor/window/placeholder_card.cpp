/*
 * Draws a card with its name centred, and nothing in an empty area.
 */
#include "editor/window/placeholder_card.h"

#include "editor/look/drawing.h"
#include "editor/look/fonts.h"
#include "editor/theme/colour_themes.h"

namespace tavrel
{

void drawPlaceholderCard (juce::Graphics& g, juce::Rectangle<int> area, const juce::String& name)
{
    if (area.isEmpty())
        return;
    drawCard (g, area.toFloat().reduced (1.0f));
    // A height of 25 gives 10; the limits hold below 20 and above 32.5.
    const float height = juce::jlimit (8.0f, 13.0f, (float) area.getHeight() * 0.4f);
    drawCaption (g, name, area.reduced (4), juce::Justification::centred, uiColours().accentSoft, height);
}

} // namespace tavrel
