#include "editor/board/board_component.h"

#include "editor/look/fonts.h"
#include "editor/theme/colour_themes.h"
#include "editor/window/placeholder_card.h"

namespace tavrel
{

BoardComponent::BoardComponent (TavrelAudioProcessor&) {}

void BoardComponent::update (const UiSnapshot&) {}

void BoardComponent::showMessage (const juce::String& text)
{
    message = text;
    repaint();
}

void BoardComponent::paint (juce::Graphics& g)
{
    drawPlaceholderCard (g, getLocalBounds(), "BoardComponent");
    g.setColour (uiColours().text);
    g.setFont (uiFont (14.0f));
    g.drawText (message, getLocalBounds().removeFromBottom (40), juce::Justification::centred, true);
}

} // namespace tavrel
