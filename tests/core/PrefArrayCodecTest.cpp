/*
 * Pins down how a list of 32-bit integers is turned into preference text and back: one type byte
 * of value 1, four little-endian bytes per element, then standard padded Base64. The first tests
 * call the codec directly, from plain Base64 through fixed encodings to damaged text with its
 * error code. The last two go through a preference store in a temporary directory, where an absent
 * key gives the caller's default while a damaged one gives an empty list and a log line.
 */
#include <gtest/gtest.h>

#include <limits>

#include "core/PrefArrayCodec.h"
#include "engine/PrefTestSupport.h"

namespace {

using prefcodec::ArrayError;

// Takes int so that the tables can mix plain numbers and hex; each element is narrowed to one
// byte, so keep them within 0 to 255.
std::vector<std::uint8_t> Hex(std::initializer_list<int> bytes) {
    return std::vector<std::uint8_t>(bytes.begin(), bytes.end());
}

// --- Base64 -----------------------------------------------------------------

TEST(PrefArrayCodec, Base64MatchesTheStandardTestVectors) {
    const std::pair<std::string, std::string> vectors[] = {
        {"", ""},
        {"f", "Zg=="},
        {"fo", "Zm8="},
        {"foo", "Zm9v"},
        {"foob", "Zm9vYg=="},
        {"fooba", "Zm9vYmE="},
        {"foobar", "Zm9vYmFy"},
    };
    for (const auto& [plain, text] : vectors) {
        const std::vector<std::uint8_t> bytes(plain.begin(), plain.end());
        EXPECT_EQ(prefcodec::Base64Encode(bytes), text);
        EXPECT_EQ(prefcodec::Base64Decode(text), bytes) << text;
    }
    // Covers each byte value once, including those above 127. As 256 = 85 * 3 + 1, the last group
    // holds one byte and ends in two padding signs.
    const std::vector<std::uint8_t> all = [] {
        std::vector<std::uint8_t> v;
        for (int i = 0; i < 256; ++i) v.push_back(static_cast<std::uint8_t>(i));
        return v;
    }();
    EXPECT_EQ(prefcodec::Base64Decode(prefcodec::Base64Encode(all)), all);
}

// --- Integer arrays ---------------------------------------------------------

TEST(PrefArrayCodec, ArraysEncodeToTheirFixedBytesAndText) {
    struct Case {
        std::vector<std::int32_t> values;
        std::vector<std::uint8_t> bytes;
        std::string text;
    };
    // The bytes after the leading 1 are the elements, lowest byte first: 70000 is 0x11170 and
    // becomes 70 11 01 00, and -2 becomes fe ff ff ff. An empty list is still one byte long, so
    // its text is not empty.
    const Case cases[] = {
        {{0}, Hex({1, 0, 0, 0, 0}), "AQAAAAA="},
        {{3, 256}, Hex({1, 3, 0, 0, 0, 0, 1, 0, 0}), "AQMAAAAAAQAA"},
        {{}, Hex({1}), "AQ=="},
        {{-1}, Hex({1, 0xff, 0xff, 0xff, 0xff}), "Af////8="},
        {{std::numeric_limits<std::int32_t>::min(), std::numeric_limits<std::int32_t>::max()},
         Hex({1, 0, 0, 0, 0x80, 0xff, 0xff, 0xff, 0x7f}),
         "AQAAAID///9/"},
        {{1, -2, 70000},
         Hex({1, 1, 0, 0, 0, 0xfe, 0xff, 0xff, 0xff, 0x70, 0x11, 0x01, 0}),
         "AQEAAAD+////cBEBAA=="},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(prefcodec::IntArrayBytes(c.values), c.bytes);
        EXPECT_EQ(prefcodec::EncodeIntArray(c.values), c.text);
        const prefcodec::DecodedIntArray decoded = prefcodec::DecodeIntArray(c.text);
        EXPECT_EQ(decoded.error, ArrayError::None);
        EXPECT_EQ(decoded.values, c.values);
    }
}

TEST(PrefArrayCodec, ALongArrayKeepsEveryElementInOrder) {
    std::vector<std::int32_t> values;
    for (int i = 0; i < 1000; ++i) values.push_back(i * 7919);
    const std::string text = prefcodec::EncodeIntArray(values);
    // 1000 elements of 4 bytes and the type byte make 4001 bytes, which fill 1334 groups of three,
    // the last one padded: 1334 * 4 = 5336.
    EXPECT_EQ(text.size(), 5336u);  // Base64 of 4001 bytes
    EXPECT_TRUE(text.starts_with("AQAAAADvHgAA3j0AAM1cAAC8ewAAq5oAAJq5AACJ"));
    EXPECT_TRUE(text.ends_with("eADLeHgAupd4AKm2eAA="));
    EXPECT_EQ(prefcodec::DecodeIntArray(text).values, values);
}

// The error separates three stages: text that is not strict Base64, a first byte other than 1, and
// a body that is not a multiple of four bytes. "AQAAAAAA" decodes to six bytes, so five follow the
// type byte and the length is wrong.
TEST(PrefArrayCodec, DamagedTextDecodesToTheEmptyArrayWithItsError) {
    const std::pair<std::string, ArrayError> cases[] = {
        {"", ArrayError::BadLength},             // no bytes at all
        {"AQAAAA==", ArrayError::BadLength},     // 01 00 00 00
        {"AQAAAAAA", ArrayError::BadLength},     // six bytes
        {"AgAAAAA=", ArrayError::NotInt32},      // type byte 2
        {"AA==", ArrayError::NotInt32},          // a lone type byte 0
        {"not base64!", ArrayError::NotBase64},  // outside the alphabet
        {"AQAAAAA", ArrayError::NotBase64},      // padding missing
        {"AQ=A", ArrayError::NotBase64},         // padding inside a group
        {"A===", ArrayError::NotBase64},         // too much padding
        {"AQ==AQ==", ArrayError::NotBase64},     // padding before the end
        {"AQAA AA=", ArrayError::NotBase64},     // a space
        {"AQAAAAA=\n", ArrayError::NotBase64},   // a trailing newline
        {"AQAAAAA-", ArrayError::NotBase64},     // the URL-safe alphabet
    };
    for (const auto& [text, error] : cases) {
        SCOPED_TRACE("'" + text + "'");
        const prefcodec::DecodedIntArray decoded = prefcodec::DecodeIntArray(text);
        EXPECT_EQ(decoded.error, error);
        EXPECT_TRUE(decoded.values.empty());
    }
}

// --- Through the store ------------------------------------------------------

class PrefArrayCodecStore : public ::testing::Test {
protected:
    void SetUp() override {
        engine::Prefs::Open(dir.str());
        engine::log::Clear();
    }
    // Runs before the dir member is destroyed, so the store is closed while its directory still
    // exists.
    void TearDown() override { engine::Prefs::Close(); }
    preftest::TempDir dir;
};

TEST_F(PrefArrayCodecStore, AnAbsentArrayReadsAsItsDefault) {
    EXPECT_EQ(prefcodec::GetIntArray("list", 0, 1), std::vector<std::int32_t>{0});
    // The arguments after the key are the fill value and the length, so 7 and 3 give three sevens.
    EXPECT_EQ(prefcodec::GetIntArray("list", 7, 3), (std::vector<std::int32_t>{7, 7, 7}));
    EXPECT_TRUE(prefcodec::GetIntArray("list", 7, 0).empty());
    EXPECT_EQ(preftest::ErrorLines(), 0);
}

TEST_F(PrefArrayCodecStore, ADamagedArrayLogsOneLineNamingItsKey) {
    const std::pair<std::function<void()>, std::string> cases[] = {
        {[] { engine::Prefs::SetString("Owned", "AQAAAA=="); },
         "Corrupt preference file for Owned"},
        {[] { engine::Prefs::SetString("Owned", "@@@@"); }, "Corrupt preference file for Owned"},
        {[] { engine::Prefs::SetInt("Owned", 1); }, "Corrupt preference file for Owned"},
        {[] { engine::Prefs::SetString("Owned", "AgAAAAA="); }, "Owned is not a Int32 array"},
    };
    for (const auto& [store, line] : cases) {
        SCOPED_TRACE(line);
        store();
        // Cleared after the write, so the one line counted below comes from the read. The read
        // asks for a default of length 1 and still gets an empty list.
        engine::log::Clear();
        EXPECT_TRUE(prefcodec::GetIntArray("Owned", 0, 1).empty());
        ASSERT_EQ(engine::log::Lines().size(), 1u);
        EXPECT_EQ(engine::log::Lines()[0].level, engine::log::Level::Error);
        EXPECT_EQ(engine::log::Lines()[0].text, line);
    }
}

}  // namespace
