#pragma once
// Knobs and readings of the preference store for its tests and benchmarks.
// Game code has no use for these.
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "engine/Prefs.h"

namespace engine::prefs {

// The database file the store uses in DATA_DIR.
std::filesystem::path DatabaseFile(const std::filesystem::path& dataDir);

// Growth of the write-ahead log, in frames (pages), after which the
// background thread is asked for a checkpoint; from twice this the writer
// checkpoints the rest itself, and at five times it waits to (PrefStore.cpp).
// Takes effect at the next Open. A new file has pages of 1 KiB (a frame is
// 1,048 bytes), so by default the background starts at 1 MiB of log, which
// usually starts over before 2.1 MB and always before 5.4 MB.
inline constexpr int kDefaultCheckpointFrames = 1024;
void SetCheckpointThreshold(int frames);

// How long Open waits for the locks another copy of the game (or another
// program) holds on the file. Takes effect at the next Open.
inline constexpr std::chrono::milliseconds kDefaultOpenWait{5000};
void SetOpenWait(std::chrono::milliseconds wait);

// Frames in the write-ahead log after the last commit (0 before any).
int WalFrames();

// Checkpoints the background thread has run since the store was opened.
std::uint64_t CheckpointsRun();

// Checkpoints the writer ran itself because the log reached its limit.
std::uint64_t TailCheckpointsRun();

// Transactions committed (and synced) since the store was opened.
std::uint64_t SyncedCommits();

// Times the writer cut the write-ahead log to nothing for lack of space.
std::uint64_t LogTruncations();

// True while the store writes to a database file; false before Open, after
// Close, and when it keeps changes in memory only.
bool IsPersistent();

}  // namespace engine::prefs
