#pragma once
// Reading scene and template files (engine internal).
//
// The level scene is read at every first level start, so the reader builds no
// value per allocation: a Document keeps the file's text and one block store
// (an arena) of nodes. Texts without escapes are views of the file's text,
// numbers are read with std::from_chars, and the members of an object and the
// items of a list lie side by side in the store. A member named "look" (how an
// object is drawn, which only the drawing client reads) is checked as JSON and
// kept as its text, without nodes of its own.
//
// The reader takes exactly RFC 8259 JSON (a value, surrounded by white space)
// and nests at most kMaxDepth deep. Read() gives the same values as
// nlohmann's own reader, for the callers that want those.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "ValueConvert.h"

namespace engine::json_reader {

inline constexpr int kMaxDepth = 256;

struct Member;

// One value of a Document. Trivially copyable; it lives as long as its
// Document.
class Node {
public:
    enum class Kind : std::uint8_t { Null, Bool, Int, Uint, Float, String, Array, Object, Look };

    Kind kind() const { return kind_; }
    bool is_null() const { return kind_ == Kind::Null; }
    bool is_boolean() const { return kind_ == Kind::Bool; }
    bool is_number() const { return kind_ == Kind::Int || kind_ == Kind::Uint || kind_ == Kind::Float; }
    bool is_number_integer() const { return kind_ == Kind::Int || kind_ == Kind::Uint; }
    bool is_number_unsigned() const { return kind_ == Kind::Uint; }
    bool is_number_float() const { return kind_ == Kind::Float; }
    bool is_string() const { return kind_ == Kind::String; }
    bool is_array() const { return kind_ == Kind::Array; }
    bool is_object() const { return kind_ == Kind::Object; }
    bool is_structured() const { return kind_ == Kind::Array || kind_ == Kind::Object; }
    // A "look" member's value, kept as text (see LookText()).
    bool is_look() const { return kind_ == Kind::Look; }

    // Items of a list, members of an object, 1 for any other value but null
    // (as nlohmann counts).
    std::size_t size() const {
        return is_structured() ? count_ : kind_ == Kind::Null ? 0 : 1;
    }
    bool empty() const { return size() == 0; }

    // List items.
    const Node& operator[](std::size_t i) const { return items_[i]; }
    const Node* begin() const { return kind_ == Kind::Array ? items_ : nullptr; }
    const Node* end() const { return kind_ == Kind::Array ? items_ + count_ : nullptr; }

    // Object members, in the order written (a repeated key holds its last
    // value, at its first place).
    const Member* membersBegin() const;
    const Member* membersEnd() const;
    struct Members {
        const Member* b;
        const Member* e;
        const Member* begin() const { return b; }
        const Member* end() const { return e; }
    };
    Members items() const { return {membersBegin(), membersEnd()}; }
    // The member KEY's value, or null when there is none (or this is not an
    // object).
    const Node* find(std::string_view key) const;
    bool contains(std::string_view key) const { return find(key) != nullptr; }

    bool boolean() const { return bool_; }
    std::int64_t integer() const { return int_; }
    std::uint64_t unsignedInteger() const { return uint_; }
    // Any number as a double.
    double number() const {
        return kind_ == Kind::Float  ? float_
               : kind_ == Kind::Int  ? static_cast<double>(int_)
               : kind_ == Kind::Uint ? static_cast<double>(uint_)
                                     : 0.0;
    }
    std::string_view text() const { return {str_, count_}; }

    // nlohmann-like reads, for code written for either kind of value.
    template <class T>
    T get() const;

    // A look: its JSON text (white space outside texts dropped), how deep it
    // nests (a number 0, a list of numbers 1, ...), and how many values it
    // holds.
    std::string_view LookText() const;
    int LookDepth() const;
    std::uint64_t LookValues() const;

private:
    friend class Builder;
    Kind kind_ = Kind::Null;
    std::uint32_t count_ = 0;  // items, members or the text's length
    union {
        bool bool_;
        std::int64_t int_;
        std::uint64_t uint_;
        double float_;
        const char* str_;
        const Node* items_;
        const Member* members_;
        const struct LookData* look_;
    };

public:
    Node() : int_(0) {}
};

struct Member {
    std::string_view key;
    Node value;
};

struct LookData {
    std::string_view text;
    int depth;
    std::uint64_t values;
};

inline const Member* Node::membersBegin() const { return kind_ == Kind::Object ? members_ : nullptr; }
inline const Member* Node::membersEnd() const { return kind_ == Kind::Object ? members_ + count_ : nullptr; }
inline std::string_view Node::LookText() const { return look_->text; }
inline int Node::LookDepth() const { return look_->depth; }
inline std::uint64_t Node::LookValues() const { return look_->values; }

template <>
inline bool Node::get<bool>() const { return bool_; }
template <>
inline double Node::get<double>() const { return number(); }
template <>
inline std::int64_t Node::get<std::int64_t>() const {
    return kind_ == Kind::Float ? static_cast<std::int64_t>(float_) : kind_ == Kind::Uint ? static_cast<std::int64_t>(uint_) : int_;
}
template <>
inline std::uint64_t Node::get<std::uint64_t>() const {
    return kind_ == Kind::Float ? static_cast<std::uint64_t>(float_) : kind_ == Kind::Int ? static_cast<std::uint64_t>(int_) : uint_;
}
template <>
inline int Node::get<int>() const { return static_cast<int>(get<std::int64_t>()); }
template <>
inline std::string Node::get<std::string>() const { return std::string(text()); }

// A parsed file: its text, its nodes and its root. It does not move.
class Document {
public:
    Document() = default;
    Document(const Document&) = delete;
    Document& operator=(const Document&) = delete;
    const Node& root() const { return root_; }
    // The values the file holds (objects, lists, texts, numbers, ...), every
    // look's values included.
    std::uint64_t values() const { return values_; }

private:
    friend class Builder;
    friend bool Parse(std::string text, Document& out, std::string& error, bool looksAsText);
    std::string text_;
    std::vector<std::unique_ptr<char[]>> blocks_;
    Node root_;
    std::uint64_t values_ = 0;
};

// Reads TEXT into OUT (an empty Document). False, with ERROR saying where and
// what ("line 3, column 7: expected ':' after an object key"), when it is not
// JSON. LOOKS_AS_TEXT: the values of members named "look" are kept as text.
bool Parse(std::string text, Document& out, std::string& error, bool looksAsText = true);

// Reads TEXT into OUT, as nlohmann's reader would (with the errors of Parse).
bool Read(std::string_view text, convert::Json& out, std::string& error);

}  // namespace engine::json_reader
