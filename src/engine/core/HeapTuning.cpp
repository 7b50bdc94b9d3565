// How the heap grows and shrinks (see HeapTuning.h).
#include "HeapTuning.h"

#include <cstdlib>

#if defined(__GLIBC__) && !defined(__EMSCRIPTEN__) && !defined(__SANITIZE_ADDRESS__)
#define WF_HEAP_TUNING 1
#endif
#if defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(memory_sanitizer) || __has_feature(thread_sanitizer)
#undef WF_HEAP_TUNING
#endif
#endif

#ifdef WF_HEAP_TUNING
#include <malloc.h>
#endif

namespace engine::heap_tuning {

#ifdef WF_HEAP_TUNING

namespace {
// Each growth of the heap reaches this far past what was asked for.
constexpr int kGrowthStep = 64 << 20;
// Free space at the heap's end is handed back only past this much, and then
// down to kGrowthStep.
constexpr int kGiveBackFrom = 2 * kGrowthStep;
// Blocks up to this size come from the heap rather than from a mapping of
// their own: the C library's largest threshold, which it reaches by itself
// once a few such blocks have come and gone; setting it keeps it there from
// the start.
constexpr int kOwnMappingFrom = 32 << 20;
}  // namespace

void Apply() {
    // Once, whichever thread makes the first world.
    [[maybe_unused]] static const bool applied = [] {
        mallopt(M_TOP_PAD, kGrowthStep);
        mallopt(M_TRIM_THRESHOLD, kGiveBackFrom);
        mallopt(M_MMAP_THRESHOLD, kOwnMappingFrom);
        return true;
    }();
}

bool Applies() { return true; }

#else

void Apply() {}
bool Applies() { return false; }

#endif

}  // namespace engine::heap_tuning
