#pragma once
#include <openssl/ssl.h>
#include <openssl/x509.h>

#include <atomic>
#include <condition_variable>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace quorvel::test {

// A self-signed certificate with its key, made at test time.
class TestCertificate {
public:
    explicit TestCertificate(const std::string& commonName);
    ~TestCertificate();
    TestCertificate(const TestCertificate&) = delete;
    TestCertificate& operator=(const TestCertificate&) = delete;
    const std::string& pem() const { return mPem; }
    X509* cert() const { return mCert; }
    EVP_PKEY* key() const { return mKey; }

private:
    EVP_PKEY* mKey = nullptr;
    X509* mCert = nullptr;
    std::string mPem;
};

// An HTTPS server on 127.0.0.1 in its own thread, one connection at a time.
class TlsTestServer {
public:
    struct Request {
        bool handshakeDone = false;
        size_t bytesReceived = 0;  // application data after the handshake
        std::string requestLine;
        std::string headers;
        std::string body;
    };

    // Presents `cert`, followed by `extraChain` certificates.
    explicit TlsTestServer(const TestCertificate& cert, const std::vector<const TestCertificate*>& extraChain = {});
    ~TlsTestServer();
    TlsTestServer(const TlsTestServer&) = delete;
    TlsTestServer& operator=(const TlsTestServer&) = delete;

    int port() const { return mPort; }
    std::string url(const std::string& path = "/highscore.php") const;

    // The response: status and body. With `stall`, the server sends `body` but announces
    // one byte more, then waits without a word until released.
    void setReply(int status, const std::string& body, bool stall = false);
    // Connections accepted so far (TCP level), and what each brought.
    int connections() const { return mConnections.load(); }
    // Waits (at most a few seconds) until `count` connections have been handled, then
    // returns what they brought; the client may finish before the server notices.
    std::vector<Request> awaitRequests(size_t count) const;
    bool stalling() const { return mStalling.load(); }
    void releaseStall();

    // Splits and decodes a form body.
    static std::map<std::string, std::string> parseForm(const std::string& body);

private:
    void run();
    void serve(int fd);

    SSL_CTX* mCtx = nullptr;
    int mListen = -1;
    int mPort = 0;
    std::atomic<bool> mStop{false};
    std::atomic<int> mConnections{0};
    std::atomic<bool> mStalling{false};
    mutable std::mutex mMutex;
    std::condition_variable mReleased;
    mutable std::condition_variable mRecorded;
    int mReleases = 0;
    int mStatus = 200;
    std::string mBody = "success";
    bool mStall = false;
    std::vector<Request> mRequests;
    std::thread mThread;
};

}  // namespace quorvel::test
