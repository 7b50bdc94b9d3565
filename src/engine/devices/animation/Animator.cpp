// Animator: parsing of the scene texts, parameters, and the state machine.
#include "engine/Animator.h"

#include <fmt/format.h>

#include <charconv>
#include <cmath>
#include <unordered_map>

#include "engine/Log.h"
#include "engine/NumberText.h"
#include "engine/Object.h"
#include "engine/Time.h"

namespace engine {

// values_ and live_ are derived from these three lists, so after a list is changed the machine
// needs a Rebuild before its tables match again.
WF_REFLECT(Animator) {
    WF_FIELDS(parameters, states, transitions);
    r.op("Rebuild", &Animator::Rebuild);
}

// ------------------------------------------------------------ scene texts

namespace {

// The result is a view into the caller's text and must not outlive it.
std::string_view trim(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
    return s;
}

// These characters have a meaning of their own in the scene texts. The check also catches
// leftovers: for "!a == true" parseCondition takes "a == true" as the name, and the spaces make it
// fail here.
bool validParameterName(std::string_view s) {
    return !s.empty() && s.find_first_of(" \t,!=") == std::string_view::npos;
}

// Finds KEYWORD as a whole word (spaces on both sides) in S, the last one.
std::size_t findWord(std::string_view s, std::string_view keyword) {
    // Padding both strings lets the word match at the very start or end of S. It also shifts
    // positions by one, so the hit is the index in S of the keyword's first letter: in "B after 2"
    // it is 2, and the caller's at + 5 lands just behind "after".
    const std::string padded = fmt::format(" {} ", keyword);
    const std::string hay = fmt::format(" {} ", s);
    std::size_t at = hay.rfind(padded);
    return at == std::string::npos ? std::string_view::npos
                                   : at;  // index into S of the space before
}

// Reads "!NAME" as wanting false, "NAME == true|false" as written, and a bare "NAME" as wanting
// true. Returns an empty string on success, otherwise the complaint, which ParseAnimatorTransition
// puts behind the quoted transition.
std::string parseCondition(std::string_view text, AnimatorCondition& out) {
    text = trim(text);
    if (text.empty()) return "a condition is empty";
    if (text.front() == '!') {
        out = {std::string(trim(text.substr(1))), false};
    } else if (auto eq = text.find("=="); eq != std::string_view::npos) {
        std::string_view value = trim(text.substr(eq + 2));
        if (value != "true" && value != "false")
            return "condition '" + std::string(text) + "' must compare with true or false";
        out = {std::string(trim(text.substr(0, eq))), value == "true"};
    } else {
        out = {std::string(text), true};
    }
    if (!validParameterName(out.parameter))
        return "condition '" + std::string(text) + "' does not name a parameter";
    return {};
}

std::string fmtSeconds(double s) {
    return NumberText(s, 7);
}

}  // namespace

// OUT is written only on success. Without "=" the default is false, so "Open" and "Open = false"
// give the same parameter.
std::string ParseAnimatorParameter(std::string_view text, AnimatorParameter& out) {
    std::string_view name = trim(text);
    bool value = false;
    if (auto eq = name.find('='); eq != std::string_view::npos) {
        std::string_view v = trim(name.substr(eq + 1));
        if (v != "true" && v != "false")
            return "parameter '" + std::string(text) + "': the default must be true or false";
        value = v == "true";
        name = trim(name.substr(0, eq));
    }
    if (!validParameterName(name))
        return "parameter '" + std::string(text) + "' must be NAME, NAME = true or NAME = false";
    out = {std::string(name), value};
    return {};
}

// Takes the text apart from the right: first "after", then "when", and what remains is the target
// state. "Idle -> Run when go, !hurt after 0.5" gives after = 0.5, then the conditions go = true
// and hurt = false, then to = "Run". The parts are collected in a local, so OUT keeps its old
// value on any error.
std::string ParseAnimatorTransition(std::string_view text, AnimatorTransition& out) {
    const std::string quoted = "transition '" + std::string(text) + "'";
    auto arrow = text.find("->");
    if (arrow == std::string_view::npos)
        return quoted + " must read FROM -> TO [when CONDITIONS] [after SECONDS]";
    AnimatorTransition t;
    std::string_view from = trim(text.substr(0, arrow));
    std::string_view rest = trim(text.substr(arrow + 2));
    if (from.empty())
        return quoted + " has no state to start from (a state name, or * for any state)";
    if (from != "*") t.from = std::string(from);

    if (auto at = findWord(rest, "after"); at != std::string_view::npos) {
        std::string_view number = trim(rest.substr(at + 5));
        double seconds = -1;
        auto [end, ec] = std::from_chars(number.data(), number.data() + number.size(), seconds);
        // The end check refuses trailing text such as "2s". from_chars also accepts "inf" and
        // "nan", which the isfinite test turns away.
        if (ec != std::errc() || end != number.data() + number.size() || !std::isfinite(seconds) ||
            seconds < 0)
            return quoted + ": 'after' takes a number of seconds, 0 or more";
        t.after = seconds;
        rest = trim(rest.substr(0, at));
    }
    if (auto at = findWord(rest, "when"); at != std::string_view::npos) {
        std::string_view conditions = rest.substr(at + 4);
        rest = trim(rest.substr(0, at));
        std::size_t start = 0;
        // The <= matters: after a trailing comma start equals the size, and one more round hands
        // parseCondition an empty text, which it reports as an error.
        while (start <= conditions.size()) {
            std::size_t comma = conditions.find(',', start);
            std::string_view one = conditions.substr(
                start, comma == std::string_view::npos ? std::string_view::npos : comma - start);
            AnimatorCondition c;
            if (auto err = parseCondition(one, c); !err.empty()) return quoted + ": " + err;
            t.conditions.push_back(std::move(c));
            if (comma == std::string_view::npos) break;
            start = comma + 1;
        }
    }
    if (rest.empty()) return quoted + " has no state to go to";
    t.to = std::string(rest);
    // after is tested for presence, not for its value, so "after 0" alone is enough.
    if (t.conditions.empty() && !t.after)
        return quoted + " needs a condition ('when ...') or an exit time ('after S')";
    out = std::move(t);
    return {};
}

// "= false" is left out because ParseAnimatorParameter reads a bare name as false.
std::string FormatAnimatorParameter(const AnimatorParameter& p) {
    return p.name + (p.defaultValue ? " = true" : "");
}

// Writes the syntax ParseAnimatorTransition reads, with the conditions before the exit time, since
// the parser cuts "after" off the end first.
std::string FormatAnimatorTransition(const AnimatorTransition& t) {
    std::string s = (t.anyState() ? std::string("*") : t.from) + " -> " + t.to;
    for (std::size_t i = 0; i < t.conditions.size(); ++i) {
        s += i == 0 ? " when " : ", ";
        s += (t.conditions[i].value ? "" : "!") + t.conditions[i].parameter;
    }
    if (t.after) s += " after " + fmtSeconds(*t.after);
    return s;
}

std::string FieldTraits<AnimatorParameter>::From(AnimatorParameter& out, const Value& v) {
    if (v.kind != Value::Kind::String) return KindMismatch(Value::Kind::String, v);
    return ParseAnimatorParameter(v.str, out);
}

std::string FieldTraits<AnimatorTransition>::From(AnimatorTransition& out, const Value& v) {
    if (v.kind != Value::Kind::String) return KindMismatch(Value::Kind::String, v);
    // Every copy of a creature's template writes the same transitions: each
    // text is read once per run.
    thread_local std::unordered_map<std::string, AnimatorTransition> read;
    // Parsing depends on the text alone, so a stored result can be copied for any animator. State
    // and parameter names are checked later, per animator, in Rebuild.
    if (auto it = read.find(v.str); it != read.end()) {
        out = it->second;
        return {};
    }
    std::string err = ParseAnimatorTransition(v.str, out);
    // Only successes are stored; a faulty text is parsed again each time and so reports its error
    // each time.
    if (err.empty()) read.emplace(v.str, out);
    return err;
}

// ------------------------------------------------------------ the machine

namespace {
// CurrentStateName returns a reference, so its answer for "no state" must outlive the call.
const std::string kNoState;
}

// A call such as SetBool may have built the machine already; building again here would throw away
// the values set since.
void Animator::Awake() {
    if (!built_) Rebuild();
}

// Turns the lists into index-based tables and starts over: parameters return to their defaults,
// and the first state becomes current with its time at zero. The parameters must come first,
// because each compiled condition stores a position in values_.
void Animator::Rebuild() {
    built_ = true;
    const std::string who = "Animator " + gameObject().Path();
    values_.clear();
    for (const auto& p : parameters) {
        if (findParam(p.name)) {
            log::Error(who + ": parameter '" + p.name +
                       "' is declared twice; the first one counts");
            continue;
        }
        values_.push_back({p.name, p.defaultValue});
    }
    live_.clear();
    for (const auto& t : transitions) {
        Compiled c;
        std::string wrong;
        // -1 stands for "any state" here but also for "not found", so the test below asks
        // anyState() again to tell them apart.
        c.from = t.anyState() ? -1 : stateIndex(t.from);
        int to = stateIndex(t.to);
        if (!t.anyState() && c.from < 0)
            wrong = "state '" + t.from + "'";
        else if (to < 0)
            wrong = "state '" + t.to + "'";
        c.to = static_cast<std::size_t>(to);
        for (const auto& cond : t.conditions) {
            const Param* p = findParam(cond.parameter);
            // Only the first undeclared name is reported, with states ahead of parameters.
            if (!p && wrong.empty()) wrong = "parameter '" + cond.parameter + "'";
            if (p)
                c.conditions.emplace_back(static_cast<std::size_t>(p - values_.data()), cond.value);
        }
        if (!wrong.empty()) {
            log::Error(who + ": transition '" + FormatAnimatorTransition(t) + "' names " + wrong +
                       ", which is not declared; the transition is left out");
            continue;
        }
        // -1 means no exit time; holds() looks at the time only when after is 0 or more.
        c.after = t.after ? *t.after : -1.0;
        live_.push_back(std::move(c));
    }
    current_ = 0;
    stateTime_ = 0.0;
}

// Lets the const queries work before Awake has run. Rebuild sets built_ itself, so this builds at
// most once.
void Animator::ensureBuilt() const {
    if (!built_) const_cast<Animator*>(this)->Rebuild();
}

Animator::Param* Animator::findParam(std::string_view name) const {
    for (auto& p : values_)
        if (p.name == name) return &p;
    return nullptr;
}

// The first match wins, so a state listed twice is only ever found at its first position.
int Animator::stateIndex(std::string_view name) const {
    for (std::size_t i = 0; i < states.size(); ++i)
        if (states[i] == name) return static_cast<int>(i);
    return -1;
}

bool Animator::HasParameter(std::string_view name) const {
    ensureBuilt();
    return findParam(name) != nullptr;
}

bool Animator::GetBool(std::string_view name) const {
    ensureBuilt();
    if (const Param* p = findParam(name)) return p->value;
    log::Warning("Animator " + gameObject().Path() + ": parameter '" + std::string(name) +
                 "' does not exist");
    return false;
}

void Animator::SetBool(std::string_view name, bool value) {
    ensureBuilt();
    if (Param* p = findParam(name)) {
        p->value = value;
        return;
    }
    log::Warning("Animator " + gameObject().Path() + ": parameter '" + std::string(name) +
                 "' does not exist");
}

bool Animator::HasState(std::string_view name) const {
    return stateIndex(name) >= 0;
}

// The reference points into states and is good only until that list changes.
const std::string& Animator::CurrentStateName() const {
    ensureBuilt();
    return current_ < states.size() ? states[current_] : kNoState;
}

bool Animator::IsInState(std::string_view name) const {
    ensureBuilt();
    return current_ < states.size() && states[current_] == name;
}

// Enters the state without looking at transitions or conditions. Playing the current state again
// restarts its time, which delays its "after" transitions; an unknown name changes nothing.
bool Animator::Play(std::string_view state) {
    ensureBuilt();
    int i = stateIndex(state);
    if (i < 0) {
        log::Error("Animator " + gameObject().Path() + ": there is no state '" +
                   std::string(state) + "'");
        return false;
    }
    current_ = static_cast<std::size_t>(i);
    stateTime_ = 0.0;
    return true;
}

bool Animator::holds(const Compiled& t) const {
    // A small tolerance so that 30 frames of 1/60 s make an "after 0.5".
    if (t.after >= 0.0 && stateTime_ + 1e-6 < t.after) return false;
    // All conditions must match; with none, the exit time alone decides.
    for (const auto& [param, want] : t.conditions)
        if (values_[param].value != want) return false;
    return true;
}

// Takes at most one transition per call, so a chain of states needs a frame for each step. Without
// states there is nothing to do.
void Animator::Update() {
    ensureBuilt();
    if (current_ >= states.size()) return;
    stateTime_ += Time::deltaTime();
    const int current = static_cast<int>(current_);
    // Pass 0 tries the any-state transitions, pass 1 those of the current state, each in list
    // order, so an any-state transition wins over an ordinary one listed earlier. Pass 0 skips
    // those leading to the current state; otherwise one whose conditions stay true would re-enter
    // it every frame and keep its time at zero.
    for (int pass = 0; pass < 2; ++pass) {
        for (const auto& t : live_) {
            bool candidate =
                pass == 0 ? (t.from < 0 && static_cast<int>(t.to) != current) : t.from == current;
            // live_ keeps indices from the last Rebuild, so the target is checked against states
            // as it is now.
            if (candidate && t.to < states.size() && holds(t)) {
                current_ = t.to;
                stateTime_ = 0.0;
                return;
            }
        }
    }
}

}  // namespace engine
