#pragma once

// Draws piece meshes without a 3D interface: the vertices are turned, projected with a
// simple perspective (the eye at z = -4 for the spinner), each face is shaded from the theme's colours
// with a light from the upper left, and the faces are filled as 2D paths from the
// farthest to the nearest. The spinning piece and the patch art paint with it.

#include "editor/art/piece_meshes.h"
#include "editor/art/polygon_fill.h"

#include <juce_graphics/juce_graphics.h>

#include <array>
#include <cmath>
#include <functional>
#include <vector>

namespace tavrel
{

// How a mesh is turned and placed: scaled, turned about y (yaw), then about x (pitch),
// then about z (roll), then moved by the offset.
struct PieceTurn
{
    float scale = 1.0f;
    double yaw = 0.0, pitch = 0.0, roll = 0.0;
    MeshPoint offset;
};

// The perspective, with the eye at (0, 0, -e): a point (x, y, z) lands at
// (cx + x f / (e + z), cy - y f / (e + z)).
struct PieceCamera
{
    float focalLength;
    juce::Point<float> centre;
    float eyeDistance = 4.0f;

    juce::Point<float> project (MeshPoint) const;
};

// The theme colours faces are shaded with, read once per paint.
struct PieceColours
{
    juce::Colour accent, accent2, accentSoft, cardBottom;

    static PieceColours fromCurrentTheme();
};

// A direction or a point of the scene, in double precision for the shading.
struct SceneVector
{
    double x = 0.0, y = 0.0, z = 0.0;

    SceneVector operator+ (SceneVector o) const { return { x + o.x, y + o.y, z + o.z }; }
    SceneVector operator- (SceneVector o) const { return { x - o.x, y - o.y, z - o.z }; }
    SceneVector operator* (double k) const { return { x * k, y * k, z * k }; }
    double dot (SceneVector o) const { return x * o.x + y * o.y + z * o.z; }
    double lengthSquared() const { return dot (*this); }
    SceneVector normalised() const { return *this * (1.0 / std::sqrt (lengthSquared())); }
};

// The reflection of the unit vector `from` about the unit normal n, normalised.
SceneVector reflected (SceneVector from, SceneVector n);

// How a face lies: its unit normal, pointing out of the piece, and the unit vector from
// its centre toward the eye.
struct FaceLighting
{
    SceneVector normal, toEye;
};

// The colour of a face that faces the eye.
using FaceShader = std::function<juce::Colour (const FaceLighting&)>;

// One face ready to fill: its outline on screen, each corner pushed 0.45 px out from
// the face's middle so that neighbours overlap and no background shows through the seams.
struct PieceFace
{
    static constexpr int maxCorners = 32;   // the largest face of the meshes has 18

    float depth = 0.0f;   // the mean z of its turned vertices
    std::array<juce::Point<float>, maxCorners> corners;
    int cornerCount = 0;
    juce::Colour colour;

    juce::Rectangle<float> getBounds() const;
};

// How far apart on screen a mesh's vertices lie between two turns of it, each seen by its
// camera: the most any of them moved, in the cameras' units. A picture of the mesh moved
// by less than a pixel still stands.
float largestShift (const PieceMesh&, const PieceTurn& from, const PieceCamera& fromCamera,
                    const PieceTurn& to, const PieceCamera& toCamera);

// The working buffers of a view that paints pieces, reused from paint to paint so that
// painting allocates nothing once they have grown.
class PieceCanvas
{
public:
    // Starts a picture: no faces yet.
    void clear() { faceCount = 0; }

    // Turns a mesh and adds the faces that face the eye, lit as the spinning piece is.
    void addMesh (const PieceMesh&, const PieceTurn&, const PieceCamera&, const PieceColours&);

    // The same with the caller's shading; faces whose projected outline has a doubled
    // area below `minimumDoubledArea` square pixels are left out.
    void addMesh (const PieceMesh&, const PieceTurn&, const PieceCamera&, const FaceShader&,
                  float minimumDoubledArea = 0.0f);

    // Fills the faces added since `clear`, the farthest first, into an ARGB image whose
    // pixels lie at `toPixels` of the faces' units.
    void paint (juce::Image&, const juce::AffineTransform& toPixels);

    int getFaceCount() const { return faceCount; }
    // Where the faces added since `clear` lie; empty without any.
    juce::Rectangle<float> getBounds() const;
    const PieceFace& getFace (int index) const { return faces[(size_t) index]; }

private:
    std::vector<MeshPoint> turned;
    std::vector<PieceFace> faces;
    std::vector<int> order;
    int faceCount = 0;
    PolygonFill filler;
};

} // namespace tavrel
