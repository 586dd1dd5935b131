#pragma once

// A picture of the current sound that moves with what it plays: one large chess piece
// (the piece that moved last) and six smaller ones around it, floating over a glow with
// drifting particles. The layout comes from the sound's seed; a later seed swaps some of
// the small pieces and flashes. The output spectrum's bass, middle and treble kick the
// pieces, spin them faster and shake the picture. Everything still is drawn once into
// images and kept until the size, the place, the theme or the display's scale changes.

#include "editor/art/piece_rendering.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

namespace tavrel
{

class TavrelAudioProcessor;

// One piece of the scene.
struct PatchArtItem
{
    int piece = 1;   // 1 pawn .. 6 king
    bool isMain = false;
    float x = 0.0f, y = 0.0f, z = 0.0f;
    float size = 1.0f;
    float yaw = 0.0f, pitch = 0.0f, roll = 0.0f;   // radians
    float yawSpeed = 0.0f, pitchSpeed = 0.0f, rollSpeed = 0.0f;
    float phase = 0.0f;   // of its gentle bob, radians
    // A spring that onsets kick: the displacement and its velocity.
    float offsetX = 0.0f, offsetY = 0.0f, offsetZ = 0.0f;
    float velocityX = 0.0f, velocityY = 0.0f, velocityZ = 0.0f;
    float spin = 0.0f;   // extra turning after a kick
    float glow = 0.0f;
    int band = 0;        // what kicks it: 0 bass, 1 middle, 2 treble
};

struct PatchArtParticle
{
    float x = 0.0f, y = 0.0f, z = 0.0f, size = 1.0f;
};

// Where the picture's pieces and particles stand on screen, how the pieces are turned and
// how strongly the picture is lit: what its motion from one frame to the next is measured
// by. Positions and reaches are in units of the component.
struct PatchArtPose
{
    struct Piece
    {
        int type = 0;
        juce::Point<float> centre;
        float reach = 0.0f;   // how far a turn of a radian moves a point one unit from its origin, at most
        float yaw = 0.0f, pitch = 0.0f, roll = 0.0f, swell = 1.0f;
    };
    std::vector<Piece> pieces;
    std::vector<juce::Point<float>> particles;
    juce::Point<float> glowCentre;
    float glowSize = 0.0f;
    // In steps of colour: the glow's opacity, the large piece's light, the particles' opacity.
    float glowAlpha = 0.0f, mainLight = 0.0f, particleAlpha = 0.0f;
};

class PatchArt : public juce::Component
{
public:
    explicit PatchArt (TavrelAudioProcessor&);
    ~PatchArt() override;

    // The sound's seed. The first one other than 0 lays the scene out anew; a later one
    // swaps about a third of the small pieces and flashes; the same one does nothing.
    void setSeed (std::uint64_t seed);

    // The piece that moved last, by its signed code (the colour is ignored; held within
    // 1..6), becomes the large one. Shows from the next tick.
    void setPiece (int pieceCode);

    // One animation step by `millisecondClock` (0.05 s for the first, held within
    // 0.005..0.1 s), following the output spectrum; repaints once the picture has moved
    // by a pixel since it was last drawn (in between, the last frame stands).
    void tick();

    // The clock `tick` reads, in milliseconds: the system's high-resolution counter, or a
    // fixed one that makes tests and pictures repeatable.
    std::function<double()> millisecondClock;

    struct LayoutState;
    const LayoutState& getState() const { return *state; }

    void paint (juce::Graphics&) override;
    void moved() override;

private:
    TavrelAudioProcessor& processor;
    std::unique_ptr<LayoutState> state;
    juce::Random particleRandom;
    float drawnPixelScale = 1.0f;       // screen pixels per unit of the frame drawn last
    PatchArtPose drawnPose, tickPose;   // of the frame drawn last, and of the latest tick
    std::vector<size_t> depthOrder;     // of the pieces, the farthest first

    void layOut();
    void rerollSatellites();
    void rebuildImages (int width, int height, float pixelScale);
    void paintFrame (juce::Graphics&);
    void paintClipped (juce::Graphics&, float width, float height, float screenScale);   // all but the border
    void paintScene (float width, float height, float screenScale);
    void drawPieceImage (size_t item, const PieceCamera&, float screenScale);
};

struct PatchArt::LayoutState
{
    std::array<float, 3> fast {}, slow {};   // followers of the three bands' energies
    float pulse = 0.0f;                      // the bass onsets' shake
    std::vector<PatchArtItem> items;         // the large piece first, then six small ones
    std::vector<PatchArtParticle> particles;
    PieceCanvas canvas;                      // the faces of every piece, reused from paint to paint
    float time = 0.0f;                       // seconds of ticks
    float level = 0.0f;                      // loudness, 0..1
    float flash = 0.0f;                      // 1 on a new seed, fading
    double lastMs = 0.0;                     // 0 before the first tick

    juce::Image background, vignette, glow;
    int cacheWidth = 0, cacheHeight = 0, cacheTheme = -1;
    float cacheScale = 0.0f;
    // At the screen's own density: what lies under the picture with the background over
    // it within the rounded corners, so that the picture is opaque and nothing behind it
    // paints again with it; the vignette; and the frame's moving part (particles, pieces
    // and glow) drawn on its own, within a plain rectangle, before the frame's rounded
    // corners cut it with the vignette.
    juce::Image baseOnScreen, vignetteOnScreen, scene;
    float screenScale = 0.0f;

    // Each piece drawn on its own into the scene's pixels, and drawn again only once it
    // has moved by a pixel: the small ones turn slowly.
    struct PieceImage
    {
        juce::Image image;
        juce::Point<int> origin;   // in the scene's pixels
        PatchArtPose::Piece drawn;
        float light = 0.0f;
        bool valid = false;
    };
    std::vector<PieceImage> pieceImages;
    float pieceImagesScale = 0.0f;
    int pieceImagesTheme = -1;

    int mainPiece = 6;
    std::uint64_t seed = 0;
};

} // namespace tavrel
