/*
 * Checks the MIDI files written for a loop and for played notes by reading them back and comparing
 * what they hold with expected ticks, velocities, tempo and meter. A phrase goes through roundTrip
 * in memory, while an exported file is opened by readMidiFile; both end in readMidi, which reduces
 * the bytes to a MidiContents that the tests compare field by field. The export tests drive the
 * processor of the fixture and also check the file's name and how many files its folder holds, so
 * each needs to know what was there before.
 */
#include "processor/exports/midi_export.h"
#include "tests/support/processor/export_fixture.h"
#include "tests/support/temporary_disk.h"

#include <functional>
#include <vector>

namespace tavrel::test
{
namespace
{

// A note as a MIDI file holds it: ticks from the start, number and velocity.
struct FileNote
{
    // The end is an absolute tick like the start, not a length: a note of one beat from beat 2 is
    // 1920 to 2880.
    int start, end, number, velocity;
    bool operator== (const FileNote&) const = default;
};

// Lets a failed comparison of note lists print readable notes; googletest finds it by argument
// lookup, so it has to stay in the namespace of FileNote.
std::ostream& operator<< (std::ostream& out, const FileNote& n)
{
    return out << "{" << n.start << ".." << n.end << " note " << n.number << " velocity " << n.velocity << "}";
}

// A MIDI file as the framework's reader finds it.
struct MidiContents
{
    // Stays -1 when the data is too short to hold a format, which no valid file has.
    int format = -1;
    int tracks = 0;
    int ticksPerQuarter = 0;
    std::vector<int> tempos;                       // microseconds per quarter note
    std::vector<std::pair<int, int>> meters;       // numerator, denominator
    std::vector<FileNote> notes;
    // Whatever is not tempo, meter, a paired note, a note-off or the end of the track. A note-on
    // without its note-off is counted here too, so a hanging note shows as a number above 0.
    int otherEvents = 0;
};

MidiContents readMidi (juce::InputStream& stream)
{
    MidiContents contents;
    juce::MemoryBlock bytes;
    stream.readIntoMemoryBlock (bytes);
    // The format is read from the raw header: four bytes of "MThd" and four of length come first,
    // so it is the big-endian pair at offsets 8 and 9, and ten bytes are the least that hold it.
    if (bytes.getSize() >= 10)
        contents.format = (int) juce::ByteOrder::bigEndianShort (static_cast<const char*> (bytes.getData()) + 8);

    juce::MemoryInputStream in (bytes, false);
    juce::MidiFile midi;
    if (! midi.readFrom (in))
    {
        ADD_FAILURE() << "not a MIDI file";
        return contents;
    }
    contents.tracks = midi.getNumTracks();
    contents.ticksPerQuarter = midi.getTimeFormat();
    if (contents.tracks == 0)
        return contents;

    // A copy, because pairing each note-on with its note-off changes the sequence. Without the
    // pairing noteOffObject would be null and no note would be listed. Only the first track is
    // read, so the tests check the number of tracks separately.
    auto track = *midi.getTrack (0);
    track.updateMatchedPairs();
    for (const auto* event : track)
    {
        const auto& message = event->message;
        int numerator = 0, denominator = 0;
        if (message.isTempoMetaEvent())
            contents.tempos.push_back (juce::roundToInt (message.getTempoSecondsPerQuarterNote() * 1.0e6));
        else if (message.isTimeSignatureMetaEvent())
            message.getTimeSignatureInfo (numerator, denominator), contents.meters.emplace_back (numerator, denominator);
        else if (message.isNoteOn() && event->noteOffObject != nullptr)
            contents.notes.push_back ({ juce::roundToInt (message.getTimeStamp()), juce::roundToInt (event->noteOffObject->message.getTimeStamp()),
                                        message.getNoteNumber(), message.getVelocity() });
        else if (! message.isNoteOff() && ! message.isEndOfTrackMetaEvent())
            ++contents.otherEvents;
    }
    return contents;
}

MidiContents readMidiFile (const juce::File& file)
{
    const auto stream = file.createInputStream();
    EXPECT_NE (stream, nullptr) << file.getFullPathName();
    // A file that cannot be opened gives the defaults, so the caller's comparisons fail instead of
    // reading through a null pointer.
    return stream != nullptr ? readMidi (*stream) : MidiContents {};
}

MidiContents roundTrip (const LoopPhrase& phrase, double bpm)
{
    juce::MemoryOutputStream out;
    EXPECT_TRUE (makePhraseMidiFile (phrase, bpm).writeTo (out, 1));
    juce::MemoryInputStream in (out.getData(), out.getDataSize(), false);
    return readMidi (in);
}

TEST (PhraseMidiFile, HoldsTheTempoTheMeterAndEveryNote)
{
    LoopPhrase phrase;
    // Velocity 0.8 * 127 is 101.6, rounded to 102; the length of 1 beat is 960 ticks.
    phrase.add ({ 0.0, 1.0, 60, 0.8f });
    phrase.add ({ 1.5, 0.25, 130, 1.2f });    // masked to note 2, velocity held at 127
    // 0.001 * 127 rounds to 0, so the writer has to lift it to 1, as expected below.
    phrase.add ({ 2.0, 0.5, 64, 0.001f });    // velocity 0 would end the note at once
    const auto midi = roundTrip (phrase, 128.4);

    EXPECT_EQ (midi.format, 1);
    EXPECT_EQ (midi.tracks, 1);
    EXPECT_EQ (midi.ticksPerQuarter, 960);
    EXPECT_EQ (midi.tempos, std::vector<int> { 467289 });   // 60000000 / 128.4, cut
    EXPECT_EQ (midi.meters, (std::vector<std::pair<int, int>> { { 4, 4 } }));
    EXPECT_EQ (midi.notes, (std::vector<FileNote> { { 0, 960, 60, 102 }, { 1440, 1680, 2, 127 }, { 1920, 2400, 64, 1 } }));
    EXPECT_EQ (midi.otherEvents, 0);

    // A phrase with no notes still gives a readable file with its tempo and meter: 60000000 / 120
    // is 500000.
    const auto empty = roundTrip (LoopPhrase {}, 120.0);
    EXPECT_EQ (empty.tempos, std::vector<int> { 500000 });
    EXPECT_EQ (empty.meters.size(), 1u);
    EXPECT_TRUE (empty.notes.empty());
}

using MidiExport = ExportTest;

TEST_F (MidiExport, TheLoopIsWrittenAsItWasBuilt)
{
    setTempo (128.4);
    LoopPhrase loop;
    juce::String soundName;
    {
        // Notes and sound name are copied under one hold of the lock, so they belong to the same
        // state; the lock is released before the export is called.
        const ProcessorLock::ScopedLockType held (processor->lock);
        loop = processor->locked.loopPhrase;
        soundName = processor->locked.soundName;
    }
    // With an empty loop the note comparison below would pass without showing anything.
    ASSERT_GT (loop.count, 0);

    const juce::File file (processor->exportMidiFile (0));
    // KeyChoices is read one entry past the root, so root 0 takes entry 1.
    const juce::String keyAndScale = juce::String (KeyChoices[(size_t) loop.rootKey + 1]) + " "
                                   + juce::String (scaleAt (loop.scaleIndex).name).toLowerCase();
    // The name carries whole beats per minute, 128 for 128.4, while the tempo inside the file
    // keeps the fraction.
    EXPECT_EQ (file.getFullPathName(), exportsFolder().getChildFile ("Tavrel Loop - " + soundName + " - " + keyAndScale + " - 128bpm.mid").getFullPathName());

    const auto midi = readMidiFile (file);
    EXPECT_EQ (midi.format, 1);
    EXPECT_EQ (midi.ticksPerQuarter, 960);
    EXPECT_EQ (midi.tempos, std::vector<int> { 467289 });
    std::vector<FileNote> expected;
    // The end is rounded from start plus length in one step; rounding the two apart could differ
    // by a tick. The lists are compared in order, so the loop's own order counts as well.
    for (const auto& note : loop)
        expected.push_back ({ juce::roundToInt (note.start * 960.0), juce::roundToInt ((note.start + note.length) * 960.0), note.pitch,
                              juce::roundToInt (note.velocity * 127.0f) });
    EXPECT_EQ (midi.notes, expected);

    // Again, the same notes: the file already written, no copy beside it.
    EXPECT_EQ (processor->exportMidiFile (0), file.getFullPathName());
    EXPECT_EQ (test::namesIn (exportsFolder()).size(), 1u);
}

// The same notes under the same name are the file already written while it holds them;
// anything else is a new file, and no file there is replaced. Each case starts from the
// loop written once at 120 bpm into an empty Exports folder.
TEST_F (MidiExport, TheSameNotesAreTheFileAlreadyWritten)
{
    const auto folder = exportsFolder();
    // A taken name gets its number before the extension: "120bpm.mid" becomes "120bpm(2).mid".
    const auto numbered = [] (const juce::File& first) { return first.getFileNameWithoutExtension() + "(2).mid"; };
    const struct
    {
        const char* label;
        std::function<void (const juce::File& first)> change;
        // What the second export writes: 0 the loop, 1 the played notes. The first export is of
        // the loop in each case.
        int source;
        // The expected name is derived from the first file, since sound and key in it depend on
        // the processor's state.
        std::function<juce::String (const juce::File& first)> named;
        size_t files;
    } cases[] {
        { "nothing changed", [] (const juce::File&) {}, 0, [] (const juce::File& first) { return first.getFileName(); }, 1 },
        { "the file deleted", [] (const juce::File& first) { first.deleteFile(); }, 0,
          [] (const juce::File& first) { return first.getFileName(); }, 1 },
        { "the file edited", [] (const juce::File& first) { first.appendText ("x"); }, 0, numbered, 2 },
        { "another loop", [this] (const juce::File&) { processor->regenerateLoop(); }, 0, numbered, 2 },
        { "another tempo", [this] (const juce::File&) { setTempo (90.0); }, 0,
          [] (const juce::File& first) { return first.getFileName().replace ("120bpm", "90bpm"); }, 2 },
        { "the notes played", [this] (const juce::File&)
          {
              // A note-on and its note-off put straight into the capture, so that source 1 has a
              // note to write without any block being run.
              processor->fromAudio.capture.write ({ 0.0, 60, 0.8f, true });
              processor->fromAudio.capture.write ({ 0.5, 60, 0.0f, false });
          }, 1, [] (const juce::File& first) { return first.getFileName().replace ("Tavrel Loop", "Tavrel Capture"); }, 2 },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.label);
        // The cases share one processor, so the 90 bpm set by an earlier case has to be undone
        // here.
        setTempo (120.0);
        const juce::File first (processor->exportMidiFile (0));
        ASSERT_TRUE (first.existsAsFile());
        const auto firstBytes = first.loadFileAsString();

        c.change (first);
        const juce::File again (processor->exportMidiFile (c.source));
        EXPECT_TRUE (again.existsAsFile());
        EXPECT_EQ (again.getFileName(), c.named (first));
        EXPECT_EQ (namesIn (folder).size(), c.files);
        // When the second export gave back the first path, as after a deletion, there is no
        // separate first file to compare.
        if (first.existsAsFile() && again != first)
            EXPECT_TRUE (first.loadFileAsString().startsWith (firstBytes)) << "the first file was replaced";

        // Files left by this case would change the next one's names and counts. The folder itself
        // goes too, and the error code keeps a failed removal from throwing.
        std::error_code ignored;
        std::filesystem::remove_all (folder.getFullPathName().toStdString(), ignored);
    }
}

// Two notes played with the host's transport running at 120 bpm: the first from beat 1
// to 1.5 at velocity 100, the second from beat 2 to 3 at velocity 64. The capture is the
// 32 beats up to the bar line after the last note, beat 4, so they sit at beats 29 and 30.
TEST_F (MidiExport, ThePlayedNotesAreWrittenWhereTheyWerePlayed)
{
    playHead.playing = true;
    // At 120 bpm a beat lasts half a second, so 24000 samples to a beat stand for 48 kHz.
    const auto at = [] (double beat) { return (int) (beat * 24000.0); };   // sample of a beat
    struct Event { int sample; juce::MidiMessage message; };
    const Event events[] {
        { at (1.0), juce::MidiMessage::noteOn (1, 60, (juce::uint8) 100) },
        { at (1.5), juce::MidiMessage::noteOff (1, 60) },
        { at (2.0), juce::MidiMessage::noteOn (1, 64, (juce::uint8) 64) },
        { at (3.0), juce::MidiMessage::noteOff (1, 64) },
    };
    // Runs 165 blocks, to sample 84480 or beat 3.52: past the last note-off at 72000, yet short of
    // the bar line at beat 4.
    for (int block = 0; block * 512 < at (3.5); ++block)
    {
        juce::MidiBuffer midi;
        // Each event goes into the block that contains it, at its offset there: sample 24000 falls
        // in block 46 at offset 448.
        for (const auto& event : events)
            if (event.sample / 512 == block)
                midi.addEvent (event.message, event.sample % 512);
        run (1, 512, midi);
    }

    const juce::File file (processor->exportMidiFile (1));
    EXPECT_TRUE (file.getFileName().startsWith ("Tavrel Capture - ")) << file.getFileName();
    const auto midi = readMidiFile (file);
    EXPECT_EQ (midi.format, 1);
    EXPECT_EQ (midi.tempos, std::vector<int> { 500000 });
    EXPECT_EQ (midi.meters, (std::vector<std::pair<int, int>> { { 4, 4 } }));
    // The 32 beats ending at beat 4 begin at beat -28, which becomes tick 0; beat 1 is therefore
    // 29 beats in, and its half-beat note lasts 480 ticks.
    EXPECT_EQ (midi.notes, (std::vector<FileNote> { { 29 * 960, 29 * 960 + 480, 60, 100 }, { 30 * 960, 31 * 960, 64, 64 } }));
}

} // namespace
} // namespace tavrel::test
