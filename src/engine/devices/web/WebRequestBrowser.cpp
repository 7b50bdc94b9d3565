// Web requests in the browser build, through emscripten's fetch (the
// browser's own HTTP stack, which checks the server's certificate against
// the browser's authorities). The same contract as the libcurl path of the
// native build (WebRequest.cpp): https only, a time-out for the whole
// request, an answer above its bound is an error and not kept, a non-2xx
// status is "HTTP N" with the body kept. The browser calls back on the
// game's thread, between frames; the destructor stops a fetch in flight.
#ifdef __EMSCRIPTEN__
#include <emscripten/fetch.h>

#include <algorithm>
#include <cstring>

#include "engine/Web.h"

namespace engine {

struct WebRequest::State {
    std::string url;
    Options options;
    bool done = false;
    bool closing = false;  // the destructor stops the fetch
    std::string error;
    std::string text;
    long code = 0;
    emscripten_fetch_t* fetch = nullptr;
};

namespace {

std::string tooLargeText(std::size_t bound) {
    return "the answer is larger than " + std::to_string(bound) + " bytes";
}

void finish(emscripten_fetch_t* fetch, bool succeeded) {
    auto* s = static_cast<WebRequest::State*>(fetch->userData);
    s->code = fetch->status;
    const auto bytes = static_cast<std::size_t>(fetch->numBytes);
    if (s->closing) {
        s->error = "the request was stopped";
    } else if (bytes > s->options.maxBytes || fetch->totalBytes > s->options.maxBytes) {
        s->error = tooLargeText(s->options.maxBytes);
    } else {
        if (fetch->data && bytes) s->text.assign(fetch->data, bytes);
        if (!succeeded && fetch->status == 0) {
            // No answer at all: refused, unreachable, a certificate the
            // browser does not trust, or the time-out.
            s->error = fetch->statusText[0] ? std::string(fetch->statusText) : "the request failed";
        } else if (fetch->status < 200 || fetch->status > 299) {
            s->error = "HTTP " + std::to_string(fetch->status);
        }
    }
    s->done = true;
    s->fetch = nullptr;
    // Closing from within the callback of a finished fetch only frees it;
    // the destructor's own close is under way otherwise.
    if (!s->closing) emscripten_fetch_close(fetch);
}

void onSuccess(emscripten_fetch_t* fetch) { finish(fetch, true); }
void onError(emscripten_fetch_t* fetch) { finish(fetch, false); }

}  // namespace

std::unique_ptr<WebRequest> WebRequest::Get(std::string url, Options options) {
    auto state = std::make_shared<State>();
    state->url = std::move(url);
    state->options = std::move(options);
    if (state->url.rfind("https://", 0) != 0) {
        state->error = "only https addresses are fetched, not '" + state->url + "'";
        state->done = true;
    } else {
        emscripten_fetch_attr_t attr;
        emscripten_fetch_attr_init(&attr);
        std::strcpy(attr.requestMethod, "GET");
        attr.attributes = EMSCRIPTEN_FETCH_LOAD_TO_MEMORY;
        const double wanted = state->options.timeoutSeconds * 1000.0;
        attr.timeoutMSecs = wanted >= 1.0 ? static_cast<unsigned long>(std::min(wanted, 86400000.0)) : 1;
        attr.userData = state.get();
        attr.onsuccess = onSuccess;
        attr.onerror = onError;
        state->fetch = emscripten_fetch(&attr, state->url.c_str());
        if (!state->fetch && !state->done) {
            state->error = "the web request cannot be set up";
            state->done = true;
        }
    }
    return std::unique_ptr<WebRequest>(new WebRequest(std::move(state)));
}

WebRequest::WebRequest(std::shared_ptr<State> state) : state_(std::move(state)) {}

WebRequest::~WebRequest() {
    if (state_->fetch && !state_->done) {
        state_->closing = true;
        emscripten_fetch_close(state_->fetch);  // calls onError, which records the stop
    }
}

bool WebRequest::isDone() const { return state_->done; }

const std::string& WebRequest::error() const {
    static const std::string none;
    return isDone() ? state_->error : none;
}

const std::string& WebRequest::text() const {
    static const std::string none;
    return isDone() ? state_->text : none;
}

long WebRequest::responseCode() const { return isDone() ? state_->code : 0; }

}  // namespace engine

#endif  // __EMSCRIPTEN__
