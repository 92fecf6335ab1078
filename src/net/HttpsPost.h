#pragma once
#include <openssl/x509.h>

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "net/ScoreServerSettings.h"

namespace quorvel::net {

// Posts an HTML form over HTTPS and returns the reply text.
//
// The server is accepted only when every certificate it presents equals the pinned one,
// byte for byte; this is decided inside the TLS handshake, so nothing is sent to any
// other server. Certificate authorities and host names play no part.
class HttpsPost {
public:
    static constexpr int32_t kDefaultConnectTimeout = 30000;
    static constexpr int32_t kDefaultReadTimeout = 10000;
    // The certificate the score server must present (PEM text, a build setting).
    static constexpr const char* kPEMCert = kScoreServerPEM;

    explicit HttpsPost(std::string url);

    // A later put of the same name replaces the value.
    void addProperty(const std::string& name, const std::string& value);
    // Milliseconds; 0 waits without limit.
    void setTimeout(int32_t ms);
    void setConnectTimeout(int32_t ms);
    void setReadTimeout(int32_t ms);
    int32_t getConnectTimeout() const { return mConnectTimeout; }
    int32_t getReadTimeout() const { return mReadTimeout; }
    const std::string& getURL() const { return mURL; }

    // The reply, one line feed after each line. The empty text when the machine has no
    // network interface up (nothing is tried). On an error it is logged and the complete
    // lines read before it are returned.
    std::string performPost();

    // Whether at least one network interface is up; an error while listing counts as none.
    static bool hasConnection();

    // name=value pairs joined by '&', each side form-encoded.
    static std::string buildPost(const std::map<std::string, std::string>& fields);
    // Letters, digits and ".-*_" stay, a space becomes '+', every other byte "%XX".
    static std::string formEncode(std::string_view text);

    // Throws CertificateError("Certificate does not match.") unless the chain is not empty
    // and every certificate in it is the pinned one.
    static void checkServerTrusted(const std::vector<const X509*>& chain);

    // The pinned certificate, parsed on first use; IllegalStateError when the PEM is bad,
    // IOError naming what is missing when the TLS libraries cannot be loaded (they are opened
    // on first use, see TlsLibraries).
    static const X509* getCert();

    // Test seams: pin another certificate (PEM text), back to the built-in one; replace the
    // network-interface test (an empty function restores it).
    static void setPinnedCertificatePEM(const std::string& pem);
    static void resetPinnedCertificate();
    static void setConnectionCheck(std::function<bool()> check);

private:
    std::string mURL;
    std::map<std::string, std::string> mFields;
    int32_t mConnectTimeout = kDefaultConnectTimeout;
    int32_t mReadTimeout = kDefaultReadTimeout;
};

}  // namespace quorvel::net
