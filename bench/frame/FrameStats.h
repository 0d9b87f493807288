#pragma once
/* What the game's probe and the bare SDL program both measure of their frames, and print the same way:
   process CPU time and wall time at the start of every frame, and the peak resident memory. C and C++. */
#include <stdio.h>
#include <stdlib.h>
#include <sys/resource.h>
#include <time.h>

#define FRAME_STATS_MAX 20000

typedef struct FrameStats {
    double cpu[FRAME_STATS_MAX];  /* process CPU seconds at each frame's start */
    double wall[FRAME_STATS_MAX]; /* monotonic seconds at each frame's start */
    int count;
} FrameStats;

static inline double FrameStatsClock(clockid_t id) {
    struct timespec t;
    clock_gettime(id, &t);
    return (double)t.tv_sec + (double)t.tv_nsec * 1e-9;
}

static inline void FrameStatsMark(FrameStats* s) {
    if (s->count < FRAME_STATS_MAX) {
        s->cpu[s->count] = FrameStatsClock(CLOCK_PROCESS_CPUTIME_ID);
        s->wall[s->count] = FrameStatsClock(CLOCK_MONOTONIC);
        ++s->count;
    }
}

static inline int FrameStatsCompare(const void* a, const void* b) {
    const double x = *(const double*)a;
    const double y = *(const double*)b;
    return x < y ? -1 : x > y;
}

/* The q-quantile of n values (sorted in place). */
static inline double FrameStatsQuantile(double* v, int n, double q) {
    if (n <= 0) {
        return 0.0;
    }
    qsort(v, (size_t)n, sizeof v[0], FrameStatsCompare);
    int at = (int)(q * (double)(n - 1) + 0.5);
    return v[at];
}

/* One line on stdout, from frame `skip` on (the first frames load and rasterise): CPU per frame (median,
   p99, mean) in ms, frames per second, how late a frame started against its period at p99 (ms), and
   the peak resident memory in MiB. */
static inline void FrameStatsPrint(FrameStats* s, int skip, double period) {
    static double cpu[FRAME_STATS_MAX];
    static double late[FRAME_STATS_MAX];
    int n = 0;
    for (int i = skip + 1; i < s->count; ++i, ++n) {
        cpu[n] = (s->cpu[i] - s->cpu[i - 1]) * 1000.0;
        late[n] = (s->wall[i] - s->wall[i - 1] - period) * 1000.0;
    }
    double mean = n > 0 ? (s->cpu[s->count - 1] - s->cpu[skip]) * 1000.0 / n : 0.0;
    double fps = n > 0 ? n / (s->wall[s->count - 1] - s->wall[skip]) : 0.0;
    struct rusage usage;
    getrusage(RUSAGE_SELF, &usage);
    double median = FrameStatsQuantile(cpu, n, 0.5);
    double p99 = FrameStatsQuantile(cpu, n, 0.99);
    double lateP99 = FrameStatsQuantile(late, n, 0.99);
    printf("frames %d cpu_median_ms %.4f cpu_p99_ms %.4f cpu_mean_ms %.4f fps %.3f late_p99_ms %.4f "
           "peak_rss_mib %.2f\n",
           n, median, p99, mean, fps, lateP99, (double)usage.ru_maxrss / 1024.0);
    fflush(stdout);
}
