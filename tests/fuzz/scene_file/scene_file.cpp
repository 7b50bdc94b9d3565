// Scene files and their templates: any scene file, with any templates beside
// the game's own, either loads and plays a few frames or is refused with an
// error line, leaving the world as it was.
//
// An input is a scene file, optionally followed by sections that each start
// with a line "#template NAME" (the file templates/NAME.json, replacing the
// game's template of that name for this input) or "#build" (the build list,
// build.json; by default it lists the scene file alone).
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <map>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "engine/Engine.h"
#include "engine/core/SceneBuilder.h"
#include "fuzz/FuzzSupport.h"

namespace fs = std::filesystem;

namespace {

constexpr std::size_t kMaxTemplates = 8;
constexpr int kFrames = 3;
const char* const kBuildList = R"({"scenes": [{"name": "Fuzz", "file": "Fuzz.json"}]})";

std::string readFile(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

void writeFile(const fs::path& p, std::string_view text) {
    std::ofstream out(p, std::ios::binary | std::ios::trunc);
    out.write(text.data(), static_cast<std::streamsize>(text.size()));
}

bool templateName(std::string_view n) {
    if (n.empty() || n.size() > 40 || n[0] == '.') return false;
    for (char c : n)
        if (!std::isalnum(static_cast<unsigned char>(c)) && c != '_' && c != '-' && c != '.') return false;
    return true;
}

// The scene folder: the game's templates and clips, and this input's files.
struct Folder {
    fs::path dir;
    std::map<std::string, std::string> gameTemplates;  // by name
    // The game's scenes folder and the test scenes' (whose seeds are in the
    // corpus too): their templates, their clips in one list, the game's
    // string tables.
    Folder() : dir(fuzz::ScratchDir()) {
        const fs::path source(WILDFANG_SOURCE_DIR);
        fs::create_directories(dir / "templates");
        nlohmann::json clips = nlohmann::json::object();
        for (const fs::path& scenes : {source / "tests" / "scenes", source / "scenes"}) {
            auto list = nlohmann::json::parse(readFile(scenes / "clips.json"));
            for (auto& [name, length] : list["clips"].items()) clips[name] = length;
            for (const auto& e : fs::directory_iterator(scenes / "templates")) {
                if (e.path().extension() != ".json") continue;
                std::string text = readFile(e.path());
                writeFile(dir / "templates" / e.path().filename(), text);
                gameTemplates[e.path().stem().string()] = std::move(text);
            }
        }
        writeFile(dir / "clips.json", nlohmann::json{{"clips", clips}}.dump());
        fs::copy(source / "scenes" / "strings", dir / "strings", fs::copy_options::recursive);
    }
    // Puts the game's template NAME back, or removes a template of the input.
    void restore(const std::string& name) {
        const fs::path p = dir / "templates" / (name + ".json");
        if (auto it = gameTemplates.find(name); it != gameTemplates.end()) {
            writeFile(p, it->second);
        } else {
            std::error_code ec;
            fs::remove(p, ec);
        }
    }
};

struct Input {
    std::string scene;
    std::string build = kBuildList;
    std::vector<std::pair<std::string, std::string>> templates;
};

Input split(std::string_view text) {
    Input in;
    std::string* into = &in.scene;
    bool skipping = false;
    std::size_t at = 0;
    while (at <= text.size()) {
        std::size_t end = text.find('\n', at);
        if (end == std::string_view::npos) end = text.size();
        std::string_view line = text.substr(at, end - at);
        if (line.rfind("#template ", 0) == 0 || line == "#build") {
            skipping = false;
            if (line == "#build") {
                in.build.clear();
                into = &in.build;
            } else if (std::string name(line.substr(10)); templateName(name) && in.templates.size() < kMaxTemplates) {
                in.templates.emplace_back(name, std::string());
                into = &in.templates.back().second;
            } else {
                skipping = true;
            }
        } else if (!skipping) {
            into->append(line);
            if (end < text.size()) into->push_back('\n');
        }
        at = end + 1;
    }
    return in;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::Setup();
    static Folder folder;
    fuzz::ResetState();
    const Input input = split(fuzz::Text(data, size));
    writeFile(folder.dir / "Fuzz.json", input.scene);
    writeFile(folder.dir / "build.json", input.build);
    for (const auto& [name, text] : input.templates) writeFile(folder.dir / "templates" / (name + ".json"), text);

    engine::Settings::Clear();
    engine::Settings::Set("scenes_dir", folder.dir.string());
    engine::SceneBuilder::ForgetFiles();
    {
        engine::World world;
        (void)world.FindScene("Fuzz");
        if (world.LoadFile((folder.dir / "Fuzz.json").string(), "Fuzz", 0)) {
            for (int i = 0; i < kFrames; ++i) world.Frame(1.0 / 60.0);
        }
    }
    for (const auto& [name, text] : input.templates) folder.restore(name);
    return 0;
}
