#pragma once
// Values that name data kept beside the scenes: templates (scene object trees
// copied at run time), audio clips, and click bindings of buttons.
#include <optional>
#include <string>
#include <vector>

#include "engine/Handle.h"
#include "engine/Value.h"

namespace engine {

class Component;

// A template by name: scenes/templates/NAME.json. Copied with Instantiate.
struct Template {
    std::string name;
    bool valid() const { return !name.empty(); }
    bool operator==(const Template&) const = default;
};

// An audio clip by name, with its length in seconds (scenes/clips.json).
struct AudioClip {
    std::string name;
    float length = 0.0f;
    bool valid() const { return !name.empty(); }
    bool operator==(const AudioClip&) const = default;
};

// The clip of that name, or nothing when no such clip exists.
std::optional<AudioClip> FindClip(const std::string& name);
// Every clip of scenes/clips.json, by name.
std::vector<AudioClip> AllClips();
// Whether scenes/clips.json names a clip NAME whose entry is broken, or the
// file is there but cannot be used at all: each said once with an error
// line when the list is read. A field naming such a clip plays nothing, and
// the scene still loads.
bool ClipLeftOut(const std::string& name);
// True when scenes/templates/NAME.json exists.
bool TemplateExists(const std::string& name);

// A button's binding: an operation of a component, with an optional argument.
struct CallBinding {
    Handle<Component> target;
    std::string method;
    Value arg;  // Kind::None for an operation without argument
};

}  // namespace engine
