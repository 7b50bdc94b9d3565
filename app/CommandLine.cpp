/*
 * Checks the command line in two passes and supplies the validators that options attach to their
 * values. ParseCommandLine first scans argv by itself for a missing, misplaced or misspelt
 * command, then hands it to CLI11 and turns the exceptions thrown there into short messages on
 * standard error. Both passes return an exit status when the program should stop and nothing when
 * it may go on. The validators share one convention: an empty string accepts the text, and any
 * other string is the complaint shown to the user.
 */
#include "CommandLine.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <iostream>
#include <vector>

#include "engine/Prefs.h"
#include "engine/Settings.h"

namespace wildfang::app {

namespace {

std::string got(const std::string& expected, const std::string& text) {
    return "expected " + expected + ", got '" + text + "'";
}

// The whole of TEXT as a number of type T, or nothing.
template <typename T>
std::optional<T> parseWhole(const std::string& text) {
    T value{};
    const char* end = text.data() + text.size();
    const auto [ptr, ec] = std::from_chars(text.data(), end, value);
    // from_chars takes no leading blank or '+' and stops at the first character it cannot use, so
    // both tests are needed: "12px" reads 12 without an error but stops at "p". Empty text and a
    // number too large for T come back as errors.
    if (ec != std::errc() || ptr != end) return std::nullopt;
    return value;
}

// Letters to change to turn A into B (for "did you mean").
std::size_t editDistance(const std::string& a, const std::string& b) {
    // One row of the distance table is enough: row[j] is the distance from the first i letters of
    // A to the first j letters of B. With i = 0 that is j insertions.
    std::vector<std::size_t> row(b.size() + 1);
    for (std::size_t j = 0; j <= b.size(); ++j) row[j] = j;
    for (std::size_t i = 1; i <= a.size(); ++i) {
        std::size_t diagonal = row[0];
        row[0] = i;
        for (std::size_t j = 1; j <= b.size(); ++j) {
            // Still the value from the previous row; it is kept before being overwritten because
            // the next column needs it as its diagonal.
            const std::size_t above = row[j];
            // The cheapest of dropping a letter of A, adding one of B, or changing one (free when
            // the two agree). "levl" to "level" comes to 1.
            row[j] =
                std::min({row[j] + 1, row[j - 1] + 1, diagonal + (a[i - 1] == b[j - 1] ? 0 : 1)});
            diagonal = above;
        }
    }
    return row[b.size()];
}

// The name of NAMES nearest to WORD, when it is a near miss (a typo or a
// letter case away); "" otherwise.
std::string nearestName(const std::string& word, const std::vector<std::string>& names) {
    auto lower = [](std::string s) {
        for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        return s;
    };
    std::string nearest;
    // The comparison below is strict, so words of up to 11 letters allow at most 2 changes; a
    // 12-letter word starts at 4 and allows 3. On a tie the earlier name stays.
    std::size_t best = std::max<std::size_t>(3, word.size() / 3);  // near misses only
    for (const std::string& name : names) {
        // A difference in case alone counts as 0. Letter by letter, "--LEVEL" would be 5 changes
        // from "--level" and get no suggestion.
        const std::size_t d = lower(word) == lower(name) ? 0 : editDistance(word, name);
        if (d < best) {
            best = d;
            nearest = name;
        }
    }
    return nearest;
}

std::string didYouMean(const std::string& nearest) {
    return nearest.empty() ? "" : " (did you mean '" + nearest + "'?)";
}

// Where the command word is: after the program's own options (and their
// values). OPTION is set when an option the program itself lacks comes
// first; ROOT names the first of the program's own options, other than
// --help and --version, that came before the word.
struct CommandWord {
    // The search ends at the first of word or option, so at most one of them is set; root may
    // accompany either.
    std::optional<std::string> word;
    std::string option;
    std::string root;
};

CommandWord findCommandWord(const CLI::App& app, int argc, char** argv) {
    CommandWord found;
    for (int i = 1; i < argc; ++i) {
        const std::string word = argv[i];
        // What follows "--" is plain arguments, so no command is looked for there.
        if (word == "--") break;
        if (!word.starts_with("-")) {
            found.word = word;
            break;
        }
        // With no '=' in the word, find gives npos and the name is the whole word; the size
        // comparison further down relies on this to tell "--name value" from "--name=value".
        const std::string name = word.substr(0, word.find('='));
        const CLI::Option* own = app.get_option_no_throw(name);
        if (own == nullptr) {
            found.option = name;
            break;
        }
        if (found.root.empty() && own != app.get_help_ptr() && own != app.get_version_ptr()) {
            found.root = name;
        }
        // Its value, unless written as --name=value.
        if (own->get_items_expected_max() != 0 && name.size() == word.size()) ++i;
    }
    return found;
}

std::string commandList(const CLI::App& app) {
    std::string list;
    for (const CLI::App* sub : app.get_subcommands({})) {
        if (!list.empty()) list += ", ";
        list += sub->get_name();
    }
    return list;
}

// An unknown command, named as such, with the nearest known one; an option
// of a command given before the command, with where it goes.
std::optional<int> checkCommand(CLI::App& app, int argc, char** argv) {
    // This runs before the parser, and returning nothing means that it has no objection, not that
    // the line is valid.
    const CommandWord found = findCommandWord(app, argc, argv);
    if (!found.option.empty()) {
        for (const CLI::App* sub : app.get_subcommands({})) {
            if (sub->get_option_no_throw(found.option) == nullptr) continue;
            std::cerr << "error: " << found.option
                      << " is an option of a command: put it after the command, e.g. "
                      << "'wildfang " << sub->get_name() << " " << found.option
                      << " ...'\nRun 'wildfang " << sub->get_name()
                      << " --help' for the options.\n";
            return 2;
        }
        return std::nullopt;  // unknown: the parser says so
    }
    // No command word at all is allowed: 'wildfang' runs alone.
    if (!found.word) return std::nullopt;
    const std::string& word = *found.word;
    // An empty filter lists every command the program has; the call without a filter, used in
    // ParseCommandLine, lists only those met while parsing.
    const std::vector<CLI::App*> subs = app.get_subcommands({});
    const auto named = std::find_if(subs.begin(), subs.end(),
                                    [&](const CLI::App* sub) { return sub->check_name(word); });
    if (named != subs.end()) {
        if (found.root.empty()) return std::nullopt;
        // The program's own options belong to 'wildfang' alone; before a
        // command they would be ignored.
        const std::string cmd = (*named)->get_name();
        // The command may have an option of the same name, in which case only the position was
        // wrong and the message shows the right order.
        if ((*named)->get_option_no_throw(found.root) != nullptr) {
            std::cerr << "error: " << found.root << " goes after the command: 'wildfang " << cmd
                      << " " << found.root << " ...'\n";
        } else {
            std::cerr << "error: " << found.root
                      << " is an option of 'wildfang' alone, not of 'wildfang " << cmd << "'\n";
        }
        std::cerr << "Run 'wildfang " << cmd << " --help' for the options.\n";
        return 2;
    }
    std::string nearest;
    // Strictly fewer than 3 changes, so "pley" (1 away) suggests "play", while a word 3 away from
    // each command gets only the list.
    std::size_t best = 3;  // suggest only near misses
    for (const CLI::App* sub : subs) {
        const std::size_t d = editDistance(word, sub->get_name());
        if (d < best) {
            best = d;
            nearest = sub->get_name();
        }
    }
    std::cerr << "error: '" << word << "' is not a wildfang command"
              << (nearest.empty() ? "" : " (did you mean '" + nearest + "'?)")
              << "; the commands are " << commandList(app)
              << "\nRun 'wildfang --help' for what each does.\n";
    return 2;
}

// The options APP knows, as written: "--level", "-h".
std::vector<std::string> optionNames(const CLI::App& app) {
    std::vector<std::string> names;
    for (const CLI::Option* o : app.get_options()) {
        // CLI11 keeps names without their dashes. They are put back so that the distance is
        // measured against the option as the user typed it.
        for (const std::string& n : o->get_lnames()) names.push_back("--" + n);
        for (const std::string& n : o->get_snames()) names.push_back("-" + n);
    }
    return names;
}

// The first word of ARGV after the command word SCOPE that looks like an
// option SCOPE does not know ("--levl", "-x"), values of known options
// skipped; "" when there is none.
std::string unknownOption(const CLI::App& scope, const CLI::App& root, int argc, char** argv) {
    // For the program itself the search starts at the first word; for a command, the words up to
    // and including its name are passed over.
    bool inScope = &scope == &root;
    for (int i = 1; i < argc; ++i) {
        const std::string word = argv[i];
        if (word == "--") break;
        if (!inScope) {
            inScope = !word.starts_with("-") && scope.check_name(word);
            continue;
        }
        // A lone "-" is an ordinary argument, not an option.
        if (!word.starts_with("-") || word == "-") continue;
        const std::string name = word.substr(0, word.find('='));
        const CLI::Option* known = scope.get_option_no_throw(name);
        if (known == nullptr) return name;
        // Steps over the value of a known option, so that in "--name -5" the "-5" is not reported
        // as an unknown option.
        if (known->get_items_expected_max() != 0 && name.size() == word.size()) ++i;
    }
    return {};
}

// Plainer words for CLI11's messages: "--level: 1 required N missing" (an
// option without its value), "--data-dir: At Most 1 required but received
// 2" (an option given twice) and "The following argument was not expected:
// --nope".
std::string reword(const std::string& message) {
    // These tests depend on the exact wording of CLI11's messages; a message that matches none of
    // them is returned unchanged. Here "--level: 1 required N missing" becomes "--level: needs a
    // value".
    const auto colon = message.find(": ");
    if (colon != std::string::npos && message.starts_with("-") && message.ends_with(" missing") &&
        message.find(" required ", colon) != std::string::npos) {
        return message.substr(0, colon) + ": needs a value";
    }
    const std::string atMost = ": At Most 1 required but received ";
    // The count is whatever follows the matched text: "--data-dir: At Most 1 required but received
    // 2" becomes "--data-dir is given 2 times; give it once".
    if (const auto at = message.find(atMost); at != std::string::npos && message.starts_with("-")) {
        return message.substr(0, at) + " is given " + message.substr(at + atMost.size()) +
               " times; give it once";
    }
    const std::string extra = "The following argument was not expected: ";
    if (message.starts_with(extra)) {
        const std::string word = message.substr(extra.size());
        return (word.starts_with("-") ? "unknown option '" : "unexpected argument '") + word + "'";
    }
    const std::string extras = "The following arguments were not expected: ";
    if (message.starts_with(extras))
        return "unexpected arguments: " + message.substr(extras.size());
    return message;
}

}  // namespace

// Accepts a finite number from MIN up, or strictly above MIN when INCLUSIVE is false: with a
// minimum of 0, "0" is then refused and "0.5" taken. The lambda captures by value because the
// validator outlives this call.
CLI::Validator RealAtLeast(const std::string& expected, double min, bool inclusive) {
    return CLI::Validator(
        [=](std::string& text) -> std::string {
            const std::optional<double> v = parseWhole<double>(text);
            // from_chars also reads "inf" and "nan" as numbers, and neither would fail the
            // comparison with MIN.
            if (!v || !std::isfinite(*v) || *v < min || (!inclusive && *v == min))
                return got(expected, text);
            return {};
        },
        "");
}

CLI::Validator RealIn(const std::string& expected, double min, double max) {
    return CLI::Validator(
        [=](std::string& text) -> std::string {
            const std::optional<double> v = parseWhole<double>(text);
            // Written as a negated range test so that "nan", which compares false with everything,
            // is refused; "*v < min || *v > max" would let it through.
            if (!v || !(*v >= min && *v <= max)) return got(expected, text);
            return {};
        },
        "");
}

// Both ends are included. Text such as "3.5" is refused, since parsing stops at the dot, and a
// number too large for long is refused rather than wrapped.
CLI::Validator IntegerIn(const std::string& expected, long min, long max) {
    return CLI::Validator(
        [=](std::string& text) -> std::string {
            const std::optional<long> v = parseWhole<long>(text);
            if (!v || *v < min || *v > max) return got(expected, text);
            return {};
        },
        "");
}

// OK is copied into the validator and called each time a value is checked, so whatever it captures
// by reference must live as long as the validator.
CLI::Validator TextMatching(const std::string& expected,
                            std::function<bool(const std::string&)> ok) {
    return CLI::Validator(
        [=](std::string& text) -> std::string {
            return ok(text) ? std::string() : got(expected, text);
        },
        "");
}

CLI::Validator SettingAssignment() {
    return CLI::Validator(
        [](std::string& text) -> std::string {
            // Splits at the first '=', so a value may itself contain one: "a=b=c" has the key "a".
            // An empty key is refused; the value is not examined here and may be empty.
            const auto eq = text.find('=');
            if (eq == std::string::npos || eq == 0) return got("KEY=VALUE", text);
            const std::string key = text.substr(0, eq);
            if (engine::Settings::IsKnown(key)) return {};
            const std::string nearest = nearestName(key, engine::Settings::KnownKeys());
            return "'" + key + "' is not a setting" + didYouMean(nearest) +
                   "; the settings are the keys of config/settings.json, scenes_dir and open_urls";
        },
        "");
}

CLI::Validator CreatureIndex() {
    return IntegerIn("a creature index 0.." + std::to_string(kCreatureCount - 1), 0,
                     kCreatureCount - 1);
}

CLI::Validator DataDir() {
    return TextMatching("a folder for the saved game",
                        [](const std::string& text) { return !text.empty(); });
}

// Reads "1280x720" as 1280 and 720. Each number must fill its side of the first 'x', so "1280x",
// "1280x720x2" and "1280 x 720" fail, and both must lie in 1..16384. W and H may already have been
// written when it returns false, so use them only on true.
bool ParseSize(const std::string& s, int& w, int& h) {
    const auto x = s.find('x');
    if (x == std::string::npos) return false;
    const char* end = s.data() + s.size();
    const auto [wEnd, wErr] = std::from_chars(s.data(), s.data() + x, w);
    const auto [hEnd, hErr] = std::from_chars(s.data() + x + 1, end, h);
    return wErr == std::errc() && hErr == std::errc() && wEnd == s.data() + x && hEnd == end &&
           w > 0 && h > 0 && w <= 16384 && h <= 16384;
}

CLI::Validator SizeInPixels(const std::string& expected) {
    // Only the verdict is used; the two numbers are dropped and the option keeps its text.
    return TextMatching(expected, [](const std::string& text) {
        int w = 0, h = 0;
        return ParseSize(text, w, h);
    });
}

// The path is worked out when the help text is built, so it shows the folder that applies to the
// current user.
std::string DataDirHelp() {
    return "Saved game: " + engine::Prefs::DefaultDataDir() +
           "\n  (the XDG data folder: $XDG_DATA_HOME/wildfang, or ~/.local/share/wildfang when it "
           "is unset)."
           "\n  To start fresh, delete that folder, or give --data-dir a new folder.";
}

std::optional<int> ParseCommandLine(CLI::App& app, int argc, char** argv) {
    // Goes first so that a wrong command or a misplaced option gets its own message instead of a
    // parser error.
    if (std::optional<int> status = checkCommand(app, argc, argv)) return status;
    try {
        // The help and version requests arrive as exceptions derived from ParseError, so their
        // handlers must stay above the general one; otherwise --help would be reported as an error
        // with status 2. For them exit prints the text and gives the status.
        app.parse(argc, argv);
    } catch (const CLI::CallForHelp& e) {
        return app.exit(e);
    } catch (const CLI::CallForAllHelp& e) {
        return app.exit(e);
    } catch (const CLI::CallForVersion& e) {
        return app.exit(e);
    } catch (const CLI::ParseError& e) {
        std::string where = "wildfang";
        const CLI::App* scope = &app;
        // Only the commands reached before the error are listed here, so the hint reads 'wildfang
        // play --help' after a failure within play and 'wildfang --help' when none was reached.
        for (const CLI::App* sub : app.get_subcommands()) {
            where += " " + sub->get_name();
            scope = sub;
        }
        std::string message = reword(e.what());
        // For leftover words argv is searched again, because the option's bare name is needed to
        // look for a near one: "--levl" is 1 change from "--level" and gets that suggestion.
        if (dynamic_cast<const CLI::ExtrasError*>(&e) != nullptr) {
            // Among the command's options, or else before the command.
            std::string option = unknownOption(*scope, app, argc, argv);
            if (option.empty()) {
                scope = &app;
                option = unknownOption(app, app, argc, argv);
            }
            if (!option.empty())
                message = "unknown option '" + option + "'" + didYouMean(nearestName(option, optionNames(*scope)));
        }
        std::cerr << "error: " << message << "\nRun '" << where << " --help' for the options.\n";
        return 2;
    }
    return std::nullopt;
}

}  // namespace wildfang::app
