// The melody panel's and the sequence page's drag-out chips in a window on the test
// display, driven by mouse gestures: the MIDI chip writes a file the framework's reader
// reads back and hands it to one drag, a click shows it instead; the WAV chip renders the
// capture, shows its progress and hands the finished file out.

#include "tests/support/editor/editor_harness.h"
#include "tests/support/temporary_disk.h"

#include "editor/widgets/loop_wav_chip.h"
#include "editor/widgets/midi_drag_chip.h"
#include "processor/tavrel_processor.h"

#include <juce_audio_formats/juce_audio_formats.h>

#include <gtest/gtest.h>

#include <memory>

namespace tavrel
{
namespace
{

class DragChipsOnScreen : public ::testing::Test
{
protected:
    std::unique_ptr<TavrelAudioProcessor> processor = std::make_unique<TavrelAudioProcessor>();
    test::Stage stage { 400, 120 };
    MidiDragChip midiChip { *processor, DragOutChip::captureSource };
    LoopWavChip wavChip { *processor, DragOutChip::captureSource };
    LoopWavChip loopWavChip { *processor, 0 };
    juce::Array<juce::File> dragged, revealed;

    void SetUp() override
    {
        stage.place (midiChip, { 10, 10, 166, 30 });
        stage.place (wavChip, { 10, 60, 166, 30 });
        stage.place (loopWavChip, { 200, 60, 96, 28 });
        for (auto* chip : std::initializer_list<DragOutChip*> { &midiChip, &wavChip, &loopWavChip })
            chip->desktop = { [this] (const juce::File& file) { revealed.add (file); return juce::Result::ok(); },
                              [this] (const juce::File& file, juce::Component&) { dragged.add (file); }, {} };
    }

    void TearDown() override
    {
        if (! dragged.isEmpty())
            dragged.getFirst().getParentDirectory().deleteRecursively();
    }

    // Notes as the audio thread records them: an on and an off each, half a beat apart.
    void capture (int notes)
    {
        for (int i = 0; i < notes; ++i)
        {
            processor->fromAudio.capture.write ({ 0.5 * i, 60 + i % 12, 0.8f, true });
            processor->fromAudio.capture.write ({ 0.5 * i + 0.25, 60 + i % 12, 0.0f, false });
        }
    }

    static juce::Point<float> centreOf (const juce::Component& c) { return c.getBounds().getCentre().toFloat(); }
    static juce::Point<float> rightOf (const juce::Component& c, float pixels) { return centreOf (c) + juce::Point<float> (pixels, 0.0f); }

    static int noteOnsIn (const juce::File& file)
    {
        juce::FileInputStream in (file);
        juce::MidiFile midi;
        if (! in.openedOk() || ! midi.readFrom (in))
            return -1;
        int notes = 0;
        for (int t = 0; t < midi.getNumTracks(); ++t)
            for (const auto* event : *midi.getTrack (t))
                notes += event->message.isNoteOn() ? 1 : 0;
        return notes;
    }
};

TEST_F (DragChipsOnScreen, TheMidiChipDragsOneReadableFileOutAndAClickShowsOne)
{
    capture (5);
    test::ScreenWindow window (stage);

    // Within 4 pixels it is a click: the file is written and shown, nothing dragged.
    window.drag (centreOf (midiChip), rightOf (midiChip, 4.0f));
    EXPECT_TRUE (dragged.isEmpty());
    ASSERT_EQ (revealed.size(), 1);
    EXPECT_EQ (noteOnsIn (revealed[0]), 5);

    // Beyond it one drag, however long, exports once and is no click.
    window.press (centreOf (midiChip));
    for (const float x : { 6.0f, 30.0f, 60.0f, 8.0f })
        window.dragTo (rightOf (midiChip, x));
    window.release();
    ASSERT_EQ (dragged.size(), 1);
    EXPECT_EQ (revealed.size(), 1);
    EXPECT_TRUE (dragged[0].hasFileExtension ("mid"));
    EXPECT_EQ (dragged[0], revealed[0]);   // the same notes: the file the click wrote, no copy
    EXPECT_EQ (noteOnsIn (dragged[0]), 5);
    EXPECT_EQ (test::namesIn (dragged[0].getParentDirectory()).size(), 1u);

    // A drag the desktop kept, whose release never came back, leaves the next click a click.
    const juce::Point<float> inChip { 40.0f, 15.0f };
    const auto buttons = juce::ModifierKeys::leftButtonModifier;
    midiChip.mouseDown (test::mouseEventFor (midiChip, inChip, inChip, buttons));
    midiChip.mouseDrag (test::mouseEventFor (midiChip, inChip + juce::Point<float> (12.0f, 0.0f), inChip, buttons));
    ASSERT_EQ (dragged.size(), 2);
    window.click (centreOf (midiChip));
    EXPECT_EQ (revealed.size(), 2);

    // A note more is another file, beside the first.
    capture (6);
    window.click (centreOf (midiChip));
    ASSERT_EQ (revealed.size(), 3);
    EXPECT_NE (revealed[2], revealed[0]);
    EXPECT_GT (noteOnsIn (revealed[2]), 0);
    EXPECT_EQ (noteOnsIn (revealed[0]), 5);

    // Locked by a rated game: nothing is written, dragged or shown.
    processor->published.ratedLock = ratedGameRunning;
    EXPECT_EQ (midiChip.chipText(), "Locked");
    window.drag (centreOf (midiChip), rightOf (midiChip, 30.0f));
    window.click (centreOf (midiChip));
    EXPECT_EQ (dragged.size(), 2);
    EXPECT_EQ (revealed.size(), 3);
}

TEST_F (DragChipsOnScreen, TheWavChipRendersTheCaptureThenDragsItOut)
{
    test::ScreenWindow window (stage);
    EXPECT_EQ (wavChip.chipText(), "Render WAV");

    // Nothing captured: the processor refuses, and the chip stays as it was.
    window.click (centreOf (wavChip));
    EXPECT_EQ (processor->renders.loop.status.load(), renderNeverRun);

    capture (8);
    // A drag before the render is done hands nothing out, and its release starts nothing.
    window.drag (centreOf (wavChip), rightOf (wavChip, 30.0f));
    EXPECT_TRUE (dragged.isEmpty());
    EXPECT_EQ (processor->renders.loop.status.load(), renderNeverRun);

    window.click (centreOf (wavChip));
    if (processor->renders.loop.status.load() == renderRunning)
    {
        EXPECT_TRUE (wavChip.chipText().endsWith ("%")) << wavChip.chipText();
        test::savePicture (test::paintComponent (stage, 2.0f), "wav-chip-rendering");
        window.click (centreOf (wavChip));   // while it runs: nothing new
    }
    // The loop's chip sees another source's render as none of its own.
    EXPECT_EQ (loopWavChip.chipText(), "Render WAV");

    ASSERT_TRUE (test::pumpUntil ([this] { return processor->renders.loop.status.load() == renderFinished; }, 60000));
    EXPECT_EQ (wavChip.chipText(), "Drag WAV");
    EXPECT_EQ (loopWavChip.chipText(), "Render WAV");
    test::savePicture (test::paintComponent (stage, 2.0f), "wav-chip-done");

    window.rightClick (centreOf (wavChip));
    ASSERT_EQ (revealed.size(), 1);
    window.drag (centreOf (wavChip), rightOf (wavChip, 30.0f));
    ASSERT_EQ (dragged.size(), 1);
    EXPECT_EQ (dragged[0], revealed[0]);
    std::unique_ptr<juce::AudioFormatReader> reader (juce::WavAudioFormat().createReaderFor (dragged[0].createInputStream().release(), true));
    ASSERT_NE (reader, nullptr);
    EXPECT_GT (reader->lengthInSamples, 0);

    processor->published.ratedLock = ratedGameRunning;
    EXPECT_EQ (wavChip.chipText(), "Locked");
    window.drag (centreOf (wavChip), rightOf (wavChip, 30.0f));
    EXPECT_EQ (dragged.size(), 1);
}

} // namespace
} // namespace tavrel
