// Reading scene and template files: JSON text straight into JSON values.
#include "JsonReader.h"

#include <charconv>
#include <cstdint>

namespace engine::json_reader {

namespace {

using convert::Json;

// A recursive descent parser over a view of the text, which must outlive it. Each reading method
// starts with at_ on the first character of its part and, on success, leaves it just past the last
// one. On failure at_ stays near the fault and false travels up through the callers unchanged, so
// the first error is the one reported.
class Reader {
public:
    explicit Reader(std::string_view text) : s_(text) {}

    bool read(Json& out, std::string& error) {
        skipSpace();
        if (!value(out, 0)) {
            // The position comes from at_, which nothing moves once a method has failed. The
            // output may already hold part of the value by then.
            error = where() + error_;
            return false;
        }
        skipSpace();
        if (at_ != s_.size()) {
            error = where() + "text follows the end of the value";
            return false;
        }
        return true;
    }

private:
    // Stores only the pointer, so the message has to be a string literal. Returning false lets
    // callers fail in one statement.
    bool fail(const char* what) {
        error_ = what;
        return false;
    }

    std::string where() const {
        std::size_t line = 1, column = 1;
        for (std::size_t i = 0; i < at_ && i < s_.size(); ++i) {
            if (s_[i] == '\n') {
                ++line;
                column = 1;
            } else {
                ++column;
            }
        }
        return "line " + std::to_string(line) + ", column " + std::to_string(column) + ": ";
    }

    void skipSpace() {
        while (at_ < s_.size() && (s_[at_] == ' ' || s_[at_] == '\n' || s_[at_] == '\r' || s_[at_] == '\t')) ++at_;
    }

    // DEPTH is the number of lists and objects already open around this value. The first character
    // alone decides which reader takes over.
    bool value(Json& out, int depth) {
        if (at_ >= s_.size()) return fail("a value is missing");
        switch (s_[at_]) {
            case '{': return object(out, depth + 1);
            case '[': return array(out, depth + 1);
            case '"': {
                std::string text;
                if (!string(text)) return false;
                out = std::move(text);
                return true;
            }
            case 't': return literal("true", Json(true), out);
            case 'f': return literal("false", Json(false), out);
            case 'n': return literal("null", Json(nullptr), out);
            default:
                if (s_[at_] == '-' || (s_[at_] >= '0' && s_[at_] <= '9')) return number(out);
                return fail("expected a value (an object, a list, text, a number, true, false or null)");
        }
    }

    bool literal(std::string_view word, Json value, Json& out) {
        // substr cuts the word short at the end of the text, so "tru" just compares unequal. What
        // follows the word is left to the caller: in "truex" the 'x' is refused there.
        if (s_.substr(at_, word.size()) != word) return fail("expected true, false or null");
        at_ += word.size();
        out = std::move(value);
        return true;
    }

    bool object(Json& out, int depth) {
        // Bounds the recursion, and so the stack. The outermost list or object has depth 1, so 256
        // nested ones pass and the next one fails.
        if (depth > kMaxDepth) return fail("values nest too deeply");
        ++at_;  // '{'
        out = Json::object();
        // Members go straight into the object's own map, without a check of the value's type for
        // each one.
        auto& members = out.get_ref<Json::object_t&>();
        skipSpace();
        if (at_ < s_.size() && s_[at_] == '}') {
            ++at_;
            return true;
        }
        for (;;) {
            skipSpace();
            // The loop also comes back here after a comma, so a trailing comma as in {"a":1,}
            // fails: '}' is not a quote.
            if (at_ >= s_.size() || s_[at_] != '"') return fail("expected an object key in double quotes");
            std::string key;
            if (!string(key)) return false;
            skipSpace();
            if (at_ >= s_.size() || s_[at_] != ':') return fail("expected ':' after an object key");
            ++at_;
            skipSpace();
            Json item;
            if (!value(item, depth)) return false;
            members[std::move(key)] = std::move(item);  // a repeated key: the last one holds
            skipSpace();
            if (at_ < s_.size() && s_[at_] == ',') {
                ++at_;
                continue;
            }
            if (at_ < s_.size() && s_[at_] == '}') {
                ++at_;
                return true;
            }
            return fail("expected ',' or '}' in an object");
        }
    }

    bool array(Json& out, int depth) {
        if (depth > kMaxDepth) return fail("values nest too deeply");
        ++at_;  // '['
        out = Json::array();
        auto& items = out.get_ref<Json::array_t&>();
        skipSpace();
        if (at_ < s_.size() && s_[at_] == ']') {
            ++at_;
            return true;
        }
        for (;;) {
            skipSpace();
            // The element is built in its final place in the list. Nested reads add only to their
            // own lists, so the reference stays valid meanwhile. After a trailing comma value()
            // meets ']' and fails.
            items.emplace_back();
            if (!value(items.back(), depth)) return false;
            skipSpace();
            if (at_ < s_.size() && s_[at_] == ',') {
                ++at_;
                continue;
            }
            if (at_ < s_.size() && s_[at_] == ']') {
                ++at_;
                return true;
            }
            return fail("expected ',' or ']' in a list");
        }
    }

    // Writes a code point as one to four bytes, six bits in each byte after the first. U+20AC
    // takes the third branch and becomes E2 82 AC. string() has already joined or refused
    // surrogates.
    static void appendUtf8(std::string& out, std::uint32_t cp) {
        if (cp < 0x80) {
            out += static_cast<char>(cp);
        } else if (cp < 0x800) {
            out += static_cast<char>(0xC0 | (cp >> 6));
            out += static_cast<char>(0x80 | (cp & 0x3F));
        } else if (cp < 0x10000) {
            out += static_cast<char>(0xE0 | (cp >> 12));
            out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (cp & 0x3F));
        } else {
            out += static_cast<char>(0xF0 | (cp >> 18));
            out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
            out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (cp & 0x3F));
        }
    }

    // Reads four digits of either case, high digit first: "00e9" gives 0xE9. The length is checked
    // up front so the loop needs no end test.
    bool hex4(std::uint32_t& out) {
        if (at_ + 4 > s_.size()) return fail("a \\u escape needs four hex digits");
        out = 0;
        for (int i = 0; i < 4; ++i) {
            const char c = s_[at_++];
            out <<= 4;
            if (c >= '0' && c <= '9') out |= static_cast<std::uint32_t>(c - '0');
            else if (c >= 'a' && c <= 'f') out |= static_cast<std::uint32_t>(c - 'a' + 10);
            else if (c >= 'A' && c <= 'F') out |= static_cast<std::uint32_t>(c - 'A' + 10);
            else return fail("a \\u escape needs four hex digits");
        }
        return true;
    }

    // A UTF-8 sequence starting at at_ (its first byte is 0x80 or above).
    bool utf8(std::string& out) {
        const auto b = static_cast<unsigned char>(s_[at_]);
        // The number of bytes that must follow the first. 0x80 to 0xC1 cannot start a sequence and
        // give -1. 0xF5 and above fall into the branch for 2 and are caught by the second half of
        // the next test.
        int extra = b >= 0xF0 && b <= 0xF4 ? 3 : b >= 0xE0 ? 2 : b >= 0xC2 && b <= 0xDF ? 1 : -1;
        if (extra < 0 || (b >= 0xF0 && extra != 3)) return fail("text is not valid UTF-8");
        // The last byte of the sequence is at at_ + extra, which must lie inside the text.
        if (at_ + static_cast<std::size_t>(extra) >= s_.size()) return fail("text is not valid UTF-8");
        // Keeps the payload bits of the first byte: five, four or three, for one, two or three
        // further bytes.
        std::uint32_t cp = b & (extra == 1 ? 0x1F : extra == 2 ? 0x0F : 0x07);
        for (int i = 1; i <= extra; ++i) {
            const auto c = static_cast<unsigned char>(s_[at_ + i]);
            if ((c & 0xC0) != 0x80) return fail("text is not valid UTF-8");
            cp = (cp << 6) | (c & 0x3F);
        }
        const std::uint32_t least[] = {0, 0x80, 0x800, 0x10000};
        // Refuses a code point written longer than needed, using the smallest value each length
        // may hold: E0 80 80 decodes to 0, below 0x800. Surrogates and values above 0x10FFFF are
        // refused too.
        if (cp < least[extra] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return fail("text is not valid UTF-8");
        out.append(s_.substr(at_, static_cast<std::size_t>(extra) + 1));
        at_ += static_cast<std::size_t>(extra) + 1;
        return true;
    }

    bool string(std::string& out) {
        ++at_;  // opening quote
        // The plain run up to the closing quote is copied in one go.
        std::size_t run = at_;
        // The run also ends at bytes from 0x80 up, which have to go through utf8(), and at control
        // characters, which the loop below refuses.
        while (run < s_.size() && s_[run] != '"' && s_[run] != '\\' && static_cast<unsigned char>(s_[run]) >= 0x20 &&
               static_cast<unsigned char>(s_[run]) < 0x80)
            ++run;
        // Replaces whatever OUT held; everything after this appends.
        out.assign(s_.substr(at_, run - at_));
        at_ = run;
        for (;;) {
            if (at_ >= s_.size()) return fail("text is not closed with '\"'");
            const auto c = static_cast<unsigned char>(s_[at_]);
            if (c == '"') {
                ++at_;
                return true;
            }
            if (c < 0x20) return fail("text holds a control character; write it as an escape");
            if (c >= 0x80) {
                if (!utf8(out)) return false;
                continue;
            }
            if (c != '\\') {
                // Plain characters after an escape or a multi-byte character are added one at a
                // time.
                out += static_cast<char>(c);
                ++at_;
                continue;
            }
            if (++at_ >= s_.size()) return fail("an escape is not finished");
            const char e = s_[at_++];
            switch (e) {
                case '"': out += '"'; break;
                case '\\': out += '\\'; break;
                case '/': out += '/'; break;
                case 'b': out += '\b'; break;
                case 'f': out += '\f'; break;
                case 'n': out += '\n'; break;
                case 'r': out += '\r'; break;
                case 't': out += '\t'; break;
                case 'u': {
                    std::uint32_t cp;
                    if (!hex4(cp)) return false;
                    // The low half of a pair may not come first; it is valid only right after a
                    // high half.
                    if (cp >= 0xDC00 && cp <= 0xDFFF) return fail("a \\u escape holds half a surrogate pair");
                    if (cp >= 0xD800 && cp <= 0xDBFF) {
                        std::uint32_t low;
                        if (at_ + 2 > s_.size() || s_[at_] != '\\' || s_[at_ + 1] != 'u')
                            return fail("a \\u escape holds half a surrogate pair");
                        at_ += 2;
                        if (!hex4(low)) return false;
                        if (low < 0xDC00 || low > 0xDFFF) return fail("a \\u escape holds half a surrogate pair");
                        // Each half carries ten bits. D83D DE00 gives 0x10000 + (0x3D << 10) +
                        // 0x200 = 0x1F600.
                        cp = 0x10000 + ((cp - 0xD800) << 10) + (low - 0xDC00);
                    }
                    appendUtf8(out, cp);
                    break;
                }
                default: return fail("an unknown escape in text");
            }
        }
    }

    bool number(Json& out) {
        const std::size_t start = at_;
        auto digits = [&] {
            const std::size_t from = at_;
            while (at_ < s_.size() && s_[at_] >= '0' && s_[at_] <= '9') ++at_;
            return at_ - from;
        };
        bool integral = true;
        if (s_[at_] == '-') ++at_;
        // A leading zero stands alone. In "012" the number ends after the 0, and the caller then
        // fails on the '1'.
        if (at_ < s_.size() && s_[at_] == '0') {
            ++at_;
        } else if (digits() == 0) {
            return fail("a number needs digits");
        }
        if (at_ < s_.size() && s_[at_] == '.') {
            ++at_;
            integral = false;
            if (digits() == 0) return fail("a number needs digits after '.'");
        }
        if (at_ < s_.size() && (s_[at_] == 'e' || s_[at_] == 'E')) {
            ++at_;
            integral = false;
            if (at_ < s_.size() && (s_[at_] == '+' || s_[at_] == '-')) ++at_;
            if (digits() == 0) return fail("a number needs digits in its exponent");
        }
        const char* first = s_.data() + start;
        const char* last = s_.data() + at_;
        if (integral) {
            // Whole numbers try the signed type first, then the unsigned one for values such as
            // 9223372036854775808, one above the signed maximum. Those that fit neither fall
            // through to double. A fraction or exponent always makes a double, so 1.0 does not
            // become an integer.
            std::int64_t i;
            if (auto r = std::from_chars(first, last, i); r.ec == std::errc() && r.ptr == last) {
                out = i;
                return true;
            }
            std::uint64_t u;
            if (auto r = std::from_chars(first, last, u); r.ec == std::errc() && r.ptr == last) {
                out = u;
                return true;
            }
        }
        double d;
        auto r = std::from_chars(first, last, d);
        // The digits were checked above, so from_chars has to consume exactly the same stretch. A
        // value such as 1e999 is an error rather than infinity.
        if (r.ptr != last || r.ec == std::errc::invalid_argument) return fail("a number does not read");
        if (r.ec == std::errc::result_out_of_range) return fail("a number is out of range");
        out = d;
        return true;
    }

    std::string_view s_;
    std::size_t at_ = 0;
    const char* error_ = "";
};

}  // namespace

// ERROR is written only on failure.
bool Read(std::string_view text, convert::Json& out, std::string& error) { return Reader(text).read(out, error); }

}  // namespace engine::json_reader
