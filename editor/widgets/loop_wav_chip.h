#pragma once

// "Render WAV": renders the capture or the loop to a WAV file on the loop-render thread,
// shows the render's progress, then "Drag WAV" to drag the file into the host. A click
// renders (again); a right click on a finished chip shows the file in the file manager.

#include "editor/widgets/drag_out_chip.h"

namespace tavrel
{

class LoopWavChip : public DragOutChip
{
public:
    LoopWavChip (TavrelAudioProcessor&, int source);

    // The render as this chip sees it: the loop render's status while it renders this
    // chip's source, else never run (0).
    int renderState() const noexcept;

    juce::String chipText() const;

    void paint (juce::Graphics&) override;

private:
    bool dragStarted() override;
    void clicked (const juce::MouseEvent&) override;
};

} // namespace tavrel
