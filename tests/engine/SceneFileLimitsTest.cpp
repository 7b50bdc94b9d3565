// Scene files that would overflow the stack, fan out without end, or turn
// into numbers physics cannot hold: each fails its load with one error line
// naming the file, the object and the field (`wildfang run` prints it and
// exits 2), and leaves nothing behind. Fixtures are written to a folder of
// the test's own.
#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "ProgramRun.h"
#include "TempDir.h"
#include "engine/Engine.h"

using namespace engine;

namespace {

// N objects named N, each the only child of the one before, around LEAF.
std::string nested(int n, const std::string& leaf) {
    // The openings and closings are added in loops, so a depth of 10000 costs no recursion here.
    // The leaf adds a level of its own: nested(63, leaf) is 64 objects deep, which is allowed, and
    // nested(64, leaf) is 65, which is not.
    std::string s;
    for (int i = 0; i < n; ++i) s += R"({"name":"N","children":[)";
    s += leaf;
    for (int i = 0; i < n; ++i) s += "]}";
    return s;
}

// A list nested N deep around a number.
std::string lists(int n) {
    // lists(3) gives [[[1]]]. The number inside adds no level, so lists(17) is just one past the
    // 16 allowed for 'look'.
    return std::string(static_cast<std::size_t>(n), '[') + "1" +
           std::string(static_cast<std::size_t>(n), ']');
}

// Takes the objects without their enclosing brackets; several of them must come separated by
// commas.
std::string scene(const std::string& objects) {
    return R"({"objects":[)" + objects + "]}";
}

// MORE lands directly behind the second component, so it must be empty or begin with a comma.
// Since a Rigidbody is already there, passing another one makes the object invalid.
std::string crate(const std::string& more) {
    return R"({"name":"Crate","position":[0,5,0],"components":[{"class":"BoxCollider"},{"class":"Rigidbody"})" +
           more + "]}";
}

// Owns the folder and the world that reads from it. Members are destroyed in reverse order, so the
// world is gone before the folder is. Tests that need Base call writeScenes first, because it
// writes the build list and opens the scene that must survive the failing loads.
class SceneFileLimits : public ::testing::Test {
protected:
    void SetUp() override {
        // With an empty path, the relative names given to write() would land in the working
        // directory.
        ASSERT_FALSE(dir.path().empty());
        log::Clear();
    }
    // Settings live outside the world, so scenes_dir would carry over into the next test.
    void TearDown() override { Settings::Clear(); }

    void write(const std::string& relative, const std::string& text) {
        // An ofstream creates no folders, and templates are written one level down.
        std::filesystem::create_directories((dir.path() / relative).parent_path());
        std::ofstream(dir.path() / relative) << text;
    }
    // Writes SCENES (by name) and TEMPLATES, the build list, and opens the first.
    void writeScenes(const std::map<std::string, std::string>& scenes,
                     const std::map<std::string, std::string>& templates) {
        // Base comes first, so it has index 0. The list stays open here, each scene adds an entry
        // that begins with a comma, and the closing brackets follow after the loop.
        std::string list = R"({"scenes":[{"name":"Base","file":"Base.json"})";
        write("Base.json", scene(R"({"name":"Keep"})"));
        for (const auto& [name, text] : scenes) {
            write(name + ".json", text);
            list += R"(,{"name":")" + name + R"(","file":")" + name + R"(.json"})";
        }
        write("build.json", list + "]}");
        write("clips.json", R"({"clips":{}})");
        for (const auto& [name, text] : templates) write("templates/" + name + ".json", text);
        // The world finds its build list through this setting, so it must be set before Base is
        // loaded.
        Settings::Set("scenes_dir", dir.path().string());
        ASSERT_TRUE(world.LoadNow("Base"));
        // Tests count log lines exactly, so anything logged while Base opened has to go.
        log::Clear();
    }
    std::size_t objectCount() {
        std::size_t n = 0;
        // The comma expression counts the object and then yields true, the value that keeps the
        // walk going.
        world.ForEachObject([&](GameObject&) { return ++n, true; });
        return n;
    }

    testsupport::TempDir dir{"wildfang-scene-limits"};
    World world;
};

struct Case {
    // The name serves three times: as the entry in the build list, as the file name before .json,
    // and as the argument to LoadNow and to the runner's --scene.
    const char* scene;
    std::string text;
    std::vector<std::string> mentions;  // empty: the scene loads
};

}  // namespace

TEST_F(SceneFileLimits, EachBrokenFileFailsWithOneLineNamingFileObjectAndFieldAndTheRunnerExits2) {
    // Templates that copy each other: ten of the next in each, eight deep
    // (10^8 objects from 3 KB of files).
    std::map<std::string, std::string> templates;
    // Fan0 copies Fan1 ten times, Fan1 copies Fan2, and so on to Fan7, which copies the single
    // leaf Fan8. The number of objects grows by ten at each step while each file stays small, so
    // only a count made across the files can notice it.
    for (int i = 0; i < 8; ++i) {
        std::string t = R"({"name":"Fan","children":[)";
        for (int k = 0; k < 10; ++k)
            t += std::string(k ? "," : "") + R"({"template":"Fan)" + std::to_string(i + 1) +
                 R"(","name":"c)" + std::to_string(k) + "\"}";
        templates["Fan" + std::to_string(i)] = t + "]}";
    }
    templates["Fan8"] = R"({"name":"Leaf"})";
    // Objects nested 41 deep in one template that copies another of 41.
    templates["DeepA"] = nested(40, R"({"template":"DeepB"})");
    // Each of the two templates is 41 deep and within the limit of 64 by itself. Copied into
    // DeepA, the root of DeepB becomes level 41 and its leaf level 81. The limit is passed inside
    // DeepB, so the error has to name DeepB.json.
    templates["DeepB"] = nested(40, R"({"name":"Leaf"})");

    const std::string leaf = R"({"name":"Leaf"})";
    // Cases without mentions sit exactly on a bound and must load: 64 nested objects and a ground
    // of 10000 m. The value 1e39 fits a double but not a float, whose largest value is about
    // 3.4e38, so the file parses and the field has to refuse it. In contrast, 1e30 does fit a
    // float, so only the limit on a collider's span stops it. Layer 4294967296 is 2^32 and would
    // turn into the valid layer 0 if it were cut to 32 bits before the check.
    const std::vector<Case> cases = {
        // Nesting: the reader's own bound, then the builder's, whatever the reader allows.
        {"Children10000Deep",
         scene(nested(10000, leaf)),
         {"Children10000Deep.json", "does not parse", "nest too deeply"}},
        {"Children65Deep",
         scene(nested(64, leaf)),
         {"Children65Deep.json", "object /N/N/N", "objects nest more than 64 deep"}},
        {"Children64Deep", scene(nested(63, leaf)), {}},
        {"TemplatesNestObjectsTooDeep",
         scene(R"({"template":"DeepA"})"),
         {"template file", "DeepB.json", "more than 64 deep"}},
        {"Look10000Deep",
         scene(R"({"name":"A","look":)" + lists(10000) + "}"),
         {"Look10000Deep.json", "nest too deeply"}},
        {"LookTooDeep",
         scene(R"({"name":"A","look":)" + lists(17) + "}"),
         {"object /A", "'look' nests more than 16 deep"}},
        // A field's value nests only as deep as its type: the list is not read as a vector.
        {"FieldNestedLists",
         scene(R"({"name":"A","components":[{"class":"BoxCollider","size":)" + lists(200) + "}]}"),
         {"object /A", "field 'size' must be three numbers"}},
        // Fan-out, refused before a single copy is made.
        {"TemplatesFanOut",
         scene(R"({"name":"Root","children":[{"template":"Fan0"}]})"),
         {"TemplatesFanOut.json", "object /Root", "copying template 'Fan0'",
          "beyond 2000000 values"}},
        // Numbers a float or an int cannot hold.
        {"PositionBeyondFloat",
         scene(R"({"name":"A","position":[1e39,0,0]})"),
         {"object /A", "'position'", "1e+39"}},
        {"SizeBeyondFloat",
         scene(R"({"name":"A","components":[{"class":"BoxCollider","size":[1e39,1,1]}]})"),
         {"object /A", "field 'size'", "1e+39"}},
        {"RadiusBeyondFloat",
         scene(crate(R"(,{"class":"SphereCollider","radius":1e39})")),
         {"object /Crate", "field 'radius'", "1e+39"}},
        {"MassBeyondFloat",
         scene(R"({"name":"A","components":[{"class":"Rigidbody","mass":-1e39}]})"),
         {"object /A", "field 'mass'", "-1e+39"}},
        {"WholeNumberBeyondInt",
         scene(R"({"name":"A","components":[{"class":"CapsuleCollider","direction":1e15}]})"),
         {"object /A", "field 'direction'", "2147483647"}},
        {"WholeNumberBeyondInt64",
         scene(
             R"({"name":"A","components":[{"class":"CapsuleCollider","direction":18446744073709551615}]})"),
         {"object /A", "field 'direction'", "2147483647"}},
        {"Layer32", scene(R"({"name":"A","layer":32})"), {"object /A", "'layer'", "0..31"}},
        {"LayerOf2To32",
         scene(R"({"name":"A","layer":4294967296})"),
         {"object /A", "'layer'", "0..31"}},
        {"NameIsANumber", scene(R"({"name":5})"), {"NameIsANumber.json", "\"name\""}},
        // One body per object; colliders physics can hold.
        {"TwoRigidbodies",
         scene(crate(R"(,{"class":"Rigidbody","mass":5})")),
         {"object /Crate", "a second Rigidbody"}},
        {"GroundOf1e30",
         scene(R"({"name":"Ground","components":[{"class":"BoxCollider","size":[1e30,1,1e30]}]})"),
         {"object /Ground", "BoxCollider 'size'", "spans 1e+30 m", "at most 10000 m"}},
        {"GroundScaledTo1e30",
         scene(R"({"name":"Ground","scale":[1e30,1,1e30],"components":[{"class":"BoxCollider"}]})"),
         {"object /Ground", "BoxCollider 'size'", "1e+30"}},
        {"BallUnderAScaledParent",
         scene(
             R"({"name":"Big","scale":[20000,1,1],"children":[{"name":"Ball","components":[{"class":"SphereCollider"}]}]})"),
         {"object /Big/Ball", "SphereCollider 'radius'", "spans 20000 m"}},
        {"CapsuleTooLong",
         scene(R"({"name":"A","components":[{"class":"CapsuleCollider","height":20000}]})"),
         {"object /A", "CapsuleCollider 'height'"}},
        {"GroundOf10000",
         scene(
             R"({"name":"Ground","components":[{"class":"BoxCollider","size":[10000,1,10000]}]})"),
         {}},
    };
    std::map<std::string, std::string> scenes;
    // The map sorts by name, so build indices do not follow the order of the cases. This does no
    // harm, as the cases are loaded by name.
    for (const Case& c : cases) scenes[c.scene] = c.text;
    // The broken scenes stand in the same build list as Base, so opening Base must succeed in
    // spite of them.
    writeScenes(scenes, templates);
    // Taken while only Base is loaded. Each failed load must return to this number, which reveals
    // leftover objects under whatever name they have.
    const std::size_t before = objectCount();

    programrun::ProgramRun run;
    ASSERT_TRUE(run.ready());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.scene);
        // Cleared for each case, so that the single line expected below belongs to this load.
        log::Clear();
        const bool loaded = world.LoadNow(c.scene);
        if (c.mentions.empty()) {
            EXPECT_TRUE(loaded);
            // Reading element 0 here is sound because the message is built only when the
            // expectation fails, that is, when the list has a line.
            EXPECT_TRUE(log::Lines().empty()) << log::Lines()[0].text;
            // A case that loads has replaced Base, and the next failing case expects Base and its
            // object count, so it is loaded again.
            ASSERT_TRUE(world.LoadNow("Base"));
            continue;
        }
        EXPECT_FALSE(loaded);
        // An ASSERT, because the lines below read element 0.
        ASSERT_EQ(log::Lines().size(), 1u);
        EXPECT_EQ(log::Lines()[0].level, log::Level::Error);
        const std::string line = log::Lines()[0].text;
        for (const auto& m : c.mentions) EXPECT_NE(line.find(m), std::string::npos) << line;
        // Nothing half-made is left, and the scene before stays.
        EXPECT_EQ(world.ActiveScene().name(), "Base");
        EXPECT_EQ(objectCount(), before);

        // The runner prints the same line and cannot run the script.
        EXPECT_EQ(run.Run("frames 1\n",
                          {"--set", "scenes_dir=" + dir.path().string(), "--scene", c.scene}),
                  2);
        // The script is one valid command, so the status 2 above comes from the scene. Only the
        // start of the output goes into a failure message.
        EXPECT_NE(run.output().find("error: " + line), std::string::npos)
            << run.output().substr(0, 600);
    }
}

TEST_F(SceneFileLimits, ACopyMadeAtRunTimeKeepsToTheSameBounds) {
    std::map<std::string, std::string> templates;
    // Six steps of twenty copies make 20^6, or 64 million, leaves, while the files stay small.
    for (int i = 0; i < 6; ++i) {
        std::string t = R"({"name":"Fan","children":[)";
        for (int k = 0; k < 20; ++k)
            t += std::string(k ? "," : "") + R"({"template":"Fan)" + std::to_string(i + 1) + "\"}";
        templates["Fan" + std::to_string(i)] = t + "]}";
    }
    templates["Fan6"] = R"({"name":"Leaf"})";
    templates["TwoBodies"] = crate(R"(,{"class":"Rigidbody"})");
    // Unlike DeepA and DeepB, this one passes the limit within a single file: 70 objects and the
    // leaf are 71 levels.
    templates["Deep"] = nested(70, R"({"name":"Leaf"})");
    // Base copies no template, so it opens although all of these are unusable; the errors come
    // only when a copy is asked for.
    writeScenes({}, templates);
    const std::size_t before = objectCount();
    for (const char* name : {"Fan0", "TwoBodies", "Deep"}) {
        SCOPED_TRACE(name);
        log::Clear();
        // A refused copy is reported by a null result and one log line, and nothing may be added
        // to the world, as the count below checks.
        EXPECT_EQ(world.Instantiate(Template{name}, Vec3(0), Quat(1, 0, 0, 0)), nullptr);
        ASSERT_EQ(log::Lines().size(), 1u);
        const std::string& line = log::Lines()[0].text;
        EXPECT_NE(line.find("cannot copy template '" + std::string(name) + "'"), std::string::npos)
            << line;
        EXPECT_NE(line.find(std::string("templates/") + name + ".json"), std::string::npos) << line;
        EXPECT_EQ(objectCount(), before);
    }
}

TEST_F(SceneFileLimits, ABrokenBuildListEntryIsLeftOutWithALineAndTheOthersKeepTheirIndices) {
    // The build list is written by hand here, because writeScenes produces only well-formed
    // entries.
    write("A.json", scene(R"({"name":"InA"})"));
    write("C.json", scene(R"({"name":"InC"})"));
    write("build.json", R"({"scenes":[{"name":"A","file":"A.json"}, 5, {"name":7,"file":"A.json"},
                                      {"name":"B","file":3}, ["C"], {"name":"C","file":"C.json"}]})");
    Settings::Set("scenes_dir", dir.path().string());
    // Of the six entries, counted from 0, only 0 and 5 are usable; entries 1 to 4 each give one of
    // the lines compared below, in file order.
    EXPECT_EQ(world.BuildList().size(), 2u);
    std::vector<std::string> lines;
    for (const auto& l : log::Lines()) lines.push_back(l.text);
    const std::string file = "file " + (dir.path() / "build.json").string() + ": ";
    EXPECT_EQ(lines, (std::vector<std::string>{
                         file + "scene 1 is not an object; it is left out",
                         file + "scene 2 needs a \"name\" of text; it is left out",
                         file + "scene 3 has a \"file\" that is not a file name; it is left out",
                         file + "scene 4 is not an object; it is left out"}));
    // C is the second entry kept but still answers to 5, its place in the file. Looking up "1"
    // must find nothing rather than slide on to C, or every index after a broken entry would
    // change its meaning.
    ASSERT_NE(world.FindScene("5"), nullptr);
    EXPECT_EQ(world.FindScene("5")->name, "C");
    EXPECT_EQ(world.FindScene("1"), nullptr);
    EXPECT_EQ(world.FindScene("B"), nullptr);
    ASSERT_TRUE(world.LoadNow("5"));
    EXPECT_EQ(world.ActiveScene().buildIndex(), 5);
    EXPECT_NE(world.FindPath("/InC"), nullptr);
}
