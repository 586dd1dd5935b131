#pragma once

// "Render WAV": renders the capture or the loop to a WAV file on the loop-render thread,
// shows the render's progress, then "Drag WAV" to drag the file into the host. A click
// renders (again); a right click on a finished chip shows the file in the file manager.
// Once the loop was rewritten or more notes were played (whichever it rendered), or the
// file was deleted, the chip offers to render again; the file written stays.

#include "editor/widgets/drag_out_chip.h"
#include "editor/widgets/render_chip_frames.h"

namespace tavrel
{

class LoopWavChip : public DragOutChip
{
public:
    LoopWavChip (TavrelAudioProcessor&, int source);

    // The render as this chip sees it: the loop render's status while it renders this
    // chip's source, else never run (0).
    int renderState() const noexcept;

    // The render as the chip offers it: a finished one made from a loop or notes played
    // that are no longer the user's, or whose file is gone (as last looked), offers a new
    // render, as before the first.
    int shownState() const noexcept;

    juce::String chipText() const;

    // For the owner's frame timer: repaints while this chip's render runs (its bar moves
    // on) and once whenever what the chip shows changes otherwise (the render ended or
    // failed, the lock came or went, the loop or the notes played changed, the file
    // went). Returns whether it repainted.
    bool followRender();

    void mouseEnter (const juce::MouseEvent&) override;
    void paint (juce::Graphics&) override;

private:
    RenderChipFrames frames;

    bool dragStarted() override;
    void clicked (const juce::MouseEvent&) override;

    bool isRenderedFileOnDisk() const;
    void lookForRenderedFile();
};

} // namespace tavrel
