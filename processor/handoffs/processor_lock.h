#pragma once

// The processor's one lock: the framework's spin lock (a few tight attempts, then
// yielding), which also remembers the thread holding it, so that code which must run
// under it can assert that it does. The audio thread never takes it.

#include <juce_core/juce_core.h>

#include <atomic>
#include <memory>
#include <thread>

namespace tavrel
{

class ProcessorLock
{
public:
    using ScopedLockType = juce::GenericScopedLock<ProcessorLock>;

    void enter() const noexcept
    {
        spin.enter();
        owner.store (std::this_thread::get_id(), std::memory_order_relaxed);
    }

    bool tryEnter() const noexcept
    {
        if (! spin.tryEnter())
            return false;
        owner.store (std::this_thread::get_id(), std::memory_order_relaxed);
        return true;
    }

    void exit() const noexcept
    {
        owner.store (std::thread::id(), std::memory_order_relaxed);
        spin.exit();
    }

    // True on the thread that holds the lock: only that thread can have stored its own
    // identity, so a relaxed read is enough.
    bool isHeldByCurrentThread() const noexcept
    {
        return owner.load (std::memory_order_relaxed) == std::this_thread::get_id();
    }

private:
    juce::SpinLock spin;
    mutable std::atomic<std::thread::id> owner {};
};

// A triple buffer into the audio thread whose writers are several threads taking turns
// under the processor's lock (the message thread and the engine thread both derive
// sounds): it says so, and asserts on every write that the writer holds the lock.
template <typename Buffer>
class LockedWriterBuffer
{
public:
    explicit LockedWriterBuffer (const ProcessorLock& writersLock) : lock (writersLock) {}

    // Writer, holding the lock.
    auto& writeSlot() noexcept
    {
        jassert (lock.isHeldByCurrentThread());
        return buffer->writeSlot();
    }

    void publishLatest() noexcept
    {
        jassert (lock.isHeldByCurrentThread());
        buffer->publishLatest();
    }

    // Reader: the audio thread.
    bool hasFresh() const noexcept { return buffer->hasFresh(); }
    auto* acquireLatest() noexcept { return buffer->acquireLatest(); }

private:
    const ProcessorLock& lock;
    std::unique_ptr<Buffer> buffer = std::make_unique<Buffer>();   // sound designs are large
};

} // namespace tavrel
