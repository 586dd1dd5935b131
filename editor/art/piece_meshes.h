#pragma once

// The chess pieces as small polygon meshes, built once from 2D outlines: pieces of
// revolution lathed from a profile, with flat extruded shapes for the knight's head and
// the king's cross. Coordinates: x to the right, y up, z away from the viewer; a piece
// stands from y = -0.6 and is about 1.35 units tall. Every face is wound so that its
// normal points out of the piece.

#include <array>
#include <cstdint>
#include <vector>

namespace tavrel
{

struct MeshPoint
{
    float x = 0.0f, y = 0.0f, z = 0.0f;
};

struct PieceMesh
{
    std::vector<MeshPoint> vertices;
    std::vector<std::vector<std::uint32_t>> faces;   // vertex indices: 4 per lathe or side face, the outline's count per cap
};

// Slot 0 holds no piece; 1 pawn, 2 knight, 3 bishop, 4 rook, 5 queen, 6 king.
using PieceMeshes = std::array<PieceMesh, 7>;

inline constexpr int highDetailSegments = 18;
inline constexpr int lowDetailSegments = 11;

// A point of a lathe profile: its distance from the axis and its height.
struct ProfilePoint
{
    float radius, height;
};

// A point of a flat outline.
struct OutlinePoint
{
    float x, y;
};

// A flat outline pushed out to a depth, centred on z = 0.
struct Extrusion
{
    std::vector<OutlinePoint> outline;
    float depth = 0.0f;
};

// The profile a piece type is lathed from, bottom first: the shared base, then its own
// points. Types outside 1..6 are held within them.
std::vector<ProfilePoint> pieceProfile (int pieceType);

// The knight's head and the king's cross; no outline for the other pieces.
Extrusion pieceExtrusion (int pieceType);

// One table of meshes lathed with `segments` segments around the axis.
PieceMeshes buildPieceMeshes (int segments);

// The mesh of a piece type (at most 0 gives the pawn, 7 or more the king) at high detail
// (18 segments) or low (11). Both tables are built on the first call, safely from any thread.
const PieceMesh& getPieceMesh (int pieceType, bool highDetail);

} // namespace tavrel
