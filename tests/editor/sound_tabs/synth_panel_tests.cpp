// The synth panel with its scope, envelope and filter editors, the macro panel and the
// influence rows, on a real processor: what they bind, the effective values they show
// and how they draw.

#include "tests/support/editor/editor_harness.h"

#include "editor/panels/influence_row.h"
#include "editor/sound_tabs/macro_panel.h"
#include "editor/sound_tabs/synth_panel.h"
#include "editor/theme/colour_themes.h"
#include "editor/widgets/value_formatters.h"
#include "processor/parameters/parameter_ids.h"
#include "processor/tavrel_processor.h"
#include "synth/engine_controls.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

namespace tavrel
{
namespace
{

// Checks the synth panel, its scope, envelope and filter views, the macro knobs and the influence
// rows against a real processor, without a window. Two inputs meet in what they show: parameters,
// set in real units and read live, and the effective sound, which comes in a UiSnapshot. A test
// usually takes a snapshot, overwrites fields of its patch and passes it to update(), which leaves
// the processor's own sound alone. Results are read as value texts and getters, or painted on a
// stage. The scope eases towards its wave, so it needs tick() calls before its picture settles.
class SoundPanels : public ::testing::Test
{
protected:
    std::unique_ptr<TavrelAudioProcessor> processor = std::make_unique<TavrelAudioProcessor>();

    juce::RangedAudioParameter& parameter (const char* id) { return *processor->parameters.getParameter (id); }
    // The way back from setReal: for a choice parameter the result is the index of the choice,
    // such as 4.0 for filterType "Off".
    float realValue (const char* id) { return parameter (id).convertFrom0to1 (parameter (id).getValue()); }
    void setReal (const char* id, float value) { parameter (id).setValueNotifyingHost (parameter (id).convertTo0to1 (value)); }

    UiSnapshot currentSnapshot()
    {
        // No message loop runs here, so a pending update would stay pending. The requests are
        // passed on first and the update is then run on the spot; the other way round, it would
        // find nothing to do and the snapshot would show the sound before the last change.
        processor->passOnUpdateRequests();
        processor->handleUpdateNowIfNeeded();
        UiSnapshot snapshot;
        processor->getUiSnapshot (snapshot);
        return snapshot;
    }
};

// ---------------------------------------------------------------- the synth panel
TEST_F (SoundPanels, TheOscillatorTabsRebindTheirControls)
{
    SynthPanel panel (*processor);
    panel.setSize (1100, 300);
    setReal ("fineB", -12.0f);
    setReal ("layerAdd", 0.25f);

    const struct
    {
        int tab;
        const char* octave;
        const char* detune;       // empty: hidden
        const char* detuneLabel;
        const char* level;
        const char* levelLabel;
    } tabs[] {
        { 0, "octA", "detuneA", "Detune", "levelA", "Level" },
        { 1, "octB", "fineB", "Fine", "levelB", "Level" },
        { 2, "octL", "", "", "layerAdd", "Blend" },
    };
    for (const auto& t : tabs)
    {
        // One set of knobs and boxes serves all three tabs, so a selection has to bind them anew
        // as well as relabel them.
        panel.selectOscillator (t.tab);
        EXPECT_EQ (panel.getOctaveKnob().getParameterId(), t.octave);
        EXPECT_EQ (panel.getLevelKnob().getParameterId(), t.level);
        EXPECT_EQ (panel.getLevelKnob().getLabel(), t.levelLabel);
        EXPECT_EQ (panel.getDetuneKnob().isVisible(), juce::String (t.detune).isNotEmpty());
        // On the layer's tab the detune knob is hidden, so its binding and label are not asked
        // for.
        if (panel.getDetuneKnob().isVisible())
        {
            EXPECT_EQ (panel.getDetuneKnob().getParameterId(), t.detune);
            EXPECT_EQ (panel.getDetuneKnob().getLabel(), t.detuneLabel);
        }
        EXPECT_EQ (panel.getSourceBox().isEnabled(), t.tab != 2);
    }

    // The layer: its boxes say what it is, its scope is a sine.
    EXPECT_EQ (panel.getSourceBox().getText(), "Layer");
    EXPECT_EQ (panel.getShapeBox().getText(), "Sine");
    // The loop has left the layer's tab selected. The target is the wave the scope is easing
    // towards, so it can be read without a tick. In 256 points a sine's top lies at 64 and its
    // bottom at 192.
    const auto& wave = panel.getScope().getTarget();
    EXPECT_NEAR (wave[64], 1.0f, 1.0e-6f);
    EXPECT_NEAR (wave[192], -1.0f, 1.0e-6f);

    // Oscillator 2's tuning shows its own value, signed, not the patch's.
    panel.selectOscillator (1);
    EXPECT_EQ (panel.getDetuneKnob().valueText(), "-12 ct");
    EXPECT_EQ (panel.getSourceBox().getText(), "Black pieces");   // "srcB" starts on its second choice
    panel.getShapeBox().setSelectedItemIndex (3, juce::sendNotificationSync);
    // The shape box must write to oscillator 2 alone. A binding left over from the first tab would
    // move shapeA too.
    EXPECT_EQ (realValue ("shapeB"), 3.0f);
    EXPECT_EQ (realValue ("shapeA"), 0.0f);
}

// The cutoff shown is the one the voices start their filter from, for any tone, board
// cutoff and filter offset: the scale the voices apply, times the patch's cutoff.
TEST_F (SoundPanels, TheShownCutoffIsTheOneTheVoicesPlay)
{
    SynthPanel panel (*processor);
    // The filter envelope's tab, where knob 2 is bound to the tone.
    panel.selectEnvelope (1);
    const struct
    {
        // Tone and cutoff are in Hz, the offset in octaves. At a tone of 2500 with no offset the
        // scale is 1, so the first row shows its 3000 Hz unchanged; an offset of one octave would
        // double that.
        float tone, cutoff, filterOffset;
    } settings[] { { 2500.0f, 3000.0f, 0.0f }, { 150.0f, 20000.0f, -8.0f }, { 16000.0f, 10.0f, 8.0f },
                   { 777.7f, 1234.5f, 1.3f }, { 4321.0f, 311.1f, -2.7f }, { 2499.0f, 9000.0f, 0.01f } };
    for (const auto& s : settings)
    {
        SCOPED_TRACE (juce::String (s.tone) + " Hz tone, " + juce::String (s.cutoff) + " Hz, " + juce::String (s.filterOffset) + " oct");
        setReal ("tone", s.tone);
        auto snapshot = currentSnapshot();
        // The snapshot is a local copy, so cutoff and offset can be set freely, while the tone
        // goes through its parameter.
        snapshot.patch.cutoff = s.cutoff;
        snapshot.patch.filterOffset = s.filterOffset;
        panel.update (snapshot);
        // Read back from the processor instead of taken from the table: the trip through 0 to 1
        // may leave a tone such as 777.7 a little off, and the comparisons below are exact.
        const float tone = processor->values[ParamIds::tone];
        const float played = cutoffScale (tone, s.filterOffset) * s.cutoff;
        EXPECT_EQ (panel.getFilterCurve().getCutoff(), played);
        EXPECT_EQ (panel.getCutoffKnob().valueText(), formatHertz (played));
        // The filter envelope's tab shows the cutoff before the board's influences move it.
        EXPECT_EQ (panel.getEnvelopeKnob (2).valueText(), formatHertz (cutoffScale (tone, 0.0f) * s.cutoff));
    }
}

TEST_F (SoundPanels, ValueTextsShowTheEffectiveSound)
{
    SynthPanel panel (*processor);
    auto snapshot = currentSnapshot();
    // The patch values are picked so that the texts have to round or scale: 11.6 becomes "12 ct",
    // 1.26 "1.3 oct" and 0.126 "0.13 st".
    snapshot.patch.cutoff = 3000.0f;
    snapshot.patch.filterOffset = 1.0f;
    snapshot.patch.detune = 11.6f;
    snapshot.patch.levelB = 0.42f;
    snapshot.patch.release = 0.3f;
    snapshot.patch.filterEnv = 1.26f;
    snapshot.patch.pitchEnv = -7.0f;
    snapshot.patch.vibratoDepth = 0.126f;
    setReal ("tone", 2500.0f);
    setReal ("release", 1.0f);
    panel.update (snapshot);

    // 3000 Hz raised by one octave is 6000 Hz, and a tone of 2500 leaves it there.
    EXPECT_EQ (panel.getCutoffKnob().valueText(), "6.0 kHz");
    // No tab has been selected yet, so this is the first oscillator, whose detune text comes from
    // the patch. The second oscillator's tuning shows its own parameter instead.
    EXPECT_EQ (panel.getDetuneKnob().valueText(), "12 ct");
    // 0.3 s x 2 x 1.0 = 0.6 s, with the release parameter at 1.0.
    EXPECT_EQ (panel.getEnvelopeKnob (3).valueText(), "600 ms");   // "release" x the patch's x 2
    panel.selectOscillator (1);
    EXPECT_EQ (panel.getLevelKnob().valueText(), "42%");

    const struct
    {
        int tab;
        std::array<const char*, 4> ids, texts;
    } envelopes[] {
        { 1, { "fenvAmt", "fdecay", "tone", "res" }, { "1.3 oct", nullptr, "3.0 kHz", nullptr } },   // no filter offset here
        { 2, { "pitchAmt", "pitchTime", "glide", "vibrato" }, { "-7 st", nullptr, nullptr, "0.13 st" } },
    };
    for (const auto& e : envelopes)
    {
        panel.selectEnvelope (e.tab);
        for (int i = 0; i < 4; ++i)
        {
            EXPECT_EQ (panel.getEnvelopeKnob (i).getParameterId(), e.ids[(size_t) i]) << e.tab;
            // A null text marks a knob of which only the binding is checked.
            if (e.texts[(size_t) i] != nullptr)
            {
                EXPECT_EQ (panel.getEnvelopeKnob (i).valueText(), e.texts[(size_t) i]) << e.tab;
            }
        }
    }

    // The filter curve and the envelope draw the same effective sound.
    EXPECT_FLOAT_EQ (panel.getFilterCurve().getCutoff(), 6000.0f);
    // The loop ended on the pitch envelope's tab, so the view draws the pitch envelope's time as
    // its decay and has no sustain. No update() came after the selection: the panel still works
    // from the snapshot it was given last.
    EXPECT_FLOAT_EQ (panel.getEnvelope().getDecay(), snapshot.patch.pitchEnvTime);
    EXPECT_FALSE (panel.getEnvelope().getShowSustain());
}

TEST_F (SoundPanels, ThePowerSwitchTurnsTheFilterOffAndBackToTheBoard)
{
    SynthPanel panel (*processor);
    setReal ("filterType", 2.0f);   // "Low pass 12"
    EXPECT_EQ (panel.getFilterTypeBox().getText(), "Low pass 12");
    // The handler is called directly, with no click to flip the button first. From 2 it goes to 4,
    // "Off", and the second call gives 0, the board's choice, not the 2 that was set before.
    panel.getFilterPower().onClick();
    EXPECT_EQ (realValue ("filterType"), 4.0f);
    EXPECT_EQ (panel.getFilterTypeBox().getText(), "Off");
    panel.getFilterPower().onClick();
    EXPECT_EQ (realValue ("filterType"), 0.0f);

    // Lit while the sound's filter plays, whatever the parameter says.
    auto snapshot = currentSnapshot();
    // The parameter stays at 0 from here on and only the patch's filter type changes, so the light
    // can only be following the sound.
    snapshot.patch.filterType = filterOff;
    panel.update (snapshot);
    EXPECT_FALSE (panel.getFilterPower().getToggleState());
    snapshot.patch.filterType = bandPass;
    panel.update (snapshot);
    EXPECT_TRUE (panel.getFilterPower().getToggleState());
    EXPECT_EQ (panel.getFilterCurve().getFilterType(), bandPass);
}

TEST_F (SoundPanels, TheEffectSwitchesAreBoundToTheirParameters)
{
    SynthPanel panel (*processor);
    const char* ids[] { "fxChorus", "fxDelay", "fxReverb", "fxDist", "fxComp" };
    const char* names[] { "Chorus", "Delay", "Reverb", "Distortion", "Compressor" };
    for (int i = 0; i < 5; ++i)
    {
        auto& toggle = panel.getFxToggle (i);
        EXPECT_EQ (toggle.getButtonText(), names[i]);
        EXPECT_TRUE (toggle.getToggleState());
        // The synchronous notification writes the parameter before the call returns, so it can be
        // read on the next line without pumping messages.
        toggle.setToggleState (false, juce::sendNotificationSync);
        EXPECT_EQ (realValue (ids[i]), 0.0f) << ids[i];
    }
}

TEST_F (SoundPanels, TheScopeDrawsTheWaveTheSynthesizerPlays)
{
    SynthPanel panel (*processor);
    panel.setSize (1100, 300);
    const auto snapshot = currentSnapshot();
    panel.update (snapshot);
    // The shown wave moves part of the way per tick; 120 ticks bring it within the 0.0001 allowed
    // below.
    for (int frame = 0; frame < 120; ++frame)
        panel.tick();

    // Oscillator A's table as the sound blends it, point for point.
    const auto& preview = snapshot.wavePreview;
    const auto& shown = panel.getScope().getShown();
    float peak = 0.0f;
    for (size_t i = 0; i < 256; ++i)
    {
        // Two tables of 256 points follow one another, and the value at index 1024 blends them: 0
        // gives the first, 1 the second and 0.5 the point halfway between.
        EXPECT_NEAR (shown[i], preview[i] + (preview[256 + i] - preview[i]) * preview[1024], 1.0e-4f) << i;
        peak = juce::jmax (peak, std::abs (shown[i]));
    }
    // The wave is divided by its peak below, which means nothing for a wave that is almost silent,
    // so the test stops here in that case.
    ASSERT_GT (peak, 0.1f);

    // Scaled to 0.9 of the height whatever its level: the line's ink spans that share.
    auto& scope = panel.getScope();
    const auto image = test::paintComponent (scope, 2.0f);
    const auto ink = test::inkBounds (image, juce::Colours::transparentBlack, 100);
    float top = 1.0e9f, bottom = -1.0e9f;
    for (size_t i = 0; i < 256; ++i)
    {
        // The sign is turned because y grows downwards, and dividing by the peak puts the wave
        // within -1 to 1.
        top = juce::jmin (top, -shown[i] / peak);
        bottom = juce::jmax (bottom, -shown[i] / peak);
    }
    // Half the swing is 0.45 of the height less 8. For a scope 108 high and a wave from -1 to 1
    // that is 2 x 100 x 0.45 x 2 = 180 pixels in the doubled picture.
    const float span = (bottom - top) * ((float) scope.getHeight() - 8.0f) * 0.45f * 2.0f;   // at scale 2
    EXPECT_GE ((float) ink.getHeight(), span - 2.0f);
    EXPECT_LE ((float) ink.getHeight(), span + 14.0f);   // and the glow around the line
    // The line must run across nearly the whole width: the 12 pixels allowed are 6 units at scale
    // 2.
    EXPECT_GT (ink.getWidth(), scope.getWidth() * 2 - 12);

    // Another oscillator eases toward its own wave over the next frames.
    const auto before = shown;
    panel.selectOscillator (1);
    panel.tick();
    EXPECT_NE (panel.getScope().getShown(), before);
}

TEST_F (SoundPanels, ThePanelInPictures)
{
    test::Stage stage (1120, 320);
    SynthPanel panel (*processor);
    stage.place (panel, { 10, 10, 1100, 300 });
    panel.update (currentSnapshot());
    // The frames let the scope come to rest on its wave, so the picture does not catch it on the
    // way.
    for (int frame = 0; frame < 60; ++frame)
        panel.tick();
    const auto first = test::paintLooks (stage, "synth-panel");
    EXPECT_TRUE (test::drawnOnlyInside (first, { panel.getBounds() }));

    panel.selectOscillator (2);
    panel.selectEnvelope (1);
    for (int frame = 0; frame < 60; ++frame)
        panel.tick();
    const auto layer = test::paintLooks (stage, "synth-panel-layer-filter-envelope");
    EXPECT_TRUE (test::drawnOnlyInside (layer, { panel.getBounds() }));
    // Both sets hold their looks in the same order, so the same look is compared before and after
    // the change of tabs.
    EXPECT_TRUE (test::imagesDiffer (first[1], layer[1]));
}

// ---------------------------------------------------------------- envelope and filter editors
TEST_F (SoundPanels, EnvelopeHandlesFollowTheEnvelopeMode)
{
    EnvelopeView view;
    const struct
    {
        int mode;
        // For each handle, the parameter it moves sideways and then the one it moves up and down;
        // null means that this direction moves nothing.
        const char* ids[3][2];
    } modes[] {
        { 0, { { "attack", nullptr }, { "decay", "sustain" }, { "release", nullptr } } },
        { 1, { { nullptr, "fenvAmt" }, { "fdecay", nullptr }, { nullptr, nullptr } } },
        { 2, { { nullptr, "pitchAmt" }, { "pitchTime", nullptr }, { nullptr, nullptr } } },
    };
    // A missing parameter gives an empty string, and so does a juce::String made from a null
    // pointer, so null entries in the table match empty sides of a handle.
    const auto idOf = [] (const juce::RangedAudioParameter* p) { return p == nullptr ? juce::String() : p->getParameterID(); };
    for (const auto& m : modes)
    {
        view.bindMode (processor->parameters, m.mode);
        // All modes have three handles; in the filter and pitch modes the third is there but moves
        // nothing. The size is asserted because the loop indexes up to 2.
        ASSERT_EQ (view.getHandles().size(), 3u);
        for (size_t i = 0; i < 3; ++i)
        {
            EXPECT_EQ (idOf (view.getHandles()[i].horizontal), juce::String (m.ids[i][0])) << m.mode << " " << i;
            EXPECT_EQ (idOf (view.getHandles()[i].vertical), juce::String (m.ids[i][1])) << m.mode << " " << i;
        }
    }
    // An identifier the tree does not know leaves that side empty.
    EXPECT_TRUE (makeEnvelopeHandle (processor->parameters, "noSuchThing", {}).isInert());
}

TEST_F (SoundPanels, TheEnvelopeAndTheFilterDropChangesTooSmallToSee)
{
    EnvelopeView envelope;
    envelope.setEnvelope (0.1f, 0.5f, 0.5f, 0.4f, true);
    envelope.setEnvelope (0.1002f, 0.5002f, 0.5f, 0.4f, true);   // 0.0004 in all
    EXPECT_FLOAT_EQ (envelope.getAttack(), 0.1f);
    // Attack, decay and sustain are now 0.0002 each from the values last accepted, 0.0006 in all,
    // and that gets through. Measured from the dropped call it would be just 0.0002, so small
    // steps add up and a slow drift is not lost.
    envelope.setEnvelope (0.1002f, 0.5002f, 0.5002f, 0.4f, true);
    EXPECT_FLOAT_EQ (envelope.getAttack(), 0.1002f);
    // The sustain flag alone is reason enough to take the change, however close the numbers are.
    envelope.setEnvelope (0.1002f, 0.5002f, 0.5002f, 0.4f, false);
    EXPECT_FALSE (envelope.getShowSustain());

    FilterCurve curve;
    // A new curve stands at 2000 Hz, and 1 Hz with 0.0015 of resonance is too little to move it.
    // Further down a change of type passes with the cutoff unmoved, and so does a step of 2 Hz.
    curve.setFilter (0, 2001.0f, 0.2015f);
    EXPECT_FLOAT_EQ (curve.getCutoff(), 2000.0f);
    curve.setFilter (1, 2000.0f, 0.2f);
    EXPECT_EQ (curve.getFilterType(), 1);
    curve.setFilter (1, 2002.0f, 0.2f);
    EXPECT_FLOAT_EQ (curve.getCutoff(), 2002.0f);
}

TEST_F (SoundPanels, TheFilterResponseHasTheShapeOfItsType)
{
    // The curve's types are numbered one below the filterType parameter, whose 0 is the board's
    // choice: here 0 and 1 are the low passes of 24 and 12 dB, 2 the band pass and 3 off, where
    // the parameter has 2 for "Low pass 12" and 4 for "Off".
    const auto db = [] (int type, float hz) { return filterResponseDecibels (type, 1000.0f, 0.2f, hz); };
    EXPECT_NEAR (db (0, 30.0f), 0.0f, 0.1f);            // low passes pass the lows
    // Three octaves above the cutoff the slopes give about -72 and -36 dB, 36 apart, so the 20
    // asked for leaves room for the resonance.
    EXPECT_LT (db (0, 8000.0f), db (1, 8000.0f) - 20.0f);   // and 24 falls twice as steeply as 12
    EXPECT_NEAR (db (1, 8000.0f), -36.0f, 1.0f);          // 12 dB an octave, three octaves up
    EXPECT_GT (db (2, 1000.0f), db (2, 100.0f) + 15.0f);  // a band pass peaks at the cutoff
    EXPECT_GT (db (2, 1000.0f), db (2, 10000.0f) + 15.0f);
    EXPECT_EQ (db (3, 5000.0f), 0.0f);                    // off is flat
    // A band pass lets nothing through at 0 Hz, and the logarithm of zero has no finite value, so
    // the result is held at the floor.
    EXPECT_EQ (filterResponseDecibels (2, 1000.0f, 0.2f, 0.0f), -100.0f);   // silence floors at -100

    test::Stage stage (640, 160);
    FilterCurve curves[4];
    for (int type = 0; type < 4; ++type)
    {
        curves[type].setFilter (type, 1200.0f, type == 1 ? 0.9f : 0.3f);
        stage.place (curves[type], { 10 + 156 * type, 10, 150, 140 });
    }
    curves[0].setHandles ({ makeEnvelopeHandle (processor->parameters, "tone", "res") });
    // The move goes straight to the view, in its own coordinates, so that the picture below shows
    // the handle as hovered. The curve was placed before, since the handle's position depends on
    // its size.
    curves[0].mouseMove (test::mouseEventFor (curves[0], curves[0].handlePositions()[0], {}, {}));
    EXPECT_EQ (curves[0].getHoverIndex(), 0);
    test::paintLooks (stage, "filter-curves");
}

TEST_F (SoundPanels, EnvelopesInPictures)
{
    test::Stage stage (660, 160);
    EnvelopeView amp, filter, pitch;
    amp.bindMode (processor->parameters, 0);
    filter.bindMode (processor->parameters, 1);
    pitch.bindMode (processor->parameters, 2);
    // Attack, decay, sustain level, release, and whether a sustain is shown.
    amp.setEnvelope (0.05f, 0.6f, 0.55f, 0.8f, true);
    filter.setEnvelope (0.003f, 0.4f, 0.0f, 0.05f, false);
    pitch.setEnvelope (0.003f, 0.08f, 0.0f, 0.05f, false);
    stage.place (amp, { 10, 10, 210, 140 });
    stage.place (filter, { 225, 10, 210, 140 });
    stage.place (pitch, { 440, 10, 210, 140 });

    // The peak at the top; in amplifier mode the sustain at its level, then back to the baseline.
    const auto points = amp.handlePositions();
    EXPECT_FLOAT_EQ (points[0].y, 10.0f);
    // The view is 140 high with 10 kept free above and below, so the baseline is at 130 and the
    // peak at 10. A sustain of 0.55 takes 66 of the 120 between them and lies at y 64.
    EXPECT_NEAR (points[1].y, 130.0f - 120.0f * 0.55f, 1.0e-3f);
    EXPECT_FLOAT_EQ (points[2].y, 130.0f);
    EXPECT_LE (points[2].x, 200.0f);   // the whole envelope fits
    // Without a sustain the decay runs right down to the baseline.
    EXPECT_FLOAT_EQ (filter.handlePositions()[1].y, 130.0f);
    test::paintLooks (stage, "envelopes");
}

// ---------------------------------------------------------------- macros
TEST_F (SoundPanels, TwelveMacroKnobsInTheirColumns)
{
    MacroPanel panel (*processor);
    panel.setSize (1000, 140);
    const auto& knobs = panel.getKnobs();
    ASSERT_EQ (knobs.size(), 12u);
    // 1000 less a margin of 16 on both sides is 968, and a twelfth of that is 80 in whole pixels.
    // The last knob thus starts at 16 + 11 x 80 = 896.
    EXPECT_EQ (panel.columnWidth(), 80);
    EXPECT_EQ (knobs[0]->getBounds(), juce::Rectangle<int> (16, 34, 80, 98));
    EXPECT_EQ (knobs[11]->getX(), 896);
    const auto output = panel.groupCaptionArea (4);
    // The last group holds the last two columns, 816 to 976, and its caption keeps 8 pixels clear
    // at both ends.
    EXPECT_EQ (output.getX(), 824);
    EXPECT_EQ (output.getRight(), 968);

    juce::StringArray labels;
    // Id and label are joined so that a single comparison covers the order, the binding and the
    // caption; several differ, such as "reverb" shown as "Space".
    for (const auto& knob : knobs)
        labels.add (knob->getParameterId() + "/" + knob->getLabel());
    EXPECT_EQ (labels, juce::StringArray ({ "tone/Tone", "attack/Attack", "release/Release", "drive/Drive", "width/Width",
                                            "octave/Octave", "reverb/Space", "delay/Echo", "influence/Board",
                                            "mutation/Mutation", "moves/Move sfx", "volume/Level" }));

    setReal ("volume", -6.0f);
    setReal ("attack", 1.0f);
    setReal ("octave", 1.0f);
    EXPECT_EQ (knobs[11]->valueText(), "-6.0 dB");
    EXPECT_EQ (knobs[1]->valueText(), "x1.00");
    EXPECT_EQ (knobs[5]->valueText(), "+1");
    // The tone was not set here, so this is its default of 2500 Hz.
    EXPECT_EQ (knobs[0]->valueText(), "2.5 kHz");

    panel.setSize (20, 100);   // narrower than its margins: columns of nothing
    // 20 less the margins of 32 is negative, and the width is held at 0 instead of handing the
    // knobs a negative one.
    EXPECT_EQ (panel.columnWidth(), 0);
    EXPECT_EQ (knobs[3]->getWidth(), 0);

    test::Stage stage (1020, 160);
    stage.place (panel, { 10, 10, 1000, 140 });
    test::paintLooks (stage, "macro-panel");
}

// ---------------------------------------------------------------- influence rows
TEST_F (SoundPanels, InfluenceRowsAreBoundAndExplainThemselves)
{
    const char* tooltips[] {
        "How much material on the board shapes the sound", "How much space on the board shapes the sound",
        "How much king safety on the board shapes the sound", "How much mobility on the board shapes the sound",
        "How much center control on the board shapes the sound", "How much piece activity on the board shapes the sound",
    };
    const float defaults[] { 0.7f, 0.5f, 0.6f, 0.5f, 0.5f, 0.5f };
    // The tooltips and defaults above are matched to the rows by index, so they have to keep the
    // order and number of influenceRowDefinitions.
    for (size_t i = 0; i < influenceRowDefinitions.size(); ++i)
    {
        const auto& definition = influenceRowDefinitions[i];
        InfluenceRow row (processor->parameters, definition.parameterId, definition.label, definition.pieceType);
        EXPECT_EQ (row.getSlider().getTooltip(), tooltips[i]);
        EXPECT_NEAR (row.getSlider().getValue(), defaults[i], 1.0e-6);
        row.getSlider().setValue (0.25, juce::sendNotificationSync);
        EXPECT_NEAR (realValue (definition.parameterId), 0.25f, 1.0e-6f);
    }

    BoardFeatures features;
    features.material = -0.4f;
    features.space = 0.1f;
    features.kingDanger = 0.2f;
    features.mobility = 0.3f;
    features.centre = 0.5f;
    features.activity = 0.6f;
    // Material comes in as -0.4 and counts as 0.4, since a bar shows how much and not for which
    // side. The six amounts must stand in the order of the rows.
    EXPECT_EQ (influenceAmounts (features), (std::array<float, 6> { 0.4f, 0.1f, 0.2f, 0.3f, 0.5f, 0.6f }));
}

TEST_F (SoundPanels, TheBoardBarIsHeldToTheRowAndIgnoresTinyChanges)
{
    test::Stage stage (380, 40);
    InfluenceRow row (processor->parameters, "infKing", "King safety", 6);
    stage.place (row, { 10, 5, 344, 30 });
    const auto paintWith = [&] (float amount) {
        row.setBoardAmount (amount);
        return test::paintComponent (stage, 2.0f);
    };
    // The declarators are evaluated from left to right, so the row is left holding -0.2, which the
    // checks below start from.
    const auto full = paintWith (1.0f), beyond = paintWith (1.4f), none = paintWith (0.0f), below = paintWith (-0.2f);
    EXPECT_FALSE (test::imagesDiffer (full, beyond));
    EXPECT_FALSE (test::imagesDiffer (none, below));
    EXPECT_TRUE (test::imagesDiffer (full, none));

    EXPECT_FALSE (row.setBoardAmount (-0.2f + 0.003f));
    // The row keeps the amount as it was given, -0.2, and holds it to the bar's range only when
    // drawing. The step of 0.003 was refused, so the value has not moved.
    EXPECT_FLOAT_EQ (row.boardAmount, -0.2f);
    EXPECT_FALSE (row.setBoardAmount (std::nanf ("")));
    // An ordinary amount still gets through after the NaN, so the refused value has not stuck in
    // the row.
    EXPECT_TRUE (row.setBoardAmount (0.3f));

    test::Stage rows (380, 6 * 33 + 10);
    // Declared after the stage, so the rows go first. Holding them by pointer keeps their
    // addresses fixed while the vector grows, which the stage relies on once they are its
    // children.
    std::vector<std::unique_ptr<InfluenceRow>> all;
    for (size_t i = 0; i < influenceRowDefinitions.size(); ++i)
    {
        const auto& definition = influenceRowDefinitions[i];
        auto& row = *all.emplace_back (std::make_unique<InfluenceRow> (processor->parameters, definition.parameterId,
                                                                         definition.label, definition.pieceType));
        rows.place (row, { 10, 5 + 33 * (int) i, 344, 30 });
        // The amounts climb from 0.15 to 0.9, all below 1, so the six bars have different lengths
        // in the picture.
        row.setBoardAmount (0.15f * (float) (i + 1));
    }
    test::paintLooks (rows, "influence-rows");
}

} // namespace
} // namespace tavrel
