#include "chess/notation.h"
#include "processor/tavrel_processor.h"

namespace tavrel
{

namespace
{
    int clampedSlot (int slot) noexcept
    {
        return slot == 1 ? 1 : 0;
    }
}

AbSlot TavrelAudioProcessor::getAbSlot (int slot)
{
    const ProcessorLock::ScopedLockType held (lock);
    return locked.abSlots[(size_t) clampedSlot (slot)];
}

void TavrelAudioProcessor::storeAbSlot (int slot)
{
    // The parameters are read without the lock (each is an atomic); the slot is filled
    // under it, so a reader on another thread never sees half a slot.
    AbSlot stored;
    stored.valid = true;
    for (const auto* id : AbSlotParameterIds)
        stored.values[id] = values.valueOf (id);

    const ProcessorLock::ScopedLockType held (lock);
    stored.locked = locked.soundPinned;
    stored.fen = positionToFen (locked.soundPinned ? locked.soundPosition : locked.position);
    locked.abSlots[(size_t) clampedSlot (slot)] = std::move (stored);
}

void TavrelAudioProcessor::recallAbSlot (int slot)
{
    AbSlot recalled;
    {
        const ProcessorLock::ScopedLockType held (lock);
        recalled = locked.abSlots[(size_t) clampedSlot (slot)];
        if (! recalled.valid)
            return;

        // An unlocked slot leaves the pinning to its stored "lock" value; a stored FEN
        // that is no position leaves the position as it is.
        ChessPosition pinned;
        if (recalled.locked && positionFromFen (pinned, recalled.fen.toStdString()))
        {
            locked.soundPosition = pinned;
            locked.soundPinned = true;
        }
    }

    // Outside the lock, in ascending ID order (the map's); identifiers of another
    // version are skipped.
    for (const auto& [id, value] : recalled.values)
        values.setStoredValue (id, value);
    requests.soundChangeRequest = true;
    requestUpdate();
}

void TavrelAudioProcessor::selectAbSlot (int slot)
{
    slot = clampedSlot (slot);
    int active = 0;
    {
        const ProcessorLock::ScopedLockType held (lock);
        active = locked.activeAbSlot;
    }
    if (slot == active)
        return;

    storeAbSlot (active);
    bool recall = false;
    {
        const ProcessorLock::ScopedLockType held (lock);
        auto& target = locked.abSlots[(size_t) slot];
        recall = target.valid;
        // The first switch to an empty slot starts it from the sound just stored.
        if (! recall)
            target = locked.abSlots[(size_t) active];
        locked.activeAbSlot = slot;
    }
    if (recall)
        recallAbSlot (slot);
    ++published.uiVersion;
}

void TavrelAudioProcessor::copyAbSlot (int from, int to)
{
    from = clampedSlot (from);
    to = clampedSlot (to);
    int active = 0;
    {
        const ProcessorLock::ScopedLockType held (lock);
        active = locked.activeAbSlot;
    }
    storeAbSlot (active);
    {
        const ProcessorLock::ScopedLockType held (lock);
        locked.abSlots[(size_t) to] = locked.abSlots[(size_t) from];
    }
    if (to == active)
        recallAbSlot (to);
    ++published.uiVersion;
}

} // namespace tavrel
