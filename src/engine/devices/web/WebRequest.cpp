// Web requests on libcurl, one worker thread per request. The thread owns
// the transfer; the game's thread reads the results only after the done
// flag is set (release / acquire), and the destructor stops the transfer
// through the progress callback and joins the thread.
#include <curl/curl.h>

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

void globalInit() {
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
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
    CURL* curl = curl_easy_init();
    if (!curl) {
        s.error = "the web request cannot be set up";
        return;
    }
    char errbuf[CURL_ERROR_SIZE] = {0};
    const std::string noProxy = noProxyList();
    auto ms = static_cast<long>(s.options.timeoutSeconds * 1000.0);
    if (ms < 1) ms = 1;
    curl_easy_setopt(curl, CURLOPT_URL, s.url.c_str());
    curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "https");
    curl_easy_setopt(curl, CURLOPT_REDIR_PROTOCOLS_STR, "https");
    curl_easy_setopt(curl, CURLOPT_FOLLOWLOCATION, 0L);
    curl_easy_setopt(curl, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(curl, CURLOPT_SSL_VERIFYHOST, 2L);
    if (!s.options.caFile.empty()) curl_easy_setopt(curl, CURLOPT_CAINFO, s.options.caFile.c_str());
    curl_easy_setopt(curl, CURLOPT_TIMEOUT_MS, ms);
    curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT_MS, ms);
    curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(curl, CURLOPT_NOPROXY, noProxy.c_str());
    curl_easy_setopt(curl, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(s.options.maxBytes));
    curl_easy_setopt(curl, CURLOPT_USERAGENT, "Wildfang");
    curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, onBody);
    curl_easy_setopt(curl, CURLOPT_WRITEDATA, &s);
    curl_easy_setopt(curl, CURLOPT_NOPROGRESS, 0L);
    curl_easy_setopt(curl, CURLOPT_XFERINFOFUNCTION, onProgress);
    curl_easy_setopt(curl, CURLOPT_XFERINFODATA, &s);
    curl_easy_setopt(curl, CURLOPT_ERRORBUFFER, errbuf);

    CURLcode rc = curl_easy_perform(curl);
    curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &s.code);
    curl_easy_cleanup(curl);

    if (s.tooLarge || rc == CURLE_FILESIZE_EXCEEDED) {
        s.error = tooLargeText(s.options.maxBytes);
        s.text.clear();
    } else if (rc == CURLE_ABORTED_BY_CALLBACK) {
        s.error = "the request was stopped";
    } else if (rc != CURLE_OK) {
        s.error = errbuf[0] ? std::string(errbuf) : std::string(curl_easy_strerror(rc));
    } else if (s.code < 200 || s.code > 299) {
        s.error = "HTTP " + std::to_string(s.code);
    }
}

}  // namespace

std::unique_ptr<WebRequest> WebRequest::Get(std::string url, Options options) {
    globalInit();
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
