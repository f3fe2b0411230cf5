// Wall-clock timing for the benchmark: the best of several runs of a piece of work.
#pragma once
#include <windows.h>
#include <functional>

// Runs prepare (untimed), then work (timed), `runs` times; returns the fastest work in ms.
inline double BestOf(int runs, const std::function<void()>& prepare, const std::function<void()>& work)
{
    LARGE_INTEGER frequency;
    QueryPerformanceFrequency(&frequency);
    double best = 1e300;
    for (int run = 0; run < runs; ++run) {
        prepare();
        LARGE_INTEGER start, end;
        QueryPerformanceCounter(&start);
        work();
        QueryPerformanceCounter(&end);
        double ms = 1000.0 * static_cast<double>(end.QuadPart - start.QuadPart) / static_cast<double>(frequency.QuadPart);
        if (ms < best)
            best = ms;
    }
    return best;
}
