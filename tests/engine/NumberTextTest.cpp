// The one way the engine turns numbers into text.
#include <gtest/gtest.h>

#include <charconv>
#include <cmath>
#include <cstdint>
#include <limits>

#include "engine/NumberText.h"

using namespace engine;

namespace {

// Parses with std::from_chars, which takes no locale into account. A failed parse leaves v at zero
// and is reported without ending the test, so the caller's own comparison still runs on the value
// returned.
template <class T>
T readBack(const std::string& text) {
    T v{};
    const auto r = std::from_chars(text.data(), text.data() + text.size(), v);
    // The parse has to end exactly at the end of the text: a stray character after a valid number
    // would otherwise pass unnoticed.
    EXPECT_EQ(r.ptr, text.data() + text.size()) << text;
    return v;
}

}  // namespace

// Pins the exact text as well as the round trip, because both 10000000 and 1e+07 read back as the
// same double. The shorter spelling is expected: 1000 stays plain, being one character shorter
// than 1e+03.
TEST(NumberText, WritesTheShortestTextThatReadsBackAsTheSameDouble) {
    using L = std::numeric_limits<double>;
    struct Case {
        double value;
        const char* text;
    } cases[] = {
        {0.0, "0"},
        {-0.0, "0"},
        {100, "100"},
        {1000, "1000"},
        {120, "120"},
        {-500, "-500"},
        {1e7, "1e+07"},
        {2.5, "2.5"},
        {0.1, "0.1"},
        {0.3, "0.3"},
        {1e-7, "1e-07"},
        {123456.789, "123456.789"},
        {L::max(), "1.7976931348623157e+308"},
        {L::lowest(), "-1.7976931348623157e+308"},
        {L::min(), "2.2250738585072014e-308"},
        {L::denorm_min(), "5e-324"},
        {L::quiet_NaN(), "nan"},
        {-L::quiet_NaN(), "nan"},
        {L::infinity(), "inf"},
        {-L::infinity(), "-inf"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(NumberText(c.value), c.text) << c.text;
        // NaN compares unequal even to itself, so it could not pass a read-back by EXPECT_EQ;
        // non-finite values are checked by their text alone. Negative zero does pass, since the 0
        // read from its text equals -0.0.
        if (std::isfinite(c.value)) {
            EXPECT_EQ(readBack<double>(NumberText(c.value)), c.value) << c.text;
        }
    }
}

// 0.1f widened to double is about 0.10000000149, so going through the double would print those
// extra digits. The expected "0.1" is the shortest text that tells 0.1f from its neighbouring
// floats.
TEST(NumberText, WritesAFloatByItsOwnDigitsNotThoseOfTheDoubleItWidensTo) {
    using L = std::numeric_limits<float>;
    struct Case {
        float value;
        const char* text;
    } cases[] = {
        {0.0f, "0"},
        {-0.0f, "0"},
        {100.0f, "100"},
        {1000.0f, "1000"},
        {1e7f, "1e+07"},
        {2.5f, "2.5"},
        {0.1f, "0.1"},
        {1e-7f, "1e-07"},
        {3.1415927f, "3.1415927"},
        {L::max(), "3.4028235e+38"},
        {L::lowest(), "-3.4028235e+38"},
        {L::min(), "1.1754944e-38"},
        {L::denorm_min(), "1e-45"},
        {L::quiet_NaN(), "nan"},
        {L::infinity(), "inf"},
        {-L::infinity(), "-inf"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(NumberText(c.value), c.text) << c.text;
        if (std::isfinite(c.value)) {
            // Read back as float on purpose: "0.1" parsed as a double is not equal to 0.1f
            // widened.
            EXPECT_EQ(readBack<float>(NumberText(c.value)), c.value) << c.text;
        }
    }
}

// Integers keep their plain digits however long they are: 10000000 here, where the same value as a
// double gives 1e+07.
TEST(NumberText, WritesIntegersInDecimal) {
    EXPECT_EQ(NumberText(0), "0");
    EXPECT_EQ(NumberText(100), "100");
    EXPECT_EQ(NumberText(10000000), "10000000");
    EXPECT_EQ(NumberText(std::numeric_limits<int>::min()), "-2147483648");
    EXPECT_EQ(NumberText(std::numeric_limits<std::int64_t>::max()), "9223372036854775807");
    EXPECT_EQ(NumberText(std::numeric_limits<std::uint64_t>::max()), "18446744073709551615");
}

// The digits are significant digits, not decimals: 12345678 at 7 becomes 12345680. The form is
// chosen on the rounded value, so 0.05000000000000001 becomes 0.05. The exact tie 2.5 at one digit
// goes to the even neighbour, 2.
TEST(NumberText, RoundsToTheDigitsAskedForBeforeChoosingTheForm) {
    struct Case {
        double value;
        int digits;
        const char* text;
    } cases[] = {
        {static_cast<double>(0.1f), 7, "0.1"},
        {static_cast<double>(0.3f), 7, "0.3"},
        {3.14159265, 7, "3.141593"},
        {100, 7, "100"},
        {-0.0, 7, "0"},
        {1e7, 7, "1e+07"},
        {12345678, 7, "12345680"},
        {0.05000000000000001, 7, "0.05"},
        {static_cast<double>(std::numeric_limits<float>::max()), 7, "3.402823e+38"},
        {std::numeric_limits<double>::max(), 7, "1.797693e+308"},
        {2.5, 1, "2"},
        {std::numeric_limits<double>::quiet_NaN(), 7, "nan"},
        {-std::numeric_limits<double>::infinity(), 7, "-inf"},
    };
    for (const Case& c : cases) EXPECT_EQ(NumberText(c.value, c.digits), c.text) << c.text;
}
