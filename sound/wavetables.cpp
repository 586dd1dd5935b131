/*
 * Turns a waveform recipe and a chess position into two sets of band-limited wavetables, one from
 * the recipe alone and one with the pieces mixed in. `buildWavetable` drives it: the recipe and
 * the board each become a list of harmonic amplitudes, these are blended harmonic by harmonic, and
 * `renderWavetableSet` sums sines into samples. Pieces only add amplitude to harmonics picked from
 * their squares, so the work stays in the spectrum until the final render. The one piece of shared
 * state is a sine table, built on first use and read-only afterwards.
 */
#include "sound/wavetables.h"

#include <algorithm>
#include <cmath>

namespace tavrel
{

namespace
{
    constexpr int numHarmonics = WavetableSet::maxHarmonic;
    constexpr int cycleLength = WavetableSet::cycleLength;
    // Works as a wrap only because the cycle length is a power of two.
    constexpr int cycleMask = cycleLength - 1;

    using SineTable = std::array<float, cycleLength>;

    // The first call computes the whole table behind a thread-safe static initialisation; later
    // calls just return the reference.
    const SineTable& sineTable() noexcept
    {
        static const SineTable table = []
        {
            SineTable sine {};
            for (int i = 0; i < cycleLength; ++i)
                sine[(size_t) i] = (float) std::sin ((double) i * 6.2831855 / cycleLength);
            return sine;
        }();
        return table;
    }

    // Whose pieces a board spectrum is drawn from: +1 white, -1 black, 0 all.
    bool isSelected (int piece, int source) noexcept
    {
        return piece != 0 && (source == 0 || colourOf (piece) == colourOf (source));
    }

    // Starting from harmonic 1 keeps a board without matching pieces from giving a silent
    // spectrum: it yields a plain sine.
    HarmonicSpectrum fundamentalOnly() noexcept
    {
        HarmonicSpectrum out {};
        out[1] = 1.0f;
        return out;
    }

    // Starts at 2 because harmonic 1 would be divided by 1 anyway, and index 0 would divide by
    // zero.
    void tiltAboveFundamental (HarmonicSpectrum& spectrum, float exponent) noexcept
    {
        for (int n = 2; n <= numHarmonics; ++n)
            spectrum[(size_t) n] /= std::pow ((float) n, exponent);
    }

    // Harmonics outside 1..64 are dropped, which protects the DC slot and the array's end.
    void addToHarmonic (HarmonicSpectrum& spectrum, int harmonic, float amount) noexcept
    {
        if (harmonic >= 1 && harmonic <= numHarmonics)
            spectrum[(size_t) harmonic] += amount;
    }

    // Adds one harmonic to a cycle; the index steps by the harmonic number, wrapped.
    void addHarmonic (std::array<float, cycleLength + 1>& cycle, int harmonic, float amplitude) noexcept
    {
        if (amplitude == 0.0f)
            return;

        const auto& sine = sineTable();
        // Harmonic 3 reads entries 0, 3, 6 .. 2046, then 2049 wraps to 1. The guard sample at
        // index 2048 is not touched here; `renderWavetableSet` sets it last.
        for (int j = 0, phase = 0; j < cycleLength; ++j, phase = (phase + harmonic) & cycleMask)
            cycle[(size_t) j] += amplitude * sine[(size_t) phase];
    }
}

HarmonicSpectrum waveformSpectrum (int waveform) noexcept
{
    HarmonicSpectrum h {};
    for (int n = 1; n <= numHarmonics; ++n)
    {
        const bool odd = (n & 1) != 0;
        const auto nf = (float) n;
        float value = 0.0f;
        switch (waveform)
        {
            case sineWave:     value = n == 1 ? 1.0f : 0.0f; break;
            // The sign flips on every second odd harmonic (1, -1/9, 1/25); with sine phases the
            // sum needs this to form a triangle.
            case triangleWave: value = odd ? (((n - 1) / 2) % 2 == 0 ? 1.0f : -1.0f) / (nf * nf) : 0.0f; break;
            case sawWave:      value = 1.0f / nf; break;
            case squareWave:   value = odd ? 1.0f / nf : 0.0f; break;
            case hollowWave:   value = odd && n <= 15 ? 1.0f / std::pow (nf, 1.5f) : 0.0f; break;
            case organWave:
            {
                constexpr std::array<float, 8> drawbars { 1.0f, 0.6f, 0.4f, 0.3f, 0.0f, 0.15f, 0.0f, 0.12f };
                value = n <= 8 ? drawbars[(size_t) (n - 1)] : 0.0f;
                break;
            }
            // Harmonics 4, 8, 12 and so on come out at practically zero, as in a pulse with a
            // quarter duty cycle.
            case pulseWave:    value = (float) (std::sin (n * 3.14159265358979323846 * 0.25) / n); break;
            default:           value = 1.0f / std::pow (nf, 1.6f); break;   // Soft Saw
        }
        h[(size_t) n] = value;
    }
    return h;
}

HarmonicSpectrum boardSpectrumSubtle (const ChessPosition& position, int source) noexcept
{
    constexpr std::array<float, 7> weights { 0.0f, 1.0f, 2.6f, 2.8f, 4.0f, 7.0f, 0.0f };

    auto out = fundamentalOnly();
    for (int square = 0; square < 64; ++square)
    {
        const int piece = position.board[(size_t) square];
        if (! isSelected (piece, source))
            continue;
        const int rank = rankOf (square), file = fileOf (square);
        // Pieces land on harmonics 2..15 and add up when they share one. Rank 3, file 4 gives 27 %
        // 14 = 13, so harmonic 15; a piece of weight 7 adds 1.4 there, which the tilt cuts to
        // about 0.28.
        out[(size_t) (2 + (rank * 5 + file * 3) % 14)] += 0.2f * weights[(size_t) kindOf (piece)];
    }
    tiltAboveFundamental (out, 0.6f);
    return out;
}

HarmonicSpectrum boardSpectrumEvolve (const ChessPosition& position, int source) noexcept
{
    auto out = fundamentalOnly();
    for (int square = 0; square < 64; ++square)
    {
        const int piece = position.board[(size_t) square];
        if (! isSelected (piece, source))
            continue;
        const int rank = rankOf (square), file = fileOf (square);
        switch (kindOf (piece))
        {
            case pawn:
                // Odd harmonics 3..13; pawns with the same rank + file sum reinforce each other.
                addToHarmonic (out, 3 + 2 * ((rank + file) % 6), 0.22f);
                break;
            case knight:
            {
                // A small bell of partials around c + 4.
                const int c = (3 * file + 2 * rank) % 18;
                for (int j = c + 1; j <= c + 7; ++j)
                {
                    const auto offset = (float) (j - (c + 4));
                    addToHarmonic (out, j, 0.35f * std::exp (-0.35f * offset * offset));
                }
                break;
            }
            case bishop:
            {
                // b runs 0..28 in fours, so the five even partials reach harmonic 48 at most.
                const int b = ((file + 2 * rank) % 8) * 4;
                for (int j = b + 12; j <= b + 20; j += 2)
                    addToHarmonic (out, j, 0.12f);
                break;
            }
            case rook:
                // The two rook ranges, 2..5 and 4..6, overlap, so one rook can put 0.8 on harmonic
                // 4.
                addToHarmonic (out, 2 + square % 4, 0.5f);
                addToHarmonic (out, 4 + rank % 3, 0.3f);
                break;
            case queen:
            {
                const int e = (rank + file) % 3 + 2;
                for (int j = e; j <= 24; j += e)
                    addToHarmonic (out, j, 0.18f);
                break;
            }
            case king:
                addToHarmonic (out, 1, 0.4f);
                addToHarmonic (out, 2, 0.2f);
                break;
            default:
                break;
        }
    }
    tiltAboveFundamental (out, 0.45f);
    return out;
}

void renderWavetableSet (const HarmonicSpectrum& h, WavetableSet& out) noexcept
{
    // Level i holds harmonics 1 .. 64 >> i, so each level is the one above it plus the
    // harmonics between their limits: building from the top level down adds every
    // harmonic once per set, still in ascending order within each sample's sum.
    for (int level = WavetableSet::numLevels - 1; level >= 0; --level)
    {
        auto& cycle = out.levels[(size_t) level];
        if (level == WavetableSet::numLevels - 1)
            std::fill (cycle.begin(), cycle.end(), 0.0f);
        else
            cycle = out.levels[(size_t) level + 1];

        // The top level adds harmonic 1 alone, the next one harmonic 2, then 3..4, up to 33..64 at
        // level 0.
        for (int n = (numHarmonics >> (level + 1)) + 1; n <= numHarmonics >> level; ++n)
            addHarmonic (cycle, n, h[(size_t) n]);
    }

    // One scale, taken from level 0, serves every level, so harmonics keep their loudness when the
    // level changes. Other levels may therefore pass 1: a square's bare fundamental peaks near
    // 1.08.
    float peak = 0.0f;
    for (int j = 0; j < cycleLength; ++j)
        peak = std::max (peak, std::abs (out.levels[0][(size_t) j]));
    // The floor avoids dividing by zero for an all-zero spectrum, which stays silent.
    const float scale = std::max (peak, 0.000001f);

    for (auto& cycle : out.levels)
    {
        for (int j = 0; j < cycleLength; ++j)
            cycle[(size_t) j] /= scale;
        // Must follow the scaling, which skips this sample, so that it matches the final sample 0.
        cycle[cycleLength] = cycle[0];
    }
}

void buildWavetable (int waveform, int source, int evolve, const ChessPosition& position,
                     WavetableSet& pure, WavetableSet& shaped) noexcept
{
    const auto h = waveformSpectrum (waveform);
    const auto board = evolve < 1 ? boardSpectrumSubtle (position, source) : boardSpectrumEvolve (position, source);

    renderWavetableSet (h, pure);

    // The board is scaled by the recipe's strongest harmonic so their balance holds across
    // waveforms; for the pulse that is about 0.71 instead of 1.
    float peak = 0.0f;
    for (int n = 1; n <= numHarmonics; ++n)
        peak = std::max (peak, std::abs (h[(size_t) n]));

    // How much of the recipe stays (e) and how strongly the board comes through (d).
    const float keep = evolve < 1 ? 1.0f : (evolve == 1 ? 0.5f : 0.3f);
    const float depth = evolve < 1 ? 0.8f : (evolve == 1 ? 1.3f : 1.6f);

    HarmonicSpectrum mixed {};
    // For a saw with evolve 1 and no matching pieces, harmonic 1 becomes 1.3 + 0.5 = 1.8 and
    // harmonic 2 just 0.25.
    for (int n = 0; n <= numHarmonics; ++n)
        mixed[(size_t) n] = peak * board[(size_t) n] * depth + keep * h[(size_t) n];

    // Normalised separately from the pure set, so a stronger board changes the timbre and not the
    // level 0 peak.
    renderWavetableSet (mixed, shaped);
}

} // namespace tavrel
