// The effects rack: its layout by weight, the knobs' value texts, the glyphs as they
// follow the sound and the switches; the sine the waveform previews share.

#include "tests/support/editor/editor_harness.h"
#include "tests/support/editor/partial_screen.h"

#include "editor/sound_tabs/sine_table.h"
#include "editor/sound_tabs/fx_rack.h"
#include "editor/theme/colour_themes.h"
#include "processor/snapshot/ui_snapshot.h"
#include "processor/tavrel_processor.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

namespace tavrel
{
namespace
{

class EffectsRack : public ::testing::Test
{
protected:
    std::unique_ptr<TavrelAudioProcessor> processor = std::make_unique<TavrelAudioProcessor>();
    FxRack rack { *processor };

    void setReal (const char* id, float value)
    {
        auto& p = *processor->parameters.getParameter (id);
        p.setValueNotifyingHost (p.convertTo0to1 (value));
    }

    FxRack::Section& section (int index) { return *rack.getSections()[(size_t) index]; }
};

TEST_F (EffectsRack, SharesItsWidthByWeightWithTwelvePixelGaps)
{
    // Weights 3, 2, 3, 2, 2 over 1280 - 48 pixels: a unit of 102.67.
    const int lefts[] { 0, 320, 537, 857, 1074 };
    const int widths[] { 308, 205, 308, 205, 205 };
    const struct
    {
        int height, glyphHeight, knobTop, knobHeight;
    } racks[] { { 176, 40, 82, 88 }, { 214, 72, 118, 88 }, { 199, 40, 82, 111 }, { 200, 72, 118, 88 } };

    for (const auto& r : racks)
    {
        rack.setSize (1280, r.height);
        for (int i = 0; i < 5; ++i)
        {
            auto& s = section (i);
            const int x = lefts[i], d = widths[i];
            EXPECT_EQ (s.card.getBounds(), juce::Rectangle<int> (x, 0, d, r.height)) << i;
            EXPECT_EQ (s.toggle.getBounds(), juce::Rectangle<int> (x + d - 52, 9, 36, 18)) << i;
            EXPECT_EQ (s.glyph.getBounds(), juce::Rectangle<int> (x + 14, 36, d - 28, r.glyphHeight)) << r.height;

            const int knobWidth = (d - 16) / (int) s.knobs.size();
            for (size_t k = 0; k < s.knobs.size(); ++k)
                EXPECT_EQ (s.knobs[k]->getBounds(), juce::Rectangle<int> (x + 8 + (int) k * knobWidth, r.knobTop, knobWidth, r.knobHeight))
                    << r.height << " " << i << " " << k;
        }
        EXPECT_EQ (rack.getFreezeButton().getBounds(), juce::Rectangle<int> (857 + 205 - 118, 8, 60, 20));
    }

    // A rack too narrow for its gaps still lays out, with empty cards.
    rack.setSize (30, 176);
    for (const auto& s : rack.getSections())
        EXPECT_GE (s->card.getWidth(), 0);
}

TEST_F (EffectsRack, NamesItsSectionsSwitchesAndKnobs)
{
    const char* titles[] { "Distortion", "Chorus", "Delay", "Reverb", "Dynamics" };
    for (int i = 0; i < 5; ++i)
    {
        EXPECT_EQ (section (i).card.title, titles[i]);
        EXPECT_EQ (section (i).toggle.getTooltip(), "Turn " + juce::String (titles[i]) + " on / off");
    }
    EXPECT_EQ (rack.getFreezeButton().getTooltip(), "Freeze the reverb tail: it holds forever while you play over it");

    // The switches and "Freeze" follow their parameters, both ways.
    setReal ("fxDelay", 0.0f);
    EXPECT_FALSE (section (2).toggle.getToggleState());
    section (2).toggle.setToggleState (true, juce::sendNotificationSync);
    EXPECT_GT (processor->parameters.getRawParameterValue ("fxDelay")->load(), 0.5f);
    setReal ("freeze", 1.0f);
    EXPECT_TRUE (rack.getFreezeButton().getToggleState());
}

TEST_F (EffectsRack, KnobsWriteTheirValueTexts)
{
    const struct
    {
        int section, knob;
        const char* parameter;
        float value;
        const char* label;
        const char* text;
    } cases[] {
        { 0, 0, "drive", 0.35f, "Drive", "35%" },
        { 0, 2, "wobbleAdd", 0.0f, "Tape", "0%" },
        { 1, 0, "chorusAmt", 1.5f, "Amount", "x1.50" },
        { 2, 1, "delayFb", 0.0f, "Feedback", "+0%" },
        { 2, 1, "delayFb", -0.25f, "Feedback", "-25%" },
        { 2, 2, "delayTime", 0.0f, "Time", "Board" },
        { 2, 2, "delayTime", 1.0f, "Time", "1/8" },
        { 2, 2, "delayTime", 2.0f, "Time", "1/8." },
        { 2, 2, "delayTime", 3.0f, "Time", "1/4" },
        { 2, 2, "delayTime", 4.0f, "Time", "1/8T" },
        { 2, 2, "delayTime", 5.0f, "Time", "1/4." },
        { 3, 1, "size", 0.0f, "Size", "+0%" },
        { 4, 1, "haasAdd", 12.5f, "Haas", "12.5 ms" },
        { 4, 1, "haasAdd", 0.0f, "Haas", "0.0 ms" },
    };
    for (const auto& c : cases)
    {
        setReal (c.parameter, c.value);
        auto& knob = *section (c.section).knobs[(size_t) c.knob];
        EXPECT_EQ (knob.getParameterId(), c.parameter);
        EXPECT_EQ (knob.getLabel(), c.label);
        EXPECT_EQ (knob.valueText(), c.text) << c.parameter << " " << c.value;
    }
}

TEST_F (EffectsRack, GlyphsFollowTheSoundAndTheSwitches)
{
    UiSnapshot snapshot;
    snapshot.patch.drive = 0.2f;
    snapshot.patch.fxDrive = 0.6f;
    snapshot.patch.lofi = 0.3f;
    snapshot.patch.delayMix = 0.4f;
    snapshot.patch.delayFeedback = 0.7f;
    snapshot.patch.haas = 12.5f;
    setReal ("fxReverb", 0.0f);
    rack.update (snapshot);

    const struct
    {
        int section;
        float a, b;
        bool on;
    } cases[] { { 0, 0.6f, 0.3f, true }, { 2, 0.4f, 0.7f, true }, { 3, 0.0f, 0.7f, false }, { 4, 0.0f, 0.5f, true } };
    for (const auto& c : cases)
    {
        const auto& glyph = section (c.section).glyph;
        EXPECT_FLOAT_EQ (glyph.values().a, c.a) << c.section;
        EXPECT_FLOAT_EQ (glyph.values().b, c.b) << c.section;
        EXPECT_EQ (glyph.isOn(), c.on) << c.section;
    }

    // The phase moves a thirtieth per frame, counted exactly however long it runs.
    for (int frame = 0; frame < 90; ++frame)
        rack.tick();
    EXPECT_EQ (section (1).glyph.phase(), 3.0);
}

TEST (FxGlyphs, LofiQuantisesTheDriveCurveDownToFourSteps)
{
    const struct
    {
        float lofi;
        int steps;
    } cases[] { { 0.0f, 0 }, { 0.02f, 0 }, { 0.03f, 23 }, { 0.5f, 12 }, { 0.8f, 4 }, { 0.9f, 4 }, { 1.0f, 4 } };
    for (const auto& c : cases)
        EXPECT_EQ (distortionCurveSteps (c.lofi), c.steps) << c.lofi;
}

TEST (FxGlyphs, EchoesNeitherAllVanishNorAllStayFull)
{
    const auto none = delayEchoShares (0.35f, 0.0f), full = delayEchoShares (0.35f, 1.0f);
    EXPECT_FLOAT_EQ (none[0], 1.0f);   // a mix of 0.35 puts the first echo at full height
    EXPECT_FLOAT_EQ (none[1] / none[0], 0.05f);
    EXPECT_FLOAT_EQ (full[6] / full[5], 0.95f);
    EXPECT_LT (full[6], full[0]);
    EXPECT_FLOAT_EQ (delayEchoShares (0.0f, 0.5f)[0], 0.65f * 0.3f + 0.35f);
}

TEST (FxGlyphs, ABypassedEffectIsDrawnFaintlyUnderItsCaption)
{
    const test::ScopedTheme theme (defaultThemeIndex);
    test::Stage stage (220, 80);
    FxGlyph on (FxGlyph::distortion), off (FxGlyph::distortion);
    on.show ({ 0.5f, 0.0f }, true);
    off.show ({ 0.5f, 0.0f }, false);
    const auto paintAlone = [&stage] (FxGlyph& glyph) {
        stage.place (glyph, { 10, 10, 200, 60 });
        auto image = test::paintComponent (stage, 2.0f);
        stage.removeChildComponent (&glyph);
        return image;
    };
    const auto lit = paintAlone (on), bypassed = paintAlone (off);

    // The lit curve is drawn in the full accent; at a quarter strength nothing reaches it.
    const auto accent = uiColours().accent;
    EXPECT_GT (test::countPixelsNear (lit, accent, 40), 100);
    EXPECT_EQ (test::countPixelsNear (bypassed, accent, 40), 0);

    // "Bypassed" is written across the middle, where the lit glyph has only its curve.
    const juce::Rectangle<int> middle { 2 * 10 + 150, 2 * 10 + 50, 60, 20 };
    EXPECT_TRUE (test::imagesDiffer (lit.getClippedImage (middle), bypassed.getClippedImage (middle), 10));
}

// The rack as the full view shows it (1280 x 176) and as the edit page does (1280 x 214),
// with a sound of every effect, the delay bypassed and the animation some frames in.
TEST_F (EffectsRack, Pictures)
{
    UiSnapshot snapshot;
    auto& patch = snapshot.patch;
    patch.fxDrive = 0.55f;
    patch.lofi = 0.5f;
    patch.chorus = 0.6f;
    patch.width = 0.9f;
    patch.delayMix = 0.3f;
    patch.delayFeedback = 0.6f;
    patch.reverbMix = 0.4f;
    patch.reverbSize = 0.8f;
    patch.ott = 1.2f;
    patch.haas = 12.5f;
    setReal ("fxDelay", 0.0f);
    setReal ("haasAdd", 12.5f);
    setReal ("delayFb", -0.25f);
    rack.update (snapshot);
    for (int frame = 0; frame < 20; ++frame)
        rack.tick();

    for (const int height : { 176, 214 })
    {
        test::Stage stage (1300, height + 20);
        stage.place (rack, { 10, 10, 1280, height });
        EXPECT_TRUE (test::drawnOnlyInside (test::paintLooks (stage, "fx-rack-" + juce::String (height)), { rack.getBounds() }));
        stage.removeChildComponent (&rack);
    }
}

TEST (SineTable, HoldsOnePeriod)
{
    const auto& table = sineTable();
    EXPECT_EQ (table[0], 0.0f);
    EXPECT_EQ (table[64], 1.0f);
    EXPECT_EQ (table[192], -1.0f);
    EXPECT_NEAR (table[32], std::sqrt (0.5f), 1.0e-7f);
}


// A frame moves only what the phase draws: the chorus's lines while they have depth, the
// delay's lit echo as it passes on, the Haas discs; the drive's curve and the reverb's
// decay stand still, on or bypassed. A screen that paints only what each frame asked for
// keeps the picture a whole paint draws, at the window's scale and at twice that.
TEST (FxGlyphs, AFrameRepaintsOnlyWhatThePhaseMoves)
{
    const struct
    {
        FxGlyph::Kind kind;
        FxGlyph::Values values;
        bool moves;
        juce::Rectangle<int> within;   // where the moving parts lie, in the glyph of 200 x 60
    } cases[] { { FxGlyph::distortion, { 0.6f, 0.3f }, false, {} },
                { FxGlyph::reverb, { 0.4f, 0.8f }, false, {} },
                { FxGlyph::chorus, { 0.0f, 0.9f }, false, {} },
                { FxGlyph::chorus, { 0.6f, 0.9f }, true, { 0, 0, 200, 60 } },
                { FxGlyph::delay, { 0.3f, 0.6f }, true, { 0, 0, 200, 60 } },
                { FxGlyph::dynamics, { 1.2f, 0.5f }, true, { 0, 8, 200, 12 } } };
    for (const float scale : { 0.86f, 2.0f })
        for (const bool on : { true, false })
            for (const auto& c : cases)
            {
                SCOPED_TRACE (juce::String ((int) c.kind) + (on ? " on x" : " bypassed x") + juce::String (scale));
                test::Stage stage (250, 100);   // whole pixels at both scales
                FxGlyph glyph (c.kind);
                stage.place (glyph, { 10, 10, 200, 60 });
                glyph.show (c.values, on);
                test::PartialScreen screen (stage, scale);
                int framesRepainted = 0;
                juce::Rectangle<int> repainted;
                for (int frame = 0; frame < 40; ++frame)
                {
                    const auto areas = screen.step ([&glyph] { glyph.advanceFrame(); });
                    framesRepainted += areas.empty() ? 0 : 1;
                    for (const auto& area : areas)
                        repainted = repainted.isEmpty() ? area : repainted.getUnion (area);
                }
                EXPECT_TRUE (screen.showsWholePaint());
                EXPECT_EQ (framesRepainted > 0, c.moves);
                EXPECT_TRUE (repainted.isEmpty() || c.within.translated (10, 10).expanded (1).contains (repainted))
                    << repainted.toString();
                if (c.kind == FxGlyph::delay)
                    EXPECT_LT (framesRepainted, 20);   // only as the lit echo passes on
            }
}

} // namespace
} // namespace tavrel
