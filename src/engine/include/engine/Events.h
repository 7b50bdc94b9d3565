#pragma once
// Typed, synchronous events. A channel carries one event type E: Raise(e)
// calls every listener of E at once, in the order the listeners were added,
// before Raise returns, so a listener sees the world exactly as the raiser
// left it at that moment.
//
//   struct Caught { int gold; };
//   engine::Subscription s = engine::Listen<Caught>([](const Caught& c) { ... });
//   engine::Raise(Caught{50});   // the listener runs now
//   s.Reset();                   // or let s go out of scope
//
// Listening and un-listening are safe during a dispatch: a listener added
// while E is being raised is first called by the next Raise; one removed
// before its turn is not called. A raise allocates nothing; adding a
// listener does. A Subscription may outlive its channel (the process-wide
// channels end at exit in no fixed order): it then removes nothing.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

namespace engine {

namespace events_detail {
// What a Subscription needs to remove its listener, whatever the event type.
struct ChannelBase {
    virtual ~ChannelBase() = default;
    virtual void remove(std::uint64_t id) = 0;
};
}  // namespace events_detail

// Keeps one listener on its channel; removing it (Reset, destruction or
// assignment) takes the listener off. Move-only.
class Subscription {
public:
    Subscription() = default;
    Subscription(std::weak_ptr<events_detail::ChannelBase> channel, std::uint64_t id)
        : channel_(std::move(channel)), id_(id) {}
    Subscription(Subscription&& o) noexcept : channel_(std::move(o.channel_)), id_(o.id_) { o.id_ = 0; }
    Subscription& operator=(Subscription&& o) noexcept {
        if (this != &o) {
            Reset();
            channel_ = std::move(o.channel_);
            id_ = o.id_;
            o.id_ = 0;
        }
        return *this;
    }
    Subscription(const Subscription&) = delete;
    Subscription& operator=(const Subscription&) = delete;
    ~Subscription() { Reset(); }

    void Reset() {
        if (id_ == 0) return;
        if (auto channel = channel_.lock()) channel->remove(id_);
        channel_.reset();
        id_ = 0;
    }
    explicit operator bool() const { return id_ != 0; }

private:
    std::weak_ptr<events_detail::ChannelBase> channel_;
    std::uint64_t id_ = 0;
};

template <class E>
class Channel {
public:
    using Listener = std::function<void(const E&)>;

    Channel() : state_(std::make_shared<State>()) {}
    Channel(const Channel&) = delete;
    Channel& operator=(const Channel&) = delete;

    [[nodiscard]] Subscription Listen(Listener fn) {
        State& s = *state_;
        const std::uint64_t id = ++s.lastId;
        (s.depth > 0 ? s.added : s.slots).push_back(Slot{id, std::move(fn)});
        return Subscription(std::weak_ptr<events_detail::ChannelBase>(state_), id);
    }

    void Raise(const E& e) const {
        State& s = *state_;
        // Listeners added from here on wait in `added`; the loop's bound
        // stays that of the listeners present now.
        const std::size_t n = s.slots.size();
        struct Depth {
            State& s;
            explicit Depth(State& st) : s(st) { ++s.depth; }
            ~Depth() {
                if (--s.depth == 0) s.settle();
            }
        } depth(s);
        for (std::size_t i = 0; i < n; ++i) {
            if (s.slots[i].id != 0) s.slots[i].fn(e);
        }
    }

    // Listeners present (for tests and checks).
    std::size_t ListenerCount() const {
        std::size_t n = state_->added.size();
        for (const Slot& slot : state_->slots) n += slot.id != 0 ? 1 : 0;
        return n;
    }

private:
    struct Slot {
        std::uint64_t id;  // 0: removed during a dispatch, dropped after it
        Listener fn;
    };
    struct State final : events_detail::ChannelBase {
        std::vector<Slot> slots, added;
        std::uint64_t lastId = 0;
        int depth = 0;
        bool removed = false;

        void remove(std::uint64_t id) override {
            for (std::vector<Slot>* list : {&slots, &added}) {
                for (std::size_t i = 0; i < list->size(); ++i) {
                    if ((*list)[i].id != id) continue;
                    if (depth > 0 && list == &slots) {
                        // The running loop indexes `slots`: mark, drop later.
                        // The listener's own function may be running now, so
                        // it is not destroyed here either.
                        (*list)[i].id = 0;
                        removed = true;
                    } else {
                        list->erase(list->begin() + static_cast<std::ptrdiff_t>(i));
                    }
                    return;
                }
            }
        }
        void settle() {
            if (removed) {
                std::erase_if(slots, [](const Slot& slot) { return slot.id == 0; });
                removed = false;
            }
            if (!added.empty()) {
                for (Slot& slot : added) slots.push_back(std::move(slot));
                added.clear();
            }
        }
    };
    std::shared_ptr<State> state_;
};

// The process-wide channel of event type E.
template <class E>
Channel<E>& Events() {
    static Channel<E> channel;
    return channel;
}

template <class E, class F>
[[nodiscard]] Subscription Listen(F&& fn) {
    return Events<E>().Listen(typename Channel<E>::Listener(std::forward<F>(fn)));
}

template <class E>
void Raise(const E& e) {
    Events<E>().Raise(e);
}

}  // namespace engine
