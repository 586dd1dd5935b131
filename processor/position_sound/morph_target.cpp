/*
 * Holds the sound to morph towards, as a record in the locked state and a finished design for the
 * audio thread. Setting a target builds and publishes its design under the lock, and dropping one
 * publishes an absent target. clearMorphTarget also returns the morph control to zero.
 */
#include "processor/tavrel_processor.h"

namespace tavrel
{

void TavrelAudioProcessor::setMorphTarget (const SoundRecord& record)
{
    {
        const ProcessorLock::ScopedLockType held (lock);
        locked.morphRecord = saneSoundRecord (record, values);
        locked.morphValid = true;
        buildMorphTargetDesign();
    }
    ++published.uiVersion;
}

void TavrelAudioProcessor::buildMorphTargetDesign()
{
    // The target takes its instrument from its own "category" ("Auto" lets the design
    // choose), not from the instrument bar.
    const auto& keys = locked.morphRecord.keyValues;
    auto& target = toAudio.morphDesigns.writeSlot();
    designSound (locked.morphRecord.position, keys, (int) keyValue (keys, ParamIds::category) - 1, values.integer (ParamIds::evolve), target.design);
    target.present = true;
    toAudio.morphDesigns.publishLatest();
}

void TavrelAudioProcessor::dropMorphTarget()
{
    locked.morphValid = false;
    // Only the flag is written: whatever design the slot still holds is published as absent.
    toAudio.morphDesigns.writeSlot().present = false;
    toAudio.morphDesigns.publishLatest();
}

void TavrelAudioProcessor::clearMorphTarget()
{
    {
        const ProcessorLock::ScopedLockType held (lock);
        dropMorphTarget();
    }
    // Set after the lock is released, because a parameter change reaches the host and the listener
    // at once.
    values.setFromProcessor (ParamIds::morph, 0.0f);
    ++published.uiVersion;
}

bool TavrelAudioProcessor::morphTargetValid()
{
    const ProcessorLock::ScopedLockType held (lock);
    return locked.morphValid;
}

} // namespace tavrel
