#include "net/TlsLibraries.h"

#include <dlfcn.h>

#include <exception>
#include <memory>
#include <mutex>
#include <vector>

#include "util/Errors.h"

namespace quorvel::net {

namespace {

// A library opened by soname. With `alreadyMapped`, only one that is mapped already counts:
// libcurl hands us OpenSSL objects (the SSL_CTX of each connection), so libssl and libcrypto
// must be the very ones libcurl was loaded with, not another copy.
void* openLibrary(const std::string& soname, bool alreadyMapped, const std::string& user) {
    if (soname.empty() || soname.find('/') != std::string::npos) {
        throw IllegalArgumentError("Not a library name: \"" + soname + "\"");
    }
    void* handle = ::dlopen(soname.c_str(), RTLD_NOW | RTLD_LOCAL | (alreadyMapped ? RTLD_NOLOAD : 0));
    if (handle) return handle;
    if (alreadyMapped) throw IOError(user + " is not built on " + soname);
    const char* why = ::dlerror();
    throw IOError("Could not load " + soname + (why ? std::string(": ") + why : std::string()));
}

void* findSymbol(void* library, const std::string& soname, const char* name) {
    ::dlerror();
    void* symbol = ::dlsym(library, name);
    if (!symbol) throw IOError(soname + " has no function " + name);
    return symbol;
}

struct Loaded {
    std::mutex mutex;
    TlsLibraries::Sonames sonames = TlsLibraries::defaultSonames();
    // Every table ever made: callers may still hold one after the test seam swaps them.
    std::vector<std::unique_ptr<TlsLibraries>> tables;
    const TlsLibraries* current = nullptr;
    std::exception_ptr failure;
};

// Never destroyed: the libraries stay loaded for the whole run, and objects that outlive this
// file's statics (the pinned certificate, freed at exit) still free through a table.
Loaded& loaded() {
    static Loaded* l = new Loaded();
    return *l;
}

}  // namespace

TlsLibraries::Sonames TlsLibraries::defaultSonames() {
    return {QUORVEL_CURL_SONAME, QUORVEL_SSL_SONAME, QUORVEL_CRYPTO_SONAME};
}

TlsLibraries::TlsLibraries(const Sonames& sonames) {
#define QUORVEL_TLS_RESOLVE(name) name = reinterpret_cast<decltype(name)>(findSymbol(library, soname, #name));
    // libcurl first: its own dependencies bring in the OpenSSL it was built with.
    {
        const std::string& soname = sonames.curl;
        void* library = openLibrary(soname, false, "");
        QUORVEL_CURL_FUNCTIONS(QUORVEL_TLS_RESOLVE)
    }
    {
        const std::string& soname = sonames.ssl;
        void* library = openLibrary(soname, true, sonames.curl);
        QUORVEL_SSL_FUNCTIONS(QUORVEL_TLS_RESOLVE)
    }
    {
        const std::string& soname = sonames.crypto;
        void* library = openLibrary(soname, true, sonames.curl);
        QUORVEL_CRYPTO_FUNCTIONS(QUORVEL_TLS_RESOLVE)
    }
#undef QUORVEL_TLS_RESOLVE
    // libcurl counts its starts; each table starts it once and never stops it.
    if (curl_global_init(CURL_GLOBAL_DEFAULT) != CURLE_OK) throw IOError("Could not start " + sonames.curl);
}

const TlsLibraries& TlsLibraries::get() {
    Loaded& l = loaded();
    std::lock_guard<std::mutex> lock(l.mutex);
    if (!l.current && !l.failure) {
        try {
            l.tables.push_back(std::make_unique<TlsLibraries>(l.sonames));
            l.current = l.tables.back().get();
        } catch (...) {
            l.failure = std::current_exception();
        }
    }
    if (l.failure) std::rethrow_exception(l.failure);
    return *l.current;
}

void TlsLibraries::useSonames(const Sonames& sonames) {
    Loaded& l = loaded();
    std::lock_guard<std::mutex> lock(l.mutex);
    l.sonames = sonames;
    l.current = nullptr;
    l.failure = nullptr;
}

}  // namespace quorvel::net
