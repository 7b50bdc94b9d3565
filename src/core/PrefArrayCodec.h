#pragma once
// The two value encodings the game builds on the preference store, which
// itself only keeps integers, floats and strings:
//
// - A boolean is an integer, 1 for true and 0 for false. It reads as true
//   only when the stored integer is exactly 1; an absent key reads as false.
// - An array of 32-bit integers is a string: the standard Base64 text (with
//   '=' padding) of the type byte 1 followed by each element as 4 bytes,
//   least significant first. [0] is 01 00 00 00 00, the empty array is 01.
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace prefcodec {

// Base64 of RFC 4648 with its standard alphabet and padding.
std::string Base64Encode(std::span<const std::uint8_t> bytes);
// Decodes padded Base64 text. Nothing for text that is not Base64: a length
// that is not a multiple of 4, a character outside the alphabet, or an '='
// anywhere but at the end.
std::optional<std::vector<std::uint8_t>> Base64Decode(std::string_view text);

inline constexpr std::uint8_t kInt32ArrayTag = 1;

std::vector<std::uint8_t> IntArrayBytes(std::span<const std::int32_t> values);
std::string EncodeIntArray(std::span<const std::int32_t> values);

enum class ArrayError {
    None,
    NotBase64,  // the text does not decode at all
    BadLength,  // the decoded length is not 4·n + 1
    NotInt32,   // the type byte is not 1
};

struct DecodedIntArray {
    std::vector<std::int32_t> values;  // empty unless error is None
    ArrayError error = ArrayError::None;
};

DecodedIntArray DecodeIntArray(std::string_view text);

// Reads the array stored under KEY. An absent key gives DEFAULT_SIZE copies
// of DEFAULT_VALUE. A damaged value gives the empty array and one error line:
// "Corrupt preference file for KEY" when the text is not Base64 or has a bad
// length, "KEY is not a Int32 array" when its type byte is wrong. A value
// stored as a number reads as the empty string, so as a bad length.
std::vector<std::int32_t> GetIntArray(std::string_view key, std::int32_t defaultValue,
                                      int defaultSize);
void SetIntArray(std::string_view key, std::span<const std::int32_t> values);

bool GetBool(std::string_view key);
void SetBool(std::string_view key, bool value);

}  // namespace prefcodec
