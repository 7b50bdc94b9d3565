// Running the scene's bindings of a widget event.
#include "engine/Log.h"
#include "engine/Widgets.h"

namespace engine::ui {

// Runs a widget event's bindings in order, each on its own: a dead target, an unknown operation, a
// missing argument or a failed call is logged and the next binding still runs. ARG is the event's
// value. Targets are looked up when their turn comes, so one destroyed by an earlier binding is
// noticed.
void RunBindings(const std::vector<CallBinding>& bindings, const Value& arg) {
    // An operation may change the widget that raised the event: run a copy.
    const std::vector<CallBinding> now = bindings;
    for (const auto& b : now) {
        Component* c = b.target.get();
        if (!c) {
            log::Error("a widget binding to '" + b.method +
                       "' names a component that no longer exists; skipped");
            continue;
        }
        const std::string who = c->gameObject().Path() + " " + c->GetClass().name + "." + b.method;
        const OpInfo* op = c->GetClass().Op(b.method);
        if (!op) {
            log::Error("a widget binding names " + who + ", which is not an operation; skipped");
            continue;
        }
        Value a;
        if (op->param != Value::Kind::None) {
            // The binding's own argument wins over the event's value.
            a = b.arg.kind != Value::Kind::None ? b.arg : arg;
            if (a.kind == Value::Kind::None) {
                log::Error("a widget binding to " + who +
                           " gives no argument, and the operation needs one; skipped");
                continue;
            }
        }
        // An empty string from Call means success.
        if (std::string err = reflect::Call(*c, *op, a); !err.empty())
            log::Error("a widget binding to " + who + ": the argument " + err + "; skipped");
    }
}

}  // namespace engine::ui
