#pragma once
// A thread of the game's own, for running one piece of work at a time while
// the window's thread draws: Start hands it the work, Wait returns once the
// work is done. Everything the work wrote is seen by the caller after Wait,
// and everything the caller wrote before Start is seen by the work (the
// hand-off goes through one mutex), so the two threads never touch shared
// data at once as long as the caller leaves it alone between the two calls.
#include <condition_variable>
#include <exception>
#include <functional>
#include <mutex>
#include <thread>

namespace engine::client {

class GameThread final {
public:
    GameThread() = default;
    GameThread(const GameThread&) = delete;
    GameThread& operator=(const GameThread&) = delete;
    // Waits for the work in hand (dropping what it threw), then ends the thread.
    ~GameThread();

    // Runs WORK on the thread (started on the first call). The previous
    // work must have been waited for.
    void Start(std::function<void()> work);
    // Blocks until the work handed over last is done; rethrows what it
    // threw. Returns at once when there is none.
    void Wait();
    bool busy() const { return handed_; }

private:
    void run();

    std::mutex lock_;
    std::condition_variable wake_, done_;
    std::function<void()> work_;  // under lock_
    bool pending_ = false;        // under lock_: work handed over, not done yet
    bool stop_ = false;           // under lock_
    std::exception_ptr error_;    // under lock_
    bool handed_ = false;         // the caller's own: Start called, Wait not yet
    std::thread thread_;
};

}  // namespace engine::client
