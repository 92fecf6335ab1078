/*
 * Posts form fields over HTTPS with libcurl and OpenSSL functions taken from a TlsLibraries table,
 * and accepts the server only if each certificate it sends matches the pinned one byte for byte.
 * performPost builds the body and points every callback at one Transfer, which records body bytes,
 * open sockets, activity times and any pin refusal. It then drives a multi handle in a loop that
 * keeps the read time-out itself. The pin is parsed once into a process-wide Pin that getCert and
 * checkServerTrusted share. Errors are logged, and the complete reply lines read so far are
 * returned.
 */
#include "net/HttpsPost.h"

#include <ifaddrs.h>
#include <net/if.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <memory>

#include "logging/AppLog.h"
#include "net/CertificateError.h"
#include "net/ScoreServerSettings.h"
#include "net/TlsLibraries.h"
#include "util/Errors.h"

namespace quorvel::net {

namespace {

using Clock = std::chrono::steady_clock;

// Frees through the loaded library's function, e.g. FreeWith<&TlsLibraries::X509_free>{&tls}.
// The tables are never unloaded, so keeping a pointer to one is safe.
template <auto Free>
struct FreeWith {
    const TlsLibraries* tls = nullptr;
    template <typename T>
    void operator()(T* p) const {
        (tls->*Free)(p);
    }
};

// The certificate the server must present, parsed once.
struct Pin {
    // Starts as the built-in PEM; setPinnedCertificatePEM replaces the whole Pin, so new text is
    // parsed afresh.
    std::string pem = HttpsPost::kPEMCert;
    // Set only after TlsLibraries::get succeeded and before parsing, so a bad PEM is parsed once
    // and later calls reuse the stored message.
    bool parsed = false;
    std::unique_ptr<X509, FreeWith<&TlsLibraries::X509_free>> cert;
    // DER bytes of the pinned certificate; checkServerTrusted compares each presented certificate
    // against them.
    std::string der;
    std::string error;
};

Pin& pin() {
    // Built on first call and shared by every HttpsPost and by the handshake callback.
    static Pin p;
    return p;
}

std::function<bool()>& connectionCheck() {
    // Empty by default, meaning hasConnection lists the network interfaces itself.
    static std::function<bool()> check;
    return check;
}

std::string derOf(const TlsLibraries& tls, const X509* cert) {
    unsigned char* buf = nullptr;
    // With *buf null, i2d_X509 allocates the output; it is copied and then released with
    // CRYPTO_free.
    const int len = tls.i2d_X509(cert, &buf);
    // An empty result marks failure. getCert refuses a pin whose DER is empty, so a presented
    // certificate that fails to encode can never match.
    if (len <= 0) return {};
    std::string der(reinterpret_cast<const char*>(buf), static_cast<size_t>(len));
    tls.CRYPTO_free(buf, OPENSSL_FILE, OPENSSL_LINE);
    return der;
}

std::string openSslError(const TlsLibraries& tls) {
    // Takes the earliest queued OpenSSL error and clears the rest; an empty queue means the PEM
    // text held no certificate.
    const unsigned long code = tls.ERR_get_error();
    tls.ERR_clear_error();
    if (code == 0) return "no certificate found";
    char buf[256];
    tls.ERR_error_string_n(code, buf, sizeof buf);
    return buf;
}

// What one request shares with libcurl's callbacks.
struct Transfer {
    const TlsLibraries* tls = nullptr;
    std::string body;
    // The read time-out in performPost counts from this moment.
    Clock::time_point lastActivity = Clock::now();
    // Totals from the last progress report, used to tell a real change from a repeated report.
    curl_off_t lastUp = 0;
    curl_off_t lastDown = 0;
    // libcurl reports a refused pin only as a generic TLS failure, so the real message is kept
    // here for performPost.
    std::string pinError;
    // The sockets libcurl opened for this request and has not closed yet.
    std::vector<curl_socket_t> sockets;
};

curl_socket_t onOpenSocket(void* user, curlsocktype, curl_sockaddr* address) {
    auto* t = static_cast<Transfer*>(user);
    // SOCK_CLOEXEC keeps the descriptor out of child processes. The socket is recorded so
    // tcpConnected can ask it for a peer.
    const curl_socket_t fd = ::socket(address->family, address->socktype | SOCK_CLOEXEC, address->protocol);
    if (fd != CURL_SOCKET_BAD) t->sockets.push_back(fd);
    return fd;
}

int onCloseSocket(void* user, curl_socket_t fd) {
    auto* t = static_cast<Transfer*>(user);
    // Dropped from the list before closing, so tcpConnected never queries a closed or reused
    // descriptor number.
    t->sockets.erase(std::remove(t->sockets.begin(), t->sockets.end(), fd), t->sockets.end());
    return ::close(fd);
}

// Whether a TCP connection to the server stands (a connect still in progress has no peer).
bool tcpConnected(const Transfer& t) {
    for (const curl_socket_t fd : t.sockets) {
        sockaddr_storage peer{};
        socklen_t len = sizeof peer;
        // getpeername succeeds only on a connected socket; one still connecting fails.
        if (::getpeername(fd, reinterpret_cast<sockaddr*>(&peer), &len) == 0) return true;
    }
    return false;
}

size_t onBody(char* data, size_t size, size_t count, void* user) {
    auto* t = static_cast<Transfer*>(user);
    // Returns the full count, because a smaller return makes libcurl abort the transfer.
    t->body.append(data, size * count);
    t->lastActivity = Clock::now();
    return size * count;
}

int onProgress(void* user, curl_off_t, curl_off_t down, curl_off_t, curl_off_t up) {
    auto* t = static_cast<Transfer*>(user);
    // libcurl reports progress even while nothing moves, so only changed totals count as activity;
    // two reports of 0 down, 120 up leave lastActivity alone.
    if (down != t->lastDown || up != t->lastUp) {
        t->lastDown = down;
        t->lastUp = up;
        t->lastActivity = Clock::now();
    }
    return 0;
}

// Replaces certificate-authority chain building: the peer's chain as sent is compared
// with the pinned certificate. Returning 0 aborts the handshake before any request.
int verifyChain(X509_STORE_CTX* ctx, void* user) {
    auto* t = static_cast<Transfer*>(user);
    const TlsLibraries& tls = *t->tls;
    // The leaf may also be in the sent stack and then appears twice, which changes nothing because
    // each entry must match.
    std::vector<const X509*> chain;
    if (STACK_OF(X509)* sent = tls.X509_STORE_CTX_get0_untrusted(ctx)) {
        // Cast to the generic stack type taken by the table's untyped OPENSSL_sk functions.
        const auto* stack = reinterpret_cast<const OPENSSL_STACK*>(sent);
        for (int i = 0; i < tls.OPENSSL_sk_num(stack); ++i) {
            chain.push_back(static_cast<const X509*>(tls.OPENSSL_sk_value(stack, i)));
        }
    }
    if (const X509* leaf = tls.X509_STORE_CTX_get0_cert(ctx)) chain.push_back(leaf);
    // Any exception, including getCert failing on a bad pin, becomes a refused handshake instead
    // of escaping into libcurl's C code.
    try {
        HttpsPost::checkServerTrusted(chain);
        return 1;
    } catch (const std::exception& e) {
        t->pinError = e.what();
    }
    tls.X509_STORE_CTX_set_error(ctx, X509_V_ERR_APPLICATION_VERIFICATION);
    return 0;
}

CURLcode onSslContext(CURL*, void* sslContext, void* user) {
    auto* ctx = static_cast<SSL_CTX*>(sslContext);
    const TlsLibraries& tls = *static_cast<Transfer*>(user)->tls;
    // Peer verification must be on for OpenSSL to call the verify callback; with the callback
    // installed, verifyChain replaces OpenSSL's chain building.
    tls.SSL_CTX_set_verify(ctx, SSL_VERIFY_PEER, nullptr);
    tls.SSL_CTX_set_cert_verify_callback(ctx, &verifyChain, user);
    return CURLE_OK;
}

// Lines as a line reader gives them (ended by LF, CR or CR LF), each followed by a line
// feed. After an error a trailing partial line is left out.
std::string replyLines(const std::string& body, bool complete) {
    std::string out;
    size_t start = 0;
    for (size_t i = 0; i < body.size(); ++i) {
        // For example, "a\r\nb\rc" yields "a\nb\n", and also "c\n" only when complete is true.
        if (body[i] != '\n' && body[i] != '\r') continue;
        out.append(body, start, i - start).push_back('\n');
        // Skips the LF of a CR LF pair so it does not end an extra empty line.
        if (body[i] == '\r' && i + 1 < body.size() && body[i + 1] == '\n') ++i;
        start = i + 1;
    }
    if (complete && start < body.size()) out.append(body, start, std::string::npos).push_back('\n');
    return out;
}

template <typename T>
void setOption(const TlsLibraries& tls, CURL* curl, CURLoption option, T value, const char* name) {
    if (tls.curl_easy_setopt(curl, option, value) != CURLE_OK) {
        throw IOError(std::string("The HTTPS client does not support ") + name);
    }
}

void checkTimeout(int32_t ms) {
    // Zero is allowed; only negative values are refused.
    if (ms < 0) throw IllegalArgumentError("timeout can not be negative");
}

}  // namespace

HttpsPost::HttpsPost(std::string url) : mURL(std::move(url)) {}

// A std::map, so buildPost emits the fields sorted by name, not in the order they were added.
void HttpsPost::addProperty(const std::string& name, const std::string& value) { mFields[name] = value; }

void HttpsPost::setTimeout(int32_t ms) {
    setConnectTimeout(ms);
    setReadTimeout(ms);
}

void HttpsPost::setConnectTimeout(int32_t ms) {
    checkTimeout(ms);
    mConnectTimeout = ms;
}

void HttpsPost::setReadTimeout(int32_t ms) {
    checkTimeout(ms);
    mReadTimeout = ms;
}

std::string HttpsPost::formEncode(std::string_view text) {
    static const char kHex[] = "0123456789ABCDEF";
    std::string out;
    out.reserve(text.size());
    for (const char ch : text) {
        // Unsigned, so a byte above 0x7F shifts to an index 0 to 15 into kHex.
        const unsigned char c = static_cast<unsigned char>(ch);
        if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '.' || c == '-' ||
            c == '*' || c == '_') {
            out += ch;
        } else if (c == ' ') {
            out += '+';
        } else {
            // For example, "a b/é" in UTF-8 gives "a+b%2F%C3%A9": each byte of é is escaped on its
            // own.
            out += '%';
            out += kHex[c >> 4];
            out += kHex[c & 0xF];
        }
    }
    return out;
}

std::string HttpsPost::buildPost(const std::map<std::string, std::string>& fields) {
    std::string body;
    for (const auto& [name, value] : fields) {
        // '&' goes only between pairs; no fields give the empty body.
        if (!body.empty()) body += '&';
        body += formEncode(name);
        body += '=';
        body += formEncode(value);
    }
    return body;
}

bool HttpsPost::hasConnection() {
    // A function set through setConnectionCheck replaces the interface listing entirely.
    if (connectionCheck()) return connectionCheck()();
    ifaddrs* list = nullptr;
    if (getifaddrs(&list) != 0) return false;
    bool up = false;
    for (const ifaddrs* a = list; a; a = a->ifa_next) {
        // No interface is skipped, so an up loopback interface also counts.
        if (a->ifa_flags & IFF_UP) up = true;
    }
    freeifaddrs(list);
    return up;
}

const X509* HttpsPost::getCert() {
    Pin& p = pin();
    if (!p.parsed) {
        const TlsLibraries& tls = TlsLibraries::get();
        p.parsed = true;
        tls.ERR_clear_error();
        // The BIO reads the PEM text in place, and p.pem keeps that text alive while it is read.
        const std::unique_ptr<BIO, FreeWith<&TlsLibraries::BIO_free>> bio(
            tls.BIO_new_mem_buf(p.pem.data(), static_cast<int>(p.pem.size())), {&tls});
        // A parse failure leaves cert empty, and the error queue, cleared above, then holds the
        // reason.
        if (bio) p.cert = {tls.PEM_read_bio_X509(bio.get(), nullptr, nullptr, nullptr), {&tls}};
        if (p.cert) {
            p.der = derOf(tls, p.cert.get());
        } else {
            p.error = "Error converting certificate: " + openSslError(tls);
        }
    }
    // Checked on every call, so a failed parse throws each time, not only the first time.
    if (!p.cert || p.der.empty()) throw IllegalStateError(p.error);
    return p.cert.get();
}

void HttpsPost::checkServerTrusted(const std::vector<const X509*>& chain) {
    // Runs first, so a bad pin throws IllegalStateError before any comparison.
    const X509* pinned = getCert();
    const TlsLibraries& tls = TlsLibraries::get();
    const std::string& pinnedDer = pin().der;
    // An empty chain never passes, so a server that sends no certificate is refused.
    if (chain.empty()) throw CertificateError("Certificate does not match.");
    for (const X509* cert : chain) {
        // A pointer match with the pinned object skips encoding; every other certificate is
        // compared by its DER bytes.
        if (cert == pinned) continue;
        if (!cert || derOf(tls, cert) != pinnedDer) throw CertificateError("Certificate does not match.");
    }
}

void HttpsPost::setPinnedCertificatePEM(const std::string& pem) {
    // Resetting the whole Pin drops the parsed certificate and error, so the next getCert parses
    // the new text.
    pin() = Pin{};
    pin().pem = pem;
}

void HttpsPost::resetPinnedCertificate() { pin() = Pin{}; }

void HttpsPost::setConnectionCheck(std::function<bool()> check) { connectionCheck() = std::move(check); }

std::string HttpsPost::performPost() {
    // With no interface up nothing is attempted, and the empty text is returned with nothing
    // logged.
    if (!hasConnection()) return "";
    // Declared outside the try, so the body read before an error is still there for the fallback
    // return.
    Transfer t;
    try {
        // The TLS libraries are loaded here, on the first upload; a missing one is an error
        // like any other.
        const TlsLibraries& tls = TlsLibraries::get();
        t.tls = &tls;
        // Parses the pin up front, so a bad certificate fails here before any connection is made.
        getCert();

        std::unique_ptr<CURL, FreeWith<&TlsLibraries::curl_easy_cleanup>> curl(tls.curl_easy_init(), {&tls});
        // A multi handle lets the loop below check the clock between short waits.
        std::unique_ptr<CURLM, FreeWith<&TlsLibraries::curl_multi_cleanup>> multi(tls.curl_multi_init(), {&tls});
        if (!curl || !multi) throw IOError("Could not start the HTTPS client");
        std::unique_ptr<curl_slist, FreeWith<&TlsLibraries::curl_slist_free_all>> headers(
            tls.curl_slist_append(nullptr, "Content-Type: application/x-www-form-urlencoded"), {&tls});
        // No "Expect: 100-continue" round trip: the body goes with the request.
        if (!headers || !tls.curl_slist_append(headers.get(), "Expect:")) {
            throw IOError("Could not start the HTTPS client");
        }

        const std::string body = buildPost(mFields);
        // libcurl writes its detailed message here; the buffer must outlive the transfer, and it
        // does as a local of this block.
        char errorText[CURL_ERROR_SIZE] = "";
        CURL* c = curl.get();
        setOption(tls, c, CURLOPT_ERRORBUFFER, errorText, "error texts");
        setOption(tls, c, CURLOPT_URL, mURL.c_str(), "the address");
        // Only the https scheme is accepted, so the address can never lead libcurl to plain HTTP.
        setOption(tls, c, CURLOPT_PROTOCOLS_STR, "https", "HTTPS");
        // An empty proxy string disables proxies, including those set in the environment.
        setOption(tls, c, CURLOPT_PROXY, "", "direct connections");
        setOption(tls, c, CURLOPT_NOSIGNAL, 1L, "signal-free operation");
        setOption(tls, c, CURLOPT_POST, 1L, "POST");
        // libcurl reads the body from this pointer without copying it, so body must stay alive
        // until the transfer ends.
        setOption(tls, c, CURLOPT_POSTFIELDS, body.data(), "a request body");
        setOption(tls, c, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(body.size()), "a request body");
        setOption(tls, c, CURLOPT_HTTPHEADER, headers.get(), "request headers");
        setOption(tls, c, CURLOPT_WRITEFUNCTION, &onBody, "reading replies");
        setOption(tls, c, CURLOPT_WRITEDATA, &t, "reading replies");
        setOption(tls, c, CURLOPT_OPENSOCKETFUNCTION, &onOpenSocket, "socket tracking");
        setOption(tls, c, CURLOPT_OPENSOCKETDATA, &t, "socket tracking");
        setOption(tls, c, CURLOPT_CLOSESOCKETFUNCTION, &onCloseSocket, "socket tracking");
        setOption(tls, c, CURLOPT_CLOSESOCKETDATA, &t, "socket tracking");
        // The connection is closed after the request rather than kept for reuse.
        setOption(tls, c, CURLOPT_FORBID_REUSE, 1L, "one connection per request");
        setOption(tls, c, CURLOPT_XFERINFOFUNCTION, &onProgress, "progress reports");
        setOption(tls, c, CURLOPT_XFERINFODATA, &t, "progress reports");
        // Progress callbacks are off by default; 0 turns them on so onProgress sees each report.
        setOption(tls, c, CURLOPT_NOPROGRESS, 0L, "progress reports");
        setOption(tls, c, CURLOPT_CONNECTTIMEOUT_MS, static_cast<long>(mConnectTimeout), "connect time-outs");
        // The pin alone decides: no certificate authorities, no host-name check, no
        // resumed sessions that would skip the check.
        setOption(tls, c, CURLOPT_SSL_VERIFYPEER, 1L, "certificate checks");
        // 0 turns off the host-name match; the pin is checked instead.
        setOption(tls, c, CURLOPT_SSL_VERIFYHOST, 0L, "certificate checks");
        // No certificate-authority files or directories are loaded.
        setOption(tls, c, CURLOPT_CAINFO, static_cast<const char*>(nullptr), "certificate checks");
        setOption(tls, c, CURLOPT_CAPATH, static_cast<const char*>(nullptr), "certificate checks");
        // Without session resumption, every handshake presents a certificate for verifyChain to
        // check.
        setOption(tls, c, CURLOPT_SSL_SESSIONID_CACHE, 0L, "certificate checks");
        // libcurl hands each new SSL_CTX to onSslContext, which installs verifyChain with t as its
        // argument.
        setOption(tls, c, CURLOPT_SSL_CTX_FUNCTION, &onSslContext, "certificate pinning");
        setOption(tls, c, CURLOPT_SSL_CTX_DATA, &t, "certificate pinning");

        if (tls.curl_multi_add_handle(multi.get(), c) != CURLM_OK) throw IOError("Could not start the HTTPS client");
        // Runs the transfer. The read time-out guards every wait for the server once the
        // TCP connection stands, the TLS handshake included: it counts from the connect,
        // from the end of the handshake and from every byte sent or received since.
        bool connected = false;
        bool handshakeDone = false;
        bool readTimedOut = false;
        const auto readTimeout = std::chrono::milliseconds(mReadTimeout);
        for (;;) {
            int running = 0;
            // Advances the transfer without blocking; running falls to 0 once the request has
            // finished, whether it succeeded or failed.
            const CURLMcode mc = tls.curl_multi_perform(multi.get(), &running);
            if (mc != CURLM_OK) throw IOError(tls.curl_multi_strerror(mc));
            if (!running) break;
            const Clock::time_point now = Clock::now();
            if (!handshakeDone) {
                curl_off_t at = 0;
                // A nonzero value means the TLS handshake has finished, so the read clock restarts
                // from now.
                tls.curl_easy_getinfo(c, CURLINFO_APPCONNECT_TIME_T, &at);
                if (at > 0) {
                    handshakeDone = connected = true;
                    t.lastActivity = now;
                } else if (!connected && tcpConnected(t)) {
                    connected = true;
                    t.lastActivity = now;
                }
            }
            int waitMs = 100;
            // Before a TCP connection stands, only the connect time-out applies; a read time-out
            // of 0 never fires.
            if (connected && mReadTimeout > 0) {
                const auto left =
                    std::chrono::duration_cast<std::chrono::milliseconds>(t.lastActivity + readTimeout - now);
                if (left.count() <= 0) {
                    readTimedOut = true;
                    break;
                }
                // Waits at most 100 ms so the connect and handshake checks run often: with 40 ms
                // left it waits 40 ms, with 2 s left it waits 100 ms.
                waitMs = static_cast<int>(std::min<int64_t>(left.count(), 100));
            }
            if (tls.curl_multi_poll(multi.get(), nullptr, 0, waitMs, nullptr) != CURLM_OK) {
                throw IOError("Could not wait for the score server");
            }
        }
        CURLcode result = CURLE_OK;
        int queued = 0;
        // Drains every queued message; the DONE message carries the transfer's result.
        while (CURLMsg* msg = tls.curl_multi_info_read(multi.get(), &queued)) {
            if (msg->msg == CURLMSG_DONE) result = msg->data.result;
        }
        tls.curl_multi_remove_handle(multi.get(), c);
        // Checked before result, which is still CURLE_OK when the loop broke off early.
        if (readTimedOut) throw IOError("Read timed out");
        if (result != CURLE_OK) {
            // A pin refusal reaches libcurl only as a generic TLS error, so the message saved by
            // verifyChain is used instead.
            if (!t.pinError.empty()) throw CertificateError(t.pinError);
            throw IOError(errorText[0] ? errorText : tls.curl_easy_strerror(result));
        }
        long status = 0;
        tls.curl_easy_getinfo(c, CURLINFO_RESPONSE_CODE, &status);
        if (status >= 400) {
            // HTTP errors keep no reply text: with the body cleared, the fallback return gives the
            // empty text.
            t.body.clear();
            throw IOError("Server returned HTTP response code: " + std::to_string(status) + " for URL: " + mURL);
        }
        // complete is true here, so an unterminated last line is kept.
        return replyLines(t.body, true);
    } catch (const std::exception& e) {
        logging::appLogger().warning("Error performing post: " + describe(e));
    }
    // Only whole lines of what arrived before the error; an unterminated tail is dropped.
    return replyLines(t.body, false);
}

}  // namespace quorvel::net
