/*
 * A drag and a click both ask the processor to export the chip's source; a drag passes the result
 * to dragOut, a click to reveal.
 */
#include "editor/widgets/midi_drag_chip.h"

#include "processor/tavrel_processor.h"

namespace tavrel
{

MidiDragChip::MidiDragChip (TavrelAudioProcessor& owner, int chipSource) : DragOutChip (owner, chipSource)
{
    // Reads the base's source, set before this body runs; any value but captureSource gets the
    // loop's wording.
    setTooltip (source == captureSource ? "Drag the last 8 bars you played into your DAW as MIDI"
                                        : "Drag the loop into your DAW as MIDI");
}

juce::String MidiDragChip::chipText() const
{
    return exportsLocked() ? "Locked" : "Drag MIDI";
}

bool MidiDragChip::dragStarted()
{
    // Exported once a gesture, whether or not the export succeeded.
    dragOut (processor.exportMidiFile (source));
    return true;
}

void MidiDragChip::clicked (const juce::MouseEvent&)
{
    reveal (processor.exportMidiFile (source));
}

void MidiDragChip::paint (juce::Graphics& g)
{
    paintPillBackground (g);
    paintPillText (g, chipText());
}

} // namespace tavrel
