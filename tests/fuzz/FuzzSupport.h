#pragma once
// What every fuzz target shares: a process that never reaches the network
// or the desktop, a log that neither prints nor grows, and helpers to make
// each input start from the same state.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace fuzz {

// Once per process: log lines go nowhere (to standard error with
// FUZZ_VERBOSE=1), URLs are not handed to the desktop, settings and the
// preference store start empty.
void Setup();

// Forgets every stored preference (the store stays in memory) and the log's
// kept lines, so an input sees what the one before it left behind only
// where the engine itself keeps state.
void ResetState();

inline std::string_view Text(const std::uint8_t* data, std::size_t size) {
    return {reinterpret_cast<const char*>(data), size};
}

// A new empty directory under $TMPDIR (or /tmp) for this process, removed
// at exit.
const std::string& ScratchDir();

}  // namespace fuzz
