#pragma once

// Permission checks as an ordinary user meets them. The tests may run as root, whose rights
// pass every mode bit; these run a piece of a test in a child process that has given them up.

#include <grp.h>
#include <pwd.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <functional>

namespace kaln::test {

// The account the child becomes when the tests run as root.
inline uid_t ordinaryUserId() {
    const passwd* nobody = ::getpwnam("nobody");
    return nobody ? nobody->pw_uid : 65534;
}
inline gid_t ordinaryGroupId() {
    const passwd* nobody = ::getpwnam("nobody");
    return nobody ? nobody->pw_gid : 65534;
}

// Hands `path` to the ordinary user (when running as root), so that the child may write in
// a folder of the test.
inline bool giveToOrdinaryUser(const std::filesystem::path& path) {
    return ::geteuid() != 0 || ::chown(path.c_str(), ordinaryUserId(), ordinaryGroupId()) == 0;
}

// Runs `body` in a forked child as the ordinary user and returns its result (0 to 124); 125
// when the child could not give up its rights, -1 when it did not exit. GoogleTest's checks
// do not reach back from the child, so `body` reports through its result.
inline int runAsOrdinaryUser(const std::function<int()>& body) {
    const pid_t child = ::fork();
    if (child == 0) {
        if (::geteuid() == 0 && (::setgroups(0, nullptr) != 0 || ::setgid(ordinaryGroupId()) != 0 ||
                                 ::setuid(ordinaryUserId()) != 0 || ::geteuid() == 0))
            ::_exit(125);
        ::_exit(body());
    }
    if (child < 0)
        return -1;
    int status = 0;
    if (::waitpid(child, &status, 0) != child || !WIFEXITED(status))
        return -1;
    return WEXITSTATUS(status);
}

} // namespace kaln::test
