#include "world/ChaseSupport.h"

namespace chase {

bool HitCarries(const engine::Collision& hit, std::string_view tag) {
    if (hit.collider && hit.collider->gameObject().CompareTag(tag)) return true;
    return hit.gameObject && hit.gameObject->CompareTag(tag);
}

}  // namespace chase
