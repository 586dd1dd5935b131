#include "sound/sound_design.h"

#include "chess/directions.h"
#include "sound/archetypes.h"

#include <algorithm>
#include <cmath>

namespace tavrel
{

namespace
{
    // The hash of one counted piece; pieces are keyed by kind, colour and square.
    std::uint64_t pieceKey (int piece, int square) noexcept
    {
        const int code = piece > 0 ? piece - 1 : 5 - piece;   // white pawn 0 .. king 5, black pawn 6 .. king 11
        return (std::uint64_t) (code * 64 + square + 1);
    }

    // A uniform value in [0, 1) with 24 bits, the j-th drawn from one piece's hash.
    double geneDraw (std::uint64_t z, int j) noexcept
    {
        std::uint64_t x = z * 0x100000001B3ull + (std::uint64_t) j * 0x2545F4914F6CDD1Dull + 0x9E3779B97F4A7C15ull;
        x = (x ^ (x >> 30)) * 0xBF58476D1CE4E5B9ull;
        x = (x ^ (x >> 27)) * 0x94D049BB133111EBull;
        return (double) (x >> 40) * 0x1.0p-24;
    }

    // Counted with the whole-board genes when Black is to move.
    constexpr std::uint64_t blackToMoveKey = 9999;

    using WaveList = ChoiceList<std::int32_t>;

    // The waves a wavetable or vocal archetype draws from when evolve is 1 or 2, in
    // place of its own lists: the basses and a few others keep a fixed character.
    WaveList evolveWaves (int archetype, int evolve) noexcept
    {
        switch (archetype)
        {
            case subBass: case eightOhEight:  return { sineWave };
            case reese:                       return { sawWave, softSawWave };
            case pluckBass: case fuzzBass:    return { squareWave, pulseWave, sawWave };
            case growlBass:                   return { sawWave, squareWave };
            case whistle:                     return { sineWave, triangleWave };
            case organ:                       return { organWave, hollowWave };
            case ghost:                       return { sineWave, triangleWave, hollowWave };
            default: break;
        }

        if (evolve >= 2)
            return { sineWave, triangleWave, sawWave, squareWave, hollowWave, organWave, softSawWave, pulseWave };

        switch (archetype)
        {
            case rageLead: case synthLead: case siren:  return { sawWave, squareWave, softSawWave, pulseWave, hollowWave, organWave };
            case sawLead:                               return { sawWave, softSawWave };
            case choir: case darkPad: case airPad:      return { sawWave, softSawWave, hollowWave, triangleWave, organWave };
            case gritPluck: case voxChop: case stab:    return { squareWave, sawWave, pulseWave, hollowWave, triangleWave };
            case flute:                                 return { sineWave, triangleWave, hollowWave };
            default:                                    return { sawWave, softSawWave, hollowWave, pulseWave };   // Brass, Horror Strings, Orch Hit
        }
    }

    // A forced wave; numbers past the last waveform play as Soft Saw, which is what the
    // wavetable renders for them.
    int forcedWave (int shape) noexcept
    {
        return shape <= pulseWave ? shape : softSawWave;
    }
}

std::uint64_t positionGenes (const ChessPosition& position, int sideFilter, std::uint64_t seed, float mutation,
                             float* out, int count) noexcept
{
    // The hash of every counted piece in square order; each gene sums one draw per piece.
    std::array<std::uint64_t, 65> pieceHashes {};
    int n = 0;
    std::uint64_t hash = 0;
    const auto countPiece = [&] (std::uint64_t key)
    {
        const auto z = splitmix64 (seed ^ key);
        hash ^= z;
        pieceHashes[(size_t) n++] = z;
    };

    for (int square = 0; square < 64; ++square)
    {
        const int piece = position.board[(size_t) square];
        if (piece != 0 && (sideFilter == 0 || colourOf (piece) == sideFilter))
            countPiece (pieceKey (piece, square));
    }
    if (sideFilter == 0 && position.sideToMove == black)
        countPiece (blackToMoveKey);

    // A sum of n uniform draws has mean n / 2 and spread sqrt(n / 12): the bell maps it
    // smoothly onto (0, 1), the fraction keeps the raw hash.
    const double spread = std::sqrt (std::max (n, 1) / 12.0);
    for (int j = 0; j < count; ++j)
    {
        double sum = 0.0;
        for (int k = 0; k < n; ++k)
            sum += geneDraw (pieceHashes[(size_t) k], j);

        const double bell = std::tanh ((sum - 0.5 * n) / spread * 0.9) * 0.5 + 0.5;
        const double frac = sum - std::floor (sum);
        const double gene = j == 0 ? (mutation >= 0.5f ? frac : bell) : bell + (frac - bell) * mutation;
        out[j] = (float) (gene >= 0.0 ? std::min (gene, 0.9999) : 0.0);   // a NaN mutation gives 0
    }
    return hash;
}

BoardFeatures measureBoardFeatures (const ChessPosition& position) noexcept
{
    constexpr std::array<int, 7> pieceValues { 0, 1, 3, 3, 5, 9, 0 };
    constexpr std::array<int, 4> centreSquares { 27, 28, 35, 36 };   // d4, e4, d5, e5

    BoardFeatures features;

    int balance = 0, total = 0, attackedPieces = 0, pawnAdvance = 0;
    for (int square = 0; square < 64; ++square)
    {
        const int piece = position.board[(size_t) square];
        if (piece == 0)
            continue;
        const int side = colourOf (piece), kind = kindOf (piece);
        balance += side * pieceValues[(size_t) kind];
        total += pieceValues[(size_t) kind];
        if (kind != king && isSquareAttacked (position, square, -side))
            ++attackedPieces;
        if (kind == pawn)
            pawnAdvance += side == white ? rankOf (square) - 1 : 6 - rankOf (square);
    }
    features.material = std::tanh (0.125f * (float) balance);
    features.phase = std::min ((float) total / 78.0f, 1.0f);
    // A pawn on its own back rank (possible in a FEN) counts below zero; the measure stays in [0, 1].
    features.space = std::clamp ((float) pawnAdvance / 30.0f, 0.0f, 1.0f);

    // Both sides' moves from the same board, whoever is to move.
    int moves = 0, pieceMoves = 0;
    for (const int side : { white, black })
    {
        ChessPosition mover = position;
        mover.sideToMove = side;
        mover.enPassantSquare = -1;
        MoveList list;
        generatePseudoLegalMoves (mover, list);
        moves += list.count;
        for (const auto& move : list)
            if (kindOf (move.piece) != pawn)
                ++pieceMoves;
    }
    features.mobility = std::min ((float) moves / 90.0f, 1.0f);
    features.activity = std::min ((float) pieceMoves / 70.0f, 1.0f);

    int contested = 0, centre = 0;
    for (const int square : centreSquares)
    {
        const bool byWhite = isSquareAttacked (position, square, white);
        const bool byBlack = isSquareAttacked (position, square, black);
        contested += byWhite && byBlack;
        centre += (position.board[(size_t) square] != 0) + byWhite + byBlack;
    }
    features.tension = std::min ((float) contested * 0.125f + (float) attackedPieces / 6.0f, 1.0f);
    features.centre = std::min ((float) centre / 12.0f, 1.0f);

    const int side = position.sideToMove;
    const int kingAt = kingSquare (position, side);
    int threatenedNeighbours = 0;
    if (kingAt >= 0)
    {
        for (const auto& step : kingSteps)
        {
            const int file = fileOf (kingAt) + step.file, rank = rankOf (kingAt) + step.rank;
            if (isOnBoard (file, rank) && isSquareAttacked (position, squareAt (file, rank), -side))
                ++threatenedNeighbours;
        }
    }
    const float checkWeight = isSquareAttacked (position, kingAt, -side) ? 0.5f : 0.0f;
    features.kingDanger = std::min ((float) threatenedNeighbours / 6.0f + checkWeight, 1.0f);
    return features;
}

bool buildSoundDesign (const ChessPosition& position, const SoundSettings& settings, SoundDesign& out) noexcept
{
    out.evolve = std::clamp (settings.evolve, 0, 2);
    const std::uint64_t h = (std::uint64_t) (std::int64_t) settings.seed * 0x9E3779B97F4A7C15ull;

    const float mutation = settings.mutation;
    const auto hashWhite = positionGenes (position, white, h ^ 0x57A17E, mutation, out.genesWhite.data(), (int) out.genesWhite.size());
    const auto hashBlack = positionGenes (position, black, h ^ 0xB1ACC, mutation, out.genesBlack.data(), (int) out.genesBlack.size());
    const auto hashBoth = positionGenes (position, 0, h ^ 0x610BA1, mutation, out.genesBoth.data(), (int) out.genesBoth.size());
    out.hash = (hashBlack * 31) ^ (hashBoth * 131) ^ hashWhite;

    // A stored or passed index past the table is clamped, never read past it.
    out.archetype = settings.archetype < 0 ? pickArchetype (settings.vibe, out.genesBoth[0]) : clampArchetype (settings.archetype);
    const auto& record = soundArchetype (out.archetype);
    out.kind = record.kind;

    out.waveA = record.wavesA.pick (out.genesWhite[0]);
    out.waveB = record.wavesB.pick (out.genesBlack[0]);
    if (out.evolve >= 1 && (out.kind == wavetableKind || out.kind == vocalKind))
    {
        const auto waves = evolveWaves (out.archetype, out.evolve);
        const auto z = splitmix64 (out.hash ^ 0x5A4E);
        out.waveA = waves[(int) (z % (std::uint64_t) waves.size())];
        out.waveB = waves[(int) ((z >> 20) % (std::uint64_t) waves.size())];
    }
    if (settings.shapeA >= 0)
        out.waveA = forcedWave (settings.shapeA);
    if (settings.shapeB >= 0)
        out.waveB = forcedWave (settings.shapeB);

    buildWavetable (out.waveA, settings.srcA, out.evolve, position, out.tables[0], out.tables[1]);
    buildWavetable (out.waveB, settings.srcB, out.evolve, position, out.tables[2], out.tables[3]);

    out.features = measureBoardFeatures (position);
    out.inCheck = isInCheck (position);
    return out.inCheck;
}

std::unique_ptr<SoundDesign[]> makeSoundDesignPair()
{
    // Value-initialised: the memory, padding included, is zero-filled before construction.
    return std::make_unique<SoundDesign[]> (2);
}

} // namespace tavrel
