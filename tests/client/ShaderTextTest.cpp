// The renderer's shader texts in both dialects: each is a valid shader of
// its stage (checked by glslangValidator, no GL needed), the OpenGL ES ones
// name the precision of every sampler they use, and the shared noise is in
// each text once.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "Shaders.h"
#include "TempDir.h"

namespace {

using engine::client::shaders::Dialect;
namespace sh = engine::client::shaders;

// Collects the renderer's shader sources for one dialect and tests them in two ways. everyText
// gives each source a name for messages and a stage. The first test writes each source to a
// temporary file and runs glslangValidator on it, and is skipped where that tool is missing. The
// second only searches the strings, so it needs no tool.
struct Text {
    std::string name, stage, source;
};

std::vector<Text> everyText(Dialect d) {
    std::vector<Text> t = {{"scene vertex", "vert", sh::SceneVertex(d)},
                           {"shadow vertex", "vert", sh::ShadowVertex(d)},
                           {"shadow fragment", "frag", sh::ShadowFragment(d)},
                           {"sky vertex", "vert", sh::SkyVertex(d)},
                           {"sky fragment", "frag", sh::SkyFragment(d)},
                           {"blend fragment", "frag", sh::BlendFragment(d)}};
    // Materials 0 to 11 each get a text, so one dialect yields 6 + 12 = 18. The noise test matches
    // these names by their prefix.
    for (int m = 0; m < 12; ++m) t.push_back({"scene fragment " + std::to_string(m), "frag", sh::SceneFragment(d, m)});
    return t;
}

int count(const std::string& text, const std::string& what) {
    int n = 0;
    for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
    return n;
}

bool haveValidator() { return std::system("command -v glslangValidator >/dev/null 2>&1") == 0; }

TEST(ShaderText, EveryShaderOfBothDialectsIsValidForItsStage) {
    if (!haveValidator()) GTEST_SKIP() << "glslangValidator is not installed (scripts/setup.sh installs glslang-tools)";
    testsupport::TempDir dir;
    for (Dialect d : {Dialect::Desktop, Dialect::Es}) {
        for (const Text& t : everyText(d)) {
            // glslangValidator takes the stage from the file's extension, .vert or .frag.
            const std::string file = (dir.path() / ("shader." + t.stage)).string();
            // The unnamed stream is destroyed at the end of this statement, which flushes and
            // closes the file before the validator reads it.
            std::ofstream(file) << t.source;
            const std::string log = (dir.path() / "log.txt").string();
            const int status = std::system(("glslangValidator '" + file + "' >'" + log + "' 2>&1").c_str());
            std::ifstream in(log);
            const std::string output((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
            EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0)
                << (d == Dialect::Es ? "ES " : "desktop ") << t.name << ":\n" << output;
        }
    }
}

TEST(ShaderText, EsTextsNameTheirSamplersPrecisionAndTheNoiseIsWrittenOnce) {
    for (const Text& t : everyText(Dialect::Es)) {
        // A search back from position 0 can match only at the very start, where GLSL ES needs the
        // directive.
        EXPECT_EQ(t.source.rfind("#version 300 es\n", 0), 0u) << t.name;
        EXPECT_EQ(count(t.source, "#version"), 1) << t.name;
        // The trailing " u" finds a declared sampler and not the precision statement itself. GLSL
        // ES 3.00 gives this sampler type no default precision.
        if (t.source.find("sampler2DShadow u") != std::string::npos) {
            EXPECT_NE(t.source.find("precision highp sampler2DShadow;"), std::string::npos) << t.name;
        }
    }
    for (Dialect d : {Dialect::Desktop, Dialect::Es}) {
        for (const Text& t : everyText(d)) {
            const bool usesNoise = t.name == "sky fragment" || t.name.rfind("scene fragment", 0) == 0;
            EXPECT_EQ(count(t.source, "float noise(vec2 p)"), usesNoise ? 1 : 0) << t.name;
        }
        EXPECT_NE(sh::SceneFragment(d, 7).find("#define MATERIAL 7\n"), std::string::npos);
    }
}

}  // namespace
