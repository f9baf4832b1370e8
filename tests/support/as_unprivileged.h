#pragma once
// Runs a piece of a test as a user without privileges. Root reads and writes
// everything, so a test of what the nightly user may not do proves nothing
// when the suite runs as root (as it does in CI): there the piece runs in a
// child that has given up root for the unprivileged user 65534 ("nobody"),
// and the text it returns comes back through a pipe. Run by anyone else, the
// piece runs in place. The directories on the way must be open to that user:
// open_to_others() opens a scratch directory for it.

#include <grp.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace zelmora::test {

inline constexpr ::uid_t unprivileged_id = 65534;

inline std::string as_unprivileged_user(const std::function<std::string()>& piece) {
    if (::geteuid() != 0) return piece();
    int ends[2];
    if (::pipe(ends) != 0) {
        ADD_FAILURE() << "no pipe for the unprivileged child";
        return {};
    }
    const ::pid_t child = ::fork();
    if (child == 0) {
        ::close(ends[0]);
        if (::setgroups(0, nullptr) != 0 || ::setgid(unprivileged_id) != 0 ||
            ::setuid(unprivileged_id) != 0) {
            ::_exit(3);
        }
        const std::string answer = piece();
        std::size_t sent = 0;
        while (sent < answer.size()) {
            const ::ssize_t n = ::write(ends[1], answer.data() + sent, answer.size() - sent);
            if (n <= 0) ::_exit(4);
            sent += static_cast<std::size_t>(n);
        }
        ::_exit(0);
    }
    ::close(ends[1]);
    std::string answer;
    char buffer[4096];
    for (::ssize_t n; (n = ::read(ends[0], buffer, sizeof buffer)) > 0;) {
        answer.append(buffer, static_cast<std::size_t>(n));
    }
    ::close(ends[0]);
    int status = 0;
    ::waitpid(child, &status, 0);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        ADD_FAILURE() << "the unprivileged child ended with status " << status;
    }
    return answer;
}

// A scratch directory is made for its owner alone; the unprivileged user
// must at least pass through it.
inline void open_to_others(const std::string& directory) {
    ASSERT_EQ(::chmod(directory.c_str(), 0755), 0) << directory;
}

}  // namespace zelmora::test
