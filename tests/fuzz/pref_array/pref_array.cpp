// The preference array codec and its Base64: any stored text decodes to an
// array or to one of the codec's errors, and whatever decodes encodes back
// to text that decodes the same. Any bytes survive Base64 both ways.
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "core/PrefArrayCodec.h"
#include "engine/Prefs.h"
#include "fuzz/FuzzSupport.h"

namespace {
void check(bool ok) {
    if (!ok) std::abort();
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::Setup();
    fuzz::ResetState();
    const std::string_view text = fuzz::Text(data, size);

    // The input as bytes: Base64 keeps them.
    const std::string encoded = prefcodec::Base64Encode({data, size});
    check(encoded.size() == (size + 2) / 3 * 4);
    auto back = prefcodec::Base64Decode(encoded);
    check(back && std::vector<std::uint8_t>(data, data + size) == *back);

    // The input as text: what decodes encodes back to the same bytes.
    if (auto bytes = prefcodec::Base64Decode(text)) {
        auto again = prefcodec::Base64Decode(prefcodec::Base64Encode(*bytes));
        check(again && *again == *bytes);
    }

    // The input as a stored array.
    prefcodec::DecodedIntArray decoded = prefcodec::DecodeIntArray(text);
    if (decoded.error == prefcodec::ArrayError::None) {
        prefcodec::DecodedIntArray again = prefcodec::DecodeIntArray(prefcodec::EncodeIntArray(decoded.values));
        check(again.error == prefcodec::ArrayError::None && again.values == decoded.values);
    } else {
        check(decoded.values.empty());
    }
    engine::Prefs::SetString("Fuzzed", text);
    std::vector<std::int32_t> read = prefcodec::GetIntArray("Fuzzed", 7, 3);
    check(read == decoded.values);
    prefcodec::SetIntArray("Fuzzed", read);
    check(prefcodec::GetIntArray("Fuzzed", 7, 3) == read);
    return 0;
}
