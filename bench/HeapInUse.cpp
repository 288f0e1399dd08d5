/*
 * Replaces the global operator new and delete so that held bytes and their peak are kept in two
 * atomics, reported as megabytes.
 */
#include "bench/HeapInUse.h"

#include <atomic>
#include <cstddef>
#include <cstdlib>
#include <new>

// Every block carries its size in front of it, so that a delete knows what it gives back.
namespace
{
// One full alignment unit, so the address past the header stays as aligned as malloc's own.
constexpr std::size_t kHeader = alignof(std::max_align_t);

std::atomic<std::size_t> gInUse{0};
std::atomic<std::size_t> gPeak{0};

void* Allocate(std::size_t size)
{
    auto* block = static_cast<unsigned char*>(std::malloc(size + kHeader));
    if (block == nullptr)
        throw std::bad_alloc();
    *reinterpret_cast<std::size_t*>(block) = size;
    // fetch_add returns the old value, so size is added again: 100 held plus 50 gives 150.
    const std::size_t inUse = gInUse.fetch_add(size) + size;
    std::size_t peak = gPeak.load();
    // A failed exchange reloads peak, so the loop ends once this total is stored or another
    // thread's is at least as high.
    while (inUse > peak && !gPeak.compare_exchange_weak(peak, inUse))
    {
    }
    return block + kHeader;
}

void Free(void* pointer)
{
    if (pointer == nullptr)
        return;
    unsigned char* block = static_cast<unsigned char*>(pointer) - kHeader;
    gInUse.fetch_sub(*reinterpret_cast<std::size_t*>(block));
    std::free(block);
}
} // namespace

void* operator new(std::size_t size)
{
    return Allocate(size);
}
void* operator new[](std::size_t size)
{
    return Allocate(size);
}
void operator delete(void* pointer) noexcept
{
    Free(pointer);
}
void operator delete[](void* pointer) noexcept
{
    Free(pointer);
}
// The size passed in is ignored; the header's is used.
void operator delete(void* pointer, std::size_t) noexcept
{
    Free(pointer);
}
void operator delete[](void* pointer, std::size_t) noexcept
{
    Free(pointer);
}

namespace NSBench
{
void ResetPeakHeap()
{
    gPeak.store(gInUse.load());
}

double HeapInUseMB()
{
    return double(gInUse.load()) / (1024.0 * 1024.0);
}

double PeakHeapMB()
{
    return double(gPeak.load()) / (1024.0 * 1024.0);
}
} // namespace NSBench
