#pragma once
// A real HTTPS server on 127.0.0.1 for tests, on a thread of its own, with a
// certificate authority and server certificates made fresh for each test
// run (OpenSSL). It answers each request by a script of behaviours: an
// answer, garbage, an answer over a size bound, a stall, or (through its
// certificate) the wrong host. `RefusingPort` gives a port nobody listens on.
//
//   testserver::Authority ca;                       // writes ca.pem to a temp dir
//   testserver::Server server(ca, {"127.0.0.1"});  // a certificate for 127.0.0.1
//   server.Script({testserver::Answer(200, "{...}")});
//   ... request https://127.0.0.1:<server.port()>/ trusting ca.caFile() ...
#include <arpa/inet.h>
#include <netinet/in.h>
#include <openssl/err.h>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/ssl.h>
#include <openssl/x509.h>
#include <openssl/x509v3.h>
#include <poll.h>
#include <signal.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <mutex>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

namespace testserver {

// ------------------------------------------------------------ certificates

struct KeyAndCert {
    EVP_PKEY* key = nullptr;
    X509* cert = nullptr;
    KeyAndCert() = default;
    KeyAndCert(const KeyAndCert&) = delete;
    KeyAndCert& operator=(const KeyAndCert&) = delete;
    KeyAndCert(KeyAndCert&& o) noexcept : key(o.key), cert(o.cert) {
        o.key = nullptr, o.cert = nullptr;
    }
    KeyAndCert& operator=(KeyAndCert&& o) noexcept {
        std::swap(key, o.key);
        std::swap(cert, o.cert);
        return *this;
    }
    ~KeyAndCert() {
        EVP_PKEY_free(key);
        X509_free(cert);
    }
};

inline void check(bool ok, const char* what) {
    if (!ok) throw std::runtime_error(std::string("test server: ") + what);
}

inline void addExtension(X509* cert, X509* issuer, int nid, const std::string& value) {
    X509V3_CTX ctx;
    X509V3_set_ctx_nodb(&ctx);
    X509V3_set_ctx(&ctx, issuer, cert, nullptr, nullptr, 0);
    X509_EXTENSION* ext = X509V3_EXT_conf_nid(nullptr, &ctx, nid, value.c_str());
    check(ext != nullptr, "extension");
    X509_add_ext(cert, ext, -1);
    X509_EXTENSION_free(ext);
}

// A certificate authority of its own, its certificate in a PEM file.
class Authority {
public:
    Authority() {
        const char* base = std::getenv("TMPDIR");
        std::string pattern = std::string(base && *base ? base : "/tmp") + "/wildfang-ca-XXXXXX";
        check(::mkdtemp(pattern.data()) != nullptr, "temp dir");
        dir_ = pattern;
        ca_ = make("Wildfang Test CA", nullptr, {});
        caFile_ = dir_ + "/ca.pem";
        FILE* f = std::fopen(caFile_.c_str(), "w");
        check(f != nullptr, "ca.pem");
        PEM_write_X509(f, ca_.cert);
        std::fclose(f);
    }
    ~Authority() {
        std::error_code ec;
        std::filesystem::remove_all(dir_, ec);
    }
    Authority(const Authority&) = delete;
    Authority& operator=(const Authority&) = delete;

    const std::string& caFile() const { return caFile_; }

    // A server certificate for NAMES ("127.0.0.1" as an IP, others as DNS names).
    KeyAndCert Issue(const std::vector<std::string>& names) const {
        return make(names.at(0), &ca_, names);
    }

private:
    static KeyAndCert make(const std::string& cn, const KeyAndCert* issuer,
                           const std::vector<std::string>& names) {
        KeyAndCert k;
        k.key = EVP_EC_gen("P-256");
        check(k.key != nullptr, "key");
        k.cert = X509_new();
        X509_set_version(k.cert, 2);
        static std::atomic<long> serial{1};
        ASN1_INTEGER_set(X509_get_serialNumber(k.cert), serial++);
        X509_gmtime_adj(X509_getm_notBefore(k.cert), -3600);
        X509_gmtime_adj(X509_getm_notAfter(k.cert), 3600L * 24 * 30);
        X509_set_pubkey(k.cert, k.key);
        X509_NAME* name = X509_get_subject_name(k.cert);
        X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_ASC,
                                   reinterpret_cast<const unsigned char*>(cn.c_str()), -1, -1, 0);
        X509* issuerCert = issuer ? issuer->cert : k.cert;
        X509_set_issuer_name(k.cert, X509_get_subject_name(issuerCert));
        addExtension(k.cert, issuerCert, NID_subject_key_identifier, "hash");
        if (!issuer) {
            addExtension(k.cert, issuerCert, NID_basic_constraints, "critical,CA:TRUE");
            addExtension(k.cert, issuerCert, NID_key_usage, "critical,keyCertSign,cRLSign");
        } else {
            std::string san;
            for (const auto& n : names) {
                bool ip = !n.empty() && n.find_first_not_of("0123456789.") == std::string::npos;
                if (!san.empty()) san += ',';
                san += ip ? "IP:" : "DNS:";
                san += n;
            }
            addExtension(k.cert, issuerCert, NID_authority_key_identifier, "keyid");
            addExtension(k.cert, issuerCert, NID_basic_constraints, "critical,CA:FALSE");
            addExtension(k.cert, issuerCert, NID_key_usage, "critical,digitalSignature");
            addExtension(k.cert, issuerCert, NID_ext_key_usage, "serverAuth");
            addExtension(k.cert, issuerCert, NID_subject_alt_name, san);
        }
        check(X509_sign(k.cert, issuer ? issuer->key : k.key, EVP_sha256()) > 0, "sign");
        return k;
    }

    std::string dir_;
    std::string caFile_;
    KeyAndCert ca_;
};

// ------------------------------------------------------------ behaviours

struct Behaviour {
    enum class Kind { Answer, Stall } kind = Kind::Answer;
    int status = 200;
    std::string body;
    bool withLength =
        true;  // send a Content-Length (else the end of the body is the end of the connection)
};

inline Behaviour Answer(int status, std::string body) {
    return {Behaviour::Kind::Answer, status, std::move(body), true};
}
inline Behaviour AnswerWithoutLength(std::string body) {
    return {Behaviour::Kind::Answer, 200, std::move(body), false};
}
// Takes the request and never answers (until the client gives up).
inline Behaviour Stall() {
    return {Behaviour::Kind::Stall, 0, {}, true};
}

// ------------------------------------------------------------ the server

class Server {
public:
    // A server presenting a certificate for NAMES, issued by CA.
    Server(const Authority& ca, const std::vector<std::string>& names) : cert_(ca.Issue(names)) {
        // A client that hangs up mid-answer must not end the test process.
        ::signal(SIGPIPE, SIG_IGN);
        ctx_ = SSL_CTX_new(TLS_server_method());
        check(ctx_ != nullptr, "context");
        check(SSL_CTX_use_certificate(ctx_, cert_.cert) == 1, "certificate");
        check(SSL_CTX_use_PrivateKey(ctx_, cert_.key) == 1, "private key");
        listen_ = ::socket(AF_INET, SOCK_STREAM, 0);
        check(listen_ >= 0, "socket");
        int yes = 1;
        ::setsockopt(listen_, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
        sockaddr_in addr{};
        addr.sin_family = AF_INET;
        addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        addr.sin_port = 0;
        check(::bind(listen_, reinterpret_cast<sockaddr*>(&addr), sizeof addr) == 0, "bind");
        check(::listen(listen_, 16) == 0, "listen");
        socklen_t len = sizeof addr;
        ::getsockname(listen_, reinterpret_cast<sockaddr*>(&addr), &len);
        port_ = ntohs(addr.sin_port);
        thread_ = std::thread([this] { loop(); });
    }
    ~Server() {
        stop_ = true;
        thread_.join();
        ::close(listen_);
        SSL_CTX_free(ctx_);
    }
    Server(const Server&) = delete;
    Server& operator=(const Server&) = delete;

    int port() const { return port_; }
    std::string url(const std::string& path = "/") const {
        return "https://127.0.0.1:" + std::to_string(port_) + path;
    }

    // How the server treats request 1, 2, ...; the last behaviour repeats.
    void Script(std::vector<Behaviour> behaviours) {
        std::lock_guard<std::mutex> lock(mutex_);
        script_ = std::move(behaviours);
    }
    // Requests read in full so far (a client that gave up at the handshake
    // sent none).
    int requests() const { return requests_; }
    // The target of the last request ("/api/json/est/now").
    std::string lastTarget() const {
        std::lock_guard<std::mutex> lock(mutex_);
        return lastTarget_;
    }

private:
    void loop() {
        while (!stop_) {
            pollfd p{listen_, POLLIN, 0};
            if (::poll(&p, 1, 20) <= 0) continue;
            int fd = ::accept(listen_, nullptr, nullptr);
            if (fd < 0) continue;
            serve(fd);
            ::close(fd);
        }
    }

    // Waits up to MS for FD to be readable; false when the server stops.
    bool readable(int fd, int ms) {
        auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
        while (!stop_ && std::chrono::steady_clock::now() < until) {
            pollfd p{fd, POLLIN, 0};
            if (::poll(&p, 1, 20) > 0) return true;
        }
        return false;
    }

    void serve(int fd) {
        SSL* ssl = SSL_new(ctx_);
        SSL_set_fd(ssl, fd);
        timeval tv{2, 0};
        ::setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &tv, sizeof tv);
        if (SSL_accept(ssl) == 1) {
            std::string request;
            char buf[4096];
            while (request.find("\r\n\r\n") == std::string::npos && readable(fd, 2000)) {
                int n = SSL_read(ssl, buf, sizeof buf);
                if (n <= 0) break;
                request.append(buf, static_cast<std::size_t>(n));
            }
            if (request.find("\r\n\r\n") != std::string::npos) respond(ssl, fd, request);
        }
        SSL_shutdown(ssl);
        SSL_free(ssl);
        ERR_clear_error();
    }

    void respond(SSL* ssl, int fd, const std::string& request) {
        Behaviour b;
        {
            std::lock_guard<std::mutex> lock(mutex_);
            std::size_t sp1 = request.find(' '), sp2 = request.find(' ', sp1 + 1);
            lastTarget_ = request.substr(sp1 + 1, sp2 - sp1 - 1);
            if (!script_.empty())
                b = script_[std::min<std::size_t>(static_cast<std::size_t>(requests_),
                                                  script_.size() - 1)];
            ++requests_;
        }
        if (b.kind == Behaviour::Kind::Stall) {
            // Until the client hangs up (its time-out) or the server stops.
            char c;
            while (readable(fd, 60000)) {
                if (SSL_read(ssl, &c, 1) <= 0) break;
            }
            return;
        }
        std::string head = "HTTP/1.1 " + std::to_string(b.status) +
                           " Whatever\r\nContent-Type: application/json\r\n";
        if (b.withLength) head += "Content-Length: " + std::to_string(b.body.size()) + "\r\n";
        head += "Connection: close\r\n\r\n";
        std::string all = head + b.body;
        std::size_t sent = 0;
        while (sent < all.size()) {
            int n = SSL_write(ssl, all.data() + sent,
                              static_cast<int>(std::min<std::size_t>(all.size() - sent, 16384)));
            if (n <= 0) break;
            sent += static_cast<std::size_t>(n);
        }
    }

    KeyAndCert cert_;
    SSL_CTX* ctx_ = nullptr;
    int listen_ = -1;
    int port_ = 0;
    std::atomic<bool> stop_{false};
    std::atomic<int> requests_{0};
    mutable std::mutex mutex_;
    std::vector<Behaviour> script_;
    std::string lastTarget_;
    std::thread thread_;
};

// A loopback port with nothing listening on it: connections are refused.
inline int RefusingPort() {
    int s = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ::bind(s, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
    socklen_t len = sizeof addr;
    ::getsockname(s, reinterpret_cast<sockaddr*>(&addr), &len);
    ::close(s);
    return ntohs(addr.sin_port);
}

}  // namespace testserver
