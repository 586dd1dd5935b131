// The edit page and the modulation panel in a window on the test display: a tile click
// rebinds the knobs beside it, and every edit reaches the processor inside one change
// gesture, whether from a knob, a switch or the filter curve.

#include "tests/support/editor/editor_harness.h"
#include "tests/support/editor/on_screen.h"

#include "editor/pages/edit_page.h"
#include "editor/sound_tabs/mod_panel.h"
#include "processor/snapshot/ui_snapshot.h"
#include "processor/tavrel_processor.h"

#include <gtest/gtest.h>

#include <memory>

namespace tavrel
{
namespace
{

using test::GestureWatch;
using test::OnScreen;

// Fixture for edits made by real clicks and drags. The base class is built first, so the page can
// take its processor in a member initialiser. The stage is declared before the page and therefore
// outlives it.
class SoundPagesOnScreen : public OnScreen
{
protected:
    test::Stage stage { 1280, 808 };
    EditPage page { *processor };

    // Gives the page its place and one snapshot before each test body. No window is opened here:
    // each test opens its own, and the last one shows a different stage.
    void SetUp() override
    {
        stage.place (page, { 0, 0, 1280, 808 });
        UiSnapshot snapshot;
        processor->getUiSnapshot (snapshot);
        page.update (snapshot);
    }

    // The slider's bounds are relative to the knob, so adding the knob's position gives a point in
    // the knob's parent. That point also serves as a stage point because the page and the panel
    // are placed at 0, 0; moving either would need its offset added.
    static juce::Point<float> knobCentre (LabeledKnob& knob)
    {
        return (knob.getSlider().getBounds().getCentre() + knob.getPosition()).toFloat();
    }
};

TEST_F (SoundPagesOnScreen, ATileClickRebindsTheKnobsThatThenEditTheSubLayer)
{
    test::ScreenWindow window (stage);
    window.click (page.getTile (2).getBounds().getCentre().toFloat());
    EXPECT_EQ (page.getSelectedOscillator(), 2);

    // Watched only after the tile click, so the counts below belong to the drag alone. The watch
    // on octA shows that the knob no longer edits the parameter of another tile.
    const GestureWatch octave (parameter ("octL")), firstOctave (parameter ("octA"));
    const auto from = knobCentre (page.getOscillatorKnob (0));
    window.drag (from, from + juce::Point<float> (0.0f, -90.0f));   // half of 180 pixels: half the range up
    EXPECT_EQ (realValue ("octL"), 2.0f);
    EXPECT_EQ (realValue ("octA"), 0.0f);
    EXPECT_EQ (octave.begun, 1);
    EXPECT_EQ (octave.ended, 1);
    EXPECT_GT (octave.changesInside, 0);
    EXPECT_EQ (octave.changesOutside, 0);
    EXPECT_EQ (firstOctave.begun, 0);
    EXPECT_EQ (page.getOscillatorKnob (0).valueText(), "+2");
}

TEST_F (SoundPagesOnScreen, SwitchesAndTheFilterCurveEditInsideOneGesture)
{
    test::ScreenWindow window (stage);
    const GestureWatch filterType (parameter ("filterType")), glideMode (parameter ("glideMode"));

    // "Band", the fourth of five segments.
    const auto typeArea = page.getSwitch (EditPage::filterTypeSwitch).getBounds().toFloat();
    // A segment's centre is its index plus a half, divided by the number of segments: 3.5 / 5 is
    // 70% of the width, and index 3 is the value expected.
    window.click ({ typeArea.getX() + typeArea.getWidth() * 3.5f / 5.0f, typeArea.getCentreY() });
    EXPECT_EQ (realValue ("filterType"), 3.0f);
    const auto glideArea = page.getSwitch (EditPage::glideModeSwitch).getBounds().toFloat();
    window.click ({ glideArea.getX() + glideArea.getWidth() * 2.5f / 4.0f, glideArea.getCentreY() });
    EXPECT_EQ (realValue ("glideMode"), 2.0f);
    for (const auto* watch : { &filterType, &glideMode })
    {
        EXPECT_EQ (watch->begun, 1);
        EXPECT_EQ (watch->ended, 1);
        EXPECT_EQ (watch->changesOutside, 0);
    }

    // The watch on tone starts after the switch clicks, and its starting value is kept in the
    // normalised 0 to 1 range, as the drag is checked by difference.
    const GestureWatch tone (parameter ("tone")), resonance (parameter ("res"));
    const float toneBefore = parameter ("tone").getValue();
    const auto curve = page.getFilterCurve().getBounds().toFloat();
    // A purely horizontal drag over a tenth of the curve's width is expected to raise normalised
    // tone by 0.13, within 0.01.
    window.drag (curve.getCentre(), curve.getCentre() + juce::Point<float> (curve.getWidth() * 0.1f, 0.0f));
    EXPECT_NEAR (parameter ("tone").getValue(), toneBefore + 0.13f, 0.01f);
    EXPECT_EQ (tone.begun, 1);
    EXPECT_EQ (tone.ended, 1);
    EXPECT_EQ (tone.changesOutside, 0);
    // The drag has no vertical part, so no count is demanded for resonance, only that a gesture
    // begun is also ended.
    EXPECT_EQ (resonance.begun, resonance.ended);

    // The envelope tabs rebind the four knobs below the editor.
    const auto tabs = page.getEnvelopeTabs().getBounds().toFloat();
    window.click ({ tabs.getX() + tabs.getWidth() * 2.5f / 3.0f, tabs.getCentreY() });
    EXPECT_EQ (page.getSelectedEnvelope(), 2);
    EXPECT_EQ (page.getEnvelopeKnob (0).getParameterId(), "pitchAmt");
}

TEST_F (SoundPagesOnScreen, TheModulationPanelsKnobsAndSwitchesEditInsideGestures)
{
    // The panel shares the fixture's processor but has its own stage; the window comes last, so it
    // closes before either is destroyed.
    ModPanel panel (*processor);
    test::Stage panelStage (1280, 176);
    panelStage.place (panel, { 0, 0, 1280, 176 });
    test::ScreenWindow window (panelStage);
    const GestureWatch rate (parameter ("lfoRate")), target (parameter ("lfoTarget"));

    const auto from = knobCentre (panel.getKnob (0));
    window.drag (from, from + juce::Point<float> (0.0f, -36.0f));
    EXPECT_GT (realValue ("lfoRate"), 1.0f);
    EXPECT_EQ (rate.begun, 1);
    EXPECT_EQ (rate.ended, 1);
    EXPECT_EQ (rate.changesOutside, 0);

    // "Pitch", the third of six segments.
    const auto area = panel.getLfoTargetSwitch().getBounds().toFloat();
    window.click ({ area.getX() + area.getWidth() * 2.5f / 6.0f, area.getCentreY() });
    EXPECT_EQ (realValue ("lfoTarget"), 2.0f);
    EXPECT_EQ (target.begun, 1);
    EXPECT_EQ (target.ended, 1);
}

} // namespace
} // namespace tavrel
