#include "chess/notation.h"
#include "tests/support/chess/chess_fixtures.h"
#include "sound/archetypes.h"
#include "sound/sound_design.h"
#include "tests/sound/patch_fixtures.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <set>

namespace tavrel
{
namespace
{

// The settings of the builds below, where a test gives no others: a gentler mutation than
// the instrument's, the mixed vibe, and the whole board shaping both oscillators.
struct Settings
{
    float mutation = 0.3f;
    int archetype = -1;
    int seed = 0;
    int vibe = 1;
    int shapeA = -1, shapeB = -1;
    int srcA = 0, srcB = 0;
    int evolve = 1;
};

SoundSettings soundSettings (const Settings& s)
{
    return { s.mutation, s.archetype, s.seed, s.vibe, s.shapeA, s.shapeB, s.srcA, s.srcB, s.evolve };
}

// Designs live on the heap: one is far too large for a test thread's stack.
std::unique_ptr<SoundDesign> build (const ChessPosition& position, const Settings& s = {})
{
    auto design = std::make_unique<SoundDesign>();
    buildSoundDesign (position, soundSettings (s), *design);
    return design;
}

bool sameBytes (const SoundDesign& a, const SoundDesign& b)
{
    return std::memcmp (&a, &b, sizeof (SoundDesign)) == 0;
}


TEST (SoundDesign, EqualInputsGiveByteIdenticalRecords)
{
    const auto position = fromFen (test::middleGame);
    const Settings settings { 0.4f, -1, 1013 * 3 + 7, 2, -1, 4, 1, -1, 2 };

    const auto first = build (position, settings);

    // The second record first holds another position's design: nothing of it may remain.
    auto second = build (startPosition(), { 0.9f, 5, 99, 0, 1, 2, -1, 1, 0 });
    buildSoundDesign (position, soundSettings (settings), *second);
    EXPECT_TRUE (sameBytes (*first, *second));
}

TEST (SoundDesign, OneSquareChangesTheHash)
{
    const auto before = fromFen (test::middleGame);
    auto moved = before;
    moved.board[15] = 0;            // the h2 pawn
    moved.board[23] = pawn;         // to h3

    const auto a = build (before);
    const auto b = build (moved);
    EXPECT_NE (a->hash, b->hash);
    EXPECT_EQ (a->genesBlack, b->genesBlack);   // black's pieces did not change
    EXPECT_NE (a->genesWhite, b->genesWhite);

    // The seed changes every gene set and the hash.
    const auto reseeded = build (before, { .seed = 1 });
    EXPECT_NE (a->hash, reseeded->hash);
    EXPECT_NE (a->genesBlack, reseeded->genesBlack);
}

TEST (SoundDesign, SideToMoveChangesOnlyTheWholeBoardGenes)
{
    auto whiteToMove = fromFen (test::middleGame);
    auto blackToMove = whiteToMove;
    blackToMove.sideToMove = black;

    const auto a = build (whiteToMove);
    const auto b = build (blackToMove);
    EXPECT_EQ (a->genesWhite, b->genesWhite);
    EXPECT_EQ (a->genesBlack, b->genesBlack);
    EXPECT_NE (a->genesBoth, b->genesBoth);
    EXPECT_NE (a->hash, b->hash);
}

TEST (PositionGenes, HashIsTheXorOfThePieceHashes)
{
    // Reference outputs of the splitmix64 generator started at 0.
    EXPECT_EQ (splitmix64 (0), 0xE220A8397B1DCDAFull);
    EXPECT_EQ (splitmix64 (0x9E3779B97F4A7C15ull), 0x6E789E6AA1B965F4ull);

    // White pawn a2 (code 0, square 8) and black king e8 (code 11, square 60).
    ChessPosition position;
    position.board[8] = pawn;
    position.board[60] = -king;
    const std::uint64_t seed = 0x1234;
    const auto pawnHash = splitmix64 (seed ^ (0 * 64 + 8 + 1));
    const auto kingHash = splitmix64 (seed ^ (11 * 64 + 60 + 1));

    std::array<float, 12> genes {};
    EXPECT_EQ (positionGenes (position, 1, seed, 0.0f, genes.data(), 12), pawnHash);
    EXPECT_EQ (positionGenes (position, -1, seed, 0.0f, genes.data(), 12), kingHash);
    EXPECT_EQ (positionGenes (position, 0, seed, 0.0f, genes.data(), 12), pawnHash ^ kingHash);

    position.sideToMove = black;
    EXPECT_EQ (positionGenes (position, 0, seed, 0.0f, genes.data(), 12), pawnHash ^ kingHash ^ splitmix64 (seed ^ 9999));
    EXPECT_EQ (positionGenes (position, -1, seed, 0.0f, genes.data(), 12), kingHash);
}

TEST (PositionGenes, GenesStayInRangeForAnyMutation)
{
    const auto position = fromFen (test::middleGame);
    for (const float mutation : { 0.0f, 0.25f, 0.5f, 1.0f, 3.0f, -1.0f, std::numeric_limits<float>::quiet_NaN() })
    {
        std::array<float, 26> genes {};
        positionGenes (position, 0, 77, mutation, genes.data(), 26);
        for (const float gene : genes)
        {
            EXPECT_GE (gene, 0.0f) << mutation;
            EXPECT_LE (gene, 0.9999f) << mutation;
        }
    }
}

TEST (SoundDesign, EmptyBoard)
{
    const ChessPosition emptyBoard;
    const auto smooth = build (emptyBoard, { .mutation = 0.0f });
    for (const float gene : smooth->genesWhite)
        EXPECT_EQ (gene, 0.5f);
    for (const float gene : smooth->genesBoth)
        EXPECT_EQ (gene, 0.5f);
    EXPECT_EQ (smooth->hash, 0u);

    // With mutation at least 0.5 gene 0 is the raw fraction of an empty sum.
    const auto raw = build (emptyBoard, { .mutation = 0.5f });
    EXPECT_EQ (raw->genesWhite[0], 0.0f);
    EXPECT_EQ (raw->genesWhite[1], 0.25f);

    // Black to move still counts the side-to-move pseudo-piece in the whole-board set.
    auto blackToMove = emptyBoard;
    blackToMove.sideToMove = black;
    const auto withBlackToMove = build (blackToMove, { .mutation = 0.0f });
    EXPECT_EQ (withBlackToMove->genesWhite, smooth->genesWhite);
    EXPECT_NE (withBlackToMove->genesBoth, smooth->genesBoth);
    EXPECT_NE (withBlackToMove->hash, 0u);

    const auto& f = smooth->features;
    EXPECT_EQ (f.material, 0.0f);
    EXPECT_EQ (f.phase, 0.0f);
    EXPECT_EQ (f.mobility, 0.0f);
    EXPECT_EQ (f.kingDanger, 0.0f);
    EXPECT_FALSE (smooth->inCheck);
}

void expectFeatures (const BoardFeatures& actual, const BoardFeatures& expected, const char* what)
{
    EXPECT_FLOAT_EQ (actual.material, expected.material) << what;
    EXPECT_FLOAT_EQ (actual.mobility, expected.mobility) << what;
    EXPECT_FLOAT_EQ (actual.tension, expected.tension) << what;
    EXPECT_FLOAT_EQ (actual.kingDanger, expected.kingDanger) << what;
    EXPECT_FLOAT_EQ (actual.phase, expected.phase) << what;
    EXPECT_FLOAT_EQ (actual.space, expected.space) << what;
    EXPECT_FLOAT_EQ (actual.centre, expected.centre) << what;
    EXPECT_FLOAT_EQ (actual.activity, expected.activity) << what;
}

TEST (BoardFeatures, HandCountedPositions)
{
    // Start: 20 + 20 moves, 8 of them by knights; nothing attacked, the centre empty.
    expectFeatures (measureBoardFeatures (startPosition()), { 0.0f, 40.0f / 90, 0.0f, 0.0f, 1.0f, 0.0f, 0.0f, 8.0f / 70 }, "start");

    // White Ke1, Pe4; black Ke8, Qd5. The pawn and the queen attack each other (tension
    // 2 / 6); the queen covers d1 and d2 beside White's king (2 / 6); moves: white king 5,
    // pawn 2, black king 5, queen 24. Centre: d4 1, e4 2, d5 2, e5 1 of 12.
    const auto duel = fromFen ("4k3/8/8/3q4/4P3/8/8/4K3 w - - 0 1");
    expectFeatures (measureBoardFeatures (duel),
                    { std::tanh (-1.0f), 36.0f / 90, 2.0f / 6, 2.0f / 6, 10.0f / 78, 2.0f / 30, 6.0f / 12, 34.0f / 70 }, "duel");

    // Black in check from a rook on e1: 0.5 for the check and 1 / 6 for e7, the one
    // neighbour the rook covers.
    const auto checked = fromFen ("4k3/8/8/8/8/8/8/3KR3 b - - 0 1");
    EXPECT_FLOAT_EQ (measureBoardFeatures (checked).kingDanger, 0.5f + 1.0f / 6);
    EXPECT_TRUE (build (checked)->inCheck);
}

TEST (BoardFeatures, MissingKingAndBackRankPawns)
{
    // No black king, black to move: no danger, no check.
    ChessPosition noKing;
    noKing.board[4] = king;
    noKing.board[3] = queen;
    noKing.board[59] = -rook;
    noKing.sideToMove = black;
    const auto design = build (noKing);
    EXPECT_EQ (design->features.kingDanger, 0.0f);
    EXPECT_FALSE (design->inCheck);

    // White pawns on their own back rank count below zero; space stays in [0, 1].
    const auto backRank = fromFen ("4k3/8/8/8/8/8/8/PPPPKPPP w - - 0 1");
    EXPECT_EQ (measureBoardFeatures (backRank).space, 0.0f);
}

TEST (SoundDesign, VibeIsClamped)
{
    const auto position = fromFen (test::middleGame);
    for (int seed = 0; seed < 12; ++seed)
    {
        EXPECT_EQ (build (position, { .seed = seed, .vibe = 5 })->archetype, build (position, { .seed = seed, .vibe = 2 })->archetype);
        EXPECT_EQ (build (position, { .seed = seed, .vibe = -1 })->archetype, build (position, { .seed = seed, .vibe = 0 })->archetype);
    }
}

TEST (SoundDesign, ArchetypeIsForcedClampedOrPicked)
{
    const auto position = fromFen (test::middleGame);
    for (int archetype = 0; archetype < numArchetypes; ++archetype)
    {
        const auto design = build (position, { .archetype = archetype, .evolve = 0 });
        EXPECT_EQ (design->archetype, archetype);
        EXPECT_EQ (design->kind, soundArchetype (archetype).kind);
        const auto& waves = soundArchetype (archetype).wavesA;
        EXPECT_NE (std::find (waves.begin(), waves.end(), design->waveA), waves.end()) << archetype;
    }

    // An index past the table is clamped to the last archetype.
    const auto past = build (position, { .archetype = 40 });
    EXPECT_EQ (past->archetype, ePiano);
    EXPECT_EQ (past->kind, soundArchetype (ePiano).kind);

    // The weighted pick never yields a bass, nor Plugg Bell or Air Pad under Hard.
    for (int seed = 0; seed < 40; ++seed)
    {
        for (int vibe = 0; vibe < 3; ++vibe)
        {
            const int picked = build (position, { .seed = seed, .vibe = vibe })->archetype;
            EXPECT_GT (ArchetypeWeights[(size_t) vibe][(size_t) picked], 0.0f) << "vibe " << vibe << " seed " << seed;
        }
    }
}

TEST (SoundDesign, WavePicksFollowEvolve)
{
    const auto position = fromFen (test::middleGame);
    std::set<int> wildRage, tameRage;
    for (int seed = 0; seed < 120; ++seed)
    {
        const auto wild = build (position, { .archetype = rageLead, .seed = seed, .evolve = 2 });
        wildRage.insert (wild->waveA);
        wildRage.insert (wild->waveB);

        const auto subtle = build (position, { .archetype = rageLead, .seed = seed, .evolve = 0 });
        tameRage.insert (subtle->waveA);

        for (const int evolve : { 1, 2, 9 })
        {
            const auto sub = build (position, { .archetype = subBass, .seed = seed, .evolve = evolve });
            EXPECT_EQ (sub->waveA, sineWave);
            EXPECT_EQ (sub->waveB, sineWave);
        }

        const auto synth = build (position, { .archetype = synthLead, .seed = seed, .evolve = 1 });
        EXPECT_NE (synth->waveA, sineWave);
        EXPECT_NE (synth->waveA, triangleWave);
    }
    EXPECT_EQ (wildRage.size(), 8u);
    EXPECT_EQ (tameRage, (std::set<int> { sawWave, squareWave }));   // its own list 2, 2, 3

    // Forced shapes win; a number past the last waveform plays as Soft Saw.
    const auto forced = build (position, { .archetype = rageLead, .shapeA = 3, .shapeB = 12 });
    EXPECT_EQ (forced->waveA, squareWave);
    EXPECT_EQ (forced->waveB, softSawWave);
}

TEST (SoundDesign, EvolveIsStoredInRange)
{
    const auto position = fromFen (test::middleGame);
    EXPECT_EQ (build (position, { .evolve = 0 })->evolve, 0);
    EXPECT_EQ (build (position, { .evolve = 2 })->evolve, 2);
    EXPECT_EQ (build (position, { .evolve = 7 })->evolve, 2);
    EXPECT_EQ (build (position, { .evolve = -3 })->evolve, 0);
    EXPECT_TRUE (sameBytes (*build (position, { .evolve = 7 }), *build (position, { .evolve = 2 })));
}

TEST (SoundDesign, TablesAreTheOscillatorsWavetables)
{
    const auto position = fromFen (test::middleGame);
    const auto design = build (position, { .srcA = 1, .srcB = -1, .evolve = 2 });

    auto pure = std::make_unique<WavetableSet>();
    auto shaped = std::make_unique<WavetableSet>();
    buildWavetable (design->waveA, 1, 2, position, *pure, *shaped);
    EXPECT_EQ (design->tables[0].levels, pure->levels);
    EXPECT_EQ (design->tables[1].levels, shaped->levels);

    buildWavetable (design->waveB, -1, 2, position, *pure, *shaped);
    EXPECT_EQ (design->tables[2].levels, pure->levels);
    EXPECT_EQ (design->tables[3].levels, shaped->levels);
}

TEST (SoundDesign, DefaultPairIsZeroedWithItsDefaults)
{
    const auto pair = makeSoundDesignPair();
    for (int i = 0; i < 2; ++i)
    {
        const auto& design = pair[(size_t) i];
        EXPECT_EQ (design.evolve, 1);
        EXPECT_EQ (design.features.mobility, 0.5f);
        EXPECT_EQ (design.features.phase, 1.0f);
        EXPECT_EQ (design.hash, 0u);
        EXPECT_FALSE (design.inCheck);
        for (const auto& set : design.tables)
            for (const auto& level : set.levels)
                for (const float sample : level)
                    ASSERT_EQ (sample, 0.0f);
    }
}

} // namespace
} // namespace tavrel
