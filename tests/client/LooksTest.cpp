// Looks with numbers a float cannot hold are refused with one line and not
// drawn; looks and transforms that are finite but enormous are drawn beside
// ordinary ones without harm to the renderer, shadows on or off.
#include <fstream>

#include <cmath>
#include <map>
#include <nlohmann/json.hpp>

#include "Looks.h"
#include "Places.h"
#include "Rigs.h"
#include "WindowTestSupport.h"

namespace wildfang::testing {
namespace {

using engine::client::LookPart;
using engine::client::ParseLook;
using engine::client::RigPiece;
using engine::client::RigPose;

bool finite(const glm::mat4& m) {
    for (int c = 0; c < 4; ++c)
        for (int r = 0; r < 4; ++r)
            if (!std::isfinite(m[c][r])) return false;
    return true;
}

TEST(LookKinds, PlacesAndRigsReadByKindAndAnUnknownKindOrMaterialIsRefused) {
    struct Case {
        const char* look;
        const char* error;  // empty: it reads
    };
    for (const Case& c :
         {Case{R"({"shape":"place","kind":"harbour","seed":4})", ""},
          Case{R"({"shape":"rig","kind":"snake","color":[0.4,0.6,0.1],"color2":[0.9,0.8,0.1]})", ""},
          Case{R"({"shape":"wedge","material":"ribbed","limp":true})", ""},
          Case{R"({"shape":"place","kind":"castle"})", "a place's \"kind\" must be town, beach or harbour"},
          Case{R"({"shape":"rig"})",
               "a rig's \"kind\" must be one of dino, dino2, croc, snake, person, swimmer, animal, burst, coins, "
               "splash, fire, smoke, debris"},
          Case{R"({"shape":"box","material":"chrome"})",
               "\"material\" must be lit, water, effect, road, building, grass, sand, paving, glow, flash, smoke or "
               "ribbed"},
          Case{R"({"shape":"box","limp":1})", "\"limp\" takes true or false"},
          Case{R"({"shape":"place","kind":"town","seed":1e39})", "\"seed\" takes a finite number"}}) {
        SCOPED_TRACE(c.look);
        std::vector<LookPart> parts;
        std::string error;
        EXPECT_EQ(ParseLook(c.look, parts, error), *c.error == '\0');
        if (*c.error) {
            EXPECT_EQ(error, c.error);
        }
    }
}

// The cache finds a look by its shared text: copies share one entry, and a
// look given a new text, or a text that is gone and another made in its
// place, never shows the parts of the text before.
TEST(LookCache, CopiesShareAnEntryAndANewTextNeverShowsAnOldOnesParts) {
    engine::World world;
    engine::client::LookCache cache;
    const std::string box = R"({"shape":"box","size":[1,2,3]})";
    const std::string ball = R"({"shape":"sphere","size":[4,4,4]})";
    engine::GameObject* a = world.CreateObject("A");
    engine::GameObject* b = world.CreateObject("B");
    a->look = box;
    b->look = a->look;  // as template copies share theirs
    ASSERT_EQ(cache.Get(*a).size(), 1u);
    EXPECT_EQ(&cache.Get(*a), &cache.Get(*b));
    EXPECT_EQ(cache.size(), 1u);

    a->look = ball;
    ASSERT_EQ(cache.Get(*a).size(), 1u);
    EXPECT_EQ(cache.Get(*a)[0].shape, engine::client::Shape::Sphere);
    EXPECT_EQ(cache.Get(*b)[0].shape, engine::client::Shape::Box);

    // Texts dropped and made anew, many times over: each reads as itself.
    for (int i = 0; i < 200; ++i) {
        const float size = static_cast<float>(i % 7 + 1);
        b->look = R"({"shape":"box","size":[)" + std::to_string(i % 7 + 1) + ",1,1]}";
        const auto& parts = cache.Get(*b);
        ASSERT_EQ(parts.size(), 1u);
        EXPECT_EQ(parts[0].size.x, size) << i;
    }
    a->look = engine::SharedText();
    EXPECT_TRUE(cache.Get(*a).empty());
}

// A place is made from its kind and seed alone: the same ones give the same
// parts; every part is an ordinary shape with finite numbers; the flat
// ground comes last, its highest layer first.
TEST(Places, EachKindIsManyFiniteOrdinaryPartsTheSameForTheSameSeed) {
    for (const char* kind : {"town", "beach", "harbour"}) {
        SCOPED_TRACE(kind);
        auto expand = [&](int seed) {
            std::vector<LookPart> place, parts;
            std::string error;
            EXPECT_TRUE(ParseLook(std::string(R"({"shape":"place","kind":")") + kind + R"(","seed":)" +
                                      std::to_string(seed) + "}",
                                  place, error))
                << error;
            engine::client::ExpandPlace(place.at(0), parts);
            return parts;
        };
        const auto a = expand(3), b = expand(3), other = expand(4);
        ASSERT_GT(a.size(), 200u);
        ASSERT_EQ(a.size(), b.size());
        bool differs = a.size() != other.size();
        bool planes = false;
        float lastPlaneY = 1e9f;
        for (std::size_t i = 0; i < a.size(); ++i) {
            EXPECT_EQ(a[i].offset, b[i].offset);
            EXPECT_EQ(a[i].size, b[i].size);
            EXPECT_NE(a[i].shape, engine::client::Shape::Place);
            EXPECT_NE(a[i].shape, engine::client::Shape::Rig);
            EXPECT_TRUE(finite(a[i].placed));
            if (i < other.size()) differs = differs || a[i].offset != other[i].offset;
            if (a[i].shape == engine::client::Shape::Plane) {
                planes = true;
                EXPECT_LE(a[i].offset.y, lastPlaneY);
                lastPlaneY = a[i].offset.y;
            } else {
                EXPECT_FALSE(planes) << "a part stands after the ground's planes";
            }
        }
        EXPECT_TRUE(differs) << "another seed gives the same place";
    }
}

// Every prop is built of several parts, from its size: all finite, each
// inside the prop's own box about its offset and turn, and together as tall
// as the size says. A kind with no builder would be drawn as nothing.
TEST(Props, EachKindIsSeveralFinitePartsThatFillItsSize) {
    struct Case {
        const char* kind;
        engine::Vec3 size;
        std::size_t minParts;
    };
    for (const Case& c : {Case{"crate", {1, 1, 1}, 8}, Case{"bench", {2, 0.8f, 0.6f}, 8}, Case{"bin", {0.6f, 1, 0.6f}, 4},
                          Case{"barrel", {0.8f, 1.1f, 0.8f}, 6}, Case{"lamp", {0.2f, 6, 1.6f}, 4},
                          Case{"umbrella", {2.8f, 2.6f, 2.8f}, 4}, Case{"towel", {0.9f, 0.02f, 1.9f}, 4},
                          Case{"cone", {0.45f, 0.75f, 0.45f}, 3}, Case{"hydrant", {0.4f, 0.8f, 0.4f}, 6},
                          Case{"sign", {0.7f, 2.6f, 0.1f}, 4}, Case{"container", {2.4f, 2.6f, 6}, 10}}) {
        SCOPED_TRACE(c.kind);
        std::vector<LookPart> model, parts;
        std::string error;
        const std::string text = std::string(R"({"shape":"model","kind":")") + c.kind + R"(","size":[)" +
                                 std::to_string(c.size.x) + "," + std::to_string(c.size.y) + "," +
                                 std::to_string(c.size.z) +
                                 R"(],"color":[0.6,0.4,0.2],"offset":[3,-0.5,7],"rotation":[0,90,0]})";
        ASSERT_TRUE(ParseLook(text, model, error)) << error;
        engine::client::ExpandModel(model.at(0), parts);
        ASSERT_GE(parts.size(), c.minParts);
        const glm::mat4 back = glm::inverse(model[0].placed);
        const float margin = 0.15f;
        float top = 0.0f;
        for (const LookPart& p : parts) {
            ASSERT_TRUE(finite(p.placed));
            EXPECT_NE(p.shape, engine::client::Shape::Model);
            const engine::Vec3 at(back * p.placed[3]);
            EXPECT_LE(std::fabs(at.x), c.size.x / 2 + margin) << "a part stands out of the prop's width";
            EXPECT_LE(std::fabs(at.z), c.size.z / 2 + margin) << "a part stands out of the prop's length";
            EXPECT_GE(at.y, -margin);
            EXPECT_LE(at.y, c.size.y + margin);
            top = std::max(top, at.y + p.size.y / 2);
        }
        EXPECT_GE(top, 0.8f * c.size.y) << "the prop is lower than its size";
    }
}

// The levels of the shipped level scene, as its data has them.
nlohmann::json GameplayLevels() {
    std::ifstream in(std::string(WILDFANG_SOURCE_DIR) + "/scenes/Gameplay.json");
    const auto scene = nlohmann::json::parse(in);
    for (const auto& o : scene["objects"])
        if (o.value("name", "") == "Levels") return o["children"];
    ADD_FAILURE() << "the level scene has no Levels";
    return nlohmann::json::array();
}

// A level's static solids (one box each) and its place's seed (-1: none).
struct SolidBox {
    std::string name;
    engine::Vec3 at, size;  // at: the middle of the bottom
    int held = 0;
};
struct LevelSolids {
    std::vector<SolidBox> boxes;
    int seed = -1;
};
LevelSolids SolidsOf(const nlohmann::json& level) {
    LevelSolids out;
    for (const auto& group : level["children"]) {
        if (group.value("name", "") == "Ground") out.seed = group["look"][0]["seed"].get<int>();
        if (group.value("name", "") != "Solids") continue;
        for (const auto& o : group["children"]) {
            const auto& c = o["components"][0];
            const auto p = o["position"];
            out.boxes.push_back({o["name"].get<std::string>(),
                                 {p[0].get<float>(), p[1].get<float>(), p[2].get<float>()},
                                 {c["size"][0].get<float>(), c["size"][1].get<float>(), c["size"][2].get<float>()}});
            EXPECT_NEAR(c["center"][1].get<float>(), out.boxes.back().size.y / 2, 1e-3f) << o["name"];
        }
    }
    return out;
}

// The parts of the place of KIND drawn from SEED.
std::vector<LookPart> PlaceParts(const std::string& kind, int seed) {
    std::vector<LookPart> place, parts;
    std::string error;
    EXPECT_TRUE(ParseLook(R"({"shape":"place","kind":")" + kind + R"(","seed":)" + std::to_string(seed) + "}", place,
                          error))
        << error;
    if (!place.empty()) engine::client::ExpandPlace(place.at(0), parts);
    return parts;
}

// The harbour's drawn container stacks, warehouses and crane legs within the
// ground's reach are solids in the level's data: every stack stands inside
// one of its yard's boxes, no box stands where no stack is drawn, and none is
// higher than what it holds; each warehouse and crane leg has its box.
TEST(Places, TheHarboursLargeSolidsHaveCollidersWhereTheyAreDrawn) {
    constexpr float kReach = 120.0f;
    int harbours = 0;
    for (const auto& level : GameplayLevels()) {
        if (level.value("comment", "") != "harbour") continue;
        SCOPED_TRACE(level.value("name", ""));
        ++harbours;
        const LevelSolids read = SolidsOf(level);
        const std::vector<SolidBox>& solids = read.boxes;
        ASSERT_GE(read.seed, 0);
        const std::vector<LookPart> parts = PlaceParts("harbour", read.seed);

        auto near = [](float a, float b) { return std::fabs(a - b) < 0.01f; };
        auto inside = [](const LookPart& p, const SolidBox& b) {
            return std::fabs(p.offset.x - b.at.x) + p.size.x / 2 <= b.size.x / 2 + 0.01f &&
                   std::fabs(p.offset.z - b.at.z) + p.size.z / 2 <= b.size.z / 2 + 0.01f &&
                   b.size.y <= p.size.y + 0.01f;
        };
        std::map<std::string, int> held;
        int stacks = 0, sheds = 0, legs = 0;
        for (const LookPart& p : parts) {
            const bool reached = std::fabs(p.offset.x) - p.size.x / 2 <= kReach && std::fabs(p.offset.z) - p.size.z / 2 <= kReach;
            const bool stack = p.material == engine::client::Material::Ribbed && near(p.size.x, 2.8f) && near(p.size.z, 6.4f);
            const bool shed = p.material == engine::client::Material::Ribbed && near(p.size.x, 34.0f) && near(p.size.z, 16.0f);
            const bool leg = near(p.size.x, 0.9f) && near(p.size.y, 28.0f) && near(p.size.z, 0.9f);
            if (!(stack || shed || leg)) continue;
            const SolidBox* box = nullptr;
            for (const SolidBox& b : solids)
                if (inside(p, b)) box = &b;
            if (box) ++held[box->name];
            if (!reached) continue;
            stacks += stack, sheds += shed, legs += leg;
            EXPECT_NE(box, nullptr) << "nothing solid where a part " << p.size.x << " x " << p.size.z << " is drawn at "
                                    << p.offset.x << ", " << p.offset.z;
        }
        EXPECT_GT(stacks, 40);
        EXPECT_EQ(sheds, 8);
        EXPECT_EQ(legs, 8);  // the two cranes nearest the play area
        for (const SolidBox& b : solids) {
            if (b.name.rfind("Stacks", 0) != 0) continue;
            // Stacks 7.2 m apart along the box, each 6.4 m long: a box with no gap.
            const int slots = static_cast<int>(std::lround((b.size.z - 6.4f) / 7.2f)) + 1;
            EXPECT_EQ(held[b.name], slots) << b.name << " stands where no stack is drawn";
        }
    }
    EXPECT_EQ(harbours, 6);
}

// The town's and the beach's drawn buildings within the ground's reach are
// solids in the level's data, one box each with the building's footprint and
// body height, and no box stands where no building is drawn.
TEST(Places, TheTownsAndBeachesBuildingsHaveCollidersWhereTheyAreDrawn) {
    constexpr float kReach = 120.0f;
    std::map<std::string, int> places;
    for (const auto& level : GameplayLevels()) {
        const std::string kind = level.value("comment", "");
        if (kind != "town" && kind != "beach") continue;
        SCOPED_TRACE(level.value("name", ""));
        ++places[kind];
        LevelSolids read = SolidsOf(level);
        std::vector<SolidBox>& solids = read.boxes;
        ASSERT_GE(read.seed, 0);
        const std::vector<LookPart> parts = PlaceParts(kind, read.seed);

        auto near = [](float a, float b) { return std::fabs(a - b) < 0.01f; };
        int bodies = 0;
        for (const LookPart& p : parts) {
            // A building's body stands on the ground; what stands on its roof does not.
            if (p.material != engine::client::Material::Building || !near(p.offset.y, p.size.y / 2)) continue;
            const bool across = near(std::fabs(std::remainder(p.rotation.y, 180.0f)), 90.0f);
            const float sx = across ? p.size.z : p.size.x, sz = across ? p.size.x : p.size.z;
            if (std::fabs(p.offset.x) - sx / 2 > kReach || std::fabs(p.offset.z) - sz / 2 > kReach) continue;
            ++bodies;
            SolidBox* box = nullptr;
            for (SolidBox& b : solids)
                if (near(b.at.x, p.offset.x) && near(b.at.z, p.offset.z)) box = &b;
            if (!box) {
                ADD_FAILURE() << "nothing solid where a building " << sx << " x " << sz << " is drawn at " << p.offset.x
                              << ", " << p.offset.z;
                continue;
            }
            ++box->held;
            EXPECT_NEAR(box->size.x, sx, 0.01f);
            EXPECT_NEAR(box->size.z, sz, 0.01f);
            EXPECT_NEAR(box->size.y, p.size.y, 0.01f);
        }
        EXPECT_GT(bodies, 12);
        for (const SolidBox& b : solids)
            EXPECT_EQ(b.held, 1) << "the box at " << b.at.x << ", " << b.at.z << " holds " << b.held << " buildings";
    }
    EXPECT_EQ(places["town"], 9);
    EXPECT_EQ(places["beach"], 6);
}

std::vector<RigPiece> pose(const char* kind, const RigPose& p, const glm::mat4& world = glm::mat4(1.0f)) {
    std::vector<LookPart> parts;
    std::string error;
    EXPECT_TRUE(ParseLook(std::string(R"({"shape":"rig","kind":")") + kind + R"(","color":[0.3,0.5,0.2]})", parts,
                          error))
        << error;
    std::vector<RigPiece> pieces;
    engine::client::PoseRig(parts.at(0), world, p, pieces);
    return pieces;
}

// Every rig gives finite pieces in every state it is driven by; a bite
// opens the jaw (the lowest piece of the head drops); a striding body moves
// its legs from one frame to the next; a limp person leaves the drawing to
// its bones.
TEST(Rigs, EveryKindPosesFinitePiecesThatFollowTheAnimatorAndTheMovement) {
    for (const char* kind : {"dino", "dino2", "croc", "snake", "person", "swimmer", "animal", "burst", "coins",
                             "splash", "fire", "smoke", "debris"}) {
        for (const char* state : {"idle", "walk", "run", "swim", "bite 0", "eat", "fire", "death", "pain"}) {
            SCOPED_TRACE(std::string(kind) + " " + state);
            RigPose p;
            p.state = state;
            p.stateTime = 0.4f;
            p.speed = 5.0f;
            p.travelled = 12.3f;
            p.time = 7.0f;
            p.age = 0.5f;
            const auto pieces = pose(kind, p);
            ASSERT_FALSE(pieces.empty());
            for (const RigPiece& piece : pieces) EXPECT_TRUE(finite(piece.model));
        }
    }
    auto lowest = [](const std::vector<RigPiece>& pieces, float minZ) {
        float y = 1e9f;
        for (const RigPiece& piece : pieces)
            if (piece.model[3].z > minZ) y = std::min(y, piece.model[3].y);
        return y;
    };
    RigPose idle;
    idle.state = "idle";
    RigPose bite = idle;
    bite.state = "bite 0";
    bite.stateTime = 1.0f;
    for (const char* kind : {"dino", "croc"}) {
        SCOPED_TRACE(kind);
        // The pieces ahead of the body: the head and the jaws.
        const float ahead = std::string(kind) == "dino" ? 3.6f : 2.6f;
        EXPECT_LT(lowest(pose(kind, bite), ahead), lowest(pose(kind, idle), ahead) - 0.15f);
    }
    RigPose walk;
    walk.state = "walk";
    walk.speed = 3.0f;
    walk.travelled = 1.0f;
    RigPose later = walk;
    later.travelled = 1.6f;  // a part of any stride
    for (const char* kind : {"dino", "dino2", "croc", "person", "animal"}) {
        SCOPED_TRACE(kind);
        const auto a = pose(kind, walk), b = pose(kind, later);
        ASSERT_EQ(a.size(), b.size());
        float moved = 0;
        for (std::size_t i = 0; i < a.size(); ++i)
            moved = std::max(moved, glm::distance(engine::Vec3(a[i].model[3]), engine::Vec3(b[i].model[3])));
        EXPECT_GT(moved, 0.05f) << "nothing moves with the stride";
    }
    RigPose limp;
    limp.limp = true;
    EXPECT_TRUE(pose("person", limp).empty());
}

// The snake's body lies along the path its head took: after a turn, its
// tail end is where the head was, not straight behind the head.
TEST(Rigs, TheSnakesBodyFollowsThePathItsHeadTook) {
    // The head is at x 0, z 3.2 now, having come along x from x = -8.
    std::vector<engine::Vec3> trail;
    for (float x = 0.0f; x >= -8.0f; x -= 0.25f) trail.emplace_back(x, 0.42f, 3.2f);
    RigPose p;
    p.trail = &trail;
    const auto pieces = pose("snake", p);
    float furthestX = 0, furthestBehind = 0;
    for (const RigPiece& piece : pieces) {
        furthestX = std::min(furthestX, piece.model[3].x);
        furthestBehind = std::min(furthestBehind, piece.model[3].z - 3.2f);
    }
    EXPECT_LT(furthestX, -5.0f) << "the body does not lie along the trail";
    EXPECT_GT(furthestBehind, -1.5f) << "the body runs straight back from the head";
    // With no trail yet it lies straight behind the head.
    RigPose fresh;
    float behind = 0;
    for (const RigPiece& piece : pose("snake", fresh)) behind = std::min(behind, piece.model[3].z);
    EXPECT_LT(behind, -3.0f);
}

TEST(LookNumbers, NumbersAFloatCannotHoldAreRefusedAndEnormousOnesRead) {
    struct Case {
        const char* look;
        const char* error;  // empty: it reads
    };
    for (const Case& c :
         {Case{R"([{"shape":"box","size":[1e39,1,1]}])", "\"size\" takes three finite numbers"},
          Case{R"([{"shape":"box","offset":[0,-1e39,0]}])",
               "\"offset\" takes three finite numbers"},
          Case{R"([{"shape":"box","color":[1,1,1,1e300]}])",
               "\"color\" takes three or four finite numbers"},
          Case{R"([{"shape":"box","rotation":[1e39,0,0]}])",
               "\"rotation\" takes three finite numbers (Euler degrees)"},
          Case{R"({"shape":"sphere","size":[3e38,3e38,3e38],"offset":[-3e38,0,0]})", ""}}) {
        SCOPED_TRACE(c.look);
        std::vector<LookPart> parts;
        std::string error;
        const bool read = ParseLook(c.look, parts, error);
        EXPECT_EQ(read, *c.error == '\0');
        if (read) {
            ASSERT_EQ(parts.size(), 1u);
            EXPECT_EQ(parts[0].size.x, 3e38f);
        } else {
            EXPECT_EQ(error, c.error);
            EXPECT_TRUE(parts.empty());
        }
    }
}

// A red cube in front of the camera, and around it what no scene should
// hold: a look refused, enormous parts, objects far away, scaled and turned
// beyond reason.
const char* kExtremes = R"({"objects":[
  {"name":"Cam","position":[0,1,-4],"components":[{"class":"Camera"}]},
  {"name":"Red","position":[0,1,0],"look":[{"shape":"box","color":[0.9,0.05,0.05]}]},
  {"name":"Refused","look":[{"shape":"box","size":[1e39,1,1]}]},
  {"name":"Odd","position":[0,0,-60],"children":[
    {"name":"Huge","look":[{"shape":"sphere","size":[3e38,3e38,3e38],"offset":[3e38,0,0]}]},
    {"name":"Pill","look":[{"shape":"capsule","size":[1e38,1,3e38],"rotation":[1e38,0,0]}]},
    {"name":"Flat","look":[{"shape":"box","size":[-5,-1e38,0]},{"shape":"plane","size":[0,0,0]}]},
    {"name":"Far","position":[3e38,0,3e38],"look":[{"shape":"box"}]},
    {"name":"Props","look":[{"shape":"model","kind":"container","size":[3e38,3e38,-3e38]},
                            {"shape":"model","kind":"lamp","size":[0,3e38,0]},{"shape":"model","kind":"truck","size":[3e38,1,3e38]}]},
    {"name":"Big","scale":[3e38,3e38,3e38],"look":[{"shape":"cylinder"}]},
    {"name":"Turned","rotation":[3e38,1e30,0],"look":[{"shape":"box"}]},
    {"name":"Scaled","scale":[1e30,1e30,1e30],"children":[{"name":"Again","scale":[1e30,1,1],"look":[{"shape":"box"}]}]}]}
]})";

TEST_F(WindowTest, EnormousLooksAndTransformsDrawBesideOrdinaryOnesAtEveryQuality) {
    TempFolder scenes;
    std::ofstream(scenes.file("build.json"))
        << R"({"scenes":[{"name":"Extremes","file":"Extremes.json"}]})";
    std::ofstream(scenes.file("clips.json")) << R"({"clips":{}})";
    std::ofstream(scenes.file("Extremes.json")) << kExtremes;
    engine::Settings::Set("scenes_dir", scenes.path());
    for (int quality : {0, 2}) {
        SCOPED_TRACE(quality);
        engine::log::Clear();
        engine::client::WindowOptions o;
        o.fixedDt = 1.0 / 60.0;
        open(o);
        ASSERT_TRUE(window_);
        engine::QualitySettings::SetQualityLevel(quality);
        frames(3);
        EXPECT_EQ(window_->Stats().shadowMapSize, quality ? 2048 : 0);
        int refused = 0;
        for (const auto& l : engine::log::Lines())
            refused +=
                l.text == "look of /Refused: \"size\" takes three finite numbers; it is not drawn";
        EXPECT_EQ(refused, 1);
        const Pixel red = at(window_->Pixels(), 640, 360);
        EXPECT_GT(red.r, 120);
        EXPECT_LT(red.g, 60);
        EXPECT_LT(red.b, 60);
        window_.reset();
    }
    engine::Settings::Clear();
}

}  // namespace
}  // namespace wildfang::testing
