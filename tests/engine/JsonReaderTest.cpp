// The scene file reader reads exactly what nlohmann's reader reads, into the
// same values, and rejects what it rejects with a line and column.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "engine/core/JsonReader.h"

using engine::convert::Json;

namespace {

// Gives the same text to our reader and to nlohmann's parser and requires the same verdict and,
// for accepted text, equal values and equal dumps. The helper returns our reader's verdict, so the
// lists of valid and invalid texts also check that each text is accepted or refused as its list
// says. The other tests call the reader directly for what needs a different check: the wording and
// position of errors, the nesting limit, the Document view of a look, and decimals against strtod.
bool readsLikeNlohmann(const std::string& text) {
    Json ours;
    std::string error;
    const bool ok = engine::json_reader::Read(text, ours, error);
    Json theirs;
    bool theirsOk = true;
    try {
        theirs = Json::parse(text);
    } catch (const nlohmann::json::exception&) {
        theirsOk = false;
    }
    // A non-fatal check, because a gtest ASSERT cannot be used in a function that returns a value.
    // When the verdicts differ, the guard below skips comparing the values.
    EXPECT_EQ(ok, theirsOk) << text << "\n  our error: " << error;
    if (ok && theirsOk) {
        // Equality alone would let a number of the wrong kind through: nlohmann compares an
        // integer and a float by value, so 1 equals 1.0, although they dump as "1" and "1.0".
        EXPECT_EQ(ours, theirs) << text;
        EXPECT_EQ(ours.dump(), theirs.dump()) << text;  // the same kinds of numbers, the same key order
    }
    return ok;
}

}  // namespace

TEST(JsonReader, ReadsValidTextIntoTheSameValues) {
    // The integers include the limits of 64 bits, signed and unsigned; the 30-digit one fits
    // neither and has to become a double, as nlohmann makes it.
    const char* valid[] = {
        R"({"objects": [{"name": "A", "position": [1, -2.5, 3e2], "active": true, "x": null}]})",
        R"(  [ ]  )",
        R"({})",
        R"("plain")",
        R"("esc \" \\ \/ \b \f \n \r \t end")",
        R"("\u00e9\u4e2d\ud83d\ude00")",
        "\"caf\xc3\xa9 \xe4\xb8\xad \xf0\x9f\x98\x80\"",
        R"([0, -0, 12, -7, 9223372036854775807, 18446744073709551615, -9223372036854775808])",
        R"([0.5, -0.25, 1E3, 1e-3, 2.5e+2, 123456789012345678901234567890])",
        R"({"k": 1, "k": 2})",  // a repeated key: the last one holds
        "{\n\t\"tabs\"\r\n:\n[1,\n2]\n}",
        R"({"z": 1, "a": 2, "m": {"y": [], "b": {}}})",
    };
    for (const char* text : valid) EXPECT_TRUE(readsLikeNlohmann(text));
}

TEST(JsonReader, RejectsWhatIsNotJson) {
    // Besides broken syntax, the list holds half surrogate pairs, raw control characters in text,
    // bytes that are not UTF-8, and a second value after a complete one.
    const char* invalid[] = {
        "",         "   ",         "[1, 2,]",       "{\"a\": 1,}",      "01",          "1.",
        ".5",       "-",           "+1",            "\"open",           "\"tab\there\"", "\"\\x\"",
        "\"\\u12\"", "\"\\ud83d\"", "\"\\ude00\"",   "\"\xff\"",          "\"\xc3\"",     "[1] 2",
        "{\"a\" 1}", "{a: 1}",      "[NaN]",         "[Infinity]",       "tru",          "nul",
        "[1 2]",    "{\"a\": }",   "\"\xed\xa0\x80\"",
    };
    for (const char* text : invalid) EXPECT_FALSE(readsLikeNlohmann(text));
}

TEST(JsonReader, SaysWhereTheTextGoesWrong) {
    Json out;
    std::string error;
    ASSERT_FALSE(engine::json_reader::Read("{\n  \"name\": \"A\",\n  \"tag\" \"B\"\n}", out, error));
    // Lines and columns count from 1, and the position is the token that should have been a colon:
    // two spaces, five characters of "tag" and a space put the quote of "B" at column 9.
    EXPECT_EQ(error, "line 3, column 9: expected ':' after an object key");
}

TEST(JsonReader, RefusesToNestDeeperThanItsLimit) {
    const int depth = engine::json_reader::kMaxDepth;
    Json out;
    std::string error;
    // The limit is inclusive: kMaxDepth open lists are read, and one more is refused.
    const std::string ok = std::string(depth, '[') + std::string(depth, ']');
    EXPECT_TRUE(engine::json_reader::Read(ok, out, error)) << error;
    const std::string deep = std::string(depth + 1, '[') + std::string(depth + 1, ']');
    EXPECT_FALSE(engine::json_reader::Read(deep, out, error));
    EXPECT_NE(error.find("nest too deeply"), std::string::npos) << error;
}

TEST(JsonReader, KeepsALookAsCheckedTextWithoutItsSpacesAndCountsItsValues) {
    using engine::json_reader::Document;
    using engine::json_reader::Node;
    const std::string text =
        R"({"name": "A", "look": [ {"shape": "box", "size": [2, 1,  4], "tag": "a \" b  c"} ], "n": 1})";
    Document doc;
    std::string error;
    ASSERT_TRUE(engine::json_reader::Parse(text, doc, error)) << error;
    const Node* look = doc.root().find("look");
    ASSERT_NE(look, nullptr);
    ASSERT_TRUE(look->is_look());
    // Spaces go only between tokens; the two inside the tag's text stay, and its escaped quote
    // stays escaped.
    EXPECT_EQ(look->LookText(), R"([{"shape":"box","size":[2,1,4],"tag":"a \" b  c"}])");
    // The list, the part in it and the part's size list make three levels; plain values add none.
    EXPECT_EQ(look->LookDepth(), 3);
    EXPECT_EQ(look->LookValues(), 8u);  // the list, the part, its three members, the size's three numbers
    EXPECT_EQ(doc.values(), 11u);       // the root, "A", the look's 8 and 1
    EXPECT_EQ(Json::parse(look->LookText()), Json::parse(text)["look"]);

    // A look that is not JSON is refused where it goes wrong, as any value.
    Document broken;
    EXPECT_FALSE(engine::json_reader::Parse(R"({"look": [1, 2,]})", broken, error));
    // Column 16 is the closing bracket, where a value had to follow the comma.
    EXPECT_EQ(error, "line 1, column 16: expected a value (an object, a list, text, a number, true, false or null)");
}

TEST(JsonReader, AKeyRepeatedInALargeObjectHoldsItsLastValueAtItsFirstPlace) {
    std::string text = "{";
    for (int i = 0; i < 40; ++i) text += "\"k" + std::to_string(i) + "\": " + std::to_string(i) + ", ";
    text += R"("k3": "again", "k39": "last", "k2": [1]})";
    EXPECT_TRUE(readsLikeNlohmann(text));
}

TEST(JsonReader, ReadsDecimalsToTheNearestDouble) {
    // Short decimals take a quick path; every one must equal the correctly
    // rounded value, as long ones and exponents do.
    std::uint64_t seed = 12345;
    auto next = [&] {
        // The fixed seed gives the same texts in every run. Unsigned overflow wraps by definition,
        // and the shift keeps the upper 31 bits, since the low bits of such a generator repeat
        // quickly.
        seed = seed * 6364136223846793005u + 1442695040888963407u;
        return seed >> 33;
    };
    std::vector<std::string> texts = {"0.1", "-0.0", "0.30000000000000004", "123456789012345.6", "9007199254740993.0",
                                      "1.7976931348623157", "0.000000000000001", "5e-324", "2.5e+2"};
    for (int i = 0; i < 20000; ++i) {
        // This gives 1 to 9 digits before the point and 1 to 15 after it, so up to 24 in all, more
        // than a double can hold.
        const int whole = static_cast<int>(next() % 9), fraction = 1 + static_cast<int>(next() % 15);
        std::string t = next() % 2 ? "-" : "";
        t += std::to_string(whole ? 1 + next() % 9 : next() % 10);  // no leading zero
        for (int k = 0; k < whole; ++k) t += static_cast<char>('0' + next() % 10);
        t += '.';
        for (int k = 0; k < fraction; ++k) t += static_cast<char>('0' + next() % 10);
        texts.push_back(t);
    }
    for (const std::string& t : texts) {
        Json out;
        std::string error;
        ASSERT_TRUE(engine::json_reader::Read(t, out, error)) << t << ": " << error;
        EXPECT_EQ(out.get<double>(), std::strtod(t.c_str(), nullptr)) << t;
        // The sign is checked apart because -0.0 == 0.0, so the comparison above would miss a lost
        // minus.
        EXPECT_EQ(std::signbit(out.get<double>()), t[0] == '-') << t;
    }
}
