#pragma once
// The widgets' font: a Latin face (DejaVu Sans Bold) with a CJK face
// (WenQuanYi Micro Hei) merged into it, so one font draws all six languages.
// The atlas holds only the glyphs the game can show: printable ASCII,
// Latin-1, a few punctuation marks, every character of every string table
// and of the scene and template files, and whatever a text shows later
// (Add, then Rebuild between frames).
#include <set>
#include <string>
#include <string_view>
#include <vector>

struct ImFont;
struct ImFontAtlas;

namespace engine::client {

class FontStack {
public:
    // Where the faces are looked for, in order; the first that exists is used.
    static const std::vector<std::string>& LatinFaces();
    static const std::vector<std::string>& CjkFaces();

    FontStack() : latinFaces_(LatinFaces()), cjkFaces_(CjkFaces()) {}
    // Looks for the faces in other places (tests).
    FontStack(std::vector<std::string> latin, std::vector<std::string> cjk)
        : latinFaces_(std::move(latin)), cjkFaces_(std::move(cjk)) {}

    // The characters of every string table term in every language and of
    // every scene and template file, with the always-present set.
    static std::set<char32_t> GameGlyphs();
    // The code points of UTF-8 TEXT (a malformed byte is skipped).
    static void AddGlyphs(std::string_view text, std::set<char32_t>& into);

    // Builds ATLAS from the faces found with GLYPHS; returns the font (never
    // null: Dear ImGui's built-in face when no face file is there). A face
    // that is missing gets one error line saying which package to install.
    ImFont* Build(ImFontAtlas& atlas, const std::set<char32_t>& glyphs);
    ImFont* Build(ImFontAtlas& atlas) { return Build(atlas, GameGlyphs()); }

    // Whether the last Build had a face with C.
    bool Has(char32_t c) const;
    // Notes the code points of TEXT the atlas lacks; true when there were any
    // new ones (the caller rebuilds between frames).
    bool Want(std::string_view text);
    bool NeedsRebuild() const { return !wanted_.empty(); }
    // Rebuilds ATLAS with the wanted glyphs added.
    ImFont* Rebuild(ImFontAtlas& atlas);

    const std::string& latinFace() const { return latin_; }
    const std::string& cjkFace() const { return cjk_; }
    std::size_t glyphCount() const { return glyphs_.size(); }

    static constexpr float kPixels = 48.0f;  // drawn at any size from this one

private:
    std::set<char32_t> glyphs_, wanted_;
    ImFont* font_ = nullptr;
    std::vector<unsigned short> ranges_;  // kept alive while the atlas builds
    std::vector<std::string> latinFaces_, cjkFaces_;
    std::string latin_, cjk_;
    bool reported_ = false;
};

}  // namespace engine::client
