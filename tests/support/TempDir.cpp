/*
 * Makes a fresh, uniquely named directory under the system temporary folder and deletes it with
 * its contents on destruction. It also provides a guard that changes the working directory and
 * restores the old one when destroyed. Both destructors ignore errors instead of throwing.
 */
#include "support/TempDir.h"

#include <cstdlib>
#include <filesystem>
#include <stdexcept>
#include <vector>

namespace quorvel::test {

TempDir::TempDir() {
    std::string tmpl = (std::filesystem::temp_directory_path() / "quorvel-test-XXXXXX").string();
    std::vector<char> buf(tmpl.begin(), tmpl.end());
    buf.push_back('\0');
    if (!mkdtemp(buf.data())) throw std::runtime_error("mkdtemp failed");
    mPath = buf.data();
}

TempDir::~TempDir() {
    std::error_code ec;
    std::filesystem::remove_all(mPath, ec);
}

ScopedCwd::ScopedCwd(const std::string& dir) : mOld(std::filesystem::current_path().string()) {
    std::filesystem::current_path(dir);
}

ScopedCwd::~ScopedCwd() {
    std::error_code ec;
    std::filesystem::current_path(mOld, ec);
}

}  // namespace quorvel::test
