/*
 * Gives a component its lifetime, its enabled flag and its timed work. Routines and delayed calls
 * are not kept here: their methods forward to the scheduler of the world that owns the component's
 * game object. They therefore need gameObject_ to be set, which GameObject::attach does right
 * after creation.
 */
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
    // Before awakening and after destruction only the flag changes; the world is told just for a
    // component between the two.
    if (awoken_ && !destroyed_) gameObject_->world().refreshLive(this);
}

void Component::StartRoutine(Routine routine) { gameObject_->world().scheduler().Start(*this, std::move(routine)); }

void Component::StopAllRoutines() { gameObject_->world().scheduler().CancelAll(*this); }

int Component::RunningRoutines() const { return gameObject_->world().scheduler().Running(*this); }

void Component::Invoke(std::string_view op, float seconds) {
    // The name is checked now, so a misspelt operation is logged at the call and nothing is
    // scheduled.
    if (!GetClass().Op(op)) {
        log::Error("Invoke: class " + GetClass().name + " has no operation '" + std::string(op) + "'");
        return;
    }
    gameObject_->world().scheduler().Invoke(*this, std::string(op), seconds);
}

void Component::CancelInvoke(std::string_view op) { gameObject_->world().scheduler().CancelInvokes(*this, &op); }

void Component::CancelInvoke() { gameObject_->world().scheduler().CancelInvokes(*this, nullptr); }

}  // namespace engine
