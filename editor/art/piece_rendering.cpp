/*
 * Turns a mesh's vertices into the scene, drops the faces the eye can't see, colours the rest and
 * fills them from back to front. addMesh writes the turned vertices to one shared buffer, then
 * shadePieceFace tries each face in the next free slot, and the count moves on when the face is
 * kept. Slots past that count may hold leftovers from earlier pictures, so readers go by the count
 * and not by the vector's size. A picture takes clear, the addMesh calls, then paint, which sorts
 * the faces of different meshes together.
 */
#include "editor/art/piece_rendering.h"

#include "editor/look/drawing.h"
#include "editor/theme/colour_themes.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace tavrel
{

namespace
{
    SceneVector vectorOf (MeshPoint p)
    {
        return { p.x, p.y, p.z };
    }

    // Toward the light: up, to the left and in front of the piece.
    const SceneVector light = SceneVector { -0.5, 0.8, -0.6 }.normalised();

    // Sines and cosines of a turn, worked out once per mesh.
    struct Rotation
    {
        double cosYaw, sinYaw, cosPitch, sinPitch, cosRoll, sinRoll;

        explicit Rotation (const PieceTurn& turn)
            : cosYaw (std::cos (turn.yaw)), sinYaw (std::sin (turn.yaw)),
              cosPitch (std::cos (turn.pitch)), sinPitch (std::sin (turn.pitch)),
              cosRoll (std::cos (turn.roll)), sinRoll (std::sin (turn.roll))
        {
        }

        // The angles were taken at construction but the scale and the offset are read here, so
        // `turn` has to be the one the rotation was built from.
        MeshPoint apply (MeshPoint p, const PieceTurn& turn) const
        {
            const double k = turn.scale;
            // Yaw, pitch and roll act one after another, and another order would give another
            // pose. A yaw of a quarter turn takes (1, 0, 0) to (0, 0, -1), toward the eye. The
            // offset is added last, so it is neither scaled nor turned.
            const double x1 = k * (p.x * cosYaw + p.z * sinYaw), z1 = k * (p.z * cosYaw - p.x * sinYaw), y1 = k * p.y;
            const double y2 = y1 * cosPitch - z1 * sinPitch, z2 = y1 * sinPitch + z1 * cosPitch;
            const double x3 = x1 * cosRoll - y2 * sinRoll, y3 = x1 * sinRoll + y2 * cosRoll;
            return { (float) x3 + turn.offset.x, (float) y3 + turn.offset.y, (float) z2 + turn.offset.z };
        }
    };

    // What the face mirrors of its surroundings: a light sky above, the accent's shade at
    // the horizon and the accent fading into the card below.
    juce::Colour environmentColour (double upward, const PieceColours& colours)
    {
        // `upward` is the y of a unit vector; the sky is pure white from 0.08 + 1 / 1.6 = 0.705
        // up.
        if (upward > 0.08)
            return lightened (colours.accentSoft, 0.7692308f).interpolatedWith (juce::Colours::white, (float) std::min ((upward - 0.08) * 1.6, 1.0));
        if (upward > -0.06)
            return darkened (colours.accent2, 0.71428573f);
        // The fade starts from nothing at -0.06 and reaches the card's colour at about -0.77.
        return colours.accent.interpolatedWith (colours.cardBottom, (float) std::min ((-upward - 0.06) * 1.4, 1.0));
    }

    // The spinning piece's shading: the sky and the accents mirrored, a white shine, an accent rim.
    juce::Colour environmentShade (const FaceLighting& lit, const PieceColours& colours)
    {
        const double facing = lit.toEye.dot (lit.normal);
        // The clamp must come before the power: 40 is even, so a negative cosine would shine too.
        // The high power keeps the spot small, as a cosine of 0.95 gives just 0.13.
        const double specular = std::pow (std::max (lit.toEye.dot (reflected (light, lit.normal)), 0.0), 40.0);
        // Nothing for a face seen head on, and at most half accent toward the edge; a `facing` of
        // 0.5 gives about 0.09.
        const double rim = 0.5 * std::pow (1.0 - facing, 2.5);
        return environmentColour (reflected (lit.toEye, lit.normal).y, colours)
            .interpolatedWith (juce::Colours::white, (float) std::min (specular, 1.0))
            .interpolatedWith (colours.accent, (float) rim);
    }

    // Shades and outlines one face of turned vertices into `out`; false when the face is
    // degenerate, turned away from the eye or too small on screen.
    bool shadePieceFace (const std::vector<MeshPoint>& turned, const std::vector<std::uint32_t>& face,
                         const PieceCamera& camera, const FaceShader& shade, float minimumDoubledArea, PieceFace& out)
    {
        const size_t count = face.size();
        if (count < 3)
            return false;

        // Newell's normal holds for faces whose corners meet, as at the axis.
        SceneVector normal, centre;
        for (size_t i = 0; i < count; ++i)
        {
            // The last corner pairs with the first. For a flat face the sum's length is twice its
            // area, and its direction follows the winding.
            const auto a = vectorOf (turned[face[i]]), b = vectorOf (turned[face[(i + 1) % count]]);
            normal = normal + SceneVector { (a.y - b.y) * (a.z + b.z), (a.z - b.z) * (a.x + b.x), (a.x - b.x) * (a.y + b.y) };
            centre = centre + a;
        }
        // Tested before normalising, which would divide by zero for a face without area.
        if (normal.lengthSquared() < 1.0e-12)
            return false;
        normal = normal.normalised();
        centre = centre * (1.0 / (double) count);

        // Under perspective the way to the eye differs from face to face, so it is taken from this
        // face's centre. A face seen exactly edge on is dropped as well.
        const auto view = (SceneVector { 0.0, 0.0, -camera.eyeDistance } - centre).normalised();
        if (view.dot (normal) <= 0.0)
            return false;

        const size_t outlined = std::min (count, (size_t) PieceFace::maxCorners);
        auto& corners = out.corners;
        juce::Point<float> middle;
        for (size_t i = 0; i < outlined; ++i)
        {
            // From here on `out` is overwritten even if the face is dropped below, so its contents
            // count only after a true result.
            corners[i] = camera.project (turned[face[i]]);
            middle += corners[i];
        }
        middle /= (float) outlined;

        if (minimumDoubledArea > 0.0f)
        {
            // The shoelace sum, taken before the corners are pushed out so that the push can't
            // lift a sliver over the limit. Its sign follows the winding, hence the absolute
            // value; a 2 by 3 rectangle gives 12.
            float doubledArea = 0.0f;
            for (size_t i = 0; i < outlined; ++i)
            {
                const auto a = corners[i], b = corners[(i + 1) % outlined];
                doubledArea += a.x * b.y - b.x * a.y;
            }
            if (std::abs (doubledArea) < minimumDoubledArea)
                return false;
        }

        out.colour = shade ({ normal, view });
        out.depth = (float) centre.z;

        for (size_t i = 0; i < outlined; ++i)
        {
            // A corner 3 right of the middle and 4 below it is 5 away and moves by (0.27, 0.36).
            // One that sits on the middle has no direction to move in, so it stays.
            const float distance = corners[i].getDistanceFrom (middle);
            if (distance >= 0.001f)
                corners[i] += (corners[i] - middle) * (0.45f / distance);
        }
        out.cornerCount = (int) outlined;
        return true;
    }
}

SceneVector reflected (SceneVector from, SceneVector n)
{
    // Both vectors point away from the surface: (0.6, 0.8, 0) about (0, 1, 0) gives (-0.6, 0.8,
    // 0).
    return (n * (2.0 * from.dot (n)) - from).normalised();
}

juce::Point<float> PieceCamera::project (MeshPoint p) const
{
    // The point must lie in front of the eye, with z above -eyeDistance. With the eye at 4 and a
    // focal length of 400, one unit spans 100 at z = 0 and 80 at z = 1.
    const float perspective = focalLength / (eyeDistance + p.z);
    return { centre.x + p.x * perspective, centre.y - p.y * perspective };
}

PieceColours PieceColours::fromCurrentTheme()
{
    const auto& colours = uiColours();
    return { colours.accent, colours.accent2, colours.accentSoft, getCurrentTheme().cardBottom };
}


void PieceCanvas::addMesh (const PieceMesh& mesh, const PieceTurn& turn, const PieceCamera& camera, const PieceColours& colours)
{
    // A reference to the colours is enough, since the shader is used during this call and not
    // kept.
    addMesh (mesh, turn, camera, [&colours] (const FaceLighting& lit) { return environmentShade (lit, colours); });
}

void PieceCanvas::addMesh (const PieceMesh& mesh, const PieceTurn& turn, const PieceCamera& camera, const FaceShader& shade,
                           float minimumDoubledArea)
{
    const Rotation rotation (turn);
    turned.resize (mesh.vertices.size());
    for (size_t i = 0; i < mesh.vertices.size(); ++i)
        turned[i] = rotation.apply (mesh.vertices[i], turn);

    for (const auto& face : mesh.faces)
    {
        // A rejected face leaves its slot to the next one. Growing can move the vector, so a
        // reference from getFace must not be held across addMesh.
        if ((size_t) faceCount == faces.size())
            faces.emplace_back();
        if (shadePieceFace (turned, face, camera, shade, minimumDoubledArea, faces[(size_t) faceCount]))
            ++faceCount;
    }
}

float largestShift (const PieceMesh& mesh, const PieceTurn& from, const PieceCamera& fromCamera,
                    const PieceTurn& to, const PieceCamera& toCamera)
{
    const Rotation fromRotation (from), toRotation (to);
    float largest = 0.0f;
    // Squared distances are compared and one root is taken at the end. Only the two end positions
    // matter, so an angle that wraps round at a full turn makes no jump. A mesh without vertices
    // gives 0.
    for (const auto& vertex : mesh.vertices)
    {
        const auto a = fromCamera.project (fromRotation.apply (vertex, from));
        const auto b = toCamera.project (toRotation.apply (vertex, to));
        largest = std::max (largest, a.getDistanceSquaredFrom (b));
    }
    return std::sqrt (largest);
}

juce::Rectangle<float> PieceFace::getBounds() const
{
    return outlineBounds (corners.data(), cornerCount);
}

juce::Rectangle<float> PieceCanvas::getBounds() const
{
    juce::Rectangle<float> bounds;
    for (int i = 0; i < faceCount; ++i)
        bounds = bounds.isEmpty() ? faces[(size_t) i].getBounds() : bounds.getUnion (faces[(size_t) i].getBounds());
    return bounds;
}

void PieceCanvas::paint (juce::Image& image, const juce::AffineTransform& toPixels)
{
    order.resize ((size_t) faceCount);
    for (int i = 0; i < faceCount; ++i)
        order[(size_t) i] = i;
    // Indices are sorted because a face, with its 32 corners, is costly to move. Faces of equal
    // depth come in no fixed order.
    std::sort (order.begin(), order.end(), [this] (int a, int b) { return faces[(size_t) a].depth > faces[(size_t) b].depth; });

    juce::Image::BitmapData pixels (image, juce::Image::BitmapData::readWrite);
    for (const int index : order)
    {
        const auto& face = faces[(size_t) index];
        filler.fill (pixels, toPixels, face.corners.data(), face.cornerCount, face.colour);
    }
}

} // namespace tavrel
