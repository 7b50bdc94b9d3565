// Filling a record from a JSON object by field name.
#include <cstdint>
#include <nlohmann/json.hpp>

#include "engine/Web.h"

namespace engine::JsonUtility {

// Fills typed targets from the members of a JSON object, matched by field name. Text that does not
// parse or is not an object returns a message before any target is touched; an empty result means
// success. A member that is missing, null or of the wrong type leaves its target as it was,
// without a message.
std::string FromJsonOverwrite(std::string_view text, const std::vector<Field>& fields) {
    nlohmann::json j = nlohmann::json::parse(text.begin(), text.end(), nullptr, false);
    if (j.is_discarded()) return "the answer is not JSON";
    if (!j.is_object()) return "the answer is JSON but not an object";
    for (const Field& f : fields) {
        auto it = j.find(std::string(f.name));
        if (it == j.end() || it->is_null()) continue;
        const nlohmann::json& v = *it;
        std::visit(
            [&v](auto* target) {
                using T = std::remove_pointer_t<decltype(target)>;
                if constexpr (std::is_same_v<T, std::string>) {
                    if (v.is_string()) *target = v.get<std::string>();
                } else if constexpr (std::is_same_v<T, bool>) {
                    if (v.is_boolean()) *target = v.get<bool>();
                } else if constexpr (std::is_same_v<T, std::int64_t>) {
                    // An unsigned number above INT64_MAX would not survive the conversion, so it
                    // is skipped. 3.0 is skipped as well, since the parser holds it as a float.
                    bool fits = v.is_number_integer() &&
                                (!v.is_number_unsigned() ||
                                 v.get<std::uint64_t>() <= static_cast<std::uint64_t>(INT64_MAX));
                    if (fits) *target = v.get<std::int64_t>();
                } else {
                    // Integers pass this test too: 5 arrives as 5.0.
                    if (v.is_number()) *target = v.get<double>();
                }
            },
            f.target);
    }
    return {};
}

}  // namespace engine::JsonUtility
