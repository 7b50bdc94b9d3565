#pragma once
// Reading scene and template files (engine internal).
//
// The level scene is read at every level start; nlohmann's own reader spends
// most of that time copying each character into token buffers and handing
// numbers to strtod. This reader makes the same JSON values straight from the
// text: strings without escapes are copied in one go, numbers are read with
// std::from_chars. It takes exactly RFC 8259 JSON (a value, surrounded by
// white space) and nests at most kMaxDepth deep.
#include <string>
#include <string_view>

#include "ValueConvert.h"

namespace engine::json_reader {

inline constexpr int kMaxDepth = 256;

// Reads TEXT into OUT. False, with ERROR saying where and what ("line 3,
// column 7: expected ':' after an object key"), when it is not JSON.
bool Read(std::string_view text, convert::Json& out, std::string& error);

}  // namespace engine::json_reader
