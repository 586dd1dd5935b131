#include "tests/synth/engine_rig.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace tavrel
{
namespace
{

using namespace test;

// An engine without a design or keys: move sounds play all the same.
Rig moveRig (const EngineControls& controls = EngineControls {}, int hostBlock = blockSize)
{
    Rig rig (nullptr, controls);
    rig.hostBlock = hostBlock;
    return rig;
}

Stereo moveSound (const MoveSoundEvent& event, const EngineControls& controls, int n)
{
    auto rig = moveRig (controls);
    rig.engine->triggerMoveSound (event, rig.controls);
    return rig.render (n);
}

int activeMoveVoices (const Rig& rig)
{
    int count = 0;
    for (int i = 0; i < SynthEngine::numMoveVoices; ++i)
        count += rig.engine->getMoveVoice (i).isActive() ? 1 : 0;
    return count;
}

MoveSoundEvent move (std::int32_t kind, float from = 60.0f, float to = 60.0f)
{
    return MoveSoundEvent { .kind = kind, .pitchFrom = from, .pitchTo = to };
}

double midiPitch (double hz) { return 69.0 + 12.0 * std::log2 (hz / 440.0); }

TEST (MoveSounds, EveryPieceSoundsAndEndsInSilence)
{
    // Kinds 1..6, both sides: audible, finite, and the voice free again with only exact
    // zeros after it, the king's long release included.
    for (std::int32_t kind = 1; kind <= 6; ++kind)
        for (const std::int32_t side : { 1, -1 })
        {
            auto rig = moveRig();
            auto event = move (kind, 64.0f, 67.0f);
            event.side = side;
            rig.engine->triggerMoveSound (event, rig.controls);
            const auto out = rig.render (samplesFor (3.0));
            EXPECT_TRUE (allFinite (out)) << kind << " side " << side;
            EXPECT_GT (peak (out.left, 0, out.size()), 0.005f) << kind << " side " << side;
            EXPECT_EQ (activeMoveVoices (rig), 0) << kind << " side " << side;
            EXPECT_TRUE (allZero (out, samplesFor (2.6), out.size())) << kind << " side " << side;
        }
}

TEST (MoveSounds, PitchFollowsTheSquares)
{
    // Bishop and queen slide from the origin square's pitch to the target's; the pawn and
    // rook sound at the target (the rook's sub-octave sine the loudest); the knight falls
    // 12 semitones onto it with a 30 ms time constant, so its first 30 ms lie 7.6
    // semitones above on average; a promotion rises from an octave below and, on
    // a 0.3 s glide, has come most of the way 0.5 s later. Sounds four times longer than
    // usual, to be measured. Pitches in semitones over the first 30 ms and a later span.
    struct Case { const char* name; MoveSoundEvent event; double earlyLow, earlyHigh, lateFrom, lateTo, lateLow, lateHigh; };
    auto promotion = move (1, 64.0f, 72.0f);
    promotion.promotion = true;
    const Case cases[] {
        { "pawn", move (1, 48.0f, 72.0f), 71.7, 72.3, 0.2, 0.4, 71.8, 72.2 },
        { "bishop", move (3, 48.0f, 72.0f), 48.0, 56.0, 1.0, 1.3, 71.8, 72.2 },
        { "queen", move (5, 48.0f, 72.0f), 48.0, 56.0, 1.0, 1.3, 71.8, 72.2 },
        { "rook", move (4, 48.0f, 72.0f), 59.7, 60.3, 0.2, 0.5, 59.8, 60.2 },
        { "knight", move (2, 48.0f, 72.0f), 77.5, 81.0, 0.6, 0.9, 71.8, 72.2 },
        { "promotion", promotion, 59.5, 61.0, 0.4, 0.6, 69.0, 71.5 },
    };
    EngineControls controls;
    controls.moveSoundLength = 4.0f;
    for (const auto& c : cases)
    {
        const auto out = moveSound (c.event, controls, samplesFor (1.5));
        const double early = midiPitch (dominantFrequency (out.left, 0, samplesFor (0.03)));
        EXPECT_GE (early, c.earlyLow) << c.name;
        EXPECT_LE (early, c.earlyHigh) << c.name;
        const double late = midiPitch (dominantFrequency (out.left, samplesFor (c.lateFrom), samplesFor (c.lateTo - c.lateFrom)));
        EXPECT_GE (late, c.lateLow) << c.name;
        EXPECT_LE (late, c.lateHigh) << c.name;
    }
}

TEST (MoveSounds, ACaptureAddsNoiseAndDriveByThePiecesValue)
{
    // Against the same pawn move without a capture: taking a pawn (noise 0.42 for 70 ms)
    // changes the sound a little, taking a queen (noise 0.98 for 0.31 s, drive x 4.15)
    // much more.
    const auto quiet = moveSound (move (1), EngineControls {}, samplesFor (0.3));
    const auto change = [&] (std::int32_t captured)
    {
        auto event = move (1);
        event.captured = captured;
        const auto out = moveSound (event, EngineControls {}, samplesFor (0.3));
        double sum = 0.0;
        for (int i = 0; i < out.size(); ++i)
            sum += std::pow (out.left[(size_t) i] - quiet.left[(size_t) i], 2.0);
        return sum / energy (quiet, 0, quiet.size());
    };
    const double pawnTaken = change (1), queenTaken = change (5);
    EXPECT_GT (pawnTaken, 1e-4);
    EXPECT_GT (queenTaken, 5.0 * pawnTaken);
}

TEST (MoveSounds, CheckRingModulatesAtOnePointFourOneFourTimesThePitch)
{
    // A king on A4 in check: the ring modulator at 622 Hz puts a side band at 182 Hz,
    // where the king's own partials have nothing.
    auto check = move (6, 69.0f, 69.0f);
    check.check = true;
    const auto withCheck = moveSound (check, EngineControls {}, samplesFor (0.8));
    const auto without = moveSound (move (6, 69.0f, 69.0f), EngineControls {}, samplesFor (0.8));
    const double band = 440.0 * (1.414 - 1.0);
    const float ringed = amplitudeAt (withCheck.left, band, samplesFor (0.2), samplesFor (0.5));
    EXPECT_GT (ringed, 0.002f);
    EXPECT_GT (ringed, 10.0f * amplitudeAt (without.left, band, samplesFor (0.2), samplesFor (0.5)));
}

TEST (MoveSounds, CheckmateAddsTheOctavesAndRingsLonger)
{
    // The mate chord has a sub-octave partial the plain king lacks, and holds for 2 s
    // before a 3 s release where the king's sound is over after 2.2 s.
    auto mate = move (6, 69.0f, 69.0f);
    mate.mate = true;
    auto king = moveRig(), mated = moveRig();
    king.engine->triggerMoveSound (move (6, 69.0f, 69.0f), king.controls);
    mated.engine->triggerMoveSound (mate, mated.controls);
    const auto plain = king.render (samplesFor (0.8)), chord = mated.render (samplesFor (0.8));
    const float sub = amplitudeAt (chord.left, 220.0, samplesFor (0.3), samplesFor (0.5));
    EXPECT_GT (sub, 0.002f);
    EXPECT_GT (sub, 10.0f * amplitudeAt (plain.left, 220.0, samplesFor (0.3), samplesFor (0.5)));

    king.render (samplesFor (1.7));
    mated.render (samplesFor (1.7));
    EXPECT_EQ (activeMoveVoices (king), 0);
    EXPECT_EQ (activeMoveVoices (mated), 1);
    const auto tail = mated.render (samplesFor (3.0));
    EXPECT_GT (peak (tail.left, samplesFor (2.0), samplesFor (2.2)), 0.0f);
    EXPECT_EQ (activeMoveVoices (mated), 0);
}

TEST (MoveSounds, TheThirteenthSoundReplacesTheOldest)
{
    auto rig = moveRig();
    std::array<std::uint32_t, SynthEngine::numMoveVoices> serials {};
    for (int i = 0; i < SynthEngine::numMoveVoices; ++i)
    {
        rig.engine->triggerMoveSound (move (6, 50.0f + (float) i, 50.0f + (float) i), rig.controls);
        rig.render (64);
    }
    for (int i = 0; i < SynthEngine::numMoveVoices; ++i)
        serials[(size_t) i] = rig.engine->getMoveVoice (i).getSerial();
    ASSERT_EQ (activeMoveVoices (rig), SynthEngine::numMoveVoices);
    const auto oldest = std::min_element (serials.begin(), serials.end()) - serials.begin();

    rig.engine->triggerMoveSound (move (1), rig.controls);
    EXPECT_EQ (activeMoveVoices (rig), SynthEngine::numMoveVoices);
    for (int i = 0; i < SynthEngine::numMoveVoices; ++i)
    {
        const bool replaced = rig.engine->getMoveVoice (i).getSerial() != serials[(size_t) i];
        EXPECT_EQ (replaced, i == oldest) << i;
    }
}

TEST (MoveSounds, TheMixFollowsTheMoveSoundLevel)
{
    // Level 0.5 is exactly twice level 0.25.
    const auto level = [] (float moves)
    {
        EngineControls controls;
        controls.moves = moves;
        auto event = move (4, 55.0f, 62.0f);
        event.captured = 2;
        return moveSound (event, controls, samplesFor (1.0));
    };
    const auto quarter = level (0.25f), half = level (0.5f);
    EXPECT_GT (peak (half.left, 0, half.size()), 0.01f);
    for (size_t i = 0; i < half.left.size(); ++i)
        ASSERT_EQ (half.left[i], 2.0f * quarter.left[i]) << i;

    // At 0.001 no sound starts, so none bursts out when the level comes back.
    EngineControls controls;
    controls.moves = 0.001f;
    auto rig = moveRig (controls);
    rig.engine->triggerMoveSound (move (5), rig.controls);
    EXPECT_TRUE (allZero (rig.render (samplesFor (0.2)), 0, samplesFor (0.2)));
    EXPECT_EQ (activeMoveVoices (rig), 0);
    rig.controls.moves = 0.5f;
    EXPECT_TRUE (allZero (rig.render (samplesFor (0.2)), 0, samplesFor (0.2)));
}

TEST (MoveSounds, TheSoundDoesNotDependOnTheHostBlockSize)
{
    auto capture = move (2, 50.0f, 57.0f);
    capture.captured = 5;
    capture.pan = -0.6f;
    auto check = move (3, 70.0f, 61.0f);
    check.check = true;
    auto mate = move (6, 60.0f, 64.0f);
    mate.mate = mate.check = true;
    const auto play = [&] (int hostBlock)
    {
        auto rig = moveRig (EngineControls {}, hostBlock);
        for (const auto& event : { capture, check, mate })
            rig.engine->triggerMoveSound (event, rig.controls);
        return rig.render (samplesFor (1.0));
    };
    const auto reference = play (blockSize);
    for (const int hostBlock : { 1, 37, 4096 })
    {
        const auto split = play (hostBlock);
        EXPECT_EQ (split.left, reference.left) << hostBlock;
        EXPECT_EQ (split.right, reference.right) << hostBlock;
    }
}

TEST (MoveSounds, FaultyEventsStaySilentOrSane)
{
    constexpr float nan = std::numeric_limits<float>::quiet_NaN();
    constexpr float inf = std::numeric_limits<float>::infinity();
    const MoveSoundEvent faulty[] {
        { .kind = 0, .side = 0, .pitchFrom = nan, .pitchTo = inf, .pan = nan, .velocity = inf, .captured = 42 },
        { .kind = 99, .side = -7, .pitchFrom = -1e30f, .pitchTo = 1e30f, .pan = 9.0f, .velocity = nan, .captured = -3 },
        { .kind = -2, .pitchFrom = 200.0f, .pitchTo = -50.0f, .velocity = -1.0f, .promotion = true },
    };
    EngineControls controls;
    controls.moveSoundLength = -3.0f;
    controls.moveSoundGlide = -1.0f;
    for (const auto& event : faulty)
    {
        auto rig = moveRig (controls);
        rig.engine->triggerMoveSound (event, rig.controls);
        const auto out = rig.render (samplesFor (4.0));
        EXPECT_TRUE (allFinite (out));
        EXPECT_LE (peak (out.left, 0, out.size()), 1.0f);
        EXPECT_EQ (activeMoveVoices (rig), 0);
    }
}

} // namespace
} // namespace tavrel
