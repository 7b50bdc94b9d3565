#pragma once
// The scheduler of timed routines and delayed calls (engine internal).
//
// Entries are kept in two min-heaps (scaled and unscaled time) ordered by
// (due time, creation sequence), so entries run in the order they came due,
// ties in the order they were made. An entry made during a frame never runs
// in that same frame.
#include <cstdint>
#include <string>
#include <vector>

#include "engine/Component.h"
#include "engine/Routine.h"

namespace engine {

class World;

class Scheduler {
public:
    explicit Scheduler(World& world) : world_(world) {}
    ~Scheduler();

    void Start(Component& owner, Routine routine);
    void ScheduleWait(std::uint32_t slot, double seconds, bool realtime);
    // Ends a routine: at once, or right after it suspends if it is running.
    void Cancel(std::uint32_t slot);
    void Invoke(Component& c, std::string op, double seconds);
    // Phase 6: runs every entry due at this frame's time.
    void RunDue();
    std::size_t Waiting() const { return scaled_.size() + realtime_.size(); }
    std::uint64_t NextSequence() { return ++seq_; }

private:
    struct Slot {
        Routine::HandleType h{};
        Handle<Component> owner;
        std::uint32_t generation = 1;
        bool running = false;
        bool cancelled = false;
        bool inUse = false;
    };
    struct InvokeRec {
        Handle<Component> target;
        std::string op;
        std::uint64_t seq = 0;
    };
    struct Entry {
        double due;
        std::uint64_t seq;
        std::uint64_t frame;
        std::uint32_t index;       // routine slot or invoke record
        std::uint32_t generation;  // routine slot generation; 0 for invokes
    };
    struct Later {
        bool operator()(const Entry& a, const Entry& b) const {
            return a.due != b.due ? a.due > b.due : a.seq > b.seq;
        }
    };

    void resume(std::uint32_t slot);
    void release(std::uint32_t slot);
    void runInvoke(std::uint32_t index);
    void runHeap(std::vector<Entry>& heap, double now);
    void push(std::vector<Entry>& heap, const Entry& e);

    World& world_;
    std::vector<Slot> slots_;
    std::vector<std::uint32_t> freeSlots_;
    std::vector<InvokeRec> invokes_;
    std::vector<std::uint32_t> freeInvokes_;
    std::vector<Entry> scaled_;
    std::vector<Entry> realtime_;
    std::vector<Entry> deferred_;
    std::uint64_t seq_ = 0;
};

}  // namespace engine
