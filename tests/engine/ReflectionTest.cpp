// Reflection declarations: fields named by their identifiers declare exactly
// what the same fields declared one by one with their names do, and an
// operation that returns a routine runs as a routine of its component.
#include <gtest/gtest.h>

#include "engine/Engine.h"

using namespace engine;

namespace {

std::vector<std::string> gLog;

struct Leg {
    WF_RECORD(Leg)
    int length = 3;
    std::string name = "fore";
};

WF_REFLECT_RECORD(Leg) { WF_FIELDS(length, name); }

class Creature : public Component {
    WF_COMPONENT(Creature, Component)
public:
    float baseSpeed = 1.5f;
};

WF_REFLECT(Creature) {}

// Two classes with the same members, declared the two ways.
#define SAMPLE_MEMBERS            \
    float speed = 2.0f;           \
    int count = 4;                \
    bool loud = true;             \
    std::string label = "x";      \
    Vec3 offset{1, 2, 3};         \
    Handle<Creature> other;       \
    TransformRef pivot;           \
    ObjectRef target;             \
    std::vector<int> steps{1, 2}; \
    Leg leg;                      \
    std::vector<Leg> legs{Leg{}};

class ByIdentifier final : public Creature {
    WF_COMPONENT(ByIdentifier, Creature)
public:
    SAMPLE_MEMBERS
    void Ping() {}
};

class ByName final : public Creature {
    WF_COMPONENT(ByName, Creature)
public:
    SAMPLE_MEMBERS
};

WF_REFLECT(ByIdentifier) {
    WF_FIELDS(speed, count, loud, label, offset, other, pivot);
    r.op("Ping", &ByIdentifier::Ping);  // an operation between fields keeps the fields' order
    WF_FIELDS(target, steps, leg, legs, baseSpeed);
    r.field("aim", &ByIdentifier::target);  // a key that differs from its member
}

WF_REFLECT(ByName) {
    r.field("speed", &ByName::speed);
    r.field("count", &ByName::count);
    r.field("loud", &ByName::loud);
    r.field("label", &ByName::label);
    r.field("offset", &ByName::offset);
    r.field("other", &ByName::other);
    r.field("pivot", &ByName::pivot);
    r.field("target", &ByName::target);
    r.field("steps", &ByName::steps);
    r.field("leg", &ByName::leg);
    r.field("legs", &ByName::legs);
    r.field<float>("baseSpeed", &Creature::baseSpeed);
    r.field("aim", &ByName::target);
}

class Blinker final : public Component {
    WF_COMPONENT(Blinker, Component)
public:
    int plain = 0;
    void Plain() { ++plain; }
    Routine Blink() {
        gLog.push_back("blink begin");
        co_await Wait(0.05);
        gLog.push_back("blink@" + std::to_string(World::Current().frameCount()));
    }
    Routine Say(std::string text) {
        gLog.push_back("say " + text);
        co_await Wait(0.05);
        gLog.push_back("said " + text + "@" + std::to_string(World::Current().frameCount()));
    }
};

WF_REFLECT(Blinker) {
    r.op("Plain", &Blinker::Plain);
    r.op("Blink", &Blinker::Blink);
    r.op("Say", &Blinker::Say);
}

std::string call(Component& c, const char* op, const Value& arg = {}) {
    const OpInfo* info = c.GetClass().Op(op);
    if (!info) return std::string("no operation ") + op;
    return reflect::Call(c, *info, arg);
}

}  // namespace

TEST(ReflectionTest, FieldsNamedByIdentifierDeclareWhatFieldsNamedOneByOneDo) {
    const ClassInfo& a = ByIdentifier::StaticClass();
    const ClassInfo& b = ByName::StaticClass();
    ASSERT_EQ(a.fields.size(), b.fields.size());
    for (std::size_t i = 0; i < a.fields.size(); ++i) {
        const FieldInfo& fa = a.fields[i];
        const FieldInfo& fb = b.fields[i];
        EXPECT_EQ(fa.name, fb.name) << "field " << i;
        EXPECT_EQ(fa.type.kind, fb.type.kind) << fa.name;
        EXPECT_EQ(fa.type.isArray, fb.type.isArray) << fa.name;
        EXPECT_EQ(fa.type.componentClass, fb.type.componentClass) << fa.name;
        EXPECT_EQ(fa.type.record, fb.type.record) << fa.name;
        EXPECT_EQ(static_cast<bool>(fa.set), static_cast<bool>(fb.set)) << fa.name;
    }
    EXPECT_EQ(a.fields.back().name, "aim");
    // The first single object reference is the pivot, in both.
    EXPECT_EQ(a.firstReference, OffsetOf(&ByIdentifier::pivot));
    EXPECT_EQ(b.firstReference, OffsetOf(&ByName::pivot));
    EXPECT_EQ(Leg::RecordClass().fields.size(), 2u);
    EXPECT_EQ(Leg::RecordClass().fields[1].name, "name");
}

TEST(ReflectionTest, FieldsNamedByIdentifierReadAndWriteTheirOwnMembers) {
    World world;
    GameObject* o = world.CreateObject("O");
    auto* c = o->AddComponent<ByIdentifier>();
    const ClassInfo& cls = c->GetClass();
    struct Case {
        const char* field;
        Value value;
        std::function<bool()> holds;
    };
    const std::vector<Case> cases = {
        {"speed", Value::Float(7.5), [&] { return c->speed == 7.5f; }},
        {"count", Value::Int(-3), [&] { return c->count == -3; }},
        {"loud", Value::Bool(false), [&] { return !c->loud; }},
        {"label", Value::String("wolf"), [&] { return c->label == "wolf"; }},
        {"offset", Value::Vector(Vec3(4, 5, 6)), [&] { return c->offset == Vec3(4, 5, 6); }},
        {"target", Value::Object(o->handle().id()), [&] { return c->target.get() == o; }},
        {"aim", Value::Object(HandleTable::Id{}), [&] { return !c->target; }},
        {"steps", Value::List({Value::Int(9)}), [&] { return c->steps == std::vector<int>{9}; }},
        {"baseSpeed", Value::Float(0.25), [&] { return c->baseSpeed == 0.25f; }},
    };
    for (const Case& k : cases) {
        const FieldInfo* f = cls.Field(k.field);
        ASSERT_NE(f, nullptr) << k.field;
        EXPECT_EQ(f->set(*c, k.value), "") << k.field;
        EXPECT_TRUE(k.holds()) << k.field;
        if (k.value.isNumber()) {
            EXPECT_EQ(f->get(*c).asNumber(), k.value.asNumber()) << k.field;
        }
    }
    // A record field is read as its own fields.
    const Value leg = cls.Field("leg")->get(*c);
    ASSERT_EQ(leg.items.size(), 2u);
    EXPECT_EQ(leg.items[0].asNumber(), 3.0);
    EXPECT_EQ(leg.items[1].str, "fore");
}

TEST(ReflectionTest, AnOperationThatReturnsARoutineRunsItAsTheComponentsRoutine) {
    World world;
    GameObject* o = world.CreateObject("B");
    auto* b = o->AddComponent<Blinker>();
    gLog.clear();

    // Called by name: the body runs at once up to its first wait, and the
    // wait ends in the frame a routine started by hand ends in.
    EXPECT_EQ(call(*b, "Blink"), "");
    EXPECT_EQ(call(*b, "Say", Value::String("hi")), "");
    EXPECT_EQ(gLog, (std::vector<std::string>{"blink begin", "say hi"}));
    EXPECT_EQ(b->RunningRoutines(), 2);
    b->StartRoutine(b->Blink());
    for (int i = 0; i < 4; ++i) world.Frame(0.02);
    EXPECT_EQ(gLog, (std::vector<std::string>{"blink begin", "say hi", "blink begin", "blink@3", "said hi@3",
                                              "blink@3"}));

    // Owned by the component: deactivating its object ends it.
    gLog.clear();
    EXPECT_EQ(call(*b, "Blink"), "");
    o->SetActive(false);
    for (int i = 0; i < 4; ++i) world.Frame(0.02);
    EXPECT_EQ(gLog, (std::vector<std::string>{"blink begin"}));
    o->SetActive(true);

    // A delayed call of it starts it when it comes due; a plain operation is
    // only called.
    gLog.clear();
    b->Invoke("Blink", 0.02f);
    EXPECT_EQ(call(*b, "Plain"), "");
    EXPECT_EQ(b->plain, 1);
    for (int i = 0; i < 5; ++i) world.Frame(0.02);
    ASSERT_EQ(gLog.size(), 2u);
    EXPECT_EQ(gLog[0], "blink begin");
    EXPECT_EQ(gLog[1].rfind("blink@", 0), 0u);
}
