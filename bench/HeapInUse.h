#pragma once
// The bytes the program holds through operator new, counted by the replacements in
// HeapInUse.cpp (linked into a benchmark that reports its heap): the heap a piece of work takes,
// apart from the process's own working set.
namespace NSBench
{
// From now on, the peak is counted from what is held now.
void ResetPeakHeap();
double HeapInUseMB();
double PeakHeapMB();
} // namespace NSBench
