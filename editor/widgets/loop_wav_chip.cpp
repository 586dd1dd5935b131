/*
 * Turns the state of the processor's loop render into a chip that starts a render, shows its
 * progress and then gives out the file. renderState is the processor's view, and shownState
 * narrows it to what may still be offered, using what frames last learned about the file. The
 * owner has to call followRender regularly, because it updates frames and asks for the repaints.
 */
#include "editor/widgets/loop_wav_chip.h"

#include "editor/look/drawing.h"
#include "editor/theme/colour_themes.h"
#include "processor/tavrel_processor.h"

namespace tavrel
{

LoopWavChip::LoopWavChip (TavrelAudioProcessor& owner, int chipSource) : DragOutChip (owner, chipSource)
{
    setTooltip (source == captureSource ? "Render the last 8 bars to a WAV, then drag it into your DAW"
                                        : "Render the loop to a WAV, then drag it into your DAW");
}

int LoopWavChip::renderState() const noexcept
{
    // There is one loop render status for all sources, so a chip of another source reads as never
    // run, even while that render is running or finished.
    const auto& render = processor.getRenderStates();
    return render.loopSource.load() == source ? render.loop.status.load() : (int) renderNeverRun;
}

int LoopWavChip::shownState() const noexcept
{
    const int state = renderState();
    return state == renderFinished && ! frames.offersFile() ? (int) renderNeverRun : state;
}

juce::String LoopWavChip::chipText() const
{
    if (exportsLocked())
        return "Locked";
    switch (shownState())
    {
        case renderRunning:  return juce::String (juce::roundToInt (processor.getRenderStates().loop.progress.load() * 100.0f)) + "%";
        case renderFinished: return "Drag WAV";
        default:             return "Render WAV";
    }
}

bool LoopWavChip::followRender()
{
    // Comes first because shownState and chipText below depend on what frames learns here.
    frames.followFile (renderState() == renderFinished, processor.isRenderedPhraseCurrent(),
                       [this] { return isRenderedFileOnDisk(); });
    const int state = shownState();
    if (! frames.showsAnew (state, state == renderRunning, chipText()))
        return false;
    repaint();
    return true;
}

bool LoopWavChip::isRenderedFileOnDisk() const
{
    return existingFile (processor.getRenderedLoopFile()) != juce::File();
}

void LoopWavChip::lookForRenderedFile()
{
    frames.lookForFile ([this] { return isRenderedFileOnDisk(); });
}

void LoopWavChip::mouseEnter (const juce::MouseEvent& event)
{
    // Asks the raw state, so a finished render whose file was missing at the last look is checked
    // again.
    if (renderState() == renderFinished)
        lookForRenderedFile();
    DragOutChip::mouseEnter (event);
}

bool LoopWavChip::dragStarted()
{
    if (shownState() != renderFinished || exportsLocked())
        return false;
    // The file may have been deleted since the last look, so it is checked again right before the
    // drag. If it is gone, the repaint lets the chip offer a new render.
    lookForRenderedFile();
    if (! frames.isFileThere())
    {
        repaint();
        return false;
    }
    dragOut (processor.getRenderedLoopFile());
    return true;
}

// A right click reveals the file only while it is on offer; otherwise it renders like a left
// click. Clicks during this chip's own render start nothing.
void LoopWavChip::clicked (const juce::MouseEvent& event)
{
    // While another source renders, the processor refuses and says why.
    if (event.mods.isRightButtonDown() && shownState() == renderFinished)
        reveal (processor.getRenderedLoopFile());
    else if (renderState() != renderRunning)
        processor.startLoopRender (source);
    repaint();
}

void LoopWavChip::paint (juce::Graphics& g)
{
    const auto& colours = uiColours();
    const auto area = pill();
    const float corner = pillCorner();
    paintPillBackground (g);

    const int state = shownState();
    if (state == renderRunning)
    {
        // At least 8% is filled, so a render at 2% already shows a bar.
        const float share = juce::jlimit (0.08f, 1.0f, processor.getRenderStates().loop.progress.load());
        juce::Path outline;
        outline.addRoundedRectangle (area, corner);
        // The bar is a plain rectangle, so the clip gives it the pill's rounded ends. The clip is
        // undone at the end of this block, before the text is drawn.
        const juce::Graphics::ScopedSaveState clipped (g);
        g.reduceClipRegion (outline);
        g.setGradientFill ({ colours.accent2, area.getX(), 0.0f, colours.accent, area.getRight(), 0.0f, false });
        g.fillRect (area.withWidth (area.getWidth() * share));
    }
    else if (state == renderFinished)
    {
        g.setGradientFill ({ colours.accent3, area.getX(), 0.0f, colours.accent2, area.getRight(), 0.0f, false });
        g.fillRoundedRectangle (area, corner);
        drawGloss (g, area, corner);
    }
    paintPillText (g, chipText());
}

} // namespace tavrel
