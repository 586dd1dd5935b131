// The sound pages off-screen: the LFO drawing as a listener would read it, the
// modulation panel's layout and value texts, and the edit page's cards, the texts that
// follow the derived sound, the source tiles rebinding the controls and the wave stack.

#include "tests/support/editor/editor_harness.h"
#include "tests/support/editor/partial_screen.h"

#include "editor/pages/edit_page.h"
#include "editor/sound_tabs/lfo_view.h"
#include "editor/sound_tabs/mod_panel.h"
#include "editor/theme/colour_themes.h"
#include "processor/snapshot/ui_snapshot.h"
#include "processor/tavrel_processor.h"

#include <gtest/gtest.h>

#include <memory>

namespace tavrel
{
namespace
{

// Takes the value in the parameter's own units, such as Hz or semitones. The id must name an
// existing parameter, because the lookup returns null for an unknown one and the result is
// dereferenced at once.
void setReal (TavrelAudioProcessor& processor, const char* id, float value)
{
    auto& parameter = *processor.parameters.getParameter (id);
    // The host-facing setter expects a normalised 0 to 1 value, hence the conversion; passing the
    // real value straight in would land at an end of most ranges.
    parameter.setValueNotifyingHost (parameter.convertTo0to1 (value));
}

// ---------------------------------------------------------------- the LFO drawing
TEST (LfoDrawing, HeightCyclesAndNamesFollowTheSound)
{
    // Target 0 is flat whatever the depth, and any other target keeps at least 0.15 at depth 0.
    // The two pitch rows differ only in sign and must share one height, and the height tops out at
    // 1.
    const struct
    {
        int target;
        float depth, height;
    } heights[] { { 0, 0.3f, 0.0f }, { 2, 0.0f, 0.15f }, { 1, 0.1f, 0.55f }, { 1, -0.1f, 0.55f }, { 3, 0.5f, 1.0f } };
    for (const auto& c : heights)
        EXPECT_FLOAT_EQ (lfoWaveHeight (c.target, c.depth), c.height) << c.target << " " << c.depth;

    // The rows agree with 0.6 cycles per unit of rate, held between 0.5 and 6: a rate of 5 gives
    // 3, while 20 would give 12 and stops at 6, and 0 still shows half a cycle.
    const struct
    {
        float rate, cycles;
    } cycles[] { { 0.5f, 0.5f }, { 0.0f, 0.5f }, { 5.0f, 3.0f }, { 20.0f, 6.0f } };
    for (const auto& c : cycles)
        EXPECT_FLOAT_EQ (lfoCyclesShown (c.rate), c.cycles) << c.rate;

    const char* names[] { "No LFO", "Pitch", "Filter", "Wave", "Amp", "Vowel" };
    for (int target = 0; target < 6; ++target)
        EXPECT_EQ (lfoTargetName (target), names[target]);
    // Numbers outside the table fall to the nearest end instead of reading past it.
    EXPECT_EQ (lfoTargetName (9), "Vowel");
    EXPECT_EQ (lfoTargetName (-2), "No LFO");
}

// The rows in which the wave is drawn brightly, right of the start marker and below the captions.
juce::Range<int> brightRows (const juce::Image& image)
{
    juce::Range<int> rows;
    // Needed because a default range is 0 to 0: a union with it would stretch the result up to row
    // 0, so the first bright row has to replace it.
    bool any = false;
    for (int y = 16; y < image.getHeight() - 4; ++y)
        for (int x = 24; x < image.getWidth() - 12; ++x)
        {
            const auto c = image.getPixelAt (x, y);
            // The strongest channel decides, so a strongly coloured wave counts as bright even
            // when its other two channels are dark.
            if (juce::jmax (c.getRed(), c.getGreen(), c.getBlue()) > 150)
            {
                rows = any ? rows.getUnionWith (juce::Range<int> (y, y + 1)) : juce::Range<int> (y, y + 1);
                any = true;
            }
        }
    return rows;
}

// Measures the painted wave instead of its settings. The expected lengths are twice the amplitude,
// 2 x 102 x height x 0.45, so a full wave spans about 92 rows and the 0.15 one about 14. The
// tolerances leave room for line thickness and soft edges.
TEST (LfoDrawing, IsDimAndFlatWithoutATargetAndAsTallForEitherSignOfDepth)
{
    test::Stage stage (300, 150);
    LfoView view;
    stage.place (view, { 10, 10, 280, 130 });
    const test::ScopedTheme theme (defaultThemeIndex);   // a dark screen, where "bright" means the lit wave
    // Each call sets the LFO and paints the view afresh, so the three results compared below share
    // no state but the view itself.
    const auto rowsOf = [&] (int target, float rate, float depth) {
        view.setLfo (target, rate, depth);
        return brightRows (test::paintComponent (view));
    };

    // The depth of 0.5 is deliberate: without a target even a deep setting must light nothing.
    EXPECT_TRUE (rowsOf (0, 1.0f, 0.5f).isEmpty());

    // Three cycles over 102 pixels of plot: a depth of 0 still swings 0.15 of it, a depth
    // of 0.5 all of it.
    const auto still = rowsOf (2, 5.0f, 0.0f), full = rowsOf (2, 5.0f, 0.5f), negative = rowsOf (2, 5.0f, -0.5f);
    EXPECT_NEAR (still.getLength(), 2.0 * 102 * 0.15 * 0.45, 5.0);
    EXPECT_NEAR (full.getLength(), 2.0 * 102 * 0.45, 6.0);
    EXPECT_NEAR (negative.getLength(), full.getLength(), 2);
    // Start plus end is twice the middle row, which should be 14 + 51 = 65, half the view's height
    // of 130. This catches a wave that has the right height but sits off centre.
    EXPECT_NEAR (full.getStart() + full.getEnd(), 2 * (14 + 51), 4);

    // The phase runs a thirtieth of the rate a frame and wraps.
    view.setLfo (1, 6.0f, 0.1f);
    // Six frames at a rate of 6 add 6 x 6 / 30 = 1.2, which wraps to 0.2.
    for (int i = 0; i < 6; ++i)
        view.advance();
    EXPECT_NEAR (view.getPhase(), 0.2f, 1.0e-5f);
    // Five more frames add exactly one whole turn, so the phase returns to 0.2. The tolerance is
    // wider because float rounding adds up over the frames.
    for (int i = 0; i < 5; ++i)
        view.advance();
    EXPECT_NEAR (view.getPhase(), 0.2f, 1.0e-4f);

}

TEST (LfoDrawing, Pictures)
{
    test::Stage stage (300, 150);
    LfoView view;
    stage.place (view, { 10, 10, 280, 130 });
    // The rate of 20 used for both pictures draws the most cycles the view shows, six.
    for (const auto& [target, depth, name] : { std::tuple { 0, 0.0f, "lfo-view-off" }, std::tuple { 2, 0.12f, "lfo-view-filter" } })
    {
        view.setLfo (target, 20.0f, depth);
        EXPECT_TRUE (test::drawnOnlyInside (test::paintLooks (stage, name), { view.getBounds() }));
    }
}

// ---------------------------------------------------------------- the modulation panel
class ModulationPanel : public ::testing::Test
{
protected:
    // Must stay declared before the panel, which holds on to the processor: members are built in
    // this order and destroyed in reverse, so the panel goes first.
    std::unique_ptr<TavrelAudioProcessor> processor = std::make_unique<TavrelAudioProcessor>();
    ModPanel panel { *processor };
};

TEST_F (ModulationPanel, LaysOutItsFourCardsAndShowsTheControlsOwnValues)
{
    panel.setSize (1280, 176);
    // The widths 420, 340, 230 and 254 with three gaps of 12 add up to the full 1280.
    const juce::Rectangle<int> cards[] { { 0, 0, 420, 176 }, { 432, 0, 340, 176 }, { 784, 0, 230, 176 }, { 1026, 0, 254, 176 } };
    const char* titles[] { "LFO", "Pitch & glide", "Voice", "Board" };
    for (int i = 0; i < 4; ++i)
    {
        EXPECT_EQ (panel.getCard (i).getBounds(), cards[i]);
        EXPECT_EQ (panel.getCard (i).title, titles[i]);
    }
    EXPECT_EQ (panel.getLfoTargetSwitch().getBounds(), juce::Rectangle<int> (120, 7, 284, 24));
    EXPECT_EQ (panel.getLfoView().getBounds(), juce::Rectangle<int> (14, 38, 214, 126));
    // The pitch card starts at 432; 8 pixels in, its remaining 324 are split among four knobs of
    // 81, so the last one begins at 440 + 3 x 81.
    EXPECT_EQ (panel.getKnob (5).getBounds(), juce::Rectangle<int> (440 + 243, 44, 81, 124));
    // The only knob in the Voice card, centred in it: 854 + 45 = 784 + 115.
    EXPECT_EQ (panel.getKnob (6).getBounds(), juce::Rectangle<int> (854, 72, 90, 96));
    EXPECT_EQ (panel.getKnob (8).getBounds(), juce::Rectangle<int> (1034 + 119, 44, 119, 124));

    const struct
    {
        int knob;
        const char* parameter;
        float value;
        const char* label;
        const char* text;
    } cases[] {
        { 0, "lfoRate", 2.0f, "Rate", "x2.00" },       { 1, "lfoDepth", -0.25f, "Depth", "-25%" },
        { 2, "pitchAmt", 7.0f, "Pitch env", "+7 st" }, { 3, "pitchTime", 1.25f, "Env time", "x1.25" },
        { 4, "glide", 0.5f, "Glide", "x0.50" },        { 5, "vibrato", 3.0f, "Vibrato", "x3.00" },
        { 6, "octave", -1.0f, "Octave", "-1" },        { 7, "influence", 0.4f, "Board", "40%" },
        { 8, "mutation", 0.85f, "Mutation", "85%" },
    };
    for (const auto& c : cases)
    {
        // No tick or update follows the write, so the knob's text has to keep up with the
        // parameter by itself.
        setReal (*processor, c.parameter, c.value);
        EXPECT_EQ (panel.getKnob (c.knob).getLabel(), c.label);
        EXPECT_EQ (panel.getKnob (c.knob).getParameterId(), c.parameter);
        EXPECT_EQ (panel.getKnob (c.knob).valueText(), c.text) << c.label;
    }

    // The drawing shows the derived sound's LFO, not the controls.
    UiSnapshot snapshot;
    // These values differ from the controls written in the loop above (rate 2, depth -0.25), so a
    // drawing fed from the parameters would fail the checks.
    snapshot.patch.lfoTarget = lfoFilter;
    snapshot.patch.lfoRate = 3.5f;
    snapshot.patch.lfoDepth = 0.2f;
    panel.updateLfo (snapshot);
    EXPECT_EQ (panel.getLfoView().getTarget(), lfoFilter);
    EXPECT_FLOAT_EQ (panel.getLfoView().getRate(), 3.5f);
    EXPECT_FLOAT_EQ (panel.getLfoView().getDepth(), 0.2f);

    test::Stage stage (1280, 176);
    stage.place (panel, { 0, 0, 1280, 176 });
    panel.tick();
    test::paintLooks (stage, "mod-panel");
}

// ---------------------------------------------------------------- the edit page
class EditPageTest : public ::testing::Test
{
protected:
    // Declared ahead of the page for the same reason as in the panel's fixture: the page must be
    // destroyed before the processor it refers to.
    std::unique_ptr<TavrelAudioProcessor> processor = std::make_unique<TavrelAudioProcessor>();
    EditPage page { *processor };
    UiSnapshot snapshot;

    // Gives the page its size and a known sound before each test. The texts and numbers expected
    // further down derive from these values, so a change here moves those expectations too.
    void SetUp() override
    {
        page.setSize (1280, 808);
        auto& p = snapshot.patch;
        p.cutoff = 2000.0f;
        p.filterOffset = 1.0f;
        p.pitchEnv = 7.4f;
        p.vibratoDepth = 0.25f;
        p.detune = 8.0f;
        p.layerLevel = 0.3f;
        p.layerInterval = 12;
        snapshot.oscText = "Saw  x3";
        snapshot.layerText = "Square  +7 st  40%";
        page.update (snapshot);
    }

    // Replaces the whole patch but keeps the snapshot's texts. The change stays in the snapshot,
    // so a later copy of snapshot.patch starts from the patch shown last.
    void show (const SynthPatch& patch)
    {
        snapshot.patch = patch;
        page.update (snapshot);
    }
};

TEST_F (EditPageTest, PutsEveryCardAndControlAtItsPlace)
{
    const struct
    {
        EditPage::Card card;
        const char* title;
        // Cards are separated by 12 pixels: the top row ends at 352, the effects rack fills 364 to
        // 578, and the bottom row runs from 590 to 808, the page's full height.
        juce::Rectangle<int> bounds;
    } cards[] {
        { EditPage::oscillatorsCard, "Oscillators", { 0, 0, 628, 352 } },  { EditPage::filterCard, "Filter", { 640, 0, 312, 352 } },
        { EditPage::envelopesCard, "Envelopes", { 964, 0, 316, 352 } },    { EditPage::lfoCard, "LFO", { 0, 590, 500, 218 } },
        { EditPage::pitchCard, "Pitch & glide", { 512, 590, 380, 218 } }, { EditPage::voiceCard, "Voice & expression", { 904, 590, 376, 218 } },
    };
    for (const auto& c : cards)
    {
        EXPECT_EQ (page.getCard (c.card).getBounds(), c.bounds) << c.title;
        EXPECT_EQ (page.getCard (c.card).title, c.title);
    }

    const struct
    {
        juce::Component* child;
        // All in the page's coordinates, not the card's: the filter curve's x of 656 is the filter
        // card's 640 plus a margin of 16.
        juce::Rectangle<int> bounds;
    } children[] {
        { &page.getTile (2), { 16, 240, 168, 92 } },          { &page.getSourceBox(), { 198, 40, 200, 28 } },
        { &page.getShapeBox(), { 408, 40, 204, 28 } },        { &page.getWaveStack(), { 198, 76, 414, 170 } },
        { &page.getOscillatorKnob (3), { 507, 256, 103, 88 } }, { &page.getSwitch (EditPage::filterTypeSwitch), { 656, 40, 280, 28 } },
        { &page.getFilterCurve(), { 656, 76, 280, 170 } },    { &page.getFilterKnob (2), { 842, 256, 93, 88 } },
        { &page.getEnvelopeTabs(), { 980, 40, 284, 28 } },    { &page.getEnvelope(), { 980, 76, 284, 170 } },
        { &page.getEnvelopeKnob (3), { 1193, 256, 71, 88 } }, { &page.getFxRack(), { 0, 364, 1280, 214 } },
        { &page.getSwitch (EditPage::lfoTargetSwitch), { 16, 628, 468, 28 } }, { &page.getLfoView(), { 16, 664, 280, 130 } },
        { &page.getLfoKnob (1), { 394, 670, 90, 126 } },      { &page.getSwitch (EditPage::glideModeSwitch), { 528, 628, 348, 28 } },
        { &page.getPitchKnob (3), { 789, 666, 87, 134 } },    { &page.getSwitch (EditPage::voiceModeSwitch), { 920, 626, 344, 26 } },
        { &page.getSwitch (EditPage::modTargetSwitch), { 920, 658, 344, 24 } }, { &page.getVoiceKnob (2), { 1148, 690, 114, 112 } },
    };
    for (const auto& c : children)
        EXPECT_EQ (c.child->getBounds(), c.bounds) << c.child->getBounds().toString();

    // The comparison covers the order of the labels as well as their wording.
    EXPECT_EQ (page.getSwitch (EditPage::filterTypeSwitch).labels, juce::StringArray ({ "Board", "LP 24", "LP 12", "Band", "Off" }));
    EXPECT_EQ (page.getSwitch (EditPage::modTargetSwitch).labels, juce::StringArray ({ "Vibrato", "Filter", "Drive", "Rhythm", "Off" }));
    EXPECT_EQ (page.getShapeBox().getTooltip(), "Waveform. Board lets the position choose.");
    EXPECT_EQ (page.getSourceBox().getTooltip(), "Which pieces build this oscillator's waveform");
}

TEST_F (EditPageTest, KnobsReadTheSoundAsItPlays)
{
    // 2000 Hz at a neutral tone, an octave up from the board's influences.
    EXPECT_EQ (page.getFilterKnob (0).valueText(), "4.0 kHz");
    // The envelope knobs are shared between sections, so the section must be chosen before they
    // are read. Here the cutoff appears without the offset: 2.0 kHz against the filter card's 2000
    // x 2^1 = 4.0 kHz.
    page.rebuildEnvSection (1);
    EXPECT_EQ (page.getEnvelopeKnob (2).getLabel(), "Cutoff");
    EXPECT_EQ (page.getEnvelopeKnob (2).valueText(), "2.0 kHz");
    EXPECT_FALSE (page.getEnvelope().getShowSustain());

    page.rebuildEnvSection (2);
    // The pitch section and the pitch card show the same four values and must agree. The 7.4
    // semitones from SetUp round to +7; the two times come from values that SetUp leaves at their
    // defaults.
    const char* pitchTexts[] { "+7 st", "35 ms", "60 ms", "0.25 st" };
    for (int i = 0; i < 4; ++i)
    {
        EXPECT_EQ (page.getEnvelopeKnob (i).valueText(), pitchTexts[i]);
        EXPECT_EQ (page.getPitchKnob (i).valueText(), pitchTexts[i]);
    }
    EXPECT_EQ (page.getOscillatorKnob (2).valueText(), "8 ct");

    // A tone twice the neutral one doubles both cutoffs; without an offset they agree.
    setReal (*processor, "tone", 5000.0f);
    auto patch = snapshot.patch;
    patch.filterOffset = 0.0f;
    show (patch);
    page.rebuildEnvSection (1);
    EXPECT_EQ (page.getFilterKnob (0).valueText(), "4.0 kHz");
    EXPECT_EQ (page.getEnvelopeKnob (2).valueText(), "4.0 kHz");

    // The amplifier's release: the control times the sound's factor times two.
    setReal (*processor, "release", 0.5f);
    // 0.5 x 0.4 x 2 = 0.4 seconds, which the knob writes as 400 ms and the curve takes as 0.4.
    patch.release = 0.4f;
    show (patch);
    page.rebuildEnvSection (0);
    EXPECT_EQ (page.getEnvelopeKnob (3).valueText(), "400 ms");
    EXPECT_FLOAT_EQ (page.getEnvelope().getRelease(), 0.4f);
    EXPECT_TRUE (page.getEnvelope().getShowSustain());
}

TEST_F (EditPageTest, TheSubLayerTileReadsItsIntervalOrOff)
{
    EXPECT_EQ (page.getTile (0).caption, "Saw  x3");
    EXPECT_EQ (page.getTile (1).caption, "Square  +7 st  40%");
    EXPECT_EQ (page.getTile (2).caption, "Sine +12 st");
    // Twice the layer level of 0.3 set in SetUp.
    EXPECT_FLOAT_EQ (page.getTile (2).gain, 0.6f);

    // The level alone decides on "Off": 0.01 is still off and 0.02 is on, whatever the interval.
    // An interval of 0 is written without a sign.
    const struct
    {
        float level;
        int interval;
        const char* caption;
    } cases[] { { 0.01f, 12, "Off" }, { 0.0f, 7, "Off" }, { 0.02f, -12, "Sine -12 st" }, { 0.5f, 0, "Sine 0 st" } };
    for (const auto& c : cases)
    {
        // Both fields are overwritten in every row, so no row depends on the one before it.
        auto patch = snapshot.patch;
        patch.layerLevel = c.level;
        patch.layerInterval = c.interval;
        show (patch);
        EXPECT_EQ (page.getTile (2).caption, c.caption);
    }
}

TEST_F (EditPageTest, TheTilesRebindTheOscillatorControls)
{
    // The second oscillator's "Fine" shows its own value, not the first one's detune.
    setReal (*processor, "fineB", 5.0f);
    // Calls the tile's handler directly, so no mouse event or window is needed.
    page.getTile (1).onClick();
    EXPECT_EQ (page.getSelectedOscillator(), 1);
    EXPECT_TRUE (page.getTile (1).selected);
    EXPECT_FALSE (page.getTile (0).selected);
    auto& fine = page.getOscillatorKnob (2);
    EXPECT_EQ (fine.getLabel(), "Fine");
    EXPECT_EQ (fine.getParameterId(), "fineB");
    EXPECT_EQ (fine.valueText(), "+5 ct");

    // The sub layer: no boxes, no third knob, the layer's own three controls.
    page.getTile (2).onClick();
    EXPECT_FALSE (page.getSourceBox().isEnabled());
    EXPECT_FALSE (page.getShapeBox().isEnabled());
    EXPECT_EQ (page.getSourceBox().getText(), "Sine layer");
    EXPECT_EQ (page.getShapeBox().getText(), "Sine");
    // Visibility here is the component's own flag, so the check works although the page was never
    // put on a screen.
    EXPECT_FALSE (page.getOscillatorKnob (2).isVisible());
    // The null keeps each id at its knob's index; the loop skips 2, the hidden knob.
    const char* layerIds[] { "octL", "semiL", nullptr, "layerAdd" };
    for (int i : { 0, 1, 3 })
        EXPECT_EQ (page.getOscillatorKnob (i).getParameterId(), layerIds[i]);
    // This one reads the derived sound's layer level of 0.3, whereas the semitone knob below
    // follows its parameter.
    EXPECT_EQ (page.getOscillatorKnob (3).valueText(), "30%");
    setReal (*processor, "semiL", -5.0f);
    EXPECT_EQ (page.getOscillatorKnob (1).valueText(), "-5");
    // The text alone could be right with the slider still tied to the previous oscillator's
    // parameter, so the slider's position is checked as well.
    EXPECT_DOUBLE_EQ (page.getOscillatorKnob (1).getSlider().getValue(), -5.0);

    // Back on oscillator 1 the boxes follow its parameters again.
    page.getTile (0).onClick();
    EXPECT_TRUE (page.getSourceBox().isEnabled());
    EXPECT_EQ (page.getOscillatorKnob (2).getLabel(), "Detune");
    EXPECT_TRUE (page.getOscillatorKnob (2).isVisible());
    EXPECT_EQ (page.getOscillatorKnob (2).valueText(), "8 ct");
    // Written after the switch back, so the box has to follow a live change and not just the value
    // it was given on the click.
    setReal (*processor, "shapeA", 3.0f);
    EXPECT_EQ (page.getShapeBox().getText(), "Saw");
    setReal (*processor, "srcA", 2.0f);
    EXPECT_EQ (page.getSourceBox().getText(), "Whole board");
}

TEST_F (EditPageTest, TheWaveStackEasesToTheFrameOfTheMorph)
{
    auto& stack = page.getWaveStack();
    EXPECT_EQ (stack.frameText(), "Frame 1 / 14");

    // The frame is 1 plus the amount times 13, rounded: 0.4 x 13 = 5.2 gives frame 6. The stack
    // first climbs to the last frame and then comes down, so both directions are covered.
    const struct
    {
        float amount;
        const char* text;
    } cases[] { { 1.0f, "Frame 14 / 14" }, { 0.4f, "Frame 6 / 14" }, { 0.0f, "Frame 1 / 14" } };
    for (const auto& c : cases)
    {
        // This element of the preview carries the morph amount; it is all that changes between the
        // rows.
        snapshot.wavePreview[1024] = c.amount;
        page.update (snapshot);
        // The stack eases over several ticks, so the text is read only after enough of them for it
        // to land.
        for (int i = 0; i < 120; ++i)
            page.tick();
        EXPECT_EQ (stack.frameText(), c.text) << c.amount;
    }
    // Compares which colour entry the stack points at, so the check does not depend on that
    // colour's value.
    EXPECT_EQ (stack.front, &UiColours::accent);

    // The sub layer stacks fourteen equal sines.
    page.getTile (2).onClick();
    EXPECT_EQ (stack.front, &UiColours::accentSoft);
    EXPECT_EQ (stack.back, &UiColours::accent3);
    EXPECT_EQ (stack.frameText(), "Frame 1 / 14");
}

// A new morph sets the stack easing; once it has landed a frame repaints nothing, where it
// used to repaint the stack every frame. What each frame repainted kept the screen as a
// whole paint draws it.
TEST (WaveStackOnScreen, EasesToItsTargetsAndThenRepaintsNothing)
{
    test::Stage stage (430, 190);
    WaveStack stack;
    stage.place (stack, { 8, 10, 414, 170 });
    WaveStack::Wave first {}, second {};
    for (int i = 0; i < WaveStack::points; ++i)
    {
        first[(size_t) i] = std::sin ((float) i * 0.05f);
        second[(size_t) i] = i < WaveStack::points / 2 ? 0.8f : -0.8f;
    }
    test::PartialScreen screen (stage, 1.0f);
    // The targets are set inside a step of their own, so the steps in the loop account only for
    // what advance() repaints.
    screen.step ([&] { stack.setTargets (first, second, 0.6f); });
    int frames = 0;
    // The cap ends the loop if the easing never lands; the frame count check below then fails
    // instead of the test hanging.
    while (stack.isEasing() && frames < 600)
    {
        EXPECT_FALSE (screen.step ([&] { stack.advance(); }).empty());
        ++frames;
    }
    EXPECT_LT (frames, 200);
    // 0.6 x 13 = 7.8 rounds to 8, so the ninth frame.
    EXPECT_EQ (stack.frameText(), "Frame 9 / 14");
    for (int i = 0; i < 20; ++i)
        EXPECT_TRUE (screen.step ([&] { stack.advance(); }).empty()) << i;
    EXPECT_TRUE (screen.showsWholePaint());
}

TEST_F (EditPageTest, Pictures)
{
    // Leaves 10 pixels free on every side of the page, so that anything drawn outside its bounds
    // lands on the stage and is caught.
    test::Stage stage (1300, 828);
    stage.place (page, { 10, 10, 1280, 808 });
    UiSnapshot live;
    // Uses the processor's own sound here, not the hand-made one from SetUp.
    processor->getUiSnapshot (live);
    page.update (live);
    // Lets the easing finish so the pictures show a settled page.
    for (int i = 0; i < 60; ++i)
        page.tick();
    const auto board = test::paintLooks (stage, "edit-page");
    EXPECT_TRUE (test::drawnOnlyInside (board, { page.getBounds() }));
    page.getTile (2).onClick();
    page.rebuildEnvSection (1);
    for (int i = 0; i < 60; ++i)
        page.tick();
    const auto subLayer = test::paintLooks (stage, "edit-page-sub-layer");
    EXPECT_TRUE (test::drawnOnlyInside (subLayer, { page.getBounds() }));
    // The same index is taken from both sets, so the same look is compared and the difference
    // comes from the page's content.
    EXPECT_TRUE (test::imagesDiffer (board[1], subLayer[1]));   // another oscillator and envelope shown
}

} // namespace
} // namespace tavrel
