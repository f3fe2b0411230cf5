// Wall-clock timing for the benchmark: the best of several runs of a piece of work.
#pragma once
#include <windows.h>
#include <algorithm>
#include <functional>
#include <utility>
#include <vector>

inline double TimeOnce(const std::function<void()>& prepare, const std::function<void()>& work)
{
    LARGE_INTEGER frequency;
    QueryPerformanceFrequency(&frequency);
    prepare();
    LARGE_INTEGER start, end;
    QueryPerformanceCounter(&start);
    work();
    QueryPerformanceCounter(&end);
    return 1000.0 * static_cast<double>(end.QuadPart - start.QuadPart) / static_cast<double>(frequency.QuadPart);
}

// Runs prepare (untimed), then work (timed), `runs` times; returns the fastest work in ms.
inline double BestOf(int runs, const std::function<void()>& prepare, const std::function<void()>& work)
{
    double best = 1e300;
    for (int run = 0; run < runs; ++run)
        best = std::min(best, TimeOnce(prepare, work));
    return best;
}

typedef std::pair<std::function<void()>, std::function<void()>> Timed;

// A case and its floor, each a prepare and a work, run by turns `runs` times: on a machine that
// other work keeps busy by spells, both meet the same spells. The fastest work of each, in ms.
inline std::pair<double, double> BestOfByTurns(int runs, const Timed& measured, const Timed& floor)
{
    double best[2] = {1e300, 1e300};
    for (int run = 0; run < runs; ++run) {
        best[0] = std::min(best[0], TimeOnce(measured.first, measured.second));
        best[1] = std::min(best[1], TimeOnce(floor.first, floor.second));
    }
    return {best[0], best[1]};
}
