// The drag-out chips' gesture alone: which presses are clicks, and when a drag may hand
// the file out, for the export chip's distances (4 and 6) and the MIDI and WAV chips' (5).

#include "editor/widgets/drag_out_gesture.h"

#include <gtest/gtest.h>

#include <vector>

namespace tavrel
{
namespace
{

struct GestureCase
{
    const char* name;
    int noClickDistance, dragDistance;
    std::vector<int> distances;   // the drag events of one press, in pixels from the press
    bool fileThere;               // whether a try hands the file out
    int tries;                    // how often the chip is asked to hand its file out
    bool click;                   // whether the release is a click
};

class DragOutGestures : public ::testing::TestWithParam<GestureCase> {};

TEST_P (DragOutGestures, TellClicksFromDragsAndHandTheFileOutOnce)
{
    const auto& c = GetParam();
    DragOutGesture gesture { c.noClickDistance, c.dragDistance };
    gesture.press();
    int tries = 0;
    for (const int distance : c.distances)
        gesture.dragTo (distance, [&] { ++tries; return c.fileThere; });
    EXPECT_EQ (tries, c.tries);
    EXPECT_EQ (gesture.releaseIsClick(), c.click);
}

INSTANTIATE_TEST_SUITE_P (
    Chips, DragOutGestures,
    ::testing::Values (
        GestureCase { "ExportChipStill", 4, 6, {}, true, 0, true },
        GestureCase { "ExportChipThreePixels", 4, 6, { 1, 3 }, true, 0, true },
        GestureCase { "ExportChipFourPixelsIsNoClick", 4, 6, { 4 }, true, 0, false },
        GestureCase { "ExportChipFivePixelsStartsNothing", 4, 6, { 5 }, true, 0, false },
        GestureCase { "ExportChipSixPixelsHandsOutOnce", 4, 6, { 6, 30, 6 }, true, 1, false },
        GestureCase { "ExportChipBackToThePressIsStillNoClick", 4, 6, { 8, 0 }, true, 1, false },
        GestureCase { "ExportChipMissingFileIsAskedAgain", 4, 6, { 6, 7, 3 }, false, 2, false },
        GestureCase { "MidiChipFourPixelsIsAClick", 5, 5, { 2, 4 }, true, 0, true },
        GestureCase { "MidiChipFivePixelsHandsOutOnce", 5, 5, { 5, 12 }, true, 1, false },
        GestureCase { "MidiChipRefusedDragIsAskedAgain", 5, 5, { 5, 9 }, false, 2, false }),
    [] (const ::testing::TestParamInfo<GestureCase>& info) { return std::string (info.param.name); });

// A drag the desktop kept never brings its release back: the next press starts afresh.
TEST (DragOutGesture, EveryPressStartsANewGesture)
{
    DragOutGesture gesture { 4, 6 };
    int tries = 0;
    const auto handOut = [&] { ++tries; return true; };

    gesture.press();
    gesture.dragTo (12, handOut);
    ASSERT_FALSE (gesture.releaseIsClick());

    gesture.press();
    EXPECT_TRUE (gesture.releaseIsClick());
    gesture.dragTo (12, handOut);
    EXPECT_EQ (tries, 2);
}

} // namespace
} // namespace tavrel
