#pragma once
// Background checkpoints of the preference database (private to
// src/engine/prefs).
//
// A checkpoint copies the pages of the write-ahead log back into the
// database file and syncs both; it can take milliseconds. It runs here, on a
// thread with its own connection, so that no write on the game's thread ever
// waits for one. PASSIVE mode never takes the write lock, so the writer is
// never blocked; once the log is fully copied, the next commit starts it over
// from the beginning.
//
// That needs a pause in the writes as long as one checkpoint (two fsyncs, a
// few milliseconds), which play always has between its events; the thread
// waits for such a pause before it starts. An unbroken stream of writes
// keeps the log growing until the stream pauses: the alternative, a
// checkpoint that takes the write lock, would stall the writer for tens of
// milliseconds. The file keeps its largest size until the store closes.
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <filesystem>
#include <mutex>
#include <thread>

namespace engine::prefs {

class PrefCheckpointer {
public:
    PrefCheckpointer() = default;
    ~PrefCheckpointer() { Stop(); }
    PrefCheckpointer(const PrefCheckpointer&) = delete;
    PrefCheckpointer& operator=(const PrefCheckpointer&) = delete;

    void Start(const std::filesystem::path& file);
    // Finishes a checkpoint in progress and joins the thread.
    void Stop();

    // Called on the writer's thread after a commit: asks for a checkpoint
    // once the log has grown by the threshold since the last request. Cheap:
    // an atomic flag and, rarely, a notify.
    void OnCommit(int walFrames);

    void SetThreshold(int frames) { threshold_ = frames; }
    int Threshold() const { return threshold_; }
    std::uint64_t Completed() const { return completed_.load(std::memory_order_acquire); }

private:
    void Run(std::filesystem::path file);

    std::thread thread_;
    std::mutex mutex_;
    std::condition_variable wake_;
    bool stop_ = false;
    std::atomic<bool> pending_{false};
    std::atomic<std::uint64_t> completed_{0};
    std::atomic<int> walFrames_{0};  // last count reported by the writer
    // Writer-thread state for OnCommit.
    int threshold_ = 1;  // set by SetThreshold before Start
    int nextRequestAt_ = 1;
    int lastFrames_ = 0;
};

}  // namespace engine::prefs
