#include "engine/Handle.h"

namespace engine {

HandleTable& HandleTable::table() {
    static HandleTable& t = *new HandleTable;  // outlives every static that holds a handle
    return t;
}

HandleTable::Id HandleTable::Add(void* target) {
    HandleTable& t = table();
    std::uint32_t index;
    if (!t.free_.empty()) {
        index = t.free_.back();
        t.free_.pop_back();
    } else {
        index = static_cast<std::uint32_t>(t.slots_.size());
        t.slots_.push_back(Slot{});
        view_ = View{t.slots_.data(), static_cast<std::uint32_t>(t.slots_.size())};
    }
    Slot& s = t.slots_[index];
    s.target = target;
    return Id{index, s.generation};
}

void HandleTable::Remove(Id id) {
    HandleTable& t = table();
    if (id.generation == 0 || id.index >= t.slots_.size()) return;
    Slot& s = t.slots_[id.index];
    if (s.generation != id.generation) return;
    s.target = nullptr;
    // Generations skip 0 so that a default handle never names a target.
    if (++s.generation == 0) s.generation = 1;
    t.free_.push_back(id.index);
}

}  // namespace engine
