// Web requests against a real HTTPS server on 127.0.0.1 started by the test:
// answers, refusals, stalls past the time-out, answers over the size bound,
// certificates for another host or from an authority not trusted.
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "LoopbackHttpsServer.h"
#include "engine/Web.h"

using namespace engine;

namespace {

// Polls REQ as the game does, with a bound on the wall time.
bool WaitDone(const WebRequest& req, double seconds = 10.0) {
    // The deadline is taken from the steady clock, so a change of the machine's date during the
    // test neither shortens nor stretches the wait.
    auto until = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (!req.isDone() && std::chrono::steady_clock::now() < until)
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    // When the bound runs out this gives false, so the caller's ASSERT fails with a message
    // instead of the test hanging.
    return req.isDone();
}

class WebRequestTest : public ::testing::Test {
protected:
    // Options that accept the certificates of this fixture's authority. The defaults are kept
    // small, 3 s and 1024 bytes, so that a test can reach either limit quickly; a test that needs
    // another limit passes its own.
    WebRequest::Options Trusting(double timeout = 3.0, std::size_t bound = 1024) const {
        WebRequest::Options o;
        o.timeoutSeconds = timeout;
        o.maxBytes = bound;
        o.caFile = ca.caFile();
        return o;
    }
    // The same authority signs for the servers and gives the client its caFile, which is what
    // makes their certificates acceptable. As a fixture member it outlives the servers made in the
    // test bodies.
    testserver::Authority ca;
};

}  // namespace

TEST_F(WebRequestTest, AnAnswerComesBackWithItsBodyAndAnHttpErrorIsAnError) {
    testserver::Server server(ca, {"127.0.0.1", "localhost"});
    // The script is used up in order, one entry per request: the first Get receives the 200 and
    // the second the 404.
    server.Script({testserver::Answer(200, "{\"a\":1}"), testserver::Answer(404, "gone")});
    auto ok = WebRequest::Get(server.url("/api/json/est/now"), Trusting());
    ASSERT_TRUE(WaitDone(*ok));
    EXPECT_EQ(ok->error(), "");
    EXPECT_EQ(ok->text(), "{\"a\":1}");
    EXPECT_EQ(ok->responseCode(), 200);
    EXPECT_EQ(server.lastTarget(), "/api/json/est/now");
    auto missing = WebRequest::Get(server.url(), Trusting());
    ASSERT_TRUE(WaitDone(*missing));
    // An HTTP error still delivers its body, so a caller has to look at error() and not at whether
    // text() is empty.
    EXPECT_EQ(missing->error(), "HTTP 404");
    EXPECT_EQ(missing->text(), "gone");
}

TEST_F(WebRequestTest, AnswersUpToTheBoundAreTakenAndLargerOnesAreAnError) {
    testserver::Server server(ca, {"127.0.0.1"});
    struct Case {
        const char* what;
        testserver::Behaviour behaviour;
        bool ok;
    };
    // The sizes sit on both sides of the 1024 bytes that Trusting() sets: 1024 passes and 1025
    // fails. In the last row no length is announced, so the client can only find out by counting
    // what arrives.
    const Case cases[] = {
        {"exactly the bound", testserver::Answer(200, std::string(1024, 'x')), true},
        {"over the bound, length announced", testserver::Answer(200, std::string(1025, 'x')),
         false},
        {"over the bound, length not announced",
         testserver::AnswerWithoutLength(std::string(50000, 'x')), false},
    };
    for (const Case& c : cases) {
        server.Script({c.behaviour});
        auto req = WebRequest::Get(server.url(), Trusting());
        ASSERT_TRUE(WaitDone(*req)) << c.what;
        if (c.ok) {
            EXPECT_EQ(req->error(), "") << c.what;
            EXPECT_EQ(req->text().size(), 1024u) << c.what;
        } else {
            EXPECT_EQ(req->error(), "the answer is larger than 1024 bytes") << c.what;
            // Nothing of an oversized answer is handed out, not even the part that fitted, unlike
            // the 404 above, which keeps its body.
            EXPECT_EQ(req->text(), "") << c.what;
        }
    }
}

TEST_F(WebRequestTest, ServersThatCannotBeTrustedOrReachedGiveAnError) {
    testserver::Server otherHost(ca, {"other.example"});
    testserver::Server rightHost(ca, {"127.0.0.1"});
    testserver::Server stalling(ca, {"127.0.0.1"});
    stalling.Script({testserver::Stall()});
    struct Case {
        const char* what;
        std::string url;
        WebRequest::Options options;
        const char* says;  // part of the error text
    };
    // Without the test authority's file the request has no reason to accept the certificate of
    // rightHost, although the host name in it is correct. That separates a failure of trust from
    // the failure of the name in the first row.
    WebRequest::Options systemTrust = Trusting();
    systemTrust.caFile.clear();
    // Each row spoils one thing and leaves the rest in order, so the error text can be tied to it.
    // The text is matched in part only; "onnect" fits both "Connect" and "connect". The stalling
    // server gets a time-out of 0.5 s to keep the row short.
    const Case cases[] = {
        {"a certificate for another host", otherHost.url(), Trusting(), "127.0.0.1"},
        {"an authority that is not trusted", rightHost.url(), systemTrust, "certificate"},
        {"nothing listening",
         "https://127.0.0.1:" + std::to_string(testserver::RefusingPort()) + "/", Trusting(),
         "onnect"},
        {"a server that never answers", stalling.url(), Trusting(0.5), "timed out"},
        {"plain http", "http://127.0.0.1:" + std::to_string(rightHost.port()) + "/", Trusting(),
         "only https addresses"},
    };
    for (const Case& c : cases) {
        auto start = std::chrono::steady_clock::now();
        auto req = WebRequest::Get(c.url, c.options);
        ASSERT_TRUE(WaitDone(*req)) << c.what;
        EXPECT_NE(req->error().find(c.says), std::string::npos) << c.what << ": " << req->error();
        // The limit of 4 s lies above the longest time-out used here, 3 s, so a request that
        // ignores its time-out is caught before WaitDone gives up at 10 s.
        EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(4)) << c.what;
    }
    // The failures have to come before any HTTP request is sent. The count for rightHost covers
    // two rows, the distrusted authority and the plain http address that points at its port.
    EXPECT_EQ(rightHost.requests(), 0);
    EXPECT_EQ(otherHost.requests(), 0);
}

TEST_F(WebRequestTest, ARequestDroppedWhileItWaitsStopsAtOnce) {
    testserver::Server stalling(ca, {"127.0.0.1"});
    stalling.Script({testserver::Stall()});
    // The time-out of 30 s is far beyond the 2 s allowed below, so a drop that merely waited for
    // the time-out would fail. The loop that follows makes sure the request has reached the server
    // and is really waiting for an answer.
    auto req = WebRequest::Get(stalling.url(), Trusting(30.0));
    while (stalling.requests() == 0) std::this_thread::sleep_for(std::chrono::milliseconds(2));
    auto start = std::chrono::steady_clock::now();
    req.reset();
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(2));
}

TEST(JsonRecord, FieldsAreFilledByNameAndTheRestKeepTheirValues) {
    std::string text = "one";
    std::int64_t number = 7;
    double real = 0.5;
    bool flag = false;
    std::string untouched = "kept";
    // The type of each pointer decides which JSON values the field takes. The variables are
    // captured by reference and keep their contents from one call to the next, so the later checks
    // build on the earlier ones.
    auto fill = [&](std::string_view json) {
        return JsonUtility::FromJsonOverwrite(json, {{"text", &text},
                                                     {"number", &number},
                                                     {"real", &real},
                                                     {"flag", &flag},
                                                     {"missing", &untouched}});
    };
    // 123456789012 does not fit in 32 bits, the whole number 2 has to be taken for a double, and
    // "other" has no field and is passed over without an error.
    EXPECT_EQ(fill(R"({"text":"two","number":123456789012,"real":2,"flag":true,"other":[1]})"), "");
    EXPECT_EQ(text, "two");
    EXPECT_EQ(number, 123456789012);
    EXPECT_EQ(real, 2.0);
    EXPECT_TRUE(flag);
    EXPECT_EQ(untouched, "kept");
    // Values of another type, and null, leave the fields as they are.
    EXPECT_EQ(fill(R"({"text":5,"number":"8","real":null,"flag":1})"), "");
    EXPECT_EQ(text, "two");
    EXPECT_EQ(number, 123456789012);
    EXPECT_TRUE(flag);
    // The result is the error text, empty on success. Text that does not parse and JSON that is
    // not an object are told apart.
    EXPECT_EQ(fill("<html>"), "the answer is not JSON");
    EXPECT_EQ(fill("[1, 2]"), "the answer is JSON but not an object");
    EXPECT_EQ(fill(""), "the answer is not JSON");
}
