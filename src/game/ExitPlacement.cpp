/*
 * Marks a generated maze's start and exit cells for one level. setMazeStartEnd checks the counts,
 * gathers one letter per exit (bonus exits add C letters; lost exits drop the highest codes),
 * sorts them, draws one exit type per letter, and ranks every cell by its path length from the
 * start at (0, 0). The first exit goes on the farthest cell; the others go on six evenly spaced
 * ranked positions just past the first third of the ranking.
 */
#include "game/ExitPlacement.h"

#include <algorithm>
#include <numeric>
#include <string>

#include "maze/MazeExitConstants.h"
#include "util/Errors.h"

namespace quorvel::game {

using maze::MazeExitConstants;

// Insertion sort, ascending; equal values keep their order.
void ExitPlacement::sort(std::vector<int32_t>& array) {
    for (size_t i = 1; i < array.size(); ++i) {
        int32_t v = array[i];
        size_t j = i;
        while (j > 0 && array[j - 1] > v) {
            array[j] = array[j - 1];
            --j;
        }
        array[j] = v;
    }
}

// The same insertion sort, descending.
void ExitPlacement::inversesort(std::vector<int32_t>& array) {
    for (size_t i = 1; i < array.size(); ++i) {
        int32_t v = array[i];
        size_t j = i;
        while (j > 0 && array[j - 1] < v) {
            array[j] = array[j - 1];
            --j;
        }
        array[j] = v;
    }
}

namespace {

// A group letter as the level table codes it; anything outside A to E counts as "none".
int32_t letterCode(int32_t letter) {
    // A code outside A to E becomes -1, which sorts before every letter and draws
    // EXIT_TYPE_DEFAULT.
    return letter >= MazeExitConstants::EXIT_TYPE_A && letter <= MazeExitConstants::EXIT_TYPE_E ? letter : -1;
}

// Group offset plus a random step; C always draws step 0.
int32_t drawExitType(int32_t letter, util::Random& random) {
    switch (letter) {
        case MazeExitConstants::EXIT_TYPE_A:
            return MazeExitConstants::EXIT_TYPE_A_OFFSET + random.nextInRange(0, 3);
        case MazeExitConstants::EXIT_TYPE_B:
            return MazeExitConstants::EXIT_TYPE_B_OFFSET + random.nextInRange(0, 5);
        case MazeExitConstants::EXIT_TYPE_C:
            return MazeExitConstants::EXIT_TYPE_C_OFFSET + random.nextInRange(0, 0);
        case MazeExitConstants::EXIT_TYPE_D:
            return MazeExitConstants::EXIT_TYPE_D_OFFSET + random.nextInRange(0, 2);
        case MazeExitConstants::EXIT_TYPE_E:
            return MazeExitConstants::EXIT_TYPE_E_OFFSET + random.nextInRange(0, 3);
        default:
            return MazeExitConstants::EXIT_TYPE_DEFAULT;
    }
}

// Flags the cell and registers it in the maze's list of end cells.
void markExit(maze::Maze& maze, maze::MazeCell* cell, int32_t type) {
    cell->setEnd(true);
    cell->setExitType(type);
    maze.addEndCell(cell);
}

}  // namespace

void ExitPlacement::setMazeStartEnd(maze::Maze& maze, int32_t level, int32_t numExits, int32_t bonusExits,
                                    const std::function<int32_t(int32_t i)>& exitLetterOf, util::Random& random) {
    const std::string where = "Level " + std::to_string(level) + ": ";
    if (maze.getTotalCells() < kMinimumCells) {
        throw ConfigurationError(where + "a maze of " + std::to_string(maze.getColumns()) + " x " +
                                 std::to_string(maze.getRows()) + " cells is too small for its exits (at least " +
                                 std::to_string(kMinimumCells) + " cells)");
    }
    // The checks run in this order, so a maze that is too small is reported before any bad count.
    if (numExits < 0) throw ConfigurationError(where + "negative exit count " + std::to_string(numExits));
    if (numExits == 0 && bonusExits <= 0) {
        throw ConfigurationError(where + "no exit letters while the bonus exits are " + std::to_string(bonusExits));
    }
    if (!exitLetterOf) throw NullError("setMazeStartEnd: no exit letter lookup");
    maze::MazeCell* start = maze.getCell(0, 0);
    if (start == nullptr) throw IllegalStateError("setMazeStartEnd: the maze is not generated");

    // Added in 64 bits so that large counts cannot overflow; a sum of zero or less still yields
    // one exit. For example, 3 exits with -1 bonus give 2, and 3 with -5 give 1.
    int64_t wanted = static_cast<int64_t>(numExits) + bonusExits;
    int32_t total = wanted <= 0 ? 1 : static_cast<int32_t>(std::min<int64_t>(wanted, INT32_MAX));

    std::vector<int32_t> letters;
    letters.reserve(static_cast<size_t>(total));
    if (bonusExits > 0) {
        // Extra exits granted by the previous level come as plain C exits.
        letters.assign(static_cast<size_t>(bonusExits), MazeExitConstants::EXIT_TYPE_C);
        // With a bonus, every letter is kept, so there are bonusExits + numExits letters in all.
        for (int32_t i = 0; i < numExits; ++i) letters.push_back(letterCode(exitLetterOf(i)));
    } else {
        // Lost exits drop the best letters: keep the worst `total` of them.
        std::vector<int32_t> all;
        all.reserve(static_cast<size_t>(numExits));
        // numExits is at least 1 here, since zero exits without a bonus was rejected, so `total`
        // never exceeds the letters gathered.
        for (int32_t i = 0; i < numExits; ++i) all.push_back(letterCode(exitLetterOf(i)));
        inversesort(all);
        // With the codes descending, the first `total` are the highest; -1 entries come last and
        // are dropped first.
        letters.assign(all.begin(), all.begin() + total);
    }
    // Sorting ascending fixes the order in which the random draws go to the letters; types[0], the
    // lowest code, goes on the farthest cell.
    sort(letters);

    std::vector<int32_t> types;
    types.reserve(letters.size());
    for (int32_t letter : letters) types.push_back(drawExitType(letter, random));

    start->setStart(true);
    maze.setStartCell(start);

    // Rank every cell by its distance from the start. A stable sort by length gives the order
    // of a sorted list under MazePathLengthComparator: equal lengths keep solveAllPaths' order.
    std::vector<maze::MazePath> paths = maze.solveAllPaths(start);
    std::vector<size_t> ranking(paths.size());
    std::iota(ranking.begin(), ranking.end(), size_t{0});
    std::stable_sort(ranking.begin(), ranking.end(),
                     [&](size_t a, size_t b) { return paths[a].getPathLength() < paths[b].getPathLength(); });
    auto endCellAt = [&](size_t position) {
        // A position past the ranking throws IndexError instead of reading out of bounds.
        if (position >= ranking.size()) {
            throw IndexError("exit position " + std::to_string(position) + " outside " +
                             std::to_string(ranking.size()));
        }
        return paths[ranking[position]].getLastCell();
    };

    const size_t n = ranking.size();
    // The last ranked cell, the one farthest from the start.
    markExit(maze, endCellAt(n - 1), types[0]);

    const size_t q = n / 3;
    const size_t s = q / 7;
    size_t positions[6];
    // With 49 ranked cells, q = 16 and s = 2, which gives positions 15, 18, 21, 24, 27 and 30.
    for (size_t k = 0; k < 6; ++k) positions[k] = q - 1 + k * (s + 1);
    // Only the first `placed` types are placed: the farthest cell plus one for each j from 2 to
    // placed; any further letters are not placed.
    const int32_t placed = std::min(total, kMaxExits);
    for (int32_t j = 2; j <= placed; ++j) {
        // Exit 2 takes the farthest ranked position, exit 7 the nearest.
        markExit(maze, endCellAt(positions[static_cast<size_t>(7 - j)]), types[static_cast<size_t>(j - 1)]);
    }
}

}  // namespace quorvel::game
