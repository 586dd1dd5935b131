/*
 * Turns mouse events into either a drag or a click and supplies the pill drawing that derived
 * chips build on. The gesture object decides between the two: movement leads to dragStarted, a
 * release without it to clicked. Derived classes answer those with dragOut or reveal, which check
 * the path afresh and then go through the replaceable desktop functions.
 */
#include "editor/widgets/drag_out_chip.h"

#include "editor/look/fonts.h"
#include "editor/theme/colour_themes.h"
#include "processor/tavrel_processor.h"

namespace tavrel
{

juce::File existingFile (const juce::String& path)
{
    // juce::File expects an absolute path, so anything else is turned away before one is built.
    if (! juce::File::isAbsolutePath (path))
        return {};
    const juce::File file (path);
    return file.existsAsFile() ? file : juce::File();
}

DragOutChip::DragOutChip (TavrelAudioProcessor& owner, int chipSource) : processor (owner), source (chipSource)
{
}

bool DragOutChip::exportsLocked() const noexcept
{
    return ! mayExport (processor.getRatedLock());
}

void DragOutChip::mouseEnter (const juce::MouseEvent&) { repaint(); }
void DragOutChip::mouseExit (const juce::MouseEvent&)  { repaint(); }

void DragOutChip::mouseDown (const juce::MouseEvent&)
{
    gesture.press();
}

void DragOutChip::mouseDrag (const juce::MouseEvent& event)
{
    // While dragStarted returns false, each further movement past the distance asks again.
    gesture.dragTo (event.getDistanceFromDragStart(), [this] { return dragStarted(); });
}

void DragOutChip::mouseUp (const juce::MouseEvent& event)
{
    if (gesture.releaseIsClick())
        clicked (event);
}

void DragOutChip::dragOut (const juce::String& path)
{
    if (const auto file = existingFile (path); file != juce::File() && desktop.dragFileOut)
        desktop.dragFileOut (file, *this);
}

void DragOutChip::reveal (const juce::String& path)
{
    if (const auto file = existingFile (path); file != juce::File())
        revealOrSayWhere (desktop.revealFile, file, *this);
}

juce::Rectangle<float> DragOutChip::pill() const
{
    // The half pixel inset keeps the one pixel outline whole inside the bounds: a width of 80
    // spans 0.5 to 79.5.
    return { 0.5f, 0.5f, (float) juce::jmax (getWidth() - 1, 0), (float) juce::jmax (getHeight() - 1, 0) };
}

float DragOutChip::pillCorner() const
{
    return pill().getHeight() * 0.5f;
}

void DragOutChip::paintPillBackground (juce::Graphics& g)
{
    g.setColour (juce::Colours::white.withAlpha (isMouseOver (true) ? 0.12f : 0.06f));
    g.fillRoundedRectangle (pill(), pillCorner());
}

void DragOutChip::paintPillText (juce::Graphics& g, const juce::String& text)
{
    const auto& colours = uiColours();
    g.setColour (colours.accentSoft.withAlpha ((juce::uint8) 102));
    // Drawn after the derived chip's own content, so the outline stays on top of it.
    g.drawRoundedRectangle (pill(), pillCorner(), 1.0f);
    g.setColour (colours.text);
    g.setFont (uiFont (12.0f, true));
    g.drawText (text, getLocalBounds(), juce::Justification::centred, true);
}

} // namespace tavrel
