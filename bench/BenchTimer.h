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

// A case and its floors, each a prepare and a work, run by turns `runs` times: on a machine that
// other work keeps busy by spells, all meet the same spells. The fastest work of each, in ms.
inline std::vector<double> BestOfByTurns(int runs, const std::vector<Timed>& timed)
{
    std::vector<double> best(timed.size(), 1e300);
    for (int run = 0; run < runs; ++run)
        for (size_t i = 0; i < timed.size(); ++i)
            best[i] = std::min(best[i], TimeOnce(timed[i].first, timed[i].second));
    return best;
}

inline std::pair<double, double> BestOfByTurns(int runs, const Timed& measured, const Timed& floor)
{
    std::vector<double> best = BestOfByTurns(runs, {measured, floor});
    return {best[0], best[1]};
}
