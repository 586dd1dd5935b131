/*
 * Checks the words that soundTags derives from a UiSnapshot, mainly with a table of hand-made
 * snapshots. A table row names only what differs from the default pad; the first test copies the
 * row into a fresh snapshot and compares the complete comma-separated text, so the order of the
 * words and the absence of others are checked too. The second test lets a real processor fill the
 * snapshot, which ties the numeric "category" control to the family word at the front.
 */
#include "processor/user_files/sound_tags.h"
#include "tests/support/processor/processor_fixture.h"

#include <gtest/gtest.h>

namespace tavrel
{
namespace
{

// The few snapshot fields the tags read; the defaults give a pad with no other word.
struct TagCase
{
    const char* label;
    const char* category = "Air Pad";
    // The two drives are judged by their sum: 0.4 and 0.3 give 0.7 and "Hard", while 0.65 alone
    // stays "Smooth".
    float drive = 0.0f, fxDrive = 0.0f;
    // The offset counts octaves on top of the cutoff in Hz: 3300 Hz with 1.0 is judged as 6600 Hz
    // ("Bright"), 20000 Hz with -3.0 as 2500 Hz ("Dark").
    float cutoff = 3000.0f, filterOffset = 0.0f;
    float width = 0.5f;
    int unison = 1;
    // "Rhythmic" needs both a mode other than rhythmOff and a text other than "Off"; the rows
    // below vary one at a time.
    int rhythmMode = rhythmOff;
    const char* rhythmText = "Off";
    bool mono = false;
    const char* tags = "";
};

// Designated initialisers must keep the order of the fields in TagCase. Many rows come in pairs
// that straddle a limit, such as width 0.75 and 0.76, so moving a threshold in soundTags shows up
// in one of the two.
const TagCase tagCases[] {
    { .label = "a quiet pad", .tags = "Pad,Smooth" },
    { .label = "every word", .category = "Sub Bass", .drive = 0.5f, .fxDrive = 0.5f, .cutoff = 7000.0f, .width = 0.8f,
      .rhythmMode = gateRhythm, .rhythmText = "Gate  1/16", .mono = true, .tags = "Bass,Hard,Bright,Wide,Rhythmic,Mono" },

    { .label = "no instrument of that name", .category = "Auto", .tags = "Smooth" },
    { .label = "names match with case", .category = "air pad", .drive = 1.0f, .tags = "Hard" },
    { .label = "808", .category = "808", .tags = "Bass,Smooth" },
    { .label = "E-Piano", .category = "E-Piano", .tags = "Keys,Smooth" },
    { .label = "Vox Chop", .category = "Vox Chop", .tags = "Vocal,Smooth" },
    { .label = "Horror Strings", .category = "Horror Strings", .tags = "Orch,Smooth" },
    { .label = "Music Box", .category = "Music Box", .tags = "Bell,Smooth" },
    { .label = "Sitar", .category = "Sitar", .tags = "Pluck,Smooth" },
    { .label = "Whistle", .category = "Whistle", .tags = "Lead,Smooth" },

    { .label = "drive 0.65 alone", .drive = 0.65f, .tags = "Pad,Smooth" },
    { .label = "drive and effect drive add up", .drive = 0.4f, .fxDrive = 0.3f, .tags = "Pad,Hard" },
    { .label = "effect drive alone", .fxDrive = 0.66f, .tags = "Pad,Hard" },

    { .label = "3000 Hz an octave up: 6000 Hz", .cutoff = 3000.0f, .filterOffset = 1.0f, .tags = "Pad,Smooth" },
    { .label = "6500 Hz", .cutoff = 6500.0f, .tags = "Pad,Smooth" },
    { .label = "6600 Hz", .cutoff = 6600.0f, .tags = "Pad,Smooth,Bright" },
    { .label = "3300 Hz an octave up", .cutoff = 3300.0f, .filterOffset = 1.0f, .tags = "Pad,Smooth,Bright" },
    { .label = "2600 Hz", .cutoff = 2600.0f, .tags = "Pad,Smooth" },
    { .label = "2590 Hz", .cutoff = 2590.0f, .tags = "Pad,Smooth,Dark" },
    { .label = "20 kHz three octaves down", .cutoff = 20000.0f, .filterOffset = -3.0f, .tags = "Pad,Smooth,Dark" },

    { .label = "width 0.75", .width = 0.75f, .tags = "Pad,Smooth" },
    { .label = "width 0.76", .width = 0.76f, .tags = "Pad,Smooth,Wide" },
    { .label = "four voices", .unison = 4, .tags = "Pad,Smooth" },
    { .label = "five voices", .unison = 5, .tags = "Pad,Smooth,Wide" },

    { .label = "rhythm mode Off with another text", .rhythmMode = rhythmOff, .rhythmText = "Gate  1/16", .tags = "Pad,Smooth" },
    { .label = "a rhythm mode whose text says Off", .rhythmMode = pumpRhythm, .rhythmText = "Off", .tags = "Pad,Smooth" },
    { .label = "an arpeggio", .rhythmMode = arpRhythm, .rhythmText = "Arp  1/8  Up", .tags = "Pad,Smooth,Rhythmic" },
    { .label = "Off matches with case", .rhythmMode = panRhythm, .rhythmText = "off", .tags = "Pad,Smooth,Rhythmic" },

    { .label = "mono", .mono = true, .tags = "Pad,Smooth,Mono" },
};

TEST (SoundTags, FollowTheSoundsSettings)
{
    for (const auto& testCase : tagCases)
    {
        // Names the row in a failure message, since all rows share one EXPECT_EQ.
        SCOPED_TRACE (testCase.label);
        // A new snapshot for each row keeps one row's values out of the next; fields not set below
        // keep UiSnapshot's own defaults.
        auto snapshot = std::make_unique<UiSnapshot>();
        snapshot->categoryText = testCase.category;
        snapshot->rhythmText = testCase.rhythmText;
        auto& patch = snapshot->patch;
        patch.drive = testCase.drive;
        patch.fxDrive = testCase.fxDrive;
        patch.cutoff = testCase.cutoff;
        patch.filterOffset = testCase.filterOffset;
        patch.width = testCase.width;
        patch.unison = testCase.unison;
        patch.rhythmMode = testCase.rhythmMode;
        patch.mono = testCase.mono;
        EXPECT_EQ (soundTags (*snapshot), testCase.tags);
    }
}

// The processor's own sound, its instrument picked with the "category" control.
using SoundTagsOfAProcessor = test::ProcessorTest;

TEST_F (SoundTagsOfAProcessor, ASoundsTagsBeginWithItsInstrumentsFamily)
{
    // The comma belongs to the expected text: it proves that the family is a whole word with
    // another tag behind it.
    const std::pair<float, const char*> instruments[] {
        { 17.0f, "Bass," },   // Sub Bass
        { 16.0f, "Pad," },    // Air Pad
        { 28.0f, "Keys," },   // Piano
    };
    auto snapshot = std::make_unique<UiSnapshot>();
    for (const auto& [category, family] : instruments)
    {
        set (ParamIds::category, category);
        processor->getUiSnapshot (*snapshot);
        // Only the beginning is compared, because the later words depend on the rest of the
        // processor's current sound.
        EXPECT_TRUE (soundTags (*snapshot).startsWith (family)) << snapshot->categoryText << ": " << soundTags (*snapshot);
    }
}

} // namespace
} // namespace tavrel
