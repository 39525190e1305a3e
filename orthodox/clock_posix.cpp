#include "clock.h"

#include <sys/time.h>

// Seconds and microseconds of the time of day, as one millisecond count.
long long GetTickCount()
{
    timeval now{};
    gettimeofday(&now, nullptr);
    return static_cast<long long>(now.tv_sec) * 1000 + now.tv_usec / 1000;
}
