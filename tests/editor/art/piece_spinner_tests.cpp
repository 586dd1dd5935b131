// The 3D chess pieces: the meshes' sizes and which way their faces point, how the lit
// pieces look, and the spinning piece's timing and what it repaints.

#include "tests/support/editor/editor_harness.h"
#include "tests/support/editor/repaint_recorder.h"

#include "editor/art/piece_meshes.h"
#include "editor/art/piece_rendering.h"
#include "editor/art/piece_spinner.h"
#include "editor/theme/colour_themes.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <numbers>

namespace tavrel
{
namespace
{

const char* const pieceNames[] { "", "pawn", "knight", "bishop", "rook", "queen", "king" };

TEST (PieceMeshes, HaveTheirVerticesAndFacesAtBothDetails)
{
    const struct
    {
        int piece, highVertices, highFaces, lowVertices, lowFaces;
    } cases[] {
        { 1, 396, 378, 242, 231 }, { 2, 180, 146, 124, 97 }, { 3, 396, 378, 242, 231 },
        { 4, 270, 252, 165, 154 }, { 5, 396, 378, 242, 231 }, { 6, 348, 320, 222, 201 },
    };
    for (const auto& c : cases)
    {
        const auto& high = getPieceMesh (c.piece, true);
        const auto& low = getPieceMesh (c.piece, false);
        EXPECT_EQ (high.vertices.size(), (size_t) c.highVertices) << pieceNames[c.piece];
        EXPECT_EQ (high.faces.size(), (size_t) c.highFaces) << pieceNames[c.piece];
        EXPECT_EQ (low.vertices.size(), (size_t) c.lowVertices) << pieceNames[c.piece];
        EXPECT_EQ (low.faces.size(), (size_t) c.lowFaces) << pieceNames[c.piece];
        for (const auto& face : high.faces)
            for (const auto vertex : face)
                ASSERT_LT (vertex, high.vertices.size());
    }

    // Types outside 1..6 are held within them; each table is built once.
    EXPECT_EQ (&getPieceMesh (0, true), &getPieceMesh (1, true));
    EXPECT_EQ (&getPieceMesh (-5, false), &getPieceMesh (1, false));
    EXPECT_EQ (&getPieceMesh (9, true), &getPieceMesh (6, true));
    EXPECT_NE (&getPieceMesh (3, true), &getPieceMesh (3, false));
}

// ---------------------------------------------------------------- which way faces point
struct Vec
{
    double x, y, z;
};

Vec newellNormal (const PieceMesh& mesh, const std::vector<std::uint32_t>& face)
{
    Vec n { 0.0, 0.0, 0.0 };
    for (size_t i = 0; i < face.size(); ++i)
    {
        const auto& a = mesh.vertices[face[i]];
        const auto& b = mesh.vertices[face[(i + 1) % face.size()]];
        n.x += ((double) a.y - b.y) * ((double) a.z + b.z);
        n.y += ((double) a.z - b.z) * ((double) a.x + b.x);
        n.z += ((double) a.x - b.x) * ((double) a.y + b.y);
    }
    return n;
}

Vec centreOf (const PieceMesh& mesh, const std::vector<std::uint32_t>& face)
{
    Vec c { 0.0, 0.0, 0.0 };
    for (const auto index : face)
    {
        c.x += mesh.vertices[index].x;
        c.y += mesh.vertices[index].y;
        c.z += mesh.vertices[index].z;
    }
    const double n = (double) face.size();
    return { c.x / n, c.y / n, c.z / n };
}

// Whether a point lies inside a closed polygon (even-odd crossings of a ray to the right).
bool inside (const std::vector<juce::Point<double>>& polygon, juce::Point<double> p)
{
    bool in = false;
    for (size_t i = 0, j = polygon.size() - 1; i < polygon.size(); j = i++)
    {
        const auto a = polygon[i], b = polygon[j];
        if ((a.y > p.y) != (b.y > p.y) && p.x < (b.x - a.x) * (p.y - a.y) / (b.y - a.y) + a.x)
            in = ! in;
    }
    return in;
}

// A face points out of the solid when a step along its normal from the middle of its
// edge in the outline leaves the outline, and a step against it enters.
bool pointsOut (const std::vector<juce::Point<double>>& outline, juce::Point<double> middle, juce::Point<double> normal)
{
    const double length = std::hypot (normal.x, normal.y);
    if (length < 1.0e-9)
        return false;
    const auto step = normal * (1.0e-3 / length);
    return ! inside (outline, middle + step) && inside (outline, middle - step);
}

TEST (PieceMeshes, EveryFacePointsOutOfThePiece)
{
    constexpr double foot = 0.6;   // the meshes stand from y = -0.6
    for (const bool high : { true, false })
        for (int piece = 1; piece <= 6; ++piece)
        {
            const auto& mesh = getPieceMesh (piece, high);
            const int segments = high ? highDetailSegments : lowDetailSegments;

            // The solid of revolution in the plane of radius and height: the profile, closed along the axis.
            std::vector<juce::Point<double>> profile;
            for (const auto& point : pieceProfile (piece))
                profile.push_back ({ point.radius, point.height });
            if (profile.back().x != 0.0)
                profile.push_back ({ 0.0, profile.back().y });
            std::vector<juce::Point<double>> outline;
            const auto extrusion = pieceExtrusion (piece);
            for (const auto& point : extrusion.outline)
                outline.push_back ({ point.x, point.y });

            const size_t lathed = (pieceProfile (piece).size() - 1) * (size_t) segments;
            int wrong = 0;
            for (size_t f = 0; f < mesh.faces.size(); ++f)
            {
                const auto& face = mesh.faces[f];
                const auto n = newellNormal (mesh, face);
                const auto c = centreOf (mesh, face);
                if (f < lathed)
                {
                    // The face's two profile points are those of its corners; its middle lies on the profile.
                    double r = 0.0, y = 0.0;
                    for (const auto index : face)
                    {
                        r += std::hypot ((double) mesh.vertices[index].x, (double) mesh.vertices[index].z);
                        y += mesh.vertices[index].y + foot;
                    }
                    const double angle = std::atan2 (c.z, c.x);
                    const juce::Point<double> normal { n.x * std::cos (angle) + n.z * std::sin (angle), n.y };
                    wrong += pointsOut (profile, { r / (double) face.size(), y / (double) face.size() }, normal) ? 0 : 1;
                }
                else if (std::abs (n.z) > std::hypot (n.x, n.y))
                    wrong += (n.z > 0.0) == (c.z > 0.0) ? 0 : 1;   // a cap faces away from the other
                else
                    wrong += pointsOut (outline, { c.x, c.y + foot }, { n.x, n.y }) ? 0 : 1;
            }
            EXPECT_EQ (wrong, 0) << pieceNames[piece] << (high ? " high" : " low") << " of " << mesh.faces.size();
        }
}

// How far a piece's picture moved is the farthest any of its vertices moved on screen,
// against what the perspective and the mesh alone say.
TEST (PieceMeshes, LargestShiftIsTheFarthestAnyVertexMoves)
{
    for (int piece = 1; piece <= 6; ++piece)
    {
        const auto& mesh = getPieceMesh (piece, true);
        float nearest = std::numeric_limits<float>::max(), widest = 0.0f;
        for (const auto& v : mesh.vertices)
        {
            nearest = std::min (nearest, v.z);
            widest = std::max (widest, std::hypot (v.x, v.z));
        }
        const PieceCamera camera { 300.0f, { 100.0f, 100.0f }, 4.0f };
        const PieceTurn still { 1.0f, 0.0, 0.0, 0.0, { 0.0f, 0.0f, 1.0f } };
        EXPECT_EQ (largestShift (mesh, still, camera, still, camera), 0.0f) << piece;

        // Moved sideways by 0.1: the nearest vertex moves most.
        auto moved = still;
        moved.offset.x = 0.1f;
        EXPECT_NEAR (largestShift (mesh, still, camera, moved, camera), 300.0f * 0.1f / (4.0f + 1.0f + nearest), 1.0e-3f) << piece;

        // A whole turn about the upright axis comes back; a small one, seen from far away,
        // moves the widest vertex by its distance from the axis times the angle.
        auto turned = still;
        turned.yaw = 2.0 * std::numbers::pi;
        EXPECT_NEAR (largestShift (mesh, still, camera, turned, camera), 0.0f, 1.0e-3f) << piece;
        const PieceCamera far { 1000.0f, {}, 1000.0f };
        turned.yaw = 0.01;
        EXPECT_NEAR (largestShift (mesh, still, far, turned, far), widest * 0.01f, widest * 0.01f * 0.02f) << piece;
    }
}

// ---------------------------------------------------------------- the lit pieces
// Pieces standing still, large, in two rows of three, turned as the spinner turns them.
class PieceSheet : public test::Stage
{
public:
    PieceSheet() : test::Stage (3 * cellWidth, 2 * cellHeight) {}

    static constexpr int cellWidth = 200, cellHeight = 240;

    double yaw = 0.6;

    static juce::Rectangle<int> cell (int piece)
    {
        return { cellWidth * ((piece - 1) % 3), cellHeight * ((piece - 1) / 3), cellWidth, cellHeight };
    }

    void paint (juce::Graphics& g) override
    {
        test::Stage::paint (g);
        const float scale = g.getInternalContext().getPhysicalPixelScaleFactor();
        juce::Image pieces (juce::Image::ARGB, juce::roundToInt ((float) getWidth() * scale),
                            juce::roundToInt ((float) getHeight() * scale), true, juce::SoftwareImageType());
        for (int piece = 1; piece <= 6; ++piece)
        {
            const auto centre = cell (piece).toFloat().getCentre() + juce::Point<float> (0.0f, 2.0f);
            const PieceTurn turn { 1.0f, yaw, 0.18, 0.0, { 0.0f, 0.05f, 0.0f } };
            canvas.clear();
            canvas.addMesh (getPieceMesh (piece, true), turn, { 2.6f * (float) cellHeight, centre },
                            PieceColours::fromCurrentTheme());
            canvas.paint (pieces, juce::AffineTransform::scale (scale));
        }
        g.drawImageTransformed (pieces, juce::AffineTransform::scale (1.0f / scale));
    }

    PieceCanvas canvas;
};

TEST (LitPieces, AreLitFromTheUpperLeft)
{
    PieceSheet sheet;
    test::paintLooks (sheet, "lit-pieces");

    // Face on, a piece of revolution is its own mirror image but for the light's shine,
    // which falls on the faces turned toward the upper left: the left half is brighter,
    // pixel for mirrored pixel. (The knight's head is no mirror image.)
    sheet.yaw = 0.0;
    const auto image = test::paintComponent (sheet);
    for (const int piece : { 1, 3, 4, 5, 6 })
    {
        const auto cell = PieceSheet::cell (piece);
        double shine = 0.0, mismatch = 0.0;
        for (int y = cell.getY(); y < cell.getBottom(); ++y)
            for (int d = 0; d < cell.getWidth() / 2; ++d)
            {
                const float left = image.getPixelAt (cell.getCentreX() - 1 - d, y).getPerceivedBrightness();
                const float right = image.getPixelAt (cell.getCentreX() + d, y).getPerceivedBrightness();
                (left > right ? shine : mismatch) += std::abs (left - right);
            }
        EXPECT_GT (shine, 4.0 * mismatch) << pieceNames[piece];
    }
}

// ---------------------------------------------------------------- the spinner
class Spinner : public ::testing::Test
{
protected:
    PieceSpinner spinner;
    double now = 0.0;

    Spinner() { spinner.millisecondClock = [this] { return now; }; }
};

TEST_F (Spinner, StepsByTheClockWithinItsBounds)
{
    EXPECT_EQ (spinner.getPiece(), 3);
    EXPECT_DOUBLE_EQ (spinner.getAngle(), 0.6);

    const struct
    {
        double advanceMs, seconds;
    } steps[] { { 0.0, 1.0 / 30.0 }, { 16.0, 0.016 }, { 60000.0, 0.1 }, { 1.0, 0.005 } };
    for (const auto& s : steps)
    {
        const double before = spinner.getAngle();
        now += s.advanceMs;
        spinner.tick (0.0f);
        EXPECT_NEAR (spinner.getAngle() - before, 0.9 * s.seconds, 1.0e-9) << s.advanceMs;   // the idle spin
    }
}

TEST_F (Spinner, ANewPieceSpinsUpAndFlashes)
{
    spinner.setPiece (3);
    EXPECT_EQ (spinner.getBoost(), 0.0f);   // the same piece: nothing
    EXPECT_EQ (spinner.getFlash(), 0.0f);

    spinner.setPiece (5);
    EXPECT_EQ (spinner.getPiece(), 5);
    EXPECT_EQ (spinner.getBoost(), 9.0f);
    EXPECT_EQ (spinner.getFlash(), 1.0f);

    const double before = spinner.getAngle();
    spinner.advance (0.0f, 1.0 / 30.0);
    EXPECT_NEAR ((spinner.getAngle() - before) * 30.0, 9.9, 1.0e-6);   // radians per second
    EXPECT_NEAR (spinner.getBoost(), 9.0f * 0.9f, 1.0e-5f);
    EXPECT_NEAR (spinner.getFlash(), 0.88f, 1.0e-6f);

    spinner.setPiece (0);
    EXPECT_EQ (spinner.getPiece(), 1);
    spinner.setPiece (9);
    EXPECT_EQ (spinner.getPiece(), 6);
}

TEST_F (Spinner, KeepsTurningAfterDaysOfRunning)
{
    spinner.advance (1.0f, 0.1);
    EXPECT_NEAR (spinner.getLevel(), 0.6f, 1.0e-6f);   // the level eases 6 dt of the way

    for (int day = 0; day < 30; ++day)
        spinner.advance (0.0f, 86400.0);
    const double before = spinner.getAngle();
    EXPECT_GE (before, 0.0);
    EXPECT_LT (before, 2.0 * std::numbers::pi);
    spinner.advance (0.0f, 1.0 / 60.0);
    EXPECT_NEAR (std::remainder (spinner.getAngle() - before, 2.0 * std::numbers::pi), 0.9 / 60.0, 1.0e-9);
}

// Turning quietly, the spinner repaints where its piece was and is, not its whole box,
// and the picture it keeps that way is the one it would draw whole.
TEST_F (Spinner, AQuietTurnRepaintsOnlyThePieceAndKeepsTheWholePicture)
{
    const juce::Rectangle<int> box { 10, 10, 148, 128 };
    test::Stage stage (168, 148), fresh (168, 148);
    PieceSpinner freshSpinner;
    stage.place (spinner, box);
    fresh.place (freshSpinner, box);
    for (const float scale : { 2.0f, 0.86f })
    {
        test::paintComponent (stage, scale);
        int partial = 0;
        for (int frame = 0; frame < 40; ++frame)
        {
            auto& recorder = test::RepaintRecorder::attach (stage);
            spinner.advance (0.0f, 1.0 / 30.0);
            freshSpinner.advance (0.0f, 1.0 / 30.0);
            juce::Rectangle<int> area;
            for (const auto& a : recorder.areas)
                area = area.getUnion (a);
            test::RepaintRecorder::detach (stage);
            if (area.isEmpty())
                continue;
            EXPECT_TRUE (box.contains (area)) << frame;
            partial += area.getWidth() * area.getHeight() < box.getWidth() * box.getHeight() * 3 / 4 ? 1 : 0;
            test::paintComponent (stage, scale);
        }
        EXPECT_GT (partial, 20) << scale;

        // A spinner drawn whole, at the same turn.
        freshSpinner.setBounds (box.withWidth (box.getWidth() - 1));   // a new size: its next frame is drawn whole
        freshSpinner.setBounds (box);
        EXPECT_FALSE (test::imagesDiffer (test::paintComponent (stage, scale), test::paintComponent (fresh, scale), 0)) << scale;
    }
}

TEST_F (Spinner, Pictures)
{
    // Each piece as the full view shows it, a few frames after it arrived.
    test::Stage stage (6 * 158 + 10, 148);
    std::vector<std::unique_ptr<PieceSpinner>> spinners;
    for (int piece = 1; piece <= 6; ++piece)
    {
        auto& s = *spinners.emplace_back (std::make_unique<PieceSpinner>());
        s.setPiece (piece);
        for (int frame = 0; frame < 12; ++frame)
            s.advance (0.5f, 1.0 / 30.0);
        stage.place (s, { 10 + 158 * (piece - 1), 10, 148, 128 });
    }
    std::vector<juce::Rectangle<int>> cells;
    for (const auto& s : spinners)
        cells.push_back (s->getBounds());
    EXPECT_TRUE (test::drawnOnlyInside (test::paintLooks (stage, "piece-spinners"), cells));

    bool clicks = true, childClicks = true;
    spinners[0]->getInterceptsMouseClicks (clicks, childClicks);
    EXPECT_FALSE (clicks);   // clicks go to the card beneath
}

} // namespace
} // namespace tavrel
