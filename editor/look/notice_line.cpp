/*
 * Shows a short text over a view for a counted number of frames. A new text fills the counter,
 * each frame takes one off it, and painting turns what is left into one opacity for the box, its
 * outline and the text. The line for a component is found by climbing its parents.
 */
#include "editor/look/notice_line.h"

#include "editor/look/fonts.h"
#include "editor/theme/colour_themes.h"

namespace tavrel
{

namespace
{
    // The last sixth of a notice's life fades it out.
    constexpr int fadeFrames = NoticeLine::lifeFrames / 6;
}

NoticeLine::NoticeLine()
{
    setInterceptsMouseClicks (false, false);
    setAlwaysOnTop (true);
    setVisible (false);
}

void NoticeLine::show (const juce::String& newText)
{
    text = newText;
    framesLeft = text.isNotEmpty() ? lifeFrames : 0;
    setVisible (framesLeft > 0);
    // Passing false leaves the keyboard focus where it is, so a notice does not interrupt typing.
    toFront (false);
    repaint();
}

void NoticeLine::advance()
{
    if (framesLeft <= 0)
        return;
    // Until fewer than 45 frames are left the opacity stays at 1, so those frames need no repaint.
    --framesLeft;
    if (framesLeft == 0)
        setVisible (false);
    else if (framesLeft < fadeFrames)
        repaint();
}

float NoticeLine::opacity() const noexcept
{
    // With 30 of the 45 fading frames left this gives about 0.67.
    return juce::jmin (1.0f, (float) framesLeft / (float) fadeFrames);
}

void NoticeLine::paint (juce::Graphics& g)
{
    const auto& colours = uiColours();
    const float v = opacity();
    // The outline lies on the box's edge: the box keeps clear of the component's.
    const auto box = getLocalBounds().toFloat().reduced (1.0f);
    g.setColour (colours.backgroundBottom.withAlpha (0.9f * v));
    g.fillRoundedRectangle (box, 12.0f);
    g.setColour (colours.accent.withAlpha (0.7f * v));
    g.drawRoundedRectangle (box, 12.0f, 1.2f);
    g.setColour (colours.text.withAlpha (v));
    g.setFont (uiFont (14.0f, true));
    g.drawFittedText (text, box.reduced (16.0f, 6.0f).toNearestInt(), juce::Justification::centred, 3);
}

bool showNotice (juce::Component& inside, const juce::String& text)
{
    // The nearest level wins: the direct children of `inside` are searched first, then those of
    // each parent in turn.
    for (auto* level = &inside; level != nullptr; level = level->getParentComponent())
        for (auto* child : level->getChildren())
            if (auto* line = dynamic_cast<NoticeLine*> (child))
            {
                line->show (text);
                return true;
            }
    return false;
}

} // namespace tavrel
