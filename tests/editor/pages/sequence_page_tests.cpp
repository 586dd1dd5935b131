// The sequence page: the knobs' texts, the loop's caption, the wheel and the curve as
// they follow the pattern and the clock, "Back to board", what an update repaints, and
// pictures of the whole page.

#include "tests/support/editor/editor_harness.h"
#include "tests/support/editor/partial_screen.h"
#include "tests/support/editor/repaint_recorder.h"

#include "editor/pages/sequence_page.h"
#include "editor/theme/colour_themes.h"
#include "editor/window/tavrel_editor.h"
#include "processor/tavrel_processor.h"

#include <gtest/gtest.h>

#include <map>
#include <set>
#include <memory>

namespace tavrel
{
namespace
{

using test::GestureWatch;

// Gives each test its own processor and page, and a snapshot filled in by hand. The page isn't
// updated here: a test calls `update` itself, and can change the snapshot before it does.
class SequencePageTest : public ::testing::Test
{
protected:
    // The page is built on a reference to the processor, so the processor is declared first: it is
    // then made before the page and destroyed after it.
    std::unique_ptr<TavrelAudioProcessor> processor = std::make_unique<TavrelAudioProcessor>();
    std::unique_ptr<SequencePage> page = std::make_unique<SequencePage> (*processor);
    UiSnapshot snapshot;

    void SetUp() override
    {
        // The size has to be set before the bounds of the page's children mean anything.
        page->setSize (1280, 808);
        snapshot.rhythmText = "Gate  1/8";
        snapshot.patch.rhythmMode = gateRhythm;
        snapshot.patch.steps = 16;
        snapshot.patch.rhythmMask = 0b1001001000100100;   // 5 hits
        snapshot.patch.gate = 0.45f;
        snapshot.patch.rhythmRate = 1;
    }

    // `id` must name an existing parameter, as the pointer is dereferenced unchecked.
    juce::RangedAudioParameter& parameter (const char* id) { return *processor->parameters.getParameter (id); }
    float realValue (const char* id) { return parameter (id).convertFrom0to1 (parameter (id).getValue()); }

    // Takes the value in the parameter's own units and turns it into the 0 to 1 that the host's
    // side uses. No gesture is opened around the change.
    void setReal (const char* id, float value)
    {
        auto& p = parameter (id);
        p.setValueNotifyingHost (p.convertTo0to1 (value));
    }
};

TEST_F (SequencePageTest, ControlsSitInTheirCardsAndDoWhatTheySay)
{
    EXPECT_EQ (page->getWheel().getBounds(), juce::Rectangle<int> (35, 44, 400, 400));
    EXPECT_EQ (page->getTiles().getBounds(), juce::Rectangle<int> (494, 36, 774, 190));
    EXPECT_EQ (page->getCurve().getBounds(), juce::Rectangle<int> (16, 498, 1248, 104));
    EXPECT_EQ (page->getPhraseView().getBounds(), juce::Rectangle<int> (498, 698, 766, 98));
    EXPECT_EQ (page->getMidiChip().getBounds(), juce::Rectangle<int> (764, 662, 84, 28));
    EXPECT_EQ (page->getWavChip().getBounds(), juce::Rectangle<int> (856, 662, 96, 28));
    // Five knobs side by side, 153 wide from x = 498: the second starts at 651 and the last at
    // 1110, ending at 1263.
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ (page->getKnob (i).getBounds(), juce::Rectangle<int> (498 + 153 * i, 290, 153, 112));

    EXPECT_EQ (page->getMidiChip().getTooltip(), "Drag the loop into your DAW as MIDI");
    EXPECT_EQ (page->getWavChip().getTooltip(), "Render the loop to a WAV, then drag it into your DAW");
    EXPECT_EQ (page->getLoopToggle().getTooltip(), "Play the loop (in time with your project)");
    EXPECT_EQ (page->getNewLoopButton().getTooltip(), "A new phrase from the same position");
    EXPECT_EQ (page->getKnob (0).getSlider().getTooltip(), "How many steps play. Board lets the position decide.");

    setReal ("loop", 1.0f);
    EXPECT_TRUE (page->getLoopToggle().getToggleState());
    // The version is read before the click, as the check is that a new phrase raises it and not
    // what it comes to.
    const int before = processor->published.uiVersion.load();
    page->getNewLoopButton().triggerClick();
    // A triggered click is posted as a message, so the loop has to run before its effect can be
    // seen.
    test::pumpMessages (20);
    EXPECT_GT (processor->published.uiVersion.load(), before);
}

TEST_F (SequencePageTest, KnobsSayWhatTheBoardAndTheUserChose)
{
    // The knobs take the board's own choices from the snapshot, so without this update "Board (5)"
    // would have no count to show.
    page->update (snapshot);
    // For hits and rotate, 0 leaves the choice to the board, so a rotation is stored one higher
    // than it reads: 1 is "+0 steps" and 16 is "+15 steps". Swing shows where the odd step falls
    // in its pair: 0 is halfway, 50%, and 0.45 is 1.45 / 2, or 72.5%, shown as 72%.
    const struct
    {
        int knob;
        const char* parameter;
        float value;
        const char* text;
    } cases[] {
        { 0, "hits", 0.0f, "Board (5)" }, { 0, "hits", 5.0f, "5 of 16" },
        { 1, "rotate", 0.0f, "Board" }, { 1, "rotate", 1.0f, "+0 steps" }, { 1, "rotate", 16.0f, "+15 steps" },
        { 2, "gate", 0.0f, "Board 45%" }, { 2, "gate", 0.02f, "Board 45%" }, { 2, "gate", 0.5f, "45%" },
        { 3, "swing", 0.0f, "50%" }, { 3, "swing", 0.45f, "72%" },
        { 4, "rhythm", 0.8f, "80%" },
    };
    for (const auto& c : cases)
    {
        setReal (c.parameter, c.value);
        EXPECT_EQ (page->getKnob (c.knob).valueText(), c.text) << c.parameter << " " << c.value;
    }

    // No hits with the rhythm on.
    snapshot.patch.rhythmMask = 0;
    page->update (snapshot);
    setReal ("hits", 0.0f);
    EXPECT_EQ (page->getKnob (0).valueText(), "Board (0)");
    // An empty pattern still shows its count here; the dashes are kept for a rhythm that is off.
    EXPECT_EQ (page->getWheel().centreText(), "0/16");
}

TEST (LoopCaptions, NameTheKeyScaleAndSize)
{
    LoopPhrase phrase;
    phrase.rootKey = 3;
    phrase.scaleIndex = 0;
    // The notes are alike but for their start, half a unit apart, because the caption takes
    // nothing from them but their number.
    for (int i = 0; i < 23; ++i)
        phrase.add ({ 0.5 * i, 0.5, 60, 0.8f });
    // Keys count in semitones from C = 0, so 3 is D#.
    EXPECT_EQ (loopCaption (phrase), "D# minor  /  23 notes");

    phrase.clear();
    // Both values are out of range and are held to the nearest end: 40 becomes 11, which is B
    // (wrapping round would give 4, an E), and -2 becomes 0, minor.
    phrase.rootKey = 40;
    phrase.scaleIndex = -2;
    EXPECT_EQ (loopCaption (phrase), "B minor  /  0 notes");
    phrase.scaleIndex = 4;
    EXPECT_EQ (loopCaption (phrase), "B minor pent.  /  0 notes");
}

TEST_F (SequencePageTest, TheRhythmOffShowsEverywhere)
{
    page->update (snapshot);
    EXPECT_EQ (page->getWheel().centreText(), "5/16");
    EXPECT_EQ (page->getTiles().playingIndex, 1);
    EXPECT_FALSE (page->getCurve().off);

    // The text alone turns the rhythm off here; the patch still says gate.
    snapshot.rhythmText = "Off";
    page->update (snapshot);
    EXPECT_EQ (page->getWheel().centreText(), "--");
    EXPECT_EQ (page->getTiles().playingIndex, 6);
    EXPECT_TRUE (page->getCurve().off);

    // The other way round: the text names a rhythm, but the patch's mode is off, and that is
    // enough for the wheel to be off too.
    snapshot.rhythmText = "Pan  1/8";
    snapshot.patch.rhythmMode = rhythmOff;
    page->update (snapshot);
    EXPECT_TRUE (page->getWheel().off);

    snapshot.patch.rhythmMode = panRhythm;
    page->update (snapshot);
    EXPECT_EQ (page->getTiles().playingIndex, 4);

    // A pattern of no steps shows one.
    snapshot.patch.steps = 0;
    // Bit 0 is step 0, so the single step that is left is a hit and the wheel reads "1/1".
    snapshot.patch.rhythmMask = 1;
    page->update (snapshot);
    EXPECT_EQ (page->getCurve().steps, 1);
    EXPECT_EQ (page->getWheel().centreText(), "1/1");
}

TEST (GrooveCurve, SamplesEachModeOverOneCycle)
{
    GrooveView curve;
    // Half depth sets the levels expected below: a closed gate rests at 1 - 0.5, the pump dips to
    // 1 - 0.9 * 0.5 = 0.55 and the pan rises to 0.5 + 0.5 * 0.5 = 0.75.
    curve.depth = 0.5f;

    // Gate with no hits settles at 1 - depth; every step a hit held for the whole step stays up.
    curve.mask = 0;
    // A cycle is 481 samples, so with 16 steps each step spans 30 and the last sample closes the
    // cycle.
    auto levels = curve.levels();
    EXPECT_NEAR (levels[40], 0.5f, 1.0e-4f);
    EXPECT_NEAR (levels.back(), 0.5f, 1.0e-4f);
    curve.mask = 0xFFFF;
    curve.gate = 1.0f;
    for (const float v : curve.levels())
        EXPECT_FLOAT_EQ (v, 1.0f);

    // Arp: up inside a hit, down to 0.08 between hits. Step 2 starts at sample 60.
    curve.mode = arpRhythm;
    curve.gate = 0.5f;
    // Step 2 is the one hit. At half a gate it lasts 15 samples, from 60 to 75, so 61 is inside
    // it, 80 is after it and 30 is before it.
    curve.mask = 0b100;
    levels = curve.levels();
    EXPECT_FLOAT_EQ (levels[61], 1.0f);
    EXPECT_FLOAT_EQ (levels[80], 0.08f);
    EXPECT_FLOAT_EQ (levels[30], 0.08f);

    // Pump ducks at every beat: 16 steps of an 8th are 8 beats, 60 samples each.
    curve.mode = pumpRhythm;
    levels = curve.levels();
    for (int beat = 0; beat < 8; ++beat)
        EXPECT_NEAR (levels[(size_t) beat * 60], 1.0f - 0.9f * 0.5f, 1.0e-5f) << beat;
    // Sample 50 is 50 / 60 = 0.83 of the way through the first beat, where the level has fully
    // recovered.
    EXPECT_NEAR (levels[50], 1.0f, 1.0e-5f);   // past 0.6 of the beat

    // Pan sways once every 4 steps: a quarter of that (one step, 30 samples) is its top.
    curve.mode = panRhythm;
    EXPECT_NEAR (curve.levels()[30], 0.75f, 1.0e-5f);

    // A one-step pattern still has 481 samples, all in 0..1.
    curve.steps = 1;
    curve.mode = filterRhythm;
    for (const float v : curve.levels())
        EXPECT_TRUE (v >= 0.0f && v <= 1.0f);
}

TEST (GrooveCurve, SwingsOddStepsLate)
{
    GrooveView curve;
    curve.swing = 0.3f;
    EXPECT_DOUBLE_EQ (curve.stepTime (0), 0.0);
    // An odd step comes late by the swing, 1 + 0.3; even steps stay on the grid, so the delay
    // doesn't add up along the pattern.
    EXPECT_NEAR (curve.stepTime (1), 1.3, 1.0e-6);
    EXPECT_DOUBLE_EQ (curve.stepTime (2), 2.0);
    curve.swing = 0.9f;   // held to 0.45
    EXPECT_NEAR (curve.stepTime (3), 3.45, 1.0e-6);

    // With an odd count the cycle's last line lies past the plot's end by the swing.
    curve.steps = 15;
    // Step 15 is odd, so the closing line is moved like an odd step, to 15 + 0.45.
    EXPECT_NEAR (curve.stepTime (curve.steps), 15.45, 1.0e-6);
}

TEST (ClockFollowers, GlideForwardThroughTheWrap)
{
    GrooveView curve;
    RhythmWheel wheel;
    // Sixty frames bring both followers to rest on the last step, which the wrap below starts
    // from.
    for (int frame = 0; frame < 60; ++frame)
    {
        curve.followStep (15);
        wheel.followStep (15);
    }
    ASSERT_NEAR (curve.playhead, 15.0f, 0.01f);
    ASSERT_NEAR (wheel.cursor, 15.0f, 0.01f);

    // Forward means up toward 16, which is step 0 again; never back down across the pattern.
    const auto awayFromStepZero = [] (float position) { return juce::jmin (position, 16.0f - position); };
    // Distance round the circle of 16 steps: 15.97 is 0.03 away from step 0, though the plain
    // numbers are almost a whole pattern apart.
    float lastCurve = curve.playhead, lastWheel = wheel.cursor;
    for (int frame = 0; frame < 30; ++frame)
    {
        curve.followStep (0);
        wheel.followStep (0);
        // A frame may move up, or drop once from above 15 to below 1 where the pattern wraps. A
        // fall anywhere else means it glided backwards.
        EXPECT_TRUE (curve.playhead >= lastCurve || (lastCurve > 15.0f && curve.playhead < 1.0f)) << frame;
        EXPECT_TRUE (wheel.cursor >= lastWheel || (lastWheel > 15.0f && wheel.cursor < 1.0f)) << frame;
        lastCurve = curve.playhead;
        lastWheel = wheel.cursor;
    }
    EXPECT_LT (awayFromStepZero (curve.playhead), 0.05f);
    EXPECT_LT (awayFromStepZero (wheel.cursor), 0.05f);

    // A step that plays flashes, then fades; one that does not, never lights.
    wheel.mask = 0b10;
    wheel.followStep (1);
    // The first frame already reads 0.88, one fade down from full. The next gives 0.88 * 0.88 =
    // 0.7744, and step 2 stays dark because its bit isn't set.
    EXPECT_NEAR (wheel.flash[1], 0.88f, 1.0e-6f);
    wheel.followStep (2);
    EXPECT_NEAR (wheel.flash[1], 0.88f * 0.88f, 1.0e-6f);
    EXPECT_EQ (wheel.flash[2], 0.0f);
}

// After a step has played, the wheel's flash fades out and its cursor and the curve's
// playhead land on the step: from then on a frame repaints neither, and what each frame
// repainted kept the screen as a whole paint draws it.
TEST (ClockFollowers, ComeToRestAndThenRepaintNothing)
{
    test::Stage stage (700, 300);
    RhythmWheel wheel;
    GrooveView curve;
    stage.place (wheel, { 10, 10, 260, 260 });
    stage.place (curve, { 280, 10, 400, 104 });
    // Steps 0, 1 and 3 are hits, so step 1, which the frames below hold, does flash.
    wheel.mask = curve.mask = 0b1011;
    test::PartialScreen screen (stage, 1.0f);
    const auto frame = [&] (int step)
    {
        return screen.step ([&]
        {
            // `followStep` says whether anything moved, and a repaint is asked for on that answer
            // alone. A follower that kept answering yes at rest would repaint for ever.
            if (wheel.followStep (step))
                wheel.repaint();
            if (curve.followStep (step))
                curve.repaint();
        });
    };
    EXPECT_FALSE (frame (1).empty());   // step 1 plays: it flashes, the cursors set off
    int frames = 1;
    // The limit of 300 ends the loop if something never settles; the check after it then fails, as
    // it wants rest in under 100 frames.
    while ((wheel.isMoving() || curve.isMoving()) && frames < 300)
    {
        frame (1);
        ++frames;
    }
    EXPECT_LT (frames, 100);
    // Twenty more frames on the same step catch a repaint that comes back after the first quiet
    // frame.
    for (int i = 0; i < 20; ++i)
        EXPECT_TRUE (frame (1).empty()) << i;
    EXPECT_TRUE (screen.showsWholePaint());
}

TEST_F (SequencePageTest, BackToBoardHandsEverySettingBackAsAGesture)
{
    // Each of these is moved off its default. "rhythm" and "loop" are not the board's to decide,
    // so they are set here to show that the button leaves them alone.
    const std::map<juce::String, float> chosen { { "rotate", 3.0f }, { "gate", 0.5f }, { "swing", 0.2f }, { "rhythmMode", 2.0f },
                                                 { "rhythmRate", 3.0f }, { "arpMode", 4.0f }, { "rhythm", 0.3f }, { "loop", 1.0f } };
    for (const auto& [id, value] : chosen)
        setReal (id.toRawUTF8(), value);
    ASSERT_EQ (realValue ("hits"), 0.0f);   // already the board's

    // Attached after the values are set, so the changes above aren't counted. The watches keep the
    // order of `boardParameters`, which lets one index serve for both below.
    std::vector<std::unique_ptr<GestureWatch>> gestures;
    for (const auto* id : SequencePage::boardParameters)
        gestures.push_back (std::make_unique<GestureWatch> (parameter (id)));
    page->getBackToBoardButton().triggerClick();
    test::pumpMessages (20);

    for (size_t i = 0; i < gestures.size(); ++i)
    {
        const auto* id = SequencePage::boardParameters[i];
        // One complete gesture for each parameter, "hits" included, though it already had its
        // default value.
        EXPECT_EQ (gestures[i]->begun, 1) << id;
        EXPECT_EQ (gestures[i]->ended, 1) << id;
        EXPECT_EQ (parameter (id).getValue(), parameter (id).getDefaultValue()) << id;
    }
    EXPECT_FLOAT_EQ (realValue ("rhythm"), 0.3f);
    EXPECT_EQ (realValue ("loop"), 1.0f);
    EXPECT_EQ (juce::StringArray (SequencePage::boardParameters.data(), 7),
               juce::StringArray ({ "hits", "rotate", "gate", "swing", "rhythmMode", "rhythmRate", "arpMode" }));
}

TEST_F (SequencePageTest, AnUpdateRepaintsTheGrooveTextAndCaptionWhenTheyChange)
{
    // The first update comes before the recorder is attached, because it changes the texts from
    // their initial state and would be recorded.
    page->update (snapshot);
    auto& recorder = test::RepaintRecorder::attach (*page);

    page->update (snapshot);
    EXPECT_FALSE (recorder.touched (SequencePage::grooveTextArea));
    EXPECT_FALSE (recorder.touched (SequencePage::loopCaptionArea));

    snapshot.rhythmText = "Pump  1/16";
    page->update (snapshot);
    EXPECT_TRUE (recorder.covered (SequencePage::grooveTextArea));
    EXPECT_FALSE (recorder.touched (SequencePage::loopCaptionArea));

    // Emptied first, or the groove text's repaint from the last update would still count against
    // it.
    recorder.areas.clear();
    // One more note changes the count in the caption while the groove text stays the same.
    snapshot.loop.add ({ 0.0, 1.0, 64, 0.8f });
    page->update (snapshot);
    EXPECT_TRUE (recorder.covered (SequencePage::loopCaptionArea));
    EXPECT_FALSE (recorder.touched (SequencePage::grooveTextArea));
    test::RepaintRecorder::detach (*page);
}

// Holding a key with hold-to-play on "Melody", the transport stopped, the step wheel goes
// round the whole pattern as the processor's clock runs, as it does with hold-to-play off.
TEST_F (SequencePageTest, TheWheelGoesRoundWhileAMelodyPlaysForAHeldKey)
{
    for (const float playMode : { 0.0f, 1.0f })
    {
        SCOPED_TRACE (playMode);
        processor->prepareToPlay (48000.0, 512);
        setReal ("playMode", playMode);
        setReal ("rhythmMode", 1.0f);   // Gate
        setReal ("rhythmRate", 1.0f);   // 1/16: 16 steps a bar
        // Carries out the parameter changes now, so the snapshot taken next already has the new
        // rhythm.
        processor->passOnUpdateRequests();
        processor->handleUpdateNowIfNeeded();
        UiSnapshot live;
        processor->getUiSnapshot (live);
        page->update (live);
        ASSERT_EQ (page->getWheel().steps, 16);

        juce::AudioBuffer<float> buffer (2, 512);
        juce::MidiBuffer midi;
        midi.addEvent (juce::MidiMessage::noteOn (1, 60, (juce::uint8) 100), 0);
        std::set<int> shown;
        // 2 * 4 * 24000 / 512 is 375 blocks, a beat being 24000 samples at 48 kHz. A sixteenth
        // lasts 6000 samples, nearly 12 blocks, so a tick after each block can't miss a step.
        for (int block = 0; block < 2 * 4 * 24000 / 512; ++block)   // two bars at 120 bpm
        {
            processor->processBlock (buffer, midi);
            // The note must start once: left in the buffer, it would be played again with the next
            // block.
            midi.clear();
            page->tick();
            shown.insert (page->getWheel().lastStep);
        }
        // The set drops repeats, so 16 means that each step was shown at some time in the two
        // bars.
        EXPECT_EQ (shown.size(), 16u);
        // Lets the key go so that the next play mode doesn't begin with it still held.
        midi.addEvent (juce::MidiMessage::noteOff (1, 60), 0);
        processor->processBlock (buffer, midi);
    }
}

TEST_F (SequencePageTest, IsLookedAtWithTheRhythmOnAndOff)
{
    test::Stage stage (1300, 828);
    stage.place (*page, { 10, 10, 1280, 808 });
    page->getTiles().millisecondClock = [] { return 0.0; };

    UiSnapshot live;
    processor->getUiSnapshot (live);
    live.rhythmText = "Gate  1/8";
    live.patch.rhythmMode = gateRhythm;
    live.patch.rhythmMask = 0b1001001000100100;
    live.patch.steps = 16;
    live.patch.swing = 0.3f;
    page->update (live);
    setReal ("loop", 1.0f);
    // Puts the loop's position on its first note, or at 0 when the phrase is empty and has no
    // first note to read.
    processor->fromAudio.loopPosition = live.loop.count > 0 ? live.loop.notes[0].start : 0.0;
    for (int frame = 0; frame < 20; ++frame)
    {
        // Holds each step for four frames, so the twenty frames run through steps 0 to 4 and the
        // followers have time to glide.
        processor->fromAudio.uiRhythmStep = frame / 4;
        page->tick();
    }
    const auto on = test::paintLooks (stage, "sequence-page");

    live.rhythmText = "Off";
    live.loop.clear();
    page->update (live);
    const auto off = test::paintLooks (stage, "sequence-page-off");

    // The curve's well: the lit level curve gone, only a flat line and the words.
    const float scale = test::looksToCheck()[1].scale;
    // The page sits at 10, 10 on the stage, so the curve's bounds are moved by that much before
    // they are scaled to the picture's pixels. The scale must be that of look 1, whose pictures
    // are compared below.
    const auto curveArea = (page->getCurve().getBounds().translated (10, 10).toFloat() * scale).toNearestInt();
    const auto brightness = [&] (const juce::Image& image) {
        double sum = 0.0;
        for (int y = curveArea.getY(); y < curveArea.getBottom(); ++y)
            for (int x = curveArea.getX(); x < curveArea.getRight(); ++x)
                sum += image.getPixelAt (x, y).getBrightness();
        // The mean over the area, between 0 and 1, so it doesn't depend on the picture's size.
        return sum / curveArea.getWidth() / curveArea.getHeight();
    };
    // The lit curve must make the well at least a tenth brighter on average; a bare "greater than"
    // could pass on a stray pixel.
    EXPECT_GT (brightness (on[1]), brightness (off[1]) * 1.1) << brightness (on[1]) << " " << brightness (off[1]);
}

TEST_F (SequencePageTest, TakesItsPlaceInTheWindowBesideTheMelodyTab)
{
    // Scale and view are set before the editor is made, so that it opens with them.
    processor->published.uiScale = 1.0f;
    processor->published.compactView = false;
    // The caller owns the editor it gets. As a local it is destroyed when the test body ends,
    // before the fixture lets go of the processor it refers to.
    std::unique_ptr<TavrelEditor> editor (dynamic_cast<TavrelEditor*> (processor->createEditor()));
    ASSERT_NE (editor, nullptr);
    auto& view = editor->getMainView();
    // Ten frames after each change let the window move on before its picture is taken.
    const auto frames = [&view] { for (int i = 0; i < 10; ++i) view.advanceFrame(); };

    view.selectSoundTab (MainView::melodyTab);
    frames();
    const auto melody = test::paintComponent (*editor);
    test::savePicture (melody, "window-melody-tab");

    view.showPage (MainView::sequencePage);
    frames();
    const auto sequence = test::paintComponent (*editor);
    test::savePicture (sequence, "window-sequence-page");
    EXPECT_TRUE (test::imagesDiffer (melody, sequence));
}

} // namespace
} // namespace tavrel
