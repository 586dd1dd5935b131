// The synth panel on the test display, driven by the mouse: the envelope's and the filter
// curve's handles, its tabs and the filter's power switch.

#include "tests/support/editor/editor_harness.h"
#include "tests/support/editor/on_screen.h"

#include "editor/sound_tabs/drag_handle_view.h"
#include "editor/sound_tabs/filter_curve.h"
#include "editor/sound_tabs/synth_panel.h"
#include "editor/widgets/tab_strip.h"
#include "processor/tavrel_processor.h"

#include <gtest/gtest.h>

namespace tavrel
{
namespace
{

using test::GestureWatch;
using test::OnScreen;

// Plays mouse gestures on a synth panel in a real window and checks which parameters they move and
// by how much. SetUp places the panel on the stage and gives it one snapshot of the processor, so
// the handles stand where the sound puts them. The tests then open a window on the stage, work out
// points in its coordinates, and press, drag or click there. Results are read as normalised
// values, since a drag is measured as a share of a parameter's range, and the gesture watchers
// count the begins and ends a host would see.
class SynthPanelOnScreen : public OnScreen
{
protected:
    // Declared before the panel, so the panel is destroyed first, while the stage that holds it
    // still exists.
    test::Stage stage { 1120, 320 };
    SynthPanel panel { *processor };

    void SetUp() override
    {
        stage.place (panel, { 10, 10, 1100, 300 });
        UiSnapshot snapshot;
        processor->getUiSnapshot (snapshot);
        panel.update (snapshot);
    }

    void setNormalised (const char* id, float value) { parameter (id).setValueNotifyingHost (value); }
    float normalised (const char* id) { return parameter (id).getValue(); }

    // A handle's place in the window.
    juce::Point<float> handleOf (DragHandleView& view, size_t index)
    {
        // handlePositions() counts from the view's own corner. Adding the view's screen position
        // and taking away the stage's gives a point on the stage, wherever the window stands.
        return view.handlePositions()[index] + view.getScreenPosition().toFloat() - stage.getScreenPosition().toFloat();
    }
};

TEST_F (SynthPanelOnScreen, TheMiddleEnvelopeHandleDragsDecayAcrossAndSustainUp)
{
    test::ScreenWindow window (stage);
    auto& envelope = panel.getEnvelope();
    // Setting a value from the test is not a gesture, so both watchers still stand at zero when
    // the first press comes.
    const GestureWatch decayGestures (parameter ("decay")), sustainGestures (parameter ("sustain"));
    setNormalised ("decay", 0.2f);
    setNormalised ("sustain", 0.3f);
    const auto middle = handleOf (envelope, 1);
    const float w = (float) envelope.getWidth(), h = (float) envelope.getHeight();

    // A drag across the view's whole width: 1.3 of the range, held at the end.
    window.press (middle);
    EXPECT_EQ (envelope.getDragIndex(), 1);
    window.dragTo (middle + juce::Point<float> (w * 0.25f, 0.0f));
    // A quarter of the width is 0.25 x 1.3 = 0.325 of the range, which takes decay from 0.2 to
    // 0.525.
    EXPECT_NEAR (normalised ("decay"), 0.2f + 0.325f, 0.01f);
    window.dragTo (middle + juce::Point<float> (w, 0.0f));
    // The full width would give 0.2 + 1.3 = 1.5, and the value stops at 1.0.
    EXPECT_FLOAT_EQ (normalised ("decay"), 1.0f);
    EXPECT_NEAR (normalised ("sustain"), 0.3f, 1.0e-6f);
    window.release();
    EXPECT_EQ (decayGestures.begun, 1);
    EXPECT_EQ (decayGestures.ended, 1);
    // The handle opens and closes a gesture on both of its parameters, even on sustain, which this
    // sideways drag leaves at 0.3. However many moves come between press and release, it is one
    // gesture.
    EXPECT_EQ (sustainGestures.ended, 1);

    // Up by a fifth of the height: sustain rises by 0.26 of its range.
    window.drag (middle, middle - juce::Point<float> (0.0f, h * 0.2f));
    EXPECT_NEAR (normalised ("sustain"), 0.56f, 0.01f);

    // A double click puts both back to their defaults.
    window.doubleClick (middle);
    EXPECT_NEAR (normalised ("decay"), parameter ("decay").getDefaultValue(), 1.0e-6f);
    EXPECT_NEAR (normalised ("sustain"), parameter ("sustain").getDefaultValue(), 1.0e-6f);
    // The two presses of a double click may open gestures of their own, so the check is that
    // begins and ends balance, not that they reach a certain number.
    EXPECT_EQ (decayGestures.begun, decayGestures.ended);
    EXPECT_EQ (sustainGestures.begun, sustainGestures.ended);

    // Far from every handle a press grabs nothing.
    const auto view = envelope.getBounds().toFloat() + panel.getPosition().toFloat() + stage.getPosition().toFloat();
    juce::Point<float> empty;
    float farthest = 0.0f;
    for (const auto corner : { view.getTopRight() + juce::Point<float> (-4.0f, 4.0f), view.getBottomLeft() + juce::Point<float> (4.0f, -4.0f),
                               view.getCentre() })
    {
        // A candidate's score is its distance to the nearest of the three handles, and the
        // candidate with the highest score is kept as the empty spot.
        float nearest = 1.0e9f;
        for (size_t i = 0; i < 3; ++i)
            nearest = juce::jmin (nearest, corner.getDistanceFrom (handleOf (envelope, i)));
        if (nearest > farthest)
        {
            farthest = nearest;
            empty = corner;
        }
    }
    // The test stops here if no spot is clear of the handles, since a press that grabbed one would
    // make the checks below meaningless.
    ASSERT_GT (farthest, 30.0f);
    const float sustainBefore = normalised ("sustain"), decayBefore = normalised ("decay");
    window.press (empty);
    EXPECT_EQ (envelope.getDragIndex(), -1);
    window.dragTo (empty + juce::Point<float> (30.0f, -30.0f));
    window.release();
    // Compared exactly: a press that holds no handle may not write to the parameters at all.
    EXPECT_EQ (normalised ("sustain"), sustainBefore);
    EXPECT_EQ (normalised ("decay"), decayBefore);
}

TEST_F (SynthPanelOnScreen, TheFilterCurveDragsItsHandleFromAnywhere)
{
    test::ScreenWindow window (stage);
    auto& curve = panel.getFilterCurve();
    setNormalised ("tone", 0.4f);
    setNormalised ("res", 0.5f);
    const GestureWatch toneGestures (parameter ("tone")), resGestures (parameter ("res"));
    const auto view = curve.getBounds().toFloat() + panel.getPosition().toFloat() + stage.getPosition().toFloat();
    const auto farCorner = view.getTopLeft() + juce::Point<float> (6.0f, 6.0f);
    // Makes sure that the press lands well away from the handle, so that the drag really works
    // from anywhere in the view.
    ASSERT_GT (farCorner.getDistanceFrom (handleOf (curve, 0)), 40.0f);

    const float w = (float) curve.getWidth(), h = (float) curve.getHeight();
    // A tenth of the width and of the height give 0.1 x 1.3 = 0.13 on both parameters, tone to the
    // right and resonance upwards.
    window.drag (farCorner, farCorner + juce::Point<float> (w * 0.1f, -h * 0.1f));
    EXPECT_NEAR (normalised ("tone"), 0.4f + 0.13f, 0.01f);   // from where they were, not from the press
    EXPECT_NEAR (normalised ("res"), 0.5f + 0.13f, 0.01f);
    EXPECT_EQ (toneGestures.begun, 1);
    EXPECT_EQ (resGestures.ended, 1);

    window.doubleClick (farCorner);
    EXPECT_NEAR (normalised ("tone"), parameter ("tone").getDefaultValue(), 1.0e-6f);
    EXPECT_NEAR (normalised ("res"), parameter ("res").getDefaultValue(), 1.0e-6f);
}

TEST_F (SynthPanelOnScreen, TheTabsAndThePowerSwitchWorkFromTheMouse)
{
    test::ScreenWindow window (stage);
    const auto tabCentre = [this] (TabStrip& tabs, int index) {
        const auto area = tabs.getBounds().toFloat() + panel.getPosition().toFloat();
        // The strip holds three tabs of equal width, so tab 2 has its centre at 2.5 / 3, about
        // 0.83 of the width.
        return juce::Point<float> (area.getX() + area.getWidth() * ((float) index + 0.5f) / 3.0f, area.getCentreY());
    };
    window.click (tabCentre (panel.getOscillatorTabs(), 2));
    EXPECT_EQ (panel.getOscillatorTab(), 2);
    EXPECT_EQ (panel.getLevelKnob().getLabel(), "Blend");
    window.click (tabCentre (panel.getEnvelopeTabs(), 1));
    EXPECT_EQ (panel.getEnvelopeTab(), 1);
    EXPECT_EQ (panel.getEnvelopeKnob (0).getParameterId(), "fenvAmt");

    const GestureWatch typeGestures (parameter ("filterType"));
    const auto power = panel.getFilterPower().getBounds().toFloat().getCentre() + panel.getPosition().toFloat();
    window.click (power);
    // The value is the choice's index: 4 is "Off", and the second click goes to 0.
    EXPECT_EQ (realValue ("filterType"), 4.0f);
    window.click (power);
    EXPECT_EQ (realValue ("filterType"), 0.0f);
    EXPECT_EQ (typeGestures.begun, 2);   // each click one whole gesture
    EXPECT_EQ (typeGestures.ended, 2);
}

} // namespace
} // namespace tavrel
