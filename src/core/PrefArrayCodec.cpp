/*
 * Turns arrays of 32-bit integers into text for the preference store and back. Writing goes from
 * values to tagged bytes to Base64, and reading runs the same stages in reverse. DecodeIntArray
 * reports which stage refused the text, and GetIntArray turns that into a log line and an empty
 * result. Booleans bypass all this and use integer entries.
 */
#include "core/PrefArrayCodec.h"

#include <array>
#include <bit>

#include "engine/Log.h"
#include "engine/Prefs.h"

namespace prefcodec {
namespace {

constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
// Both markers lie above the digit values 0..63, so a single test for 64 or more refuses either of
// them where a digit is required.
constexpr std::uint8_t kInvalid = 0xff;
constexpr std::uint8_t kPad = 0xfe;

constexpr std::array<std::uint8_t, 256> makeDecodeTable() {
    std::array<std::uint8_t, 256> table{};
    // Zero is the digit value of 'A', so entries left at zero would let foreign characters pass as
    // digits.
    for (auto& entry : table) entry = kInvalid;
    for (std::uint8_t i = 0; i < 64; ++i) table[static_cast<unsigned char>(kAlphabet[i])] = i;
    table['='] = kPad;
    return table;
}

constexpr std::array<std::uint8_t, 256> kDecode = makeDecodeTable();

}  // namespace

std::string Base64Encode(std::span<const std::uint8_t> bytes) {
    std::string text;
    // Rounds up to whole groups: 5 bytes give (5 + 2) / 3 * 4 = 8 characters.
    text.reserve((bytes.size() + 2) / 3 * 4);
    std::size_t i = 0;
    for (; i + 3 <= bytes.size(); i += 3) {
        const std::uint32_t n = bytes[i] << 16 | bytes[i + 1] << 8 | bytes[i + 2];
        text += kAlphabet[n >> 18 & 63];
        text += kAlphabet[n >> 12 & 63];
        text += kAlphabet[n >> 6 & 63];
        text += kAlphabet[n & 63];
    }
    const std::size_t rest = bytes.size() - i;
    if (rest > 0) {
        // One or two bytes are left, and the missing ones count as zero bits. The single byte 01
        // becomes digits 0 and 16, so "AQ==", which is the stored form of an empty array.
        const std::uint32_t n = bytes[i] << 16 | (rest == 2 ? bytes[i + 1] << 8 : 0);
        text += kAlphabet[n >> 18 & 63];
        text += kAlphabet[n >> 12 & 63];
        text += rest == 2 ? kAlphabet[n >> 6 & 63] : '=';
        text += '=';
    }
    return text;
}

std::optional<std::vector<std::uint8_t>> Base64Decode(std::string_view text) {
    // Empty text passes and decodes to no bytes; DecodeIntArray then refuses it as BadLength.
    if (text.size() % 4 != 0) return std::nullopt;
    std::vector<std::uint8_t> bytes;
    bytes.reserve(text.size() / 4 * 3);
    for (std::size_t i = 0; i < text.size(); i += 4) {
        std::uint8_t d[4];
        for (int k = 0; k < 4; ++k) d[k] = kDecode[static_cast<unsigned char>(text[i + k])];
        const bool last = i + 4 == text.size();
        // Padding only closes the last group: "xx==" or "xxx=".
        const int pads = (d[3] == kPad) + (d[2] == kPad);
        if (d[0] >= 64 || d[1] >= 64 || (pads > 0 && !last) || (d[2] == kPad && d[3] != kPad) ||
            (d[2] == kInvalid) || (d[3] == kInvalid)) {
            return std::nullopt;
        }
        // The padding marker is itself a nonzero byte, so it must be kept out of the sum.
        const std::uint32_t n =
            d[0] << 18 | d[1] << 12 | (pads < 2 ? d[2] << 6 : 0) | (pads < 1 ? d[3] : 0);
        bytes.push_back(static_cast<std::uint8_t>(n >> 16));
        if (pads < 2) bytes.push_back(static_cast<std::uint8_t>(n >> 8));
        if (pads < 1) bytes.push_back(static_cast<std::uint8_t>(n));
    }
    return bytes;
}

std::vector<std::uint8_t> IntArrayBytes(std::span<const std::int32_t> values) {
    std::vector<std::uint8_t> bytes;
    bytes.reserve(1 + 4 * values.size());
    bytes.push_back(kInt32ArrayTag);
    for (const std::int32_t value : values) {
        // Keeps the two's complement bits, so -2 is written as FE FF FF FF.
        const auto u = std::bit_cast<std::uint32_t>(value);
        for (int shift = 0; shift < 32; shift += 8) {
            bytes.push_back(static_cast<std::uint8_t>(u >> shift));
        }
    }
    return bytes;
}

std::string EncodeIntArray(std::span<const std::int32_t> values) {
    return Base64Encode(IntArrayBytes(values));
}

DecodedIntArray DecodeIntArray(std::string_view text) {
    const std::optional<std::vector<std::uint8_t>> bytes = Base64Decode(text);
    if (!bytes) return {{}, ArrayError::NotBase64};
    // Emptiness is tested first because size() - 1 is unsigned and would wrap, and the next check
    // reads byte 0. Nine bytes hold two elements; ten are refused.
    if (bytes->empty() || (bytes->size() - 1) % 4 != 0) return {{}, ArrayError::BadLength};
    if ((*bytes)[0] != kInt32ArrayTag) return {{}, ArrayError::NotInt32};
    DecodedIntArray result;
    result.values.reserve((bytes->size() - 1) / 4);
    for (std::size_t i = 1; i < bytes->size(); i += 4) {
        // Each byte is widened to unsigned before its shift, since a high byte of 0x80 or more
        // would reach the sign bit of an int. 2C 01 00 00 gives 300.
        const std::uint32_t u = std::uint32_t{(*bytes)[i]} | std::uint32_t{(*bytes)[i + 1]} << 8 |
                                std::uint32_t{(*bytes)[i + 2]} << 16 |
                                std::uint32_t{(*bytes)[i + 3]} << 24;
        result.values.push_back(std::bit_cast<std::int32_t>(u));
    }
    return result;
}

std::vector<std::int32_t> GetIntArray(std::string_view key, std::int32_t defaultValue,
                                      int defaultSize) {
    if (!engine::Prefs::HasKey(key)) {
        // A negative size counts as 0; converted to the vector's unsigned size it would become
        // enormous.
        return std::vector<std::int32_t>(defaultSize > 0 ? defaultSize : 0, defaultValue);
    }
    DecodedIntArray decoded = DecodeIntArray(engine::Prefs::GetString(key));
    switch (decoded.error) {
        case ArrayError::None:
            break;
        case ArrayError::NotBase64:
        case ArrayError::BadLength:
            engine::log::Error("Corrupt preference file for " + std::string(key));
            break;
        case ArrayError::NotInt32:
            engine::log::Error(std::string(key) + " is not a " + "Int32" + " array");
            break;
    }
    // The errors fall through to here with values still empty. The explicit move is needed because
    // returning a member of a local would copy it.
    return std::move(decoded.values);
}

void SetIntArray(std::string_view key, std::span<const std::int32_t> values) {
    engine::Prefs::SetString(key, EncodeIntArray(values));
}

bool GetBool(std::string_view key) {
    return engine::Prefs::GetInt(key, 0) == 1;
}
void SetBool(std::string_view key, bool value) {
    engine::Prefs::SetInt(key, value ? 1 : 0);
}

}  // namespace prefcodec
