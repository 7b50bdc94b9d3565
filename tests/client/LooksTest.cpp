// Looks with numbers a float cannot hold are refused with one line and not
// drawn; looks and transforms that are finite but enormous are drawn beside
// ordinary ones without harm to the renderer, shadows on or off.
#include <fstream>

#include "Looks.h"
#include "WindowTestSupport.h"

namespace wildfang::testing {
namespace {

using engine::client::LookPart;
using engine::client::ParseLook;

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
