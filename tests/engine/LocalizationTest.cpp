// The localization package: English fallback with one warning per term and
// language, damaged tables, and labels that follow the language.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "engine/Engine.h"
#include "engine/PrefTestSupport.h"

using namespace engine;

namespace {

// Writes small language tables into a temporary folder, has Localization load them, and checks
// both the texts it returns and the lines it logs. The log tells outcomes apart where the text
// cannot: a fallback to English is a warning, while a term found nowhere is an error. The tables
// and the log are shared beyond one test, so tests clear the log before the part they count, and
// TearDown loads the source tree's tables again. This helper counts the kept lines of one level
// that hold both fragments.
int linesContaining(log::Level level, std::string_view a, std::string_view b = "") {
    int n = 0;
    for (const auto& l : log::Lines())
        n += l.level == level && l.text.find(a) != std::string::npos &&
             l.text.find(b) != std::string::npos;
    return n;
}

class LocalizationTest : public ::testing::Test {
protected:
    // The stream is a temporary, closed at the end of the statement, so the file is complete
    // before a load follows. Writing a language again replaces its table.
    void write(const std::string& language, const std::string& body) {
        std::ofstream(dir / (language + ".json")) << body;
    }
    // English and French tables of three terms, French lacking "Quit"; the
    // other languages have only "Play".
    void writeTables() {
        write(
            "English",
            R"({"language": "English", "terms": {"Play": "Play", "Quit": "Quit", "Gold": "Gold"}})");
        write("French", R"({"language": "French", "terms": {"Play": "Jouer", "Gold": "Or"}})");
        // The raw string stops inside the value and the loop closes it, giving for Spanish
        // {"terms": {"Play": "P-Spanish"}}.
        for (const char* l : {"Chinese", "Japanese", "Korean", "Spanish"})
            write(l, std::string(R"({"terms": {"Play": "P-)") + l + "\"}}");
    }
    // Localization is static and outlives the fixture, so without this the next test would start
    // with this test's tables.
    void TearDown() override { Localization::LoadTables(WILDFANG_SOURCE_DIR "/scenes/strings"); }

    World world;
    preftest::TempDir dir;
};

}  // namespace

TEST_F(LocalizationTest, AMissingTermFallsBackToEnglishWithOneWarningPerTermAndLanguage) {
    writeTables();
    ASSERT_TRUE(Localization::LoadTables(dir.str()));
    // Cleared after loading, so the count of two lines below covers the translations alone.
    log::Clear();
    Localization::SetLanguage("French");
    EXPECT_EQ(Localization::Translate("Play"), "Jouer");
    // The English text is the same as the term, so the result alone does not show a fallback; the
    // warnings counted below do.
    EXPECT_EQ(Localization::Translate("Quit"), "Quit");
    EXPECT_EQ(Localization::Translate("Quit"), "Quit");
    // Asks for another language without switching to it. The warning is counted per language, so
    // Spanish gets its own line although French already had one for this term.
    EXPECT_EQ(Localization::Translate("Quit", "Spanish"), "Quit");
    EXPECT_EQ(linesContaining(log::Level::Warning, "'Quit'", "French"), 1);
    EXPECT_EQ(linesContaining(log::Level::Warning, "'Quit'", "Spanish"), 1);
    EXPECT_EQ(log::Lines().size(), 2u);
    // HasTerm looks at the named language only and does not count the English fallback.
    EXPECT_FALSE(Localization::HasTerm("Quit", "French"));
    EXPECT_TRUE(Localization::HasTerm("Quit", "English"));
    // A term no table has shows itself, with one error line.
    EXPECT_EQ(Localization::Translate("Nothing"), "Nothing");
    EXPECT_EQ(Localization::Translate("Nothing"), "Nothing");
    EXPECT_EQ(linesContaining(log::Level::Error, "'Nothing'"), 1);
}

TEST_F(LocalizationTest, EachRunWarnsAgain) {
    writeTables();
    ASSERT_TRUE(Localization::LoadTables(dir.str()));
    log::Clear();
    Localization::SetLanguage("French");
    Localization::Translate("Quit");
    {
        // Creating a World begins a new run: the language is English again and the warnings
        // already given are forgotten, even while the fixture's own World still exists.
        World next;
        EXPECT_EQ(Localization::CurrentLanguage(), "English");
        Localization::SetLanguage("French");
        Localization::Translate("Quit");
    }
    // One line from each run.
    EXPECT_EQ(linesContaining(log::Level::Warning, "'Quit'", "French"), 2);
}

TEST_F(LocalizationTest, BadTablesAreErrorLinesNamingFileAndTermAndEnglishStillWorks) {
    writeTables();
    write("French", "{ not json");
    write("Spanish", R"({"terms": {"Play": "Jugar", "Extra": "Más"}})");
    write("Korean", R"({"terms": {"Play": 5}})");
    std::filesystem::remove(dir / "Japanese.json");
    write("English", R"({"terms": {"Play": "Play", "Quit": "Quit", "Gold": ""}})");
    log::Clear();
    // Faults in single tables do not fail the load; below, it fails once the English file is gone.
    EXPECT_TRUE(Localization::LoadTables(dir.str()));
    EXPECT_EQ(linesContaining(log::Level::Error, "French.json", "does not parse"), 1);
    EXPECT_EQ(linesContaining(log::Level::Error, "Japanese.json", "cannot be read"), 1);
    EXPECT_EQ(linesContaining(log::Level::Error, "Spanish.json", "'Extra'"), 1);
    EXPECT_EQ(linesContaining(log::Level::Error, "Korean.json", "'Play'"), 1);
    EXPECT_EQ(linesContaining(log::Level::Error, "English.json", "'Gold'"), 1);
    // One line for each damaged file and no more. Chinese lacks "Quit" and "Gold" too, but a
    // missing term is not reported at load, only when it is asked for.
    EXPECT_EQ(log::Lines().size(), 5u);
    Localization::SetLanguage("French");
    EXPECT_EQ(Localization::Translate("Play"), "Play");
    Localization::SetLanguage("Spanish");
    // The extra term is reported, but the rest of the Spanish table stays in use.
    EXPECT_EQ(Localization::Translate("Play"), "Jugar");

    // Without an English table the terms show themselves.
    std::filesystem::remove(dir / "English.json");
    EXPECT_FALSE(Localization::LoadTables(dir.str()));
    Localization::SetLanguage("English");
    EXPECT_EQ(Localization::Translate("Quit"), "Quit");
}

TEST_F(LocalizationTest, LabelsShowTheirTermAndFollowTheLanguage) {
    writeTables();
    ASSERT_TRUE(Localization::LoadTables(dir.str()));
    GameObject* shown = world.CreateObject("Shown");
    auto* text = shown->AddComponent<Text>();
    auto* label = shown->AddComponent<Localize>();
    label->SetTerm("Play");
    EXPECT_EQ(text->text, "Play");
    GameObject* hidden = world.CreateObject("Hidden");
    auto* hiddenText = hidden->AddComponent<Text>();
    hidden->AddComponent<Localize>()->SetTerm("Gold");
    // Switched off only after its term was shown in English, so it holds "Gold" when the language
    // changes.
    hidden->SetActive(false);

    Localization::SetLanguage("French");
    // The shown label changes within SetLanguage; no frame has to run.
    EXPECT_EQ(text->text, "Jouer");
    EXPECT_EQ(hiddenText->text, "Gold");  // not shown: it catches up when shown
    hidden->SetActive(true);
    EXPECT_EQ(hiddenText->text, "Or");

    // A label without a Text says so once.
    log::Clear();
    GameObject* bare = world.CreateObject("Bare");
    auto* l = bare->AddComponent<Localize>();
    l->SetTerm("Play");
    // SetTerm has already looked for the Text and reported it missing; this second attempt must
    // add no line.
    l->Refresh();
    EXPECT_EQ(linesContaining(log::Level::Error, "/Bare", "no Text"), 1);
}

// The scenes folder's tables are read as they are needed: a run in English
// reads no other language's file, and a language's file, broken or not, is
// read (and its faults said) the first time one of its texts is asked for.
TEST_F(LocalizationTest, TheScenesFolderTablesAreReadWhenTheirLanguageIsFirstAskedFor) {
    const std::filesystem::path scenes = dir / "scenes";
    std::filesystem::create_directories(scenes / "strings");
    std::ofstream(scenes / "strings" / "English.json") << R"({"terms": {"Play": "Play"}})";
    std::ofstream(scenes / "strings" / "French.json") << "{ not json";
    std::ofstream(scenes / "strings" / "Spanish.json") << R"({"terms": {"Play": "Jugar", "Extra": "Más"}})";
    // Settings are shared as well, so the old folder is kept here and put back at the end.
    const std::string before = Settings::Get("scenes_dir");
    Settings::Set("scenes_dir", scenes.string());
    Localization::UseScenesFolder();
    log::Clear();
    EXPECT_EQ(Localization::Translate("Play"), "Play");
    // The message is built only when the check fails, so front() is not called on an empty list.
    EXPECT_TRUE(log::Lines().empty()) << log::Lines().front().text;

    Localization::SetLanguage("French");
    EXPECT_EQ(Localization::Translate("Play"), "Play");
    EXPECT_EQ(Localization::Translate("Play"), "Play");
    // Two translations, one line: the broken file is not reported again for each text.
    EXPECT_EQ(linesContaining(log::Level::Error, "French.json", "does not parse"), 1);
    EXPECT_EQ(linesContaining(log::Level::Error, "Spanish.json"), 0);
    // Naming a language in the call counts as asking for it, so the Spanish file is read now and
    // its extra term reported.
    EXPECT_EQ(Localization::Translate("Play", "Spanish"), "Jugar");
    EXPECT_EQ(linesContaining(log::Level::Error, "Spanish.json", "'Extra'"), 1);
    // No Japanese file was written, yet nothing is said, because no Japanese text was asked for.
    EXPECT_EQ(linesContaining(log::Level::Error, "Japanese.json", "cannot be read"), 0);
    Settings::Set("scenes_dir", before);
}
