// Runs one command and reports its wall time, processor time, peak resident memory and exit
// status on stdout, as "wall_ns=N user_ns=N sys_ns=N maxrss_kib=N status=N". Linked statically and
// kept free of the C++ library, so that the few pages it touches before the command starts do not
// show in the command's peak: the kernel counts the memory a process had before it started another
// program into that program's peak.
#include <sys/resource.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <cstdio>

namespace {

long long Ns(const timeval& tv) {
  return static_cast<long long>(tv.tv_sec) * 1000000000LL + tv.tv_usec * 1000LL;
}

long long NowNs() {
  timespec ts;
  clock_gettime(CLOCK_MONOTONIC, &ts);
  return static_cast<long long>(ts.tv_sec) * 1000000000LL + ts.tv_nsec;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: bench_measure COMMAND [ARGUMENT...]\n");
    return 2;
  }
  long long start = NowNs();
  pid_t pid = fork();
  if (pid < 0) {
    std::perror("bench_measure: fork");
    return 2;
  }
  if (pid == 0) {
    execvp(argv[1], argv + 1);
    std::perror("bench_measure: exec");
    _exit(127);
  }
  int status = 0;
  rusage usage{};
  if (wait4(pid, &status, 0, &usage) < 0) {
    std::perror("bench_measure: wait4");
    return 2;
  }
  long long wall = NowNs() - start;
  int code = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  std::printf("wall_ns=%lld user_ns=%lld sys_ns=%lld maxrss_kib=%ld status=%d\n", wall,
              Ns(usage.ru_utime), Ns(usage.ru_stime), usage.ru_maxrss, code);
  return 0;
}
