#pragma once
// Bullet's hashed pair cache, with each proxy's partners kept beside it so
// that the pairs of one proxy are found without walking every pair. Private
// to src/engine/physics.
//
// Bullet cleans and removes the pairs of a proxy that goes (or whose object
// leaves the world) by walking its whole pair array: with a crowd's worth of
// pairs, taking a crowd out of the world (or putting one in, which rebuilds
// bodies) is quadratic. Here the same pairs are cleaned and removed in the
// same order as Bullet's walk would, so the pair array, the contact
// manifolds and everything that depends on their order come out as before.
#include <btBulletDynamicsCommon.h>

#include <vector>

namespace engine {

class PairCache final : public btHashedOverlappingPairCache {
public:
    btBroadphasePair* addOverlappingPair(btBroadphaseProxy* p0, btBroadphaseProxy* p1) override;
    void* removeOverlappingPair(btBroadphaseProxy* p0, btBroadphaseProxy* p1,
                                btDispatcher* dispatcher) override;
    void cleanProxyFromPairs(btBroadphaseProxy* proxy, btDispatcher* dispatcher) override;
    void removeOverlappingPairsContainingProxy(btBroadphaseProxy* proxy,
                                               btDispatcher* dispatcher) override;

    // The proxies PROXY is paired with (for tests).
    const std::vector<btBroadphaseProxy*>& PartnersOf(const btBroadphaseProxy& proxy) const;

private:
    std::vector<btBroadphaseProxy*>& partners(const btBroadphaseProxy& proxy);
    static void drop(std::vector<btBroadphaseProxy*>& list, const btBroadphaseProxy* p);
    // Positions in the pair array of PROXY's pairs, lowest first.
    void sortedPairIndices(btBroadphaseProxy* proxy);

    // By the proxy's unique id, which the broadphase hands out in sequence.
    std::vector<std::vector<btBroadphaseProxy*>> partners_;
    std::vector<int> indices_;  // scratch
};

}  // namespace engine
