#pragma once

// A picture of the current sound that moves with what it plays: one large chess piece
// (the piece that moved last) and six smaller ones around it, floating over a glow with
// drifting particles. The layout comes from the sound's seed; a later seed swaps some of
// the small pieces and flashes. The output spectrum's bass, middle and treble kick the
// pieces, spin them faster and shake the picture. Everything still is drawn once into
// images and kept until the size, the place, the theme or the display's scale changes;
// each piece is drawn into an image of its own, again only once it has moved by a pixel,
// and a frame repaints only where a piece or a particle moved.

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
// by. Positions are in units of the component.
struct PatchArtPose
{
    struct Piece
    {
        int type = 0;
        bool isMain = false;
        PieceTurn turn;
        PieceCamera camera { 1.0f, {} };
        float depth = 0.0f;   // of its origin, for the order pieces are drawn in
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
    // 0.005..0.1 s), following the output spectrum. What has moved by a pixel since it was
    // last drawn takes its new place and is repainted: a piece or a particle where it was
    // and is (the large piece also when its light changed by a step), the whole picture
    // when the glow, the particles' strength, the size or the theme changed. Everything
    // else stands as last drawn.
    void tick();

    // The clock `tick` reads, in milliseconds: the system's high-resolution counter, or a
    // fixed one that makes tests and pictures repeatable.
    std::function<double()> millisecondClock;

    struct LayoutState;
    const LayoutState& getState() const { return *state; }

    void paint (juce::Graphics&) override;
    void moved() override;
    void resized() override;

private:
    TavrelAudioProcessor& processor;
    std::unique_ptr<LayoutState> state;
    juce::Random particleRandom;
    float drawnPixelScale = 0.0f;       // screen pixels per unit of the frame drawn last; 0 before it
    // What the picture shows: each piece's pose as its image was drawn, each particle's
    // place, the glow and the strengths as last taken.
    PatchArtPose drawnPose, tickPose;   // and the pose of the latest tick
    bool wholePictureStale = true;      // the next paint takes everything as it is now
    std::vector<size_t> depthOrder;     // of the pieces, the farthest first
    std::vector<juce::Rectangle<int>> movedAreas;   // of a tick, reused

    void layOut();
    void rerollSatellites();
    void rebuildImages (int width, int height, float pixelScale);
    void takeWholePicture (float screenScale);
    void takeWhatMoved();
    bool pieceImagesFit (float screenScale) const;
    bool pieceMoved (size_t item, float screenScale) const;
    void drawPieceImage (size_t item, float screenScale);
    juce::Rectangle<float> pieceArea (size_t item) const;
    void rebuildScreenImages (float width, float height, float pixelScale, float screenScale);
    void paintFrame (juce::Graphics&);
    void paintScene (const juce::Graphics& screen, float width, float height, float screenScale);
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
    // paints again with it; the mask of the rounded corners; the vignette; the border;
    // and the frame's moving part (particles, pieces and glow) drawn on its own, within a
    // plain rectangle, before the mask cuts it with the vignette.
    juce::Image baseOnScreen, outlineMask, vignetteOnScreen, borderOnScreen, scene;
    float screenScale = 0.0f;
    juce::Image glowOnScreen;   // the glow as last taken, in the scene's pixels from its origin
    juce::Point<int> glowOrigin;

    // Each piece drawn on its own into the scene's pixels, and drawn again only once it
    // has moved by a pixel: the small ones turn slowly. Its pose is the drawn pose's.
    struct PieceImage
    {
        juce::Image image;         // none while the piece lies outside the picture
        juce::Point<int> origin;   // in the scene's pixels
        bool valid = false;
    };
    std::vector<PieceImage> pieceImages;
    float pieceImagesScale = 0.0f;
    int pieceImagesTheme = -1;

    int mainPiece = 6;
    std::uint64_t seed = 0;
};

} // namespace tavrel
