/* Preloaded into child processes of the Tolvex tests: every clock of the process reads
   the one second TOLVEX_FIXED_SECOND, so two processes cannot be told apart by when
   they started, however the machine schedules them. */
#define _GNU_SOURCE
#include <stddef.h>
#include <sys/time.h>
#include <time.h>

time_t time(time_t* t)
{
    if (t)
        *t = TOLVEX_FIXED_SECOND;
    return TOLVEX_FIXED_SECOND;
}

int clock_gettime(clockid_t clock, struct timespec* ts)
{
    (void)clock;
    ts->tv_sec = TOLVEX_FIXED_SECOND;
    ts->tv_nsec = 0;
    return 0;
}

int gettimeofday(struct timeval* restrict tv, void* restrict tz)
{
    (void)tz;
    tv->tv_sec = TOLVEX_FIXED_SECOND;
    tv->tv_usec = 0;
    return 0;
}
