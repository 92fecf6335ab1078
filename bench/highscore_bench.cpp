// Loading and saving high-score tables, against the floor for the same bytes.
//
// A small table (50 records, as a player has after some evenings) and a full one, at the byte
// limit (906,876 records with 27-byte names). The game's part is what a game end costs: the
// start-up's load, then one more score saved (into the full table, which then leaves out its
// lowest-ranked entry). The floor is what any program must do with those bytes: read the file,
// write them to a new file, make it durable and rename it over the table (which frees the old
// file; a rename to a name not in use, which does not, is shown beside it). Each is timed in a fresh process of its
// own (this program run again), as a program starting up, and the pages of memory it first touches
// are counted (minor page faults); the two sides take turns, and the best of each is compared.
// Then each speed-up of the large table is switched off in turn, to show its share.
//   highscore_bench [runs]
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <filesystem>
#include <string>
#include <vector>

#include "game/highscore/HighScore.h"
#include "game/highscore/HighScoreManager.h"
#if __has_include("game/highscore/TableFile.h") && __has_include("support/StreamTableReader.h")
#define QUORVEL_BENCH_SHARES 1
#include "game/highscore/TableFile.h"
#include "game/highscore/TableRecords.h"
#include "support/StreamTableReader.h"
#endif

namespace {

using quorvel::game::highscore::HighScore;
using quorvel::game::highscore::HighScoreManager;
using Clock = std::chrono::steady_clock;

constexpr size_t kFigures = 3;
using Figures = std::array<double, kFigures>;

void fail(const std::string& what) {
    std::fprintf(stderr, "highscore_bench: %s\n", what.c_str());
    std::exit(1);
}

std::string be32(uint32_t v) {
    return {static_cast<char>(v >> 24), static_cast<char>(v >> 16), static_cast<char>(v >> 8), static_cast<char>(v)};
}

// A table of `count` records with names "player<i>" filled up to `nameBytes` (none shorter than
// the number) and varied totals.
std::string table(int32_t count, size_t nameBytes) {
    std::string bytes = be32(1) + be32(static_cast<uint32_t>(count));
    bytes.reserve(bytes.size() + size_t(count) * (10 + nameBytes));
    uint32_t seed = 12345;
    for (int32_t i = 0; i < count; ++i) {
        std::string name = "player" + std::to_string(i);
        if (name.size() < nameBytes) name.resize(nameBytes, 'x');
        bytes += static_cast<char>(name.size() >> 8);
        bytes += static_cast<char>(name.size());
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

long pagesTouched() {
    rusage usage{};
    ::getrusage(RUSAGE_SELF, &usage);
    return usage.ru_minflt;
}

// The measuring side, in a fresh process: `what` and its arguments; gives up to three figures.
Figures measure(const std::vector<std::string>& args) {
    const std::string& what = args.at(0);
    if (what == "floor") {
        // Read the table, write its bytes to a new file, make that durable, rename it over the
        // table, as a save must (or, with "new-name", to a name not in use, which spares freeing
        // the old file).
        const bool newName = std::find(args.begin(), args.end(), "new-name") != args.end();
        const long pages = pagesTouched();
        const auto start = Clock::now();
        writeDurably("copy.dat.new", readAll(HighScoreManager::kHighScoreFilename));
        if (::rename("copy.dat.new", newName ? "copy.dat" : HighScoreManager::kHighScoreFilename) != 0)
            fail("cannot rename");
        if (std::find(args.begin(), args.end(), "sync-folder") != args.end()) {
            // The rename made durable too, as a save does.
            const int folder = ::open(".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
            if (folder < 0 || ::fsync(folder) != 0) fail("cannot sync the folder");
            ::close(folder);
        }
        const double ms = msSince(start);
        return {ms, double(pagesTouched() - pages), 0};
    }
    if (what == "game") {
        // Load the table as at start-up, then save one more score into it.
        const size_t expected = std::stoul(args.at(1));
        const HighScore score(std::string(std::stoul(args.at(2)), 'n'), std::stoi(args.at(3)), 12);
#ifdef QUORVEL_BENCH_SHARES
        for (size_t i = 4; i < args.size(); ++i) {
            if (args[i] == "no-huge-pages") quorvel::game::highscore::TableFile::speedUps.hugePages = false;
            if (args[i] == "no-known-table") quorvel::game::highscore::TableFile::speedUps.knownTable = false;
        }
#endif
        HighScoreManager::reset();
        const long pages = pagesTouched();
        const auto start = Clock::now();
        HighScoreManager::loadScores();
        const double load = msSince(start);
        HighScoreManager::addScore(score);
        const auto saving = Clock::now();
        HighScoreManager::saveScores();
        const double save = msSince(saving);
        const double touched = double(pagesTouched() - pages);
        if (expected && HighScoreManager::getAllScores()->size() != expected) fail("the save did not keep the table");
        return {load, save, touched};
    }
    if (what == "load") {
        HighScoreManager::reset();
        const auto start = Clock::now();
        HighScoreManager::loadScores();
        return {msSince(start), 0, 0};
    }
#ifdef QUORVEL_BENCH_SHARES
    if (what == "records") {
        // The table's records read from its bytes in memory: the direct reader, then the plain
        // one, a record at a time through the data stream.
        const std::string bytes = readAll(HighScoreManager::kHighScoreFilename).substr(8);
        const auto count = int32_t(std::stol(args.at(1)));
        std::vector<HighScore> direct, plain;
        direct.reserve(size_t(count));
        plain.reserve(size_t(count));
        auto start = Clock::now();
        quorvel::game::highscore::TableRecords::read(bytes, count, direct);
        const double directMs = msSince(start);
        start = Clock::now();
        quorvel::test::readThroughStream(bytes, count, plain);
        return {directMs, msSince(start), 0};
    }
#endif
    fail("unknown measurement " + what);
    return {};
}

// Runs this program again to measure `args` in a fresh process.
Figures inFreshProcess(const std::vector<std::string>& args) {
    int out[2];
    if (::pipe(out) != 0) fail("no pipe");
    const pid_t child = ::fork();
    if (child < 0) fail("cannot fork");
    if (child == 0) {
        ::close(out[0]);
        std::vector<std::string> all = {"highscore_bench", "--measure", std::to_string(out[1])};
        all.insert(all.end(), args.begin(), args.end());
        std::vector<char*> argv;
        for (std::string& a : all) argv.push_back(a.data());
        argv.push_back(nullptr);
        ::execv("/proc/self/exe", argv.data());
        ::_exit(127);
    }
    ::close(out[1]);
    Figures figures{};
    const bool got = ::read(out[0], figures.data(), sizeof figures) == ssize_t(sizeof figures);
    ::close(out[0]);
    int status = 0;
    ::waitpid(child, &status, 0);
    if (!got || !WIFEXITED(status) || WEXITSTATUS(status) != 0) fail("a measuring process failed");
    return figures;
}

double best(const std::vector<double>& v) { return *std::min_element(v.begin(), v.end()); }
double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

struct Sides {
    std::vector<double> floor, floorPages, newNameFloor, syncedFloor, load, save, total, pages, ratio;
};

// The floor and the game in turns on the table `bytes`, `runs` times; `gameArgs` after "game".
Sides compare(const std::string& bytes, int runs, const std::vector<std::string>& gameArgs) {
    Sides s;
    for (int run = 0; run < runs; ++run) {
        writeDurably(HighScoreManager::kHighScoreFilename, bytes);
        const Figures f = inFreshProcess({"floor"});
        writeDurably(HighScoreManager::kHighScoreFilename, bytes);
        s.newNameFloor.push_back(inFreshProcess({"floor", "new-name"})[0]);
        std::filesystem::remove("copy.dat");
        writeDurably(HighScoreManager::kHighScoreFilename, bytes);
        s.syncedFloor.push_back(inFreshProcess({"floor", "sync-folder"})[0]);
        writeDurably(HighScoreManager::kHighScoreFilename, bytes);
        std::vector<std::string> args = {"game"};
        args.insert(args.end(), gameArgs.begin(), gameArgs.end());
        const Figures g = inFreshProcess(args);
        s.floor.push_back(f[0]);
        s.floorPages.push_back(f[1]);
        s.load.push_back(g[0]);
        s.save.push_back(g[1]);
        s.total.push_back(g[0] + g[1]);
        s.pages.push_back(g[2]);
        s.ratio.push_back(s.total.back() / s.floor.back());
    }
    return s;
}

void print(const char* what, size_t bytes, const Sides& s) {
    std::printf("%s (%zu bytes), best of %zu runs (median):\n", what, bytes, s.floor.size());
    std::printf("  floor (read, write to a new file, fsync, rename over the table) %8.2f ms (%.2f), %5.0f pages\n",
                best(s.floor), median(s.floor), best(s.floorPages));
    std::printf("  the same, renamed to a name not in use                         %8.2f ms (%.2f)\n",
                best(s.newNameFloor), median(s.newNameFloor));
    std::printf("  the same, the folder synced after the rename                   %8.2f ms (%.2f)\n",
                best(s.syncedFloor), median(s.syncedFloor));
    std::printf(
        "  load and save one more score                                   %8.2f ms (%.2f), %5.0f pages (load %.2f, "
        "save %.2f)\n",
        best(s.total), median(s.total), best(s.pages), best(s.load), best(s.save));
    std::printf("  ratio of the bests %.2f x the floor; within a run best %.2f, median %.2f; %.0f pages beyond it\n",
                best(s.total) / best(s.floor), best(s.ratio), median(s.ratio), best(s.pages) - best(s.floorPages));
    std::printf("  ratio of the bests to the floor renamed to a name not in use %.2f x, to the one synced %.2f x\n",
                best(s.total) / best(s.newNameFloor), best(s.total) / best(s.syncedFloor));
}

}  // namespace

int main(int argc, char** argv) {
    if (argc > 2 && std::strcmp(argv[1], "--measure") == 0) {
        const int out = std::atoi(argv[2]);
        try {
            const Figures figures = measure(std::vector<std::string>(argv + 3, argv + argc));
            return ::write(out, figures.data(), sizeof figures) == ssize_t(sizeof figures) ? 0 : 1;
        } catch (const std::exception& e) {
            fail(e.what());
        }
    }
    const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 5;
    try {
        char dirTemplate[] = "highscore_bench.XXXXXX";
        if (!::mkdtemp(dirTemplate)) fail("cannot make a folder here");
        const std::filesystem::path dir = std::filesystem::absolute(dirTemplate);
        std::filesystem::current_path(dir);

        // 50 records of 7- and 8-byte names: 898 bytes.
        const std::string small = table(50, 0);
        print("small table, 50 records", small.size(), compare(small, 4 * runs, {"51", "11", "50000"}));

        // 8 + 906,876 x 37 bytes: 12 bytes below the limit, so one more score leaves one out.
        const std::string full = table(906876, 27);
        if (int64_t(full.size()) > HighScoreManager::kMaxFileBytes) fail("the table is beyond the limit");
        const Sides withAll = compare(full, runs, {"906876", "11", "50000"});
        print("full table", full.size(), withAll);

#ifdef QUORVEL_BENCH_SHARES
        // Each speed-up switched off in turn: what the load and save cost without it.
        std::printf("each speed-up's share of the full table's load and save (best of %d):\n", runs);
        for (const char* without : {"no-huge-pages", "no-known-table"}) {
            const Sides s = compare(full, runs, {"906876", "11", "50000", without});
            std::printf("  %-15s load and save %7.1f ms (load %.1f, save %.1f), %.2f x the floor: +%.1f ms\n", without,
                        best(s.total), best(s.load), best(s.save), best(s.total) / best(s.floor),
                        best(s.total) - best(withAll.total));
        }
        writeDurably(HighScoreManager::kHighScoreFilename, full);
        std::vector<double> direct, plain;
        for (int run = 0; run < std::min(runs, 3); ++run) {
            const Figures f = inFreshProcess({"records", "906876"});
            direct.push_back(f[0]);
            plain.push_back(f[1]);
        }
        std::printf("  the records from memory: direct reader %.1f ms, through the data stream %.1f ms: +%.1f ms\n",
                    best(direct), best(plain), best(plain) - best(direct));
#endif

        // A name of the longest length a record holds, saved into the full table: some 1,800 of
        // the lowest-ranked entries make room for it.
        std::vector<double> longName;
        for (int run = 0; run < std::min(runs, 3); ++run) {
            writeDurably(HighScoreManager::kHighScoreFilename, full);
            longName.push_back(inFreshProcess({"game", "0", "65535", "99999"})[1]);
        }
        std::printf("  save of a 65,535-byte name into it       %8.1f ms  (best of %zu)\n", best(longName),
                    longName.size());

        // Start-up with the most records a table may hold.
        writeDurably(HighScoreManager::kHighScoreFilename, table(HighScoreManager::kMaxScores, 20));
        std::vector<double> startLoads;
        for (int run = 0; run < std::min(runs, 3); ++run) startLoads.push_back(inFreshProcess({"load"})[0]);
        std::printf("  load of 1,000,000 records (20-byte names) %7.1f ms  (best of %zu)\n", best(startLoads),
                    startLoads.size());

        std::filesystem::current_path(dir.parent_path());
        std::filesystem::remove_all(dir);
    } catch (const std::exception& e) {
        fail(e.what());
    }
    return 0;
}
