#pragma once

// The test program replaces the global operator new to count every allocation, so a
// test can show that a block of audio processing allocates nothing.

namespace tavrel
{

long allocationCount() noexcept;

} // namespace tavrel
