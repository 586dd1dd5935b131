/*
 * Passes records from a writer to a reader through a triple buffer and checks what the reader
 * gets. A record is filled in writeSlot(), handed over by publishLatest() and read through the
 * pointer from acquireLatest(). The first tests run on one thread, where slot addresses can be
 * compared. A later one runs writer and reader on two threads with a record that reveals a torn
 * read, and the last carries a SoundDesign.
 */
#include "sound/sound_design.h"
#include "sound/triple_buffer.h"

#include <gtest/gtest.h>

#include <memory>
#include <thread>

namespace tavrel
{
namespace
{

// A record the reader can check for wholeness: every word derives from the sequence.
struct Stamped
{
    std::uint64_t sequence = 0;
    std::array<std::uint64_t, 256> words {};

    // Stamping 0 sets words[k] to k, so a record read before the first publication passes
    // isWhole() too. Words left at zero would fail at k = 1.
    Stamped() noexcept { stamp (0); }

    void stamp (std::uint64_t s) noexcept
    {
        sequence = s;
        for (size_t k = 0; k < words.size(); ++k)
            words[k] = s * 0x9E3779B97F4A7C15ull + k;
    }

    bool isWhole() const noexcept
    {
        for (size_t k = 0; k < words.size(); ++k)
            if (words[k] != sequence * 0x9E3779B97F4A7C15ull + k)
                return false;
        return true;
    }
};

TEST (TripleBuffer, ReaderKeepsItsSlotUntilSomethingNewIsPublished)
{
    TripleBuffer<Stamped> buffer;
    const Stamped* initial = buffer.acquireLatest();
    EXPECT_EQ (initial->sequence, 0u);
    EXPECT_EQ (buffer.acquireLatest(), initial);

    EXPECT_FALSE (buffer.hasFresh());
    buffer.writeSlot().stamp (1);
    buffer.publishLatest();
    EXPECT_TRUE (buffer.hasFresh());
    EXPECT_EQ (initial->sequence, 0u);   // still the reader's until it takes the new one
    const Stamped* first = buffer.acquireLatest();
    EXPECT_FALSE (buffer.hasFresh());
    EXPECT_EQ (first->sequence, 1u);
    EXPECT_EQ (buffer.acquireLatest(), first);
    EXPECT_NE (&buffer.writeSlot(), first);
}

TEST (TripleBuffer, ThreePublicationsWhileTheReaderIsIdleLeaveTheThird)
{
    TripleBuffer<Stamped> buffer;
    const Stamped* held = buffer.acquireLatest();
    for (std::uint64_t s = 1; s <= 3; ++s)
    {
        buffer.writeSlot().stamp (s);
        buffer.publishLatest();
        EXPECT_NE (&buffer.writeSlot(), held);   // the writer never touches the reader's slot
    }
    EXPECT_EQ (buffer.acquireLatest()->sequence, 3u);
}

TEST (TripleBuffer, ReaderOnlySeesWholePublishedRecordsAcrossThreads)
{
    constexpr std::uint64_t publications = 100000;
    auto buffer = std::make_unique<TripleBuffer<Stamped>>();

    std::thread writer ([&buffer]
    {
        for (std::uint64_t s = 1; s <= publications; ++s)
        {
            buffer->writeSlot().stamp (s);
            buffer->publishLatest();
        }
    });

    std::uint64_t last = 0, torn = 0, backwards = 0;
    // The reader may skip sequences or meet one twice, so only a decrease counts as backwards. The
    // loop ends because nothing is published after the last record, which stays there to be taken.
    while (last < publications)
    {
        const Stamped* record = buffer->acquireLatest();
        torn += record->isWhole() ? 0 : 1;
        backwards += record->sequence < last ? 1 : 0;
        last = record->sequence;
    }
    writer.join();

    EXPECT_EQ (torn, 0u);
    EXPECT_EQ (backwards, 0u);
    EXPECT_EQ (last, publications);
}

TEST (TripleBuffer, HoldsSoundDesignsOnTheHeap)
{
    auto buffer = std::make_unique<TripleBuffer<SoundDesign>>();
    EXPECT_EQ (buffer->acquireLatest()->evolve, 1);

    auto& slot = buffer->writeSlot();
    buildSoundDesign (startPosition(), { .mutation = 0.5f, .archetype = 3, .vibe = 1, .srcA = 0, .srcB = 0, .evolve = 2 }, slot);
    buffer->publishLatest();

    const SoundDesign* live = buffer->acquireLatest();
    // The same address shows that the design was handed over in place, not copied.
    EXPECT_EQ (live, &slot);
    EXPECT_EQ (live->archetype, 3);
    EXPECT_EQ (live->evolve, 2);
}

} // namespace
} // namespace tavrel
