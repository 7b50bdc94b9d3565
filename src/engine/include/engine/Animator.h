#pragma once
// Animator: boolean parameters by name and a small state machine whose
// current state (of its one layer, the "first layer") game code can ask for.
//
// Scene data, three lists of text:
//
//   { "class": "Animator",
//     "parameters":  ["isRun", "speedrun", "isidle = true"],
//     "states":      ["idle", "walk", "run", "bite 0"],
//     "transitions": ["idle -> walk when isRun",
//                     "walk -> run when isRun, speedrun",
//                     "walk -> idle when !isRun",
//                     "* -> bite 0 when isBite",
//                     "bite 0 -> idle after 0.5"] }
//
// - parameters: "NAME" (starts false), "NAME = true" or "NAME = false".
//   Names are exact and case-sensitive: "isRun" and "isrun" are two
//   parameters.
// - states: state names (they may hold spaces). The first is the state the
//   machine starts in.
// - transitions: "FROM -> TO [when COND, COND...] [after SECONDS]". FROM is a
//   state or "*" (any state; such a transition never re-enters the state it
//   leads to). COND is "NAME" (the parameter is true), "!NAME" (false),
//   "NAME == true" or "NAME == false"; every condition must hold. "after S"
//   holds once the current state has lasted S seconds: an exit after a
//   duration. A transition needs at least one condition or an "after".
//
// Once per frame, in its Update and with the scaled frame time, the animator
// adds the frame's time to the time in the current state and then takes the
// first transition that holds: the "*" transitions first, then those of the
// current state, each group in the order listed. At most one transition is
// taken per frame; entering a state restarts its time at 0. At time scale 0
// conditions are still checked but no time passes.
//
// A text that does not parse fails the scene load; a transition that names a
// state or parameter that is not declared is reported (error line) when the
// animator is created, and left out.
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/Component.h"
#include "engine/Reflect.h"

namespace engine {

struct AnimatorParameter {
    std::string name;
    bool defaultValue = false;
    bool operator==(const AnimatorParameter&) const = default;
};

struct AnimatorCondition {
    std::string parameter;
    bool value = true;
    bool operator==(const AnimatorCondition&) const = default;
};

struct AnimatorTransition {
    std::string from;  // empty for "*"
    std::string to;
    std::vector<AnimatorCondition> conditions;
    std::optional<double> after;  // seconds in the current state
    bool anyState() const { return from.empty(); }
    bool operator==(const AnimatorTransition&) const = default;
};

// Parsing of the scene texts; an empty string on success, else what is wrong.
std::string ParseAnimatorParameter(std::string_view text, AnimatorParameter& out);
std::string ParseAnimatorTransition(std::string_view text, AnimatorTransition& out);
std::string FormatAnimatorParameter(const AnimatorParameter& p);
std::string FormatAnimatorTransition(const AnimatorTransition& t);

template <>
struct FieldTraits<AnimatorParameter> {
    static TypeDesc Type() { return {Value::Kind::String}; }
    static Value To(const AnimatorParameter& v) {
        return Value::String(FormatAnimatorParameter(v));
    }
    static std::string From(AnimatorParameter& out, const Value& v);
};

template <>
struct FieldTraits<AnimatorTransition> {
    static TypeDesc Type() { return {Value::Kind::String}; }
    static Value To(const AnimatorTransition& v) {
        return Value::String(FormatAnimatorTransition(v));
    }
    static std::string From(AnimatorTransition& out, const Value& v);
};

class Animator final : public Component {
    WF_COMPONENT(Animator, Component)
public:
    // Scene data (see the top of this file). Changing them after creation
    // takes effect at the next Rebuild().
    std::vector<AnimatorParameter> parameters;
    std::vector<std::string> states;
    std::vector<AnimatorTransition> transitions;

    // The value of a boolean parameter; false, with a warning line, for a
    // parameter that does not exist.
    bool GetBool(std::string_view name) const;
    // Sets a boolean parameter; a parameter that does not exist gets a
    // warning line and nothing changes.
    void SetBool(std::string_view name, bool value);
    bool HasParameter(std::string_view name) const;

    // The current state of the first layer ("" when there are no states).
    const std::string& CurrentStateName() const;
    bool IsInState(std::string_view name) const;
    // Seconds of scaled time since the current state was entered.
    double CurrentStateTime() const { return stateTime_; }
    bool HasState(std::string_view name) const;
    // Puts the machine in STATE at once, its time at 0. False, with an
    // error line, for a state that does not exist.
    bool Play(std::string_view state);

    // Checks the scene data, resets every parameter to its default and
    // enters the first state. Runs at creation (or at the first call above,
    // for an animator whose object has not been active yet).
    void Rebuild();

    void Awake() override;
    void Update() override;

private:
    struct Param {
        std::string name;
        bool value = false;
    };
    // A transition that passed the checks, with its names looked up.
    struct Compiled {
        int from = -1;  // -1 for any state
        std::size_t to = 0;
        std::vector<std::pair<std::size_t, bool>> conditions;  // parameter index, value wanted
        double after = -1.0;                                   // < 0: no exit time
    };
    void ensureBuilt() const;
    Param* findParam(std::string_view name) const;
    int stateIndex(std::string_view name) const;
    bool holds(const Compiled& t) const;

    // Built from the scene data on first need; mutable so that the const
    // queries can build an animator that has not been created yet.
    mutable bool built_ = false;
    mutable std::vector<Param> values_;
    mutable std::vector<Compiled> live_;
    mutable std::size_t current_ = 0;
    mutable double stateTime_ = 0.0;
};

}  // namespace engine
