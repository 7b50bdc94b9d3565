/*
 * Builds one Dear ImGui font that holds the characters the game's texts need, a Latin face with a
 * Chinese, Japanese and Korean face merged into it. GameGlyphs gathers the first set from the
 * translation tables and scene files, and Build turns a set into ranges and fills the atlas. Want
 * notes characters of later texts that the last build was not asked for, and Rebuild builds again
 * with those added. Each build clears the atlas, so the font pointer of an earlier build must not
 * be used afterwards.
 */
#include "FontStack.h"

#include <imgui.h>

#include <filesystem>

#include "engine/Files.h"
#include "engine/Localization.h"
#include "engine/Log.h"
#include "engine/Paths.h"

namespace engine::client {

namespace {

bool exists(const std::string& path) {
    std::error_code ec;
    // With the error code, a path that cannot be examined counts as absent instead of throwing.
    return std::filesystem::is_regular_file(path, ec);
}

// The order of the list is the order of preference; an empty result means that no face was found.
std::string firstFound(const std::vector<std::string>& paths) {
    for (const auto& p : paths)
        if (exists(p)) return p;
    return {};
}

// The glyphs every build has: printable ASCII, Latin-1, the typographic
// marks texts use, and the fallback box.
void addAlwaysPresent(std::set<char32_t>& g) {
    for (char32_t c = 0x20; c <= 0x7E; ++c) g.insert(c);
    for (char32_t c = 0xA0; c <= 0xFF; ++c) g.insert(c);
    for (char32_t c : {0x2013, 0x2014, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2026, 0x20AC, 0x2713, 0xFFFD})
        g.insert(c);
}

}  // namespace

const std::vector<std::string>& FontStack::LatinFaces() {
    static const std::vector<std::string> faces = {"/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf",
                                                   "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf"};
    return faces;
}

const std::vector<std::string>& FontStack::CjkFaces() {
    static const std::vector<std::string> faces = {"/usr/share/fonts/truetype/wqy/wqy-microhei.ttc",
                                                   "/usr/share/fonts/truetype/wqy/wqy-zenhei.ttc",
                                                   "/usr/share/fonts/opentype/noto/NotoSansCJK-Bold.ttc",
                                                   "/usr/share/fonts/opentype/noto/NotoSansCJK-Regular.ttc"};
    return faces;
}

namespace {

// Calls FN with each code point of UTF-8 S; a malformed byte is skipped.
template <class Fn>
void forEachCodePoint(std::string_view s, Fn&& fn) {
    std::size_t i = 0;
    while (i < s.size()) {
        const auto b = static_cast<unsigned char>(s[i]);
        if (b < 0x80) {
            fn(static_cast<char32_t>(b));
            ++i;
            continue;
        }
        // The number of bytes that follow the lead byte; a stray continuation byte, 0x80 to 0xBF,
        // gives -1.
        const int n = b >= 0xF0 ? 3 : b >= 0xE0 ? 2 : b >= 0xC0 ? 1 : -1;
        // Also catches a character cut off by the end of the text, before the loop below could
        // read past it.
        if (n < 0 || i + static_cast<std::size_t>(n) >= s.size()) {
            ++i;
            continue;
        }
        // Keeps the payload bits of the lead byte. For E2 82 AC this is 2, then 0x82, then 0x20AC,
        // the euro sign.
        char32_t c = b & (0x3F >> n);
        bool ok = true;
        for (int k = 1; k <= n; ++k) {
            const auto t = static_cast<unsigned char>(s[i + static_cast<std::size_t>(k)]);
            if ((t & 0xC0) != 0x80) {
                ok = false;
                break;
            }
            c = (c << 6) | (t & 0x3F);
        }
        if (ok) fn(c);
        // After a bad sequence only one byte is skipped, so a good character right behind a broken
        // lead byte is still found.
        i += ok ? static_cast<std::size_t>(n) + 1 : 1;
    }
}

}  // namespace

void FontStack::AddGlyphs(std::string_view s, std::set<char32_t>& into) {
    forEachCodePoint(s, [&](char32_t c) { into.insert(c); });
}

std::set<char32_t> FontStack::GameGlyphs() {
    std::set<char32_t> g;
    addAlwaysPresent(g);
    for (const std::string& term : Localization::Terms())
        for (const std::string& language : Localization::Languages())
            if (Localization::HasTerm(term, language)) AddGlyphs(Localization::Translate(term, language), g);
    // Texts that scene data holds outside the tables (drop-down options,
    // names): only the non-ASCII characters of the files matter.
    std::error_code ec;
    for (auto it = std::filesystem::recursive_directory_iterator(paths::ScenesDir(), ec);
         !ec && it != std::filesystem::recursive_directory_iterator(); it.increment(ec)) {
        if (!it->is_regular_file(ec) || it->path().extension() != ".json") continue;
        // A file that cannot be read is said by its loader, if it is loaded.
        std::string bytes;
        if (!files::ReadFile(it->path().string(), files::kScene, bytes).ok()) continue;
        std::string wide;
        // Each run of ASCII shrinks to one space, which keeps bytes from separate texts from
        // joining into a false character.
        for (char ch : bytes)
            if (static_cast<unsigned char>(ch) >= 0x80) wide += ch;
            else if (!wide.empty() && wide.back() != ' ') wide += ' ';
        AddGlyphs(wide, g);
    }
    return g;
}

ImFont* FontStack::Build(ImFontAtlas& atlas, const std::set<char32_t>& glyphs) {
    glyphs_ = glyphs;
    wanted_.clear();
    atlas.Clear();
    ranges_.clear();
    for (char32_t c : glyphs_) {
        if (c == 0 || c > 0xFFFF) continue;  // the atlas counts in 16 bits
        const auto u = static_cast<unsigned short>(c);
        // The set is sorted, so neighbours merge into runs: 0x41, 0x42, 0x43 and 0x61 become the
        // pairs 0x41-0x43 and 0x61-0x61.
        if (!ranges_.empty() && ranges_.back() + 1 == u) {
            ranges_.back() = u;
        } else {
            ranges_.push_back(u);
            ranges_.push_back(u);
        }
    }
    // Dear ImGui reads pairs up to a 0, which is why character 0 is left out above.
    ranges_.push_back(0);

    latin_ = firstFound(latinFaces_);
    cjk_ = firstFound(cjkFaces_);
    if (!reported_) {
        // Later rebuilds do not report the same missing faces again.
        reported_ = true;
        if (latin_.empty())
            log::Error("font: " + (latinFaces_.empty() ? std::string("no Latin face") : latinFaces_.front()) +
                       " is missing: texts use Dear ImGui's small built-in font; install the Debian package "
                       "fonts-dejavu-core (scripts/setup.sh does)");
        if (cjk_.empty())
            log::Error("font: " + (cjkFaces_.empty() ? std::string("no CJK face") : cjkFaces_.front()) +
                       " is missing: Chinese, Japanese and Korean texts show as boxes; install the Debian package "
                       "fonts-wqy-microhei (scripts/setup.sh does)");
    }
    ImFont* font = nullptr;
    ImFontConfig cfg;
    cfg.OversampleH = 1;  // drawn from a 48-pixel face: sub-pixel copies would only grow the atlas
    cfg.OversampleV = 1;
    cfg.PixelSnapH = true;
    // The atlas keeps this pointer and does not copy the ranges, so ranges_ must stay unchanged
    // until atlas.Build() is done.
    cfg.GlyphRanges = reinterpret_cast<const ImWchar*>(ranges_.data());
    if (!latin_.empty()) font = atlas.AddFontFromFileTTF(latin_.c_str(), kPixels, &cfg);
    // Reached when no Latin face was found and also when the one found did not load.
    if (!font) {
        ImFontConfig builtIn;
        builtIn.SizePixels = 13.0f;
        font = atlas.AddFontDefault(&builtIn);
    }
    if (!cjk_.empty()) {
        ImFontConfig merge = cfg;
        // Merging adds to the font before it, so one must already be in the atlas. Characters that
        // the Latin face supplied keep its shapes.
        merge.MergeMode = true;
        atlas.AddFontFromFileTTF(cjk_.c_str(), latin_.empty() ? 13.0f : kPixels, &merge);
    }
    atlas.Build();
    font_ = font;
    return font;
}

bool FontStack::Has(char32_t c) const {
    // The lookup without fallback keeps the replacement box from passing as the character. The
    // range test must come before the cast, which would turn 0x10041 into 0x41.
    return font_ && c <= 0xFFFF && font_->FindGlyphNoFallback(static_cast<ImWchar>(c)) != nullptr;
}

bool FontStack::Want(std::string_view text) {
    // Most texts are ASCII, which every build holds.
    bool wide = false;
    for (char ch : text) wide = wide || static_cast<unsigned char>(ch) >= 0x80;
    if (!wide) return false;
    bool any = false;
    forEachCodePoint(text, [&](char32_t c) {
        // glyphs_ holds what was asked for, even where no face has it, so a character that cannot
        // be drawn does not call for a rebuild again and again. The insert reports true only the
        // first time, so a repeated text returns false.
        if (c >= 0x80 && !glyphs_.count(c) && wanted_.insert(c).second) any = true;
    });
    return any;
}

ImFont* FontStack::Rebuild(ImFontAtlas& atlas) {
    // Collected in a set of its own because Build clears wanted_ and overwrites glyphs_.
    std::set<char32_t> all = glyphs_;
    all.insert(wanted_.begin(), wanted_.end());
    return Build(atlas, all);
}

}  // namespace engine::client
