/* Runs a program to its end and writes what it cost into REPORT: when it started (CLOCK_MONOTONIC
   seconds), its wall and CPU seconds, its peak resident memory and how it ended.
     Measure REPORT PROGRAM [ARGS...]
   The kernel counts into a process's peak memory the peak of the process it was started from (it keeps
   the larger across exec), so the side-by-side benchmark, itself large, starts its programs through this
   small one. The program inherits the standard streams; the report is "start S seconds S cpu S
   peak_kib N status N" with status 128 + the signal for a program killed by one. */
#include <spawn.h>
#include <stdio.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <time.h>

extern char** environ;

static double Now(void) {
    struct timespec t;
    clock_gettime(CLOCK_MONOTONIC, &t);
    return (double)t.tv_sec + (double)t.tv_nsec * 1e-9;
}

int main(int argc, char** argv) {
    if (argc < 3) {
        fprintf(stderr, "usage: Measure REPORT PROGRAM [ARGS...]\n");
        return 2;
    }
    const double start = Now();
    pid_t pid = 0;
    if (posix_spawn(&pid, argv[2], NULL, NULL, argv + 2, environ) != 0) {
        return 1;
    }
    int status = 0;
    struct rusage usage;
    if (wait4(pid, &status, 0, &usage) != pid) {
        return 1;
    }
    const double seconds = Now() - start;
    FILE* report = fopen(argv[1], "w");
    if (report == NULL) {
        return 1;
    }
    const double cpu = (double)(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
                       (double)(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) * 1e-6;
    fprintf(report, "start %.9f seconds %.9f cpu %.9f peak_kib %ld status %d\n", start, seconds, cpu,
            usage.ru_maxrss, WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status));
    return fclose(report) == 0 ? 0 : 1;
}
