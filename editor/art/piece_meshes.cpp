/*
 * Builds the solid shapes of the six chess pieces as lists of vertices and polygon faces, from
 * tables of points. Each piece is a profile turned about the vertical axis, on a base that all six
 * share; the knight and the king add a flat outline given thickness. Both parts go into one mesh,
 * which is then lowered so that its origin lies 0.6 above the foot. Two complete sets, a fine and
 * a coarse one, are built on the first lookup and kept, so later lookups only pick a mesh by type.
 */
#include "editor/art/piece_meshes.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace tavrel
{

namespace
{
    constexpr int pawnType = 1, knightType = 2, kingType = 6;

    // Pieces are drawn about a centre 0.6 above their foot.
    constexpr float footHeight = 0.6f;

    // Codes outside 1..6 go to the nearest end: 0 gives 1 and 9 gives 6. A sign is not dropped, so
    // -5 also gives 1, not 5.
    int heldType (int pieceType)
    {
        return std::clamp (pieceType, pawnType, kingType);
    }

    // Expects a type already held within 1..6, since the array is indexed unchecked. The returned
    // reference stays valid because the table is static.
    const std::vector<ProfilePoint>& ownProfile (int pieceType)
    {
        // Entry 0 is an empty filler, so that a type indexes its own profile directly.
        static const std::array<std::vector<ProfilePoint>, 7> profiles {
            std::vector<ProfilePoint> {},
            [] {
                std::vector<ProfilePoint> points { { 0.2f, 0.2f }, { 0.15f, 0.36f }, { 0.13f, 0.47f }, { 0.22f, 0.51f },
                                                   { 0.22f, 0.545f }, { 0.11f, 0.57f } };
                // The head: an arc from below the neck round to the top of the axis.
                for (int i = 0; i <= 8; ++i)
                {
                    // Nine points, 19 degrees apart, from -62 to 90. The first has radius 0.068 at
                    // height 0.572, just above the neck's last point; the last has radius
                    // practically 0 at height 0.845, which closes the head.
                    const double angle = (-62.0 + 19.0 * i) * std::numbers::pi / 180.0;
                    points.push_back ({ (float) (0.145 * std::cos (angle)), (float) (0.7 + 0.145 * std::sin (angle)) });
                }
                return points;
            }(),
            std::vector<ProfilePoint> { { 0.24f, 0.2f } },
            std::vector<ProfilePoint> { { 0.2f, 0.2f }, { 0.13f, 0.42f }, { 0.11f, 0.6f }, { 0.2f, 0.63f }, { 0.2f, 0.66f },
                                        { 0.1f, 0.68f }, { 0.15f, 0.74f }, { 0.17f, 0.82f }, { 0.15f, 0.9f }, { 0.1f, 0.97f },
                                        { 0.04f, 1.01f }, { 0.065f, 1.04f }, { 0.06f, 1.08f }, { 0.03f, 1.1f }, { 0.0f, 1.11f } },
            std::vector<ProfilePoint> { { 0.27f, 0.2f }, { 0.23f, 0.3f }, { 0.21f, 0.62f }, { 0.28f, 0.66f },
                                        { 0.29f, 0.84f }, { 0.21f, 0.84f }, { 0.21f, 0.77f }, { 0.0f, 0.77f } },
            std::vector<ProfilePoint> { { 0.22f, 0.2f }, { 0.14f, 0.45f }, { 0.12f, 0.7f }, { 0.22f, 0.74f }, { 0.22f, 0.77f },
                                        { 0.13f, 0.8f }, { 0.16f, 0.88f }, { 0.25f, 1.0f }, { 0.21f, 1.03f }, { 0.12f, 0.99f },
                                        { 0.06f, 1.01f }, { 0.075f, 1.05f }, { 0.07f, 1.09f }, { 0.04f, 1.12f }, { 0.0f, 1.13f } },
            std::vector<ProfilePoint> { { 0.22f, 0.2f }, { 0.14f, 0.48f }, { 0.12f, 0.78f }, { 0.23f, 0.82f }, { 0.23f, 0.85f },
                                        { 0.13f, 0.88f }, { 0.17f, 0.96f }, { 0.21f, 1.06f }, { 0.2f, 1.1f }, { 0.08f, 1.12f },
                                        { 0.0f, 1.12f } },
        };
        return profiles[(size_t) pieceType];
    }

    // Face lists are brace-initialised from size_t sums, where an implicit narrowing to 32 bits
    // would not compile.
    std::uint32_t index (std::size_t value)
    {
        return (std::uint32_t) value;
    }

    // Each profile point becomes a ring of `segments` vertices; neighbouring rings are
    // joined by quads wound outward: the profile runs from the foot's centre out and up,
    // so the upper ring comes first.
    void lathe (PieceMesh& mesh, const std::vector<ProfilePoint>& profile, int segments)
    {
        // Face indices count from here, so a part can be added to a mesh that already holds
        // vertices.
        const auto first = mesh.vertices.size();
        const auto s = (std::size_t) segments;
        for (const auto& point : profile)
            for (std::size_t j = 0; j < s; ++j)
            {
                const double angle = 2.0 * std::numbers::pi * (double) j / (double) segments;
                mesh.vertices.push_back ({ (float) (point.radius * std::cos (angle)), point.height,
                                           (float) (point.radius * std::sin (angle)) });
            }
        // Written as b + 1 < size because size() - 1 would wrap round on an empty profile. A point
        // of radius 0 still gets a full ring of coinciding vertices, so the quads that touch it
        // narrow to triangles.
        for (std::size_t b = 0; b + 1 < profile.size(); ++b)
            for (std::size_t j = 0; j < s; ++j)
            {
                // The last segment joins back to the first: with 4 segments, j = 3 gives next = 0.
                const auto next = (j + 1) % s;
                const auto lower = first + s * b, upper = first + s * (b + 1);
                mesh.faces.push_back ({ index (upper + j), index (upper + next), index (lower + next), index (lower + j) });
            }
    }

    // The outline at the front (nearer the viewer) and at the back, capped at both ends
    // and joined by side quads.
    void extrude (PieceMesh& mesh, const Extrusion& extrusion)
    {
        // The outline must run anticlockwise with y up, or every face would be wound inward. It
        // must also not be empty, since the two caps are added regardless.
        const auto first = mesh.vertices.size();
        const auto m = extrusion.outline.size();
        for (const float z : { -extrusion.depth / 2.0f, extrusion.depth / 2.0f })
            for (const auto& point : extrusion.outline)
                mesh.vertices.push_back ({ point.x, point.y, z });

        std::vector<std::uint32_t> front, back;
        for (std::size_t i = 0; i < m; ++i)
        {
            // The front cap takes the outline backwards, from first + m - 1 down to first, so that
            // it faces -z, while the back cap keeps the order and faces +z.
            front.push_back (index (first + m - 1 - i));
            back.push_back (index (first + m + i));
        }
        mesh.faces.push_back (std::move (front));
        mesh.faces.push_back (std::move (back));
        for (std::size_t i = 0; i < m; ++i)
        {
            const auto next = (i + 1) % m;
            mesh.faces.push_back ({ index (first + i), index (first + next), index (first + m + next), index (first + m + i) });
        }
    }
}

// The shared base starts on the axis at height 0, which closes the underside, and ends at height
// 0.14; each piece's own points carry on from 0.2 upwards.
std::vector<ProfilePoint> pieceProfile (int pieceType)
{
    std::vector<ProfilePoint> profile { { 0.0f, 0.0f }, { 0.4f, 0.0f }, { 0.41f, 0.03f }, { 0.4f, 0.06f },
                                        { 0.35f, 0.08f }, { 0.35f, 0.11f }, { 0.3f, 0.14f } };
    const auto& own = ownProfile (heldType (pieceType));
    profile.insert (profile.end(), own.begin(), own.end());
    return profile;
}

// Heights are measured from the foot, as in the profiles. Both outlines start slightly inside the
// turned part, leaving no gap: the knight's at 0.1 under a last ring at 0.2, the king's cross at
// 1.11 under a top at 1.12.
Extrusion pieceExtrusion (int pieceType)
{
    switch (heldType (pieceType))
    {
        case knightType:
            return { { { -0.22f, 0.1f }, { 0.24f, 0.1f }, { 0.26f, 0.3f }, { 0.2f, 0.5f }, { 0.24f, 0.68f }, { 0.2f, 0.86f },
                       { 0.1f, 0.98f }, { 0.04f, 1.06f }, { -0.03f, 0.97f }, { -0.11f, 0.92f }, { -0.25f, 0.82f },
                       { -0.37f, 0.67f }, { -0.39f, 0.58f }, { -0.31f, 0.53f }, { -0.18f, 0.58f }, { -0.07f, 0.56f },
                       { -0.15f, 0.4f }, { -0.23f, 0.24f } },
                     0.24f };
        case kingType:
            return { { { -0.035f, 1.11f }, { 0.035f, 1.11f }, { 0.035f, 1.2f }, { 0.1f, 1.2f }, { 0.1f, 1.26f },
                       { 0.035f, 1.26f }, { 0.035f, 1.35f }, { -0.035f, 1.35f }, { -0.035f, 1.26f }, { -0.1f, 1.26f },
                       { -0.1f, 1.2f }, { -0.035f, 1.2f } },
                     0.07f };
        default:
            // An empty outline tells buildPieceMeshes that the piece has no flat part.
            return {};
    }
}

// Fills slots 1 to 6, leaving slot 0 without a piece. Fewer than 3 segments are raised to 3, the
// least that encloses a volume.
PieceMeshes buildPieceMeshes (int segments)
{
    PieceMeshes meshes;
    for (int type = pawnType; type <= kingType; ++type)
    {
        auto& mesh = meshes[(size_t) type];
        lathe (mesh, pieceProfile (type), std::max (segments, 3));
        if (const auto extrusion = pieceExtrusion (type); ! extrusion.outline.empty())
            extrude (mesh, extrusion);
        // Done once, after both parts are in, so they move together: the foot goes to -0.6 and the
        // king's top from 1.35 to 0.75.
        for (auto& vertex : mesh.vertices)
            vertex.y -= footHeight;
    }
    return meshes;
}

// The first call builds both sets, whichever is asked for, and so costs far more than later ones.
// The statics are initialised once even if threads race here, and the reference stays valid until
// the program ends.
const PieceMesh& getPieceMesh (int pieceType, bool highDetail)
{
    static const PieceMeshes high = buildPieceMeshes (highDetailSegments);
    static const PieceMeshes low = buildPieceMeshes (lowDetailSegments);
    return (highDetail ? high : low)[(size_t) heldType (pieceType)];
}

} // namespace tavrel
