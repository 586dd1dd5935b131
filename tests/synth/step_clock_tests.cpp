#include "tests/support/allocation_counter.h"
#include "tests/synth/engine_rig.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <set>
#include <tuple>

namespace tavrel
{
namespace
{

using namespace test;

constexpr int wheelOnRhythm = 3;
constexpr int sixteenth = 6000;   // samples of a 1/16 step at 48 kHz and 120 bpm
constexpr int beat = 24000;

// Plain notes through a rhythm mode at its full depth (the wheel turned to the rhythm),
// every step of the pattern playing, and the shortest attack and release: an arpeggio's
// notes on a constant table start after silence and end before the next step.
EngineControls rhythmControls (std::int32_t mode, std::int32_t rate = 0)
{
    auto controls = steadyControls();
    controls.edits.rhythmMode = mode;
    controls.edits.rhythmRate = rate;
    controls.edits.hits = 16;
    controls.edits.gate = 0.1f;
    controls.edits.attack = 0.25f;
    controls.modTarget = wheelOnRhythm;
    controls.modWheel = 1.0f;
    controls.rhythm = 1.0f;
    controls.release = 0.01f;
    return controls;
}

Rig arpRig (const EngineControls& controls, int hostBlock = blockSize)
{
    Rig rig (designOf (whistle, constantDesign()), controls);
    rig.hostBlock = hostBlock;
    return rig;
}

// The samples where sound starts after silence.
std::vector<int> onsets (const std::vector<float>& x)
{
    std::vector<int> found;
    for (int i = 0; i < (int) x.size(); ++i)
        if (x[(size_t) i] != 0.0f && (i == 0 || x[(size_t) i - 1] == 0.0f))
            found.push_back (i);
    return found;
}

std::uint32_t newestSerial (const Rig& rig)
{
    const auto* voice = rig.newestVoice();
    return voice == nullptr ? 0 : voice->getSerial();
}

TEST (StepClock, StepsStartOnTheirSampleWithAnyHostBlock)
{
    // 48 kHz, 120 bpm: an arpeggio of one key starts a note on every step. A swing of
    // 0.45 makes the first sixteenth of each pair 1.45 steps long and the second 0.55.
    struct Case { std::int32_t rate; float swing; std::vector<int> lengths; };
    const Case cases[] {
        { 0, 0.0f, { 6000 } },
        { 1, 0.0f, { 12000 } },
        { 2, 0.0f, { 8000 } },
        { 3, 0.0f, { 24000 } },
        { 0, 0.45f, { 8700, 3300 } },
    };
    for (const auto& c : cases)
        for (const int hostBlock : { 4096, 441, 37 })
        {
            auto controls = rhythmControls (arpRhythm, c.rate);
            controls.edits.swing = c.swing;
            auto rig = arpRig (controls, hostBlock);
            rig.engine->noteOn (60, 0.8f, rig.controls);   // transport stopped: the clock starts with the key

            std::vector<int> expected { 0 };
            for (size_t k = 0; expected.size() < 8; ++k)
                expected.push_back (expected.back() + c.lengths[k % c.lengths.size()]);
            EXPECT_EQ (onsets (rig.render (expected.back() + 100).left), expected)
                << "rate " << c.rate << " swing " << c.swing << " host block " << hostBlock;
        }
}

// The first sample where two renders differ, or -1.
int firstDifference (const std::vector<float>& a, const std::vector<float>& b)
{
    const auto [at, _] = std::mismatch (a.begin(), a.end(), b.begin());
    return at == a.end() ? -1 : (int) (at - a.begin());
}

TEST (StepClock, ArpeggioNoteIsReleasedAtItsGateWithAnyHostBlock)
{
    // 1/8 steps of 12000 samples: a gate of 0.7 holds a note for 8400 samples, a gate of
    // 0.35 for 4200, wherever the host's blocks end. The note follows a note of a whole
    // step's gate sample for sample until it is released.
    const auto firstNote = [] (float gate, int hostBlock)
    {
        auto controls = rhythmControls (arpRhythm, 1);
        controls.edits.gate = gate;
        auto rig = arpRig (controls, hostBlock);
        rig.engine->noteOn (60, 0.8f, rig.controls);
        return rig.render (12000).left;
    };
    for (const int hostBlock : { 4096, 441, 37 })
    {
        const auto whole = firstNote (1.0f, hostBlock);
        EXPECT_EQ (firstDifference (firstNote (0.7f, hostBlock), whole), 8400) << "host block " << hostBlock;
        EXPECT_EQ (firstDifference (firstNote (0.35f, hostBlock), whole), 4200) << "host block " << hostBlock;
    }
}

TEST (StepClock, AHostJumpFiresAFreshStepAndJitterDoesNot)
{
    auto rig = arpRig (rhythmControls (arpRhythm));
    rig.engine->setTransport (0.0, 120.0, true);
    rig.engine->noteOn (60, 0.8f, rig.controls);
    rig.render (1000);
    const auto first = newestSerial (rig);
    ASSERT_NE (first, 0u);

    // 0.04 beat off the engine's own position: host jitter, the step runs on to its end.
    rig.engine->setTransport (1000.0 / beat + 0.04, 120.0, true);
    rig.render (sixteenth - 1000);
    EXPECT_EQ (newestSerial (rig), first);
    rig.render (1);
    const auto second = newestSerial (rig);
    EXPECT_NE (second, first);

    // 0.06 beat off: a jump, and a step fires at once.
    rig.render (1000);
    rig.engine->setTransport ((sixteenth + 1000.0) / beat + 0.06, 120.0, true);
    rig.render (1);
    EXPECT_NE (newestSerial (rig), second);
}

TEST (StepClock, AKeyEarlyInAStepPlaysAtOnceALaterOneWaitsForTheNextStep)
{
    // While the host plays, the first key 0.3 of a step after a boundary sounds at once;
    // 0.4 after, it waits for the next boundary, 3600 samples later.
    for (const int into : { 1800, 2400 })
    {
        auto rig = arpRig (rhythmControls (arpRhythm));
        rig.engine->setTransport (1.0, 120.0, true);
        rig.render (into);
        rig.engine->noteOn (60, 0.8f, rig.controls);
        if (into == 1800)
        {
            EXPECT_NE (rig.newestVoice(), nullptr);
            continue;
        }
        EXPECT_EQ (rig.newestVoice(), nullptr);
        rig.render (sixteenth - into);
        EXPECT_EQ (rig.newestVoice(), nullptr);
        rig.render (1);
        EXPECT_NE (rig.newestVoice(), nullptr);
    }
}

// The notes an arpeggio plays over its first steps, keys pressed in the order given
// while the transport stands.
std::vector<int> arpeggio (std::int32_t mode, const std::vector<int>& keys, int steps, float octaveGene = 0.0f)
{
    auto controls = rhythmControls (arpRhythm);
    controls.edits.arpMode = mode;
    auto design = designOf (whistle, constantDesign());
    design->genesBoth[24] = octaveGene;
    Rig rig (std::move (design), controls);
    for (const int key : keys)
        rig.engine->noteOn (key, 0.8f, rig.controls);
    std::vector<int> notes;
    for (int step = 0; step < steps; ++step)
    {
        rig.render (1);
        notes.push_back (rig.newestVoice() == nullptr ? -1 : rig.newestVoice()->getNote());
        rig.render (sixteenth - 1);
    }
    return notes;
}

TEST (StepClock, ArpeggioOrdersOverAHeldChord)
{
    struct Case { const char* name; std::int32_t mode; std::vector<int> keys; float octaveGene; std::vector<int> notes; };
    const Case cases[] {
        { "up", arpUp, { 64, 60, 67 }, 0.0f, { 60, 64, 67, 60, 64, 67 } },
        { "down", arpDown, { 64, 60, 67 }, 0.0f, { 67, 64, 60, 67, 64, 60 } },
        { "up and down", arpUpDown, { 64, 60, 67 }, 0.0f, { 60, 64, 67, 64, 60, 64, 67 } },
        { "as played", arpPlayed, { 67, 60, 64 }, 0.0f, { 67, 60, 64, 67, 60 } },
        { "up and down over one key", arpUpDown, { 60 }, 0.0f, { 60, 60, 60 } },
        { "up over two octaves", arpUp, { 64, 60 }, 0.1f, { 60, 64, 72, 76, 60 } },
        { "down over two octaves", arpDown, { 64, 60 }, 0.1f, { 76, 72, 64, 60, 76 } },
    };
    for (const auto& c : cases)
        EXPECT_EQ (arpeggio (c.mode, c.keys, (int) c.notes.size(), c.octaveGene), c.notes) << c.name;
}

TEST (StepClock, RandomArpeggioPlaysEveryKeyRepeatably)
{
    const std::vector<int> chord { 60, 64, 67 };
    const auto notes = arpeggio (arpRandom, chord, 30);
    EXPECT_EQ (std::set<int> (notes.begin(), notes.end()), std::set<int> (chord.begin(), chord.end()));
    EXPECT_EQ (arpeggio (arpRandom, chord, 30), notes);
}

TEST (StepClock, RestStepsOfThePatternPlayNoNote)
{
    // Five hits spread over sixteen steps: a note starts exactly on the steps whose bit
    // is set, in both bars.
    auto controls = rhythmControls (arpRhythm);
    controls.edits.hits = 5;
    auto rig = arpRig (controls);
    const auto mask = (std::uint32_t) rig.engine->getTargetPatch().rhythmMask;
    ASSERT_EQ (std::popcount (mask & 0xFFFFu), 5);
    rig.engine->noteOn (60, 0.8f, rig.controls);

    std::uint32_t last = 0;
    for (int step = 0; step < 32; ++step)
    {
        rig.render (1);
        const bool started = newestSerial (rig) != last && newestSerial (rig) != 0;
        EXPECT_EQ (started, ((mask >> (step % 16)) & 1u) != 0) << step;
        EXPECT_EQ (rig.engine->getPatternStep(), step % 16);
        last = std::max (last, newestSerial (rig));
        rig.render (sixteenth - 1);
    }
}

TEST (StepClock, WithTheRhythmControlLowArpModePlaysKeysAsNotes)
{
    auto controls = rhythmControls (arpRhythm);
    controls.rhythm = 0.05f;
    auto rig = arpRig (controls);
    rig.engine->noteOn (60, 0.8f, rig.controls);
    rig.engine->noteOn (67, 0.8f, rig.controls);
    EXPECT_EQ (rig.activeVoices(), 2);
    EXPECT_NE (rig.voiceWithNote (60), -1);
    EXPECT_NE (rig.voiceWithNote (67), -1);
}

TEST (StepClock, LeavingTheArpeggiatorReleasesItsNote)
{
    // Switching the mode away from Arp, or turning the rhythm control down to 0.05, ends
    // the sounding arpeggio note at once instead of at its gate. A mono key then played
    // takes that voice and keeps it past where the old gate would have ended.
    const std::pair<const char*, void (*) (EngineControls&)> leaves[] {
        { "mode", [] (EngineControls& c) { c.edits.rhythmMode = gateRhythm; } },
        { "rhythm control", [] (EngineControls& c) { c.rhythm = 0.05f; } },
    };
    for (const auto& [name, leave] : leaves)
    {
        auto controls = rhythmControls (arpRhythm);
        controls.edits.gate = 1.0f;
        controls.edits.voiceMode = 1;
        auto rig = arpRig (controls);
        rig.engine->noteOn (60, 0.8f, rig.controls);
        rig.render (100);
        const auto* arpNote = rig.newestVoice();
        ASSERT_NE (arpNote, nullptr) << name;
        ASSERT_TRUE (arpNote->isKeyDown()) << name;

        leave (rig.controls);
        rig.render (1);
        EXPECT_TRUE (arpNote->isReleasing()) << name;

        rig.engine->noteOn (72, 0.8f, rig.controls);
        rig.render (sixteenth);
        EXPECT_EQ (rig.voiceWithNote (72), 0) << name;
        EXPECT_TRUE (rig.engine->getVoice (0).isKeyDown()) << name;
    }
}

// The gain the rhythm mode gives a held note: its level over the level without rhythm.
std::vector<float> rhythmGain (EngineControls controls, int n)
{
    const auto levelOf = [&] (std::int32_t mode)
    {
        controls.edits.rhythmMode = mode;
        Rig rig (designOf (whistle, constantDesign()), controls);
        rig.engine->noteOn (60, 0.8f, rig.controls);
        return rig.render (n);
    };
    const std::int32_t mode = controls.edits.rhythmMode;
    const auto plain = levelOf (rhythmOff);
    const auto shaped = levelOf (mode);
    std::vector<float> gain ((size_t) n);
    for (size_t i = 0; i < gain.size(); ++i)
        gain[i] = shaped.left[i] / plain.left[i];
    return gain;
}

TEST (StepClock, GateModeClosesTheRestOfEachStepAndTheRestSteps)
{
    // Depth 0.6 and a gate of 0.5: the first half of a playing step is at full level, the
    // second half and all of a rest step at 0.4.
    auto controls = rhythmControls (gateRhythm);
    controls.rhythm = 0.6f;
    controls.edits.gate = 0.5f;
    controls.edits.hits = 4;
    const auto mask = Rig (designOf (whistle, constantDesign()), controls).engine->getTargetPatch().rhythmMask;
    const auto gain = rhythmGain (controls, 16 * sixteenth);
    for (int step = 1; step < 16; ++step)
    {
        const bool plays = (((std::uint32_t) mask >> step) & 1u) != 0;
        EXPECT_NEAR (gain[(size_t) (step * sixteenth + 2500)], plays ? 1.0f : 0.4f, 1e-3f) << step;
        EXPECT_NEAR (gain[(size_t) (step * sixteenth + 5500)], 0.4f, 1e-3f) << step;
    }
}

TEST (StepClock, PumpModeDucksEveryBeatAndRecoversOverSixTenths)
{
    // Depth 0.6: the gain is 1 - 0.54 (1 - t / 0.6)^2 at t beats after a beat, whatever
    // the step rate.
    auto controls = rhythmControls (pumpRhythm, 3);
    controls.rhythm = 0.6f;
    const auto gain = rhythmGain (controls, 4 * beat);
    for (int b = 1; b < 4; ++b)
        for (const double t : { 0.05, 0.3, 0.5, 0.8 })
        {
            const double duck = std::max (0.0, 1.0 - t / 0.6);
            EXPECT_NEAR (gain[(size_t) ((b + t) * beat)], 1.0 - 0.54 * duck * duck, 0.015) << b << " + " << t;
        }
}

TEST (StepClock, PanModeSweepsFromSideToSideOverFourSteps)
{
    // Depth 0.6 on 1/16 steps: a sweep lasts one beat; a quarter in, the left side is
    // down to 0.4, three quarters in the right side.
    auto controls = rhythmControls (panRhythm);
    controls.rhythm = 0.6f;
    const int n = 3 * beat;
    Rig plain (designOf (whistle, constantDesign()), [&] { auto c = controls; c.edits.rhythmMode = rhythmOff; return c; }());
    Rig panned (designOf (whistle, constantDesign()), controls);
    plain.engine->noteOn (60, 0.8f, plain.controls);
    panned.engine->noteOn (60, 0.8f, panned.controls);
    const auto reference = plain.render (n), out = panned.render (n);
    for (const auto& [at, left, right] : { std::tuple { 1.25, 0.4f, 1.0f }, std::tuple { 1.5, 1.0f, 1.0f },
                                           std::tuple { 1.75, 1.0f, 0.4f }, std::tuple { 2.25, 0.4f, 1.0f } })
    {
        const auto i = (size_t) (at * beat);
        EXPECT_NEAR (out.left[i] / reference.left[i], left, 1e-4f) << at;
        EXPECT_NEAR (out.right[i] / reference.right[i], right, 1e-4f) << at;
    }
}

TEST (StepClock, FilterModeClosesALowPassOverTheClosedPartOfEachStep)
{
    // A 1976 Hz sine through full depth with a gate of 0.5: it passes in the open half of
    // each step and is cut by more than 20 dB late in the closed half.
    auto controls = rhythmControls (filterRhythm);
    controls.edits.gate = 0.5f;
    const auto levelOf = [&] (std::int32_t mode)
    {
        controls.edits.rhythmMode = mode;
        Rig rig (designOf (whistle, sineDesign()), controls);
        rig.engine->noteOn (95, 0.8f, rig.controls);
        return rig.render (8 * sixteenth).left;
    };
    const auto plain = levelOf (rhythmOff), shaped = levelOf (filterRhythm);
    for (int step = 2; step < 8; ++step)
    {
        const int open = step * sixteenth + 1500, closed = step * sixteenth + 4500;
        EXPECT_NEAR (rms (shaped, open, open + 1500) / rms (plain, open, open + 1500), 1.0f, 0.1f) << step;
        EXPECT_LT (rms (shaped, closed, closed + 1500) / rms (plain, closed, closed + 1500), 0.1f) << step;
    }
}

TEST (StepClock, TheMixDoesNotDependOnTheHostBlockSize)
{
    // Keys pressed and released at odd samples while the host plays, a swung pattern,
    // every rhythm mode and the arpeggiator: the same samples with any host block.
    const std::vector<Event> keys {
        { 0, Event::on, 60 },      { 2999, Event::on, 64 },   { 7001, Event::on, 67 },    { 20011, Event::off, 64 },
        { 33333, Event::on, 71 },  { 41234, Event::off, 60 }, { 50000, Event::off, 67 },  { 50001, Event::off, 71 },
        { 52345, Event::on, 55 },  { 70000, Event::off, 55 },
    };
    for (const std::int32_t mode : { gateRhythm, pumpRhythm, filterRhythm, panRhythm, arpRhythm })
    {
        EngineControls controls;
        controls.edits.rhythmMode = mode;
        controls.edits.rhythmRate = 2;
        controls.edits.swing = 0.3f;
        controls.edits.gate = 0.6f;
        controls.edits.hits = 9;
        controls.rhythm = 1.0f;
        const auto play = [&] (int hostBlock)
        {
            Rig rig (designOf (rageLead, sawDesign()), controls);
            rig.hostBlock = hostBlock;
            rig.engine->setTransport (3.3, 120.0, true);
            return perform (rig, keys, samplesFor (1.6));
        };
        const auto reference = play (blockSize);
        EXPECT_GT (peak (reference.left, 0, reference.size()), 0.01f) << mode;
        for (const int hostBlock : { 1, 37, 4096 })
        {
            const auto split = play (hostBlock);
            EXPECT_EQ (split.left, reference.left) << "mode " << mode << " host block " << hostBlock;
            EXPECT_EQ (split.right, reference.right) << "mode " << mode << " host block " << hostBlock;
        }
    }
}

TEST (StepClock, NothingAllocatesWhileTheClockRuns)
{
    Rig rig (designOf (rageLead, sawDesign()), EngineControls {});
    juce::AudioBuffer<float> buffer (2, 4096);
    auto controls = EngineControls {};
    controls.rhythm = 1.0f;
    controls.edits.swing = 0.2f;

    const long before = allocationCount();
    for (int block = 0; block < 60; ++block)
    {
        const int n = block % 2 == 0 ? 4096 : 333;
        controls.edits.rhythmMode = block / 10;
        controls.edits.arpMode = block % 5;
        rig.engine->setTransport (block * 0.3, 128.0, block % 20 < 10);
        rig.engine->updatePatch (n, controls);
        rig.engine->triggerMoveSound (MoveSoundEvent { .kind = 1 + block % 6, .captured = block % 5, .check = block % 3 == 0 },
                                      controls);
        rig.engine->noteOn (48 + block % 12, 0.8f, controls);
        rig.engine->renderBlock (buffer, 0, n / 2, controls);
        rig.engine->noteOff (48 + (block + 7) % 12);
        rig.engine->renderBlock (buffer, n / 2, n - n / 2, controls);
        rig.engine->processMasterFx (buffer, controls);
    }
    EXPECT_EQ (allocationCount(), before);
}

} // namespace
} // namespace tavrel
