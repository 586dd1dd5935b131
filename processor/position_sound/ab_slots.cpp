#include "chess/notation.h"
#include "processor/tavrel_processor.h"

#include <optional>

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

AbSlot TavrelAudioProcessor::liveAbSlot() const
{
    // The parameters are read without the lock (each is an atomic).
    AbSlot live;
    live.valid = true;
    for (const auto* id : AbSlotParameterIds)
        live.values[id] = values.valueOf (id);
    return live;
}

void TavrelAudioProcessor::completeLiveAbSlot (AbSlot& live) const
{
    live.locked = locked.soundPinned;
    live.fen = positionToFen (locked.soundPinned ? locked.soundPosition : locked.position);
}

void TavrelAudioProcessor::storeAbSlot (int slot)
{
    // The slot is filled under the lock, so a reader on another thread never sees half a slot.
    auto stored = liveAbSlot();
    const ProcessorLock::ScopedLockType held (lock);
    completeLiveAbSlot (stored);
    locked.abSlots[(size_t) clampedSlot (slot)] = std::move (stored);
}

void TavrelAudioProcessor::pinAbSlotPosition (const AbSlot& slot)
{
    // An unlocked slot leaves the pinning to its stored "lock" value; a stored FEN that
    // is no position leaves the position as it is.
    ChessPosition pinned;
    if (slot.locked && positionFromFen (pinned, slot.fen.toStdString()))
    {
        locked.soundPosition = pinned;
        locked.soundPinned = true;
    }
}

void TavrelAudioProcessor::setAbSlotValues (const AbSlot& slot)
{
    // In ascending ID order (the map's); identifiers of another version are skipped.
    for (const auto& [id, value] : slot.values)
        values.setStoredValue (id, value);
    requests.soundChangeRequest = true;
    requestUpdate();
}

void TavrelAudioProcessor::recallAbSlot (int slot)
{
    AbSlot recalled;
    {
        const ProcessorLock::ScopedLockType held (lock);
        recalled = locked.abSlots[(size_t) clampedSlot (slot)];
        if (! recalled.valid)
            return;
        pinAbSlotPosition (recalled);
    }
    setAbSlotValues (recalled);
}

// Switching and copying take the slot they recall in the same hold of the lock that
// makes it active: the state writer on another thread stores into the active slot, and
// must not store the settings it read before the switch into the slot being recalled.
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
    std::optional<AbSlot> recalled;
    {
        const ProcessorLock::ScopedLockType held (lock);
        auto& target = locked.abSlots[(size_t) slot];
        // The first switch to an empty slot starts it from the sound just stored.
        if (target.valid)
        {
            recalled = target;
            pinAbSlotPosition (target);
        }
        else
        {
            target = locked.abSlots[(size_t) active];
        }
        locked.activeAbSlot = slot;
    }
    if (recalled)
        setAbSlotValues (*recalled);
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
    std::optional<AbSlot> recalled;
    {
        const ProcessorLock::ScopedLockType held (lock);
        auto& target = locked.abSlots[(size_t) to];
        target = locked.abSlots[(size_t) from];
        if (to == locked.activeAbSlot && target.valid)
        {
            recalled = target;
            pinAbSlotPosition (target);
        }
    }
    if (recalled)
        setAbSlotValues (*recalled);
    ++published.uiVersion;
}

} // namespace tavrel
