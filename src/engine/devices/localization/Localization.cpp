// The localization package: the current language (per world, so each run
// starts in English), the string tables (read once per process), and the
// Localize labels.
#include "engine/Localization.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <nlohmann/json.hpp>
#include <set>
#include <sstream>

#include "engine/Files.h"
#include "engine/Log.h"
#include "engine/Paths.h"
#include "engine/Widgets.h"
#include "engine/World.h"

namespace engine {

namespace {

using json = nlohmann::json;
// Serves as the starting language of each world and as the second table Translate tries; load also
// returns whether this language's file was read.
constexpr std::string_view kFallback = "English";

// What belongs to the running world: the language, and which missing terms
// have been reported, so that each run reports each one once.
class LocalizationModule final : public WorldModule {
public:
    explicit LocalizationModule(World&) {}
    std::string language{kFallback};
    std::set<std::pair<std::string, std::string>> warned;  // (term, language)

    static LocalizationModule& Get() { return World::Current().Module<LocalizationModule>(); }
};

using Table = std::map<std::string, std::string, std::less<>>;

// The tables of one folder. English is read with the folder, every other
// language the first time one of its texts is asked for (a run shows one
// language, and reading all six is most of a menu's start-up).
struct Tables {
    bool loaded = false;
    bool chosen = false;  // read from a folder given by LoadTables
    bool englishRead = false;
    std::string dir;
    std::map<std::string, Table, std::less<>> byLanguage;
    std::set<std::string, std::less<>> tried;  // languages whose file was read, or failed to
};

// One object for the whole process, built on first use; load overwrites it in place, so references
// to it stay valid but pointers to its texts do not.
Tables& tables() {
    static Tables t;
    return t;
}

// Reads one language's file; false (with an error line) when it cannot be used.
bool readTable(const std::string& file, const std::string& language, Table& out) {
    std::string text;
    if (const files::Result read = files::ReadFile(file, files::kStringTable, text); !read.ok()) {
        log::Error("string table " + file + " " + read.why + "; " + language +
                   " texts fall back to English");
        return false;
    }
    json j;
    try {
        j = json::parse(text);
    } catch (const json::exception& e) {
        log::Error("string table " + file + " does not parse (" + e.what() + "); " + language +
                   " texts fall back to English");
        return false;
    }
    if (!j.is_object() || !j.contains("terms") || !j["terms"].is_object()) {
        log::Error("string table " + file + " must hold {\"terms\": {TERM: TEXT, ...}}; " +
                   language + " texts fall back to English");
        return false;
    }
    if (j.contains("language") && j["language"] != language) {
        log::Error("string table " + file + " says it is for '" + j["language"].dump() + "', not " +
                   language);
    }
    for (const auto& [term, text] : j["terms"].items()) {
        if (!text.is_string()) {
            log::Error("string table " + file + ": term '" + term + "' is not text; skipped");
            continue;
        }
        out[term] = text.get<std::string>();
    }
    return true;
}

bool isLanguage(std::string_view name) {
    const auto& all = Localization::Languages();
    return std::find(all.begin(), all.end(), name) != all.end();
}

// Reads LANGUAGE's table of the folder once, and checks it against English
// (read first): every term needs an English text to fall back to.
void readLanguage(Tables& t, std::string_view language) {
    if (t.tried.contains(language) || !isLanguage(language)) return;
    const std::string name(language);
    t.tried.insert(name);
    Table table;
    const std::string file = t.dir + "/" + name + ".json";
    if (!readTable(file, name, table)) return;
    const Table& read = t.byLanguage[name] = std::move(table);
    if (language == kFallback) {
        t.englishRead = true;
        for (const auto& [term, text] : read) {
            if (text.empty())
                log::Error("string table " + file + ": term '" + term + "' has no English text");
        }
        return;
    }
    if (!t.englishRead) return;
    const Table& english = t.byLanguage.find(kFallback)->second;
    for (const auto& [term, text] : read) {
        if (!english.contains(term))
            log::Error("string table " + file + ": term '" + term + "' has no English text");
    }
}

// Starts on DIR's tables: English now, and with EVERYLANGUAGE all the others
// too. Returns whether English could be read.
bool load(const std::string& dir, bool everyLanguage) {
    Tables& t = tables();
    t = Tables{};
    t.loaded = true;
    t.dir = dir;
    readLanguage(t, kFallback);
    if (everyLanguage)
        for (const std::string& language : Localization::Languages()) readLanguage(t, language);
    return t.englishRead;
}

// The tables of the scenes folder, read again when that folder changes
// (unless LoadTables chose a folder).
Tables& ensureLoaded() {
    Tables& t = tables();
    if (!t.loaded || (!t.chosen && t.dir != paths::ScenesDir() + "/strings"))
        load(paths::ScenesDir() + "/strings", false);
    return t;
}

// The text of TERM in LANGUAGE's table, if it has a non-empty one.
const std::string* lookup(Tables& t, std::string_view term, std::string_view language) {
    readLanguage(t, language);
    auto lang = t.byLanguage.find(language);
    if (lang == t.byLanguage.end()) return nullptr;
    auto it = lang->second.find(term);
    if (it == lang->second.end() || it->second.empty()) return nullptr;
    return &it->second;
}

}  // namespace

namespace Localization {

// Names must match exactly; each is also the stem of its table's file, as in Spanish.json.
const std::vector<std::string>& Languages() {
    static const std::vector<std::string> l{"English", "Chinese", "Japanese",
                                            "Korean",  "Spanish", "French"};
    return l;
}

const std::string& CurrentLanguage() {
    return LocalizationModule::Get().language;
}

void SetLanguage(std::string_view name) {
    const auto& all = Languages();
    if (std::find(all.begin(), all.end(), name) == all.end()) {
        log::Warning("Localization: there is no language named '" + std::string(name) +
                     "'; the language stays " + CurrentLanguage());
        return;
    }
    // Stored before the labels refresh, since Refresh translates into the current language.
    // Inactive or disabled labels are skipped and catch up in OnEnable.
    LocalizationModule::Get().language = std::string(name);
    for (Component* c : World::Current().ComponentsOfClass(Localize::StaticClass())) {
        if (c && c->isActiveAndEnabled()) static_cast<Localize*>(c)->Refresh();
    }
}

std::string Translate(std::string_view term) {
    return Translate(term, CurrentLanguage());
}

std::string Translate(std::string_view term, std::string_view language) {
    Tables& t = ensureLoaded();
    if (const std::string* text = lookup(t, term, language)) return *text;
    auto& warned = LocalizationModule::Get().warned;
    if (language != kFallback && warned.emplace(std::string(term), std::string(language)).second) {
        log::Warning("Localization: term '" + std::string(term) + "' has no " +
                     std::string(language) + " text; showing the English one");
    }
    if (const std::string* text = lookup(t, term, kFallback)) return *text;
    if (warned.emplace(std::string(term), std::string(kFallback)).second)
        log::Error("Localization: term '" + std::string(term) +
                   "' is in no string table; showing the term itself");
    return std::string(term);
}

// Looks in this one table with no fallback and no report; a term with empty text gives false.
bool HasTerm(std::string_view term, std::string_view language) {
    return lookup(ensureLoaded(), term, language) != nullptr;
}

std::vector<std::string> Terms() {
    Tables& t = ensureLoaded();
    std::vector<std::string> out;
    if (auto it = t.byLanguage.find(kFallback); it != t.byLanguage.end())
        for (const auto& [term, text] : it->second) out.push_back(term);
    return out;
}

bool LoadTables(const std::string& dir) {
    const bool english = load(dir, true);
    tables().chosen = true;
    return english;
}

void UseScenesFolder() {
    tables() = Tables{};
}

}  // namespace Localization

// ------------------------------------------------------------ Localize

WF_REFLECT(Localize) {
    r.property<std::string>(
        "term", [](const Localize& l) { return l.term(); },
        [](Localize& l, const std::string& t) { l.SetTerm(t); });
    r.op("Refresh", &Localize::Refresh);
}

void Localize::SetTerm(std::string term) {
    // Kept even while the label is inactive; OnEnable shows it later.
    term_ = std::move(term);
    // Values from the scene file are shown once the label is enabled.
    if (gameObject().scene() && isActiveAndEnabled()) Refresh();
}

void Localize::OnEnable() {
    Refresh();
}

void Localize::Refresh() {
    if (term_.empty()) return;
    Text* label = GetComponent<Text>();
    if (!label) {
        // Refresh runs on each enable and language change, so the flag limits the error to one per
        // component.
        if (!reportedNoText_) {
            reportedNoText_ = true;
            log::Error(gameObject().Path() + " Localize: the object has no Text to show term '" +
                       term_ + "' in");
        }
        return;
    }
    label->SetText(Localization::Translate(term_));
}

}  // namespace engine
