// `wildfang run` member `offset:PROPERTY` of a renderer: the texture offset
// of that property of its material, as (x, y, 0).
#include "engine/Camera.h"
#include "engine/Runner.h"

namespace engine {

namespace {

bool rendererMember(Component& c, const std::string& member, runner::Place& out) {
    if (member.rfind("offset:", 0) != 0) return false;
    std::string property = member.substr(7);
    if (!static_cast<Renderer&>(c).material.HasTexture(property)) return false;
    Handle<Renderer> h(static_cast<Renderer*>(&c));
    out.get = [h, property] {
        if (!h) return Value{};
        Vec2 o = h->material.GetTextureOffset(property);
        return Value::Vector(Vec3(o.x, o.y, 0.0f));
    };
    out.set = [h, property](const Value& v) -> std::string {
        if (!h) return "the renderer was destroyed";
        if (v.kind != Value::Kind::Vec3) return "offset:" + property + " takes three numbers X Y 0";
        h->material.SetTextureOffset(property, Vec2(v.vec.x, v.vec.y));
        return {};
    };
    return true;
}

}  // namespace

WF_RUNNER_EXTENSION(registerRendererMembers) {
    runner::RegisterMember(Renderer::StaticClass(), rendererMember);
}

}  // namespace engine
