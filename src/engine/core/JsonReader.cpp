// Reading scene and template files: JSON text into a Document of nodes.
#include "JsonReader.h"

#include <charconv>
#include <cstdint>
#include <cstring>
#include <unordered_map>

namespace engine::json_reader {

const Node* Node::find(std::string_view key) const {
    // Null means either that this node is no object or that the key is absent. Keys are unique
    // here because the reader folds repeated ones, so the first match is the only one. The result
    // points into the document's store and lives no longer than the document.
    if (kind_ != Kind::Object) return nullptr;
    for (const Member* m = members_; m != members_ + count_; ++m)
        if (m->key.size() == key.size() && std::memcmp(m->key.data(), key.data(), key.size()) == 0) return &m->value;
    return nullptr;
}

namespace {

// The characters that stand for themselves in a text: printable ASCII
// but the quote and the backslash.
constexpr struct PlainTable {
    bool at[256] = {};
    constexpr PlainTable() {
        // Control characters and bytes from 0x80 up stay false, so string() stops at them: the
        // first are refused, the second are checked as UTF-8.
        for (int c = 0x20; c < 0x80; ++c) at[c] = c != '"' && c != '\\';
    }
    // The unsigned parameter keeps bytes from 0x80 up from turning into negative indices where
    // char is signed.
    constexpr bool operator[](unsigned char c) const { return at[c]; }
} kPlain{};

}  // namespace

// A recursive reader that goes once over the document's text and fills its root node. Children of
// containers still open wait on two shared stacks, items_ and members_; a closing container copies
// its own part into the document's store and cuts the stack back. In [1,[2,3]] the inner list
// takes 2 and 3 while 1 waits below its base. A failing step returns false with error_ set and
// leaves at_ near the trouble for where() to name.
class Builder {
public:
    // s_ is a view of doc.text_, so the text must be in place before the Builder is made and must
    // not change while its nodes are in use.
    Builder(Document& doc, bool looksAsText) : doc_(doc), s_(doc.text_), looksAsText_(looksAsText) {}

    bool read(std::string& error) {
        skipSpace();
        if (!value(doc_.root_, 0)) {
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
    static constexpr std::size_t kBlock = 64 * 1024;
    // An object with more members than this finds repeated keys by a map.
    static constexpr std::uint32_t kScanMembers = 32;

    // Keeps only the pointer, so WHAT has to outlive the reader; the callers pass string literals.
    // It returns false so that a caller can fail and return in one statement.
    bool fail(const char* what) {
        error_ = what;
        return false;
    }

    std::string where() const {
        // Lines are counted from the start of the text only once something has failed, so normal
        // reading keeps no line count. Columns count bytes: a two-byte UTF-8 character moves the
        // column on by two.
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

    // N bytes of the document's store, aligned for any node.
    void* store(std::size_t n) {
        // Rounds up to a multiple of 16 (1 becomes 16, 17 becomes 32, 0 stays 0), so each piece
        // keeps the alignment of its block's start.
        n = (n + 15) & ~std::size_t{15};
        if (n > left_) {
            // A request that does not fit and is above 16 KB, a quarter of kBlock, gets a block of
            // exactly its own size. A smaller one opens a new 64 KB block and gives up the rest of
            // the old one, which is then under 16 KB.
            const std::size_t size = n > kBlock / 4 ? n : kBlock;
            doc_.blocks_.push_back(std::unique_ptr<char[]>(new char[size]));  // left uninitialised
            next_ = doc_.blocks_.back().get();
            left_ = size;
            if (n > kBlock / 4) {  // a block of its own; the current one stays in use
                left_ = 0;
                return next_;
            }
        }
        void* p = next_;
        next_ += n;
        left_ -= n;
        return p;
    }

    static bool space(char c) { return c == ' ' || c == '\n' || c == '\r' || c == '\t'; }
    void skipSpace() {
        while (at_ < s_.size() && space(s_[at_])) ++at_;
    }

    bool value(Node& out, int depth) {
        // Counts nested values too, but not object keys. The caller has already skipped white
        // space, and DEPTH is the number of containers around this value: 0 for the root.
        ++doc_.values_;
        if (at_ >= s_.size()) return fail("a value is missing");
        switch (s_[at_]) {
            case '{': return object(out, depth + 1);
            case '[': return array(out, depth + 1);
            case '"': {
                std::string_view text;
                if (!string(&text)) return false;
                // A text node owns nothing: it points into the file's text or the store. count_ is
                // its length in bytes here, and the number of children in a list or an object.
                out.kind_ = Node::Kind::String;
                out.str_ = text.data();
                out.count_ = static_cast<std::uint32_t>(text.size());
                return true;
            }
            case 't': return literal("true", out, Node::Kind::Bool, true);
            case 'f': return literal("false", out, Node::Kind::Bool, false);
            case 'n': return literal("null", out, Node::Kind::Null, false);
            default:
                // Only a minus or a digit may start a number, so "+1" and ".5" fall through to the
                // error.
                if (s_[at_] == '-' || (s_[at_] >= '0' && s_[at_] <= '9')) return number(&out);
                return fail("expected a value (an object, a list, text, a number, true, false or null)");
        }
    }

    bool literal(std::string_view word, Node& out, Node::Kind kind, bool b) {
        // Only the word's own letters are compared. In "truex" the word is accepted, and the x is
        // refused by whoever looks for what follows the value.
        if (s_.substr(at_, word.size()) != word) return fail("expected true, false or null");
        at_ += word.size();
        out.kind_ = kind;
        out.int_ = 0;
        out.bool_ = b;
        return true;
    }

    bool object(Node& out, int depth) {
        if (depth > kMaxDepth) return fail("values nest too deeply");
        ++at_;  // '{'
        // This object's members are those from base on. Objects nested inside it push above them
        // and cut back when they close, so the stack is as it was when the next key is handled.
        const std::size_t base = members_.size();
        // Maps a key to its index in members_ rather than to a pointer, because the vector moves
        // when it grows.
        std::unique_ptr<std::unordered_map<std::string_view, std::size_t>> seen;
        skipSpace();
        if (at_ < s_.size() && s_[at_] == '}') {
            ++at_;
            return close(out, base);
        }
        for (;;) {
            skipSpace();
            // This also refuses a comma before the closing brace, since a key must follow each
            // comma.
            if (at_ >= s_.size() || s_[at_] != '"') return fail("expected an object key in double quotes");
            std::string_view key;
            if (!string(&key)) return false;
            skipSpace();
            if (at_ >= s_.size() || s_[at_] != ':') return fail("expected ':' after an object key");
            ++at_;
            skipSpace();
            Node item;
            // Applies to the key "look" in an object at any depth, and only if the caller of Parse
            // asked for it.
            if (looksAsText_ && key == "look") {
                if (!look(item, depth)) return false;
            } else if (!value(item, depth)) {
                return false;
            }
            // A repeated key: the last value holds, at the first place.
            std::size_t at = members_.size();
            // In {"a":1,"b":2,"a":3} the third member finds "a" at index 0 and overwrites its
            // value, leaving a = 3, b = 2.
            const std::size_t count = members_.size() - base;
            if (count <= kScanMembers) {
                for (std::size_t i = base; i < members_.size(); ++i)
                    if (members_[i].key == key) {
                        at = i;
                        break;
                    }
                // Built when a 33rd distinct key is about to be added. A repeated key leaves the
                // count at 32 and builds nothing, so SEEN exists whenever the count is above
                // kScanMembers.
                if (count == kScanMembers && at == members_.size()) {
                    seen = std::make_unique<std::unordered_map<std::string_view, std::size_t>>();
                    for (std::size_t i = base; i < members_.size(); ++i) seen->emplace(members_[i].key, i);
                }
            } else if (auto it = seen->find(key); it != seen->end()) {
                at = it->second;
            }
            if (at == members_.size()) {
                if (seen) seen->emplace(key, at);
                members_.push_back(Member{key, item});
            } else {
                members_[at].value = item;
            }
            skipSpace();
            if (at_ < s_.size() && s_[at_] == ',') {
                ++at_;
                continue;
            }
            if (at_ < s_.size() && s_[at_] == '}') {
                ++at_;
                return close(out, base);
            }
            return fail("expected ',' or '}' in an object");
        }
    }

    bool close(Node& out, std::size_t base) {
        const std::size_t n = members_.size() - base;
        out.kind_ = Node::Kind::Object;
        out.count_ = static_cast<std::uint32_t>(n);
        Member* m = n ? static_cast<Member*>(store(n * sizeof(Member))) : nullptr;
        // A plain byte copy: it relies on Member, and likewise Node in closeList, holding views
        // and pointers but no owned memory.
        if (n) std::memcpy(static_cast<void*>(m), members_.data() + base, n * sizeof(Member));
        out.members_ = m;
        // Leaves the enclosing object's members on top of the stack again. This must come after
        // the copy, which reads the part being cut off.
        members_.resize(base);
        return true;
    }

    bool array(Node& out, int depth) {
        if (depth > kMaxDepth) return fail("values nest too deeply");
        ++at_;  // '['
        const std::size_t base = items_.size();
        skipSpace();
        if (at_ < s_.size() && s_[at_] == ']') {
            ++at_;
            return closeList(out, base);
        }
        for (;;) {
            skipSpace();
            // Read into a local node and pushed afterwards: a nested list uses items_ too and may
            // move it, so a reference into the vector would not last.
            Node item;
            if (!value(item, depth)) return false;
            items_.push_back(item);
            skipSpace();
            if (at_ < s_.size() && s_[at_] == ',') {
                ++at_;
                continue;
            }
            if (at_ < s_.size() && s_[at_] == ']') {
                ++at_;
                return closeList(out, base);
            }
            return fail("expected ',' or ']' in a list");
        }
    }

    // Works as close() does for objects: the list's items become one block in the store, and an
    // empty list gets a null pointer with count 0.
    bool closeList(Node& out, std::size_t base) {
        const std::size_t n = items_.size() - base;
        out.kind_ = Node::Kind::Array;
        out.count_ = static_cast<std::uint32_t>(n);
        Node* items = n ? static_cast<Node*>(store(n * sizeof(Node))) : nullptr;
        if (n) std::memcpy(static_cast<void*>(items), items_.data() + base, n * sizeof(Node));
        out.items_ = items;
        items_.resize(base);
        return true;
    }

    // ---- a look: checked as JSON and counted, kept as text

    bool look(Node& out, int depth) {
        const std::size_t start = at_;
        // The difference from the later count is the number of values in the look, its outermost
        // one included. [1,[2]] gives 4 values with a deepest nesting of 2.
        const std::uint64_t before = doc_.values_;
        int deepest = 0;
        // White space before the look was skipped by plain skipSpace, so only space inside it sets
        // the flag. A look without any stays a view of the file's text and needs no copy.
        spaced_ = false;
        if (!skipValue(depth, 0, deepest)) return false;
        auto* data = static_cast<LookData*>(store(sizeof(LookData)));
        std::string_view text = s_.substr(start, at_ - start);
        if (spaced_) text = compact(text);
        *data = LookData{text, deepest, doc_.values_ - before};
        out.kind_ = Node::Kind::Look;
        out.look_ = data;
        return true;
    }

    // TEXT (valid JSON) without the white space outside its texts.
    std::string_view compact(std::string_view text) {
        // Leaving characters out can only shorten the text, so its present size is always enough.
        char* p = static_cast<char*>(store(text.size()));
        std::size_t n = 0;
        bool inText = false;
        for (std::size_t i = 0; i < text.size(); ++i) {
            const char c = text[i];
            if (inText) {
                p[n++] = c;
                // Takes the character after a backslash along unseen, so an escaped quote does not
                // end the text and the spaces after it are kept. Because the text was checked
                // before, there is such a character.
                if (c == '\\') {
                    p[n++] = text[++i];
                } else if (c == '"') {
                    inText = false;
                }
            } else if (!space(c)) {
                p[n++] = c;
                inText = c == '"';
            }
        }
        return {p, n};
    }

    // A value read as value() reads it, building nothing. LEVEL is how deep
    // inside the look it is; DEEPEST the deepest nesting seen.
    bool skipValue(int depth, int level, int& deepest) {
        // Counted as in value(), so the document's total is the same whether looks are kept as
        // text or built as nodes.
        ++doc_.values_;
        if (at_ >= s_.size()) return fail("a value is missing");
        Node ignored;
        switch (s_[at_]) {
            case '{':
            case '[': {
                const bool list = s_[at_] == '[';
                // The same limit that object() and array() apply, so a look cannot nest deeper as
                // text than it could as nodes.
                if (depth + 1 > kMaxDepth) return fail("values nest too deeply");
                if (level + 1 > deepest) deepest = level + 1;
                ++at_;
                skipSpaceNoted();
                const char closing = list ? ']' : '}';
                if (at_ < s_.size() && s_[at_] == closing) {
                    ++at_;
                    return true;
                }
                for (;;) {
                    skipSpaceNoted();
                    if (!list) {
                        if (at_ >= s_.size() || s_[at_] != '"') return fail("expected an object key in double quotes");
                        // The key is checked but not compared with the others, so a repeated key
                        // stays in the look's text.
                        if (!string(nullptr)) return false;
                        skipSpaceNoted();
                        if (at_ >= s_.size() || s_[at_] != ':') return fail("expected ':' after an object key");
                        ++at_;
                        skipSpaceNoted();
                    }
                    if (!skipValue(depth + 1, level + 1, deepest)) return false;
                    skipSpaceNoted();
                    if (at_ < s_.size() && s_[at_] == ',') {
                        ++at_;
                        continue;
                    }
                    if (at_ < s_.size() && s_[at_] == closing) {
                        ++at_;
                        return true;
                    }
                    return fail(list ? "expected ',' or ']' in a list" : "expected ',' or '}' in an object");
                }
            }
            case '"': return string(nullptr);
            case 't': return literal("true", ignored, Node::Kind::Bool, true);
            case 'f': return literal("false", ignored, Node::Kind::Bool, false);
            case 'n': return literal("null", ignored, Node::Kind::Null, false);
            default:
                if (s_[at_] == '-' || (s_[at_] >= '0' && s_[at_] <= '9')) return number(nullptr);
                return fail("expected a value (an object, a list, text, a number, true, false or null)");
        }
    }

    // Stands in for skipSpace inside a look. Spaces within quoted texts are not noted, because
    // string() steps over those itself.
    void skipSpaceNoted() {
        const std::size_t from = at_;
        skipSpace();
        if (at_ != from) spaced_ = true;
    }

    // ---- texts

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

    bool hex4(std::uint32_t& out) {
        // Exactly four digits in either case, highest first: "00e9" gives 0xE9.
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

    // Checks the UTF-8 sequence at at_ (its first byte is 0x80 or above) and
    // steps over it.
    bool utf8() {
        const auto b = static_cast<unsigned char>(s_[at_]);
        // The first byte tells how many more follow. Continuation bytes 0x80 to 0xBF, and 0xC0 and
        // 0xC1, give -1. Bytes from 0xF5 up land in the two-more case, which is why the next line
        // tests for them again.
        int extra = b >= 0xF0 && b <= 0xF4 ? 3 : b >= 0xE0 ? 2 : b >= 0xC2 && b <= 0xDF ? 1 : -1;
        if (extra < 0 || (b >= 0xF0 && extra != 3)) return fail("text is not valid UTF-8");
        // The sequence's last byte has to lie inside the text; checking it here lets the loop
        // below index without a test.
        if (at_ + static_cast<std::size_t>(extra) >= s_.size()) return fail("text is not valid UTF-8");
        std::uint32_t cp = b & (extra == 1 ? 0x1F : extra == 2 ? 0x0F : 0x07);
        for (int i = 1; i <= extra; ++i) {
            const auto c = static_cast<unsigned char>(s_[at_ + i]);
            if ((c & 0xC0) != 0x80) return fail("text is not valid UTF-8");
            cp = (cp << 6) | (c & 0x3F);
        }
        // The smallest code point for each length, so that a longer form than needed is refused:
        // E0 80 AF decodes to 0x2F, below the 0x800 that three bytes must reach. Surrogates and
        // values past 0x10FFFF are refused as well.
        const std::uint32_t least[] = {0, 0x80, 0x800, 0x10000};
        if (cp < least[extra] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return fail("text is not valid UTF-8");
        at_ += static_cast<std::size_t>(extra) + 1;
        return true;
    }

    // A text in double quotes. OUT (when given) is its content: a view of
    // the file's text, or of the store when it holds escapes.
    bool string(std::string_view* out) {
        // On success at_ ends just past the closing quote. Without OUT the text is checked just as
        // fully, but nothing is stored.
        ++at_;  // opening quote
        const std::size_t start = at_;
        // Up to the first escape the content is the file's own text.
        for (;;) {
            while (at_ < s_.size() && kPlain[static_cast<unsigned char>(s_[at_])]) ++at_;
            if (at_ >= s_.size()) return fail("text is not closed with '\"'");
            const auto c = static_cast<unsigned char>(s_[at_]);
            if (c == '"') {
                if (out) *out = s_.substr(start, at_ - start);
                ++at_;
                return true;
            }
            // at_ stays on the backslash, so the second loop handles this first escape like the
            // later ones.
            if (c == '\\') break;
            if (c < 0x20) return fail("text holds a control character; write it as an escape");
            if (c >= 0x80) {
                if (!utf8()) return false;
                continue;
            }
            ++at_;
        }
        // One buffer reused for each text with escapes, so its memory is kept from one to the
        // next. The result is copied to the store before returning, since the next such text
        // overwrites it.
        std::string& text = scratch_;
        text.assign(s_.substr(start, at_ - start));
        for (;;) {
            if (at_ >= s_.size()) return fail("text is not closed with '\"'");
            const auto c = static_cast<unsigned char>(s_[at_]);
            if (c == '"') {
                ++at_;
                if (out) {
                    char* p = static_cast<char*>(store(text.size()));
                    if (!text.empty()) std::memcpy(p, text.data(), text.size());
                    *out = std::string_view(p, text.size());
                }
                return true;
            }
            if (c < 0x20) return fail("text holds a control character; write it as an escape");
            if (c >= 0x80) {
                const std::size_t from = at_;
                if (!utf8()) return false;
                text.append(s_.substr(from, at_ - from));
                continue;
            }
            if (c != '\\') {
                text += static_cast<char>(c);
                ++at_;
                continue;
            }
            if (++at_ >= s_.size()) return fail("an escape is not finished");
            const char e = s_[at_++];
            switch (e) {
                case '"': text += '"'; break;
                case '\\': text += '\\'; break;
                case '/': text += '/'; break;
                case 'b': text += '\b'; break;
                case 'f': text += '\f'; break;
                case 'n': text += '\n'; break;
                case 'r': text += '\r'; break;
                case 't': text += '\t'; break;
                case 'u': {
                    std::uint32_t cp;
                    if (!hex4(cp)) return false;
                    // A low half may only come after a high half, which the next branch reads
                    // together with its partner.
                    if (cp >= 0xDC00 && cp <= 0xDFFF) return fail("a \\u escape holds half a surrogate pair");
                    if (cp >= 0xD800 && cp <= 0xDBFF) {
                        std::uint32_t low;
                        if (at_ + 2 > s_.size() || s_[at_] != '\\' || s_[at_ + 1] != 'u')
                            return fail("a \\u escape holds half a surrogate pair");
                        at_ += 2;
                        if (!hex4(low)) return false;
                        if (low < 0xDC00 || low > 0xDFFF) return fail("a \\u escape holds half a surrogate pair");
                        cp = 0x10000 + ((cp - 0xD800) << 10) + (low - 0xDC00);
                    }
                    appendUtf8(text, cp);
                    break;
                }
                default: return fail("an unknown escape in text");
            }
        }
    }

    // ---- numbers

    // A number written [-]DIGITS.DIGITS with at most 15 digits in all: the
    // digits as a whole number and a power of ten are both exact doubles, so
    // one division gives the correctly rounded value, as from_chars does.
    static bool fastDecimal(const char* first, const char* last, double& out) {
        static constexpr double kTens[] = {1e0, 1e1, 1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                           1e8, 1e9, 1e10, 1e11, 1e12, 1e13, 1e14, 1e15};
        const bool negative = *first == '-';
        if (negative) ++first;
        std::uint64_t m = 0;
        // fraction is -1 until the point is met, then counts the digits after it. "-12.50" gives m
        // = 1250 and fraction = 2, so 1250 / 100 = 12.5, negated at the end.
        int digits = 0, fraction = -1;
        for (const char* p = first; p != last; ++p) {
            if (*p == '.') {
                fraction = 0;
                continue;
            }
            m = m * 10 + static_cast<std::uint64_t>(*p - '0');
            // Leading zeros count too. A sixteenth digit gives the number up with OUT untouched,
            // and number() then reads it with from_chars.
            if (++digits > 15) return false;
            if (fraction >= 0) ++fraction;
        }
        if (fraction < 0) return false;
        const double d = static_cast<double>(m) / kTens[fraction];
        // The sign is applied to the finished double, so "-0.0" keeps its minus.
        out = negative ? -d : d;
        return true;
    }

    bool number(Node* out) {
        // The form is checked by hand first, as from_chars alone would also take forms that JSON
        // forbids, such as "1." with no digit after the point.
        const std::size_t start = at_;
        auto digits = [&] {
            const std::size_t from = at_;
            while (at_ < s_.size() && s_[at_] >= '0' && s_[at_] <= '9') ++at_;
            return at_ - from;
        };
        bool integral = true;
        if (s_[at_] == '-') ++at_;
        // A leading zero stands alone: "012" is read as 0, and the caller then refuses the 1 that
        // follows.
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
        bool exponent = false;
        if (at_ < s_.size() && (s_[at_] == 'e' || s_[at_] == 'E')) {
            ++at_;
            integral = false;
            exponent = true;
            if (at_ < s_.size() && (s_[at_] == '+' || s_[at_] == '-')) ++at_;
            if (digits() == 0) return fail("a number needs digits in its exponent");
        }
        const char* first = s_.data() + start;
        const char* last = s_.data() + at_;
        Node ignored;
        Node& n = out ? *out : ignored;
        if (!integral && !exponent && fastDecimal(first, last, n.float_)) {
            n.kind_ = Node::Kind::Float;
            return true;
        }
        // Whole numbers try the signed type first, then the unsigned, then fall through to a
        // double. 9223372036854775807 is Int, one more is Uint, and 18446744073709551616 becomes a
        // Float. The unsigned try takes no minus sign, so a number below the signed range also
        // becomes a Float.
        if (integral) {
            std::int64_t i;
            if (auto r = std::from_chars(first, last, i); r.ec == std::errc() && r.ptr == last) {
                n.kind_ = Node::Kind::Int;
                n.int_ = i;
                return true;
            }
            std::uint64_t u;
            if (auto r = std::from_chars(first, last, u); r.ec == std::errc() && r.ptr == last) {
                n.kind_ = Node::Kind::Uint;
                n.uint_ = u;
                return true;
            }
        }
        double d;
        auto r = std::from_chars(first, last, d);
        if (r.ptr != last || r.ec == std::errc::invalid_argument) return fail("a number does not read");
        // A number too large for a double, such as 1e400, is an error rather than infinity.
        if (r.ec == std::errc::result_out_of_range) return fail("a number is out of range");
        n.kind_ = Node::Kind::Float;
        n.float_ = d;
        return true;
    }

    Document& doc_;
    std::string_view s_;
    bool looksAsText_;
    std::size_t at_ = 0;
    const char* error_ = "";
    bool spaced_ = false;  // white space seen inside the look being read
    // left_ bytes are free from here on; both start at nothing, so the first request that needs
    // room opens a block.
    char* next_ = nullptr;
    std::size_t left_ = 0;
    std::vector<Node> items_;      // items of the lists being read, innermost last
    std::vector<Member> members_;  // members of the objects being read, innermost last
    std::string scratch_;
};

bool Parse(std::string text, Document& out, std::string& error, bool looksAsText) {
    // The document takes the text over before the Builder views it, since nodes point into it.
    // Give a fresh Document: the value count and the blocks are added to, not cleared.
    out.text_ = std::move(text);
    return Builder(out, looksAsText).read(error);
}

namespace {

void toJson(const Node& n, convert::Json& out) {
    switch (n.kind()) {
        case Node::Kind::Null: out = nullptr; break;
        case Node::Kind::Bool: out = n.boolean(); break;
        case Node::Kind::Int: out = n.integer(); break;
        case Node::Kind::Uint: out = n.unsignedInteger(); break;
        case Node::Kind::Float: out = n.number(); break;
        case Node::Kind::String: out = std::string(n.text()); break;
        case Node::Kind::Array:
            out = convert::Json::array();
            // Each child is added empty and then filled in place. The recursion goes no deeper
            // than kMaxDepth, which the reader has already enforced.
            for (const Node& item : n) toJson(item, out.emplace_back());
            break;
        case Node::Kind::Object:
            out = convert::Json::object();
            for (const Member& m : n.items()) toJson(m.value, out[std::string(m.key)]);
            break;
        case Node::Kind::Look: out = convert::Json::parse(n.LookText()); break;
    }
}

}  // namespace

bool Read(std::string_view text, convert::Json& out, std::string& error) {
    Document doc;
    // On failure OUT keeps what it held, because it is written only after the whole text has been
    // read.
    if (!Parse(std::string(text), doc, error, false)) return false;
    // Copies the keys and texts out of the nodes, which point into DOC and end with it when this
    // function returns.
    toJson(doc.root(), out);
    return true;
}

}  // namespace engine::json_reader
