#include "base/TaskResult.h"
#include "base/WorkerThreads.h"

#include <gtest/gtest.h>

#include <atomic>
#include <future>
#include <memory>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

namespace
{
std::future_errc ErrorOf(CTaskResult<int>& result)
{
    try
    {
        result.Get();
    }
    catch (const std::future_error& error)
    {
        return std::future_errc(error.code().value());
    }
    ADD_FAILURE() << "no std::future_error";
    return {};
}
} // namespace

TEST(TaskResult, AValueOrAnExceptionCrossesToTheThreadThatWaits)
{
    CWorkerThreads workers(2);
    // The waiting thread usually waits before the value arrives: the worker sleeps first.
    CTaskResult<std::string> value = workers.Queue([] {
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        return std::string(1000, 'x');
    });
    CTaskResult<void> failure = workers.Queue([] { throw std::range_error("task"); });
    EXPECT_EQ(value.Get(), std::string(1000, 'x'));
    EXPECT_FALSE(value.IsValid());
    EXPECT_THROW(failure.Get(), std::range_error);
}

TEST(TaskResult, EveryResultOfManyArrivesOnceWhateverTheThreadThatRanIt)
{
    std::vector<CTaskResult<int>> results;
    {
        CWorkerThreads workers(4);
        for (int i = 0; i < 2000; ++i)
            results.push_back(workers.Queue([i] { return i * 3; }));
        // The last one queued is among these: once it has run, every task has at least begun, so
        // ending the workers drops none.
        for (int i = 1; i < 2000; i += 2)
            EXPECT_EQ(results[std::size_t(i)].Get(), i * 3);
    }
    // The rest are read after the workers ended: a result outlives its thread.
    for (int i = 0; i < 2000; i += 2)
    {
        ASSERT_TRUE(results[std::size_t(i)].IsReady());
        EXPECT_EQ(results[std::size_t(i)].Get(), i * 3);
    }
}

TEST(TaskResult, APromiseDroppedBeforeItsTaskRanBreaksItsResult)
{
    CTaskResult<int> result;
    EXPECT_FALSE(result.IsValid());
    EXPECT_EQ(ErrorOf(result), std::future_errc::no_state);
    {
        CTaskPromise<int> promise;
        result = promise.GetResult();
        EXPECT_FALSE(result.IsReady());
    }
    EXPECT_TRUE(result.IsReady());
    EXPECT_EQ(ErrorOf(result), std::future_errc::broken_promise);
}

TEST(TaskResult, ADeferredTaskRunsOnTheThreadThatAsksAndOnlyThen)
{
    std::atomic<int> runs = 0;
    std::thread::id ranOn;
    CTaskResult<int> deferred = CTaskResult<int>::Deferred([&] {
        ++runs;
        ranOn = std::this_thread::get_id();
        return 7;
    });
    EXPECT_TRUE(deferred.IsValid());
    EXPECT_FALSE(deferred.IsReady());
    EXPECT_EQ(runs, 0);
    EXPECT_EQ(deferred.Get(), 7);
    EXPECT_EQ(runs, 1);
    EXPECT_EQ(ranOn, std::this_thread::get_id());
    EXPECT_FALSE(deferred.IsValid());
}

// A wait that has other duties does them while the task runs, and one of them may end the wait
// (a Stop): the task goes on, and its result can still be had afterwards.
TEST(TaskResult, AWaitWithOtherDutiesDoesThemWhileTheTaskRunsAndMayEndEarly)
{
    CWorkerThreads workers(1);
    std::promise<void> release;
    std::shared_future<void> released = release.get_future().share();
    CTaskResult<int> result = workers.Queue([released] {
        released.wait();
        return 7;
    });
    int duties = 0;
    struct XStop
    {
    };
    EXPECT_THROW(result.Get([&] {
        if (++duties == 3)
            throw XStop();
    }),
                 XStop);
    EXPECT_EQ(duties, 3);
    ASSERT_TRUE(result.IsValid());
    EXPECT_FALSE(result.IsReady());
    release.set_value();
    EXPECT_EQ(result.Get([] {}), 7);
}
