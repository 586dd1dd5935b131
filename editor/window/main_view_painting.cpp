// What the full view draws itself: the background and header under its children, the
// check glow and mate ring over them, and the overlay of its top layer (the MIDI-learn
// banner, the Opponent card's figures, the player strips and the captions).

#include "editor/window/main_view.h"

#include "editor/look/drawing.h"
#include "editor/look/fonts.h"
#include "editor/player_strips/player_strip.h"
#include "editor/theme/colour_themes.h"
#include "editor/window/window_size.h"
#include "processor/parameters/parameter_ids.h"
#include "processor/tavrel_processor.h"

#include <array>
#include <cmath>

namespace tavrel
{

namespace
{
// The size of the full view before scaling. Fixed coordinates for the background are in these
// units, and the scale transform turns them into image pixels.
constexpr float baseWidth = 1320.0f, baseHeight = 990.0f;

struct Sparkle
{
    float x, y, size;
};

constexpr std::array<Sparkle, 5> sparkles { { { 1307, 66, 9 }, { 12, 660, 11 }, { 1310, 668, 13 }, { 402, 662, 7 }, { 984, 690, 9 } } };


constexpr std::array<const char*, 12> monthNames { "Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                                   "Jul", "Aug", "Sep", "Oct", "Nov", "Dec" };

// Film grain over the whole (opaque) image, the same on every rebuild: each pixel blended
// toward white or black by a small random amount.
void addGrain (juce::Image& image)
{
    // The fixed seed repeats the same number sequence, so the grain doesn't shift when the
    // background is rebuilt.
    juce::Random random (11);
    const juce::Image::BitmapData pixels (image, juce::Image::BitmapData::readWrite);
    for (int y = 0; y < pixels.height; ++y)
    {
        for (int x = 0; x < pixels.width; ++x)
        {
            // Runs from -0.0225 to just under 0.0225; the sign picks white or black and the size
            // is the blend amount.
            const float n = (random.nextFloat() - 0.5f) * 0.045f;
            // The cast suits only an RGB image, the format renderBackground asks for.
            auto* pixel = reinterpret_cast<juce::PixelRGB*> (pixels.getPixelPointer (x, y));
            const float target = n > 0.0f ? 255.0f : 0.0f;
            const float amount = std::abs (n);
            // The result lies between the old value and the target, so it can't leave 0 to 255.
            // With n = 0.02 a value of 100 becomes 100 + 155 * 0.02 = 103.1, rounded to 103.
            const auto blend = [&] (juce::uint8 c) { return (juce::uint8) juce::roundToInt ((float) c + (target - (float) c) * amount); };
            pixel->setARGB (255, blend (pixel->getRed()), blend (pixel->getGreen()), blend (pixel->getBlue()));
        }
    }
}

void drawKeyboardCaptions (juce::Graphics& g, int y)
{
    const auto colour = uiColours().text.withAlpha (0.5f);
    for (const auto& caption : keyboardRowCaptions())
        drawCaption (g, caption.text, { caption.x, y, caption.width, 12 }, juce::Justification::centred, colour, 7.5f);
}
} // namespace

const std::array<KeyboardRowCaption, 4>& keyboardRowCaptions() noexcept
{
    // Each box centred under its control. The tail-off and scale-lock buttons stand only
    // 10 apart: their captions' boxes are narrower than the words, which are narrowed into
    // them, so that more blank lies between the two captions than between their words.
    static constexpr std::array<KeyboardRowCaption, 4> captions { { { "Pitch", 14, 38 }, { "Mod", 46, 38 },
                                                                      { "Scale lock", 1239, 50 }, { "Tail off", 1186, 40 } } };
    // The table is static, so the reference stays valid after the call.
    return captions;
}

juce::String buildStampText()
{
    // __DATE__ is "Mmm dd yyyy" (the day padded with a blank), __TIME__ "hh:mm:ss".
    const juce::String date (__DATE__), time (__TIME__);
    // Characters 4 and 5 are the day, where a padded " 5" is trimmed to "5", and the first five of
    // the time drop the seconds. The stamp belongs to this source file's own compilation, so
    // rebuilding only other files leaves it unchanged.
    return "build " + date.substring (4, 6).trim() + " " + date.substring (0, 3) + " " + time.substring (0, 5);
}

// Works in three passes whose order matters: backdrop, sparkles and rule first, then the grain
// over them, then the logo and title, which stay free of grain.
juce::Image renderBackground (float scale)
{
    const auto& colours = uiColours();
    auto image = renderWindowBackdrop (juce::Image::RGB, baseWidth, baseHeight, 420.0f, scale);
    {
        // This context ends with its block, so its drawing is finished before addGrain works on
        // the raw pixels.
        juce::Graphics g (image);
        g.addTransform (juce::AffineTransform::scale (scale));
        for (const auto& sparkle : sparkles)
            drawSparkle (g, { sparkle.x, sparkle.y }, sparkle.size, colours.accentSoft.withAlpha ((juce::uint8) 140));
        drawHeaderRule (g, baseWidth, 63.0f);
    }
    addGrain (image);

    // The header's marks never change with the game: drawn once here, over the grain.
    juce::Graphics g (image);
    // A new context starts without the earlier transform, so the scale is set again.
    g.addTransform (juce::AffineTransform::scale (scale));
    drawLogo (g, { 22.0f, 13.0f, 38.0f, 38.0f });
    drawTitleText (g, titleFont (36.0f), "TAVREL", { 70.0f, 6.0f, 210.0f, 52.0f }, juce::Justification::centredLeft, 12.0f);
    drawCaption (g, "Positional synthesizer", { 264, 20, 180, 14 }, juce::Justification::centredLeft,
                 colours.text.withAlpha ((juce::uint8) 140), 8.5f);
    return image;
}

// The background is kept as the screen shows it, so that a repaint copies its pixels.
void MainView::paint (juce::Graphics& g)
{
    // The floor keeps the scale above zero for the divisions and image sizes that depend on it.
    const float scale = juce::jmax (0.01f, g.getInternalContext().getPhysicalPixelScaleFactor());
    const bool newTheme = cacheThemeVersion != themeVersion();
    // The art is rendered at no less than full size, then fitted to the screen's scale below. At
    // scale 0.75 the art is made at 1.0 and the cache at 0.75; at 1.5 both are 1.5. Changes among
    // scales under 1 therefore rebuild just the cache.
    if (! backgroundArt.isValid() || newTheme || std::abs (juce::jmax (1.0f, scale) - artScale) > 0.01f)
    {
        artScale = juce::jmax (1.0f, scale);
        backgroundArt = renderBackground (artScale);
        ++backgroundRenders;
    }
    if (! backgroundCache.isValid() || newTheme || std::abs (scale - cacheScale) > 0.01f)
    {
        backgroundCache = atScreenDensity (backgroundArt, artScale, scale);
        // Recorded only here, after both tests have used newTheme, so that a theme change renews
        // the art as well as the cache.
        cacheThemeVersion = themeVersion();
        cacheScale = scale;
    }
    drawPixelForPixel (g, backgroundCache, scale, {});

    // The build line shows the changing CPU load, so it is drawn live over the cached picture, and
    // skipped when its box isn't being repainted.
    const juce::Rectangle<int> buildLine { 264, 36, 180, 12 };
    if (! isRepainted (g, buildLine))
        return;
    const auto& colours = uiColours();
    static const juce::String stamp = buildStampText();
    g.setFont (uiFont (9.0f));
    g.setColour (colours.text.withAlpha ((juce::uint8) 82));
    // The load is a fraction: 0.123 reads "12.3%".
    g.drawText (stamp + "  /  CPU " + juce::String (processor.getCpuLoad() * 100.0f, 1) + "%",
                buildLine, juce::Justification::centredLeft, true);
}

// The edge glow after a check and the ring that widens as it fades after a mate.
void MainView::paintOverChildren (juce::Graphics& g)
{
    const auto& colours = uiColours();
    const auto bounds = getLocalBounds().toFloat();
    const float checkGlow = getCheckGlow(), mateRing = getMateRing();
    if (checkGlow > 0.001f)
    {
        // Six nested outlines, inset by 2, 7 and so on to 27, with opacity falling from 0.5 to 0.1
        // before the glow scales it, look like one soft edge.
        for (int i = 0; i < 6; ++i)
        {
            g.setColour (colours.accent.withAlpha ((0.5f - 0.08f * (float) i) * checkGlow));
            g.drawRoundedRectangle (bounds.reduced (5.0f * (float) i + 2.0f), 18.0f, 6.0f);
        }
        g.setColour (colours.accent.withAlpha (0.06f * checkGlow));
        g.fillAll();
    }
    if (mateRing > 0.001f)
    {
        const juce::Point<float> centre { 696.0f, 360.0f };
        // As mateRing falls from 1 to 0 the radius grows from 0.3 to 1.4 of the view's width, for
        // example from 396 to 1848 at a width of 1320.
        const float radius = ((1.0f - mateRing) * 1.1f + 0.3f) * bounds.getWidth();
        // Both ends of the gradient are transparent, so only the band around the two inner colour
        // stops shows, and filling the whole view leaves its centre and far corners untouched.
        juce::ColourGradient ring { colours.accent2.withAlpha (0.0f), centre, colours.accent.withAlpha (0.0f),
                                    centre.translated (radius, 0.0f), true };
        ring.addColour (0.55, colours.accent.withAlpha (0.35f * mateRing));
        ring.addColour (0.8, colours.accent2.withAlpha (0.3f * mateRing));
        g.setGradientFill (ring);
        g.fillAll();
    }
}

// Above the board and the cards.
void MainView::paintOverlay (juce::Graphics& g)
{
    const auto& colours = uiColours();
    if (snapshot.learnTarget.isNotEmpty())
    {
        const juce::Rectangle<int> banner { 432, 52, 388, 14 };
        g.setColour (colours.accent.withAlpha (0.2f));
        g.fillRoundedRectangle (banner.toFloat(), 7.0f);
        drawCaption (g, "MIDI learn: move a control for " + learnTargetLabel + "   (esc cancels)", banner,
                     juce::Justification::centred, colours.accent, 7.5f);
    }
    // The card figures, player strips, variation and key text belong to the play page, so other
    // pages get the keyboard captions alone.
    if (currentPage != playPage)
    {
        drawKeyboardCaptions (g, 976);
        return;
    }

    paintOpponentCard (g);

    strips.draw (g, topStripArea, bottomStripArea, processor, snapshot, board.flipped, (double) frames.getFrame() * frameSeconds,
                 stripContentKey (snapshot, lastFingerprint, board.flipped, frames.getClaimSeconds()));

    const juce::Rectangle<int> variationText { 1124, 616, 40, 28 };
    if (isRepainted (g, variationText))
    {
        g.setFont (uiFont (13.0f, true));
        g.setColour (colours.text);
        // The parameter counts from 0: a value of 0 reads "1 / 8" and 7 reads "8 / 8".
        g.drawText (juce::String (processor.values.integer (ParamIds::variation) + 1) + " / 8", variationText,
                    juce::Justification::centred, true);
    }

    drawCaption (g, snapshot.keyFromBoard ? snapshot.keyText + "  /  board" : snapshot.keyText, { 1060, 504, 228, 14 },
                 juce::Justification::centredRight, colours.text.withAlpha (0.55f), 8.0f);

    // Collapsing the panels moves the captions up by 188.
    drawKeyboardCaptions (g, panelsCollapsed ? 788 : 976);
}

// The computer's strength in numbers, its tier with dots, and bars of the output spectrum.
void MainView::paintOpponentCard (juce::Graphics& g)
{
    const int elo = processor.values.integer (ParamIds::elo);
    // The figures are kept in a cache and marked stale when the Elo or the tier flash differs from
    // what they were last drawn with. Any further value that paintOpponentFigures comes to depend
    // on needs a check here too.
    if (elo != figuresElo || tierFlash != figuresFlash)
    {
        figuresElo = elo;
        figuresFlash = tierFlash;
        opponentFigures.markStale();
    }
    if (isRepainted (g, opponentFiguresArea))
        opponentFigures.draw (g, opponentFiguresArea, [this, elo] (juce::Graphics& image)
        {
            // The cached image has its origin at the area's corner. Shifting back by that corner
            // lets paintOpponentFigures use the view's own coordinates.
            image.addTransform (juce::AffineTransform::translation ((float) -opponentFiguresArea.getX(),
                                                                    (float) -opponentFiguresArea.getY()));
            paintOpponentFigures (image, elo);
        });

    const auto& colours = uiColours();
    const auto& spectrum = processor.getSpectrum();
    // The box encloses all the bars: they span x 36 to 241, and y 159 to 192 at full height.
    // Moving or enlarging them means changing this box as well.
    if (isRepainted (g, { 35, 158, 207, 35 }))
        for (int i = 0; i < 26; ++i)
        {
            // Every second band from 0 to 50 is shown. The clamp holds a bar between 3 and 33
            // high, so a silent band still leaves a stub.
            const float h = 30.0f * juce::jlimit (0.0f, 1.0f, spectrum.band (2 * i)) + 3.0f;
            const float x = 36.0f + 8.0f * (float) i;
            g.setGradientFill ({ colours.accent, x, 192.0f - h, colours.accent2, x, 192.0f, false });
            g.fillRoundedRectangle (x, 192.0f - h, 5.0f, h, 1.5f);
        }
}

void MainView::paintOpponentFigures (juce::Graphics& g, int elo)
{
    const auto& colours = uiColours();
    const int tier = strengthTier (elo);
    const auto eloText = juce::String (elo);
    const auto eloFont = titleFont (40.0f);
    drawTitleText (g, eloFont, eloText, { 36.0f, 96.0f, 200.0f, 48.0f }, juce::Justification::centredLeft, 12.0f);

    // The number starts at 36, so an offset of 44 puts the tier name about 8 past its end, however
    // many digits it has.
    const int eloWidth = (int) eloFont.getStringWidthFloat (eloText);
    drawCaption (g, strengthTierName (tier), { eloWidth + 44, 116, 120, 16 }, juce::Justification::centredLeft,
                 colours.accent.interpolatedWith (juce::Colours::white, 0.6f * tierFlash), 9.5f);

    // Tiers run from 0 to 5 and the dot of the tier itself is filled: an Elo of 1300 is tier 3 and
    // fills four dots.
    for (int i = 0; i < 6; ++i)
    {
        const juce::Rectangle<float> dot { 287.0f + 12.0f * (float) i, 197.0f, 6.0f, 6.0f };
        if (i <= tier)
        {
            g.setColour (colours.accent);
            g.fillEllipse (dot);
        }
        else
        {
            g.setColour (juce::Colours::white.withAlpha (0.18f));
            g.drawEllipse (dot, 1.0f);
        }
    }

    g.setFont (uiFont (12.5f, true));
    g.setColour (colours.text);
    g.drawText (eloText + " Elo", juce::Rectangle<int> { 300, 212, 80, 20 }, juce::Justification::centredRight, true);
}

} // namespace tavrel
