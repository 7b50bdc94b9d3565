#include "Scheduler.h"

#include <algorithm>
#include <cmath>
#include <exception>

#include "engine/Log.h"
#include "engine/World.h"

namespace engine {

namespace {
// Time comparisons allow for the rounding of summed frame lengths, so that a
// 3.2 s wait begun at frame f ends exactly 192 frames of 1/60 s later.
constexpr double kTimeEpsilon = 1e-7;
}  // namespace

void Routine::promise_type::unhandled_exception() noexcept {
    try {
        throw;
    } catch (const std::exception& e) {
        log::Error(std::string("a timed routine failed: ") + e.what());
    } catch (...) {
        log::Error("a timed routine failed with an unknown exception");
    }
}

namespace detail {
void ScheduleWait(std::uint32_t slot, double seconds, bool realtime) {
    World::Current().scheduler().ScheduleWait(slot, seconds, realtime);
}
}  // namespace detail

Scheduler::~Scheduler() {
    for (auto& s : slots_) {
        if (s.inUse && s.h) s.h.destroy();
    }
}

void Scheduler::Start(Component& owner, Routine routine) {
    Routine::HandleType h = routine.release();
    if (!h) return;
    if (!owner.gameObject().activeInHierarchy()) {
        log::Error("cannot start a timed routine on inactive object " + owner.gameObject().Path());
        h.destroy();
        return;
    }
    std::uint32_t index;
    if (!freeSlots_.empty()) {
        index = freeSlots_.back();
        freeSlots_.pop_back();
    } else {
        index = static_cast<std::uint32_t>(slots_.size());
        slots_.push_back(Slot{});
    }
    Slot& s = slots_[index];
    s.h = h;
    s.owner = Handle<Component>(&owner);
    s.running = false;
    s.cancelled = false;
    s.inUse = true;
    h.promise().slot = index;
    link(index);
    resume(index);
}

std::uint32_t& Scheduler::headOf(std::uint32_t ownerIndex) {
    if (ownerIndex >= ownerHead_.size()) ownerHead_.resize(ownerIndex + 1, kNone);
    return ownerHead_[ownerIndex];
}

void Scheduler::link(std::uint32_t index) {
    Slot& s = slots_[index];
    std::uint32_t& head = headOf(s.owner.id().index);
    s.prevOfOwner = kNone;
    s.nextOfOwner = head;
    if (head != kNone) slots_[head].prevOfOwner = index;
    head = index;
}

void Scheduler::unlink(std::uint32_t index) {
    Slot& s = slots_[index];
    if (s.prevOfOwner != kNone) {
        slots_[s.prevOfOwner].nextOfOwner = s.nextOfOwner;
    } else {
        headOf(s.owner.id().index) = s.nextOfOwner;
    }
    if (s.nextOfOwner != kNone) slots_[s.nextOfOwner].prevOfOwner = s.prevOfOwner;
    s.prevOfOwner = s.nextOfOwner = kNone;
}

void Scheduler::CancelAll(const Component& owner) {
    const std::uint32_t ownerIndex = owner.handle().id().index;
    if (ownerIndex >= ownerHead_.size()) return;
    // Cancelling a running routine keeps it listed until it suspends: walk on
    // from it.
    for (std::uint32_t i = ownerHead_[ownerIndex]; i != kNone;) {
        const std::uint32_t next = slots_[i].nextOfOwner;
        Cancel(i);
        i = next;
    }
}

int Scheduler::Running(const Component& owner) const {
    const std::uint32_t ownerIndex = owner.handle().id().index;
    if (ownerIndex >= ownerHead_.size()) return 0;
    int n = 0;
    for (std::uint32_t i = ownerHead_[ownerIndex]; i != kNone; i = slots_[i].nextOfOwner) ++n;
    return n;
}

void Scheduler::resume(std::uint32_t index) {
    Routine::HandleType h = slots_[index].h;
    slots_[index].running = true;
    h.resume();
    // The slot vector may have grown while the routine ran.
    Slot& s = slots_[index];
    s.running = false;
    if (h.done() || s.cancelled) release(index);
}

void Scheduler::release(std::uint32_t index) {
    Slot& s = slots_[index];
    if (!s.inUse) return;
    Routine::HandleType h = s.h;
    s.h = {};
    s.inUse = false;
    s.cancelled = false;
    if (++s.generation == 0) s.generation = 1;
    unlink(index);
    s.owner.reset();
    freeSlots_.push_back(index);
    if (h) h.destroy();
}

void Scheduler::Cancel(std::uint32_t index) {
    if (index >= slots_.size() || !slots_[index].inUse) return;
    if (slots_[index].running) {
        slots_[index].cancelled = true;
    } else {
        release(index);
    }
}

void Scheduler::heapPush(std::vector<Entry>& h, const Entry& e) {
    std::size_t i = h.size();
    h.push_back(e);
    while (i > 0) {
        std::size_t parent = (i - 1) / 4;
        if (!earlier(e, h[parent])) break;
        h[i] = h[parent];
        i = parent;
    }
    h[i] = e;
}

Scheduler::Entry Scheduler::heapPop(std::vector<Entry>& h) {
    Entry top = h.front();
    Entry last = h.back();
    h.pop_back();
    const std::size_t n = h.size();
    if (n == 0) return top;
    std::size_t i = 0;
    for (;;) {
        std::size_t first = 4 * i + 1;
        if (first >= n) break;
        std::size_t best = first;
        std::size_t end = first + 4 < n ? first + 4 : n;
        for (std::size_t c = first + 1; c < end; ++c)
            if (earlier(h[c], h[best])) best = c;
        if (!earlier(h[best], last)) break;
        h[i] = h[best];
        i = best;
    }
    h[i] = last;
    return top;
}

namespace {
// A wait that is not a number is the caller's mistake: said so, and taken
// as 0 s (as a negative one is). OP names a delayed call's operation; none
// for a timed routine. Kept out of the way of the usual path.
[[gnu::cold, gnu::noinline]] void nanWait(const Component* owner, const std::string* op) {
    const std::string who =
        owner ? owner->gameObject().Path() + " " + owner->GetClass().name : std::string("a destroyed component");
    log::Error((op ? "the delayed call of '" + *op + "' on " : std::string("a timed routine of ")) + who +
               ": a wait of NaN seconds lasts 0 s");
}
}  // namespace

void Scheduler::ScheduleWait(std::uint32_t index, double seconds, bool realtime) {
    if (index >= slots_.size() || !slots_[index].inUse) return;
    if (slots_[index].cancelled) return;  // released when the resume returns
    if (!(seconds > 0.0)) {
        if (std::isnan(seconds)) nanWait(slots_[index].owner.get(), nullptr);
        seconds = 0.0;
    }
    double now = realtime ? world_.unscaledTime() : world_.time();
    Entry e{now + seconds, ++seq_, static_cast<std::uint32_t>(world_.frameCount()), index, slots_[index].generation};
    if (realtime) {
        heapPush(realtime_, e);
    } else {
        push(e);
    }
}

void Scheduler::Invoke(Component& c, std::string op, double seconds) {
    if (!(seconds > 0.0)) {
        if (std::isnan(seconds)) nanWait(&c, &op);
        seconds = 0.0;
    }
    std::uint32_t index;
    if (!freeInvokes_.empty()) {
        index = freeInvokes_.back();
        freeInvokes_.pop_back();
    } else {
        index = static_cast<std::uint32_t>(invokes_.size());
        invokes_.push_back(InvokeRec{});
    }
    invokes_[index] = InvokeRec{Handle<Component>(&c), std::move(op)};
    push(Entry{world_.time() + seconds, ++seq_, static_cast<std::uint32_t>(world_.frameCount()), index, 0});
}

void Scheduler::CancelInvokes(const Component& c, const std::string_view* op) {
    // Cancelling is rare: look through the calls waiting.
    const Handle<Component> target(const_cast<Component*>(&c));
    for (InvokeRec& rec : invokes_) {
        if (rec.target == target && (!op || rec.op == *op)) rec.target.reset();
    }
}

void Scheduler::runInvoke(std::uint32_t index) {
    InvokeRec rec = std::move(invokes_[index]);
    invokes_[index] = InvokeRec{};
    freeInvokes_.push_back(index);
    Component* c = rec.target.get();
    if (!c) return;  // cancelled, or its component destroyed
    const OpInfo* op = c->GetClass().Op(rec.op);
    if (!op) {
        log::Error("delayed call: class " + c->GetClass().name + " has no operation '" + rec.op + "'");
        return;
    }
    if (op->param != Value::Kind::None) {
        log::Error("delayed call: operation " + c->GetClass().name + "." + rec.op + " takes an argument");
        return;
    }
    op->invoke(*c, Value{});
}

std::int64_t Scheduler::bucketOf(double t) const {
    if (!(t > 0.0)) return 0;  // game time is never negative; also NaN
    return static_cast<std::int64_t>((t < horizon_ ? t : horizon_) / kBucketWidth);
}

void Scheduler::pushFar(const Entry& e) { heapPush(far_, e); }

void Scheduler::calendarTakeDue(double now, std::vector<Entry>& out) {
    if (calendarSize_ == 0) {
        sweptUpTo_ = bucketOf(now);
        return;
    }
    const double limit = now + kTimeEpsilon;
    const std::int64_t last = bucketOf(limit);
    // The bucket of the previous sweep is swept again: it may hold entries
    // that were not yet due then. A sweep never needs more than one turn.
    std::int64_t first = sweptUpTo_;
    if (last - first >= static_cast<std::int64_t>(kBuckets)) first = last - static_cast<std::int64_t>(kBuckets) + 1;
    const auto frame = static_cast<std::uint32_t>(world_.frameCount());
    for (std::int64_t b = first; b <= last; ++b) {
        auto& bucket = buckets_[static_cast<std::size_t>(b) % kBuckets];
        for (std::size_t i = 0; i < bucket.size();) {
            const Entry& e = bucket[i];
            if (e.due <= limit && e.frame != frame) {
                out.push_back(e);
                bucket[i] = bucket.back();
                bucket.pop_back();
                --calendarSize_;
            } else {
                ++i;
            }
        }
    }
    // Entries made later are due no earlier than this frame's time, so the
    // next sweep may start at the bucket holding it.
    sweptUpTo_ = bucketOf(now);
}

void Scheduler::runEntries(std::vector<Entry>& due) {
    if (!std::is_sorted(due.begin(), due.end(), earlier)) std::sort(due.begin(), due.end(), earlier);
    for (const Entry& e : due) {
        if (e.generation == 0) {
            runInvoke(e.index);
        } else if (e.index < slots_.size() && slots_[e.index].inUse && slots_[e.index].generation == e.generation) {
            resume(e.index);
        }
    }
}

void Scheduler::heapTakeDue(std::vector<Entry>& heap, double now, std::vector<Entry>& out) {
    const auto frame = static_cast<std::uint32_t>(world_.frameCount());
    deferred_.clear();
    while (!heap.empty() && heap.front().due <= now + kTimeEpsilon) {
        Entry e = heapPop(heap);
        (e.frame == frame ? deferred_ : out).push_back(e);  // made in this frame: runs in a later one
    }
    for (const Entry& e : deferred_) heapPush(heap, e);
}

void Scheduler::RunDue() {
    // Entries made while these run go to the calendar or a heap, never into
    // the batch.
    batch_.clear();
    calendarTakeDue(world_.time(), batch_);
    if (!far_.empty()) heapTakeDue(far_, world_.time(), batch_);
    if (!batch_.empty()) runEntries(batch_);
    if (!realtime_.empty()) {
        std::vector<Entry> due;
        heapTakeDue(realtime_, world_.unscaledTime(), due);
        runEntries(due);
    }
}

}  // namespace engine
