// The engine's event channels: listeners run at the raise, in the order they
// were added; adding and removing during a dispatch is safe; a
// subscription ends its listener, and may outlive its channel.
#include <gtest/gtest.h>

#include <memory>
#include <utility>
#include <string>
#include <vector>

#include "engine/Events.h"

using engine::Channel;
using engine::Subscription;

namespace {
struct Ping {
    int n;
};
}  // namespace

// The calls list is not cleared between raises, so each expected list holds everything heard so
// far. Resetting a before the second raise leaves b alone to add "b2".
TEST(Events, ListenersRunAtTheRaiseInTheOrderAdded) {
    Channel<Ping> channel;
    std::vector<std::string> calls;
    Subscription a = channel.Listen([&](const Ping& p) { calls.push_back("a" + std::to_string(p.n)); });
    Subscription b = channel.Listen([&](const Ping& p) { calls.push_back("b" + std::to_string(p.n)); });
    channel.Raise({1});
    EXPECT_EQ(calls, (std::vector<std::string>{"a1", "b1"}));
    a.Reset();
    channel.Raise({2});
    EXPECT_EQ(calls, (std::vector<std::string>{"a1", "b1", "b2"}));
    {
        // Moving hands b's listener to the new subscription and leaves b false. Raise 3 is still
        // heard; the end of this block destroys the new owner, so raise 4 adds nothing.
        Subscription moved = std::move(b);
        EXPECT_FALSE(b);
        channel.Raise({3});
    }
    channel.Raise({4});  // the moved-to subscription ended b
    EXPECT_EQ(calls, (std::vector<std::string>{"a1", "b1", "b2", "b3"}));
    EXPECT_EQ(channel.ListenerCount(), 0u);
}

TEST(Events, ChangesDuringADispatchAreSafe) {
    struct Case {
        // A plain function pointer, so the lambdas below capture nothing and get all they touch
        // through these parameters.
        const char* name;
        // What the second of three listeners does, once, during the first raise.
        void (*during)(Channel<Ping>&, std::vector<Subscription>&, std::vector<std::string>&);
        std::vector<std::string> first, second;  // the calls of two raises
    };
    const Case cases[] = {
        {"it removes itself",
         [](Channel<Ping>&, std::vector<Subscription>& subs, std::vector<std::string>&) { subs[1].Reset(); },
         {"0", "1", "2"},
         {"0", "2"}},
        {"it removes the one after it",
         [](Channel<Ping>&, std::vector<Subscription>& subs, std::vector<std::string>&) { subs[2].Reset(); },
         {"0", "1"},
         {"0", "1"}},
        {"it removes the one before it",
         [](Channel<Ping>&, std::vector<Subscription>& subs, std::vector<std::string>&) { subs[0].Reset(); },
         {"0", "1", "2"},
         {"1", "2"}},
        {"it adds one, first called by the next raise",
         [](Channel<Ping>& c, std::vector<Subscription>& subs, std::vector<std::string>& calls) {
             // Kept in subs, the new listener lives on to the second raise. One dropped here would
             // end with the lambda, as in the next case.
             subs.push_back(c.Listen([&calls](const Ping&) { calls.push_back("new"); }));
         },
         {"0", "1", "2"},
         {"0", "1", "2", "new"}},
        {"it adds one and removes it again",
         [](Channel<Ping>& c, std::vector<Subscription>&, std::vector<std::string>& calls) {
             // The subscription dies when this lambda returns, while the first dispatch is still
             // running, so "new" is in neither list.
             Subscription s = c.Listen([&calls](const Ping&) { calls.push_back("new"); });
         },
         {"0", "1", "2"},
         {"0", "1", "2"}},
        {"it raises again (nested)",
         [](Channel<Ping>& c, std::vector<Subscription>&, std::vector<std::string>&) { c.Raise({9}); },
         {"0", "1", "0", "1", "2", "2"},
         {"0", "1", "2"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Channel<Ping> channel;
        std::vector<std::string> calls;
        std::vector<Subscription> subs;
        // Room for a fourth subscription, so adding one in mid-dispatch does not reallocate the
        // vector.
        subs.reserve(8);
        bool once = true;
        for (int i = 0; i < 3; ++i) {
            subs.push_back(channel.Listen([&, i](const Ping& p) {
                calls.push_back(std::to_string(i));
                // Only listener 1 acts, and only once. In the nested case the raise of 9 comes
                // after "0", "1" and runs "0", "1", "2" in full; the outer raise then goes on to
                // its own "2".
                if (i == 1 && p.n != 9 && std::exchange(once, false)) c.during(channel, subs, calls);
            }));
        }
        channel.Raise({1});
        EXPECT_EQ(calls, c.first);
        calls.clear();
        channel.Raise({2});
        EXPECT_EQ(calls, c.second);
    }
}

TEST(Events, ASubscriptionMayOutliveItsChannel) {
    Subscription s;
    {
        Channel<Ping> channel;
        s = channel.Listen([](const Ping&) {});
        EXPECT_EQ(channel.ListenerCount(), 1u);
    }
    s.Reset();  // nothing to remove from: no effect
    EXPECT_FALSE(s);
}

TEST(Events, TheProcessWideChannelOfATypeIsOne) {
    int heard = 0;
    // Listening, the free Raise and Events<Ping>() must reach one channel for the sum to be 2 + 3
    // = 5. The local subscription ends the listener with the test, so no later raise writes to a
    // dead counter.
    Subscription s = engine::Listen<Ping>([&](const Ping& p) { heard += p.n; });
    engine::Raise(Ping{2});
    engine::Events<Ping>().Raise({3});
    EXPECT_EQ(heard, 5);
}
