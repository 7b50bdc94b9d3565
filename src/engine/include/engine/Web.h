#pragma once
// Web requests, and filling a record from a JSON answer by field name.
//
//   auto req = engine::WebRequest::Get(url, options);
//   while (!req->isDone()) co_await engine::NextFrame();
//   if (!req->error().empty()) ... else use req->text();
//
// A request runs on a worker thread of its own and is polled from the
// game's thread. Only https addresses are fetched, with the server's
// certificate and host name checked; a request gives up after its time-out,
// and an answer larger than its bound is an error, never read past it.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace engine {

class WebRequest {
public:
    struct Options {
        // The whole request, connecting included.
        double timeoutSeconds = 5.0;
        // The largest answer body taken, in bytes.
        std::size_t maxBytes = 64 * 1024;
        // A PEM file of the certificate authorities to trust instead of the
        // system's (for a server of one's own, or a test server).
        std::string caFile;
    };

    // Starts a GET of URL at once.
    static std::unique_ptr<WebRequest> Get(std::string url, Options options);
    static std::unique_ptr<WebRequest> Get(std::string url) {
        return Get(std::move(url), Options{});
    }

    // Stops a transfer still going on and waits for its thread.
    ~WebRequest();
    WebRequest(const WebRequest&) = delete;
    WebRequest& operator=(const WebRequest&) = delete;

    bool isDone() const;
    // Once done: empty when the server answered with a 2xx status, else what
    // went wrong ("HTTP 404", "Timeout was reached", ...).
    const std::string& error() const;
    // Once done: the answer's body (also for an HTTP error status).
    const std::string& text() const;
    long responseCode() const;

    struct State;

private:
    explicit WebRequest(std::shared_ptr<State> state);
    std::shared_ptr<State> state_;
};

namespace JsonUtility {
// A field of a record, by its name in the JSON object.
struct Field {
    std::string_view name;
    std::variant<std::string*, std::int64_t*, double*, bool*> target;
};
// Fills the record's fields from the JSON object TEXT by name: a field the
// object lacks, holds as null, or holds as a value of another type keeps
// its value (a number given as text stays unread). Returns an empty string,
// or what is wrong with TEXT (not JSON, or not an object).
std::string FromJsonOverwrite(std::string_view text, const std::vector<Field>& fields);
}  // namespace JsonUtility

}  // namespace engine
