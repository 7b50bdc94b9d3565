// Contact and trigger events: which pairs raise them, their begin / persist /
// end sequence over many steps, what they tell the receiver, and what
// happens when callbacks or game code take a collider away mid-touch.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/Engine.h"

namespace {

using namespace engine;

// Keeps one line per event its object receives: "Enter Ground",
// "TriggerStay Gate", ...; and the last event's details.
class PhysEventLog final : public Component {
    WF_COMPONENT(PhysEventLog, Component)
public:
    // Grows until a test clears it, usually through TakeStep, so that each step's events can be
    // told apart.
    std::vector<std::string> lines;
    // These and lastContacts are overwritten by an event of any kind, an exit included, so they
    // describe the final entry of lines.
    std::string lastCollider, lastBody;  // object names; "" for no body
    std::vector<ContactPoint> lastContacts;

    void OnCollisionEnter(const Collision& h) override { note("Enter", h); }
    void OnCollisionStay(const Collision& h) override { note("Stay", h); }
    void OnCollisionExit(const Collision& h) override { note("Exit", h); }
    void OnTriggerEnter(const Collision& h) override { note("TriggerEnter", h); }
    void OnTriggerStay(const Collision& h) override { note("TriggerStay", h); }
    void OnTriggerExit(const Collision& h) override { note("TriggerExit", h); }

private:
    // The line names h.gameObject, which for a collider on a child of a body is the body's object;
    // the collider's own object goes into lastCollider. A foot under a walker thus logs as "Stay
    // Walker" with lastCollider "FootL".
    void note(const char* kind, const Collision& h) {
        lines.push_back(std::string(kind) + " " + h.gameObject->name);
        lastCollider = h.collider->gameObject().name;
        // The other side has no body when it is static, as the ground is, so the pointer is tested
        // before it is followed.
        lastBody = h.rigidbody ? h.rigidbody->gameObject().name : "";
        lastContacts = h.contacts;
    }
};
WF_REFLECT(PhysEventLog) {}

// Destroys its own object when a contact begins.
class DestroySelfOnContact final : public Component {
    WF_COMPONENT(DestroySelfOnContact, Component)
public:
    // Runs inside the physics callback, while the pair is still being reported. The object
    // outlives the call and is gone by the end of the frame.
    void OnCollisionEnter(const Collision&) override { Destroy(&gameObject()); }
};
WF_REFLECT(DestroySelfOnContact) {}

// Takes the other side's collider and body away when a contact begins, as a
// creature does with a person it catches.
class DestroyOtherColliderOnContact final : public Component {
    WF_COMPONENT(DestroyOtherColliderOnContact, Component)
public:
    void OnCollisionEnter(const Collision& h) override {
        // The collider goes first and the body second, both within the one callback, so the other
        // side's own report of this contact comes when its parts are already marked for removal.
        Destroy(h.collider);
        Destroy(h.rigidbody);
    }
};
WF_REFLECT(DestroyOtherColliderOnContact) {}

// Shared scene builder for the tests below. Each test gets a fresh World, puts objects into it
// with the helpers and advances it with Step. A collider without a Rigidbody on its object or a
// parent is static; Body makes it dynamic, or kinematic on request.
class PhysicsEvents : public ::testing::Test {
public:
    void SetUp() override { log::Clear(); }

    GameObject* Make(const std::string& name, Vec3 position, Transform* parent = nullptr) {
        GameObject* o = world.CreateObject(name, parent);
        // Sets the world position after parenting, so positions passed for children are not
        // relative to the parent: a foot at y = 1.5 under a walker at y = 2 ends up at local y =
        // -0.5.
        o->transform.SetPosition(position);
        return o;
    }
    BoxCollider* Box(GameObject* o, Vec3 size, bool trigger = false) {
        auto* c = o->AddComponent<BoxCollider>();
        c->SetSize(size);
        c->SetTrigger(trigger);
        return c;
    }
    SphereCollider* Ball(GameObject* o, float radius, bool trigger = false) {
        auto* c = o->AddComponent<SphereCollider>();
        c->SetRadius(radius);
        c->SetTrigger(trigger);
        return c;
    }
    Rigidbody* Body(GameObject* o, bool kinematic = false) {
        auto* b = o->AddComponent<Rigidbody>();
        b->SetKinematic(kinematic);
        return b;
    }
    // Components on one object are called in the order they were added, so where a test places its
    // Log call among the others can matter.
    PhysEventLog* Log(GameObject* o) { return o->AddComponent<PhysEventLog>(); }
    GameObject* Ground() {
        // The box is 1 m thick and centred at y = -0.5, which puts its top face at y = 0. It
        // reaches 20 m from the origin along x and z.
        GameObject* g = Make("Ground", Vec3(0, -0.5f, 0));
        Box(g, Vec3(40, 1, 40));
        return g;
    }
    // 0.02 s of game time. The tests count steps on the basis that one call yields one round of
    // contact events.
    void Step() { world.Frame(0.02); }

    World world;
};

// What LOG received about OTHER since it was last cleared, as one word ("-"
// for nothing).
std::string Heard(const PhysEventLog& log, const std::string& other) {
    // Several events about the same object within one step are joined with "+", as in
    // "Enter+Stay", so a doubled event shows up as a word that no expected sequence contains.
    std::string word;
    for (const std::string& line : log.lines) {
        // Splits at the first space: kinds contain none, so the rest of the line is the whole
        // object name and has to match OTHER exactly.
        auto space = line.find(' ');
        if (line.substr(space + 1) != other) continue;
        word += (word.empty() ? "" : "+") + line.substr(0, space);
    }
    return word.empty() ? "-" : word;
}

std::string TakeStep(PhysEventLog& log, const std::string& other) {
    // The word is built before the log is emptied. The clearing drops lines about other objects
    // too, so a log that is asked about two objects per step must use Heard for both and be
    // cleared afterwards.
    std::string word = Heard(log, other);
    log.lines.clear();
    return word;
}

// The per-step words with repeats folded: "- Enter Stay Exit -".
std::string Fold(const std::vector<std::string>& words) {
    // Drops a word equal to the one just before it: "-", "-", "Enter", "Stay", "Stay", "Exit"
    // gives "- Enter Stay Exit". A word that comes back later is kept, so a second touch would
    // show. How long a state lasted is lost, and tests that care count it separately.
    std::string out;
    std::string last;
    for (const std::string& w : words) {
        if (w == last) continue;
        out += (out.empty() ? "" : " ") + w;
        last = w;
    }
    return out;
}

// ------------------------------------------------------------ which pairs, in what sequence

struct PairCase {
    // Doubles as the test's name suffix, so it has to be unique in the table and made of letters
    // and digits.
    const char* name;
    // Builds the scene; returns the two objects whose events are compared.
    std::function<std::pair<GameObject*, GameObject*>(PhysicsEvents&)> build;
    // Game code before step N.
    std::function<void(GameObject* a, GameObject* b, int step)> drive;
    // Number of 0.02 s steps: 100 is two seconds. It has to leave room after the last driven
    // change for the closing "-" to appear.
    int steps;
    const char* expected;  // folded sequence, the same for both objects
};

// GoogleTest finds this overload by argument lookup and uses it in failure messages; without it
// the case would be printed as raw bytes.
void PrintTo(const PairCase& c, std::ostream* os) {
    *os << c.name;
}

class PairSequence : public PhysicsEvents, public ::testing::WithParamInterface<PairCase> {};

// Records one word per step for each side about the other, then compares the folded course with
// the table and the two unfolded courses with each other. The second comparison is what catches an
// event that reaches one object a step late.
TEST_P(PairSequence, BothObjectsSeeOneBeginThenPersistsThenOneEnd) {
    const PairCase& pc = GetParam();
    auto [a, b] = pc.build(*this);
    // The logs go on after the scene is built and before the first step, so no event can be
    // missed. They sit on the very objects that build returned, which may be a child rather than
    // the object holding the body.
    PhysEventLog* logA = Log(a);
    PhysEventLog* logB = Log(b);
    std::vector<std::string> seenA, seenB;
    int persists = 0;
    for (int step = 0; step < pc.steps; ++step) {
        // The change is made before the step, so its effect is expected in this step's word. A
        // null drive leaves the scene to physics alone.
        if (pc.drive) pc.drive(a, b, step);
        Step();
        seenA.push_back(TakeStep(*logA, b->name));
        seenB.push_back(TakeStep(*logB, a->name));
        // Counts the steps with a persist event, since folding hides how many there were; a touch
        // that flickered out after one step would otherwise look the same as a lasting one.
        persists += seenA.back().find("Stay") != std::string::npos;
    }
    EXPECT_EQ(Fold(seenA), pc.expected);
    EXPECT_EQ(seenA, seenB) << "both objects get each event in the same step";
    if (std::string(pc.expected).find("Stay") != std::string::npos) {
        EXPECT_GE(persists, 10);
    }
}

// A box 1 m on a side resting on the ground stands at y = 0.5.
const PairCase kPairCases[] = {
    {"DynamicOnDynamic",
     [](PhysicsEvents& t) {
         // Lower also rests on the ground, but those events do not show: TakeStep is asked about
         // the other object of the pair only. Upper starts with 1.5 m of air between its underside
         // and Lower's top.
         t.Ground();
         GameObject* lower = t.Make("Lower", Vec3(0, 0.5f, 0));
         t.Box(lower, Vec3(1));
         t.Body(lower);
         GameObject* upper = t.Make("Upper", Vec3(0, 3, 0));
         t.Box(upper, Vec3(1));
         t.Body(upper);
         return std::pair{upper, lower};
     },
     [](GameObject* a, GameObject*, int step) {
         // 30 steps, 0.6 s, remain after the lift, too short a time to fall back from y = 20, so
         // the sequence ends with "-" and not with a second Enter.
         if (step == 70) a->transform.SetPosition(Vec3(0, 20, 0));  // lifted away by game code
     },
     100, "- Enter Stay Exit -"},
    {"DynamicOnKinematic",
     [](PhysicsEvents& t) {
         GameObject* platform = t.Make("Platform", Vec3(0, 0, 0));
         t.Box(platform, Vec3(4, 0.2f, 4));
         t.Body(platform, true);
         GameObject* box = t.Make("Crate", Vec3(0, 2, 0));
         t.Box(box, Vec3(1));
         t.Body(box);
         return std::pair{box, platform};
     },
     [](GameObject*, GameObject* platform, int step) {
         // Moves 0.25 m per step. The platform's trailing edge starts at x = -2, so after 10 steps
         // it has reached x = 0.5, the far side of a crate still standing at the origin, and
         // support is gone.
         if (step >= 60) platform->transform.Translate(Vec3(0.25f, 0, 0));  // slides out from under
     },
     120, "- Enter Stay Exit -"},
    {"DynamicOnStatic",
     [](PhysicsEvents& t) {
         GameObject* ground = t.Ground();
         GameObject* box = t.Make("Crate", Vec3(0, 2, 0));
         t.Box(box, Vec3(1));
         t.Body(box);
         return std::pair{box, ground};
     },
     [](GameObject* a, GameObject*, int step) {
         // The crate has landed long before step 80, which gives the persists their count. The
         // jump breaks the contact without any upward push from physics.
         if (step == 80) a->transform.SetPosition(Vec3(0, 20, 0));
     },
     110, "- Enter Stay Exit -"},
    {"DynamicFallingThroughTrigger",
     [](PhysicsEvents& t) {
         // The gate fills y from -1 to 1, so the ball of radius 0.5 overlaps it while its centre
         // is between y = 1.5 and -1.5. There is no ground below, so it falls on out of the
         // trigger.
         GameObject* gate = t.Make("Gate", Vec3(0, 0, 0));
         t.Box(gate, Vec3(3, 2, 3), true);
         GameObject* ball = t.Make("Ball", Vec3(0, 4, 0));
         t.Ball(ball, 0.5f);
         t.Body(ball);
         return std::pair{ball, gate};
     },
     nullptr, 80, "- TriggerEnter TriggerStay TriggerExit -"},
    {"KinematicThroughStaticTrigger",
     [](PhysicsEvents& t) {
         // The walker advances 0.1 m per step from x = -5 and ends at x = 5. It overlaps the gate
         // between x = -1.5 and 1.5, about 30 steps, well above the 10 persists required.
         GameObject* gate = t.Make("Gate", Vec3(0, 0, 0));
         t.Box(gate, Vec3(2, 2, 2), true);
         GameObject* walker = t.Make("Walker", Vec3(-5, 0, 0));
         t.Ball(walker, 0.5f);
         t.Body(walker, true);
         return std::pair{walker, gate};
     },
     [](GameObject* a, GameObject*, int) { a->transform.Translate(Vec3(0.1f, 0, 0)); }, 100,
     "- TriggerEnter TriggerStay TriggerExit -"},
    {"KinematicTriggerOverStaticSolid",
     [](PhysicsEvents& t) {
         GameObject* wall = t.Make("Wall", Vec3(0, 0, 0));
         t.Box(wall, Vec3(1, 2, 2));
         GameObject* car = t.Make("Car", Vec3(-5, 0, 0));
         // The body is on the car, the trigger on its child. The sensor counts as part of a
         // kinematic body, which is what lets it raise events against a static wall.
         t.Body(car, true);
         GameObject* sensor =
             t.Make("Sensor", Vec3(-5, 0, 1), &car->transform);  // a trigger riding on the car
         // Replaces the position given to Make: the sensor rides at z = 0.5, spanning z from 0 to
         // 1, within the wall's -1 to 1. It meets the wall while the car is between x = -1 and 1.
         sensor->transform.SetLocalPosition(Vec3(0, 0, 0.5f));
         t.Box(sensor, Vec3(1), true);
         return std::pair{sensor, wall};
     },
     [](GameObject* sensor, GameObject*, int) {
         // Moving the parent checks that the trigger's place in physics follows its object's world
         // transform, although the sensor's own local position stays as it was.
         sensor->transform.Parent()->Translate(Vec3(0.1f, 0, 0));  // the car moves, not the sensor
     },
     100, "- TriggerEnter TriggerStay TriggerExit -"},
    {"DynamicHoveringByAStaticFace",  // 6 mm off a slanted face: inside Bullet's contact margin,
                                      // yet apart
     [](PhysicsEvents& t) {
         GameObject* block = t.Make("Block", Vec3(0, 0, 0));
         // The turn points a face along (1, 1, 0), the direction the ball is placed in. That face
         // is 0.5 from the centre and the ball's radius is 0.5, so at a distance of 1.006 a gap of
         // 0.006 remains.
         block->transform.SetEulerAngles(Vec3(0, 0, 45));
         t.Box(block, Vec3(1));
         GameObject* ball = t.Make("Ball", glm::normalize(Vec3(1, 1, 0)) * 1.006f);
         t.Ball(ball, 0.5f);
         // Without gravity the ball keeps its 6 mm gap for all 40 steps; a falling ball would
         // close it and raise a real contact.
         t.Body(ball)->SetUseGravity(false);
         return std::pair{ball, block};
     },
     nullptr, 40, "-"},
    {"StaticTriggerOnStaticSolid",
     [](PhysicsEvents& t) {
         // The gate reaches down to y = -1 and so overlaps the ground from the start. Neither side
         // has a body, and two static colliders raise nothing, trigger or not.
         GameObject* ground = t.Ground();
         GameObject* gate = t.Make("Gate", Vec3(0, 0, 0));
         t.Box(gate, Vec3(2, 2, 2), true);
         return std::pair{gate, ground};
     },
     nullptr, 40, "-"},
    {"KinematicThroughStaticSolid",
     [](PhysicsEvents& t) {
         // The walker goes from x = -3 to 3, straight through the wall. Without a trigger or a
         // dynamic body in the pair there is no event, however deep the overlap.
         GameObject* wall = t.Make("Wall", Vec3(0, 0, 0));
         t.Box(wall, Vec3(1, 2, 2));
         GameObject* walker = t.Make("Walker", Vec3(-3, 0, 0));
         t.Ball(walker, 0.5f);
         t.Body(walker, true);
         return std::pair{walker, wall};
     },
     [](GameObject* a, GameObject*, int) { a->transform.Translate(Vec3(0.1f, 0, 0)); }, 60, "-"},
    // Settings changed while registered take effect at the next step, with
    // nothing moving.
    {"StaticTriggerGrowingOverStandingWalker",
     [](PhysicsEvents& t) {
         // The centres are 3 m apart and the radii add up to 1, so the two start well clear of
         // each other.
         GameObject* gate = t.Make("Gate", Vec3(0, 0, 0));
         t.Ball(gate, 0.5f, true);
         GameObject* walker = t.Make("Walker", Vec3(3, 0, 0));
         t.Ball(walker, 0.5f);
         t.Body(walker, true);
         return std::pair{walker, gate};
     },
     [](GameObject*, GameObject* gate, int step) {
         // With radius 4 the radii add up to 4.5, more than the 3 m between the centres, so the
         // overlap lasts from step 20 until the radius is set back at step 60. Neither object
         // moves in between.
         if (step == 20) gate->GetComponent<SphereCollider>()->SetRadius(4.0f);
         if (step == 60) gate->GetComponent<SphereCollider>()->SetRadius(0.5f);
     },
     80, "- TriggerEnter TriggerStay TriggerExit -"},
    {"BodyColliderCentreShiftedIntoTrigger",
     [](PhysicsEvents& t) {
         GameObject* gate = t.Make("Gate", Vec3(0, 0, 0));
         t.Box(gate, Vec3(2, 2, 2), true);
         GameObject* walker = t.Make("Walker", Vec3(-5, 0, 0));
         t.Ball(walker, 0.5f);
         t.Body(walker, true);
         return std::pair{walker, gate};
     },
     [](GameObject* walker, GameObject*, int step) {
         // Shifts the collider 5 m from its object, from x = -5 to the middle of the gate, while
         // the walker's transform stays put. Setting the centre back at step 60 ends the overlap.
         if (step == 20) walker->GetComponent<SphereCollider>()->SetCenter(Vec3(5, 0, 0));
         if (step == 60) walker->GetComponent<SphereCollider>()->SetCenter(Vec3(0));
     },
     80, "- TriggerEnter TriggerStay TriggerExit -"},
    {"KinematicThroughKinematic",
     [](PhysicsEvents& t) {
         // The same crossing as with the static wall, but with a kinematic body on both sides:
         // still no event, as neither is dynamic and neither is a trigger.
         GameObject* door = t.Make("Door", Vec3(0, 0, 0));
         t.Box(door, Vec3(1, 2, 2));
         t.Body(door, true);
         GameObject* walker = t.Make("Walker", Vec3(-3, 0, 0));
         t.Ball(walker, 0.5f);
         t.Body(walker, true);
         return std::pair{walker, door};
     },
     [](GameObject* a, GameObject*, int) { a->transform.Translate(Vec3(0.1f, 0, 0)); }, 60, "-"},
};

// Makes one test per table entry and names it after the entry, so that a failing pair can be
// recognised and run by itself.
INSTANTIATE_TEST_SUITE_P(Physics, PairSequence, ::testing::ValuesIn(kPairCases),
                         [](const ::testing::TestParamInfo<PairCase>& info) {
                             return std::string(info.param.name);
                         });

// ------------------------------------------------------------ trigger overlap by shape

// A shape placed in the world: a box (size), a sphere (radius) or a capsule
// (radius, height, direction).
struct ShapeSpec {
    // The tables fill this struct by position, so the order of the fields matters. Entries for one
    // shape still pass placeholder values for the fields it ignores whenever they need to reach
    // position or euler.
    char kind;  // 'b', 's', 'c'
    Vec3 size{1};
    // The height is the capsule's full length, caps included: height 3 with radius 0.5 puts the
    // tip 1.5 from the centre, so a sphere of radius 0.5 touches it at a distance of 2.
    float radius = 0.5f, height = 2.0f;
    // The capsule's long axis: 0 for x, 1 for y, 2 for z.
    int direction = 1;
    Vec3 position{0}, euler{0};
};

// Places the object as well, overriding the position Make gave it, and returns the common base
// class so the caller can turn any shape into a trigger. A kind other than 'b' or 's' is built as
// a capsule.
Collider* AddShape(GameObject* o, const ShapeSpec& s) {
    o->transform.SetPosition(s.position);
    o->transform.SetEulerAngles(s.euler);
    switch (s.kind) {
        case 'b': {
            auto* c = o->AddComponent<BoxCollider>();
            c->SetSize(s.size);
            return c;
        }
        case 's': {
            auto* c = o->AddComponent<SphereCollider>();
            c->SetRadius(s.radius);
            return c;
        }
        default: {
            auto* c = o->AddComponent<CapsuleCollider>();
            c->SetRadius(s.radius);
            c->SetHeight(s.height);
            c->SetDirection(s.direction);
            return c;
        }
    }
}

struct OverlapPairCase {
    const char* name;
    ShapeSpec trigger, walker;
    // For example, a capsule of radius 0.3 along a box edge at (1, 1): with its axis at 1.205 in x
    // and y it is 0.205 × 1.414 = 0.29 from the edge, so touching; at 1.22 it is 0.311 away, so
    // apart.
    bool touching;
};

void PrintTo(const OverlapPairCase& c, std::ostream* os) {
    *os << c.name;
}

class TriggerOverlapByShape : public PhysicsEvents,
                              public ::testing::WithParamInterface<OverlapPairCase> {};

// A single step is enough: shapes that overlap from the beginning raise the begin event in the
// first step, and shapes that are apart have to stay silent although only about a centimetre
// separates them.
TEST_P(TriggerOverlapByShape, EntersOnlyWhenTheShapesTouch) {
    const OverlapPairCase& oc = GetParam();
    GameObject* gate = Make("Gate", Vec3(0));
    AddShape(gate, oc.trigger)->SetTrigger(true);
    GameObject* walker = Make("Walker", Vec3(0));
    AddShape(walker, oc.walker);
    // The walker needs a body, since a static shape on a static trigger raises nothing. Kinematic
    // keeps it exactly where the table put it.
    Body(walker, true);
    PhysEventLog* log = Log(walker);
    Step();
    EXPECT_EQ(Heard(*log, "Gate"), oc.touching ? "TriggerEnter" : "-");
}

// Half the diagonal of a 1 m square. A unit box turned 45 degrees about y reaches this far along
// x, so against a face at x = 1 it just touches with its centre at 1.7071.
const float kDiag = 0.70710678f;
// Unit vector pointing diagonally out of a box corner. A sphere of radius 0.5 centred 0.49 along
// it from the corner is 1 cm in, and at 0.51 it is 1 cm clear.
const Vec3 kCorner = glm::normalize(Vec3(1));
// Each pair once 1 cm into the other and once 1 cm apart.
const OverlapPairCase kOverlapPairs[] = {
    {"TurnedBoxCornerIn",
     {'b', Vec3(2)},
     {'b', Vec3(1), 0, 0, 1, Vec3(1 + kDiag - 0.01f, 0, 0), Vec3(0, 45, 0)},
     true},
    {"TurnedBoxCornerOut",
     {'b', Vec3(2)},
     {'b', Vec3(1), 0, 0, 1, Vec3(1 + kDiag + 0.01f, 0, 0), Vec3(0, 45, 0)},
     false},
    {"CapsuleSideIn", {'b', Vec3(2)}, {'c', Vec3(1), 0.3f, 1.8f, 1, Vec3(1.29f, 0, 0)}, true},
    {"CapsuleSideOut", {'b', Vec3(2)}, {'c', Vec3(1), 0.3f, 1.8f, 1, Vec3(1.31f, 0, 0)}, false},
    {"CapsuleAlongBoxEdgeIn",
     {'b', Vec3(2)},
     {'c', Vec3(1), 0.3f, 3.0f, 2, Vec3(1.205f, 1.205f, 0)},
     true},
    {"CapsuleAlongBoxEdgeOut",
     {'b', Vec3(2)},
     {'c', Vec3(1), 0.3f, 3.0f, 2, Vec3(1.22f, 1.22f, 0)},
     false},
    {"SphereAtBoxCornerIn",
     {'b', Vec3(2)},
     {'s', Vec3(1), 0.5f, 0, 1, Vec3(1) + kCorner * 0.49f},
     true},
    {"SphereAtBoxCornerOut",
     {'b', Vec3(2)},
     {'s', Vec3(1), 0.5f, 0, 1, Vec3(1) + kCorner * 0.51f},
     false},
    {"SpheresIn", {'s', Vec3(1), 1.0f}, {'s', Vec3(1), 0.5f, 0, 1, Vec3(1.49f, 0, 0)}, true},
    {"SpheresOut", {'s', Vec3(1), 1.0f}, {'s', Vec3(1), 0.5f, 0, 1, Vec3(1.51f, 0, 0)}, false},
    {"CrossedCapsulesIn",
     {'c', Vec3(1), 0.5f, 3.0f, 1},
     {'c', Vec3(1), 0.25f, 2.0f, 0, Vec3(1.49f, 0.3f, 0)},
     true},
    {"CrossedCapsulesOut",
     {'c', Vec3(1), 0.5f, 3.0f, 1},
     {'c', Vec3(1), 0.25f, 2.0f, 0, Vec3(1.51f, 0.3f, 0)},
     false},
    {"SphereOnCapsuleCapIn",
     {'c', Vec3(1), 0.5f, 3.0f, 1},
     {'s', Vec3(1), 0.5f, 0, 1, Vec3(0, 1.99f, 0)},
     true},
    {"SphereOnCapsuleCapOut",
     {'c', Vec3(1), 0.5f, 3.0f, 1},
     {'s', Vec3(1), 0.5f, 0, 1, Vec3(0, 2.01f, 0)},
     false},
};

INSTANTIATE_TEST_SUITE_P(Physics, TriggerOverlapByShape, ::testing::ValuesIn(kOverlapPairs),
                         [](const ::testing::TestParamInfo<OverlapPairCase>& info) {
                             return std::string(info.param.name);
                         });

// ------------------------------------------------------------ what an event tells

TEST_F(PhysicsEvents, ContactNamesTheOtherSideAndPointsItsNormalAtTheReceiver) {
    // The crate drops 1 m onto the ground and has 1.2 s to come to rest, so the last event on
    // either side is a persist from a settled contact.
    GameObject* ground = Ground();
    GameObject* box = Make("Crate", Vec3(0, 1.5f, 0));
    Box(box, Vec3(1));
    Body(box);
    PhysEventLog* boxLog = Log(box);
    PhysEventLog* groundLog = Log(ground);
    for (int i = 0; i < 60; ++i) Step();

    ASSERT_FALSE(boxLog->lines.empty());
    EXPECT_EQ(boxLog->lines.back(), "Stay Ground");
    EXPECT_EQ(boxLog->lastCollider, "Ground");
    // The ground has no Rigidbody, so the crate is told of a collider but of no body; the ground,
    // further down, is told of the crate's body.
    EXPECT_EQ(boxLog->lastBody, "");
    ASSERT_FALSE(boxLog->lastContacts.empty());
    for (const ContactPoint& p : boxLog->lastContacts) {
        // The normal points towards whoever receives the event: up for the crate, and down for the
        // ground in the same contact, as the last check shows.
        EXPECT_NEAR(p.normal.y, 1.0f, 1e-4f);
        EXPECT_NEAR(p.point.y, 0.0f, 0.01f);
        // A resting contact may report a small positive gap, so up to 5 mm is accepted instead of
        // requiring actual penetration.
        EXPECT_LE(p.separation, 0.005f);
    }
    EXPECT_EQ(groundLog->lines.back(), "Stay Crate");
    EXPECT_EQ(groundLog->lastBody, "Crate");
    ASSERT_FALSE(groundLog->lastContacts.empty());
    EXPECT_NEAR(groundLog->lastContacts.front().normal.y, -1.0f, 1e-4f);
}

// More touching pairs at once than the physics world keeps ready-made room
// for: every one of them still raises its events, and taking them all away
// again ends each cleanly (pairs past the ready-made room live on the heap).
TEST_F(PhysicsEvents, MorePairsTouchingAtOnceThanTheWorldKeepsRoomForAllRaiseTheirEvents) {
    Ground();
    std::vector<GameObject*> boxes;
    std::vector<PhysEventLog*> logs;
    for (int i = 0; i < 600; ++i) {
        // 25 crates to a row, 1.5 m apart: crate 599 is in column 24 and row 23, at x = 18, z =
        // 16.5. All fit on the 40 m ground, and the 0.5 m gaps keep them from touching one
        // another, so each one's only partner is the ground.
        GameObject* box =
            Make("Crate" + std::to_string(i), Vec3(-18 + (i % 25) * 1.5f, 0.6f, -18 + (i / 25) * 1.5f));
        Box(box, Vec3(1));
        Body(box);
        boxes.push_back(box);
        logs.push_back(Log(box));
    }
    for (int i = 0; i < 30; ++i) Step();
    for (PhysEventLog* log : logs) {
        ASSERT_FALSE(log->lines.empty()) << log->gameObject().name;
        // The first line has to be the begin: a pair that was picked up late or whose begin was
        // dropped would start with a persist instead.
        EXPECT_EQ(log->lines.front(), "Enter Ground") << log->gameObject().name;
        EXPECT_EQ(log->lines.back(), "Stay Ground") << log->gameObject().name;
    }
    // All 600 pairs end together. Nothing is compared afterwards; the two steps have to run
    // through the clean-up and then through a world that holds just the ground.
    for (GameObject* box : boxes) Destroy(box);
    Step();
    Step();
}

// A body on a parent object with a collider on each of two child feet: each
// foot hears about its own ground, the body's object about both, and the
// ground names the body's object with the foot's collider.
TEST_F(PhysicsEvents, ChildCollidersBelongToTheParentBodyAndTellBothObjects) {
    GameObject* left = Make("LeftPad", Vec3(-2, -0.5f, 0));
    Box(left, Vec3(2, 1, 2));
    GameObject* right = Make("RightPad", Vec3(2, -0.5f, 0));
    Box(right, Vec3(2, 1, 2));
    // The walker has no collider of its own. Its feet hang 0.5 below it and are 0.5 high, so once
    // they stand on the pads at y = 0 their centres are at 0.25 and the walker is at 0.75.
    GameObject* walker = Make("Walker", Vec3(0, 2, 0));
    Rigidbody* body = Body(walker);
    GameObject* footL = Make("FootL", Vec3(-2, 1.5f, 0), &walker->transform);
    GameObject* footR = Make("FootR", Vec3(2, 1.5f, 0), &walker->transform);
    BoxCollider* colL = Box(footL, Vec3(1, 0.5f, 1));
    Box(footR, Vec3(1, 0.5f, 1));
    PhysEventLog* walkerLog = Log(walker);
    PhysEventLog* logL = Log(footL);
    PhysEventLog* logR = Log(footR);
    PhysEventLog* padLog = Log(left);

    // The collider finds the body on its parent object, and does so before the first step has run.
    EXPECT_EQ(colL->attachedRigidbody(), body);
    std::vector<std::string> heardL, heardR, heardBody;
    for (int i = 0; i < 60; ++i) {
        Step();
        // Own pad before the slash, the other foot's pad after it. Heard is used here because
        // TakeStep would empty the log between the two questions.
        heardL.push_back(Heard(*logL, "LeftPad") + "/" + Heard(*logL, "RightPad"));
        heardR.push_back(Heard(*logR, "RightPad") + "/" + Heard(*logR, "LeftPad"));
        heardBody.push_back(Heard(*walkerLog, "LeftPad") + "/" + Heard(*walkerLog, "RightPad"));
        for (PhysEventLog* l : {logL, logR, walkerLog}) l->lines.clear();
    }
    EXPECT_EQ(Fold(heardL), "-/- Enter/- Stay/-");
    EXPECT_EQ(Fold(heardR), "-/- Enter/- Stay/-");
    // The pads are level and the walker symmetrical, so both feet land in the same step and the
    // body's object gets both begins together.
    EXPECT_EQ(Fold(heardBody), "-/- Enter/Enter Stay/Stay");
    ASSERT_FALSE(padLog->lines.empty());
    // This log is not cleared in the loop, so its last line is from the final step. It names the
    // walker, which owns the body, while the collider reported is the foot's.
    EXPECT_EQ(padLog->lines.back(), "Stay Walker");
    EXPECT_EQ(padLog->lastCollider, "FootL");
    EXPECT_EQ(padLog->lastBody, "Walker");
    // Resting level: the feet's bottoms on the pads.
    EXPECT_NEAR(walker->transform.Position().y, 0.25f - 1.5f + 2.0f, 0.01f);
}

// ------------------------------------------------------------ colliders taken away mid-touch

struct RemovalCase {
    const char* name;
    // Called once, between two steps, with the crate at rest on the ground.
    std::function<void(GameObject* box)> remove;
};

void PrintTo(const RemovalCase& c, std::ostream* os) {
    *os << c.name;
}

class RemovedWhileTouching : public PhysicsEvents,
                             public ::testing::WithParamInterface<RemovalCase> {};

// Taking a collider away is not the same as the two moving apart: the log of the side that remains
// goes from persists straight to silence, with no Exit.
TEST_P(RemovedWhileTouching, NeitherSideGetsAnEndEvent) {
    GameObject* ground = Ground();
    GameObject* box = Make("Crate", Vec3(0, 1, 0));
    Box(box, Vec3(1));
    Body(box);
    PhysEventLog* boxLog = Log(box);
    PhysEventLog* groundLog = Log(ground);
    // When the whole object is destroyed its log goes with it, and a plain pointer would dangle.
    // The handle yields null from then on, and the loop stops recording.
    const Handle<PhysEventLog> boxLogRef(boxLog);
    std::vector<std::string> heard, boxHeard;
    for (int i = 0; i < 80; ++i) {
        if (i == 50) GetParam().remove(box);
        Step();
        heard.push_back(TakeStep(*groundLog, "Crate"));
        if (PhysEventLog* l = boxLogRef.get()) boxHeard.push_back(TakeStep(*l, "Ground"));
    }
    EXPECT_EQ(Fold(heard), "- Enter Stay -");
    // Only the start is compared, because the course differs by case: the log of a crate that
    // survives goes on to record "-", while that of a destroyed one just stops after "Stay".
    EXPECT_TRUE(Fold(boxHeard).starts_with("- Enter Stay")) << Fold(boxHeard);
    EXPECT_EQ(Fold(boxHeard).find("Exit"), std::string::npos) << Fold(boxHeard);
}

const RemovalCase kRemovals[] = {
    {"ColliderDisabled", [](GameObject* b) { b->GetComponent<BoxCollider>()->SetEnabled(false); }},
    {"ObjectDeactivated", [](GameObject* b) { b->SetActive(false); }},
    {"ColliderDestroyed", [](GameObject* b) { Destroy(b->GetComponent<BoxCollider>()); }},
    {"ObjectDestroyed", [](GameObject* b) { Destroy(b); }},
};

INSTANTIATE_TEST_SUITE_P(Physics, RemovedWhileTouching, ::testing::ValuesIn(kRemovals),
                         [](const ::testing::TestParamInfo<RemovalCase>& info) {
                             return std::string(info.param.name);
                         });

// The destroyer is added ahead of the log on the same object. Once it has called Destroy, the log
// behind it must not be given even the begin event that is being delivered.
TEST_F(PhysicsEvents, ObjectDestroyedInItsOwnContactCallbackHearsNothingMore) {
    GameObject* ground = Ground();
    GameObject* box = Make("Crate", Vec3(0, 1, 0));
    Box(box, Vec3(1));
    Body(box);
    box->AddComponent<DestroySelfOnContact>();
    PhysEventLog* boxLog = Log(box);  // after the destroyer: must hear nothing
    PhysEventLog* groundLog = Log(ground);
    const ObjectRef ref(box);
    std::vector<std::string> heard;
    for (int i = 0; i < 40; ++i) {
        Step();
        heard.push_back(TakeStep(*groundLog, "Crate"));
        // boxLog belongs to the crate, so it may be read only while the crate still exists.
        if (ref) {
            EXPECT_TRUE(boxLog->lines.empty());
        }
    }
    EXPECT_FALSE(ref) << "destroyed at the end of its frame";
    // The ground heard the begin (it comes first in slot order), then nothing.
    EXPECT_EQ(Fold(heard), "- Enter -");
}

// Both sides are due a begin event in the same step. The ground is told first and removes the
// person's collider and body, so the person's own begin must be dropped, along with everything
// after it.
TEST_F(PhysicsEvents, CatchTakingTheOthersColliderAndBodyEndsItsEvents) {
    GameObject* ground = Ground();
    GameObject* person = Make("Person", Vec3(0, 1, 0));
    Box(person, Vec3(1));
    Body(person);
    PhysEventLog* personLog = Log(person);
    ground->AddComponent<DestroyOtherColliderOnContact>();
    std::vector<std::string> heard;
    for (int i = 0; i < 40; ++i) {
        Step();
        heard.push_back(TakeStep(*personLog, "Ground"));
    }
    EXPECT_EQ(Fold(heard), "-") << "the ground's callback ran first and took the collider away";
    // The person itself remains, without the two components, so its log can still be read after
    // the loop.
    EXPECT_EQ(person->GetComponent<BoxCollider>(), nullptr);
    EXPECT_EQ(person->GetComponent<Rigidbody>(), nullptr);
    EXPECT_NEAR(person->transform.Position().y, 0.5f, 0.05f) << "no body any more: it stays put";
}

}  // namespace

// ------------------------------------------------------------ who is called

namespace {

// Each hears one kind of event only, and counts it.
class HearsTriggerEnter final : public Component {
    WF_COMPONENT(HearsTriggerEnter, Component)
public:
    int heard = 0;
    void OnTriggerEnter(const Collision&) override { ++heard; }
};
WF_REFLECT(HearsTriggerEnter) {}

// Kept apart from the begin listener so that adding or destroying one of them changes which kinds
// of event the walker's components can receive.
class HearsTriggerStay final : public Component {
    WF_COMPONENT(HearsTriggerStay, Component)
public:
    int heard = 0;
    void OnTriggerStay(const Collision&) override { ++heard; }
};
WF_REFLECT(HearsTriggerStay) {}

}  // namespace

// Physics passes by objects none of whose components has an event's
// callback. What an object has changes as components come and go, even in
// the middle of a touch: one added then hears the rest of it, one removed
// hears no more, and its neighbours keep hearing theirs.
TEST_F(PhysicsEvents, ComponentsHearTheCallbacksTheyHaveAsTheyComeAndGoMidTouch) {
    // The gate reaches x = -0.5 and the ball's radius is 0.25, so the touch begins near x = -0.75
    // and lasts about 15 steps of 0.1 m. The changes below all have to fit inside that stretch.
    GameObject* gate = Make("Gate", Vec3(0, 0, 0));
    Box(gate, Vec3(1), true);
    GameObject* walker = Make("Walker", Vec3(-3, 0, 0));
    Ball(walker, 0.25f);
    Body(walker, true);
    auto* enter = walker->AddComponent<HearsTriggerEnter>();
    auto* stay = walker->AddComponent<HearsTriggerStay>();
    auto walk = [&] {
        walker->transform.SetPosition(walker->transform.Position() + Vec3(0.1f, 0, 0));
        Step();
    };
    while (enter->heard == 0 && walker->transform.Position().x < 0) walk();
    // The walk also stops once x reaches 0, so a missing begin fails here instead of looping for
    // good.
    ASSERT_EQ(enter->heard, 1);
    // The step that begins a touch brings the begin alone; the first persist comes one step later.
    EXPECT_EQ(stay->heard, 0);
    walk();
    EXPECT_EQ(stay->heard, 1);

    // The gate had nothing that listens; now it has.
    PhysEventLog* gateLog = Log(gate);
    walk();
    // A listener added during a touch joins it where it stands: it hears a persist, with no begin
    // made up for it.
    EXPECT_EQ(TakeStep(*gateLog, "Walker"), "TriggerStay");
    EXPECT_EQ(stay->heard, 2);

    // The walker's only listener to persists goes; another kind comes.
    Destroy(stay);
    // From here on stay must not be read: its component is destroyed. The gate's log shows that
    // the pair goes on for the other side.
    walk();
    EXPECT_EQ(TakeStep(*gateLog, "Walker"), "TriggerStay");
    // For one step the walker had no component that hears persists. Adding one has to bring the
    // persists back although the pair itself did not change.
    PhysEventLog* walkerLog = Log(walker);
    walk();
    EXPECT_EQ(TakeStep(*walkerLog, "Gate"), "TriggerStay");

    // 3 m more takes the walker well past x = 0.75, where the touch ends.
    for (int i = 0; i < 30; ++i) walk();
    // Here whole lines are folded, not step words, so the names stay in. The logs hold what came
    // after they were last taken, hence a start with a persist.
    EXPECT_EQ(Fold(gateLog->lines), "TriggerStay Walker TriggerExit Walker");
    EXPECT_EQ(Fold(walkerLog->lines), "TriggerStay Gate TriggerExit Gate");
    // Still the one begin from the start: components coming and going did not make the pair begin
    // anew.
    EXPECT_EQ(enter->heard, 1);
}
