#include "chess/notation.h"
#include "tests/support/allocation_counter.h"
#include "tests/support/processor/audio_fixture.h"
#include "tests/support/processor/game_fixture.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <cstring>
#include <limits>
#include <thread>
#include <vector>

namespace tavrel
{
namespace
{

// Sound records, the A/B slots and the morph target through the processor's operations,
// as the sound list, the A/B control and the morph menu call them.
class SoundSlots : public test::GameTest
{
protected:
    SoundKeyValues keyValues() const
    {
        SoundKeyValues values;
        for (size_t i = 0; i < values.size(); ++i)
            values[i] = processor->values[SoundKeyParameters[i]];
        return values;
    }

    // Every value an A/B slot holds, read back from the parameters.
    std::map<juce::String, float> slotParameters() const
    {
        std::map<juce::String, float> read;
        for (const auto* id : AbSlotParameterIds)
            read[id] = raw (id);
        return read;
    }

    // Sets every value a slot holds to a value of its own, drawn from `seed`.
    void setEverySlotParameter (int seed) const
    {
        juce::Random random (seed);
        for (const auto* id : AbSlotParameterIds)
            parameter (id).setValueNotifyingHost (random.nextFloat());
        update();
    }
};

TEST_F (SoundSlots, ALoadedSoundIsPinnedWithItsSettingsUntilTheNextMove)
{
    ASSERT_TRUE (userMove ("e2", "e4"));
    opponentMove ("e5");
    set (ParamIds::seed, 4321.0f);
    const auto recorded = processor->getGameSounds (false)[1];   // the sound after 1. e4
    ASSERT_EQ (recorded.ply, 1);
    ASSERT_NE (recorded.keyValues[0], 4321.0f);

    processor->loadSound (recorded);
    update();
    EXPECT_EQ (keyValues(), recorded.keyValues);
    EXPECT_EQ (raw (ParamIds::lock), 1.0f);
    {
        const ProcessorLock::ScopedLockType held (processor->lock);
        EXPECT_TRUE (processor->locked.soundPinned);
        EXPECT_EQ (processor->locked.soundPosition, recorded.position);
        EXPECT_EQ (processor->locked.soundHash, recorded.soundHash);   // the same sound again
        EXPECT_EQ (processor->locked.presetName, recorded.name);
    }
    EXPECT_EQ (processor->getCurrentSound().position, recorded.position);

    // It stays through setting changes; the next move frees it and records again.
    set (ParamIds::tone, 5000.0f);
    EXPECT_EQ (processor->locked.soundHash, recorded.soundHash);
    const auto sounds = processor->getGameSounds (false).size();
    ASSERT_TRUE (userMove ("g1", "f3"));
    update();
    EXPECT_EQ (raw (ParamIds::lock), 0.0f);
    EXPECT_FALSE (processor->locked.soundPinned);
    opponentMove ("Nc6");
    EXPECT_EQ (processor->getGameSounds (false).size(), sounds + 1);
}

// A record from outside (a stored state, a preset) may hold anything.
TEST_F (SoundSlots, ARecordOfBrokenValuesLoadsAsSaneValues)
{
    auto record = processor->getCurrentSound();
    const float nan = std::numeric_limits<float>::quiet_NaN(), huge = 3.0e38f, inf = std::numeric_limits<float>::infinity();
    record.keyValues = { huge, -huge, nan, inf, -inf, huge, nan, -huge, 1.0e9f };
    processor->loadSound (record);
    update();
    const auto loaded = keyValues();
    for (size_t i = 0; i < loaded.size(); ++i)
    {
        const auto& range = processor->values.parameter (SoundKeyParameters[i]).getNormalisableRange();
        EXPECT_TRUE (std::isfinite (loaded[i]) && loaded[i] >= range.start && loaded[i] <= range.end) << i;
    }
    EXPECT_EQ (loaded[0], 9999.0f);   // "seed" held at its end
    EXPECT_EQ (loaded[2], 0.0f);      // "category" NaN: its default, Auto

    processor->setMorphTarget (record);   // the design builder sees only sane values too
    EXPECT_TRUE (processor->toAudio.morphDesigns.hasFresh());
}

TEST_F (SoundSlots, SwitchingSlotsKeepsEachSlotsOwnSettingsExactly)
{
    setEverySlotParameter (1);
    const auto a = slotParameters();

    // The first switch to B starts it from A.
    processor->selectAbSlot (1);
    update();
    EXPECT_EQ (slotParameters(), a);
    EXPECT_TRUE (processor->getAbSlot (0).valid);
    EXPECT_EQ (processor->getAbSlot (1).values, processor->getAbSlot (0).values);
    EXPECT_EQ (processor->getAbSlot (0).values.size(), 86u);

    setEverySlotParameter (2);
    const auto b = slotParameters();
    ASSERT_NE (a, b);
    for (int round = 0; round < 3; ++round)
    {
        processor->selectAbSlot (0);
        update();
        EXPECT_EQ (slotParameters(), a);
        processor->selectAbSlot (1);
        update();
        EXPECT_EQ (slotParameters(), b);
    }
    processor->selectAbSlot (1);   // already active: nothing
    EXPECT_EQ (slotParameters(), b);

    // "Copy A to B" while B is active stores B, then overwrites and recalls it.
    setEverySlotParameter (3);
    processor->copyAbSlot (0, 1);
    update();
    EXPECT_EQ (slotParameters(), a);
    processor->selectAbSlot (0);
    update();
    EXPECT_EQ (slotParameters(), a);
}

// Recall sets the stored parameters in ascending ID order, as the host sees them.
TEST_F (SoundSlots, ARecallSetsParametersInAscendingIdOrder)
{
    struct Order : juce::AudioProcessorListener
    {
        std::vector<juce::String> ids;
        void audioProcessorParameterChanged (juce::AudioProcessor* p, int index, float) override
        {
            ids.push_back (dynamic_cast<juce::RangedAudioParameter*> (p->getParameters()[index])->paramID);
        }
        void audioProcessorChanged (juce::AudioProcessor*, const ChangeDetails&) override {}
    } order;

    processor->storeAbSlot (1);
    processor->addListener (&order);
    processor->recallAbSlot (1);
    processor->removeListener (&order);
    ASSERT_GE (order.ids.size(), 86u);
    EXPECT_TRUE (std::is_sorted (order.ids.begin(), order.ids.end()));
}

TEST_F (SoundSlots, APinnedSlotRePinsItsPositionWhateverTheGameIsByThen)
{
    ASSERT_TRUE (userMove ("d2", "d4"));
    set (ParamIds::lock, 1.0f);
    const auto pinned = processor->getCurrentSound().position;
    processor->selectAbSlot (1);   // A stores the pinned sound
    set (ParamIds::lock, 0.0f);
    opponentMove ("d5");
    ASSERT_TRUE (userMove ("c2", "c4"));
    EXPECT_NE (processor->getCurrentSound().position, pinned);

    processor->selectAbSlot (0);
    update();
    EXPECT_EQ (processor->getCurrentSound().position, pinned);
    EXPECT_TRUE (processor->locked.soundPinned);
    EXPECT_EQ (raw (ParamIds::lock), 1.0f);
}

TEST_F (SoundSlots, ALostRatedGameTakesTheSlotsAndTheMorphTarget)
{
    processor->selectAbSlot (1);
    processor->setMorphTarget (processor->getCurrentSound());
    beginOnlineGame (true, true);
    processor->updateRatedLock (true, -1);
    endOnlineGame();
    processor->newGame();
    EXPECT_FALSE (processor->getAbSlot (0).valid);
    EXPECT_FALSE (processor->getAbSlot (1).valid);
    UiSnapshot snapshot;
    processor->getUiSnapshot (snapshot);
    EXPECT_TRUE (snapshot.morphTargetName.isEmpty());
    EXPECT_FALSE (processor->toAudio.morphDesigns.acquireLatest()->present);
}

// The state writer takes the slots on another thread while the user switches them: it
// only ever sees whole slots. Each switch stores "seed" = n and "variation" = n mod 8.
TEST_F (SoundSlots, SlotsTakenOnAnotherThreadAreNeverTorn)
{
    std::atomic<int> copies { 0 }, torn { 0 };
    std::atomic<bool> stop { false };
    std::thread reader ([&]
    {
        for (; copies.load() < 10000 && ! stop.load(); ++copies)
        {
            const auto slot = processor->getAbSlot (copies.load() % 2);
            if (! slot.valid)
                continue;
            const auto seed = slot.values.find ("seed"), variation = slot.values.find ("variation");
            if (slot.values.size() != 86 || seed == slot.values.end() || variation == slot.values.end()
                || (int) seed->second % 8 != (int) variation->second || slot.fen.isEmpty())
                ++torn;
        }
    });
    for (int n = 0; copies.load() < 10000 && n < 1000000; ++n)
    {
        processor->values.setFromProcessor (ParamIds::seed, (float) (n % 10000));
        processor->values.setFromProcessor (ParamIds::variation, (float) (n % 10000 % 8));
        processor->selectAbSlot (n % 2);
    }
    stop = true;
    reader.join();
    EXPECT_EQ (copies.load(), 10000);
    EXPECT_EQ (torn.load(), 0);
}

class MorphTarget : public test::AudioTest
{
protected:
    // Another position, and an instrument of its own choosing.
    SoundRecord targetSound() const
    {
        auto target = processor->getCurrentSound();
        target.position = afterMoves ({ "e4", "e5", "Nf3", "Nc6", "Bb5" });
        target.keyValues[2] = 12.0f;   // "category": archetype 11
        target.name = "Target";
        return target;
    }

    // The held note's left channel with "morph" at this value, once the patch has glided there.
    std::vector<float> heldNoteAt (float morph)
    {
        set (ParamIds::morph, morph);
        run (200);
        left.clear();
        recording = true;
        run (20);
        recording = false;
        return left;
    }

    // How far the held note moves with "morph" all the way up, against its level.
    double morphShare()
    {
        run (1, 512, single (juce::MidiMessage::noteOn (1, 57, (juce::uint8) 100)));
        const auto plain = heldNoteAt (0.0f);
        const auto morphed = heldNoteAt (1.0f);
        double difference = 0.0, level = 0.0;
        for (size_t i = 0; i < plain.size(); ++i)
        {
            difference += std::abs (plain[i] - morphed[i]);
            level += std::abs (plain[i]);
        }
        EXPECT_GT (level, 1.0);
        return difference / level;
    }

    // Whether "morph" all the way up moves the patch the synthesizer plays: only toward a
    // target it holds.
    bool morphMovesThePatch()
    {
        set (ParamIds::morph, 0.0f);
        run (1);
        const auto own = ProcessorInternals::synth (*processor).getTargetPatch();
        set (ParamIds::morph, 1.0f);
        run (1);
        const auto& morphed = ProcessorInternals::synth (*processor).getTargetPatch();
        return std::memcmp (&own, &morphed, sizeof (SynthPatch)) != 0;
    }
};

TEST_F (MorphTarget, TheSynthesizerMorphsTowardTheTargetAsMorphMoves)
{
    auto target = targetSound();
    processor->setMorphTarget (target);
    EXPECT_EQ (processor->toAudio.morphDesigns.acquireLatest()->design.archetype, 11);

    // An "Auto" target lets the design choose, as it would for the position alone.
    target.keyValues[2] = 0.0f;
    processor->setMorphTarget (target);
    auto own = std::make_unique<SoundDesign>();
    designSound (target.position, target.keyValues, -1, processor->values.integer (ParamIds::evolve), *own);
    EXPECT_EQ (processor->toAudio.morphDesigns.acquireLatest()->design.archetype, own->archetype);
    EXPECT_EQ (processor->toAudio.morphDesigns.acquireLatest()->design.hash, own->hash);

    UiSnapshot snapshot;
    processor->getUiSnapshot (snapshot);
    EXPECT_EQ (snapshot.morphTargetName, "Target");

    // Held notes sound otherwise with "morph" up, and as before once the target is gone.
    EXPECT_GT (morphShare(), 0.1);

    processor->clearMorphTarget();
    EXPECT_EQ (raw (ParamIds::morph), 0.0f);
    processor->getUiSnapshot (snapshot);
    EXPECT_TRUE (snapshot.morphTargetName.isEmpty());
}

// A clear wins over every target set before it, however the audio thread's blocks fall
// between them, and a target set after a clear is the one the synthesizer morphs toward.
TEST_F (MorphTarget, AClearWinsOverEveryTargetSetBeforeIt)
{
    enum Step { setTarget, clearTarget, block };
    const struct
    {
        const char* order;
        std::vector<Step> steps;
        bool morphs;
    } cases[] {
        { "set, clear, block", { setTarget, clearTarget, block }, false },
        { "set, block, clear, block", { setTarget, block, clearTarget, block }, false },
        { "set, clear, set, block", { setTarget, clearTarget, setTarget, block }, true },
        { "clear, set, block", { clearTarget, setTarget, block }, true },
        { "set, clear, set, clear, block", { setTarget, clearTarget, setTarget, clearTarget, block }, false },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.order);
        processor = std::make_unique<TavrelAudioProcessor>();
        prepare();
        for (const auto step : c.steps)
        {
            if (step == setTarget)
                processor->setMorphTarget (targetSound());
            else if (step == clearTarget)
                processor->clearMorphTarget();
            else
                run (1);
        }
        EXPECT_EQ (morphMovesThePatch(), c.morphs);
    }
}

} // namespace
} // namespace tavrel
