#pragma once
// The package file's flush to the disk, on a thread of its own, so that the pack goes on meanwhile
// (or, while it waits for the flush, the window handles its messages): on a slow volume a flush
// takes minutes. A pack that ends before the flush has ended never waits for it: the flush goes on
// alone, and the package file, which the pack deletes as it ends, leaves the disk once the flush
// lets go of it (the flush shares deletion; if the program ends first, the system lets go). Until
// then the file's name cannot be taken again, so the next pack of the same package waits for it.
#include "base/TaskResult.h"
#include "base/UTF16String.h"

#include <functional>

namespace NSVantlePacking
{
class CPackageFlush
{
public:
    // Begins the flush of the file; when no thread can be made, the flush is done here and now.
    explicit CPackageFlush(const NSTextPackage::TUTF16String& path);
    // Never waits: a flush still running goes on alone.
    ~CPackageFlush() = default;
    CPackageFlush(const CPackageFlush&) = delete;
    CPackageFlush& operator=(const CPackageFlush&) = delete;

    // Waits for the flush, calling whileWaiting meanwhile (CTaskResult::Get), and raises its
    // failure.
    void Wait(const std::function<void()>& whileWaiting);

    // Waits until no flush of the file runs, calling whileWaiting meanwhile.
    static void WaitUntilNoneRuns(const NSTextPackage::TUTF16String& path,
                                  const std::function<void()>& whileWaiting);

private:
    CTaskResult<void> fFlushed;
};
} // namespace NSVantlePacking
