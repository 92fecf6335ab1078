/*
 * Provides the TLS half of the upload tests. TestCertificate generates a fresh P-256 key and a
 * self-signed certificate along with its PEM text. TlsTestServer listens on a kernel-chosen
 * loopback port and, on its own thread, accepts and serves one connection at a time. The test
 * thread sets the reply with setReply and reads results through awaitRequests, connections and
 * stalling. The server thread stores each connection's Request and takes its copy of the reply
 * settings under mMutex; mRecorded and mReleased are the condition variables between the two
 * threads. A stalled reply holds the server thread until releaseStall or destruction, so the
 * destructor releases the stall before joining.
 */
#include "TlsTestServer.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <openssl/bio.h>
#include <openssl/ec.h>
#include <openssl/err.h>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <stdexcept>

namespace quorvel::test {

TestCertificate::TestCertificate(const std::string& commonName) {
    mKey = EVP_EC_gen("P-256");
    mCert = X509_new();
    if (!mKey || !mCert) throw std::runtime_error("could not make a test certificate");
    // The version field counts from zero, so 2 marks an X.509 v3 certificate. Validity runs from
    // an hour ago to a day ahead, which tolerates small clock differences.
    X509_set_version(mCert, 2);
    // An atomic counter shared by every certificate in the process gives each one a distinct
    // serial number, even when certificates are made on different threads.
    static std::atomic<long> serial{1};
    ASN1_INTEGER_set(X509_get_serialNumber(mCert), serial++);
    X509_gmtime_adj(X509_getm_notBefore(mCert), -3600);
    X509_gmtime_adj(X509_getm_notAfter(mCert), 86400);
    X509_NAME* name = X509_get_subject_name(mCert);
    X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_ASC, reinterpret_cast<const unsigned char*>(commonName.c_str()), -1,
                               -1, 0);
    // Copying the subject into the issuer makes the certificate self-signed, which is what the
    // client's pin compares against.
    X509_set_issuer_name(mCert, name);
    X509_set_pubkey(mCert, mKey);
    if (X509_sign(mCert, mKey, EVP_sha256()) <= 0) throw std::runtime_error("could not sign a test certificate");
    BIO* bio = BIO_new(BIO_s_mem());
    PEM_write_bio_X509(bio, mCert);
    char* data = nullptr;
    // The returned pointer belongs to the BIO, so the text is copied into mPem before BIO_free
    // releases the memory.
    const long len = BIO_get_mem_data(bio, &data);
    mPem.assign(data, static_cast<size_t>(len));
    BIO_free(bio);
}

// Copying is deleted in the class, so each certificate and key has exactly one owner and is freed
// once here.
TestCertificate::~TestCertificate() {
    X509_free(mCert);
    EVP_PKEY_free(mKey);
}

TlsTestServer::TlsTestServer(const TestCertificate& cert, const std::vector<const TestCertificate*>& extraChain) {
    mCtx = SSL_CTX_new(TLS_server_method());
    if (!mCtx || SSL_CTX_use_certificate(mCtx, cert.cert()) != 1 || SSL_CTX_use_PrivateKey(mCtx, cert.key()) != 1) {
        throw std::runtime_error("could not set up the test TLS server");
    }
    // The extra certificates are sent after the leaf during the handshake, which is how the tests
    // present a chain with a stranger appended.
    for (const TestCertificate* extra : extraChain) SSL_CTX_add1_chain_cert(mCtx, extra->cert());

    // With SOCK_CLOEXEC, the listening descriptor is not inherited by a program started through
    // exec.
    mListen = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t len = sizeof addr;
    // Binding port 0 lets the kernel choose a free port, and getsockname reads it back so url()
    // can report it.
    if (mListen < 0 || ::bind(mListen, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 ||
        ::listen(mListen, 8) != 0 || ::getsockname(mListen, reinterpret_cast<sockaddr*>(&addr), &len) != 0) {
        throw std::runtime_error("could not listen on 127.0.0.1");
    }
    mPort = ntohs(addr.sin_port);
    // The thread starts last, after every member it reads has been set.
    mThread = std::thread([this] { run(); });
}

TlsTestServer::~TlsTestServer() {
    // mStop ends the accept loop within one 50 ms poll, and releaseStall wakes a serve waiting on
    // a stall. Only after the join are the socket and context freed, because the thread uses both.
    mStop = true;
    releaseStall();
    mThread.join();
    ::close(mListen);
    SSL_CTX_free(mCtx);
}

std::string TlsTestServer::url(const std::string& path) const {
    return "https://127.0.0.1:" + std::to_string(mPort) + path;
}

void TlsTestServer::setReply(int status, const std::string& body, bool stall) {
    std::lock_guard<std::mutex> lock(mMutex);
    mStatus = status;
    mBody = body;
    mStall = stall;
}

std::vector<TlsTestServer::Request> TlsTestServer::awaitRequests(size_t count) const {
    std::unique_lock<std::mutex> lock(mMutex);
    // Returns whatever has been recorded after five seconds even if it is fewer than count, so
    // callers must check the size.
    mRecorded.wait_for(lock, std::chrono::seconds(5), [&] { return mRequests.size() >= count; });
    return mRequests;
}

void TlsTestServer::releaseStall() {
    std::lock_guard<std::mutex> lock(mMutex);
    // The counter is compared with the value serve saw when its stall began, so a release issued
    // before a stall does not end a later one.
    ++mReleases;
    mReleased.notify_all();
}

void TlsTestServer::run() {
    while (!mStop) {
        pollfd p{mListen, POLLIN, 0};
        // The 50 ms poll bounds how long the loop takes to notice mStop; accept runs only once a
        // connection is waiting.
        if (::poll(&p, 1, 50) <= 0) continue;
        const int fd = ::accept4(mListen, nullptr, nullptr, SOCK_CLOEXEC);
        if (fd < 0) continue;
        ++mConnections;
        // Never hang the test on a silent client.
        timeval tv{5, 0};
        ::setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &tv, sizeof tv);
        // serve runs to completion before the next accept, so connections are handled strictly one
        // after another.
        serve(fd);
        ::close(fd);
    }
}

void TlsTestServer::serve(int fd) {
    Request req;
    SSL* ssl = SSL_new(mCtx);
    SSL_set_fd(ssl, fd);
    if (SSL_accept(ssl) == 1) {
        req.handshakeDone = true;
        std::string data;
        char buf[4096];
        size_t bodyStart = std::string::npos;
        size_t contentLength = 0;
        // Reads until the body is complete by Content-Length, or until the peer closes or the
        // five-second receive time-out fires (n <= 0). For example, with headers ending at offset
        // 96 the body starts at 100, and Content-Length 40 stops the loop once 140 bytes are held.
        for (;;) {
            if (bodyStart != std::string::npos && data.size() >= bodyStart + contentLength) break;
            const int n = SSL_read(ssl, buf, sizeof buf);
            if (n <= 0) break;
            data.append(buf, static_cast<size_t>(n));
            req.bytesReceived += static_cast<size_t>(n);
            if (bodyStart == std::string::npos) {
                const size_t end = data.find("\r\n\r\n");
                if (end == std::string::npos) continue;
                bodyStart = end + 4;
                const size_t lineEnd = data.find("\r\n");
                req.requestLine = data.substr(0, lineEnd);
                // The headers text excludes the request line and the blank line, and keeps the
                // CRLF between header lines.
                req.headers = data.substr(lineEnd + 2, end - lineEnd - 2);
                for (size_t at = 0; at < req.headers.size();) {
                    size_t eol = req.headers.find("\r\n", at);
                    if (eol == std::string::npos) eol = req.headers.size();
                    const std::string line = req.headers.substr(at, eol - at);
                    // Matches the header name case-insensitively on its 15-character prefix; stoul
                    // skips the space after the colon.
                    if (strncasecmp(line.c_str(), "Content-Length:", 15) == 0)
                        contentLength = std::stoul(line.substr(15));
                    at = eol + 2;
                }
            }
        }
        if (bodyStart != std::string::npos) req.body = data.substr(bodyStart);

        int status;
        std::string body;
        bool stall;
        {
            std::lock_guard<std::mutex> lock(mMutex);
            mRequests.push_back(req);
            mRecorded.notify_all();
            status = mStatus;
            body = mBody;
            stall = mStall;
        }
        // A stall announces one byte more than it sends. For example, an empty body is sent with
        // Content-Length 1, so the client waits for a byte that never comes.
        const std::string head = "HTTP/1.1 " + std::to_string(status) +
                                 " Test\r\nContent-Length: " + std::to_string(body.size() + (stall ? 1 : 0)) +
                                 "\r\nConnection: close\r\n\r\n";
        const std::string reply = head + body;
        SSL_write(ssl, reply.data(), static_cast<int>(reply.size()));
        if (stall) {
            std::unique_lock<std::mutex> lock(mMutex);
            mStalling = true;
            const int releases = mReleases;
            // Waits until releaseStall changes the counter or the server is stopping, for at most
            // 30 s. mStalling is visible to stalling() only for the length of the wait.
            mReleased.wait_for(lock, std::chrono::seconds(30), [&] { return mReleases != releases || mStop; });
            mStalling = false;
        }
        SSL_shutdown(ssl);
    } else {
        // Clears the OpenSSL error queue of this thread so a failed handshake's errors do not
        // surface in a later connection on the same thread.
        ERR_clear_error();
        std::lock_guard<std::mutex> lock(mMutex);
        // A refused handshake is still stored, with handshakeDone false and zero bytes, so tests
        // can prove that nothing was sent.
        mRequests.push_back(req);
        mRecorded.notify_all();
    }
    SSL_free(ssl);
}

std::map<std::string, std::string> TlsTestServer::parseForm(const std::string& body) {
    auto decode = [](const std::string& s) {
        std::string out;
        for (size_t i = 0; i < s.size(); ++i) {
            if (s[i] == '+') {
                out += ' ';
            } else if (s[i] == '%' && i + 2 < s.size()) {
                out += static_cast<char>(std::stoi(s.substr(i + 1, 2), nullptr, 16));
                i += 2;
            } else {
                out += s[i];
            }
        }
        return out;
    };
    std::map<std::string, std::string> fields;
    size_t at = 0;
    // The <= bound makes an empty body yield one pair with an empty key and value, and a trailing
    // '&' adds an empty pair. For a repeated key the last pair wins.
    while (at <= body.size()) {
        size_t amp = body.find('&', at);
        if (amp == std::string::npos) amp = body.size();
        const std::string pair = body.substr(at, amp - at);
        const size_t eq = pair.find('=');
        fields[decode(pair.substr(0, eq))] = eq == std::string::npos ? "" : decode(pair.substr(eq + 1));
        at = amp + 1;
    }
    return fields;
}

}  // namespace quorvel::test
