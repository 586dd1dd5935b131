/*
 * Checks that a ProcessorLock knows its holder, and that a triple buffer with two writers sharing
 * that lock hands whole records to a reader that takes no lock. Each record's words are computed
 * from its sequence number, so the reader can judge a record by itself.
 */
#include "processor/handoffs/processor_lock.h"
#include "sound/triple_buffer.h"

#include <gtest/gtest.h>

#include <array>
#include <atomic>
#include <thread>

namespace tavrel
{
namespace
{

TEST (ProcessorLock, KnowsWhichThreadHoldsIt)
{
    ProcessorLock lock;
    EXPECT_FALSE (lock.isHeldByCurrentThread());
    {
        const ProcessorLock::ScopedLockType held (lock);
        EXPECT_TRUE (lock.isHeldByCurrentThread());
        // Starts as true, so the check passes only if the other thread really ran and stored
        // false. It is joined while this thread still holds the lock.
        bool heldElsewhere = true;
        std::thread ([&] { heldElsewhere = lock.isHeldByCurrentThread() || lock.tryEnter(); }).join();
        EXPECT_FALSE (heldElsewhere);
    }
    EXPECT_FALSE (lock.isHeldByCurrentThread());
    EXPECT_TRUE (lock.tryEnter());
    EXPECT_TRUE (lock.isHeldByCurrentThread());
    lock.exit();
}

// Two writers taking turns under the lock, as the message and engine threads derive
// sounds, and the audio thread reading: the reader only ever sees whole records, and
// the writers' sequence numbers only ever grow.
TEST (ProcessorLock, WritersTakingTurnsHandOverWholeRecords)
{
    struct Record
    {
        std::uint64_t sequence = 0;
        std::array<std::uint64_t, 64> words {};
    };

    ProcessorLock lock;
    LockedWriterBuffer<TripleBuffer<Record>> buffer (lock);
    std::uint64_t next = 0;   // under the lock
    std::atomic<bool> done { false };

    const auto writer = [&]
    {
        for (int i = 0; i < 20000; ++i)
        {
            const ProcessorLock::ScopedLockType held (lock);
            auto& record = buffer.writeSlot();
            record.sequence = ++next;
            // The product wraps at 64 bits, and the factor is odd, so two sequence numbers never
            // give the same word.
            record.words.fill (record.sequence * 0x9E3779B97F4A7C15ull);
            buffer.publishLatest();
        }
    };

    std::uint64_t torn = 0, backwards = 0, last = 0;
    std::thread reader ([&]
    {
        while (! done.load())
        {
            const auto* record = buffer.acquireLatest();
            // A default record passes too: sequence 0 gives 0, as its words are.
            for (const auto word : record->words)
                torn += word != record->sequence * 0x9E3779B97F4A7C15ull ? 1 : 0;
            backwards += record->sequence < last ? 1 : 0;
            last = record->sequence;
        }
    });
    std::thread first (writer), second (writer);
    first.join();
    second.join();
    done = true;
    reader.join();

    EXPECT_EQ (torn, 0u);
    EXPECT_EQ (backwards, 0u);
    // Two writers with 20000 records each. The main thread acquires only after the reader has
    // ended, so the buffer still has one reader at a time.
    EXPECT_EQ (buffer.acquireLatest()->sequence, 40000u);
}

} // namespace
} // namespace tavrel
