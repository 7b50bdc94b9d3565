// Web requests on libcurl, one worker thread per request. The thread owns
// the transfer; the game's thread reads the results only after the done
// flag is set (release / acquire), and the destructor stops the transfer
// through the progress callback and joins the thread.
//
// libcurl is loaded with the first request, not with the program: it brings
// some thirty libraries (TLS, compression, directory and Kerberos clients)
// whose loading would cost every start of the game, and most runs never ask
// the web for anything.
//
// The browser build fetches through the browser instead (WebRequestBrowser.cpp).
#ifndef __EMSCRIPTEN__
#include <curl/curl.h>
#include <dlfcn.h>

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <mutex>
#include <thread>

#include "engine/Web.h"

namespace engine {

struct WebRequest::State {
    std::string url;
    Options options;
    std::atomic<bool> done{false};
    std::atomic<bool> abort{false};
    std::string error;
    std::string text;
    long code = 0;
    bool tooLarge = false;
    std::thread worker;
};

namespace {

// The few libcurl calls the requests make, looked up once.
struct CurlApi {
    CURLcode (*globalInit)(long) = nullptr;
    CURL* (*easyInit)() = nullptr;
    CURLcode (*easySetopt)(CURL*, CURLoption, ...) = nullptr;
    CURLcode (*easyPerform)(CURL*) = nullptr;
    CURLcode (*easyGetinfo)(CURL*, CURLINFO, ...) = nullptr;
    void (*easyCleanup)(CURL*) = nullptr;
    const char* (*easyStrerror)(CURLcode) = nullptr;
    std::string error;  // why it could not be had; empty when it could
};

template <class Fn>
bool lookUp(void* lib, const char* name, Fn& fn, std::string& error) {
    fn = reinterpret_cast<Fn>(dlsym(lib, name));
    if (!fn && error.empty()) error = std::string("the web library has no ") + name;
    return fn != nullptr;
}

const CurlApi& curlApi() {
    static const CurlApi api = [] {
        CurlApi a;
        void* lib = nullptr;
        for (const char* file : {"libcurl.so.4", "libcurl.so"}) {
            if ((lib = dlopen(file, RTLD_NOW | RTLD_LOCAL))) break;
        }
        if (!lib) {
            const char* why = dlerror();
            a.error = std::string("the web library libcurl.so.4 cannot be loaded (") + (why ? why : "not found") + ")";
            return a;
        }
        // Stays loaded for the rest of the run.
        bool ok = lookUp(lib, "curl_global_init", a.globalInit, a.error);
        ok = lookUp(lib, "curl_easy_init", a.easyInit, a.error) && ok;
        ok = lookUp(lib, "curl_easy_setopt", a.easySetopt, a.error) && ok;
        ok = lookUp(lib, "curl_easy_perform", a.easyPerform, a.error) && ok;
        ok = lookUp(lib, "curl_easy_getinfo", a.easyGetinfo, a.error) && ok;
        ok = lookUp(lib, "curl_easy_cleanup", a.easyCleanup, a.error) && ok;
        ok = lookUp(lib, "curl_easy_strerror", a.easyStrerror, a.error) && ok;
        if (ok && a.globalInit(CURL_GLOBAL_DEFAULT) != CURLE_OK) a.error = "the web library cannot be set up";
        return a;
    }();
    return api;
}

std::size_t onBody(char* data, std::size_t size, std::size_t count, void* user) {
    auto* s = static_cast<WebRequest::State*>(user);
    std::size_t n = size * count;
    if (s->text.size() + n > s->options.maxBytes) {
        s->tooLarge = true;
        return 0;  // stops the transfer
    }
    s->text.append(data, n);
    return n;
}

int onProgress(void* user, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
    return static_cast<WebRequest::State*>(user)->abort.load(std::memory_order_relaxed) ? 1 : 0;
}

// Loopback addresses never go through a proxy (test servers, local tools);
// the environment's own list stays.
std::string noProxyList() {
    std::string list = "localhost,127.0.0.1,::1";
    for (const char* var : {"no_proxy", "NO_PROXY"}) {
        if (const char* v = std::getenv(var); v && *v) {
            list += ",";
            list += v;
            break;
        }
    }
    return list;
}

std::string tooLargeText(std::size_t bound) {
    return "the answer is larger than " + std::to_string(bound) + " bytes";
}

void perform(WebRequest::State& s) {
    const CurlApi& api = curlApi();
    if (!api.error.empty()) {
        s.error = api.error;
        return;
    }
    CURL* curl = api.easyInit();
    if (!curl) {
        s.error = "the web request cannot be set up";
        return;
    }
    char errbuf[CURL_ERROR_SIZE] = {0};
    const std::string noProxy = noProxyList();
    // At least a millisecond, at most a day (so that an infinite time-out
    // is still a count of milliseconds).
    const double wanted = s.options.timeoutSeconds * 1000.0;
    const long ms = wanted >= 1.0 ? static_cast<long>(std::min(wanted, 86400000.0)) : 1;
    api.easySetopt(curl, CURLOPT_URL, s.url.c_str());
    api.easySetopt(curl, CURLOPT_PROTOCOLS_STR, "https");
    api.easySetopt(curl, CURLOPT_REDIR_PROTOCOLS_STR, "https");
    api.easySetopt(curl, CURLOPT_FOLLOWLOCATION, 0L);
    api.easySetopt(curl, CURLOPT_SSL_VERIFYPEER, 1L);
    api.easySetopt(curl, CURLOPT_SSL_VERIFYHOST, 2L);
    if (!s.options.caFile.empty()) api.easySetopt(curl, CURLOPT_CAINFO, s.options.caFile.c_str());
    api.easySetopt(curl, CURLOPT_TIMEOUT_MS, ms);
    api.easySetopt(curl, CURLOPT_CONNECTTIMEOUT_MS, ms);
    api.easySetopt(curl, CURLOPT_NOSIGNAL, 1L);
    api.easySetopt(curl, CURLOPT_NOPROXY, noProxy.c_str());
    api.easySetopt(curl, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(s.options.maxBytes));
    api.easySetopt(curl, CURLOPT_USERAGENT, "Wildfang");
    api.easySetopt(curl, CURLOPT_WRITEFUNCTION, onBody);
    api.easySetopt(curl, CURLOPT_WRITEDATA, &s);
    api.easySetopt(curl, CURLOPT_NOPROGRESS, 0L);
    api.easySetopt(curl, CURLOPT_XFERINFOFUNCTION, onProgress);
    api.easySetopt(curl, CURLOPT_XFERINFODATA, &s);
    api.easySetopt(curl, CURLOPT_ERRORBUFFER, errbuf);

    CURLcode rc = api.easyPerform(curl);
    api.easyGetinfo(curl, CURLINFO_RESPONSE_CODE, &s.code);
    api.easyCleanup(curl);

    if (s.tooLarge || rc == CURLE_FILESIZE_EXCEEDED) {
        s.error = tooLargeText(s.options.maxBytes);
        s.text.clear();
    } else if (rc == CURLE_ABORTED_BY_CALLBACK) {
        s.error = "the request was stopped";
    } else if (rc != CURLE_OK) {
        s.error = errbuf[0] ? std::string(errbuf) : std::string(api.easyStrerror(rc));
    } else if (s.code < 200 || s.code > 299) {
        s.error = "HTTP " + std::to_string(s.code);
    }
}

}  // namespace

std::unique_ptr<WebRequest> WebRequest::Get(std::string url, Options options) {
    auto state = std::make_shared<State>();
    state->url = std::move(url);
    state->options = std::move(options);
    if (state->url.rfind("https://", 0) != 0) {
        state->error = "only https addresses are fetched, not '" + state->url + "'";
        state->done.store(true, std::memory_order_release);
    } else {
        State* s = state.get();
        state->worker = std::thread([s] {
            perform(*s);
            s->done.store(true, std::memory_order_release);
        });
    }
    return std::unique_ptr<WebRequest>(new WebRequest(std::move(state)));
}

WebRequest::WebRequest(std::shared_ptr<State> state) : state_(std::move(state)) {}

WebRequest::~WebRequest() {
    state_->abort.store(true, std::memory_order_relaxed);
    if (state_->worker.joinable()) state_->worker.join();
}

bool WebRequest::isDone() const {
    return state_->done.load(std::memory_order_acquire);
}

const std::string& WebRequest::error() const {
    static const std::string none;
    return isDone() ? state_->error : none;
}

const std::string& WebRequest::text() const {
    static const std::string none;
    return isDone() ? state_->text : none;
}

long WebRequest::responseCode() const {
    return isDone() ? state_->code : 0;
}

}  // namespace engine

#endif  // !__EMSCRIPTEN__
