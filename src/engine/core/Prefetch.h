#pragma once
// Asking the processor for memory ahead of its use, for passes over objects
// that lie all over the heap. A prefetch never faults, so a pointer that has
// gone stale (or is null) does no harm.
namespace engine {

inline constexpr int kCacheLine = 64;

// Asks for the first LINES cache lines at P.
inline void PrefetchLines(const void* p, int lines) {
    const char* c = static_cast<const char*>(p);
    for (int i = 0; i < lines; ++i) __builtin_prefetch(c + kCacheLine * i);
}

}  // namespace engine
