// The ten colour themes, the current theme and the theme file.

#include "tests/support/editor/editor_harness.h"

#include "editor/theme/colour_themes.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdlib>

namespace tavrel
{
namespace
{

// Ties one colour member to its expected value in each theme, so one loop can check the whole
// table. The array of rows has a fixed size of 21: a row too many does not compile, while a row
// too few leaves an entry with a null member pointer, which the loop must not follow.
struct RoleColours
{
    const char* role;
    juce::Colour ThemeRecord::*member;
    // Column t belongs to getTheme (t), so the order of the values matters as much as the values.
    // Alpha comes first: 0xFF141029 is opaque, with red 0x14, green 0x10 and blue 0x29.
    std::array<juce::uint32, themeCount> argb;   // one per theme, in table order
};

// The themes' colours as the design lists them, a row per role.
const std::array<RoleColours, 21> designedColours { {
        { "backgroundTop", &ThemeRecord::backgroundTop, { 0xFF141029, 0xFF312E2B, 0xFF1E1C19, 0xFF1A0B2E, 0xFF0D1A2E, 0xFF1C0708, 0xFF17130B, 0xFF0B160C, 0xFF200D1B, 0xFF161616 } },
        { "backgroundBottom", &ThemeRecord::backgroundBottom, { 0xFF09080F, 0xFF262421, 0xFF121110, 0xFF0B0518, 0xFF050A14, 0xFF0A0303, 0xFF0A0805, 0xFF050A06, 0xFF0E050C, 0xFF090909 } },
        { "cardTop", &ThemeRecord::cardTop, { 0xFF1B1733, 0xFF3C3936, 0xFF292724, 0xFF241240, 0xFF13233E, 0xFF26090C, 0xFF211B10, 0xFF112313, 0xFF2B1223, 0xFF1F1F1F } },
        { "cardBottom", &ThemeRecord::cardBottom, { 0xFF131027, 0xFF2C2A27, 0xFF1F1D1B, 0xFF160A2A, 0xFF0B1628, 0xFF170507, 0xFF16120B, 0xFF0A170C, 0xFF1B0A16, 0xFF141414 } },
        { "text", &ThemeRecord::text, { 0xFFF6EAF4, 0xFFF3F3F0, 0xFFE6E2DC, 0xFFFDF0FF, 0xFFEAF6FF, 0xFFFBECEC, 0xFFFFF6E0, 0xFFEAFFEA, 0xFFFFF0EA, 0xFFF2F2F2 } },
        { "accent", &ThemeRecord::accent, { 0xFFFF4FA3, 0xFF81B64C, 0xFF3692E7, 0xFFFF4FB8, 0xFF3FA9E0, 0xFFE0213A, 0xFFD99A1E, 0xFF59C91E, 0xFFFF6A3D, 0xFF8A8A8A } },
        { "accent2", &ThemeRecord::accent2, { 0xFF8B5CF6, 0xFF5A8F37, 0xFF2A6CB0, 0xFF8A4DFF, 0xFF2A5BB8, 0xFF8A0E1E, 0xFF9A6A12, 0xFF1F8F4A, 0xFFD93A7A, 0xFF595959 } },
        { "accent3", &ThemeRecord::accent3, { 0xFF5D7BFF, 0xFFC9D85A, 0xFF629924, 0xFF00B8E6, 0xFF7FDBFF, 0xFFFF5A3D, 0xFFF2D27A, 0xFF00C2A8, 0xFF7B4DFF, 0xFFB5B5B5 } },
        { "accentSoft", &ThemeRecord::accentSoft, { 0xFFB9A6FF, 0xFFC4D4B0, 0xFFA9C4DC, 0xFFD7A6FF, 0xFFA6CFE8, 0xFFE8A3A3, 0xFFE8D29A, 0xFFA8E6A0, 0xFFFFB8A0, 0xFFC4C4C4 } },
        { "lightSquare", &ThemeRecord::lightSquare, { 0xFF433A6E, 0xFFEBECD0, 0xFFF0D9B5, 0xFF40306E, 0xFF2C4B70, 0xFF5A1C22, 0xFF5C4A22, 0xFF2D5A2C, 0xFF5E2A40, 0xFF4A4A4A } },
        { "darkSquare", &ThemeRecord::darkSquare, { 0xFF171329, 0xFF779556, 0xFFB58863, 0xFF180F33, 0xFF10203A, 0xFF21080B, 0xFF221B0D, 0xFF0F2411, 0xFF241018, 0xFF1C1C1C } },
        { "whitePieceLight", &ThemeRecord::whitePieceLight, { 0xFFFFF6FC, 0xFFFBFBFB, 0xFFFFFFFF, 0xFFFFF2FD, 0xFFF4FBFF, 0xFFFFF3F1, 0xFFFFFBF0, 0xFFF3FFF2, 0xFFFFF6F0, 0xFFFAFAFA } },
        { "whitePieceShade", &ThemeRecord::whitePieceShade, { 0xFFE6D3F1, 0xFFE2E2E2, 0xFFECECEC, 0xFFE8D9FF, 0xFFD6E8F5, 0xFFECD6D3, 0xFFF0E2C0, 0xFFD8F0D4, 0xFFF2DCD6, 0xFFDEDEDE } },
        { "whitePieceInk", &ThemeRecord::whitePieceInk, { 0xFF1B1530, 0xFF4B4847, 0xFF111111, 0xFF1D1036, 0xFF0E1A2C, 0xFF2A0A0D, 0xFF2A210F, 0xFF0F2411, 0xFF2C0F20, 0xFF1A1A1A } },
        { "blackPieceLight", &ThemeRecord::blackPieceLight, { 0xFF2C2550, 0xFF5C5955, 0xFF3A3A3A, 0xFF2E1D57, 0xFF1E3352, 0xFF3A1014, 0xFF3A2F17, 0xFF1D3D20, 0xFF3D1630, 0xFF3A3A3A } },
        { "blackPieceShade", &ThemeRecord::blackPieceShade, { 0xFF0E0C1D, 0xFF2F2C29, 0xFF111111, 0xFF0F0822, 0xFF0A1424, 0xFF120405, 0xFF15110A, 0xFF081409, 0xFF150710, 0xFF111111 } },
        { "blackPieceInk", &ThemeRecord::blackPieceInk, { 0xFFB9A6FF, 0xFF1E1C1A, 0xFFEEEEEE, 0xFF8BE9FF, 0xFF9FD6FF, 0xFFFF8A8A, 0xFFECCB6C, 0xFFA6FF6B, 0xFFFFA98A, 0xFFBDBDBD } },
        { "whiteKeyTop", &ThemeRecord::whiteKeyTop, { 0xFFECE6F6, 0xFFF0F0EA, 0xFFF3EDE4, 0xFFEEE4FB, 0xFFE8F2FA, 0xFFF4E6E4, 0xFFF6EEDC, 0xFFEAF6E8, 0xFFF8EBE6, 0xFFF0F0F0 } },
        { "whiteKeyBottom", &ThemeRecord::whiteKeyBottom, { 0xFFD2C8E6, 0xFFD8D8D0, 0xFFD9CFC0, 0xFFD8C8F2, 0xFFCBDCEA, 0xFFDCCBC9, 0xFFE0D3B6, 0xFFCFE3CB, 0xFFE6D1CB, 0xFFD6D6D6 } },
        { "blackKeyTop", &ThemeRecord::blackKeyTop, { 0xFF2A2448, 0xFF3C3936, 0xFF2B2926, 0xFF2C1C4F, 0xFF1C2F4C, 0xFF3A1216, 0xFF342A17, 0xFF1B361E, 0xFF3B1730, 0xFF2E2E2E } },
        { "blackKeyBottom", &ThemeRecord::blackKeyBottom, { 0xFF15122A, 0xFF262421, 0xFF191816, 0xFF160D2C, 0xFF0D1828, 0xFF1C0709, 0xFF1A150B, 0xFF0C1A0E, 0xFF1D0B17, 0xFF171717 } },
} };

TEST (ThemeTable, HasTheTenThemesWithTheirColours)
{
    // Fatal, unlike the checks below, because the name list and the colour columns are matched to
    // the table by index.
    ASSERT_EQ (getThemeCount(), 10);
    const char* names[] { "Tavrel Night", "Tournament", "Walnut", "Vaporwave", "Midnight Ice",
                          "Blood Moon", "Gold Rush", "Toxic", "Sunset", "Mono" };
    for (int t = 0; t < themeCount; ++t)
    {
        const auto& theme = getTheme (t);
        EXPECT_STREQ (theme.name, names[t]);
        // Only Tournament and Walnut have a flat board.
        EXPECT_EQ (theme.flatBoard, t == 1 || t == 2) << theme.name;
        // The pointer to member picks the role's colour out of the theme, and the message names
        // both, so one wrong value among the 210 can be found at once.
        for (const auto& row : designedColours)
            EXPECT_EQ ((theme.*row.member).getARGB(), row.argb[(size_t) t]) << theme.name << ": " << row.role;
    }
    // The default is not the first entry: index 0 is the state before anything is applied, index 1
    // is what loading falls back to.
    EXPECT_EQ (defaultThemeIndex, 1);
    // An index outside the table is held to the nearer end and does not wrap: -5 gives entry 0 and
    // 42 gives entry 9.
    EXPECT_STREQ (getTheme (-5).name, "Tavrel Night");
    EXPECT_STREQ (getTheme (42).name, "Mono");
}

// Process-wide state is tested in a process of its own (a death test re-runs the
// program for just that test), where nothing has applied a theme yet.
class ThemesInAFreshProcess : public ::testing::Test
{
protected:
    // Must be set before the first death test of the suite runs. A plain fork would inherit the
    // theme and version that earlier tests left in this process.
    static void SetUpTestSuite() { GTEST_FLAG_SET (death_test_style, "threadsafe"); }

    // Compares the whole content, so a stray space or line end counts as a difference. A file that
    // cannot be read gives false.
    static bool themeFileHolds (const juce::String& text)
    {
        juce::MemoryBlock bytes;
        return themeFile().loadFileAsData (bytes) && bytes.toString() == text;
    }

    // Covers the nine colours compared here; the cards, pieces and keys of the theme are not
    // looked at.
    static bool coloursAreThoseOf (int index)
    {
        const auto& colours = uiColours();
        const auto& theme = getTheme (index);
        return colours.backgroundTop == theme.backgroundTop && colours.backgroundBottom == theme.backgroundBottom
            && colours.text == theme.text && colours.accent == theme.accent && colours.accent2 == theme.accent2
            && colours.accent3 == theme.accent3 && colours.accentSoft == theme.accentSoft
            && colours.lightSquare == theme.lightSquare && colours.darkSquare == theme.darkSquare;
    }
};

TEST_F (ThemesInAFreshProcess, TheFirstThemesColoursHoldBeforeAnyIsApplied)
{
    // The block runs in the child process, and only its exit code comes back. The result is
    // therefore gathered in a bool and turned into 0 or 1.
    EXPECT_EXIT (
        {
            const bool fresh = getCurrentThemeIndex() == 0 && themeVersion() == 0 && coloursAreThoseOf (0);
            std::exit (fresh ? 0 : 1);
        },
        ::testing::ExitedWithCode (0), "");
}

// The padded name is trimmed to Sunset, index 8, and the file is rewritten without the padding.
// That counts as one theme change. The second load must neither read nor write: the index and
// version stay, and Mono is still in the file.
TEST_F (ThemesInAFreshProcess, TheSavedThemeIsReadOnceAndWrittenBack)
{
    EXPECT_EXIT (
        {
            themeFile().getParentDirectory().createDirectory();
            themeFile().replaceWithText ("  Sunset \r\n");
            loadSavedTheme();
            const bool read = getCurrentThemeIndex() == 8 && themeVersion() == 1 && themeFileHolds ("Sunset");

            // A second window of the process keeps the current theme.
            themeFile().replaceWithText ("Mono");
            loadSavedTheme();
            const bool readOnce = getCurrentThemeIndex() == 8 && themeVersion() == 1 && themeFileHolds ("Mono");
            std::exit (read && readOnce ? 0 : 1);
        },
        ::testing::ExitedWithCode (0), "");
}

TEST_F (ThemesInAFreshProcess, WithoutAThemeFileTheDefaultThemeIsSaved)
{
    // The file is on disk and outlives a process, so one left by another test has to go first.
    EXPECT_EXIT (
        {
            themeFile().deleteFile();
            loadSavedTheme();
            std::exit (getCurrentThemeIndex() == 1 && coloursAreThoseOf (1) && themeFileHolds ("Tournament") ? 0 : 1);
        },
        ::testing::ExitedWithCode (0), "");
}

TEST (ThemeFileText, NamesAThemeOnlyByItsExactTrimmedName)
{
    // Just the ends are trimmed. Case, the doubled space in "Blood  Moon" and the line break
    // inside "Sunset\nMono" all prevent a match, and the result is then the default, 1.
    const struct
    {
        const char* text;
        int theme;
    } cases[] {
        { "Mono", 9 },
        { " Mono\r\n", 9 },
        { "\tGold Rush  ", 6 },
        { "Tavrel Night\n", 0 },
        { "mono", 1 },
        { "Blood  Moon", 1 },
        { "Sunset\nMono", 1 },
        { "", 1 },
        { "Chartreuse", 1 },
    };
    for (const auto& c : cases)
        EXPECT_EQ (themeIndexFromText (c.text), c.theme) << "\"" << c.text << "\"";
}

TEST (ApplyTheme, HoldsTheIndexInRangeAndMovesTheVersionEachTime)
{
    const test::ScopedTheme restore (getCurrentThemeIndex());
    // The repeated 5 shows that applying the theme already in use still raises the version.
    const struct
    {
        int asked, current;
    } cases[] { { -3, 0 }, { 12, 9 }, { 5, 5 }, { 5, 5 } };

    for (const auto& c : cases)
    {
        // Taken afresh each round, since other tests in this process may have moved the version
        // already.
        const int before = themeVersion();
        applyTheme (c.asked);
        EXPECT_EQ (getCurrentThemeIndex(), c.current) << c.asked;
        EXPECT_EQ (themeVersion(), before + 1) << c.asked;
        EXPECT_EQ (uiColours().accent, getTheme (c.current).accent);
        // Compares addresses: the current theme is the table's own record, not a copy.
        EXPECT_EQ (&getCurrentTheme(), &getTheme (c.current));
    }
}

TEST (ApplyTheme, WritesTheNameAloneToTheThemeFile)
{
    const test::ScopedTheme restore (getCurrentThemeIndex());
    // With the folder gone, applying the theme has to create it before it can write.
    themeFile().getParentDirectory().deleteRecursively();
    applyTheme (4);

    juce::MemoryBlock bytes;
    ASSERT_TRUE (themeFile().loadFileAsData (bytes));
    EXPECT_EQ (bytes.toString(), "Midnight Ice");   // UTF-8, no byte-order mark, no line end
    // Eight letters, a space and three letters make 12 bytes; a single line feed would make it 13.
    EXPECT_EQ (bytes.getSize(), 12u);
}

TEST (ApplyTheme, AThemeFileThatCannotBeWrittenLeavesNothingBehind)
{
    const test::ScopedTheme restore (getCurrentThemeIndex());
    const auto folder = themeFile().getParentDirectory();
    folder.deleteRecursively();
    // Creating the child also creates its parents, so the theme file's path becomes a folder that
    // is not empty.
    ASSERT_TRUE (themeFile().getChildFile ("kept").create());   // a folder where the file should be

    applyTheme (7);
    // The theme takes effect in the process even though it could not be saved.
    EXPECT_EQ (getCurrentThemeIndex(), 7);
    EXPECT_TRUE (themeFile().isDirectory());
    // The one entry is the blocking folder itself; the count does not descend to "kept".
    EXPECT_EQ (folder.getNumberOfChildFiles (juce::File::findFilesAndDirectories, "*"), 1);   // no temporary file stays
    // Runs before the restore object leaves scope, so the path is free again by then.
    folder.deleteRecursively();
}

} // namespace
} // namespace tavrel
