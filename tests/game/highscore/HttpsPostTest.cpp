/*
 * Runs the high-score upload end to end against a TLS server that serves one connection at a time
 * on a loopback port from a background thread, then checks both what the server received and what
 * the client logged. The fixture pins a certificate generated once per run, and each test points
 * HighScoreManager or an HttpsPost at a server built from that certificate or from another one.
 * The tests cover form encoding of every field, the exact rule for a successful reply, refusal of
 * unpinned chains before any data is sent, connect and read time-outs, a failing connection check,
 * a broken pinned certificate and TLS libraries that cannot be loaded. Every static setting a test
 * changes is restored in TearDown or by a scoped guard, so tests do not leak into each other.
 */
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <openssl/pem.h>
#include <sys/socket.h>
#include <unistd.h>

#include <filesystem>

#include "TlsTestServer.h"
#include "game/highscore/HighScoreManager.h"
#include "net/CertificateError.h"
#include "net/HttpsPost.h"
#include "net/TlsLibraries.h"
#include "support/LogCapture.h"
#include "support/TempDir.h"
#include "util/Errors.h"

using namespace quorvel;
using namespace quorvel::game::highscore;
using net::HttpsPost;
using net::TlsLibraries;
using test::TestCertificate;
using test::TlsTestServer;
namespace fs = std::filesystem;

namespace {

// The uploader pins a certificate made for this run and posts to a server on 127.0.0.1.
class Upload : public ::testing::Test {
protected:
    // Resetting the manager and pinning the run's certificate gives every test an empty table and
    // a client that accepts only servers built from mPinned.
    void SetUp() override {
        HighScoreManager::reset();
        HttpsPost::setPinnedCertificatePEM(mPinned.pem());
    }
    // Undoes every static setting a test may change. mDefaultURL was read when the fixture was
    // built, before SetUp or the test could change the URL.
    void TearDown() override {
        HttpsPost::resetPinnedCertificate();
        HttpsPost::setConnectionCheck(nullptr);
        HighScoreManager::setHighScoreURL(mDefaultURL);
        HighScoreManager::reset();
    }
    // The function-local static generates the key pair and certificate once per process and shares
    // them with every test in the fixture, instead of generating a key per test.
    static TestCertificate& pinned() {
        static TestCertificate cert("scores.quorvel.example");
        return cert;
    }
    TestCertificate& mPinned = pinned();
    // Members are initialised in declaration order when the fixture is constructed, so this holds
    // the manager's URL before any test changes it.
    std::string mDefaultURL = HighScoreManager::getHighScoreURL();
    test::LogCapture mLog;
};

}  // namespace

// The name mixes characters that have a meaning in a form body (&, =, a quote, %, + and spaces)
// with multi-byte UTF-8. One round trip therefore checks both the escaping and that the bytes
// arrive unchanged once parseForm decodes them.
TEST_F(Upload, PinnedServerReceivesEveryFieldIntact) {
    TlsTestServer server(mPinned);
    server.setReply(200, "success\n  \n");
    HighScoreManager::setHighScoreURL(server.url());
    test::TempDir dir;
    // processHighscore saves the table before uploading, so the test runs in a throwaway directory
    // to keep highscores.dat out of the working tree.
    test::ScopedCwd cwd(dir.path());
    const std::string name = "R&D = \"caf\xC3\xA9\" 100%+ \xF0\x9F\x98\x80";
    HighScore score(name, 12345, 17);
    score.setLatest();
    HighScoreManager::processHighscore(score, false, "2.1 beta");

    // The server thread records a request only after serving it, and the client may return before
    // that, so the test waits up to five seconds for it.
    const std::vector<TlsTestServer::Request> requests = server.awaitRequests(1);
    ASSERT_EQ(requests.size(), 1u);
    const TlsTestServer::Request& req = requests[0];
    EXPECT_EQ(req.requestLine, "POST /highscore.php HTTP/1.1");
    EXPECT_NE(req.headers.find("Content-Type: application/x-www-form-urlencoded\r\n"), std::string::npos);
    // The announced length must equal the body the server actually collected. The server reads
    // until it has that many body bytes, so a short body would not match.
    EXPECT_NE(req.headers.find("Content-Length: " + std::to_string(req.body.size())), std::string::npos);
    const std::map<std::string, std::string> expected = {
        {"gameCode", "1"}, {"playerName", name},  {"score", "12345"},
        {"level", "17"},   {"scoreVersion", "1"}, {"gameVersion", "2.1 beta"},
    };
    EXPECT_EQ(TlsTestServer::parseForm(req.body), expected);
    // The upload line joins name, score and level with tabs.
    EXPECT_EQ(mLog.lines(),
              (std::vector<std::string>{"FINE Uploading high score: " + name + "\t12345\t17", "FINE Upload success!"}));
}

// A reply counts as success only when the status is 200 and the body, trimmed of surrounding
// whitespace, is exactly "success". Other casing, an extra line, an empty body or a 500 status all
// fail. The 500 case also logs a post error naming the status and the URL.
TEST_F(Upload, OnlyTrimmedSuccessCounts) {
    TlsTestServer server(mPinned);
    HighScoreManager::setHighScoreURL(server.url());
    struct Case {
        int status;
        const char* reply;
        const char* log;
    };
    // The client closes every socket it opens, whatever the outcome.
    const auto openFiles = [] {
        // This counts the entries in /proc/self/fd, which is Linux-specific. A socket left open by
        // any case makes the final count larger than the first.
        return std::distance(fs::directory_iterator("/proc/self/fd"), fs::directory_iterator());
    };
    // The count is taken after the server exists, so the server's own listening socket is counted
    // both times.
    const auto filesBefore = openFiles();
    const Case cases[] = {
        {200, "  success\r\n \t", "FINE Upload success!"},
        {200, "Success", "WARNING Highscore upload failure, result = Success"},
        {200, "fail\nsuccess", "WARNING Highscore upload failure, result = fail\nsuccess"},
        {200, "", "WARNING Highscore upload failure, result = "},
        {500, "success", "WARNING Highscore upload failure, result = "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.reply);
        server.setReply(c.status, c.reply);
        mLog.clear();
        HighScoreManager::uploadScore(HighScore("x", 1, 1), "1");
        // Only the last line is compared because the 500 case logs two lines: the post error
        // first, then the failure.
        ASSERT_FALSE(mLog.lines().empty());
        EXPECT_EQ(mLog.lines().back(), c.log);
    }
    // For the 500 status the body is not passed on, so the failure line shows an empty result. The
    // status and URL appear only in this earlier post-error line.
    EXPECT_TRUE(mLog.contains(
        "WARNING Error performing post: IOError: Server returned HTTP response code: 500 for URL: " + server.url()));
    EXPECT_EQ(openFiles(), filesBefore);
}

// Both servers must fail the pin check. One presents a different key under the pinned name; the
// other presents the pinned certificate followed by an extra one, and the pin rule rejects any
// chain containing a certificate other than the pinned one.
TEST_F(Upload, OtherCertificatesAreRefusedBeforeAnythingIsSent) {
    // Same name as the pinned one, different key; and the pinned one followed by a stranger.
    TestCertificate impostor("scores.quorvel.example");
    TestCertificate stranger("intermediate");
    TlsTestServer wrong(impostor);
    TlsTestServer chained(mPinned, {&stranger});
    for (TlsTestServer* server : {&wrong, &chained}) {
        mLog.clear();
        HighScoreManager::setHighScoreURL(server->url());
        HighScoreManager::uploadScore(HighScore("secret name", 1, 1), "1");
        EXPECT_EQ(mLog.lines(), (std::vector<std::string>{
                                    "FINE Uploading high score: secret name\t1\t1",
                                    "WARNING Error performing post: CertificateError: Certificate does not match.",
                                    "WARNING Highscore upload failure, result = "}));
        // The server records a Request even when the handshake fails, so exactly one is expected.
        // handshakeDone false and zero bytes received show that the player's name never left the
        // client.
        const std::vector<TlsTestServer::Request> requests = server->awaitRequests(1);
        ASSERT_EQ(requests.size(), 1u);
        EXPECT_FALSE(requests[0].handshakeDone);
        EXPECT_EQ(requests[0].bytesReceived, 0u);
    }
}

// With stall set, the server sends the body but announces one byte more, then goes silent. The
// client keeps waiting for that byte until its 300 ms read time-out. The first case sends nothing
// after the headers; the second sends one full line and part of another.
TEST_F(Upload, StalledServerHitsTheReadTimeout) {
    TlsTestServer server(mPinned);
    struct Case {
        const char* sent;
        const char* result;
    };
    for (const Case& c : {Case{"", ""}, Case{"first line\r\nsecond", "first line\n"}}) {
        SCOPED_TRACE(c.sent);
        server.setReply(200, c.sent, true);
        mLog.clear();
        HttpsPost post(server.url());
        post.addProperty("a", "b");
        post.setReadTimeout(300);
        // The result holds only the complete lines read before the time-out, each ending in "\n".
        // So "first line\r\nsecond" yields "first line\n", and the unfinished "second" is dropped.
        EXPECT_EQ(post.performPost(), c.result);
        // The server is still stalling, so the client returned because of its own time-out and not
        // because the connection was closed.
        EXPECT_TRUE(server.stalling()) << "returned only when the server gave up";
        EXPECT_EQ(mLog.lines(), std::vector<std::string>{"WARNING Error performing post: IOError: Read timed out"});
        // Without the release, the server thread would stay in serve for up to 30 s and never
        // accept the next case's connection.
        server.releaseStall();
    }
}

TEST_F(Upload, SilentServerHitsATimeout) {
    // Listens (so the TCP connect succeeds) but never answers the TLS handshake. Whichever
    // time-out is shorter ends the wait: a stalled handshake is a read like any other.
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t len = sizeof addr;
    // addr's port is zero from value-initialisation, so the kernel picks a free port. getsockname
    // reads that port back into addr.
    ASSERT_EQ(::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr), 0);
    // The kernel completes TCP connections into the backlog even though accept is never called.
    // Connect therefore succeeds, but no TLS bytes ever come back.
    ASSERT_EQ(::listen(fd, 4), 0);
    ::getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len);
    struct Case {
        int32_t connectMs;
        int32_t readMs;
        const char* error;  // the start of the logged error
    };
    // In the first case the 300 ms connect time-out is the shorter one, and the message only has
    // to start with "IOError: ". In the second case the 300 ms read time-out ends the wait. Both
    // messages must mention "time".
    for (const Case& c : {Case{300, 10000, "IOError: "}, Case{30000, 300, "IOError: Read timed out"}}) {
        SCOPED_TRACE(c.connectMs);
        mLog.clear();
        HttpsPost post("https://127.0.0.1:" + std::to_string(ntohs(addr.sin_port)) + "/highscore.php");
        post.setConnectTimeout(c.connectMs);
        post.setReadTimeout(c.readMs);
        EXPECT_EQ(post.performPost(), "");
        ASSERT_EQ(mLog.lines().size(), 1u);
        // rfind(prefix, 0) == 0 tests that the line starts with the prefix.
        EXPECT_EQ(mLog.lines()[0].rfind(std::string("WARNING Error performing post: ") + c.error, 0), 0u)
            << mLog.lines()[0];
        EXPECT_NE(mLog.lines()[0].find("time"), std::string::npos) << mLog.lines()[0];
    }
    ::close(fd);
}

// When the connection check returns false, performPost returns an empty result without logging and
// without opening a socket. Setting the check back to nullptr restores the default, which reports
// a connection because loopback is up.
TEST_F(Upload, NoNetworkInterfaceMeansNoAttempt) {
    TlsTestServer server(mPinned);
    HttpsPost::setConnectionCheck([] { return false; });
    HttpsPost post(server.url());
    EXPECT_EQ(post.performPost(), "");
    EXPECT_TRUE(mLog.lines().empty());
    EXPECT_EQ(server.connections(), 0);
    HttpsPost::setConnectionCheck(nullptr);
    EXPECT_TRUE(HttpsPost::hasConnection()) << "the loopback interface is up";
}

// A PEM block whose body is not base64 makes getCert throw IllegalStateError. An upload with that
// pin still only logs, in three lines: the upload line, the post error carrying the conversion
// message, and the failure line.
TEST_F(Upload, BrokenPinnedCertificateOnlyLogs) {
    HttpsPost::setPinnedCertificatePEM("-----BEGIN CERTIFICATE-----\nnot base64\n-----END CERTIFICATE-----\n");
    try {
        HttpsPost::getCert();
        FAIL();
    } catch (const IllegalStateError& e) {
        EXPECT_EQ(std::string(e.what()).rfind("Error converting certificate: ", 0), 0u) << e.what();
    }
    HighScoreManager::setHighScoreURL("https://127.0.0.1:9/highscore.php");
    HighScoreManager::uploadScore(HighScore("x", 1, 1), "1");
    ASSERT_EQ(mLog.lines().size(), 3u);
    EXPECT_EQ(
        mLog.lines()[1].rfind("WARNING Error performing post: IllegalStateError: Error converting certificate: ", 0),
        0u);
    EXPECT_EQ(mLog.lines()[2], "WARNING Highscore upload failure, result = ");
}

TEST_F(Upload, MissingTlsLibraryIsAnUploadError) {
    // The libraries are opened on first use; one that cannot be opened fails the upload
    // like a network error, and the certificate check names it.
    struct RealLibrariesAgain {
        // The destructor restores the real library names on every exit, including an ASSERT that
        // leaves the test early, so later tests load the real libraries.
        ~RealLibrariesAgain() { TlsLibraries::useSonames(TlsLibraries::defaultSonames()); }
    } restore;
    TlsTestServer server(mPinned);
    TlsLibraries::Sonames missing = TlsLibraries::defaultSonames();
    // Only the curl name is replaced; ssl and crypto keep their real names.
    missing.curl = "libquorvel-absent.so.0";
    TlsLibraries::useSonames(missing);
    HttpsPost post(server.url());
    EXPECT_EQ(post.performPost(), "");
    ASSERT_EQ(mLog.lines().size(), 1u);
    EXPECT_EQ(
        mLog.lines()[0].rfind("WARNING Error performing post: IOError: Could not load libquorvel-absent.so.0: ", 0), 0u)
        << mLog.lines()[0];
    // getCert also needs the libraries, so it fails with the same IOError instead of returning a
    // certificate.
    EXPECT_THROW(HttpsPost::getCert(), IOError);
    // Loading failed before any socket was opened, so the server saw no connection.
    EXPECT_EQ(server.connections(), 0);

    TlsLibraries::useSonames(TlsLibraries::defaultSonames());
    // After the real names are restored, the same HttpsPost object succeeds, so the earlier load
    // failure is not remembered. The server's default "success" body comes back as a line ending
    // in "\n".
    EXPECT_EQ(post.performPost(), "success\n");
}

// The three names are checked in the order curl, ssl, crypto, and each kind of failure names the
// library at fault. A name that is missing fails to load. A library without curl_global_init is
// not accepted as curl. An ssl name must be the library that curl itself depends on.
TEST(TlsLibraries, WhatIsMissingIsNamed) {
    const TlsLibraries::Sonames real = TlsLibraries::defaultSonames();
    struct Case {
        TlsLibraries::Sonames sonames;
        std::string error;  // the start of the message
    };
    const Case cases[] = {
        {{"libquorvel-absent.so.0", real.ssl, real.crypto}, "Could not load libquorvel-absent.so.0: "},
        // A library that is there but is not libcurl.
        {{real.crypto, real.ssl, real.crypto}, real.crypto + " has no function curl_global_init"},
        // libssl must be the one libcurl brought in, never a second one.
        {{real.curl, "libquorvel-absent.so.0", real.crypto}, real.curl + " is not built on libquorvel-absent.so.0"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.error);
        try {
            TlsLibraries libraries(c.sonames);
            ADD_FAILURE() << "loaded";
        } catch (const IOError& e) {
            EXPECT_EQ(std::string(e.what()).rfind(c.error, 0), 0u) << e.what();
        }
    }
    // Names only: a path could point anywhere.
    EXPECT_THROW(TlsLibraries({"/tmp/" + real.curl, real.ssl, real.crypto}), IllegalArgumentError);
    EXPECT_THROW(TlsLibraries({real.curl, real.ssl, "./" + real.crypto}), IllegalArgumentError);
}

TEST(HttpsPost, BuiltInCertificateAndAddress) {
    HttpsPost::resetPinnedCertificate();
    // After the reset, getCert parses the built-in pinned certificate, which must succeed.
    EXPECT_NE(HttpsPost::getCert(), nullptr);
    const std::string url = HighScoreManager::getHighScoreURL();
    EXPECT_EQ(url.rfind("https://", 0), 0u);
    // 14 is the length of "/highscore.php".
    EXPECT_EQ(url.substr(url.size() - 14), "/highscore.php");
    HttpsPost post(url);
    // A fresh HttpsPost defaults to a 30000 ms connect time-out and a 10000 ms read time-out. A
    // negative time-out is rejected.
    EXPECT_EQ(post.getConnectTimeout(), 30000);
    EXPECT_EQ(post.getReadTimeout(), 10000);
    EXPECT_THROW(post.setReadTimeout(-1), IllegalArgumentError);
}

// checkServerTrusted accepts a chain only if it is non-empty and every certificate in it equals
// the pinned one by content. An empty chain, a stranger, or the pinned certificate next to another
// in either order all throw CertificateError with the same message.
TEST(HttpsPost, PinRuleOverTheWholeChain) {
    TestCertificate pinned("pin");
    TestCertificate other("other");
    HttpsPost::setPinnedCertificatePEM(pinned.pem());
    // An equal certificate parsed separately: a different object with the same bytes.
    TestCertificate& copySource = pinned;
    // Parsing the PEM text again yields a distinct X509 object, so the {copy, copy} case shows
    // that the match compares content and not pointers.
    BIO* bio = BIO_new_mem_buf(copySource.pem().data(), static_cast<int>(copySource.pem().size()));
    X509* copy = PEM_read_bio_X509(bio, nullptr, nullptr, nullptr);
    BIO_free(bio);
    struct Case {
        std::vector<const X509*> chain;
        bool trusted;
    };
    const Case cases[] = {
        {{}, false},
        {{pinned.cert()}, true},
        {{copy, copy}, true},
        {{HttpsPost::getCert()}, true},
        {{other.cert()}, false},
        {{pinned.cert(), other.cert()}, false},
        {{other.cert(), pinned.cert()}, false},
    };
    for (size_t i = 0; i < std::size(cases); ++i) {
        SCOPED_TRACE(i);
        if (cases[i].trusted) {
            EXPECT_NO_THROW(HttpsPost::checkServerTrusted(cases[i].chain));
        } else {
            try {
                HttpsPost::checkServerTrusted(cases[i].chain);
                ADD_FAILURE() << "trusted";
            } catch (const net::CertificateError& e) {
                EXPECT_STREQ(e.what(), "Certificate does not match.");
            }
        }
    }
    // The test owns copy because it came from PEM_read_bio_X509. The pin is reset so later tests
    // use the built-in certificate.
    X509_free(copy);
    HttpsPost::resetPinnedCertificate();
}

TEST(HttpsPost, FormEncoding) {
    // Letters, digits and . - * _ stay as they are, a space becomes '+', and every other byte
    // becomes %XX in upper-case hex, including '~' and NUL. The explicit length of 18 keeps the
    // trailing NUL in the input.
    EXPECT_EQ(HttpsPost::formEncode(std::string("Az09.-*_ ~&=+%/\xC3\xA9\0", 18)),
              "Az09.-*_+%7E%26%3D%2B%25%2F%C3%A9%00");
    // Keys and values are encoded separately, and pairs come out in key order ("a&" before "b"),
    // not in the order given. No pairs gives an empty body.
    EXPECT_EQ(HttpsPost::buildPost({{"b", "2 3"}, {"a&", "=1"}}), "a%26=%3D1&b=2+3");
    EXPECT_EQ(HttpsPost::buildPost({}), "");
}
