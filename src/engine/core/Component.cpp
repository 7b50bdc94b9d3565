#include "engine/Component.h"

#include "Scheduler.h"
#include "engine/Log.h"
#include "engine/Reflect.h"
#include "engine/World.h"

namespace engine {

const ClassInfo& Component::StaticClass() {
    static const ClassInfo info = [] {
        ClassInfo c;
        c.name = "Component";
        c.isInstance = [](const Component&) { return true; };
        return c;
    }();
    return info;
}

Component::~Component() { HandleTable::Remove(id_); }

void Component::SetEnabled(bool e) {
    if (enabled_ == e) return;
    enabled_ = e;
    if (awoken_ && !destroyed_) gameObject_->world().refreshLive(this);
}

void Component::StartRoutine(Routine routine) { gameObject_->world().scheduler().Start(*this, std::move(routine)); }

void Component::StopAllRoutines() {
    auto list = routines_;
    for (std::uint32_t slot : list) gameObject_->world().scheduler().Cancel(slot);
}

void Component::Invoke(std::string_view op, float seconds) {
    if (!GetClass().Op(op)) {
        log::Error("Invoke: class " + GetClass().name + " has no operation '" + std::string(op) + "'");
        return;
    }
    gameObject_->world().scheduler().Invoke(*this, std::string(op), seconds);
}

void Component::CancelInvoke(std::string_view op) {
    invokeCancelledBefore_[std::string(op)] = gameObject_->world().scheduler().NextSequence();
}

void Component::CancelInvoke() { allInvokesCancelledBefore_ = gameObject_->world().scheduler().NextSequence(); }

}  // namespace engine
