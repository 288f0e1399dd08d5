#pragma once
// The result of a task that another thread runs, and the promise through which the task hands
// it over: the C++ library's future and promise, waiting through the slim lock and condition,
// since a result is handed over for every file of a pack. A result is taken once.
#include "base/SlimLock.h"

#include <exception>
#include <functional>
#include <future>
#include <memory>
#include <optional>
#include <type_traits>
#include <utility>

namespace NSTaskResultInternals
{
template <class TResult> struct TState
{
    // A void task's value is only that it ended.
    using TValue = std::conditional_t<std::is_void_v<TResult>, bool, TResult>;

    CSlimLock fLock;
    CSlimCondition fSettled;
    bool fIsSettled = false;
    std::optional<TValue> fValue;
    std::exception_ptr fFailure;

    void Settle(std::optional<TValue> value, std::exception_ptr failure)
    {
        {
            const std::lock_guard<CSlimLock> lock(fLock);
            fValue = std::move(value);
            fFailure = std::move(failure);
            fIsSettled = true;
        }
        fSettled.WakeAll();
    }
};
} // namespace NSTaskResultInternals

// How long a wait that has other duties goes without them at most.
constexpr DWORD kWaitSliceMilliseconds = 50;

template <class TResult> class CTaskResult
{
public:
    // No result: IsValid is false.
    CTaskResult() = default;
    // Moved, never copied: a result is taken once (a copied deferred task would run twice).
    CTaskResult(CTaskResult&&) noexcept = default;
    CTaskResult& operator=(CTaskResult&&) noexcept = default;
    CTaskResult(const CTaskResult&) = delete;
    CTaskResult& operator=(const CTaskResult&) = delete;

    // A result that the task gives when it is first asked for, run on the asking thread.
    static CTaskResult Deferred(std::function<TResult()> task)
    {
        CTaskResult result;
        result.fDeferred = std::move(task);
        return result;
    }

    bool IsValid() const { return fState != nullptr || fDeferred != nullptr; }

    // Whether Get would answer without waiting; a deferred result is not ready until asked for.
    bool IsReady() const
    {
        if (!fState)
            return false;
        const std::lock_guard<CSlimLock> lock(fState->fLock);
        return fState->fIsSettled;
    }

    // Waits for the task and answers its value or rethrows its exception; a promise dropped
    // before its task ran throws std::future_error (broken_promise). Afterwards IsValid is false.
    TResult Get()
    {
        return Get(nullptr);
    }

    // The same, calling whileWaiting (when it is given) every kWaitSliceMilliseconds or so until
    // the task has ended, so that the waiting thread keeps up its other duties, such as a
    // window's messages. An exception from whileWaiting ends the wait and passes on; the task
    // goes on, and the result can still be asked for.
    TResult Get(const std::function<void()>& whileWaiting)
    {
        if (fDeferred)
            return std::exchange(fDeferred, nullptr)();
        if (!fState)
            throw std::future_error(std::future_errc::no_state);
        if (whileWaiting)
        {
            std::unique_lock<CSlimLock> lock(fState->fLock);
            while (!fState->fSettled.WaitFor(lock, kWaitSliceMilliseconds, [&] { return fState->fIsSettled; }))
            {
                lock.unlock();
                whileWaiting();
                lock.lock();
            }
        }
        const std::shared_ptr<TState> state = std::move(fState);
        std::unique_lock<CSlimLock> lock(state->fLock);
        state->fSettled.Wait(lock, [&] { return state->fIsSettled; });
        if (state->fFailure)
            std::rethrow_exception(state->fFailure);
        if constexpr (!std::is_void_v<TResult>)
            return std::move(*state->fValue);
    }

private:
    using TState = NSTaskResultInternals::TState<TResult>;
    template <class> friend class CTaskPromise;

    explicit CTaskResult(std::shared_ptr<TState> state) : fState(std::move(state)) {}

    std::shared_ptr<TState> fState;
    std::function<TResult()> fDeferred;
};

// Runs a task once and hands its value or exception to the result. Destroyed without having run
// it, the promise is broken: the result's Get throws.
template <class TResult> class CTaskPromise
{
public:
    CTaskPromise() : fState(std::make_shared<TState>()) {}
    ~CTaskPromise()
    {
        if (!fHasRun)
            fState->Settle(std::nullopt,
                           std::make_exception_ptr(std::future_error(std::future_errc::broken_promise)));
    }
    CTaskPromise(const CTaskPromise&) = delete;
    CTaskPromise& operator=(const CTaskPromise&) = delete;

    CTaskResult<TResult> GetResult() const { return CTaskResult<TResult>(fState); }

    template <class TTask> void Run(TTask& task)
    {
        fHasRun = true;
        try
        {
            if constexpr (std::is_void_v<TResult>)
            {
                task();
                fState->Settle(true, nullptr);
            }
            else
                fState->Settle(task(), nullptr);
        }
        catch (...)
        {
            fState->Settle(std::nullopt, std::current_exception());
        }
    }

private:
    using TState = NSTaskResultInternals::TState<TResult>;

    std::shared_ptr<TState> fState;
    bool fHasRun = false;
};
