#pragma once
// A lock and a condition for threads of this process that hand work to each other many times a
// second. They are Windows' slim reader/writer lock and condition variable, which wait on an
// address inside the process; the C++ library's mutex and condition variable of this toolchain
// wait on kernel semaphores instead, which costs a system round trip for every wait and wake
// (about five times a slim one's under Wine).
#include <windows.h>

#include <mutex>

// Exclusive only; meets the standard's Lockable, so std::lock_guard and std::unique_lock hold it.
// Not recursive: the holder must not lock it again.
class CSlimLock
{
public:
    CSlimLock() = default;
    CSlimLock(const CSlimLock&) = delete;
    CSlimLock& operator=(const CSlimLock&) = delete;

    void lock() { AcquireSRWLockExclusive(&fLock); }
    bool try_lock() { return TryAcquireSRWLockExclusive(&fLock) != FALSE; }
    void unlock() { ReleaseSRWLockExclusive(&fLock); }

private:
    friend class CSlimCondition;
    SRWLOCK fLock = SRWLOCK_INIT;
};

class CSlimCondition
{
public:
    CSlimCondition() = default;
    CSlimCondition(const CSlimCondition&) = delete;
    CSlimCondition& operator=(const CSlimCondition&) = delete;

    // Waits, the lock released meanwhile, until the predicate holds; the lock is held when it is
    // asked and on return.
    template <class TPredicate> void Wait(std::unique_lock<CSlimLock>& lock, TPredicate isDone)
    {
        while (!isDone())
            SleepConditionVariableSRW(&fCondition, &lock.mutex()->fLock, INFINITE, 0);
    }

    // The same for at most about that many milliseconds; answers whether the predicate holds.
    template <class TPredicate>
    bool WaitFor(std::unique_lock<CSlimLock>& lock, DWORD milliseconds, TPredicate isDone)
    {
        if (!isDone())
            SleepConditionVariableSRW(&fCondition, &lock.mutex()->fLock, milliseconds, 0);
        return isDone();
    }

    void WakeOne() { WakeConditionVariable(&fCondition); }
    void WakeAll() { WakeAllConditionVariable(&fCondition); }

private:
    CONDITION_VARIABLE fCondition = CONDITION_VARIABLE_INIT;
};
