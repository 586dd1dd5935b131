#include "chess/notation.h"
#include "tests/support/chess/chess_fixtures.h"
#include "sound/wavetables.h"

#include <juce_dsp/juce_dsp.h>

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

namespace tavrel
{
namespace
{

constexpr int cycle = WavetableSet::cycleLength;

// Amplitude of every harmonic 0 .. cycle / 2 of one cycle, by FFT.
std::vector<float> harmonicAmplitudes (const std::array<float, cycle + 1>& samples)
{
    juce::dsp::FFT fft (11);
    std::vector<float> data ((size_t) cycle * 2, 0.0f);
    std::copy (samples.begin(), samples.begin() + cycle, data.begin());
    fft.performFrequencyOnlyForwardTransform (data.data(), true);
    data.resize (cycle / 2 + 1);
    for (auto& magnitude : data)
        magnitude *= 2.0f / cycle;
    return data;
}

float peakOf (const std::array<float, cycle + 1>& samples)
{
    float peak = 0.0f;
    for (int j = 0; j < cycle; ++j)
        peak = std::max (peak, std::abs (samples[(size_t) j]));
    return peak;
}

// Every set a sound design can hold: the pure recipes and board-shaped sets of both
// board spectra, from a middle-game position.
struct BuiltSets
{
    std::vector<std::unique_ptr<WavetableSet>> sets;

    BuiltSets()
    {
        const auto position = fromFen ("r1bq1rk1/pp2bppp/2n1pn2/3p4/2PP4/2N1PN2/PP3PPP/R1BQKB1R w KQ - 0 8");
        for (int waveform = 0; waveform <= 9; ++waveform)
        {
            for (const int evolve : { 0, 2 })
            {
                auto pure = std::make_unique<WavetableSet>();
                auto shaped = std::make_unique<WavetableSet>();
                buildWavetable (waveform, 0, evolve, position, *pure, *shaped);
                sets.push_back (std::move (pure));
                sets.push_back (std::move (shaped));
            }
        }
    }
};

TEST (Wavetables, LevelZeroPeaksAtOneAndTheGuardSampleWraps)
{
    const BuiltSets built;
    for (size_t k = 0; k < built.sets.size(); ++k)
    {
        const auto& set = *built.sets[k];
        EXPECT_FLOAT_EQ (peakOf (set.levels[0]), 1.0f) << k;
        for (const auto& level : set.levels)
            EXPECT_EQ (level[cycle], level[0]) << k;
    }
}

TEST (Wavetables, NoPartialAboveTheBandLimitOfItsLevel)
{
    const BuiltSets built;
    for (size_t k = 0; k < built.sets.size(); ++k)
    {
        for (int level = 0; level < WavetableSet::numLevels; ++level)
        {
            const auto amplitudes = harmonicAmplitudes (built.sets[k]->levels[(size_t) level]);
            const int limit = WavetableSet::maxHarmonic >> level;
            float above = 0.0f;
            for (size_t n = (size_t) limit + 1; n < amplitudes.size(); ++n)
                above = std::max (above, amplitudes[n]);
            EXPECT_LT (above, 1.0e-4f) << "set " << k << " level " << level;
            EXPECT_LT (amplitudes[0], 1.0e-4f) << "no DC, set " << k << " level " << level;
        }
    }
}

TEST (Wavetables, TopLevelIsASineScaledLikeLevelZero)
{
    for (const int waveform : { sawWave, squareWave, organWave, pulseWave })
    {
        auto set = std::make_unique<WavetableSet>();
        renderWavetableSet (waveformSpectrum (waveform), *set);

        // One scale for all levels: level 6 is level 0's fundamental alone.
        const float fundamental = harmonicAmplitudes (set->levels[0])[1];
        for (int j = 0; j < cycle; ++j)
        {
            const auto expected = (float) std::sin (2.0 * 3.14159265358979323846 * j / cycle) * fundamental;
            ASSERT_NEAR (set->levels[6][(size_t) j], expected, 1.0e-5f) << waveform << " sample " << j;
        }
    }
}

TEST (Wavetables, RecipesHaveTheirClassicSpectra)
{
    struct RecipeCase
    {
        int waveform;
        int harmonic;
        float ratioToFundamental;
    };
    const RecipeCase cases[] = {
        { sawWave, 2, 1.0f / 2 },        { sawWave, 7, 1.0f / 7 },      { sawWave, 64, 1.0f / 64 },
        { squareWave, 2, 0.0f },         { squareWave, 3, 1.0f / 3 },   { squareWave, 63, 1.0f / 63 },
        { triangleWave, 3, 1.0f / 9 },   { triangleWave, 4, 0.0f },     { triangleWave, 5, 1.0f / 25 },
        { hollowWave, 15, std::pow (15.0f, -1.5f) }, { hollowWave, 17, 0.0f },
        { organWave, 2, 0.6f },          { organWave, 5, 0.0f },        { organWave, 8, 0.12f },  { organWave, 9, 0.0f },
        { softSawWave, 4, std::pow (4.0f, -1.6f) },
        { pulseWave, 2, 0.5f / std::sin (3.14159265f / 4) },          { pulseWave, 4, 0.0f },
        { sineWave, 2, 0.0f },
    };
    for (const auto& c : cases)
    {
        auto set = std::make_unique<WavetableSet>();
        renderWavetableSet (waveformSpectrum (c.waveform), *set);
        const auto amplitudes = harmonicAmplitudes (set->levels[0]);
        EXPECT_NEAR (amplitudes[(size_t) c.harmonic] / amplitudes[1], c.ratioToFundamental, 1.0e-4f)
            << "waveform " << c.waveform << " harmonic " << c.harmonic;
    }

    // Unknown waveform numbers play as Soft Saw.
    EXPECT_EQ (waveformSpectrum (9), waveformSpectrum (softSawWave));
    EXPECT_EQ (waveformSpectrum (-1), waveformSpectrum (softSawWave));
}

TEST (Wavetables, SilentSpectrumRendersSilence)
{
    auto set = std::make_unique<WavetableSet>();
    set->levels[3][5] = 0.5f;
    renderWavetableSet (HarmonicSpectrum {}, *set);
    for (const auto& level : set->levels)
        for (const float sample : level)
            ASSERT_EQ (sample, 0.0f);
}

TEST (BoardSpectrum, EmptyBoardOrAbsentColourGivesTheFundamentalOnly)
{
    HarmonicSpectrum fundamental {};
    fundamental[1] = 1.0f;

    const ChessPosition emptyBoard;
    const auto whiteOnly = fromFen ("4k3/8/8/8/8/8/8/4K3 w - - 0 1");
    for (const int source : { -1, 0, 1 })
    {
        EXPECT_EQ (boardSpectrumSubtle (emptyBoard, source), fundamental);
        EXPECT_EQ (boardSpectrumEvolve (emptyBoard, source), fundamental);
    }

    // Kings weigh nothing in the subtle spectrum.
    EXPECT_EQ (boardSpectrumSubtle (whiteOnly, 1), fundamental);
}

TEST (BoardSpectrum, HandComputedPieces)
{
    // A white rook on a1 and a black knight on b8, with the kings.
    const auto position = fromFen ("1n2k3/8/8/8/8/8/8/R3K3 w - - 0 1");

    // Subtle, white: the rook adds 0.2 x 4 at harmonic 2 + 0.
    const auto subtle = boardSpectrumSubtle (position, 1);
    EXPECT_FLOAT_EQ (subtle[1], 1.0f);
    EXPECT_FLOAT_EQ (subtle[2], 0.8f / std::pow (2.0f, 0.6f));
    for (int n = 3; n <= 64; ++n)
        EXPECT_EQ (subtle[(size_t) n], 0.0f) << n;

    // Evolve, white: rook 0.5 at 2 + 0 and 0.3 at 4 + 0; the king on e1 0.4 at 1, 0.2 at 2.
    const auto evolveWhite = boardSpectrumEvolve (position, 1);
    EXPECT_FLOAT_EQ (evolveWhite[1], 1.4f);
    EXPECT_FLOAT_EQ (evolveWhite[2], 0.7f / std::pow (2.0f, 0.45f));
    EXPECT_FLOAT_EQ (evolveWhite[4], 0.3f / std::pow (4.0f, 0.45f));

    // Evolve, black: the knight on b8 (file 1, rank 7) centres a bell on c + 4 with
    // c = (3 + 14) mod 18 = 17, over harmonics 18 .. 24.
    const auto evolveBlack = boardSpectrumEvolve (position, -1);
    for (int j = 18; j <= 24; ++j)
    {
        const float offset = (float) (j - 21);
        EXPECT_NEAR (evolveBlack[(size_t) j], 0.35f * std::exp (-0.35f * offset * offset) / std::pow ((float) j, 0.45f), 1.0e-6f) << j;
    }
    EXPECT_EQ (evolveBlack[17], 0.0f);
    EXPECT_EQ (evolveBlack[25], 0.0f);
    EXPECT_FLOAT_EQ (evolveBlack[1], 1.4f);

    // Both colours: the sum of the two.
    const auto evolveBoth = boardSpectrumEvolve (position, 0);
    EXPECT_FLOAT_EQ (evolveBoth[1], 1.8f);
    EXPECT_FLOAT_EQ (evolveBoth[21], evolveBlack[21]);
}

TEST (BoardShapedSet, MixesTheBoardIntoTheRecipe)
{
    // On an empty board the shaped spectrum is the recipe times e plus d x peak on the
    // fundamental: (e, d) = (0.5, 1.3) for Evolve.
    const ChessPosition emptyBoard;
    auto pure = std::make_unique<WavetableSet>();
    auto shaped = std::make_unique<WavetableSet>();
    buildWavetable (sawWave, 0, 1, emptyBoard, *pure, *shaped);

    const auto amplitudes = harmonicAmplitudes (shaped->levels[0]);
    EXPECT_NEAR (amplitudes[2] / amplitudes[1], (0.5f * 0.5f) / (1.3f + 0.5f), 1.0e-4f);
    EXPECT_NEAR (amplitudes[10] / amplitudes[1], (0.5f * 0.1f) / (1.3f + 0.5f), 1.0e-4f);

    // A sine stays a sine whatever the mix: its shaped set equals its pure set.
    buildWavetable (sineWave, 0, 0, emptyBoard, *pure, *shaped);
    for (int level = 0; level < WavetableSet::numLevels; ++level)
        for (int j = 0; j <= cycle; ++j)
            ASSERT_NEAR (shaped->levels[(size_t) level][(size_t) j], pure->levels[(size_t) level][(size_t) j], 1.0e-6f);
}

} // namespace
} // namespace tavrel
