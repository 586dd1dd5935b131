#pragma once

// The test program replaces the global operator new to count every allocation, so a
// test can show that a block of audio processing allocates nothing.

namespace tavrel
{

// The allocations made so far by the calling thread.
long allocationCount() noexcept;

} // namespace tavrel
