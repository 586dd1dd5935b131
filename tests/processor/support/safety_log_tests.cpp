/*
 * Checks how a guard trip becomes one line of text and how such lines are kept in a log of limited
 * size. The first test only builds a line; the second writes real files below the temporary folder
 * and follows them through growth, moving aside and a failing write.
 */
#include "processor/support/safety_log.h"

#include <gtest/gtest.h>

namespace tavrel
{
namespace
{

// The trip value keeps one decimal, so 25.04 gives 25.0; the stage peaks keep two, so 3.126 gives
// 3.13. The overall peak closes the line as "out".
TEST (SafetyLog, LineHasTheFieldsInOrder)
{
    GuardTrip trip;
    trip.reason = GuardReason::runaway;
    trip.value = 25.04f;
    trip.stagePeaks = { 0.5f, 0.25f, 1.0f, 2.0f, 3.126f, 4.0f, 25.04f, 0.75f, 0.333f };
    trip.peak = 0.456f;
    trip.sampleRate = 44100.0;
    const auto line = makeSafetyLogLine ("9 Mar 2025 10:11:12pm", trip, "Standalone", { "Glass Fork", "Piano", "Chorus  /  Room" });
    EXPECT_EQ (line, "9 Mar 2025 10:11:12pm  guard tripped: internal runaway 25.0  host=Standalone  rate=44100"
                     "  patch=Glass Fork (Piano)  fx=Chorus  /  Room"
                     "  stages: voices=0.50 lofi=0.25 grit=1.00 chorus=2.00 wobble=3.13 delay=4.00 reverb=25.04 ott=0.75 width=0.33 out=0.46");
}

TEST (SafetyLog, AppendsLinesAndMovesAFullLogAside)
{
    // Neither this folder nor Logs exists yet, so the first append has to make both.
    const auto folder = juce::File::getSpecialLocation (juce::File::tempDirectory).getNonexistentChildFile ("tavrel-log", "");
    const auto file = folder.getChildFile ("Logs").getChildFile ("safety.log");
    const auto old = file.getSiblingFile ("safety.old.log");

    ASSERT_TRUE (appendSafetyLogLine (file, "first", 1000));
    ASSERT_TRUE (appendSafetyLogLine (file, "second", 1000));
    EXPECT_EQ (file.loadFileAsString(), "first\r\nsecond\r\n");

    // Lines of 100 bytes: ten fill a file, the eleventh moves them aside.
    const juce::String hundred = juce::String::repeatedString ("x", 98);
    file.deleteFile();
    for (int i = 0; i < 25; ++i)
    {
        ASSERT_TRUE (appendSafetyLogLine (file, hundred, 1000));
        ASSERT_LE (file.getSize(), 1000);
        ASSERT_LE (old.getSize(), 1000);
    }
    EXPECT_EQ (file.getSize(), 500);   // 25 = 10 + 10 + 5
    // Appends 11 to 20: the second move replaced the first ten instead of adding to them.
    EXPECT_EQ (old.getSize(), 1000);

    // A folder that cannot be made is no failure of the caller; it says why.
    const auto blocked = folder.getChildFile ("plain");
    // A plain file stands where a parent folder is needed, so Logs cannot be made below it.
    ASSERT_TRUE (blocked.replaceWithText ("a file, not a folder"));
    EXPECT_EQ (appendSafetyLogLine (blocked.getChildFile ("Logs").getChildFile ("safety.log"), "line").getErrorMessage(),
               "The safety log could not be kept. Could not write safety.log: the folder is not writable");
    folder.deleteRecursively();
}

} // namespace
} // namespace tavrel
