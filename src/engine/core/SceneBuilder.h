#pragma once
// Builds scene objects from scene and template files (engine internal).
//
// A build creates every object first, then resolves and sets every field, and
// only then hands the objects to the world. Any error leaves nothing behind:
// the half-built objects are discarded without a single callback.
#include <string>
#include <vector>

namespace engine {

class World;
class GameObject;

class SceneBuilder {
public:
    explicit SceneBuilder(World& world) : world_(world) {}
    // The roots of FILE's objects, built but not yet in any scene.
    bool BuildScene(const std::string& file, std::vector<GameObject*>& roots, std::string& error);
    // A copy of template NAME, built but not yet in any scene.
    GameObject* BuildTemplate(const std::string& name, std::string& error);
    // Files are parsed once per run; this forgets them (for measuring a
    // first load).
    static void ForgetFiles();

private:
    class Session;
    World& world_;
};

}  // namespace engine
