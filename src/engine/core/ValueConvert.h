#pragma once
// The one conversion from written values to engine values (engine internal).
//
// Scene files and `wildfang run` scripts both write values as JSON: a number,
// true or false, text, a list, null, or an object for a click binding (a
// script's words are turned into the same JSON first). FromJson turns such a
// value into a Value of the kind a field or an operation's parameter wants,
// checking it on the way; reflection (FieldTraits) then stores the Value in
// the field. An object path is looked up by the caller's own rule: absolute
// paths in scenes and scripts, paths relative to the root in templates.
#include <functional>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>

#include "engine/Reflect.h"
#include "engine/Value.h"

namespace engine {
class GameObject;
}
namespace engine::json_reader {
class Node;
}

namespace engine::convert {

// Written values and scene files as parsed: objects keep their keys in the
// order written (and small objects parse faster that way than as trees).
using Json = nlohmann::ordered_json;

// The object at PATH, or null when there is none.
using FindObject = std::function<GameObject*(std::string_view path)>;

// Turns IN into a Value of the kind TYPE names. With kind None it keeps the
// value as written: a whole number as Int, another number as Float, true or
// false, text, two to four numbers as a vector or colour, other lists item by
// item. Returns an empty string on success, else what is wrong, in words that
// follow the field's name ("must be a whole number", "names /A/B, which does
// not exist").
std::string FromJson(const Json& in, const TypeDesc& type, const FindObject& find, Value& out);
// The same for a value of a scene file as the scene reader keeps it.
std::string FromNode(const json_reader::Node& in, const TypeDesc& type, const FindObject& find, Value& out);

// A script's words as JSON: one word is a number, true, false or text; several
// numbers are a list; anything else is the words joined by spaces.
Json WordsAsJson(const std::vector<std::string>& words);

}  // namespace engine::convert
