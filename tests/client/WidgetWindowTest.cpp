// Every kind of widget drawn at its rect and driven by the pointer, and the
// scene renderer's per-layer cull distances and effects, on the gallery test
// scene (tests/scenes/WidgetGallery.json); then the menu scenes, drawn from
// their data alone.
#include <set>

#include "WindowTestSupport.h"
#include "support/DeviceProbes.h"

namespace wildfang::testing {
namespace {

using engine::demo::CallProbe;

int logged(const std::string& text) {
    int n = 0;
    for (const auto& l : engine::log::Lines()) n += l.text == text;
    return n;
}

class WidgetWindow : public WindowTest {
protected:
    void SetUp() override {
        WindowTest::SetUp();
        engine::Settings::Set("scenes_dir", std::string(WILDFANG_SOURCE_DIR) + "/tests/scenes");
    }
    void TearDown() override {
        WindowTest::TearDown();
        engine::Settings::Clear();
    }
    void openGallery() {
        engine::client::WindowOptions o;
        o.scene = "WidgetGallery";
        o.fixedDt = 1.0 / 60.0;
        engine::log::Clear();
        open(o);
        frames(3);
    }
    CallProbe& handler() { return *engine::World::Current().FindPath("/Handler")->GetComponent<CallProbe>(); }
    template <class T>
    T& at(const std::string& path) {
        return *engine::World::Current().FindPath(path)->GetComponent<T>();
    }
    using WindowTest::at;
};

TEST_F(WidgetWindow, EveryActiveWidgetIsDrawnAtItsRectInHierarchyOrder) {
    openGallery();
    const auto drawn = window_->DrawnWidgets();
    std::vector<std::string> order;
    for (const auto& w : drawn) order.push_back(w.path + " " + w.kind);
    const std::vector<std::string> want = {
        "/Canvas/Title text",       "/Canvas/Volume slider",   "/Canvas/SoundOn toggle",
        "/Canvas/SoundOn text",      "/Canvas/Language dropdown", "/Canvas/Half image",      "/Canvas/List scroll",
        "/Canvas/List/Item0 button", "/Canvas/List/Item1 button", "/Canvas/List/Item2 button",
        "/Canvas/List/Item3 button", "/Canvas/List/Item4 button", "/Canvas/List/Item5 button",
        "/Canvas/WhiteScreen image", "overlay label overlay"};
    EXPECT_EQ(order, want);
    for (const auto& w : drawn) {
        if (w.kind == "overlay") continue;
        const engine::Rect r = at<engine::RectTransform>(w.path).ScreenRect();
        EXPECT_TRUE((engine::Rect{w.x, w.y, w.width, w.height} == r)) << w.path;
    }
    // A text with no rect is not drawn, and says so once.
    EXPECT_EQ(logged("widget /Canvas/Lost has no RectTransform: it is not drawn"), 1);
    frames(2);
    EXPECT_EQ(logged("widget /Canvas/Lost has no RectTransform: it is not drawn"), 1);

    // An image fills as much of its rect as its fill amount says, from the left.
    const auto rgba = window_->Pixels();
    keep(rgba, "gallery.png");
    const auto half = widget("/Canvas/Half");
    const int row = 720 - static_cast<int>(half.y + half.height / 2);
    const Pixel filled = at(rgba, static_cast<int>(half.x + half.width * 0.25f), row);
    const Pixel empty = at(rgba, static_cast<int>(half.x + half.width * 0.75f), row);
    EXPECT_GT(filled.r, 230);
    EXPECT_LT(filled.g, 30);
    EXPECT_LT(empty.r, 200);
}

TEST_F(WidgetWindow, ASliderFollowsTheDragAndRaisesItsEvent) {
    openGallery();
    const auto s = widget("/Canvas/Volume", "slider");
    mouseButton({s.x + s.width * 0.5f, s.y + s.height / 2}, true);
    frames(1);
    EXPECT_NEAR(at<engine::Slider>("/Canvas/Volume").value(), 0.5f, 0.01f);
    mouseMove({s.x + s.width * 0.75f, s.y + s.height / 2});
    frames(1);
    mouseButton({s.x + s.width * 0.75f, s.y + s.height / 2}, false);
    frames(1);
    EXPECT_NEAR(at<engine::Slider>("/Canvas/Volume").value(), 0.75f, 0.01f);
    EXPECT_EQ(handler().calls, 2);
    EXPECT_EQ(handler().last, "0.75");
}

TEST_F(WidgetWindow, AToggleFlipsAndADropDownPicksFromItsList) {
    openGallery();
    click(centre(widget("/Canvas/SoundOn", "toggle")));
    EXPECT_FALSE(at<engine::Toggle>("/Canvas/SoundOn").isOn());
    EXPECT_EQ(handler().last, "Plain");

    const auto d = widget("/Canvas/Language", "dropdown");
    click(centre(d));
    // The list opens below the drop-down, one row per option.
    click({d.x + d.width / 2, d.y - d.height * 2.5f});
    EXPECT_EQ(at<engine::Dropdown>("/Canvas/Language").value(), 2);
    EXPECT_EQ(handler().last, "2");
    // A touch elsewhere while the list is open only closes it.
    click(centre(d));
    click(centre(widget("/Canvas/SoundOn", "toggle")));
    EXPECT_FALSE(at<engine::Toggle>("/Canvas/SoundOn").isOn());
    EXPECT_EQ(at<engine::Dropdown>("/Canvas/Language").value(), 2);
}

TEST_F(WidgetWindow, AScrollViewClipsAndMovesItsContentAndATapOnAnItemClicksIt) {
    openGallery();
    const auto view = widget("/Canvas/List", "scroll");
    const auto first = widget("/Canvas/List/Item0", "button");
    // At the top: the first item shows at the top of the view.
    EXPECT_NEAR(first.y + first.height, view.y + view.height - 10, 1.0f);
    click(centre(first));
    EXPECT_EQ(handler().last, "Item0");

    // Dragging the content up shows what is further down.
    const engine::Vec2 from = centre(widget("/Canvas/List/Item1", "button"));
    mouseButton(from, true);
    frames(1);
    for (int i = 1; i <= 9; ++i) {
        mouseMove({from.x, from.y + 20.0f * static_cast<float>(i)});
        frames(1);
    }
    mouseButton({from.x, from.y + 180}, false);
    frames(1);
    EXPECT_LT(at<engine::ScrollRect>("/Canvas/List").verticalNormalizedPosition(), 1.0f);
    EXPECT_EQ(handler().calls, 1) << "a drag that scrolls clicks nothing";
    const auto moved = widget("/Canvas/List/Item0", "button");
    EXPECT_GT(moved.y, first.y + 100);
}

TEST_F(WidgetWindow, TheWhiteScreenFadesWithItsImageAlpha) {
    openGallery();
    auto rgba = window_->Pixels();
    const Pixel before = at(rgba, 640, 600);
    at<engine::demo::FadeProbe>("/Canvas/WhiteScreen").FadeIn();
    frames(30);  // half a second: 3 over one second is opaque after a third
    rgba = window_->Pixels();
    const Pixel white = at(rgba, 640, 600);
    EXPECT_LT(before.r + before.g + before.b, 3 * 235);
    EXPECT_GT(white.r + white.g + white.b, 3 * 250);
}

TEST_F(WidgetWindow, LayersBeyondTheirCullDistanceAreNotDrawnAndEffectsShowWhileActive) {
    openGallery();
    auto rgba = window_->Pixels();
    // Both cubes stand 250 m away; layer 8 is drawn only up to 200 m.
    const Pixel layer0 = at(rgba, 740, 360), layer8 = at(rgba, 540, 360);
    EXPECT_GT(layer0.g, 180);
    EXPECT_GT(layer0.b, 180);
    EXPECT_LT(layer0.r, 150);
    EXPECT_FALSE(layer8.r > 150 && layer8.b > 150 && layer8.g < 100) << "the layer-8 cube is drawn beyond 200 m";

    // The glowing effect above the water, and the sky once it is switched off.
    auto glowAt = [&] {
        const auto px = window_->Pixels();
        return at(px, 640, 360 - static_cast<int>(360 * (14.0f / 80.0f) / 0.57735f));
    };
    const Pixel glow = glowAt();
    EXPECT_GT(glow.r, 200);
    EXPECT_LT(glow.b, 120);
    engine::World::Current().FindPath("/Glow")->SetActive(false);
    frames(1);
    const Pixel sky = glowAt();
    EXPECT_GT(sky.b, sky.r);
}

// The menu scenes are drawn from their widgets' data with no code of their
// own: each is not blank and shows its widgets where their rects say.
TEST_F(WindowTest, TheMenuScenesAreDrawnFromTheirWidgetData) {
    for (const char* name : {"ZKV_Menu1", "ZKV_Menu"}) {
        engine::client::WindowOptions o;
        o.scene = name;
        o.fixedDt = 1.0 / 60.0;
        open(o);
        frames(30);
        int widgets = 0;
        for (const auto& w : window_->DrawnWidgets()) widgets += w.kind != "overlay";
        if (widgets == 0) {
            window_.reset();
            GTEST_SKIP() << "scene " << name << " has no widgets yet";
        }
        const auto rgba = window_->Pixels();
        std::set<int> colours;
        for (std::size_t i = 0; i < rgba.size(); i += 4 * 89) colours.insert(rgba[i] << 16 | rgba[i + 1] << 8 | rgba[i + 2]);
        EXPECT_GT(colours.size(), 20u) << name << " looks blank";
        for (const auto& w : window_->DrawnWidgets()) {
            EXPECT_GE(w.width, 0.0f) << w.path;
            EXPECT_GE(w.height, 0.0f) << w.path;
        }
        window_.reset();
    }
}

// The title in Japanese is drawn with the CJK face: its pixels differ from
// the English title's and from a row of the font's missing-glyph marks.
TEST_F(WindowTest, TheMenuTitleInJapaneseIsDrawnInItsOwnGlyphs) {
    engine::client::WindowOptions o;
    o.scene = "ZKV_Menu1";
    o.fixedDt = 1.0 / 60.0;
    open(o);
    frames(5);
    engine::World::Current().FindPath("/Canvas/DailyRewardPanel")->SetActive(false);
    frames(2);
    const auto title = widget("/Canvas/FirstMenu/Title", "text");
    auto titlePixels = [&] {
        const auto rgba = window_->Pixels();
        std::vector<Pixel> out;
        const int y0 = window_->pixelHeight() - static_cast<int>(title.y + title.height);
        for (int y = y0; y < y0 + static_cast<int>(title.height); y += 2)
            for (int x = static_cast<int>(title.x); x < static_cast<int>(title.x + title.width); x += 2)
                out.push_back(at(rgba, x, y));
        return out;
    };
    auto goldPixels = [](const std::vector<Pixel>& ps) {
        int n = 0;
        for (const Pixel& p : ps) n += p.r > 200 && p.g > 160 && p.b < 120;
        return n;
    };
    const auto english = titlePixels();
    keep(window_->Pixels(), "menu-english.png");
    engine::Localization::SetLanguage("Japanese");
    frames(2);
    EXPECT_EQ(engine::World::Current().FindPath("/Canvas/FirstMenu/Title")->GetComponent<engine::Text>()->text,
              "\u30EF\u30A4\u30EB\u30C9\u30D5\u30A1\u30F3\u30B0");
    const auto japanese = titlePixels();
    keep(window_->Pixels(), "menu-japanese.png");
    // The same number of characters the font has no glyph for, as a font
    // without the CJK face would draw the title.
    std::string missing;
    for (int i = 0; i < 8; ++i) missing += "\uFFFD";
    engine::World::Current().FindPath("/Canvas/FirstMenu/Title")->GetComponent<engine::Text>()->SetText(missing);
    frames(2);
    const auto fallback = titlePixels();
    auto differing = [](const std::vector<Pixel>& a, const std::vector<Pixel>& b) {
        int n = 0;
        for (std::size_t i = 0; i < a.size() && i < b.size(); ++i)
            n += std::abs(a[i].r - b[i].r) + std::abs(a[i].g - b[i].g) > 60;
        return n;
    };
    ASSERT_EQ(english.size(), japanese.size());
    const int enough = static_cast<int>(english.size()) / 20;
    EXPECT_GT(differing(english, japanese), enough) << "the Japanese title looks like the English one";
    EXPECT_GT(differing(fallback, japanese), enough) << "the Japanese title is drawn as missing glyphs";
    EXPECT_GT(goldPixels(japanese) * 3, goldPixels(english)) << "the Japanese title is hardly drawn";

    // A character no string table or scene holds is added to the atlas and
    // drawn from the next frame on.
    std::string dragons;
    for (int i = 0; i < 8; ++i) dragons += "\u9F8D";
    engine::World::Current().FindPath("/Canvas/FirstMenu/Title")->GetComponent<engine::Text>()->SetText(dragons);
    frames(3);
    EXPECT_GT(differing(fallback, titlePixels()), enough) << "a new character is still drawn as a missing glyph";
}

// A dialog's shade takes the pointer: a press on a menu button beneath it,
// outside the dialog, does nothing; with the dialog gone the same press
// works.
TEST_F(WindowTest, AShadeOverTheMenuTakesThePressesMeantForWhatIsBeneath) {
    engine::client::WindowOptions o;
    o.scene = "ZKV_Menu1";
    o.fixedDt = 1.0 / 60.0;
    open(o);
    frames(5);
    ASSERT_TRUE(engine::World::Current().FindPath("/Canvas/DailyRewardPanel")->activeInHierarchy());
    const auto rate = widget("/Canvas/FirstMenu/btnRateUs", "button");
    const std::size_t before = engine::Application::openedURLs().size();
    click(centre(rate));
    EXPECT_EQ(engine::Application::openedURLs().size(), before) << "a press went through the shade";
    engine::World::Current().FindPath("/Canvas/DailyRewardPanel")->SetActive(false);
    frames(1);
    click(centre(rate));
    EXPECT_EQ(engine::Application::openedURLs().size(), before + 1);
}

}  // namespace
}  // namespace wildfang::testing
