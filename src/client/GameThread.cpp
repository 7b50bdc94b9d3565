#include "GameThread.h"

#include <utility>

namespace engine::client {

GameThread::~GameThread() {
    if (!thread_.joinable()) return;
    {
        // What the last work threw, if nobody waited for it, goes with it.
        std::unique_lock<std::mutex> hold(lock_);
        done_.wait(hold, [this] { return !pending_; });
        stop_ = true;
    }
    wake_.notify_one();
    thread_.join();
}

void GameThread::Start(std::function<void()> work) {
    Wait();
    if (!thread_.joinable()) thread_ = std::thread([this] { run(); });
    {
        std::lock_guard<std::mutex> hold(lock_);
        work_ = std::move(work);
        pending_ = true;
    }
    handed_ = true;
    wake_.notify_one();
}

void GameThread::Wait() {
    if (!handed_) return;
    handed_ = false;
    std::exception_ptr error;
    {
        std::unique_lock<std::mutex> hold(lock_);
        done_.wait(hold, [this] { return !pending_; });
        error = std::exchange(error_, nullptr);
    }
    if (error) std::rethrow_exception(error);
}

void GameThread::run() {
    std::unique_lock<std::mutex> hold(lock_);
    for (;;) {
        wake_.wait(hold, [this] { return pending_ || stop_; });
        if (!pending_) return;  // stopped with nothing in hand
        auto work = std::move(work_);
        work_ = nullptr;
        hold.unlock();
        std::exception_ptr error;
        try {
            work();
        } catch (...) {
            error = std::current_exception();
        }
        // The work's own captures go here, on this thread, before the
        // caller is told it is done.
        work = nullptr;
        hold.lock();
        error_ = error;
        pending_ = false;
        done_.notify_one();
    }
}

}  // namespace engine::client
