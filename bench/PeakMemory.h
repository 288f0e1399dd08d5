#pragma once
// The process's peak working set, for the benchmarks that report memory (link psapi).
#include <windows.h>

#include <psapi.h>

namespace NSBench
{
inline PROCESS_MEMORY_COUNTERS MemoryCounters()
{
    PROCESS_MEMORY_COUNTERS counters{};
    counters.cb = sizeof(counters);
    GetProcessMemoryInfo(GetCurrentProcess(), &counters, sizeof(counters));
    return counters;
}

inline double PeakWorkingSetMB()
{
    return double(MemoryCounters().PeakWorkingSetSize) / (1024.0 * 1024.0);
}

inline double WorkingSetMB()
{
    return double(MemoryCounters().WorkingSetSize) / (1024.0 * 1024.0);
}
} // namespace NSBench
