#include "game/highscore/HighScoreManager.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <limits>
#include <sstream>

#include "logging/AppLog.h"
#include "net/HttpsPost.h"
#include "net/ScoreServerSettings.h"
#include "tessara/util/DataInputStream.h"
#include "tessara/util/DataOutputStream.h"
#include "util/Errors.h"
#include "util/Text.h"

namespace quorvel::game::highscore {

logging::Logger& HighScoreManager::kLog = logging::appLogger();
std::optional<std::vector<HighScore>> HighScoreManager::mHighScores;
bool HighScoreManager::sFileUnreadable = false;
std::string HighScoreManager::sHighScoreURL = std::string("https://") + net::kScoreServerHost + "/highscore.php";

namespace fs = std::filesystem;

namespace {
std::string errnoText(int err) { return std::strerror(err); }

// Owns a file descriptor.
class Fd {
public:
    explicit Fd(int fd) : mFd(fd) {}
    ~Fd() {
        if (mFd >= 0) ::close(mFd);
    }
    Fd(const Fd&) = delete;
    Fd& operator=(const Fd&) = delete;
    int get() const { return mFd; }
    // Closes now, reporting the error a delayed write may only show here.
    void close() {
        const int fd = mFd;
        mFd = -1;
        if (::close(fd) != 0) throw IOError("Could not write the highscore file: " + errnoText(errno));
    }

private:
    int mFd;
};

// Removes a file on scope exit unless released.
class RemoveOnExit {
public:
    explicit RemoveOnExit(std::string path) : mPath(std::move(path)) {}
    ~RemoveOnExit() {
        if (!mPath.empty()) ::unlink(mPath.c_str());
    }
    RemoveOnExit(const RemoveOnExit&) = delete;
    RemoveOnExit& operator=(const RemoveOnExit&) = delete;
    void release() { mPath.clear(); }

private:
    std::string mPath;
};

void writeAll(int fd, const std::string& bytes, const char* what) {
    size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0) {
            if (errno == EINTR) continue;
            throw IOError(std::string("Could not write the ") + what + ": " + errnoText(errno));
        }
        done += static_cast<size_t>(n);
    }
    if (::fsync(fd) != 0) throw IOError(std::string("Could not write the ") + what + ": " + errnoText(errno));
}

// Copies `from` to the new file `to`; false if `to` already exists.
bool copyToNewFile(const std::string& from, const std::string& to) {
    std::ifstream in(from, std::ios::binary);
    if (!in) throw IOError("Could not read the unreadable highscore file to keep it");
    // Read with istream::read: a read error then shows as badbit instead of looking like
    // an empty file (inserting the buffer into a stream would swallow it).
    std::string content;
    char buf[64 * 1024];
    while (in.read(buf, sizeof buf) || in.gcount() > 0) content.append(buf, static_cast<size_t>(in.gcount()));
    if (in.bad()) throw IOError("Could not read the unreadable highscore file to keep it");
    Fd out(::open(to.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644));
    if (out.get() < 0) {
        if (errno == EEXIST) return false;
        throw IOError("Could not keep the unreadable highscore file as " + to + ": " + errnoText(errno));
    }
    RemoveOnExit partial(to);
    writeAll(out.get(), content, "kept highscore file");
    out.close();
    partial.release();
    return true;
}

}  // namespace

void HighScoreManager::removeLeftoverPartialFiles() {
    const std::string prefix = std::string(kHighScoreFilename) + kPartialSuffix;
    std::error_code ec;
    for (fs::directory_iterator it(".", ec), end; !ec && it != end; it.increment(ec)) {
        const std::string name = it->path().filename().string();
        // Exactly the names mkstemp makes from the template: the prefix and six letters or digits.
        if (name.size() != prefix.size() + 6 || name.compare(0, prefix.size(), prefix) != 0) continue;
        bool ours = true;
        for (size_t i = prefix.size(); i < name.size(); ++i)
            ours = ours && std::isalnum(static_cast<unsigned char>(name[i])) != 0;
        std::error_code removeError;
        if (ours && it->is_regular_file(removeError) && fs::remove(it->path(), removeError))
            kLog.fine("Removed the unfinished high score file " + name);
    }
}

void HighScoreManager::loadScores() {
    removeLeftoverPartialFiles();
    mHighScores.reset();
    sFileUnreadable = false;
    std::error_code ec;
    const bool present = std::filesystem::exists(kHighScoreFilename, ec);
    if (!present && !ec) return;
    try {
        if (ec) throw IOError(std::string("Could not open the highscore file: ") + ec.message());
        std::ifstream in(kHighScoreFilename, std::ios::binary);
        if (!in) throw IOError(std::string("Could not open the highscore file: ") + kHighScoreFilename);
        const int32_t version = tessara::util::DataInputStream(in).readInt();
        if (version != kFileVersion) {
            throw IOError("Highscore file version not recognized: " + std::to_string(version));
        }
        parseHighScoreFileVersion1(in);
        // Bytes after the last counted record would be lost by the next save: keep them aside.
        if (in.peek() != std::char_traits<char>::eof()) sFileUnreadable = true;
    } catch (const std::ios_base::failure& e) {
        // A failing read reaches us as the library's stream error; callers handle IOError.
        sFileUnreadable = true;
        throw IOError(std::string("Could not read the highscore file: ") + e.what());
    } catch (const std::exception&) {
        sFileUnreadable = true;
        throw;
    }
}

void HighScoreManager::parseHighScoreFileVersion1(std::istream& in) {
    const int32_t count = tessara::util::DataInputStream(in).readInt();
    if (count < 0) throw IOError("Highscore count not valid: " + std::to_string(count));
    // The count is not trusted for any allocation: records are read one by one, and a file
    // that ends before the count is reached stops with the records read so far.
    for (int32_t i = 0; i < count; ++i) addScore(HighScore::read(in));
}

void HighScoreManager::addScore(const HighScore& score) {
    if (!mHighScores) mHighScores.emplace();
    mHighScores->push_back(score);
}

void HighScoreManager::saveScores() {
    if (!mHighScores) return;
    if (mHighScores->size() > static_cast<size_t>(std::numeric_limits<int32_t>::max())) {
        throw IOError("Too many high scores to save: " + std::to_string(mHighScores->size()));
    }
    std::ostringstream data;
    tessara::util::DataOutputStream(data).writeInt(kFileVersion);
    tessara::util::DataOutputStream(data).writeInt(static_cast<int32_t>(mHighScores->size()));
    for (const HighScore& s : *mHighScores) s.write(data);

    removeLeftoverPartialFiles();
    std::string tempName = std::string(kHighScoreFilename) + kPartialSuffix + "XXXXXX";
    Fd fd(::mkstemp(tempName.data()));
    if (fd.get() < 0) throw IOError(std::string("Could not find the highscore file: ") + kHighScoreFilename);
    RemoveOnExit temp(tempName);
    struct stat old {};
    const mode_t mode = ::stat(kHighScoreFilename, &old) == 0 ? (old.st_mode & 07777) : 0644;
    ::fchmod(fd.get(), mode);
    writeAll(fd.get(), data.str(), "highscore file");
    fd.close();

    if (sFileUnreadable) keepUnreadableFile();
    if (::rename(tempName.c_str(), kHighScoreFilename) != 0) {
        throw IOError(std::string("Could not replace the highscore file: ") + errnoText(errno));
    }
    temp.release();
    sFileUnreadable = false;
    // Make the rename itself durable.
    Fd dir(::open(".", O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (dir.get() >= 0) ::fsync(dir.get());
}

void HighScoreManager::keepUnreadableFile() {
    const std::string base = std::string(kHighScoreFilename) + kUnreadableSuffix;
    for (int n = 0; n < 1000; ++n) {
        const std::string name = n == 0 ? base : base + "." + std::to_string(n);
        // A hard link keeps the old bytes under the new name while the file itself stays
        // in place until the new one replaces it.
        if (::link(kHighScoreFilename, name.c_str()) == 0) {
            kLog.warning("Kept the unreadable high score file as " + name);
            return;
        }
        if (errno == ENOENT) return;  // the file went away: nothing left to keep
        if (errno == EEXIST) continue;
        if (!copyToNewFile(kHighScoreFilename, name)) continue;
        kLog.warning("Kept the unreadable high score file as " + name);
        return;
    }
    throw IOError("Could not keep the unreadable highscore file: no free name");
}

const std::vector<HighScore>* HighScoreManager::getAllScores() { return mHighScores ? &*mHighScores : nullptr; }

void HighScoreManager::clearLatest() {
    if (!mHighScores) return;
    for (HighScore& s : *mHighScores) s.mLatest = false;
}

void HighScoreManager::uploadScore(const HighScore& score, const std::string& gameVersion) {
    kLog.fine("Uploading high score: " + score.toString());
    try {
        net::HttpsPost post(sHighScoreURL);
        post.addProperty("gameCode", std::to_string(kGameCode));
        post.addProperty("playerName", score.getUserName());
        post.addProperty("score", std::to_string(score.getTotalScore()));
        post.addProperty("level", std::to_string(score.getHighestLevel()));
        post.addProperty("scoreVersion", "1");
        post.addProperty("gameVersion", gameVersion);
        const std::string result = util::trim(post.performPost());
        if (result == "success") {
            kLog.fine("Upload success!");
        } else {
            kLog.warning("Highscore upload failure, result = " + result);
        }
    } catch (const std::exception& e) {
        kLog.warning("HighScore upload failure: " + describe(e));
    }
}

void HighScoreManager::processHighscore(const HighScore& score, bool cheated, const std::string& gameVersion) {
    if (cheated) {
        kLog.fine("No high scores for cheaters!");
        return;
    }
    try {
        addScore(score);
        saveScores();
    } catch (const IOError& e) {
        kLog.warning("Could not process high score: " + describe(e));
        return;
    }
    uploadScore(score, gameVersion);
}

const std::string& HighScoreManager::getHighScoreURL() { return sHighScoreURL; }

void HighScoreManager::setHighScoreURL(const std::string& url) { sHighScoreURL = url; }

void HighScoreManager::reset() {
    mHighScores.reset();
    sFileUnreadable = false;
}

}  // namespace quorvel::game::highscore
