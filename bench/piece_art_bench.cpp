// What one drawing of a turning 3D piece costs: the patch art's large piece and one of
// its small ones at the full view's size, and the spinning piece, each turned a little
// further for every drawing (as the pictures draw them once they moved by a pixel), into
// an image of its own.

#include "editor/art/piece_rendering.h"
#include "editor/theme/colour_themes.h"

#include <benchmark/benchmark.h>

namespace
{

using namespace tavrel;

void drawingPieces (benchmark::State& state, bool highDetail, float focalLength, float scale, int size)
{
    PieceCanvas canvas;
    const auto colours = PieceColours::fromCurrentTheme();
    auto image = juce::Image (juce::Image::ARGB, size, size, true, juce::SoftwareImageType());
    const PieceCamera camera { focalLength, { (float) size / 2.0f, (float) size / 2.0f } };
    double yaw = 0.0;
    for (auto _ : state)
    {
        for (int type = 1; type <= 6; ++type)
        {
            yaw += 0.02;
            canvas.clear();
            canvas.addMesh (getPieceMesh (type, highDetail), { scale, yaw, 0.35, -0.4, {} }, camera, colours);
            image.clear (image.getBounds());
            canvas.paint (image, {});
        }
        benchmark::DoNotOptimize (image.getPixelData());
    }
    state.SetItemsProcessed (state.iterations() * 6);
}

// The full view's patch art is 126 units high; its camera's focal length is 1.3 times that.
void largePatchArtPiece (benchmark::State& state) { drawingPieces (state, true, 164.0f, 1.1f, 80); }
void smallPatchArtPiece (benchmark::State& state) { drawingPieces (state, false, 164.0f, 0.85f, 56); }
// The full view's spinning piece is 128 units high, with a focal length of 2.6 times that.
void spinningPiece (benchmark::State& state) { drawingPieces (state, true, 2.6f * 128.0f, 1.0f, 150); }

BENCHMARK (largePatchArtPiece)->Unit (benchmark::kMicrosecond);
BENCHMARK (smallPatchArtPiece)->Unit (benchmark::kMicrosecond);
BENCHMARK (spinningPiece)->Unit (benchmark::kMicrosecond);

} // namespace
