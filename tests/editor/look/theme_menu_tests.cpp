// The theme menu: what it offers, its swatches, and what choosing does.

#include "tests/support/editor/editor_harness.h"

#include "editor/look/theme_menu.h"
#include "editor/theme/colour_themes.h"

#include <gtest/gtest.h>

namespace tavrel
{
namespace
{

// Checks the theme menu from its lines to the effect of a choice. Menu results run one ahead of
// theme indexes, since 0 means the menu was dismissed. A choice shows in three places: the current
// index, the theme version and the saved theme file, so the tests of choosing record or clear
// these first.
TEST (ThemeMenu, OffersEveryThemeWithItsSwatchAndTicksTheCurrentOne)
{
    const test::ScopedTheme theme (6);
    const auto lines = test::readMenu (buildThemeMenu());

    // Ten themes and the header line. It is an ASSERT because the code below indexes into the
    // list.
    ASSERT_EQ (lines.size(), 11u);
    EXPECT_TRUE (lines[0].isHeader);
    EXPECT_EQ (lines[0].text, "Theme");
    for (int i = 0; i < themeCount; ++i)
    {
        const auto& line = lines[(size_t) i + 1];
        EXPECT_EQ (line.itemId, i + 1);
        EXPECT_EQ (line.text, getTheme (i).name);
        EXPECT_TRUE (line.isEnabled);
        EXPECT_TRUE (line.hasImage);
        EXPECT_EQ (line.isTicked, i == 6) << line.text;
    }
}

TEST (ThemeMenu, ASwatchShowsTheBoardSquaresAndTheThreeAccents)
{
    for (const int index : { 0, 2, 9 })
    {
        const auto& theme = getTheme (index);
        const auto swatch = makeThemeSwatch (index);
        test::savePicture (swatch.rescaled (264, 88, juce::Graphics::lowResamplingQuality), "theme-swatch-" + juce::String (index));

        ASSERT_EQ (swatch.getBounds(), juce::Rectangle<int> (0, 0, 66, 22));
        const auto at = [&swatch] (int x, int y) { return swatch.getPixelAt (x, y); };
        // The four samples fall in the quarters of a small two-by-two board, where squares on a
        // diagonal share a colour.
        EXPECT_EQ (at (4, 6), theme.lightSquare) << theme.name;
        EXPECT_EQ (at (12, 14), theme.lightSquare);
        EXPECT_EQ (at (12, 6), theme.darkSquare);
        EXPECT_EQ (at (4, 14), theme.darkSquare);
        EXPECT_EQ (at (31, 11), theme.accent);
        EXPECT_EQ (at (45, 11), theme.accent2);
        EXPECT_EQ (at (59, 11), theme.accent3);
        EXPECT_TRUE (at (0, 0).isTransparent());
        EXPECT_TRUE (at (20, 11).isTransparent());
    }
}

TEST (ThemeMenu, DismissingChangesNothing)
{
    const test::ScopedTheme theme (3);
    // Removed first, so that a file found at the end could only come from the call under test.
    themeFile().deleteFile();
    const int version = themeVersion();

    applyThemeMenuResult (0, nullptr);
    EXPECT_EQ (getCurrentThemeIndex(), 3);
    EXPECT_EQ (themeVersion(), version);
    EXPECT_FALSE (themeFile().exists());
}

TEST (ThemeMenu, ChoosingAThemeAppliesItEvenWhenItIsCurrent)
{
    const test::ScopedTheme theme (3);
    themeFile().deleteFile();
    const int version = themeVersion();

    // Result 4 is index 3, the theme already in use; the version still goes up and the name is
    // still saved.
    applyThemeMenuResult (4, nullptr);
    EXPECT_EQ (getCurrentThemeIndex(), 3);
    EXPECT_EQ (themeVersion(), version + 1);
    EXPECT_EQ (themeFile().loadFileAsString(), "Vaporwave");

    applyThemeMenuResult (10, nullptr);
    EXPECT_EQ (getCurrentThemeIndex(), 9);
}

} // namespace
} // namespace tavrel
