// Bullet's pair cache with each proxy's partners beside it (see PairCache.h).
#include "PairCache.h"

#include <algorithm>

namespace engine {

namespace {
const std::vector<btBroadphaseProxy*> kNone;
}

std::vector<btBroadphaseProxy*>& PairCache::partners(const btBroadphaseProxy& proxy) {
    const auto id = static_cast<std::size_t>(proxy.m_uniqueId);
    if (id >= partners_.size()) partners_.resize(std::max(id + 1, partners_.size() * 2));
    return partners_[id];
}

const std::vector<btBroadphaseProxy*>& PairCache::PartnersOf(const btBroadphaseProxy& proxy) const {
    const auto id = static_cast<std::size_t>(proxy.m_uniqueId);
    return id < partners_.size() ? partners_[id] : kNone;
}

void PairCache::drop(std::vector<btBroadphaseProxy*>& list, const btBroadphaseProxy* p) {
    const auto it = std::find(list.begin(), list.end(), p);
    if (it == list.end()) return;
    *it = list.back();
    list.pop_back();
}

btBroadphasePair* PairCache::addOverlappingPair(btBroadphaseProxy* p0, btBroadphaseProxy* p1) {
    const int before = getNumOverlappingPairs();
    btBroadphasePair* pair = btHashedOverlappingPairCache::addOverlappingPair(p0, p1);
    if (pair && getNumOverlappingPairs() != before) {
        partners(*p0).push_back(p1);
        partners(*p1).push_back(p0);
    }
    return pair;
}

void* PairCache::removeOverlappingPair(btBroadphaseProxy* p0, btBroadphaseProxy* p1,
                                       btDispatcher* dispatcher) {
    const int before = getNumOverlappingPairs();
    void* user = btHashedOverlappingPairCache::removeOverlappingPair(p0, p1, dispatcher);
    if (getNumOverlappingPairs() != before) {
        drop(partners(*p0), p1);
        drop(partners(*p1), p0);
    }
    return user;
}

void PairCache::sortedPairIndices(btBroadphaseProxy* proxy) {
    indices_.clear();
    const btBroadphasePair* first = getOverlappingPairArrayPtr();
    for (btBroadphaseProxy* other : partners(*proxy)) {
        if (const btBroadphasePair* p = findPair(proxy, other))
            indices_.push_back(static_cast<int>(p - first));
    }
    std::sort(indices_.begin(), indices_.end());
}

// Bullet's walk cleans the pairs of PROXY in array order.
void PairCache::cleanProxyFromPairs(btBroadphaseProxy* proxy, btDispatcher* dispatcher) {
    if (partners(*proxy).empty()) return;
    sortedPairIndices(proxy);
    btBroadphasePairArray& pairs = getOverlappingPairArray();
    for (int i : indices_) cleanOverlappingPair(pairs[i], dispatcher);
}

// Bullet's walk removes the pairs of PROXY as it meets them, in array order;
// each removal moves the last pair into the gap, where the walk looks next.
// So the lowest listed position goes first, and when the last pair of the
// array is one of PROXY's it moves there and goes next.
void PairCache::removeOverlappingPairsContainingProxy(btBroadphaseProxy* proxy,
                                                      btDispatcher* dispatcher) {
    if (partners(*proxy).empty()) return;
    sortedPairIndices(proxy);
    std::size_t lo = 0, hi = indices_.size();  // still to go: indices_[lo, hi)
    while (lo < hi) {
        const int at = indices_[lo];
        const bool lastMovesIn = hi - 1 != lo && indices_[hi - 1] == getNumOverlappingPairs() - 1;
        const btBroadphasePair& pair = getOverlappingPairArray()[at];
        removeOverlappingPair(pair.m_pProxy0, pair.m_pProxy1, dispatcher);
        if (lastMovesIn) {
            --hi;
        } else {
            ++lo;
        }
    }
    std::vector<btBroadphaseProxy*>().swap(partners(*proxy));
}

}  // namespace engine
