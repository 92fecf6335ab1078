#pragma once
#include <curl/curl.h>
#include <openssl/bio.h>
#include <openssl/crypto.h>
#include <openssl/err.h>
#include <openssl/pem.h>
#include <openssl/ssl.h>
#include <openssl/stack.h>
#include <openssl/x509.h>
#include <openssl/x509_vfy.h>

#include <string>

namespace quorvel::net {

// libcurl and OpenSSL, opened with dlopen the first time an upload or a certificate check
// needs them and never linked: mapping the TLS stack (libcurl pulls in some thirty libraries)
// costs every session several MB of memory, and most sessions never upload.
//
// Every function the game calls is resolved once into a pointer typed from the library's own
// header, so the compiler checks each call as if it were linked. OpenSSL macros and inline
// functions that call into the library are spelled as the functions they call:
// OPENSSL_free -> CRYPTO_free, sk_X509_num -> OPENSSL_sk_num, sk_X509_value -> OPENSSL_sk_value.
class TlsLibraries {
public:
    // The functions used, by library.
    // clang-format off
#define QUORVEL_CURL_FUNCTIONS(X) \
    X(curl_global_init)           \
    X(curl_easy_init)             \
    X(curl_easy_cleanup)          \
    X(curl_easy_setopt)           \
    X(curl_easy_getinfo)          \
    X(curl_easy_strerror)         \
    X(curl_slist_append)          \
    X(curl_slist_free_all)        \
    X(curl_multi_init)            \
    X(curl_multi_cleanup)         \
    X(curl_multi_add_handle)      \
    X(curl_multi_remove_handle)   \
    X(curl_multi_perform)         \
    X(curl_multi_poll)            \
    X(curl_multi_info_read)       \
    X(curl_multi_strerror)
#define QUORVEL_SSL_FUNCTIONS(X)        \
    X(SSL_CTX_set_verify)               \
    X(SSL_CTX_set_cert_verify_callback)
#define QUORVEL_CRYPTO_FUNCTIONS(X)  \
    X(CRYPTO_free)                   \
    X(ERR_get_error)                 \
    X(ERR_clear_error)               \
    X(ERR_error_string_n)            \
    X(BIO_new_mem_buf)               \
    X(BIO_free)                      \
    X(PEM_read_bio_X509)             \
    X(i2d_X509)                      \
    X(X509_free)                     \
    X(X509_STORE_CTX_get0_untrusted) \
    X(X509_STORE_CTX_get0_cert)      \
    X(X509_STORE_CTX_set_error)      \
    X(OPENSSL_sk_num)                \
    X(OPENSSL_sk_value)
    // clang-format on

    // Named as the library names them, so a call reads like the linked one: tls.curl_easy_init().
#define QUORVEL_TLS_POINTER(name) decltype(&::name) name = nullptr;
    QUORVEL_CURL_FUNCTIONS(QUORVEL_TLS_POINTER)
    QUORVEL_SSL_FUNCTIONS(QUORVEL_TLS_POINTER)
    QUORVEL_CRYPTO_FUNCTIONS(QUORVEL_TLS_POINTER)
#undef QUORVEL_TLS_POINTER

    // The names the libraries are opened by: sonames only, found by the system's usual search,
    // never a path.
    struct Sonames {
        std::string curl;
        std::string ssl;
        std::string crypto;
    };
    // Those of the libraries the game was built against.
    static Sonames defaultSonames();

    // The libraries of this process, opened on the first call (by one thread; the others wait).
    // A missing library or function is an IOError naming it, on this and every later call.
    static const TlsLibraries& get();

    // Opens the libraries and resolves every function; IOError naming what is missing,
    // IllegalArgumentError for a name that is a path. The libraries stay mapped for the rest of
    // the run: libcurl keeps global state once started, and callers keep these pointers.
    explicit TlsLibraries(const Sonames& sonames);

    // Test seam: get() opens these names from now on (defaultSonames() restores the real ones).
    // Tables handed out before stay valid.
    static void useSonames(const Sonames& sonames);
};

}  // namespace quorvel::net
