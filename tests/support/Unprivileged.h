#pragma once
#include <sys/types.h>

#include <functional>
#include <optional>
#include <string>
#include <utility>

namespace quorvel::test {

// Someone the file permissions hold (root passes them all): "nobody" when the tests run as root,
// else the user running them; none when there is no such user.
std::optional<std::pair<uid_t, gid_t>> unprivilegedUser();

// Runs `body` in a child process as `user` and returns what it gave; none when the child could not
// be started, could not take on that user or did not end normally.
std::optional<std::string> runAsUser(std::pair<uid_t, gid_t> user, const std::function<std::string()>& body);

}  // namespace quorvel::test
