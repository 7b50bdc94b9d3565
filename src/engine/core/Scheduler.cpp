#include "Scheduler.h"

#include <algorithm>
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
    owner.routines_.push_back(index);
    resume(index);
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
    if (Component* owner = s.owner.get()) {
        auto& list = owner->routines_;
        auto it = std::find(list.begin(), list.end(), index);
        if (it != list.end()) {
            *it = list.back();
            list.pop_back();
        }
    }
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

void Scheduler::push(std::vector<Entry>& heap, const Entry& e) {
    heap.push_back(e);
    std::push_heap(heap.begin(), heap.end(), Later{});
}

void Scheduler::ScheduleWait(std::uint32_t index, double seconds, bool realtime) {
    if (index >= slots_.size() || !slots_[index].inUse) return;
    if (slots_[index].cancelled) return;  // released when the resume returns
    if (!(seconds > 0.0)) seconds = 0.0;  // also catches NaN
    double now = realtime ? world_.unscaledTime() : world_.time();
    push(realtime ? realtime_ : scaled_,
         Entry{now + seconds, ++seq_, world_.frameCount(), index, slots_[index].generation});
}

void Scheduler::Invoke(Component& c, std::string op, double seconds) {
    if (!(seconds > 0.0)) seconds = 0.0;
    std::uint32_t index;
    if (!freeInvokes_.empty()) {
        index = freeInvokes_.back();
        freeInvokes_.pop_back();
    } else {
        index = static_cast<std::uint32_t>(invokes_.size());
        invokes_.push_back(InvokeRec{});
    }
    std::uint64_t seq = ++seq_;
    invokes_[index] = InvokeRec{Handle<Component>(&c), std::move(op), seq};
    push(scaled_, Entry{world_.time() + seconds, seq, world_.frameCount(), index, 0});
}

void Scheduler::runInvoke(std::uint32_t index) {
    InvokeRec rec = std::move(invokes_[index]);
    invokes_[index] = InvokeRec{};
    freeInvokes_.push_back(index);
    Component* c = rec.target.get();
    if (!c) return;  // destroyed: the call is cancelled
    if (rec.seq <= c->allInvokesCancelledBefore_) return;
    auto it = c->invokeCancelledBefore_.find(rec.op);
    if (it != c->invokeCancelledBefore_.end() && rec.seq <= it->second) return;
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

void Scheduler::runHeap(std::vector<Entry>& heap, double now) {
    const std::uint64_t frame = world_.frameCount();
    deferred_.clear();
    while (!heap.empty() && heap.front().due <= now + kTimeEpsilon) {
        std::pop_heap(heap.begin(), heap.end(), Later{});
        Entry e = heap.back();
        heap.pop_back();
        if (e.frame >= frame) {
            deferred_.push_back(e);  // made in this frame: runs in a later one
            continue;
        }
        if (e.generation == 0) {
            runInvoke(e.index);
        } else if (e.index < slots_.size() && slots_[e.index].inUse && slots_[e.index].generation == e.generation) {
            resume(e.index);
        }
    }
    for (const Entry& e : deferred_) push(heap, e);
}

void Scheduler::RunDue() {
    runHeap(scaled_, world_.time());
    runHeap(realtime_, world_.unscaledTime());
}

}  // namespace engine
