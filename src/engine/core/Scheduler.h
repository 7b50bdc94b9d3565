#pragma once
// The scheduler of timed routines and delayed calls (engine internal).
//
// Scaled-time entries live in a calendar queue: a ring of buckets of
// 1/256 s each, so that making and finding due entries costs O(1) however
// many wait. Each frame the buckets between the last frame's time and this
// one are swept, and the entries due are run sorted by (due time, creation
// sequence): in the order they came due, ties in the order they were made.
// Unscaled-time entries (rare) use a plain heap. An entry made during a frame
// never runs in that same frame.
//
// Any wait is accepted: a negative one (or one that is not a number, with an
// error line) lasts 0 s, an infinite one never ends. Entries due beyond the
// calendar's horizon (kHorizon: 2^40 s, some 35 000 years of game time) wait in a
// heap of their own, so that no bucket number ever leaves its range, however
// long the wait or however far game time has run.
#include <cstdint>
#include <string>
#include <vector>

#include "engine/Component.h"
#include "engine/Routine.h"

namespace engine {

class World;

class Scheduler {
public:
    static constexpr double kHorizon = 1099511627776.0;  // 2^40 s: bucket numbers stay below 2^48
    // HORIZON: how far ahead the calendar holds entries (a test may shorten it).
    explicit Scheduler(World& world, double horizon = kHorizon) : world_(world), horizon_(horizon) {}
    ~Scheduler();

    void Start(Component& owner, Routine routine);
    void ScheduleWait(std::uint32_t slot, double seconds, bool realtime);
    // Ends a routine: at once, or right after it suspends if it is running.
    void Cancel(std::uint32_t slot);
    // Ends every routine OWNER started; how many are still running.
    void CancelAll(const Component& owner);
    int Running(const Component& owner) const;
    void Invoke(Component& c, std::string op, double seconds);
    // Cancels the delayed calls of C made so far: those of operation OP, or
    // all of them when OP is null.
    void CancelInvokes(const Component& c, const std::string_view* op);
    // Phase 6: runs every entry due at this frame's time.
    void RunDue();
    std::size_t Waiting() const { return calendarSize_ + far_.size() + realtime_.size(); }

private:
    static constexpr std::uint32_t kNone = UINT32_MAX;
    struct Slot {
        Routine::HandleType h{};
        Handle<Component> owner;
        // The owner's routines form a list through their slots, its head in
        // ownerHead_ by the owner's handle index.
        std::uint32_t prevOfOwner = kNone, nextOfOwner = kNone;
        std::uint32_t generation = 1;
        bool running = false;
        bool cancelled = false;
        bool inUse = false;
    };
    struct InvokeRec {
        Handle<Component> target;  // reset when the call is cancelled
        std::string op;
    };
    struct Entry {
        double due;
        std::uint64_t seq;
        std::uint32_t frame;       // frame the entry was made in (low 32 bits)
        std::uint32_t index;       // routine slot or invoke record
        std::uint32_t generation;  // routine slot generation; 0 for invokes
    };
    static bool earlier(const Entry& a, const Entry& b) { return a.due != b.due ? a.due < b.due : a.seq < b.seq; }
    static constexpr double kBucketWidth = 1.0 / 256.0;
    static constexpr std::size_t kBuckets = 4096;  // one turn of the ring: 16 s
    // The bucket holding time T, for T below the horizon (others: the one
    // holding the horizon).
    std::int64_t bucketOf(double t) const;
    // Files E in the calendar, or beyond its horizon in far_.
    void push(const Entry& e) {
        if (e.due < horizon_) [[likely]] {
            // due >= 0: game time never runs back, and waits are never negative.
            buckets_[static_cast<std::size_t>(e.due / kBucketWidth) % kBuckets].push_back(e);
            ++calendarSize_;
        } else {
            pushFar(e);
        }
    }
    [[gnu::noinline]] void pushFar(const Entry& e);
    void calendarTakeDue(double now, std::vector<Entry>& out);
    // Moves the entries of HEAP due at NOW, made before this frame, to OUT.
    void heapTakeDue(std::vector<Entry>& heap, double now, std::vector<Entry>& out);
    void runEntries(std::vector<Entry>& due);
    // A 4-ary min-heap: shallower than a binary one, and the four children of
    // a node share cache lines.
    static void heapPush(std::vector<Entry>& h, const Entry& e);
    static Entry heapPop(std::vector<Entry>& h);

    void resume(std::uint32_t slot);
    void release(std::uint32_t slot);
    void runInvoke(std::uint32_t index);

    std::uint32_t& headOf(std::uint32_t ownerIndex);
    void link(std::uint32_t slot);
    void unlink(std::uint32_t slot);

    World& world_;
    const double horizon_;
    std::vector<Slot> slots_;
    std::vector<std::uint32_t> ownerHead_;
    std::vector<std::uint32_t> freeSlots_;
    std::vector<InvokeRec> invokes_;
    std::vector<std::uint32_t> freeInvokes_;
    std::vector<std::vector<Entry>> buckets_ = std::vector<std::vector<Entry>>(kBuckets);
    std::size_t calendarSize_ = 0;
    std::int64_t sweptUpTo_ = 0;  // bucket number of the last sweep's time
    std::vector<Entry> batch_;
    std::vector<Entry> far_;  // scaled-time entries due beyond the horizon
    std::vector<Entry> realtime_;
    std::vector<Entry> deferred_;
    std::uint64_t seq_ = 0;
};

}  // namespace engine
