// `wildfang run` members of an animator: `param:NAME` and `state`.
#include "engine/Animator.h"
#include "engine/Runner.h"

namespace engine {

namespace {

// Null once the animator is destroyed. The accessors below call this each time they run, because a
// Place may still be held after its animator has gone.
Animator* alive(const Handle<Animator>& h) {
    return h.get();
}

// Fills OUT with a getter and a setter that capture a handle, and returns false for a member it
// does not know. The unchecked cast relies on the registration below, which ties this function to
// the Animator class.
bool animatorMember(Component& c, const std::string& member, runner::Place& out) {
    Handle<Animator> h(static_cast<Animator*>(&c));
    if (member.rfind("param:", 0) == 0) {
        // The prefix is six characters long, so `param:Open` leaves the name `Open`.
        std::string name = member.substr(6);
        if (!static_cast<Animator&>(c).HasParameter(name)) return false;
        out.get = [h, name] {
            Animator* a = alive(h);
            return a ? Value::Bool(a->GetBool(name)) : Value{};
        };
        out.set = [h, name](const Value& v) -> std::string {
            Animator* a = alive(h);
            if (!a) return "the animator was destroyed";
            if (!v.isNumber()) return "param:" + name + " takes true or false";
            // Zero clears the parameter and any other number sets it, so 2 counts as true.
            a->SetBool(name, v.asNumber() != 0);
            return {};
        };
        return true;
    }
    if (member == "state") {
        out.get = [h] {
            Animator* a = alive(h);
            return a ? Value::String(a->CurrentStateName()) : Value{};
        };
        out.set = [h](const Value& v) -> std::string {
            Animator* a = alive(h);
            if (!a) return "the animator was destroyed";
            std::string name;
            if (auto err = FieldTraits<std::string>::From(name, v); !err.empty())
                return "state " + err;
            // Tested before Play, so a wrong name comes back as an error text and nothing is
            // played.
            if (!a->HasState(name)) return "the animator has no state '" + name + "'";
            a->Play(name);
            return {};
        };
        return true;
    }
    return false;
}

}  // namespace

WF_RUNNER_EXTENSION(registerAnimatorMembers) {
    runner::RegisterMember(Animator::StaticClass(), animatorMember);
}

}  // namespace engine
