#pragma once
// A command line run through the shell, as a sysop types it, for the tests of
// the command-line tools: its exit status and what it wrote to standard
// output (a command that wants its errors too ends in "2>&1").

#include <sys/wait.h>

#include <cstdio>
#include <string>

namespace zelmora::test {

struct ShellResult {
    int status = -1;  // -1: it did not start, or did not end by exiting
    std::string text;
};

inline ShellResult run_shell(const std::string& command) {
    ShellResult result;
    FILE* pipe = ::popen(command.c_str(), "r");
    if (pipe == nullptr) return result;
    char buffer[4096];
    std::size_t n;
    while ((n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0)
        result.text.append(buffer, n);
    const int status = ::pclose(pipe);
    result.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return result;
}

}  // namespace zelmora::test
