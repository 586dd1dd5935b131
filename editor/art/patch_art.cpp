#include "editor/art/patch_art.h"

#include "editor/look/drawing.h"
#include "editor/look/repaint_areas.h"
#include "editor/look/screen_drawing.h"
#include "editor/look/what_lies_under.h"
#include "editor/theme/colour_themes.h"
#include "processor/tavrel_processor.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace tavrel
{

namespace
{
    constexpr std::uint64_t seedMask = 0x7FFFFFFFFFFF;
    constexpr float eyeDistance = 3.2f;
    constexpr int satelliteCount = 6;
    constexpr int particleCount = 40;
    // What a repaint may take in beside what moved, to join two areas into one, in square units.
    constexpr int spareRepaintArea = 600;

    struct Anchor
    {
        float x, y, z;
    };
    constexpr std::array<Anchor, satelliteCount> satelliteAnchors { { { -2.3f, 0.55f, 1.6f }, { 1.5f, -0.35f, 0.6f },
                                                                      { 2.6f, 0.65f, 2.6f }, { -1.5f, -0.75f, 0.3f },
                                                                      { 0.9f, 0.85f, 3.4f }, { -3.2f, -0.3f, 3.0f } } };

    // Spectrum bins of the bass, middle and treble.
    constexpr std::array<std::array<int, 2>, 3> bandBins { { { 0, 8 }, { 8, 24 }, { 24, 56 } } };

    // A draw centred on zero: (u - 0.5) x span.
    float jitter (juce::Random& random, float span)
    {
        return (random.nextFloat() - 0.5f) * span;
    }

    // Red, green and blue multiplied by 0.625, truncated: the deep shade of the background.
    juce::Colour deepShade (juce::Colour colour)
    {
        return juce::Colour ((juce::uint8) (colour.getRed() * 0.625f), (juce::uint8) (colour.getGreen() * 0.625f),
                             (juce::uint8) (colour.getBlue() * 0.625f), colour.getAlpha());
    }

    const SceneVector artLight = SceneVector { -0.55, 0.75, -0.5 }.normalised();

    struct Highlights
    {
        double diffuse, specular, rim;
    };

    Highlights highlightsOf (const FaceLighting& lit)
    {
        const double facing = lit.toEye.dot (lit.normal);
        return { std::max (artLight.dot (lit.normal), 0.0),
                 std::pow (std::max (lit.toEye.dot (reflected (artLight, lit.normal)), 0.0), 28.0),
                 std::pow (1.0 - facing, 2.2) };
    }

    // The large piece: the theme's light piece colour, brightened by the light, the
    // loudness and the flash, tinted toward the accents where it turns from the light.
    juce::Colour mainPieceShade (const FaceLighting& lit, const ThemeRecord& theme, float level, float flash)
    {
        const auto [d, specular, rim] = highlightsOf (lit);
        const double brightness = 0.5 * d + 0.42 + 0.18 * level + 0.15 * flash;
        const auto channel = [&] (juce::uint8 c) {
            return (float) std::min ((double) c / 255.0 * brightness + 0.6 * specular, 1.0);
        };
        const auto& base = theme.whitePieceLight;
        return juce::Colour::fromFloatRGBA (channel (base.getRed()), channel (base.getGreen()), channel (base.getBlue()), 1.0f)
            .interpolatedWith (theme.accentSoft, (float) (0.35 * (1.0 - d)))
            .interpolatedWith (theme.accent, (float) std::min (0.9 * rim, 0.8));
    }

    // A small piece: the theme's dark piece colour lit, its rim in an accent by the side
    // it faces, a shine, and fog with the distance.
    juce::Colour satelliteShade (const FaceLighting& lit, const ThemeRecord& theme, float depth)
    {
        const auto [d, specular, rim] = highlightsOf (lit);
        const auto& base = theme.blackPieceLight;
        const float fog = juce::jlimit (0.0f, 0.75f, (depth - 0.2f) * 0.22f);
        return base.withBrightness (std::min (base.getBrightness() * (float) (0.9 * d + 0.45), 1.0f))
            .interpolatedWith (lit.normal.x < 0.0 ? theme.accent : theme.accent3, (float) std::min (1.1 * rim, 0.85))
            .interpolatedWith (theme.whitePieceLight, (float) std::min (0.95 * specular, 0.9))
            .interpolatedWith (deepShade (theme.backgroundBottom), fog);
    }

    // The onset test and the followers of one band.
    bool followBand (float energy, float& fast, float& slow, float p)
    {
        const bool onset = energy > 1.35f * slow + 0.06f && energy > fast + 0.05f;
        fast += (energy - fast) * std::min (energy > fast ? 0.6f * p : 0.15f * p, 1.0f);
        slow += (energy - slow) * std::min (0.03f * p, 1.0f);
        return onset;
    }

    // The centre the scene is seen around: the middle, shaken on bass onsets the same way
    // for the same moment.
    juce::Point<float> sceneCentre (const PatchArt::LayoutState& s, float w, float h)
    {
        juce::Random shake ((juce::int64) (s.time * 1000.0f));
        const float centreY = 0.5f * h + (shake.nextFloat() - 0.5f) * 3.0f * s.pulse;
        const float centreX = 0.5f * w + (shake.nextFloat() - 0.5f) * 3.0f * s.pulse;
        return { centreX, centreY };
    }

    // Where a piece floats: its place, the spring's push and its gentle bob.
    MeshPoint itemCentre (const PatchArtItem& item, float time)
    {
        return { item.x + item.offsetX, item.y + item.offsetY + 0.1f * std::sin (1.1f * time + item.phase), item.z + item.offsetZ };
    }

    // The large piece swells with the bass, every piece with its glow.
    float itemScale (const PatchArtItem& item, const PatchArt::LayoutState& s)
    {
        return item.size * (1.0f + 0.1f * item.glow + (item.isMain ? 0.06f * s.fast[0] : 0.0f));
    }

    juce::Point<float> mainGlowCentre (const PatchArt::LayoutState& s, const PieceCamera& camera)
    {
        const auto& main = s.items.front();
        const float mainScale = camera.focalLength / (main.z + main.offsetZ + eyeDistance);
        return { camera.centre.x + mainScale * (main.x + main.offsetX), camera.centre.y - mainScale * (main.y + main.offsetY) };
    }

    void poseOf (const PatchArt::LayoutState& s, float w, float h, PatchArtPose& pose)
    {
        const PieceCamera camera { 1.3f * h, sceneCentre (s, w, h), eyeDistance };
        pose.pieces.resize (s.items.size());
        for (size_t i = 0; i < s.items.size(); ++i)
        {
            const auto& item = s.items[i];
            const auto centre = itemCentre (item, s.time);
            pose.pieces[i] = { item.piece, item.isMain, { itemScale (item, s), item.yaw, item.pitch, item.roll, centre }, camera, centre.z };
        }
        pose.particles.resize (s.particles.size());
        for (size_t i = 0; i < s.particles.size(); ++i)
            pose.particles[i] = camera.project ({ s.particles[i].x, s.particles[i].y, s.particles[i].z });
        pose.glowCentre = mainGlowCentre (s, camera);
        pose.glowSize = (0.2f + 0.08f * s.fast[0]) * h;
        pose.glowAlpha = 255.0f * juce::jlimit (0.0f, 1.0f, 0.25f + 0.45f * s.level + 0.4f * s.flash);
        pose.mainLight = 255.0f * (0.18f * s.level + 0.15f * s.flash);
        pose.particleAlpha = 255.0f * 0.2f * s.level;
    }

    // How far a piece's points moved on screen at most, in units of the component.
    float pieceMovement (const PatchArtPose::Piece& p, const PatchArtPose::Piece& q)
    {
        if (p.type != q.type || p.isMain != q.isMain)
            return std::numeric_limits<float>::infinity();
        return largestShift (getPieceMesh (p.type, p.isMain), p.turn, p.camera, q.turn, q.camera);
    }

    // Whether the picture as a whole changed by a pixel or a step of colour since it was
    // drawn: the glow, the particles' strength, or what the picture holds.
    bool wholeMoved (const PatchArtPose& drawn, const PatchArtPose& now, float pixelScale)
    {
        if (drawn.pieces.size() != now.pieces.size() || drawn.particles.size() != now.particles.size())
            return true;
        const float pixels = drawn.glowCentre.getDistanceFrom (now.glowCentre) + std::abs (drawn.glowSize - now.glowSize);
        const float colour = juce::jmax (std::abs (drawn.glowAlpha - now.glowAlpha), std::abs (drawn.particleAlpha - now.particleAlpha));
        return juce::jmax (pixels * pixelScale, colour) >= 1.0f;
    }

    // The picture's pixels on a screen of the density given: every image of it has this size,
    // and the scene's images lie within it.
    juce::Rectangle<int> pixelsOf (float w, float h, float screenScale)
    {
        return { juce::jmax (1, (int) std::ceil (w * screenScale)), juce::jmax (1, (int) std::ceil (h * screenScale)) };
    }

    constexpr int outlineCornerRadius = 10;

    // The picture's outline: a rectangle with rounded corners, the card's own showing
    // outside them.
    juce::Path roundedOutline (float w, float h)
    {
        juce::Path outline;
        outline.addRoundedRectangle (juce::Rectangle<float> { 0.0f, 0.0f, w, h }, (float) outlineCornerRadius);
        return outline;
    }

    // One tick's step: its seconds, the same in frames of 1/30 s, the running time and the flash.
    struct Step
    {
        float dt, p, time, flash;
    };

    // A kick, the spring pulling back, and the turning of one piece; t is its band's fast follower.
    void moveItem (PatchArtItem& item, const PatchArtItem& main, float t, bool onset, const Step& step)
    {
        const auto [dt, p, time, flash] = step;
        if (onset)
        {
            if (item.isMain)
            {
                item.velocityY += 0.4f * 0.9f;
                item.velocityZ += -0.3f * 0.9f;
                item.spin += 1.5f * (t + 0.6f);
            }
            else
            {
                // Away from the main piece; straight back when they coincide.
                const float dx = item.x - main.x, dy = item.y - main.y, dz = item.z - main.z;
                const float length = std::sqrt (dx * dx + dy * dy + dz * dz);
                const float push = 1.6f + 1.2f * t;
                if (length > 0.0f)
                {
                    item.velocityX += dx / length * push;
                    item.velocityY += dy / length * push;
                    item.velocityZ += dz / length * push;
                }
                else
                {
                    item.velocityZ += push;
                }
                item.spin += 3.0f * (t + 0.6f);
            }
            item.glow = 1.0f;
        }

        for (auto [offset, velocity] : { std::pair { &item.offsetX, &item.velocityX }, std::pair { &item.offsetY, &item.velocityY },
                                         std::pair { &item.offsetZ, &item.velocityZ } })
        {
            *velocity += (-22.0f * *offset - 7.0f * *velocity) * dt;
            *offset += *velocity * dt;
        }
        item.spin *= std::pow (0.93f, p);
        item.glow *= std::pow (0.85f, p);

        const float rate = 4.0f * flash + 1.6f + 2.2f * t + item.spin;
        item.yaw += dt * item.yawSpeed * rate * (item.isMain ? 2.2f : 1.6f);
        if (item.isMain)
        {
            item.pitch = 0.3f + 0.22f * std::sin (0.9f * time) + 0.25f * item.glow;
            item.roll = -0.35f + 0.18f * std::sin (0.63f * time + 1.0f) - 0.2f * item.glow;
        }
        else
        {
            item.pitch += 1.6f * dt * item.pitchSpeed * rate;
            item.roll += 1.6f * dt * item.rollSpeed * rate;
        }
    }
}

PatchArt::PatchArt (TavrelAudioProcessor& owner)
    : millisecondClock ([] { return juce::Time::getMillisecondCounterHiRes(); }),
      processor (owner),
      state (std::make_unique<LayoutState>())
{
    setOpaque (true);
    layOut();
}

PatchArt::~PatchArt() = default;

void PatchArt::layOut()
{
    auto& s = *state;
    wholePictureStale = true;
    juce::Random random ((juce::int64) ((s.seed & seedMask) + 99));

    s.items.assign (1, {});
    auto& main = s.items.front();
    main.piece = s.mainPiece;
    main.isMain = true;
    main.x = -0.15f;
    main.z = 0.2f;
    main.size = 1.1f;
    main.yaw = random.nextFloat() * 6.28f;
    main.pitch = 0.35f;
    main.roll = -0.45f;
    main.yawSpeed = 0.35f;
    main.pitchSpeed = 0.05f;
    main.rollSpeed = 0.03f;

    for (int i = 0; i < satelliteCount; ++i)
    {
        const auto& anchor = satelliteAnchors[(size_t) i];
        PatchArtItem item;
        item.piece = random.nextInt (6) + 1;
        item.x = anchor.x + jitter (random, 0.4f);
        item.z = anchor.z;
        item.y = anchor.y + jitter (random, 0.3f);
        item.size = 0.9f + random.nextFloat() * 0.35f;
        item.yaw = random.nextFloat() * 6.28f;
        item.pitch = jitter (random, 2.4f);
        item.roll = jitter (random, 2.8f);
        item.yawSpeed = jitter (random, 0.6f);
        item.pitchSpeed = jitter (random, 0.25f);
        item.rollSpeed = jitter (random, 0.25f);
        item.phase = random.nextFloat() * 6.28f;
        item.band = (i + 1) % 3;
        s.items.push_back (item);
    }

    s.particles.resize (particleCount);
    for (auto& particle : s.particles)
    {
        particle.x = jitter (random, 8.0f);
        particle.y = jitter (random, 3.0f);
        particle.z = random.nextFloat() * 4.0f;
        particle.size = 0.5f + random.nextFloat() * 1.3f;
    }
}

void PatchArt::rerollSatellites()
{
    juce::Random random ((juce::int64) (state->seed & seedMask));
    for (size_t i = 1; i < state->items.size(); ++i)
        if (random.nextInt (3) == 0)
            state->items[i].piece = random.nextInt (6) + 1;
}

void PatchArt::setSeed (std::uint64_t seed)
{
    auto& s = *state;
    if (seed == s.seed)
        return;
    const bool first = s.seed == 0;
    s.seed = seed;
    if (first)
    {
        layOut();
        return;
    }
    rerollSatellites();
    s.flash = 1.0f;
}

void PatchArt::setPiece (int pieceCode)
{
    const int piece = juce::jlimit (1, 6, std::abs (pieceCode));
    if (piece == state->mainPiece)
        return;
    state->mainPiece = piece;
    state->items.front().piece = piece;
}

void PatchArt::tick()
{
    auto& s = *state;
    const double now = millisecondClock();
    const float dt = s.lastMs == 0.0 ? 0.05f : (float) juce::jlimit (0.005, 0.1, (now - s.lastMs) * 0.001);
    s.lastMs = now;
    s.time += dt;
    const float p = 30.0f * dt;

    const auto& spectrum = processor.getSpectrum();
    std::array<bool, 3> onset {};
    float energySum = 0.0f;
    for (size_t b = 0; b < 3; ++b)
    {
        const auto [first, end] = bandBins[b];
        float sum = 0.0f;
        for (int j = first; j < end; ++j)
            sum += spectrum.band (j);
        const float energy = juce::jlimit (0.0f, 1.0f, 2.2f * sum / (float) (end - first));
        onset[b] = followBand (energy, s.fast[b], s.slow[b], p);
        energySum += energy;
    }
    s.level += (juce::jlimit (0.0f, 1.0f, 1.3f * energySum / 3.0f) - s.level) * std::min (0.25f * p, 1.0f);
    s.flash *= std::pow (0.95f, p);
    s.pulse = s.pulse * std::pow (0.85f, p) + (onset[0] ? 0.6f : 0.0f);

    const auto main = s.items.front();
    for (auto& item : s.items)
        moveItem (item, main, s.fast[(size_t) item.band], onset[(size_t) item.band], { dt, p, s.time, s.flash });

    for (auto& particle : s.particles)
    {
        particle.y += (0.6f * s.level + 0.08f) * dt;
        const float drift = (onset[2] ? 2.5f : 0.05f) * dt;
        particle.x += particle.x < 0.0f ? -drift : drift;
        if (particle.y > 1.5f)
            particle.y -= 3.0f;
        if (std::abs (particle.x) > 4.5f)
            particle.x = (particleRandom.nextFloat() - 0.5f) * 2.0f;
    }

    poseOf (s, (float) getWidth(), (float) getHeight(), tickPose);
    if (wholePictureStale || ! pieceImagesFit (drawnPixelScale) || wholeMoved (drawnPose, tickPose, drawnPixelScale))
    {
        wholePictureStale = true;
        repaint();
        return;
    }
    takeWhatMoved();
}

// Each piece and particle that moved by a pixel since it was drawn takes its new place
// (a piece is drawn again now) and is repainted where it was and is.
void PatchArt::takeWhatMoved()
{
    auto& s = *state;
    const float scale = drawnPixelScale;
    movedAreas.clear();
    // A shape's smoothing reaches a pixel past it.
    const auto add = [this] (juce::Rectangle<float> area)
    {
        if (! area.isEmpty())
            movedAreas.push_back (area.expanded (2.0f).getSmallestIntegerContainer().getIntersection (getLocalBounds()));
    };
    for (size_t i = 0; i < s.items.size(); ++i)
    {
        if (! pieceMoved (i, scale))
            continue;
        const auto was = pieceArea (i);
        drawPieceImage (i, scale);
        add (was.getUnion (pieceArea (i)));
    }
    for (size_t i = 0; i < s.particles.size(); ++i)
    {
        auto& drawn = drawnPose.particles[i];
        const auto now = tickPose.particles[i];
        if (drawn.getDistanceFrom (now) * scale < 1.0f)
            continue;
        const juce::Rectangle<float> dot (s.particles[i].size, s.particles[i].size);
        add (dot.withCentre (drawn).getUnion (dot.withCentre (now)));
        drawn = now;
    }
    mergeNearAreas (movedAreas, spareRepaintArea);
    for (const auto& area : movedAreas)
        repaint (area);
}

// Everything takes its place as it is now: the glow, the particles, and each piece that
// moved by a pixel since it was drawn, or every piece at a new scale or in a new theme.
void PatchArt::takeWholePicture (float screenScale)
{
    auto& s = *state;
    const float w = (float) getWidth(), h = (float) getHeight();
    poseOf (s, w, h, tickPose);
    if (! pieceImagesFit (screenScale))
    {
        s.pieceImages.assign (s.items.size(), {});
        s.pieceImagesTheme = themeVersion();
        s.pieceImagesScale = screenScale;
    }
    drawnPose.pieces.resize (tickPose.pieces.size());
    for (size_t i = 0; i < s.items.size(); ++i)
        if (pieceMoved (i, screenScale))
            drawPieceImage (i, screenScale);
    drawnPose.particles = tickPose.particles;
    drawnPose.glowCentre = tickPose.glowCentre;
    drawnPose.glowSize = tickPose.glowSize;
    drawnPose.glowAlpha = tickPose.glowAlpha;
    drawnPose.particleAlpha = tickPose.particleAlpha;
    drawnPixelScale = screenScale;
    wholePictureStale = false;

    // The glow, drawn once at its size and strength into the scene's pixels around it.
    const auto glowArea = juce::Rectangle<float> (2.0f * drawnPose.glowSize, 2.0f * drawnPose.glowSize).withCentre (drawnPose.glowCentre);
    const auto pixels = (glowArea * screenScale).getSmallestIntegerContainer().expanded (1).getIntersection (pixelsOf (w, h, screenScale));
    s.glowOnScreen = {};
    if (pixels.isEmpty())
        return;
    s.glowOnScreen = makeSoftwareImage (juce::Image::ARGB, pixels.getWidth(), pixels.getHeight());
    s.glowOrigin = pixels.getPosition();
    juce::Graphics glow (s.glowOnScreen);
    glow.addTransform (juce::AffineTransform::scale (screenScale).translated ((float) -pixels.getX(), (float) -pixels.getY()));
    glow.setImageResamplingQuality (juce::Graphics::lowResamplingQuality);
    glow.setOpacity (drawnPose.glowAlpha / 255.0f);
    glow.drawImage (s.glow, glowArea);
}

// Whether the pieces' images were drawn for these pieces, the theme and a screen of this density.
bool PatchArt::pieceImagesFit (float screenScale) const
{
    const auto& s = *state;
    return screenScale > 0.0f && s.pieceImages.size() == s.items.size() && s.pieceImagesTheme == themeVersion()
        && std::abs (s.pieceImagesScale - screenScale) <= 0.001f;
}

bool PatchArt::pieceMoved (size_t index, float screenScale) const
{
    const auto& s = *state;
    if (! s.pieceImages[index].valid)
        return true;
    if (pieceMovement (drawnPose.pieces[index], tickPose.pieces[index]) * screenScale >= 1.0f)
        return true;
    return s.items[index].isMain && std::abs (drawnPose.mainLight - tickPose.mainLight) >= 1.0f;
}

// Where a piece's image lies, in units of the component; empty without one.
juce::Rectangle<float> PatchArt::pieceArea (size_t index) const
{
    const auto& s = *state;
    const auto& piece = s.pieceImages[index];
    if (! piece.valid || ! piece.image.isValid())
        return {};
    return juce::Rectangle<int> (piece.origin.x, piece.origin.y, piece.image.getWidth(), piece.image.getHeight()).toFloat()
         / s.pieceImagesScale;
}

void PatchArt::rebuildImages (int width, int height, float pixelScale)
{
    auto& s = *state;
    const auto& theme = getCurrentTheme();
    const float w = (float) width, h = (float) height;
    const int imageWidth = juce::jmax (1, juce::roundToInt (w * pixelScale));
    const int imageHeight = juce::jmax (1, juce::roundToInt (h * pixelScale));
    const auto scaled = juce::AffineTransform::scale (pixelScale);

    s.background = makeSoftwareImage (juce::Image::RGB, imageWidth, imageHeight);
    {
        juce::Graphics g (s.background);
        g.addTransform (scaled);
        g.setGradientFill ({ theme.cardTop, 0.4f * w, 0.5f * h, deepShade (theme.backgroundBottom), 0.0f, 0.0f, true });
        g.fillRect (0.0f, 0.0f, w, h);

        const float radius = 0.62f * h, glowX = 0.5f * w - 0.15f * 1.3f * h / 3.4f;
        juce::ColourGradient glow (theme.accent.withAlpha (0.42f), glowX, 0.5f * h, theme.accent2.withAlpha (0.0f),
                                   glowX + radius, 0.5f * h, true);
        glow.addColour (0.4, theme.accent2.withAlpha (0.24f));
        g.setGradientFill (glow);
        g.fillEllipse (glowX - radius, 0.5f * h - radius, 2.0f * radius, 2.0f * radius);
    }

    s.vignette = makeSoftwareImage (juce::Image::ARGB, imageWidth, imageHeight);
    {
        juce::Graphics g (s.vignette);
        g.addTransform (scaled);
        g.setGradientFill ({ juce::Colour (0x00000000), 0.5f * w, 0.5f * h, juce::Colours::black.withAlpha (0.55f), 0.0f, 0.0f, true });
        g.fillRect (0.0f, 0.0f, w, h);
    }

    s.glow = makeGlowImage (juce::Colours::white.withAlpha (0.5f), juce::Colours::white.withAlpha (0.12f));
    s.baseOnScreen = {};
    s.vignetteOnScreen = {};
    s.cacheWidth = width;
    s.cacheHeight = height;
    s.cacheTheme = themeVersion();
    s.cacheScale = pixelScale;
}

void PatchArt::moved()
{
    // What lies under it is somewhere else now.
    state->baseOnScreen = {};
    repaint();
}

void PatchArt::resized()
{
    wholePictureStale = true;
    repaint();
}

void PatchArt::paint (juce::Graphics& g)
{
    paintFrame (g);
}

void PatchArt::paintFrame (juce::Graphics& g)
{
    auto& s = *state;
    const int width = getWidth(), height = getHeight();
    const float w = (float) width, h = (float) height;
    const float screenScale = juce::jmax (0.01f, g.getInternalContext().getPhysicalPixelScaleFactor());
    const float pixelScale = juce::jmax (1.0f, screenScale);
    if (s.background.isNull() || width != s.cacheWidth || height != s.cacheHeight || themeVersion() != s.cacheTheme
        || std::abs (pixelScale - s.cacheScale) > 0.01f)
        rebuildImages (width, height, pixelScale);
    if (s.baseOnScreen.isNull() || std::abs (screenScale - s.screenScale) > 0.001f)
        rebuildScreenImages (w, h, pixelScale, screenScale);
    if (wholePictureStale || ! pieceImagesFit (screenScale))
    {
        takeWholePicture (screenScale);
        // What the clip leaves out shows the new picture with the next frame.
        if (! g.getClipBounds().contains (getLocalBounds()))
            repaint();
    }

    // Everything is copied pixel for pixel and the corners are cut by a mask, so that a
    // part repainted comes out exactly as it does when the whole is: the renderer's own
    // clipping to a path or smoothing of a scaled image shifts a level where a clip ends.
    g.setOpacity (1.0f);
    g.setImageResamplingQuality (juce::Graphics::lowResamplingQuality);
    drawPixelForPixel (g, s.baseOnScreen, screenScale, {});
    {
        paintScene (g, w, h, screenScale);
        const juce::Graphics::ScopedSaveState saved (g);
        // The mask lets everything through but within a corner's reach of the edges.
        if (! getLocalBounds().reduced (outlineCornerRadius + 1).contains (g.getClipBounds()))
            g.reduceClipRegion (s.outlineMask, juce::AffineTransform::scale (1.0f / screenScale));
        drawPixelForPixel (g, s.scene, screenScale, {});
        drawPixelForPixel (g, s.vignetteOnScreen, screenScale, {});
    }
    // The border lies within a few units of the edges, its corners' arcs included.
    if (! getLocalBounds().reduced (5).contains (g.getClipBounds()))
        drawPixelForPixel (g, s.borderOnScreen, screenScale, {});
}

// At the screen's own density: what lies under the picture with the background over it
// within the rounded corners, the corners' mask, the vignette and the border.
void PatchArt::rebuildScreenImages (float w, float h, float pixelScale, float screenScale)
{
    auto& s = *state;
    const auto pixels = pixelsOf (w, h, screenScale);
    const int pixelWidth = pixels.getWidth(), pixelHeight = pixels.getHeight();
    const auto onScreen = juce::AffineTransform::scale (screenScale);

    s.baseOnScreen = makeSoftwareImage (juce::Image::ARGB, pixelWidth, pixelHeight);
    {
        juce::Graphics base (s.baseOnScreen);
        base.addTransform (onScreen);
        paintWhatLiesUnder (base, *this);
        base.reduceClipRegion (roundedOutline (w, h));
        drawPixelForPixel (base, atScreenDensity (s.background, pixelScale, screenScale), screenScale, {});
    }
    s.outlineMask = makeSoftwareImage (juce::Image::SingleChannel, pixelWidth, pixelHeight);
    {
        juce::Graphics mask (s.outlineMask);
        mask.setColour (juce::Colours::white);
        mask.fillPath (roundedOutline (w, h), onScreen);
    }
    s.borderOnScreen = makeSoftwareImage (juce::Image::ARGB, pixelWidth, pixelHeight);
    {
        juce::Graphics border (s.borderOnScreen);
        border.addTransform (onScreen);
        border.setColour (juce::Colours::white.withAlpha ((juce::uint8) 20));
        border.drawRoundedRectangle (0.5f, 0.5f, juce::jmax (w - 1.0f, 0.0f), juce::jmax (h - 1.0f, 0.0f), 10.0f, 1.0f);
    }
    s.vignetteOnScreen = atScreenDensity (s.vignette, pixelScale, screenScale);
    s.screenScale = screenScale;
}

// One piece as the scene shows it now, in the scene's pixels around it.
void PatchArt::drawPieceImage (size_t index, float screenScale)
{
    auto& s = *state;
    const auto& theme = getCurrentTheme();
    const auto& item = s.items[index];
    auto& piece = s.pieceImages[index];
    piece.valid = true;
    drawnPose.pieces[index] = tickPose.pieces[index];
    if (item.isMain)
        drawnPose.mainLight = tickPose.mainLight;

    const auto& turn = tickPose.pieces[index].turn;
    const auto& camera = tickPose.pieces[index].camera;
    const float w = (float) getWidth(), h = (float) getHeight();
    const float reach = 0.9f * item.size * camera.focalLength / (item.z + eyeDistance);
    if (! juce::Rectangle<float> (2.0f * reach, 2.0f * reach).withCentre (camera.project (turn.offset)).intersects ({ w, h }))
    {
        piece.image = {};
        return;
    }
    const float level = s.level, flash = s.flash, depth = item.z;
    s.canvas.clear();
    if (item.isMain)
        s.canvas.addMesh (getPieceMesh (item.piece, true), turn, camera,
                          [&theme, level, flash] (const FaceLighting& lit) { return mainPieceShade (lit, theme, level, flash); }, 0.15f);
    else
        s.canvas.addMesh (getPieceMesh (item.piece, false), turn, camera,
                          [&theme, depth] (const FaceLighting& lit) { return satelliteShade (lit, theme, depth); }, 0.15f);

    const auto pixels = (s.canvas.getBounds() * screenScale).getSmallestIntegerContainer().expanded (1).getIntersection (pixelsOf (w, h, screenScale));
    if (pixels.isEmpty())
    {
        piece.image = {};
        return;
    }
    piece.image = makeSoftwareImage (juce::Image::ARGB, pixels.getWidth(), pixels.getHeight());
    piece.origin = pixels.getPosition();
    s.canvas.paint (piece.image, juce::AffineTransform::scale (screenScale).translated ((float) -pixels.getX(), (float) -pixels.getY()));
}

// The particles, the pieces and the glow as last taken, where they meet the clip of
// `screen`. The scene's pixels outside the clip are left as they are: nothing shows them
// this frame.
void PatchArt::paintScene (const juce::Graphics& screen, float w, float h, float screenScale)
{
    auto& s = *state;
    const auto clip = screen.getClipBounds();
    const auto pixels = pixelsOf (w, h, screenScale);
    const auto shown = (clip.toFloat() * screenScale).getSmallestIntegerContainer().expanded (1).getIntersection (pixels);
    if (s.scene.getBounds() != pixels)
        s.scene = makeSoftwareImage (juce::Image::ARGB, pixels.getWidth(), pixels.getHeight());
    else
        s.scene.clear (shown);
    // Only what shows: a piece or the glow drawn whole costs its every pixel.
    juce::Graphics g (s.scene);
    g.reduceClipRegion (shown);
    g.addTransform (juce::AffineTransform::scale (screenScale));

    const auto& theme = getCurrentTheme();
    for (size_t i = 0; i < s.particles.size() && i < drawnPose.particles.size(); ++i)
    {
        const auto& particle = s.particles[i];
        const float alpha = juce::jlimit (0.0f, 0.6f, 0.25f * (1.0f - 0.25f * particle.z) + 0.12f + drawnPose.particleAlpha / 255.0f);
        const auto dot = juce::Rectangle<float> (particle.size, particle.size).withCentre (drawnPose.particles[i]);
        // Within its own bounds, whatever the clip, as the faces are (see PieceCanvas::paint).
        const auto dotClip = dot.getSmallestIntegerContainer().expanded (1);
        if (! screen.clipRegionIntersects (dotClip))
            continue;
        const juce::Graphics::ScopedSaveState dotOnly (g);
        if (! g.reduceClipRegion (dotClip))
            continue;
        g.setColour (theme.accentSoft.withAlpha (alpha));
        g.fillEllipse (dot);
    }

    // The pieces, the farthest first, each from its own image; then the glow over them.
    depthOrder.resize (s.pieceImages.size());
    for (size_t i = 0; i < depthOrder.size(); ++i)
        depthOrder[i] = i;
    std::sort (depthOrder.begin(), depthOrder.end(), [this] (size_t a, size_t b)
               { return drawnPose.pieces[a].depth > drawnPose.pieces[b].depth; });
    const auto drawLayer = [&g, &screen, screenScale] (const juce::Image& image, juce::Point<int> origin)
    {
        const auto area = (image.getBounds() + origin).toFloat() / screenScale;
        if (image.isValid() && screen.clipRegionIntersects (area.getSmallestIntegerContainer()))
            drawPixelForPixel (g, image, screenScale, origin.toFloat() / screenScale);
    };
    for (const auto index : depthOrder)
        drawLayer (s.pieceImages[index].image, s.pieceImages[index].origin);
    drawLayer (s.glowOnScreen, s.glowOrigin);
}

} // namespace tavrel
