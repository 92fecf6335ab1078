// Loading and saving a full high-score table, against the floor for the same bytes.
//
// The table is at the byte limit: 906,876 records with 27-byte names. The game's part is what a
// game end on such a table costs: the start-up's load, then one more score saved (which leaves out
// the lowest-ranked one). The floor is what any program must do with those bytes: read the file,
// write them to a new file and make it durable. The two are timed in turns in the same run, in a
// fresh folder beside the working directory's; the best of each is compared. Each is timed in a
// process of its own, as a program starting up: memory an earlier run freed would otherwise be
// handed out again without the cost of first touching it, to one side and not the other.
//   highscore_bench [runs]
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "game/highscore/HighScore.h"
#include "game/highscore/HighScoreManager.h"

namespace {

using quorvel::game::highscore::HighScore;
using quorvel::game::highscore::HighScoreManager;
using Clock = std::chrono::steady_clock;

void fail(const std::string& what) {
    std::fprintf(stderr, "highscore_bench: %s\n", what.c_str());
    std::exit(1);
}

std::string be32(uint32_t v) {
    return {static_cast<char>(v >> 24), static_cast<char>(v >> 16), static_cast<char>(v >> 8), static_cast<char>(v)};
}

// A table of `count` records with names of `nameBytes` ASCII letters and digits and varied totals.
std::string table(int32_t count, size_t nameBytes) {
    std::string bytes = be32(1) + be32(static_cast<uint32_t>(count));
    bytes.reserve(bytes.size() + size_t(count) * (10 + nameBytes));
    uint32_t seed = 12345;
    for (int32_t i = 0; i < count; ++i) {
        std::string name = "player" + std::to_string(i);
        name.resize(nameBytes, 'x');
        bytes += static_cast<char>(nameBytes >> 8);
        bytes += static_cast<char>(nameBytes);
        bytes += name;
        seed = seed * 1103515245u + 12345u;
        bytes += be32((seed >> 8) % 100000);
        bytes += be32(1 + i % 50);
    }
    return bytes;
}

void writeDurably(const std::string& path, const std::string& bytes) {
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) fail("cannot write " + path);
    for (size_t done = 0; done < bytes.size();) {
        const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n <= 0) fail("cannot write " + path);
        done += size_t(n);
    }
    if (::fsync(fd) != 0 || ::close(fd) != 0) fail("cannot write " + path);
}

std::string readAll(const std::string& path) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) fail("cannot read " + path);
    struct stat st {};
    ::fstat(fd, &st);
    std::string bytes(size_t(st.st_size), '\0');
    for (size_t done = 0; done < bytes.size();) {
        const ssize_t n = ::read(fd, bytes.data() + done, bytes.size() - done);
        if (n <= 0) fail("cannot read " + path);
        done += size_t(n);
    }
    ::close(fd);
    return bytes;
}

double msSince(Clock::time_point start) {
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

// Runs `measure` in a child process and gives the figures it returns.
template <size_t N>
std::array<double, N> inChild(const std::function<std::array<double, N>()>& measure) {
    int out[2];
    if (::pipe(out) != 0) fail("no pipe");
    const pid_t child = ::fork();
    if (child < 0) fail("cannot fork");
    if (child == 0) {
        ::close(out[0]);
        int status = 0;
        try {
            const std::array<double, N> figures = measure();
            status = ::write(out[1], figures.data(), sizeof figures) == ssize_t(sizeof figures) ? 0 : 1;
        } catch (const std::exception& e) {
            std::fprintf(stderr, "highscore_bench: %s\n", e.what());
            status = 1;
        }
        ::_exit(status);
    }
    ::close(out[1]);
    std::array<double, N> figures{};
    const bool got = ::read(out[0], figures.data(), sizeof figures) == ssize_t(sizeof figures);
    ::close(out[0]);
    int status = 0;
    ::waitpid(child, &status, 0);
    if (!got || !WIFEXITED(status) || WEXITSTATUS(status) != 0) fail("a measuring process failed");
    return figures;
}

// The floor: read the table, write its bytes to a new file, make that durable.
double floorRun() {
    const auto ms = inChild<1>([] {
        const auto start = Clock::now();
        writeDurably("copy.dat", readAll(HighScoreManager::kHighScoreFilename));
        return std::array<double, 1>{msSince(start)};
    })[0];
    std::filesystem::remove("copy.dat");
    return ms;
}

struct GameTimes {
    double load;
    double save;
};

// The game: load the table as at start-up, then save one more score into it. Fails unless the
// table stays full.
GameTimes gameRun(const HighScore& score, size_t expectedScores) {
    const auto t = inChild<2>([&] {
        HighScoreManager::reset();
        const auto start = Clock::now();
        HighScoreManager::loadScores();
        const double load = msSince(start);
        HighScoreManager::addScore(score);
        const auto saving = Clock::now();
        HighScoreManager::saveScores();
        const double save = msSince(saving);
        if (expectedScores && HighScoreManager::getAllScores()->size() != expectedScores)
            fail("the save did not keep the table full");
        return std::array<double, 2>{load, save};
    });
    return {t[0], t[1]};
}

}  // namespace

int main(int argc, char** argv) {
    const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 5;
    try {
        char dirTemplate[] = "highscore_bench.XXXXXX";
        if (!::mkdtemp(dirTemplate)) fail("cannot make a folder here");
        const std::filesystem::path dir = std::filesystem::absolute(dirTemplate);
        std::filesystem::current_path(dir);

        // 8 + 906,876 x 37 bytes: 12 bytes below the limit, so one more score leaves one out.
        const std::string full = table(906876, 27);
        if (int64_t(full.size()) > HighScoreManager::kMaxFileBytes) fail("the table is beyond the limit");
        const HighScore newScore("a new score", 50000, 12);

        std::vector<double> floors, totals, loads, saves;
        for (int run = 0; run < runs; ++run) {
            writeDurably(HighScoreManager::kHighScoreFilename, full);
            floors.push_back(floorRun());
            writeDurably(HighScoreManager::kHighScoreFilename, full);
            const GameTimes t = gameRun(newScore, 906876);
            loads.push_back(t.load);
            saves.push_back(t.save);
            totals.push_back(t.load + t.save);
            std::printf("run %d: floor %7.1f ms, load and save %7.1f ms (load %6.1f, save %6.1f): %.2f x\n", run + 1,
                        floors.back(), totals.back(), t.load, t.save, totals.back() / floors.back());
        }
        const auto best = [](const std::vector<double>& v) { return *std::min_element(v.begin(), v.end()); };
        std::printf("full table (%zu bytes), best of %d runs:\n", full.size(), runs);
        std::printf("  floor (read, write to a new file, fsync) %8.1f ms\n", best(floors));
        std::printf("  load and save one more score             %8.1f ms  (load %.1f, save %.1f)\n", best(totals),
                    best(loads), best(saves));
        std::vector<double> ratios;
        for (size_t i = 0; i < totals.size(); ++i) ratios.push_back(totals[i] / floors[i]);
        std::sort(ratios.begin(), ratios.end());
        std::printf("  ratio of the bests                       %8.2f x the floor\n", best(totals) / best(floors));
        std::printf("  ratio within a run: best %.2f, median %.2f\n", ratios.front(), ratios[ratios.size() / 2]);

        // A name of the longest length a record holds, saved into the full table: some 1,800 of
        // the lowest-ranked entries make room for it.
        std::vector<double> longName;
        for (int run = 0; run < std::min(runs, 3); ++run) {
            writeDurably(HighScoreManager::kHighScoreFilename, full);
            longName.push_back(gameRun(HighScore(std::string(65535, 'n'), 99999, 50), 0).save);
        }
        std::printf("  save of a 65,535-byte name into it       %8.1f ms  (best of %zu)\n", best(longName),
                    longName.size());

        // Start-up with the most records a table may hold.
        writeDurably(HighScoreManager::kHighScoreFilename, table(HighScoreManager::kMaxScores, 20));
        std::vector<double> startLoads;
        for (int run = 0; run < std::min(runs, 3); ++run) {
            startLoads.push_back(inChild<1>([] {
                HighScoreManager::reset();
                const auto start = Clock::now();
                HighScoreManager::loadScores();
                return std::array<double, 1>{msSince(start)};
            })[0]);
        }
        std::printf("  load of 1,000,000 records (20-byte names) %7.1f ms  (best of %zu)\n", best(startLoads),
                    startLoads.size());

        std::filesystem::current_path(dir.parent_path());
        std::filesystem::remove_all(dir);
    } catch (const std::exception& e) {
        fail(e.what());
    }
    return 0;
}
