// Every panel of the menu and of the level, laid out at a 16:9 screen, a
// long phone, a tablet and a phone held upright, in all six languages, and
// drawn by the widget layer against the real font stack with no window and
// no GL: no two visible controls overlap, no control covers a label, no
// text is wider or taller than its rect, every label has a contrast of at
// least 4.5:1 with what it is drawn on, and every character has a glyph.
#include <gtest/gtest.h>
#include <imgui.h>

#include <cmath>
#include <cstdio>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "FontStack.h"
#include "WidgetLayer.h"
#include "WindowTestSupport.h"
#include "core/ZKV_GameData.h"
#include "engine/Engine.h"

namespace wildfang::testing {
namespace {

using engine::Color;
using engine::Rect;
using Audit = engine::client::WidgetLayer::Audit;

struct Size {
    int w, h;
};
constexpr Size kSizes[] = {{1280, 720}, {2340, 1080}, {1024, 768}, {720, 1280}};

// A panel: the scene, the creature for a level, and the objects shown or
// hidden (in this order) once the scene has run its first frames.
struct Panel {
    // Becomes the last part of the test's name, so it must be unique in the table and hold no
    // spaces or punctuation.
    const char* name;
    const char* scene;
    // The order matters where one entry refines another: a parent is switched first, then the
    // children that should differ from their saved state.
    std::vector<std::pair<const char*, bool>> switches;
    // Read only when the scene is "Gameplay"; the menu panels leave it at 0.
    int creature = 0;
};

// GoogleTest finds this by argument-dependent lookup and prints the panel's name in place of its
// raw bytes.
void PrintTo(const Panel& p, std::ostream* os) {
    *os << p.name;
}

const std::vector<Panel>& panels() {
    // Built on the first call, so it is ready when the suite at the end of the file asks for its
    // parameters during static initialisation.
    static const std::vector<Panel> all = {
        {"MainMenu", "ZKV_Menu1", {{"/Canvas/DailyRewardPanel", false}}},
        {"QuitDialog", "ZKV_Menu1", {{"/Canvas/DailyRewardPanel", false}, {"/Canvas/QuitPanel", true}}},
        {"DailyReward", "ZKV_Menu1", {{"/Canvas/DailyRewardPanel", true}, {"/Canvas/DailyRewardPanel/Dialog/btnDailyClaim", true}}},
        {"DailyRewardMessage", "ZKV_Menu1",
         {{"/Canvas/DailyRewardPanel", true}, {"/Canvas/DailyRewardPanel/RewardMessage", true}}},
        {"ModeSelection", "ZKV_Menu1", {{"/Canvas/DailyRewardPanel", false}, {"/Canvas/FirstMenu", false},
                                        {"/Canvas/StorePanel", true}}},
        {"Store", "ZKV_Menu1", {{"/Canvas/DailyRewardPanel", false}, {"/Canvas/FirstMenu", false},
                                {"/Canvas/StorePanel", true}, {"/Canvas/StorePanel/ModeSelection", false},
                                {"/Canvas/StorePanel/StoreContent/PricePanel", true},
                                {"/Canvas/StorePanel/StoreContent/btnSelect", false},
                                {"/Canvas/StorePanel/StoreContent/btnBuy", true}}},
        {"StoreError", "ZKV_Menu1", {{"/Canvas/DailyRewardPanel", false}, {"/Canvas/FirstMenu", false},
                                     {"/Canvas/StorePanel", true}, {"/Canvas/StorePanel/ModeSelection", false},
                                     {"/Canvas/StorePanel/ErrorPanel", true}}},
        {"LevelSelection", "ZKV_Menu1", {{"/Canvas/DailyRewardPanel", false}, {"/Canvas/FirstMenu", false},
                                         {"/Canvas/LevelSelection", true}}},
        {"Objective", "ZKV_Menu1", {{"/Canvas/DailyRewardPanel", false}, {"/Canvas/FirstMenu", false},
                                    {"/Canvas/LevelSelection", true}, {"/Canvas/ObjectivePanel", true}}},
        {"Loading", "ZKV_Menu1", {{"/Canvas/DailyRewardPanel", false}, {"/Canvas/FirstMenu", false},
                                  {"/Canvas/LoadingScreen", true}}},
        {"Settings", "ZKV_Menu1", {{"/Canvas/DailyRewardPanel", false}, {"/Canvas/FirstMenu", false},
                                   {"/Canvas/SettingPanel", true}}},
        {"CoinShop", "ZKV_Menu1", {{"/Canvas/DailyRewardPanel", false}, {"/Canvas/FirstMenu", false},
                                   {"/Canvas/CoinShop", true}}},
        {"CoinShopItems", "ZKV_Menu1", {{"/Canvas/DailyRewardPanel", false}, {"/Canvas/FirstMenu", false},
                                        {"/Canvas/CoinShop", true}, {"/Canvas/CoinShop/FreeCoinsView", false},
                                        {"/Canvas/CoinShop/ItemsView", true}}},
        {"CoinShopDialog", "ZKV_Menu1", {{"/Canvas/DailyRewardPanel", false}, {"/Canvas/FirstMenu", false},
                                         {"/Canvas/CoinShop", true}, {"/Canvas/CoinShop/NotEnoughCoinsPanel", true}}},
        {"Achievements", "ZKV_Menu1", {{"/Canvas/DailyRewardPanel", false}, {"/Canvas/FirstMenu", false},
                                       {"/Canvas/AchievementPanel", true}}},
        {"AchievementClaimed", "ZKV_Menu1",
         {{"/Canvas/DailyRewardPanel", false}, {"/Canvas/FirstMenu", false}, {"/Canvas/AchievementPanel", true},
          {"/Canvas/AchievementPanel/List/Content/AchievementRow/RewardBadge", false},
          {"/Canvas/AchievementPanel/List/Content/AchievementRow/ClaimedMark", true}}},
        {"Launch", "ZKV_Launch", {}},
        {"LevelObjective", "Gameplay", {}},
        {"HudDinosaur", "Gameplay", {{"/UI/ObjectivePanel", false}, {"/TouchControls", true}}, 0},
        {"HudCrocodile", "Gameplay", {{"/UI/ObjectivePanel", false}, {"/TouchControls", true}}, 1},
        {"HudSnake", "Gameplay", {{"/UI/ObjectivePanel", false}, {"/TouchControls", true}}, 2},
        {"HudSecondDinosaur", "Gameplay", {{"/UI/ObjectivePanel", false}, {"/TouchControls", true}}, 3},
        {"HudChase", "Gameplay", {{"/UI/ObjectivePanel", false}, {"/TouchControls", true},
                                  {"/UI/GamePlayPanel/ChaseHud", true}, {"/UI/GamePlayPanel/ChaseHud/Skip16", true}}},
        {"Pause", "Gameplay", {{"/UI/ObjectivePanel", false}, {"/UI/PausePanel", true}}},
        {"LevelComplete", "Gameplay", {{"/UI/ObjectivePanel", false}, {"/UI/LevelCompletePanel", true}}},
        {"LevelFailed", "Gameplay", {{"/UI/ObjectivePanel", false}, {"/UI/LevelFailedPanel", true}}},
        {"CountDown", "Gameplay", {{"/UI/ObjectivePanel", false}, {"/UI/CountDown/3", true}}},
    };
    return all;
}

// ---- colour arithmetic (WCAG 2)

float channel(float v) {
    // Turns an sRGB channel in 0..1 into linear light, with the straight segment near black. For
    // example 0.5 gives about 0.214.
    return v <= 0.03928f ? v / 12.92f : std::pow((v + 0.055f) / 1.055f, 2.4f);
}
// Alpha is ignored, so a see-through colour has to be flattened with over() first.
float luminance(const Color& c) {
    return 0.2126f * channel(c.x) + 0.7152f * channel(c.y) + 0.0722f * channel(c.z);
}
// Runs from 1 for equal colours to 21 for black and white (1.05 / 0.05); the order of the
// arguments does not matter.
float contrast(const Color& a, const Color& b) {
    const float la = luminance(a), lb = luminance(b);
    return (std::max(la, lb) + 0.05f) / (std::min(la, lb) + 0.05f);
}
// The result is marked opaque, which holds only if BELOW is opaque too. White at alpha 0.5 gives
// 0.5 grey over black and stays white over white.
Color over(const Color& top, const Color& below) {
    const float a = std::clamp(top.w, 0.0f, 1.0f);
    return Color(top.x * a + below.x * (1 - a), top.y * a + below.y * (1 - a), top.z * a + below.z * (1 - a), 1);
}

bool inside(const Rect& r, float x, float y) {
    return x >= r.x && x <= r.x + r.width && y >= r.y && y <= r.y + r.height;
}
// Rects that do not meet give a width or height of 0, not a negative one, so callers can test the
// size alone. Spans 0..100 and 90..150 meet in a width of 10.
Rect meet(const Rect& a, const Rect& b) {
    const float x0 = std::max(a.x, b.x), y0 = std::max(a.y, b.y);
    const float x1 = std::min(a.x + a.width, b.x + b.width), y1 = std::min(a.y + a.height, b.y + b.height);
    return Rect{x0, y0, std::max(0.0f, x1 - x0), std::max(0.0f, y1 - y0)};
}
// Allows half a pixel on each side, so fractional layout positions do not make a full-size
// backdrop count as too small.
bool covers(const Rect& outer, const Rect& inner) {
    return inner.x >= outer.x - 0.5f && inner.y >= outer.y - 0.5f &&
           inner.x + inner.width <= outer.x + outer.width + 0.5f &&
           inner.y + inner.height <= outer.y + outer.height + 0.5f;
}
// True for a strict descendant only. The check for '/' keeps "/UI/Panel2" from counting as a child
// of "/UI/Panel".
bool within(const std::string& path, const std::string& ancestor) {
    return path.size() > ancestor.size() && path.compare(0, ancestor.size(), ancestor) == 0 &&
           path[ancestor.size()] == '/';
}
std::string show(const Rect& r) {
    char buf[96];
    std::snprintf(buf, sizeof buf, "(%.0f,%.0f %.0fx%.0f)", r.x, r.y, r.width, r.height);
    return buf;
}

// Whether a shape that takes the pointer, drawn between FROM and TO, covers R.
bool shieldedBetween(const Audit& a, int from, int to, const Rect& r) {
    // Both bounds are strict, so a shape with the same order as either item does not count. One
    // blocker has to cover the whole of R; several that cover it together do not.
    for (const auto& b : a.blockers)
        if (b.order > from && b.order < to && covers(b.rect, r)) return true;
    return false;
}
// Used for things that lie wholly under a later shape, such as the controls behind an open dialog:
// they can neither be pressed nor clash with what is on top.
bool hiddenAfter(const Audit& a, int order, const Rect& r) {
    for (const auto& b : a.blockers)
        if (b.order > order && covers(b.rect, r)) return true;
    return false;
}

// The text's own box: centred in its rect, as the layer draws it.
Rect textBox(const Audit::Label& l) {
    // A rect at x 20 that is 100 wide with a 60 wide text gives a box from 40 to 100. A text
    // larger than its rect gives a box that sticks out evenly on both sides.
    return Rect{l.rect.x + (l.rect.width - l.extent.x) * 0.5f, l.rect.y + (l.rect.height - l.extent.y) * 0.5f,
                l.extent.x, l.extent.y};
}

// What the label is drawn on, over black and over white (the scene behind
// a see-through backing can be anything), in the order things were drawn.
std::pair<Color, Color> backgrounds(const Audit& a, const Audit::Label& l) {
    // Only the middle of the label is sampled, so a fill that reaches just its edge does not count
    // as its background.
    const float x = l.rect.x + l.rect.width * 0.5f, y = l.rect.y + l.rect.height * 0.5f;
    Color dark(0, 0, 0, 1), light(1, 1, 1, 1);
    for (const auto& f : a.fills) {
        // A fill with the label's own order still lies beneath the text and is kept.
        if (f.order > l.order || !inside(f.rect, x, y)) continue;
        // Blending depends on order, so the fills must be listed from first drawn to last. An
        // opaque fill makes both results equal; black at alpha 0.5 leaves 0 in one and 0.5 in the
        // other.
        dark = over(f.color, dark);
        light = over(f.color, light);
    }
    return {dark, light};
}

// Returns one line per fault, and nothing when the layout holds. The visible controls are gathered
// first, since both the pair check and the label check work on that list.
std::vector<std::string> problems(const Audit& a) {
    std::vector<std::string> out;
    std::vector<Audit::Control> shown;
    for (const auto& c : a.controls) {
        const Rect seen = meet(c.rect, c.clip);
        // Less than a pixel left after clipping counts as not shown, as with a row scrolled out of
        // view. Scroll areas are left out here, so neither overlap check sees them.
        if (c.kind == "scroll" || seen.width < 1 || seen.height < 1 || hiddenAfter(a, c.order, seen)) continue;
        shown.push_back(c);
    }
    for (std::size_t i = 0; i < shown.size(); ++i)
        for (std::size_t j = i + 1; j < shown.size(); ++j) {
            // p is taken as the one drawn first, because shieldedBetween looks for orders above
            // p's and below q's. This relies on the audit listing controls in drawing order.
            const auto &p = shown[i], &q = shown[j];
            if (p.path == q.path) continue;  // one widget (a button that is also a toggle)
            const Rect both = meet(meet(p.rect, p.clip), meet(q.rect, q.clip));
            // Neighbours that touch or share less than a pixel are fine. So is an overlap with a
            // blocker between the two, since the lower control cannot be reached there.
            if (both.width < 1 || both.height < 1 || shieldedBetween(a, p.order, q.order, both)) continue;
            out.push_back("controls overlap: " + p.path + " " + show(p.rect) + " and " + q.path + " " + show(q.rect));
        }
    for (const auto& l : a.labels) {
        const Rect seen = meet(l.rect, l.clip);
        if (seen.width < 1 || seen.height < 1 || hiddenAfter(a, l.order, seen)) continue;
        const std::string who = l.path + " '" + l.text + "'";
        // Measured against the full rect and not the clipped one, so a half-scrolled label is not
        // reported. With one pixel of slack, a rect 120 wide accepts a text of 121 but not of
        // 121.5.
        if (l.extent.x > l.rect.width + 1.0f || l.extent.y > l.rect.height + 1.0f)
            out.push_back("text overflows: " + who + " needs " + std::to_string(int(l.extent.x)) + "x" +
                          std::to_string(int(l.extent.y)) + " in " + show(l.rect));
        if (!l.missing.empty()) out.push_back("missing glyphs: " + who);
        const auto [dark, light] = backgrounds(a, l);
        // The text colour may be see-through as well, so it is blended onto each background before
        // comparing, and the worse case counts. White text with no fill behind it scores 21 over
        // black but 1 over white, and so fails.
        const float k = std::min(contrast(over(l.color, dark), dark), contrast(over(l.color, light), light));
        // to_string writes six decimals; the first four characters turn "3.274510" into "3.27".
        if (k < 4.5f) out.push_back("low contrast " + std::to_string(k).substr(0, 4) + ": " + who);
        // The box of the text is used, not the label's rect, so a control may lie over the empty
        // margin of a wide label.
        const Rect box = meet(textBox(l), l.clip);
        for (const auto& c : shown) {
            // A control drawn before the label is beneath it and cannot cover it. A control and a
            // label on the same object, or on parent and child, count as one widget, as with a
            // button and its caption.
            if (c.order < l.order || c.kind == "scroll" || c.path == l.path || within(l.path, c.path) ||
                within(c.path, l.path))
                continue;
            const Rect both = meet(box, meet(c.rect, c.clip));
            if (both.width >= 1 && both.height >= 1 && !shieldedBetween(a, l.order, c.order, both))
                out.push_back("control covers a label: " + c.path + " over " + who);
        }
    }
    return out;
}

class ScreenLayout : public ::testing::TestWithParam<Panel> {
protected:
    void SetUp() override {
        engine::Prefs::Open(data_.path());
        ImGui::CreateContext();
        // No imgui.ini: the panels' processes run side by side in one folder,
        // and one could read the file while another writes it.
        ImGui::GetIO().IniFilename = nullptr;
        // Needs the atlas of the current ImGui context, so it has to follow CreateContext and come
        // before the first NewFrame.
        font_ = fonts_.Build(*ImGui::GetIO().Fonts);
        layer_.SetFont(font_);
        // The layer keeps writing to this one audit, which the test reads after each draw.
        layer_.SetAudit(&audit_);
    }
    void TearDown() override {
        ImGui::DestroyContext();
        // draw() changes the resolution for the whole process, so it is put back for whatever test
        // runs next.
        engine::Screen::SetResolution(1280, 720);
        // Closed here because data_, the folder behind it, is destroyed after TearDown.
        engine::Prefs::Close();
    }
    void draw(engine::World& world, const Size& s) {
        // The engine and ImGui are given the same size; if they differed, the rects would be laid
        // out for one screen and drawn on another.
        engine::Screen::SetResolution(s.w, s.h);
        ImGuiIO& io = ImGui::GetIO();
        io.DisplaySize = ImVec2(static_cast<float>(s.w), static_cast<float>(s.h));
        // ImGui needs a positive time step; a fixed one also keeps the draws alike.
        io.DeltaTime = 1.0f / 60.0f;
        ImGui::NewFrame();
        layer_.Draw(world, ImGui::GetBackgroundDrawList(), 1.0f);
        // EndFrame is enough, without Render, because the audit is what gets checked and no draw
        // data is sent anywhere.
        ImGui::EndFrame();
    }

    TempFolder data_;
    engine::client::FontStack fonts_;
    ImFont* font_ = nullptr;
    engine::client::WidgetLayer layer_{[](const std::string&) {}};
    Audit audit_;
};

TEST_P(ScreenLayout, ControlsTextsAndContrastHoldAtEverySizeInEveryLanguage) {
    const Panel& panel = GetParam();
    engine::World world;
    if (std::string(panel.scene) == "Gameplay") {
        // Set before the load, so that the level's first frames already run with the chosen
        // creature.
        ZKV_GameData::Instance().SetCurrentGunIndex(panel.creature);
    }
    ASSERT_TRUE(world.LoadNow(panel.scene));
    for (int i = 0; i < 3; ++i) world.Frame(1.0 / 60);
    for (const auto& [path, active] : panel.switches) {
        engine::GameObject* o = world.FindPath(path);
        // A renamed or removed object stops the test here; otherwise it would go on to check a
        // different panel from the one named.
        ASSERT_NE(o, nullptr) << path;
        o->SetActive(active);
    }
    // Lets the objects just switched on run once before they are drawn.
    world.Frame(1.0 / 60);
    int labels = 0;
    for (const std::string& language : engine::Localization::Languages()) {
        engine::Localization::SetLanguage(language);
        // No world frame runs between these draws, so a new language or size has to take effect in
        // the very next Draw.
        for (const Size& s : kSizes) {
            draw(world, s);
            labels += static_cast<int>(audit_.labels.size());
            // ADD_FAILURE does not end the test, so one run lists the faults of every size and
            // language.
            for (const auto& p : problems(audit_))
                ADD_FAILURE() << panel.name << " at " << s.w << "x" << s.h << " in " << language << ": " << p;
        }
    }
    // Guards against an empty pass: with nothing drawn, problems() would have nothing to report.
    EXPECT_GT(labels, 0) << panel.name << " drew no label";
}

INSTANTIATE_TEST_SUITE_P(Panels, ScreenLayout, ::testing::ValuesIn(panels()),
                         [](const ::testing::TestParamInfo<Panel>& i) { return std::string(i.param.name); });

TEST(FontStackGlyphs, EveryTermOfEveryStringTableHasItsGlyphs) {
    ImGui::CreateContext();
    engine::client::FontStack fonts;
    ImFont* font = fonts.Build(*ImGui::GetIO().Fonts);
    ASSERT_FALSE(fonts.cjkFace().empty()) << "no CJK face: install fonts-wqy-microhei (scripts/setup.sh)";
    int checked = 0;
    for (const std::string& term : engine::Localization::Terms())
        for (const std::string& language : engine::Localization::Languages()) {
            // A term with no text of its own in this language is skipped; it is checked in the
            // languages that do have it.
            if (!engine::Localization::HasTerm(term, language)) continue;
            const std::string text = engine::Localization::Translate(term, language);
            // A set, so a character repeated within a text is looked up once.
            std::set<char32_t> cs;
            engine::client::FontStack::AddGlyphs(text, cs);
            for (char32_t c : cs) {
                ++checked;
                // FindGlyph would hand back the fallback glyph for an absent character and hide
                // the gap; this call returns null.
                EXPECT_NE(font->FindGlyphNoFallback(static_cast<ImWchar>(c)), nullptr)
                    << language << " '" << term << "' = '" << text << "': no glyph for U+" << std::hex
                    << static_cast<unsigned>(c);
            }
        }
    // Fails if the string tables came up empty, when the loops above would pass without checking
    // anything.
    EXPECT_GT(checked, 1000);
    // A character no table holds is added by the next build, once asked for.
    EXPECT_EQ(font->FindGlyphNoFallback(0x9F8D), nullptr);  // 龍
    // The same character in UTF-8. The first request is new and returns true, which tells the
    // caller a rebuild is due; the second finds it already asked for and returns false.
    EXPECT_TRUE(fonts.Want("\xE9\xBE\x8D"));
    EXPECT_FALSE(fonts.Want("\xE9\xBE\x8D"));
    // The returned pointer replaces the old one, since the rebuild makes the atlas anew.
    font = fonts.Rebuild(*ImGui::GetIO().Fonts);
    EXPECT_NE(font->FindGlyphNoFallback(0x9F8D), nullptr);
    ImGui::DestroyContext();
}

// A face that is not installed is named in one error line with the package
// to install, and the texts fall back to the faces there are.
TEST(FontStackGlyphs, AMissingFaceIsSaidOnceAndTheOtherFaceStillDraws) {
    // The log is shared by the process, so errors left by earlier tests would spoil the count
    // below.
    engine::log::Clear();
    ImGui::CreateContext();
    // The usual Latin faces with a CJK path that does not exist, so only the second group fails to
    // load.
    engine::client::FontStack fonts(engine::client::FontStack::LatinFaces(), {"/nonexistent/cjk-face.ttc"});
    ImFont* font = fonts.Build(*ImGui::GetIO().Fonts);
    // A second pass over the same absent face: the count of 1 below shows that it is not reported
    // again.
    fonts.Rebuild(*ImGui::GetIO().Fonts);
    // Taken from the atlas again, because the pointer from Build predates the rebuild.
    font = ImGui::GetIO().Fonts->Fonts[0];
    int errors = 0;
    for (const auto& l : engine::log::Lines())
        if (l.level == engine::log::Level::Error) {
            ++errors;
            EXPECT_NE(l.text.find("/nonexistent/cjk-face.ttc"), std::string::npos) << l.text;
            EXPECT_NE(l.text.find("fonts-wqy-microhei"), std::string::npos) << l.text;
        }
    EXPECT_EQ(errors, 1);
    EXPECT_NE(font->FindGlyphNoFallback('W'), nullptr);
    EXPECT_EQ(font->FindGlyphNoFallback(0x30EF), nullptr);  // ワ
    ImGui::DestroyContext();

    // With no face at all, Dear ImGui's own font draws the Latin texts.
    ImGui::CreateContext();
    // The Latin path does not exist and the CJK list is empty, so no face can load from either
    // group, yet Build must still return a usable font.
    engine::client::FontStack none({"/nonexistent/latin.ttf"}, {});
    ImFont* builtIn = none.Build(*ImGui::GetIO().Fonts);
    ASSERT_NE(builtIn, nullptr);
    EXPECT_NE(builtIn->FindGlyphNoFallback('W'), nullptr);
    ImGui::DestroyContext();
}

}  // namespace
}  // namespace wildfang::testing
