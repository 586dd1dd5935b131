#include "tests/support/allocation_counter.h"

#include <cstdlib>
#include <new>

namespace
{
    // Counted per thread: the processor's other threads (its engine, the message thread's
    // timers) allocate as they please while the audio thread must not.
    thread_local long allocations = 0;

    void* allocate (std::size_t size) noexcept
    {
        ++allocations;
        return std::malloc (size == 0 ? 1 : size);
    }

    void* allocateOrThrow (std::size_t size)
    {
        if (void* memory = allocate (size))
            return memory;
        throw std::bad_alloc();
    }
}

long tavrel::allocationCount() noexcept { return allocations; }

// Every plain form is replaced, so each allocation and its release meet in malloc and free.
void* operator new (std::size_t size) { return allocateOrThrow (size); }
void* operator new[] (std::size_t size) { return allocateOrThrow (size); }
void* operator new (std::size_t size, const std::nothrow_t&) noexcept { return allocate (size); }
void* operator new[] (std::size_t size, const std::nothrow_t&) noexcept { return allocate (size); }
void operator delete (void* memory) noexcept { std::free (memory); }
void operator delete[] (void* memory) noexcept { std::free (memory); }
void operator delete (void* memory, std::size_t) noexcept { std::free (memory); }
void operator delete[] (void* memory, std::size_t) noexcept { std::free (memory); }
void operator delete (void* memory, const std::nothrow_t&) noexcept { std::free (memory); }
void operator delete[] (void* memory, const std::nothrow_t&) noexcept { std::free (memory); }
