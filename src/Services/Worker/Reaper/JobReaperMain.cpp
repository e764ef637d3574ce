// tarbik-reaper: runs one worker job's agent and makes sure nothing it started outlives it.
//
//   tarbik-reaper PARENT_PID PROGRAM [ARGUMENT...]
//
// A process group is not enough for that: an agent's helper may start a session of its own
// (setsid) and leave the group, and once its parent ends it is re-parented away from the job. This
// small program marks itself a child subreaper, so every orphan of the job's tree becomes its
// child instead of init's, starts the agent, and when the agent ends (or the pet asks it to stop
// with SIGTERM, or the pet goes away) it kills every process still below it, parents first, and
// reaps them until none is left. It then ends the way the agent ended: the same exit status, or
// the same signal.
//
// Plain C++ and system calls only: it starts in a few milliseconds and costs almost no memory.

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include <dirent.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

extern char** environ;

namespace {

volatile sig_atomic_t reaperStopAsked = 0;

void reaperOnStop(int) { reaperStopAsked = 1; }

// Every process's parent, read from /proc/<pid>/stat.
std::map<pid_t, std::vector<pid_t>> reaperChildren() {
    std::map<pid_t, std::vector<pid_t>> children;
    DIR* proc = ::opendir("/proc");
    if (!proc) return children;
    while (dirent* entry = ::readdir(proc)) {
        char* end = nullptr;
        const long pid = std::strtol(entry->d_name, &end, 10);
        if (pid <= 0 || !end || *end != '\0') continue;
        const std::string path = std::string("/proc/") + entry->d_name + "/stat";
        const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
        if (fd < 0) continue;
        char buf[1024];
        const ssize_t n = ::read(fd, buf, sizeof buf - 1);
        ::close(fd);
        if (n <= 0) continue;
        buf[n] = '\0';
        // The command name may hold spaces and parentheses: the fields start after the last ")".
        const char* close = std::strrchr(buf, ')');
        if (!close || close[1] == '\0' || close[2] == '\0') continue;
        char state = 0;
        long ppid = 0;
        if (std::sscanf(close + 2, "%c %ld", &state, &ppid) != 2) continue;
        children[pid_t(ppid)].push_back(pid_t(pid));
    }
    ::closedir(proc);
    return children;
}

// Parents first: a stopped parent can start no new child while its own are being killed.
void reaperKillBelow(pid_t pid, const std::map<pid_t, std::vector<pid_t>>& children, int depth) {
    if (depth > 128) return;
    const auto it = children.find(pid);
    if (it == children.end()) return;
    for (pid_t child : it->second) {
        ::kill(child, SIGKILL);
        reaperKillBelow(child, children, depth + 1);
    }
}

void reaperSleepMs(long ms) {
    timespec t{ms / 1000, (ms % 1000) * 1000000L};
    while (::nanosleep(&t, &t) < 0 && errno == EINTR) {
    }
}

// Kills and reaps everything below this process until nothing is left (a few seconds at most:
// a process stuck in the kernel may take its time to die).
void reaperEndEverything() {
    const pid_t self = ::getpid();
    for (int round = 0; round < 500; ++round) {
        reaperKillBelow(self, reaperChildren(), 0);
        for (;;) {
            const pid_t w = ::waitpid(-1, nullptr, WNOHANG);
            if (w > 0) continue;
            if (w < 0 && errno == EINTR) continue;
            if (w < 0 && errno == ECHILD) return;
            break;
        }
        reaperSleepMs(10);
    }
}

[[noreturn]] void reaperEndLike(int status) {
    if (WIFSIGNALED(status)) {
        const int sig = WTERMSIG(status);
        ::signal(sig, SIG_DFL);
        sigset_t only;
        sigemptyset(&only);
        sigaddset(&only, sig);
        ::sigprocmask(SIG_UNBLOCK, &only, nullptr);
        ::prctl(PR_SET_DUMPABLE, 0);  // no core file of the reaper for the agent's crash
        ::raise(sig);
    }
    ::_exit(WIFEXITED(status) ? WEXITSTATUS(status) : 1);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 3) {
        std::fputs("usage: tarbik-reaper PARENT_PID PROGRAM [ARGUMENT...]\n", stderr);
        return 2;
    }
    const long parent = std::strtol(argv[1], nullptr, 10);

    struct sigaction stop {};
    stop.sa_handler = reaperOnStop;
    sigemptyset(&stop.sa_mask);
    stop.sa_flags = 0;  // no restart: the wait below must wake up
    for (int sig : {SIGTERM, SIGINT, SIGHUP}) ::sigaction(sig, &stop, nullptr);

    // The pet going away, however it goes, ends the job too.
    ::prctl(PR_SET_PDEATHSIG, SIGTERM);
    if (parent > 0 && ::getppid() != pid_t(parent)) return 1;
    if (::prctl(PR_SET_CHILD_SUBREAPER, 1) != 0) {
        std::fprintf(stderr, "tarbik-reaper: subreaper: %s\n", std::strerror(errno));
    }

    posix_spawnattr_t attr;
    posix_spawnattr_init(&attr);
    sigset_t none, all;
    sigemptyset(&none);
    sigfillset(&all);
    posix_spawnattr_setsigmask(&attr, &none);
    posix_spawnattr_setsigdefault(&attr, &all);
    posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);
    pid_t agent = -1;
    const int rc = ::posix_spawn(&agent, argv[2], nullptr, &attr, argv + 2, environ);
    posix_spawnattr_destroy(&attr);
    if (rc != 0) {
        std::fprintf(stderr, "tarbik-reaper: %s: %s\n", argv[2], std::strerror(rc));
        return 127;
    }

    int status = 0;
    bool agentEnded = false;
    // Polled rather than waited for: a stop that arrives between a look and a blocking wait would
    // otherwise be noticed only when the agent ends by itself.
    while (!reaperStopAsked) {
        int st = 0;
        const pid_t w = ::waitpid(-1, &st, WNOHANG);
        if (w == agent) {
            status = st;
            agentEnded = true;
            break;
        }
        if (w > 0) continue;  // another orphan of the job ended
        if (w < 0 && errno == EINTR) continue;
        if (w < 0) break;
        reaperSleepMs(20);
    }
    reaperEndEverything();
    if (!agentEnded) {
        // Asked to stop: the job reads as killed, as it would without the reaper.
        ::signal(SIGKILL, SIG_DFL);
        ::raise(SIGKILL);
    }
    reaperEndLike(status);
}
