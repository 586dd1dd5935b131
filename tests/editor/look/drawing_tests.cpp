// The fonts and the drawing helpers: which faces draw the text, that titles fit their
// boxes, the glow rings, the accent scale, the pieces, the logo and the display wells;
// and the window's notice line.

#include "tests/support/editor/editor_harness.h"

#include "editor/look/drawing.h"
#include "editor/look/fonts.h"
#include "editor/look/notice_line.h"
#include "editor/look/piece_glyphs.h"
#include "editor/look/repaint_areas.h"
#include "editor/look/screen_drawing.h"
#include "editor/theme/colour_themes.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>

namespace tavrel
{
namespace
{

// Checks the drawing helpers by measurement: fonts and title outlines are compared with their
// boxes, glow rings are counted as path fills, and colours are looked for by counting pixels near
// an expected value. The sheet classes are stages whose paint calls the helpers, and
// test::paintLooks turns a sheet into one picture per look, in the order of test::looksToCheck(),
// so a picture's index tells its theme and scale. Repaint areas are checked as plain rectangles,
// and the notice line is driven by hand, with each call of advance() standing for a frame.
TEST (Fonts, EachFaceIsDrawnWithAnInstalledTypeface)
{
    const struct
    {
        juce::Font font;
        const char* style;
    } cases[] {
        { uiFont (12.0f), "Book" },
        { uiFont (12.0f, true), "Bold" },
        { titleFont (30.0f), "Bold" },
        { captionFont (9.0f), "Book" },
    };
    for (const auto& c : cases)
    {
        // The typeface the font engine really found, not the name asked for.
        const auto typeface = c.font.getTypefacePtr();
        // An ASSERT, not an EXPECT, because the next lines use the pointer and would crash on
        // null.
        ASSERT_NE (typeface, nullptr);
        EXPECT_EQ (typeface->getName(), "DejaVu Sans") << "install fonts-dejavu-core (tools/install-deps.sh)";
        EXPECT_EQ (typeface->getStyle(), c.style);
    }
    EXPECT_FLOAT_EQ (titleFont (30.0f).getHorizontalScale(), 1.18f);
    EXPECT_FLOAT_EQ (captionFont (9.0f).getExtraKerningFactor(), 0.32f);
    // Heights out of range are held between 0.1 and 10000, so a box squeezed to nothing still gets
    // a usable font.
    EXPECT_FLOAT_EQ (uiFont (0.0f).getHeight(), 0.1f);
    EXPECT_FLOAT_EQ (uiFont (1.0e6f).getHeight(), 10000.0f);
}

TEST (Captions, NarrowOnlyWhatWouldSpillOutOfItsBox)
{
    const struct
    {
        const char* text;
        // Here scale is the horizontal scale expected of the font. A scale of 0 marks a row where
        // the exact narrowing is not fixed and only the resulting text width is checked.
        float height, width, scale;
    } cases[] {
        { "Opponent", 9.5f, 338.0f, 1.0f },
        { "Move a control", 7.0f, 200.0f, 1.0f },
        { "Move a control", 7.0f, 71.0f, 0.0f },         // narrowed to fit
        { "Velocity to brightness", 8.5f, 20.0f, 0.75f }, // by a quarter at most
    };
    for (const auto& c : cases)
    {
        // The text goes in with the height and width because the narrowing depends on how long
        // this caption is: the same words at height 7 keep full width in 200 pixels but not in 71.
        const auto font = fittedCaptionFont (c.text, c.height, c.width);
        if (c.scale > 0.0f)
            EXPECT_FLOAT_EQ (font.getHorizontalScale(), c.scale) << c.text;
        else
            EXPECT_LE (font.getStringWidthFloat (juce::String (c.text).toUpperCase()), c.width) << c.text;
        // The letter spacing stays at the caption font's 0.32 in narrowed rows too, so only the
        // horizontal scale gives way.
        EXPECT_FLOAT_EQ (font.getExtraKerningFactor(), 0.32f);
    }
}

// The headings the views draw in fixed boxes: text, font height and box.
struct Heading
{
    const char* text;
    float height;
    // The fit test uses the box where it stands; HeadingSheet takes only its width and height and
    // sets its own position.
    juce::Rectangle<float> box;
};

// Both the fit test and HeadingSheet loop over this table, so a new row is measured and drawn
// without further changes.
const Heading headings[] {
    { "TAVREL", 36.0f, { 70, 6, 210, 52 } },              // the full view's header
    { "2400", 40.0f, { 36, 96, 200, 48 } },               // the opponent's strength
    { "TAVREL", 24.0f, { 50, 4, 180, 42 } },              // the compact view's header
    { "2400", 22.0f, { 526, 68, 120, 32 } },              // the compact view's strength
    { "GAME SOUNDS", 22.0f, { 48, 18, 400, 36 } },        // the sound list
    { "PLAY ONLINE", 22.0f, { 48, 18, 360, 36 } },        // the online panel
    { "PRESETS", 22.0f, { 48, 18, 400, 36 } },            // the preset browser
    { "PROTECTED", 20.0f, { 966, 62, 290, 28 } },         // the settings page
    { "CHECKMATE", 52.0f, { 0, 0, 500, 460 } },           // the board's game-over title
    { "STALEMATE", 52.0f, { 0, 0, 500, 460 } },
    { "INACCURACY  ?!", 30.0f, { 0, 115, 500, 90 } },     // the board's move-quality caption
    { "GREAT MOVE  !", 30.0f, { 0, 115, 500, 90 } },
};

TEST (Titles, FitTheirBoxes)
{
    for (const auto& heading : headings)
    {
        const auto font = titleFont (heading.height);
        // The bounds of the real glyph outlines show what the string width below cannot: letters
        // too tall for the box, or reaching past an edge.
        const auto outline = titleTextPath (font, heading.text, heading.box, juce::Justification::centredLeft).getBounds();
        EXPECT_LE (font.getStringWidthFloat (heading.text), heading.box.getWidth()) << heading.text;
        EXPECT_TRUE (heading.box.contains (outline)) << heading.text << " at " << heading.height << ": "
                                                     << outline.toString() << " outside " << heading.box.toString();
    }
}

// The headings drawn in their boxes (outlined), one under another.
class HeadingSheet : public test::Stage
{
public:
    // Each heading gets a row of 80 pixels, with 20 above the first and 20 below the last: 12
    // headings make 40 + 960 = 1000 pixels.
    HeadingSheet() : test::Stage (540, 40 + 80 * (int) std::size (headings)) {}

    void paint (juce::Graphics& g) override
    {
        test::Stage::paint (g);
        float y = 20.0f;
        for (const auto& heading : headings)
        {
            // The height is capped at 70 to leave a gap of 10 in the 80-pixel row; the 460-pixel
            // box of "CHECKMATE" would otherwise cover the rows below it.
            const juce::Rectangle<float> box { 20.0f, y, heading.box.getWidth(), juce::jmin (heading.box.getHeight(), 70.0f) };
            g.setColour (juce::Colours::white.withAlpha (0.3f));
            g.drawRect (box, 1.0f);
            drawTitleText (g, titleFont (heading.height), heading.text, box, juce::Justification::centredLeft, 12.0f);
            y += 80.0f;
        }
    }
};

TEST (Titles, LookRightInTheirBoxes)
{
    HeadingSheet sheet;
    const auto pictures = test::paintLooks (sheet, "titles");
    for (const auto& picture : pictures)
        EXPECT_GT (test::countPixelsNear (picture, juce::Colours::white, 40), 200);
}

// Counts what a drawing fills: a stroke is filled as its outline.
class CountingRenderer : public juce::LowLevelGraphicsSoftwareRenderer
{
public:
    using juce::LowLevelGraphicsSoftwareRenderer::LowLevelGraphicsSoftwareRenderer;
    int fills = 0;

    void fillPath (const juce::Path& path, const juce::AffineTransform& transform) override
    {
        ++fills;
        // Handed on to the base class, so the path is still drawn as well as counted.
        juce::LowLevelGraphicsSoftwareRenderer::fillPath (path, transform);
    }
};

// Runs draw on a throwaway image through a CountingRenderer and returns the number of paths
// filled. The Graphics only refers to the renderer, and the renderer draws into the image, so they
// are created in this order and live until the count is read.
int fillsOf (const std::function<void (juce::Graphics&)>& draw)
{
    juce::Image image (juce::Image::ARGB, 100, 100, true);
    CountingRenderer renderer (image);
    juce::Graphics g (renderer);
    draw (g);
    return renderer.fills;
}

// The expected counts fit half the radius, rounded down and held between 2 and 6 rings, plus one
// final fill: radius 1 gives 2 + 1 = 3, radius 9 gives 4 + 1 = 5, and radius 20 stops at 6 + 1 =
// 7. Radius 0 draws nothing at all, not even the fill.
TEST (PathGlow, StrokesRingsByItsRadiusThenFills)
{
    juce::Path square;
    square.addRectangle (40.0f, 40.0f, 20.0f, 20.0f);
    const struct
    {
        int radius, fills;
    } cases[] { { 0, 0 }, { 1, 3 }, { 3, 3 }, { 4, 3 }, { 9, 5 }, { 13, 7 }, { 14, 7 }, { 20, 7 } };
    for (const auto& c : cases)
        EXPECT_EQ (fillsOf ([&] (juce::Graphics& g) { drawPathGlow (g, square, juce::Colours::red, c.radius, {}); }), c.fills)
            << "radius " << c.radius;
}

TEST (AccentScale, RunsFromAccentThroughAccent2ToAccent3)
{
    const test::ScopedTheme theme (0);
    const auto& colours = uiColours();
    // Positions below 0 or above 1 are held at the ends of the scale, so -1 gives the same colour
    // as 0, and 7 the same as 1.
    EXPECT_EQ (accentRamp (-1.0f), colours.accent);
    EXPECT_EQ (accentRamp (0.0f), colours.accent);
    // The accent2 colour sits at 0.5, so 0.25 is halfway through the first half and gives an even
    // mix of accent and accent2.
    EXPECT_EQ (accentRamp (0.25f), colours.accent.interpolatedWith (colours.accent2, 0.5f));
    EXPECT_EQ (accentRamp (0.5f), colours.accent2);
    EXPECT_EQ (accentRamp (1.0f), colours.accent3);
    EXPECT_EQ (accentRamp (7.0f), colours.accent3);
    // The tint is a separate scale with two ends: the accent at 0 and pure white at 1.
    EXPECT_EQ (accentTint (1.0f), juce::Colours::white);
    EXPECT_EQ (accentTint (0.0f), colours.accent);
}

TEST (ColourSteps, LightenTowardWhiteAndDarkenTowardBlackKeepingAlpha)
{
    const juce::Colour colour (0x80503C28);
    // The factor shrinks each channel's distance to white. Red is 0x50 = 80, so 255 - 175 x 0.8 =
    // 115 = 0x73, while the alpha stays 0x80.
    EXPECT_EQ (lightened (colour, 0.8f).getARGB(), 0x80736353u);    // 255 - (255 - c) x 0.8
    // Here the channels themselves are scaled and rounded: 80 x 10/11 = 72.7 gives 73 (0x49), 60
    // gives 55 (0x37) and 40 gives 36 (0x24).
    EXPECT_EQ (darkened (colour, 10.0f / 11.0f).getARGB(), 0x80493724u);
    EXPECT_EQ (lightened (colour, 1.0f), colour);
}

TEST (SoftwareImages, AreAtLeastOnePixelAndClear)
{
    // A juce::Image needs a positive width and height, so a zero or negative size, as from a
    // component not yet laid out, is raised to one pixel.
    const auto image = makeSoftwareImage (juce::Image::ARGB, 0, -4);
    EXPECT_EQ (image.getBounds(), juce::Rectangle<int> (0, 0, 1, 1));
    EXPECT_TRUE (image.getPixelAt (0, 0).isTransparent());
}

// Every piece, white and black, on the board's squares.
class PieceSheet : public test::Stage
{
public:
    PieceSheet() : test::Stage (6 * 64, 2 * 64) {}

    void paint (juce::Graphics& g) override
    {
        const auto& colours = uiColours();
        // The row picks the side by the sign of the piece number: 1 to 6 for white in the top row,
        // -1 to -6 for black below.
        for (int row = 0; row < 2; ++row)
            for (int type = 1; type <= 6; ++type)
            {
                const juce::Rectangle<float> square { (float) (type - 1) * 64.0f, (float) row * 64.0f, 64.0f, 64.0f };
                // Neighbouring tiles differ by one in type + row, which alternates light and dark
                // squares as on a board.
                g.setColour ((type + row) % 2 == 0 ? colours.lightSquare : colours.darkSquare);
                g.fillRect (square);
                drawPieceGlyph (g, row == 0 ? type : -type, square, true);
            }
    }
};

TEST (Pieces, AreDrawnInTheThemesPieceColours)
{
    PieceSheet sheet;
    const auto pictures = test::paintLooks (sheet, "pieces");
    test::savePicture (test::paintComponent (sheet, 5.0f), "pieces-large");
    for (size_t i = 0; i < pictures.size(); ++i)
    {
        // The expected colours come from the theme of this picture's look, not from the current
        // theme, since the pictures were painted under different themes.
        const auto& theme = getTheme (test::looksToCheck()[i].theme);
        const float scale = test::looksToCheck()[i].scale;
        // Turns a 64-unit tile of the sheet into picture pixels: at a scale of 2, column 1 covers
        // x from 128 to 256.
        const auto tile = [scale] (int column, int row) {
            return juce::Rectangle<float> ((float) column * 64.0f, (float) row * 64.0f, 64.0f, 64.0f).transformedBy (
                juce::AffineTransform::scale (scale)).toNearestInt();
        };
        for (int column = 0; column < 6; ++column)
        {
            // The body's gradient runs between the two piece colours of its side.
            const auto whiteBody = theme.whitePieceLight.interpolatedWith (theme.whitePieceShade, 0.5f);
            const auto blackBody = theme.blackPieceLight.interpolatedWith (theme.blackPieceShade, 0.5f);
            // The halfway colour is looked for because a gradient between the two piece colours
            // must pass through it; the tolerance of 24 takes in the bands on either side.
            EXPECT_GT (test::countPixelsNear (pictures[i], tile (column, 0), whiteBody, 24), 20) << theme.name << " " << column;
            EXPECT_GT (test::countPixelsNear (pictures[i], tile (column, 1), blackBody, 24), 20) << theme.name << " " << column;
        }
    }
}

TEST (Pieces, FallBackToLetters)
{
    const auto& colours = uiColours();
    juce::Image image (juce::Image::ARGB, 128, 64, true);
    {
        // The inner block ends the Graphics before the image is saved and read, so that drawing is
        // finished by then.
        juce::Graphics g (image);
        // Piece 6 and its negative share a letter shape, so the two sides are told apart by
        // colour: text for white, accentSoft for black.
        drawPieceLetter (g, 6, { 0, 0, 64, 64 });
        drawPieceLetter (g, -6, { 64, 0, 64, 64 });
    }
    test::savePicture (image, "piece-letters");
    EXPECT_GT (test::countPixelsNear (image, { 0, 0, 64, 64 }, colours.text, 4), 20);
    EXPECT_GT (test::countPixelsNear (image, { 64, 0, 64, 64 }, colours.accentSoft, 4), 20);
}

// The drawing helpers side by side: cards, gloss on a pill, sparkles, glows, the logo,
// the accent scale and small and large titles.
class HelperSheet : public test::Stage
{
public:
    HelperSheet() : test::Stage (520, 300) {}

    void paint (juce::Graphics& g) override
    {
        test::Stage::paint (g);
        const auto& colours = uiColours();
        drawCard (g, { 10, 10, 240, 130 });
        drawLogo (g, { 24, 24, 38, 38 });
        drawTitleText (g, titleFont (36.0f), "TAVREL", { 70, 16, 170, 52 }, juce::Justification::centredLeft, 12.0f);
        drawTitleText (g, titleFont (18.0f), "SMALL TITLE", { 24, 80, 200, 30 }, juce::Justification::centredLeft, 8.0f);
        drawCaption (g, "Positional synthesizer", { 24, 112, 200, 14 }, juce::Justification::centredLeft,
                     colours.text.withAlpha ((juce::uint8) 140), 8.5f);

        const juce::Rectangle<float> pill { 270, 20, 120, 32 };
        g.setGradientFill ({ colours.accent2, pill.getX(), pill.getY(), colours.accent, pill.getRight(), pill.getBottom(), false });
        g.fillRoundedRectangle (pill, 16.0f);
        drawGloss (g, pill, 16.0f);

        for (int i = 0; i < 4; ++i)
            drawSparkle (g, { 420.0f + 25.0f * (float) i, 36.0f }, 7.0f + 3.0f * (float) i, colours.accentSoft);

        juce::Path shape;
        for (int i = 0; i < 4; ++i)
        {
            // Without clearing, the path would keep the earlier squares, and each new glow would
            // be drawn over them again.
            shape.clear();
            shape.addRoundedRectangle (280.0f + 58.0f * (float) i, 90.0f, 30.0f, 30.0f, 6.0f);
            // The radii are 3, 9, 15 and 21, so the glow can be compared from narrow to wide.
            drawPathGlow (g, shape, colours.accent, 3 + 6 * i, { 0, i });
        }

        for (int x = 0; x < 480; ++x)
        {
            // Dividing by 479, not 480, makes the last of the 480 columns exactly 1, so both ends
            // of each scale are shown.
            g.setColour (accentRamp ((float) x / 479.0f));
            g.fillRect (20 + x, 170, 1, 20);
            g.setColour (accentTint ((float) x / 479.0f));
            g.fillRect (20 + x, 196, 1, 10);
        }
        drawCard (g, { 10, 220, 500, 70 });
    }
};

TEST (DrawingHelpers, LookRight)
{
    HelperSheet sheet;
    const auto pictures = test::paintLooks (sheet, "drawing-helpers");
    EXPECT_TRUE (test::imagesDiffer (pictures[0], pictures[2]));   // two themes, one scale
}

TEST (ScreenDrawing, Pictures)
{
    // The display well, a glowing curve and a check badge, and the glow sprite.
    class Sheet : public test::Stage
    {
    public:
        Sheet() : test::Stage (420, 140) {}

        void paint (juce::Graphics& g) override
        {
            test::Stage::paint (g);
            const auto& colours = uiColours();
            const juce::Rectangle<float> screen { 10.0f, 10.0f, 200.0f, 120.0f };
            drawScreen (g, screen, 9.0f);
            juce::Path wave;
            // The 61 points run from x = 20 to x = 200 and swing 40 either way around y = 70,
            // which keeps the curve at least 10 pixels inside the well on each side.
            for (int i = 0; i <= 60; ++i)
            {
                const juce::Point<float> p { 20.0f + 3.0f * (float) i, 70.0f - 40.0f * std::sin ((float) i * 0.2f) };
                // The first point has to open the sub-path; a juce::Path that begins with lineTo
                // starts from the origin and would draw a stray line from there.
                i == 0 ? wave.startNewSubPath (p) : wave.lineTo (p);
            }
            strokeGlowPath (g, wave, colours.accent, colours.accent2, screen, 2.0f, 1.0f);
            drawCheckBadge (g, { 230.0f, 20.0f, 40.0f, 40.0f }, colours.accent);
            g.drawImage (makeGlowImage (colours.accent, colours.accent2.withAlpha (0.5f)), { 290.0f, 10.0f, 120.0f, 120.0f });
        }
    };
    Sheet sheet;
    test::paintLooks (sheet, "screen-drawing");

    // The sprite: the centre colour in the middle, nothing at the corners.
    const auto glow = makeGlowImage (juce::Colours::red, juce::Colours::blue);
    EXPECT_EQ (glow.getWidth(), 256);
    EXPECT_GT (glow.getPixelAt (128, 128).getRed(), 245);
    // The corner is about 181 pixels from the centre, well outside the glow's radius of 128.
    EXPECT_EQ (glow.getPixelAt (0, 0).getAlpha(), 0);
    // The radius is half of 256, so 45 pixels to the right is 45 / 128 = 0.35 of it.
    EXPECT_GT (glow.getPixelAt (128 + 45, 128).getBlue(), 200);   // the middle colour at 0.35 of the radius
}

} // namespace
TEST (RepaintAreas, JoinOnlyWhatLiesCloseTogether)
{
    using R = juce::Rectangle<int>;
    const struct
    {
        std::vector<R> areas;
        // The number of extra pixels a joined rectangle may cover beyond the areas it replaces.
        // Two 10 x 10 areas with a gap of 5 join into 25 x 10 = 250 pixels, 50 more than their
        // 200, so a spare of 50 joins them and 49 does not.
        int spare;
        std::vector<R> joined;
    } cases[] {
        { { R (0, 0, 10, 10), R (10, 0, 10, 10), R (20, 0, 10, 10) }, 0, { R (0, 0, 30, 10) } },   // side by side
        { { R (0, 0, 10, 10), R (50, 50, 10, 10) }, 100, { R (0, 0, 10, 10), R (50, 50, 10, 10) } }, // far apart
        { { R (0, 0, 10, 10), R (15, 0, 10, 10) }, 50, { R (0, 0, 25, 10) } },                      // the gap fits
        { { R (0, 0, 10, 10), R (15, 0, 10, 10) }, 49, { R (0, 0, 10, 10), R (15, 0, 10, 10) } },   // it does not
        { { R (0, 0, 10, 10), R (2, 2, 4, 4) }, 0, { R (0, 0, 10, 10) } },                          // one holds the other
        { {}, 100, {} },
    };
    for (const auto& c : cases)
    {
        // A copy, because mergeNearAreas changes the list in place and the table is const.
        auto areas = c.areas;
        mergeNearAreas (areas, c.spare);
        // Vectors are compared element by element, so areas left apart must also keep their order.
        EXPECT_EQ (areas, c.joined) << c.areas.size() << " areas, spare " << c.spare;
    }
}

// A notice shows for about four and a half seconds of frames and then hides; a new one
// replaces it and lives its whole time again.
TEST (NoticeLine, ShowsANoticeForAboutFourAndAHalfSeconds)
{
    test::Stage stage (500, 120);
    NoticeLine line;
    stage.place (line, { 20, 20, 462, 66 });
    line.show ("No engine help against a person");
    EXPECT_TRUE (line.isVisible());
    EXPECT_TRUE (test::drawnOnlyInside (test::paintLooks (stage, "notice-line"), { line.getBounds() }));

    // Half the life is used up before the second notice. If show did not restart the count, the
    // line would be hidden before the next loop ends.
    for (int frame = 0; frame < NoticeLine::lifeFrames / 2; ++frame)
        line.advance();
    line.show ("Skipped b: This file is not a Tavrel preset.");
    for (int frame = 0; frame < NoticeLine::lifeFrames - 1; ++frame)
        line.advance();
    EXPECT_TRUE (line.isVisible());
    EXPECT_GT (line.getLife(), 0.0f);
    // The loop stopped one frame short of lifeFrames, so this single call must be the one that
    // hides the line.
    line.advance();
    EXPECT_FALSE (line.isVisible());
    EXPECT_EQ (line.getLife(), 0.0f);
}

// Any component within a view reaches the view's notice line; one in no view reaches none.
TEST (NoticeLine, IsFoundFromAnythingWithinItsView)
{
    juce::Component view, page, button, elsewhere;
    NoticeLine line;
    // Added without being made visible, so the line starts hidden and the later check shows that
    // showNotice itself brought it up.
    view.addChildComponent (line);
    view.addAndMakeVisible (page);
    page.addAndMakeVisible (button);

    // The button's parent holds no notice line, so the search has to climb past the page to the
    // view.
    EXPECT_TRUE (showNotice (button, "Could not make the folder Exports: a file of that name is in the way"));
    EXPECT_EQ (line.getText(), "Could not make the folder Exports: a file of that name is in the way");
    EXPECT_TRUE (line.isVisible());
    // The search includes the component it starts from: the view holds the line itself.
    EXPECT_TRUE (showNotice (view, "again"));
    EXPECT_EQ (line.getText(), "again");
    // With no notice line to be found the text is dropped, and the false result is how the caller
    // learns of it.
    EXPECT_FALSE (showNotice (elsewhere, "lost"));
}

} // namespace tavrel
