#pragma once
// Work of one or more tasks, in their order, that whichever thread comes first runs: a worker it
// was queued to, or the thread that needs a result and would otherwise wait for a worker that
// has not begun. Each task keeps its own result or exception. Tasks are added only before the
// batch is handed to another thread.
#include "base/TaskResult.h"

#include <atomic>
#include <deque>
#include <functional>

template <class TResult> class CTaskBatch
{
public:
    CTaskResult<TResult> Add(std::function<TResult()> task)
    {
        fTasks.emplace_back(std::move(task));
        return fTasks.back().fResult.GetResult();
    }

    std::size_t GetCount() const { return fTasks.size(); }

    // Runs every task unless another thread has begun the batch; then it returns at once.
    void RunUnlessBegun()
    {
        if (fBegun.exchange(true))
            return;
        for (TElementTask& element : fTasks)
            element.fResult.Run(element.fTask);
    }

private:
    struct TElementTask
    {
        std::function<TResult()> fTask;
        CTaskPromise<TResult> fResult;
    };
    std::deque<TElementTask> fTasks; // a deque: a task's promise stays where it is
    std::atomic<bool> fBegun = false;
};
