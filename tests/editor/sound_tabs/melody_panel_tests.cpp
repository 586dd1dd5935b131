// The melody panel in its full and compact forms, its piano roll (labels, what makes it
// repaint, phrases it cannot place), the capture count, and the drag-out chips' texts.

#include "tests/support/editor/editor_harness.h"
#include "tests/support/editor/repaint_recorder.h"

#include "editor/look/tavrel_look_and_feel.h"
#include "editor/sound_tabs/melody_panel.h"
#include "editor/theme/colour_themes.h"
#include "editor/widgets/desktop_actions.h"
#include "processor/tavrel_processor.h"

#include <gtest/gtest.h>

#include <limits>
#include <memory>

namespace tavrel
{
namespace
{

// Checks the melody panel and its piano roll against a real processor that gtest builds afresh
// with the fixture for every test. Input reaches the views by three routes: parameters set in
// their own units, note events written to the capture ring as the audio thread would, and a phrase
// stored under the processor's lock. Nothing is shown until the view polls, so the tests call
// tick() on a panel or refresh() on a roll, then read bounds, texts, recorded repaint areas or
// painted pictures. The label, fingerprint and file URL checks need no processor and run as plain
// tests.
class MelodyPanelTest : public ::testing::Test
{
protected:
    // The panels and rolls are locals of the test bodies, so they are gone before this member is
    // destroyed and never outlive the processor they refer to.
    std::unique_ptr<TavrelAudioProcessor> processor = std::make_unique<TavrelAudioProcessor>();

    void setReal (const char* id, float value)
    {
        // The id must name an existing parameter, because the pointer is dereferenced unchecked.
        // The value is in the parameter's own units, and setValueNotifyingHost takes 0 to 1, hence
        // the conversion.
        auto& p = *processor->parameters.getParameter (id);
        p.setValueNotifyingHost (p.convertTo0to1 (value));
    }

    // Notes as the audio thread records them: an on and an off each.
    void capture (int notes)
    {
        for (int i = 0; i < notes; ++i)
        {
            // Notes start 0.5 apart, last 0.25 and cycle through 60 to 71. For i = 13 that is
            // pitch 61, on at 6.5 and off at 6.75. Two events go in per note, while the panel's
            // count rises by one.
            processor->fromAudio.capture.write ({ 0.5 * i, 60 + i % 12, 0.8f, true });
            processor->fromAudio.capture.write ({ 0.5 * i + 0.25, 60 + i % 12, 0.0f, false });
        }
    }

    void publishMelody (const PhraseBuffer& phrase)
    {
        // The phrase is state shared under this lock, so the whole copy is made while it is held;
        // the scoped lock lets go on return.
        const ProcessorLock::ScopedLockType held (processor->lock);
        processor->locked.melodyPhrase = phrase;
    }

    static PhraseBuffer threeNotes()
    {
        // A note is start, length, pitch and velocity. The last one ends at 2.5 + 1.5 = 4.0,
        // exactly the phrase's length, and the pitches 0, 2 and 4 are small steps, unlike the 60
        // and up that capture() writes.
        PhraseBuffer phrase;
        phrase.lengthBeats = 4.0;
        phrase.add ({ 0.0, 1.0, 0, 0.9f });
        phrase.add ({ 1.0, 0.5, 2, 0.5f });
        phrase.add ({ 2.5, 1.5, 4, 0.7f });
        return phrase;
    }
};

TEST_F (MelodyPanelTest, TheFullPanelShowsEveryControlInItsCard)
{
    // The second argument picks the form: false builds the full panel, true the compact strip.
    MelodyPanel panel (*processor, false);
    panel.setSize (1280, 176);

    for (auto* shown : std::initializer_list<juce::Component*> { &panel.getPlayModeSelector(), &panel.getRoll(), &panel.getWavChip(),
                                                                   &panel.getMidiChip(), &panel.getBarsSelector() })
        EXPECT_TRUE (shown->isVisible() && shown->getParentComponent() == &panel);
    EXPECT_EQ (panel.getPlayModeSelector().labels, juce::StringArray ({ "Off", "Melody", "Arp", "Chords" }));
    EXPECT_EQ (panel.getBarsSelector().labels, juce::StringArray ({ "1 bar", "2 bars", "4 bars" }));
    EXPECT_EQ (panel.getNewMelodyButton().getButtonText(), "New melody");
    EXPECT_EQ (panel.getLockButton().getButtonText(), "Lock melody");
    EXPECT_EQ (panel.getRootButton().getButtonText(), "Root first");
    // The roll ends at y 38 + 124 = 162, which leaves 14 pixels to the panel's bottom edge. The
    // chips end at x 1100 + 166 = 1266, again 14 from the right edge, so a changed margin moves
    // all three expectations.
    EXPECT_EQ (panel.getRoll().getBounds(), juce::Rectangle<int> (792, 38, 272, 124));
    EXPECT_EQ (panel.getMidiChip().getBounds(), juce::Rectangle<int> (1100, 84, 166, 30));
    EXPECT_EQ (panel.getWavChip().getBounds(), juce::Rectangle<int> (1100, 122, 166, 30));
    EXPECT_EQ (panel.getMidiChip().getTooltip(), "Drag the last 8 bars you played into your DAW as MIDI");
    EXPECT_EQ (panel.getWavChip().getTooltip(), "Render the last 8 bars to a WAV, then drag it into your DAW");

    const char* labels[] { "Density", "Range", "Triplets", "Octaves", "Ghost notes", "Swing" };
    for (int i = 0; i < 6; ++i)
    {
        const auto& knob = *panel.getKnobs()[(size_t) i];
        EXPECT_EQ (knob.getLabel(), labels[i]);
        // Columns of 74 from x 312 put the sixth knob at 682 to 756, 36 pixels before the roll at
        // 792. Their bottom, 44 + 118 = 162, is level with the roll's.
        EXPECT_EQ (knob.getBounds(), juce::Rectangle<int> (312 + 74 * i, 44, 74, 118));
    }
    setReal ("melDensity", 0.25f);
    EXPECT_EQ (panel.getKnobs()[0]->valueText(), "25%");

    // The toggles follow their parameters both ways; "New melody" writes a new melody.
    setReal ("melFills", 0.0f);
    EXPECT_FALSE (panel.getFillsButton().getToggleState());
    // triggerClick only posts the click as a message, so the message loop has to run before the
    // parameter can be read.
    panel.getLockButton().triggerClick();
    test::pumpMessages (20);
    EXPECT_GT (processor->parameters.getRawParameterValue ("melLock")->load(), 0.5f);
    // The version is read just before the click and compared with "greater than", so more than one
    // publication during the pumping passes too.
    const int before = processor->published.uiVersion.load();
    panel.getNewMelodyButton().triggerClick();
    test::pumpMessages (20);
    EXPECT_GT (processor->published.uiVersion.load(), before);
}

TEST_F (MelodyPanelTest, TheCompactStripKeepsOneRowOfControlsOverTheKnobs)
{
    MelodyPanel panel (*processor, true);
    panel.setSize (494, 98);

    // The getters still return these components in the compact form; what marks them as absent is
    // that they have no parent.
    for (auto* absent : std::initializer_list<juce::Component*> { &panel.getPlayModeSelector(), &panel.getRoll(), &panel.getWavChip() })
        EXPECT_EQ (absent->getParentComponent(), nullptr);
    // One bars selector, four buttons, six knobs and the MIDI chip: 12 children.
    EXPECT_EQ (panel.getNumChildComponents(), 1 + 4 + 6 + 1);   // no cards

    EXPECT_EQ (panel.getNewMelodyButton().getButtonText(), "New");
    EXPECT_EQ (panel.getFillsButton().getButtonText(), "Fills");
    EXPECT_EQ (panel.getRootButton().getButtonText(), "Root 1st");
    // The lock button's caption depends on its toggle state, so it is read through
    // shownButtonText, not getButtonText: "Lock" turns into "Locked" once melLock is on.
    EXPECT_EQ (shownButtonText (panel.getLockButton()), "Lock");
    setReal ("melLock", 1.0f);
    EXPECT_EQ (shownButtonText (panel.getLockButton()), "Locked");

    EXPECT_EQ (panel.getBarsSelector().getBounds(), juce::Rectangle<int> (0, 0, 118, 24));
    EXPECT_EQ (panel.getMidiChip().getBounds(), juce::Rectangle<int> (376, 0, 118, 24));
    // Six knobs of 494 / 6 = 82 whole pixels take 492 and leave 2 over at the right. They start 4
    // below the 24 pixel row, and 28 + 70 reaches the strip's full height of 98.
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ (panel.getKnobs()[(size_t) i]->getBounds(), juce::Rectangle<int> (82 * i, 28, 82, 70));
}

TEST (MelodyRollLabels, NameWhatHeldKeysPlay)
{
    // The pattern counts only in play mode 2, so mode 0 with pattern 3 and mode 3 with pattern 2
    // name no pattern. A number outside the list still gives a name: -4 gives the same "Roll" as
    // 0, and 9 gives "Gate".
    const struct
    {
        int playMode, pattern;
        const char* label;
    } cases[] { { 0, 3, "Hold to play is off" }, { 1, 0, "Melody" }, { 2, 3, "Arp  /  Bounce" }, { 2, 0, "Arp  /  Roll" },
                { 2, 9, "Arp  /  Gate" }, { 2, -4, "Arp  /  Roll" }, { 3, 2, "Chords" } };
    for (const auto& c : cases)
        EXPECT_EQ (rollLabel (c.playMode, c.pattern), c.label) << c.playMode << " " << c.pattern;
}

TEST (MelodyRollFingerprint, ChangesWithEverythingTheRollDraws)
{
    PhraseBuffer phrase;
    phrase.lengthBeats = 4.0;
    phrase.add ({ 0.5, 1.0, 2, 0.8f });
    const auto base = phraseFingerprint (phrase);
    EXPECT_EQ (phraseFingerprint (phrase), base);

    // Every edit is made on a fresh copy and compared with the one base, so the edits do not add
    // up and each field has to change the fingerprint by itself.
    const auto changed = [&] (auto edit) {
        auto copy = phrase;
        edit (copy);
        return phraseFingerprint (copy) != base;
    };
    EXPECT_TRUE (changed ([] (PhraseBuffer& p) { p.notes[0].length = 0.5; }));
    EXPECT_TRUE (changed ([] (PhraseBuffer& p) { p.notes[0].velocity = 0.3f; }));
    EXPECT_TRUE (changed ([] (PhraseBuffer& p) { p.notes[0].pitch = 3; }));
    EXPECT_TRUE (changed ([] (PhraseBuffer& p) { p.notes[0].start = 0.75; }));
    EXPECT_TRUE (changed ([] (PhraseBuffer& p) { p.lengthBeats = 8.0; }));

    // Values no conversion could hold count as nothing, alike on every machine.
    auto odd = phrase;
    // C++ leaves the cast of a NaN, or of a double the integer type cannot hold, undefined. The
    // start of -3.0 and the two NaN lengths must therefore give the same fingerprint as plain
    // zeros.
    odd.notes[0].start = -3.0;
    odd.notes[0].length = std::numeric_limits<double>::quiet_NaN();
    odd.lengthBeats = std::numeric_limits<double>::quiet_NaN();
    auto zero = phrase;
    zero.notes[0].start = 0.0;
    zero.notes[0].length = 0.0;
    zero.lengthBeats = 0.0;
    EXPECT_EQ (phraseFingerprint (odd), phraseFingerprint (zero));
}

TEST_F (MelodyPanelTest, TheRollRepaintsOnlyWhenWhatItShowsChanged)
{
    MelodyRoll roll (*processor);
    roll.setSize (272, 124);
    publishMelody (threeNotes());
    // The first refresh takes the phrase in before the recorder is attached, so that the repaint
    // it causes is not counted below.
    roll.refresh();
    auto& recorder = test::RepaintRecorder::attach (roll);

    roll.refresh();
    EXPECT_TRUE (recorder.areas.empty());

    auto louder = threeNotes();
    // One velocity is all that differs from the phrase already shown, which is the smallest edit
    // the roll must notice.
    louder.notes[1].velocity = 1.0f;
    publishMelody (louder);
    roll.refresh();
    EXPECT_FALSE (recorder.areas.empty());
    EXPECT_EQ (roll.shownPhrase().notes[1].velocity, 1.0f);

    // The playhead repaints when it moves more than a hundredth of a beat.
    processor->fromAudio.phraseActive = true;
    processor->fromAudio.phrasePosition = 1.0;
    roll.refresh();
    recorder.areas.clear();
    // A move of 0.005 from the drawn 1.0 is under the hundredth and asks for nothing; the next
    // one, to 1.05, is well over it.
    processor->fromAudio.phrasePosition = 1.005;
    roll.refresh();
    EXPECT_TRUE (recorder.areas.empty());
    processor->fromAudio.phrasePosition = 1.05;
    roll.refresh();
    EXPECT_FALSE (recorder.areas.empty());

    recorder.areas.clear();
    // Phrase and playhead stay as they were, so a repaint recorded here can only come from the new
    // pattern.
    processor->published.arpPattern = 3;
    roll.refresh();
    EXPECT_FALSE (recorder.areas.empty());
    test::RepaintRecorder::detach (roll);
}

// The sum of every pixel's channels.
double brightness (const juce::Image& image)
{
    double sum = 0.0;
    for (int y = 0; y < image.getHeight(); ++y)
        for (int x = 0; x < image.getWidth(); ++x)
        {
            const auto c = image.getPixelAt (x, y);
            // A white pixel adds 3 x 255 = 765 and a black one nothing; alpha is left out.
            sum += c.getRed() + c.getGreen() + c.getBlue();
        }
    return sum;
}

TEST_F (MelodyPanelTest, ARollDrawsItsNotesDimmedWhenHoldToPlayIsOffAndNoneItCannotPlace)
{
    test::Stage stage (300, 140);
    MelodyRoll roll (*processor);
    stage.place (roll, { 14, 8, 272, 124 });
    // The roll is refreshed before painting because a published phrase reaches it only by polling.
    // The first picture of the set is the one returned, so all comparisons are made in the same
    // look.
    const auto picture = [&] (const char* name) {
        roll.refresh();
        return test::paintLooks (stage, name)[0];
    };
    publishMelody ({});
    const auto empty = picture ("melody-roll-empty");

    publishMelody (threeNotes());
    setReal ("playMode", 2.0f);
    processor->published.arpPattern = 3;
    const auto on = picture ("melody-roll-arp");
    // Phrase and pattern stay, so the pictures "on" and "off" differ by the play mode alone.
    setReal ("playMode", 0.0f);
    const auto off = picture ("melody-roll-off");
    EXPECT_TRUE (test::imagesDiffer (on, empty));
    EXPECT_TRUE (test::imagesDiffer (on, off));

    // The same notes, dimmed.
    EXPECT_LT (brightness (off), brightness (on));

    // Phrases of no length, or none that is finite, show only the empty roll.
    for (const double length : { 0.0, -4.0, std::numeric_limits<double>::infinity(), std::numeric_limits<double>::quiet_NaN() })
    {
        // The three notes are unchanged and only the phrase's length is spoilt. A note's place is
        // its share of that length, which zero, a negative, infinity or NaN cannot give.
        auto phrase = threeNotes();
        phrase.lengthBeats = length;
        publishMelody (phrase);
        EXPECT_FALSE (test::imagesDiffer (picture ("melody-roll-unplaceable"), empty)) << length;
    }
}

TEST_F (MelodyPanelTest, TheCaptureCountFollowsTheNotesPlayedAndRepaintsOnlyItself)
{
    MelodyPanel panel (*processor, false);
    panel.setSize (1280, 176);
    auto& recorder = test::RepaintRecorder::attach (panel);
    // The count's area ends at y 38 + 44 = 82, two pixels above the MIDI chip at 84.
    const juce::Rectangle<int> countArea (1100, 38, 166, 44);

    panel.tick();
    // The first tick has to paint the count although it is 0; from then on only a changed count
    // may repaint this area.
    EXPECT_EQ (panel.capturedNotes(), 0);
    EXPECT_TRUE (recorder.covered (countArea));

    recorder.areas.clear();
    panel.tick();
    EXPECT_FALSE (recorder.touched (countArea));

    capture (1);
    panel.tick();
    EXPECT_EQ (panel.capturedNotes(), 1);
    EXPECT_TRUE (recorder.covered (countArea));

    capture (3000);   // more than the ring keeps
    // There is no tick after the capture, so the count is read from the ring at the time of
    // asking. With 1 + 3000 notes played it stays at 2048.
    EXPECT_EQ (panel.capturedNotes(), 2048);
    test::RepaintRecorder::detach (panel);
}

TEST_F (MelodyPanelTest, IsLookedAtInFullAndCompactForm)
{
    capture (23);
    publishMelody (threeNotes());
    setReal ("playMode", 1.0f);
    {
        // The stage leaves 10 pixels free on every side of the panel, where anything drawn outside
        // its bounds would show up.
        test::Stage stage (1300, 196);
        MelodyPanel panel (*processor, false);
        stage.place (panel, { 10, 10, 1280, 176 });
        panel.tick();
        EXPECT_TRUE (test::drawnOnlyInside (test::paintLooks (stage, "melody-panel-full"), { panel.getBounds() }));
    }
    {
        test::Stage stage (514, 118);
        MelodyPanel panel (*processor, true);
        stage.place (panel, { 10, 10, 494, 98 });
        panel.tick();
        EXPECT_TRUE (test::drawnOnlyInside (test::paintLooks (stage, "melody-panel-compact"), { panel.getBounds() }));
    }
}

TEST (FileDrags, HandTheDesktopAFileUrlThatReadsBackAsThePath)
{
    // The name holds a space, a "#", which would otherwise start a URL's fragment, and an "ö" of
    // two UTF-8 bytes, which has to become %C3%B6.
    const auto file = juce::File (juce::String::fromUTF8 ("/tmp/Tavrel Loop - D# minor/Sch\xc3\xb6n 120bpm.mid"));
    const auto text = fileDragText (file);
    EXPECT_TRUE (text.startsWith ("file:///tmp/Tavrel%20Loop%20-%20D%23%20minor/Sch%C3%B6n%20120bpm.mid")) << text;
    EXPECT_EQ (juce::URL::removeEscapeChars (text.fromFirstOccurrenceOf ("file://", false, false)), file.getFullPathName());
}

} // namespace
} // namespace tavrel
