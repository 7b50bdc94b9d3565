/*
 * Keeps settings as text under their keys in one map that lasts for the whole run, and sorts key
 * names into known and secret ones. LoadFile and Set both write into that map, so for the same key
 * the later call wins, and a loaded file adds to what is there instead of replacing it. Get, Has
 * and All read the map, and Clear empties it. IsKnown and IsSecret judge a key by its name alone,
 * whether or not it is set.
 */
#include "engine/Settings.h"

#include <cctype>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

#include "engine/Files.h"
#include "engine/Log.h"

namespace engine::Settings {

namespace {
// Made on first use, so a setting can be read or written even while other statics are still being
// built.
std::map<std::string, std::string, std::less<>>& store() {
    static std::map<std::string, std::string, std::less<>> s;
    return s;
}
}  // namespace

void LoadFile(const std::string& file) {
    std::string text;
    if (const files::Result read = files::ReadFile(file, files::kSettings, text); !read.ok()) {
        log::Error("settings file " + file + " " + read.why + "; using built-in defaults");
        return;
    }
    nlohmann::json j;
    try {
        j = nlohmann::json::parse(text);
    } catch (const nlohmann::json::exception& e) {
        log::Error("settings file " + file + " does not parse (" + e.what() + "); using built-in defaults");
        return;
    }
    if (!j.is_object()) {
        log::Error("settings file " + file + " must hold one JSON object; using built-in defaults");
        return;
    }
    // One unusable entry costs only itself; the rest of the file still loads.
    for (auto& [k, v] : j.items()) {
        if (v.is_string()) {
            store()[k] = v.get<std::string>();
        } else if (v.is_boolean() || v.is_number()) {
            // Stored as JSON writes it: true becomes "true" and 30 becomes "30".
            store()[k] = v.dump();
        } else {
            log::Warning("settings file " + file + ": key '" + k + "' is not text, a number or a boolean; ignored");
        }
    }
}

void Set(std::string_view key, std::string_view value) { store()[std::string(key)] = std::string(value); }

// The fallback serves only a missing key: one set to empty text gives that empty text.
std::string Get(std::string_view key, std::string_view fallback) {
    auto it = store().find(key);
    return it == store().end() ? std::string(fallback) : it->second;
}

bool Has(std::string_view key) { return store().find(key) != store().end(); }

const std::map<std::string, std::string, std::less<>>& All() { return store(); }

const std::vector<std::string>& KnownKeys() {
    static const std::vector<std::string> keys = [] {
        std::vector<std::string> k = {
            "package_id", "storeWebHost", "moreGamesAccount", "moreGamesAccount2",
            "worldClockHost", "useWorldClockApi", "worldClockTimeoutSeconds", "worldClockCaFile",
            "adsServiceId", "applovinSdkKey", "vungleAppKey", "vunglePlacementID",
            "scenes_dir", "open_urls",
        };
        // Adds nine keys, from adNetworkAReady to adNetworkCOutcome.
        for (const char* network : {"A", "B", "C"})
            for (const char* what : {"Ready", "VideoSeconds", "Outcome"})
                k.push_back(std::string("adNetwork") + network + what);
        return k;
    }();
    return keys;
}

bool IsKnown(std::string_view key) {
    for (const auto& k : KnownKeys())
        if (k == key) return true;
    return false;
}

bool IsSecret(std::string_view key) {
    // Ad-network identifiers whose names do not say so.
    for (std::string_view id : {"adsServiceId", "vunglePlacementID"}) {
        if (key == id) return true;
    }
    // Names that say so, in any case ("applovinSdkKey", "api_token").
    std::string lower(key);
    // The cast matters: tolower is undefined for a negative char.
    for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    for (std::string_view marker : {"secret", "password", "key", "token"}) {
        if (lower.find(marker) != std::string::npos) return true;
    }
    return false;
}

void Clear() { store().clear(); }

}  // namespace engine::Settings
