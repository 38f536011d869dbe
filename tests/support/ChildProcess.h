// ChildProcess: the player-level tests start the real `varnix` (and helper programs) as
// child processes with their standard output and error in files, and wait for them with
// or without a time limit. The test that starts a child owns it and waits for it.
#pragma once

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace TestSupport {

// Variables set in the child only.
using ChildEnv = std::vector<std::pair<std::string, std::string>>;

// Starts `program` (a path, or a name looked up on PATH) with `args`.
inline pid_t Spawn(const std::string& program, const std::vector<std::string>& args, const std::filesystem::path& out,
                   const std::filesystem::path& err, const ChildEnv& env = {}) {
    pid_t pid = fork();
    if (pid == 0) {
        freopen(out.c_str(), "w", stdout);
        freopen(err.c_str(), "w", stderr);
        for (const auto& [name, value] : env) setenv(name.c_str(), value.c_str(), 1);
        std::vector<std::string> copy = args;
        std::string bin = program;
        std::vector<char*> argv{bin.data()};
        for (auto& a : copy) argv.push_back(a.data());
        argv.push_back(nullptr);
        execvp(bin.c_str(), argv.data());
        _exit(127);
    }
    return pid;
}

// The exit status, or 128 + the signal that ended it. A child that runs on for five minutes
// (a player waiting for an answer no test gives) is killed, so the test fails instead of hanging.
inline int Wait(pid_t pid) {
    int status = 0;
    auto until = std::chrono::steady_clock::now() + std::chrono::minutes(5);
    while (pid > 0 && waitpid(pid, &status, WNOHANG) == 0) {
        if (std::chrono::steady_clock::now() >= until) {
            kill(pid, SIGKILL);
            waitpid(pid, &status, 0);
            break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

// Waits at most `seconds`, then kills; the status, or -1 when it had to be killed.
inline int WaitAtMost(pid_t pid, double seconds) {
    auto until = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (std::chrono::steady_clock::now() < until) {
        int status = 0;
        if (waitpid(pid, &status, WNOHANG) == pid)
            return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    if (pid > 0) kill(pid, SIGKILL);
    Wait(pid);
    return -1;
}

#ifdef VARNIX_BINARY
inline pid_t SpawnVarnix(const std::vector<std::string>& args, const std::filesystem::path& out,
                         const std::filesystem::path& err, const ChildEnv& env = {}) {
    return Spawn(VARNIX_BINARY, args, out, err, env);
}

// Runs `varnix` with `args` to its end; its exit status.
inline int RunVarnix(const std::vector<std::string>& args, const std::filesystem::path& out,
                     const std::filesystem::path& err) {
    return Wait(SpawnVarnix(args, out, err));
}
#endif

}  // namespace TestSupport
