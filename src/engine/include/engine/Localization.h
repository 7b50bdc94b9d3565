#pragma once
// The localization package: the current language, string tables of terms
// for every language, and text labels that show a term.
//
// The tables are data files, one per language, in the strings/ folder of
// the scenes folder: strings/English.json, strings/French.json, ... each
//
//   { "language": "French", "terms": { "Play": "Jouer", "Settings": "Réglages" } }
//
// English is the fallback: a term another language lacks is shown in
// English, with one warning line per term and language. The English table
// is read on first use, each other language's the first time one of its
// texts is asked for; a file that cannot be read or does not parse, and a
// term that has no English text, are error lines naming the file (and the
// term), and everything else keeps working, in English at worst.
#include <string>
#include <string_view>
#include <vector>

#include "engine/Component.h"
#include "engine/Reflect.h"

namespace engine {

namespace Localization {
// "English", "Chinese", "Japanese", "Korean", "Spanish", "French".
const std::vector<std::string>& Languages();
const std::string& CurrentLanguage();  // "English" at the start
// A name that is not one of the languages gets a warning line and the
// current language stays. Every Localize label on an active object shows
// the new language at once.
void SetLanguage(std::string_view name);

// TERM's text in the current language (or in LANGUAGE). A term the
// language lacks gives the English text, with one warning line per term and
// language for the run; a term English lacks too gives TERM itself, with one
// error line per term.
std::string Translate(std::string_view term);
std::string Translate(std::string_view term, std::string_view language);
// Whether LANGUAGE's table has TERM (without falling back).
bool HasTerm(std::string_view term, std::string_view language);
// Every term of the English table, sorted.
std::vector<std::string> Terms();

// Reads every table from DIR now, replacing those read before, and keeps
// them (otherwise they are read from the scenes folder's strings/ as they
// are first needed, and again when that folder changes). Returns false when
// the English table could not be read.
bool LoadTables(const std::string& dir);
// Forgets the folder LoadTables chose: the tables come from the scenes
// folder again, each read as it is first needed.
void UseScenesFolder();
}  // namespace Localization

// A text label that shows a term: when enabled, and whenever the language
// changes, it sets the Text of its object to the term's text in the current
// language. Scene data: "term".
class Localize final : public Component {
    WF_COMPONENT(Localize, Component)
public:
    const std::string& term() const { return term_; }
    // Shows TERM from now on.
    void SetTerm(std::string term);
    // Shows the term in the current language now.
    void Refresh();

    void OnEnable() override;

private:
    std::string term_;
    bool reportedNoText_ = false;
};

}  // namespace engine
