#pragma once

// "Drag MIDI": writes the capture or the loop as a MIDI file and drags it into the host;
// a click writes it and shows it in the file manager instead. The same notes again are
// the file already written.

#include "editor/widgets/drag_out_chip.h"

namespace tavrel
{

class MidiDragChip : public DragOutChip
{
public:
    MidiDragChip (TavrelAudioProcessor&, int source);

    juce::String chipText() const;

    void paint (juce::Graphics&) override;

private:
    bool dragStarted() override;
    void clicked (const juce::MouseEvent&) override;
};

} // namespace tavrel
