/*
 * Builds a phrase's MIDI file in memory, writes it out, and compares a file on disk with it byte
 * for byte. Writing and comparing both use format 1, without which equal notes would not give
 * equal bytes.
 */
#include "processor/exports/midi_export.h"

#include "platform/checked_file_writer.h"

namespace tavrel
{

juce::MidiFile makePhraseMidiFile (const LoopPhrase& phrase, double bpm)
{
    juce::MidiMessageSequence track;
    // `bpm` must be above zero; 120 gives 500000.
    track.addEvent (juce::MidiMessage::tempoMetaEvent ((int) (60000000.0 / bpm)), 0.0);
    track.addEvent (juce::MidiMessage::timeSignatureMetaEvent (4, 4), 0.0);
    for (const auto& note : phrase)
    {
        const int number = note.pitch & 0x7F;
        // A velocity of 0.8 gives 101.6, stored as 102.
        const auto velocity = (juce::uint8) juce::jlimit (1, 127, juce::roundToInt (note.velocity * 127.0f));
        track.addEvent (juce::MidiMessage::noteOn (1, number, velocity), note.start * midiTicksPerQuarter);
        track.addEvent (juce::MidiMessage::noteOff (1, number, (juce::uint8) 0), (note.start + note.length) * midiTicksPerQuarter);
    }
    // Links each note-on to its note-off, and ends a note early where its pitch starts again.
    track.updateMatchedPairs();

    juce::MidiFile midi;
    midi.setTicksPerQuarterNote (midiTicksPerQuarter);
    midi.addTrack (track);
    return midi;
}

juce::Result writeMidiFile (const juce::MidiFile& midi, juce::File& file)
{
    ReplacementFile written (file);
    // A write that fails fails the stream for good, and keeping the file then says why.
    midi.writeTo (written.getStream(), 1);
    const auto kept = written.keepAsNewFile();
    // Read after keeping the file, since that step may settle on another name.
    file = written.getTarget();
    return kept;
}

bool holdsMidiFile (const juce::File& file, const juce::MidiFile& midi)
{
    juce::MemoryOutputStream bytes;
    midi.writeTo (bytes, 1);
    juce::MemoryBlock onDisk;
    // A file of another size holds something else: it is not read.
    return file.existsAsFile() && file.getSize() == (juce::int64) bytes.getDataSize() && file.loadFileAsData (onDisk)
        && onDisk.matches (bytes.getData(), bytes.getDataSize());
}

} // namespace tavrel
