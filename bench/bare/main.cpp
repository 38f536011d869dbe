// The start-up benchmark's yardstick: a program that loads the same shared libraries as the
// player and does nothing, so what the player spends beyond it is its own start-up.
//
// Given a command, it runs that and prints the command's peak resident memory ("peak_kib N"
// on standard error): a program started straight from a large process (the benchmark's)
// would report that process's peak as its own.
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>

int main(int argc, char** argv) {
    if (argc < 2) return 0;
    pid_t pid = fork();
    if (pid == 0) {
        execv(argv[1], argv + 1);
        _exit(127);
    }
    int status = 0;
    rusage usage{};
    if (pid < 0 || wait4(pid, &status, 0, &usage) != pid) return 1;
    std::fprintf(stderr, "peak_kib %ld\n", usage.ru_maxrss);
    return WIFEXITED(status) ? WEXITSTATUS(status) : 1;
}
