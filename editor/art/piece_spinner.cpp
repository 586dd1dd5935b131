#include "editor/art/piece_spinner.h"

#include "editor/look/frame_image.h"
#include "editor/look/what_lies_under.h"
#include "editor/theme/colour_themes.h"

#include <cmath>
#include <limits>
#include <numbers>
#include <optional>

namespace tavrel
{

namespace
{
    constexpr double turn = 2.0 * std::numbers::pi;

    // What the spinner's picture shows, as far as its motion goes.
    struct Pose
    {
        int piece = 0;
        double yaw = 0.0, pitch = 0.0, roll = 0.0;
        float swell = 1.0f;
        float glowRadius = 0.0f;   // in units of the component
        int glowAlpha = 0;         // of 255
    };

    bool sameTurn (const Pose& a, const Pose& b)
    {
        return a.piece == b.piece && a.yaw == b.yaw && a.pitch == b.pitch && a.roll == b.roll && a.swell == b.swell;
    }

    // Whether a glow would look other than one drawn: a step of its strength, or half a
    // pixel of its size. Below that, the glow drawn stands.
    bool glowDiffers (const Pose& pose, float drawnRadius, int drawnAlpha, float height, float pixelScale)
    {
        return pose.glowAlpha != drawnAlpha || std::abs (pose.glowRadius - drawnRadius) * height * pixelScale >= 0.5f;
    }

    // How a pose turns the piece, and the camera it is seen with, in a component of the size given.
    PieceTurn placed (const Pose& pose) { return { pose.swell, pose.yaw, pose.pitch, pose.roll, { 0.0f, 0.05f, 0.0f } }; }
    PieceCamera cameraFor (float width, float height) { return { 2.6f * height, { width / 2.0f, height / 2.0f + 2.0f } }; }

    // How far the picture of `from` lies from that of `to`, in screen pixels or, for the
    // glow's strength, in steps of colour: the most any point of the piece moved, or the
    // glow's size or strength changed.
    float movement (const Pose& from, const Pose& to, float width, float height, float pixelScale)
    {
        if (from.piece != to.piece)
            return std::numeric_limits<float>::infinity();
        const auto camera = cameraFor (width, height);
        const float shift = largestShift (getPieceMesh (from.piece, true), placed (from), camera, placed (to), camera);
        const float pixels = pixelScale * (shift + std::abs (from.glowRadius - to.glowRadius) * height);
        return std::max (pixels, (float) std::abs (from.glowAlpha - to.glowAlpha));
    }
}

struct PieceSpinner::State
{
    int piece = 3;
    double angle = 0.6;   // kept within one turn, so it never loses precision
    float boost = 0.0f;
    float flash = 0.0f;
    float level = 0.0f;
    double time = 0.0;     // seconds of animation
    std::optional<double> lastMs;   // of the last tick
    PieceCanvas canvas;
    Pose canvasTurn;                // whose faces the canvas holds
    int canvasTheme = -1;
    FrameImage frame;
    Pose drawn;                     // what the frame shows
    juce::Rectangle<int> drawnArea; // and where its faces lie
    // The glow under the piece over what lies under the spinner, which changes only with
    // the level and the flash.
    FrameImage glow;
    float glowRadius = -1.0f;
    int glowAlpha = -1;

    // Fills the canvas with the faces of a pose (unless it holds them already) for a
    // component of the size given; returns where they lie, with their anti-aliasing and
    // a unit to spare.
    juce::Rectangle<int> facesOf (const Pose& turn, float width, float height)
    {
        if (! sameTurn (turn, canvasTurn) || canvasTheme != themeVersion())
        {
            canvas.clear();
            canvas.addMesh (getPieceMesh (turn.piece, true), placed (turn), cameraFor (width, height), PieceColours::fromCurrentTheme());
            canvasTurn = turn;
            canvasTheme = themeVersion();
        }
        const auto area = canvas.getBounds();
        return area.isEmpty() ? juce::Rectangle<int>() : area.expanded (2.0f).getSmallestIntegerContainer();
    }

    Pose pose() const
    {
        return { piece, angle, 0.18 + 0.05 * std::sin (1.3 * time), 0.06 * std::sin (0.9 * time), 1.0f + 0.12f * flash,
                 0.46f + 0.05f * level + 0.08f * flash,
                 juce::roundToInt (juce::jlimit (0.0f, 1.0f, 0.36f + 0.25f * flash) * 255.0f) };
    }
};

PieceSpinner::PieceSpinner()
    : millisecondClock ([] { return juce::Time::getMillisecondCounterHiRes(); }),
      state (std::make_unique<State>())
{
    setInterceptsMouseClicks (false, false);
    setOpaque (true);
}

PieceSpinner::~PieceSpinner() = default;

int PieceSpinner::getPiece() const { return state->piece; }
double PieceSpinner::getAngle() const { return state->angle; }
float PieceSpinner::getBoost() const { return state->boost; }
float PieceSpinner::getFlash() const { return state->flash; }
float PieceSpinner::getLevel() const { return state->level; }

void PieceSpinner::setPiece (int type)
{
    const int piece = juce::jlimit (1, 6, type);
    if (piece == state->piece)
        return;
    state->piece = piece;
    state->boost = 9.0f;
    state->flash = 1.0f;
    state->frame.markStale();
    repaint();
}

void PieceSpinner::tick (float targetLevel)
{
    const double now = millisecondClock();
    const double seconds = state->lastMs ? juce::jlimit (0.005, 0.1, (now - *state->lastMs) * 0.001) : 1.0 / 30.0;
    state->lastMs = now;
    advance (targetLevel, seconds);
}

void PieceSpinner::advance (float targetLevel, double seconds)
{
    auto& s = *state;
    s.time += seconds;
    s.level += (targetLevel - s.level) * (float) juce::jmin (6.0 * seconds, 1.0);
    s.angle = std::fmod (s.angle + (s.boost + 0.9 + 0.8 * s.level) * seconds, turn);
    if (s.angle < 0.0)
        s.angle += turn;
    s.boost *= (float) std::pow (0.9, 30.0 * seconds);
    s.flash *= (float) std::pow (0.88, 30.0 * seconds);
    const auto next = s.pose();
    const float height = (float) getHeight(), pixelScale = s.frame.getPixelScale();
    if (movement (s.drawn, next, (float) getWidth(), height, pixelScale) < 1.0f)
        return;
    // Only the piece moved: what it covered and what it will cover.
    if (! s.drawnArea.isEmpty() && ! glowDiffers (next, s.glowRadius, s.glowAlpha, height, pixelScale))
    {
        const auto area = s.drawnArea.getUnion (s.facesOf (next, (float) getWidth(), height)).getIntersection (getLocalBounds());
        s.frame.markStale (area);
        repaint (area);
        return;
    }
    s.frame.markStale();
    repaint();
}

void PieceSpinner::moved()
{
    // What lies under it is somewhere else now.
    state->glow.markStale();
    state->frame.markStale();
}

void PieceSpinner::paint (juce::Graphics& g)
{
    state->frame.draw (g, getLocalBounds(), [this] (juce::Graphics& frame) { paintFrame (frame); });
}

void PieceSpinner::paintFrame (juce::Graphics& g)
{
    auto& s = *state;
    s.drawn = s.pose();
    const float h = (float) getHeight(), cx = (float) getWidth() / 2.0f, cy = h / 2.0f + 2.0f;

    if (glowDiffers (s.drawn, s.glowRadius, s.glowAlpha, h, s.frame.getPixelScale()))
    {
        s.glowRadius = s.drawn.glowRadius;
        s.glowAlpha = s.drawn.glowAlpha;
        s.glow.markStale();
    }
    s.glow.draw (g, getLocalBounds(), [this, &s, h, cx, cy] (juce::Graphics& image)
    {
        paintWhatLiesUnder (image, *this);
        const auto& colours = uiColours();
        const float glowRadius = s.glowRadius * h;
        juce::ColourGradient glow (colours.accent.withAlpha ((juce::uint8) s.glowAlpha), cx, cy,
                                   colours.accent2.withAlpha ((juce::uint8) 0), cx + glowRadius, cy, true);
        glow.addColour (0.45, colours.accent2.withAlpha ((juce::uint8) 41));
        image.setGradientFill (glow);
        image.fillEllipse (cx - glowRadius, cy - 0.8f * glowRadius, 2.0f * glowRadius, 1.6f * glowRadius);
    });

    s.drawnArea = s.facesOf (s.drawn, (float) getWidth(), h);
    s.canvas.paint (s.frame.getImage(), juce::AffineTransform::scale (s.frame.getPixelScale()));
}

} // namespace tavrel
