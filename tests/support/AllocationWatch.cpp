/*
 * Replaces the global operator new and delete with malloc and free, and records the largest size
 * asked for while an AllocationWatch lives. The throwing and nothrow forms both go through
 * TryAllocate, which does the recording; the watch resets the record and switches it on and off.
 */
#include "tests/support/AllocationWatch.h"

#include <atomic>
#include <cstdlib>
#include <new>

namespace {

std::atomic<bool> g_watching{false};
std::atomic<std::size_t> g_largest{0};

void* TryAllocate(std::size_t size) noexcept {
    if (g_watching.load(std::memory_order_relaxed)) {
        std::size_t largest = g_largest.load(std::memory_order_relaxed);
        // A failed exchange reloads largest, so the loop ends once this size is stored or another
        // thread has stored one at least as big.
        while (size > largest && !g_largest.compare_exchange_weak(largest, size)) {
        }
    }
    // malloc(0) may return null, which Allocate would take for a failure.
    return std::malloc(size == 0 ? 1 : size);
}

void* Allocate(std::size_t size) {
    if (void* memory = TryAllocate(size)) return memory;
    throw std::bad_alloc();
}

}  // namespace

namespace testing_support {

AllocationWatch::AllocationWatch() {
    // Cleared before watching starts, so that no size recorded by this watch is wiped.
    g_largest = 0;
    g_watching = true;
}

AllocationWatch::~AllocationWatch() {
    g_watching = false;
}

std::size_t AllocationWatch::Largest() const {
    return g_largest;
}

}  // namespace testing_support

void* operator new(std::size_t size) {
    return Allocate(size);
}
void* operator new[](std::size_t size) {
    return Allocate(size);
}
// Every form that pairs with the delete below, so that nothing allocated by
// another operator new comes here.
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
    return TryAllocate(size);
}
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept {
    return TryAllocate(size);
}
void operator delete(void* memory) noexcept {
    std::free(memory);
}
void operator delete[](void* memory) noexcept {
    std::free(memory);
}
void operator delete(void* memory, std::size_t) noexcept {
    std::free(memory);
}
void operator delete[](void* memory, std::size_t) noexcept {
    std::free(memory);
}
void operator delete(void* memory, const std::nothrow_t&) noexcept {
    std::free(memory);
}
void operator delete[](void* memory, const std::nothrow_t&) noexcept {
    std::free(memory);
}
