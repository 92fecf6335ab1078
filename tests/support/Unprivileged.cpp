/*
 * Lets tests run code as a user to whom file permissions apply. unprivilegedUser picks the current
 * user, or "nobody" under root. runAsUser forks a child that drops to that user, runs the body and
 * sends its text over a pipe, which the parent reads to the end before reaping the child.
 */
#include "support/Unprivileged.h"

#include <fcntl.h>
#include <grp.h>
#include <pwd.h>
#include <sys/wait.h>
#include <unistd.h>

namespace quorvel::test {

std::optional<std::pair<uid_t, gid_t>> unprivilegedUser() {
    // Not root, so the current ids are already checked by permissions.
    if (geteuid() != 0) return std::make_pair(geteuid(), getegid());
    const passwd* pw = getpwnam("nobody");
    // A "nobody" mapped to uid 0 would bypass permission checks like root, so it counts as no
    // user.
    if (!pw || pw->pw_uid == 0) return std::nullopt;
    return std::make_pair(pw->pw_uid, pw->pw_gid);
}

std::optional<std::string> runAsUser(std::pair<uid_t, gid_t> user, const std::function<std::string()>& body) {
    int out[2];
    // O_CLOEXEC keeps the pipe ends out of any program the body executes.
    if (pipe2(out, O_CLOEXEC) != 0) return std::nullopt;
    const pid_t child = fork();
    if (child < 0) {
        ::close(out[0]);
        ::close(out[1]);
        return std::nullopt;
    }
    if (child == 0) {
        ::close(out[0]);
        constexpr int kCannotDrop = 3;
        // Groups go first, then gid before uid, because once setuid has dropped root the gid can
        // no longer be changed.
        if (geteuid() == 0 && (setgroups(0, nullptr) != 0 || setgid(user.second) != 0 || setuid(user.first) != 0))
            _exit(kCannotDrop);
        const std::string text = body();
        (void)!::write(out[1], text.data(), text.size());
        _exit(0);
    }
    ::close(out[1]);
    std::string text;
    char buf[512];
    // End-of-file only comes once every write end is closed, which is why the parent closed its
    // own copy before this loop.
    for (ssize_t n; (n = ::read(out[0], buf, sizeof buf)) > 0;) text.append(buf, size_t(n));
    ::close(out[0]);
    int status = 0;
    waitpid(child, &status, 0);
    // A signal, exit code 3 or any other nonzero exit gives none, even if some text arrived.
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) return std::nullopt;
    return text;
}

}  // namespace quorvel::test
