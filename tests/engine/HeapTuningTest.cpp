// The heap as the engine sets it up: blocks of a table's size come from the
// heap, not from mappings of their own, and space freed at its end stays
// for what is allocated next instead of going back to the kernel at once.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "engine/World.h"
#include "engine/core/HeapTuning.h"

namespace {

using namespace engine;

// The name of the mapping holding P ("[heap]", a file, or "" for none).
std::string MappingName(const void* p) {
    const auto at = reinterpret_cast<std::uintptr_t>(p);
    std::ifstream maps("/proc/self/maps");
    std::string line;
    while (std::getline(maps, line)) {
        std::uintptr_t from = 0, to = 0;
        char dash = 0;
        std::istringstream fields(line);
        if (!(fields >> std::hex >> from >> dash >> to) || at < from || at >= to) continue;
        std::string perms, offset, device, inode, name;
        fields >> perms >> offset >> device >> inode;
        std::getline(fields >> std::ws, name);
        return name;
    }
    return "";
}

TEST(HeapTuning, TableSizedBlocksComeFromTheHeapAndFreedOnesStayThere) {
    if (!heap_tuning::Applies()) GTEST_SKIP() << "this build leaves the heap as the C library sets it up";
    World world;  // the first world sets the heap up
    // Blocks of 1 MB, which the C library would map one by one by default,
    // and hand back one by one when freed.
    std::vector<char*> blocks;
    for (int i = 0; i < 32; ++i) {
        blocks.push_back(static_cast<char*>(std::malloc(1 << 20)));
        ASSERT_NE(blocks.back(), nullptr);
        std::memset(blocks.back(), i, 1 << 20);
    }
    for (int i : {0, 15, 31}) {
        EXPECT_EQ(MappingName(blocks[i]), "[heap]") << "block " << i;
        EXPECT_EQ(blocks[i][4321], static_cast<char>(i));
    }
    const void* grown = sbrk(0);
    for (auto it = blocks.rbegin(); it != blocks.rend(); ++it) std::free(*it);
    EXPECT_EQ(sbrk(0), grown) << "the heap gave its freed end back";
}

}  // namespace
