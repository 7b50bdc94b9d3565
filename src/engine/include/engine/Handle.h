#pragma once
// Generational handles: references to scene objects and components that read
// as missing once their target is destroyed. Anything kept across frames is a
// handle, never a raw pointer.
#include <cstdint>
#include <cstddef>
#include <type_traits>
#include <vector>

namespace engine {

// The process-wide table of live targets. A slot's generation changes when
// its target goes away, so every handle to it reads as missing from then on.
class HandleTable {
public:
    struct Id {
        std::uint32_t index = 0;
        std::uint32_t generation = 0;  // 0 never names a target
        bool operator==(const Id&) const = default;
    };

    static Id Add(void* target);
    static void Remove(Id id);
    // Where ID's entry lies (null when ID names no entry), for the engine to
    // ask for it ahead of a Get.
    static const void* EntryAddress(Id id) { return id.index < view_.size ? view_.slots + id.index : nullptr; }
    static void* Get(Id id) {
        if (id.generation == 0 || id.index >= view_.size) return nullptr;
        const Slot& s = view_.slots[id.index];
        return s.generation == id.generation ? s.target : nullptr;
    }

private:
    struct Slot {
        void* target = nullptr;
        std::uint32_t generation = 1;
    };
    // Every handle read goes through Get, so it reads the slots from a plain
    // view that needs no call and no guard; Add refreshes it when the slots
    // move. The table itself is never destroyed, so the view stays good
    // through the end of the process.
    struct View {
        const Slot* slots;
        std::uint32_t size;
    };
    static inline constinit View view_{nullptr, 0};
    static HandleTable& table();
    std::vector<Slot> slots_;
    std::vector<std::uint32_t> free_;
};

template <class T>
class Handle {
public:
    Handle() = default;
    Handle(std::nullptr_t) {}
    explicit Handle(HandleTable::Id id) : id_(id) {}
    Handle(T* target);  // defined where T is complete (see Object.h, Component.h)

    // Widening from a handle of a derived class.
    template <class U>
        requires std::is_base_of_v<T, U>
    Handle(const Handle<U>& other) : id_(other.id()) {}

    T* get() const { return static_cast<T*>(HandleTable::Get(id_)); }
    T* operator->() const { return get(); }
    T& operator*() const { return *get(); }
    explicit operator bool() const { return get() != nullptr; }
    bool operator==(const Handle& o) const { return id_ == o.id_; }
    bool operator==(std::nullptr_t) const { return get() == nullptr; }
    HandleTable::Id id() const { return id_; }
    void reset() { id_ = {}; }

private:
    HandleTable::Id id_{};
};

}  // namespace engine
