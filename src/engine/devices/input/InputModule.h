#pragma once
// The input module of a world (engine internal): what the device reports,
// and the state of the current frame sampled from it at the frame's start.
#include <array>
#include <bitset>
#include <cstdint>
#include <deque>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "engine/Input.h"
#include "engine/World.h"

namespace engine {

class InputModule final : public WorldModule {
public:
    static constexpr int kFingers = 10;
    static constexpr std::size_t kKeys = static_cast<std::size_t>(KeyCode::Count);

    explicit InputModule(World&);
    void BeginFrame(float unscaledDt) override;
    static InputModule& Get() { return World::Current().Module<InputModule>(); }

    // ---- reported by the device
    enum class TouchEvent { Begin, Move, End, Cancel };
    struct Report {
        TouchEvent event;
        Vec2 position{0.0f};
    };
    struct Finger {
        bool down = false;  // after every report so far
        std::deque<Report> reports;
        // as seen in the current frame
        bool present = false;
        bool lifted = false;
        Vec2 position{0.0f};
        Vec2 delta{0.0f};
        TouchPhase phase = TouchPhase::Canceled;
        std::uint64_t order = 0;
    };
    std::bitset<kKeys> deviceKeys;
    std::array<Finger, kFingers> fingers;
    Vec2 deviceMouse{0.0f};
    std::map<std::string, float, std::less<>> deviceAxes;
    std::set<std::string, std::less<>> deviceVirtualKeys;

    // ---- the current frame
    std::bitset<kKeys> keys, previousKeys;
    std::vector<Touch> touches;
    Vec2 mouse{0.0f};
    std::map<std::string, float, std::less<>> axes;
    std::set<std::string, std::less<>> virtualKeys, previousVirtualKeys;

    // Names already reported as unknown (one error line each).
    std::set<std::string, std::less<>> reported;
    bool reportOnce(std::string_view name);

private:
    void sampleFinger(Finger& f);
    std::uint64_t touchOrder_ = 0;
    float dt_ = 0.0f;
};

}  // namespace engine
