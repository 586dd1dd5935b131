/*
 * Writes numbered notes into a CaptureRing and checks what copyLatest hands back, first on one
 * thread and then while a second thread keeps writing. A note's other fields are computed from its
 * beat, so a copied note can be checked on its own and against the one before it.
 */
#include "processor/handoffs/capture_ring.h"

#include <gtest/gtest.h>

#include <array>
#include <atomic>
#include <memory>
#include <thread>

namespace tavrel
{
namespace
{

TEST (CaptureRing, KeepsTheLatest4096)
{
    CaptureRing ring;
    auto copy = std::make_unique<std::array<CaptureNote, CaptureRing::size>>();
    EXPECT_EQ (ring.copyLatest (*copy), 0);
    // More writes than the ring holds: the oldest are overwritten, so the copy starts at beat 5000
    // - size and ends at 4999, oldest first.
    for (int i = 0; i < 5000; ++i)
        ring.write ({ (double) i, i & 127, 0.5f, (i & 1) == 0 });
    EXPECT_EQ (ring.writeCount(), 5000u);
    ASSERT_EQ (ring.copyLatest (*copy), CaptureRing::size);
    EXPECT_EQ ((*copy)[0].beat, 5000.0 - CaptureRing::size);
    EXPECT_EQ ((*copy)[CaptureRing::size - 1].beat, 4999.0);
}

// A copy taken while the audio thread keeps writing holds whole, consecutive events.
TEST (CaptureRing, CopiesWhileTheWriterRuns)
{
    CaptureRing ring;
    std::atomic<bool> done { false };
    std::thread writer ([&]
    {
        for (int i = 0; ! done.load(); ++i)
            ring.write ({ (double) i, i & 127, (float) (i & 255) / 255.0f, (i & 1) == 0 });
    });

    auto copy = std::make_unique<std::array<CaptureNote, CaptureRing::size>>();
    for (int attempt = 0; attempt < 200; ++attempt)
    {
        // This may be 0 until the writer has started; the loop below then checks nothing.
        const int count = ring.copyLatest (*copy);
        for (int i = 0; i < count; ++i)
        {
            const auto& note = (*copy)[(size_t) i];
            const int index = (int) note.beat;
            ASSERT_EQ (note.note, index & 127);
            ASSERT_EQ (note.velocity, (float) (index & 255) / 255.0f);
            ASSERT_EQ (note.isNoteOn, (index & 1) == 0);
            if (i > 0)
            {
                ASSERT_EQ (index, (int) (*copy)[(size_t) i - 1].beat + 1);
            }
        }
    }
    // The writer runs until it sees this flag, so it has to be set before the join.
    done = true;
    writer.join();
}

} // namespace
} // namespace tavrel
