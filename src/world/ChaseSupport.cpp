/*
 * Tells the chase actors what a contact hit and when they may start moving.
 */
#include "world/ChaseSupport.h"

#include "engine/Component.h"
#include "engine/Physics.h"
#include "engine/Time.h"
#include "level/LevelSession.h"

namespace chase {

bool HitCarries(const engine::Collision& hit, std::string_view tag) {
    if (hit.collider && hit.collider->gameObject().CompareTag(tag)) return true;
    return hit.gameObject && hit.gameObject->CompareTag(tag);
}

bool PlayGate::Open(float delay) {
    if (delay < 0.0f) return true;
    const double now = engine::Time::timeAsDouble();
    // A negative value marks a gate not asked yet. First asked at 10 s with a delay of 3, it opens
    // at 13, or at 15 if play is first seen then.
    if (firstAsked_ < 0.0) firstAsked_ = now;
    if (!playing_) {
        if (!LevelSession::Current().playing()) return false;
        // Latched: a later pause in play does not close the gate.
        playing_ = true;
    }
    return now >= firstAsked_ + delay;
}

}  // namespace chase
