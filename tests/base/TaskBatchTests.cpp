/*
 * Checks that a CTaskBatch runs each task once even when two threads start it, that a result
 * passes on its task's value or exception, and that dropping a batch unrun breaks its results.
 */
#include "base/TaskBatch.h"

#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <stdexcept>
#include <thread>
#include <vector>

TEST(TaskBatch, EveryTaskRunsOnceWhicheverThreadsRaceToRunTheBatch)
{
    // A race shows up only by chance, so it is repeated many times.
    for (int round = 0; round < 200; ++round)
    {
        std::vector<std::atomic<int>> runs(5);
        CTaskBatch<int> batch;
        std::vector<CTaskResult<int>> results;
        for (int i = 0; i < 5; ++i)
            results.push_back(batch.Add([&runs, i] {
                ++runs[std::size_t(i)];
                if (i == 2)
                    throw std::range_error("third");
                return i * 10;
            }));
        ASSERT_EQ(batch.GetCount(), 5u);
        std::thread other([&] { batch.RunUnlessBegun(); });
        batch.RunUnlessBegun();
        // The batch may still be running on the other thread: each result waits for its task.
        for (int i = 0; i < 5; ++i)
        {
            if (i == 2)
                EXPECT_THROW(results[std::size_t(i)].Get(), std::range_error);
            else
                EXPECT_EQ(results[std::size_t(i)].Get(), i * 10);
        }
        // The other thread uses the batch and the counters, so it has to end before they go out of
        // scope and before the counts are final.
        other.join();
        for (int i = 0; i < 5; ++i)
            EXPECT_EQ(runs[std::size_t(i)], 1) << "task " << i << " in round " << round;
    }
}

TEST(TaskBatch, ABatchDroppedUnrunBreaksEveryResult)
{
    // Declared outside the block so that the results outlive the batch, which is destroyed at the
    // inner closing brace.
    std::vector<CTaskResult<void>> results;
    {
        CTaskBatch<void> batch;
        for (int i = 0; i < 3; ++i)
            results.push_back(batch.Add([] {}));
    }
    for (CTaskResult<void>& result : results)
        EXPECT_THROW(result.Get(), std::future_error);
}
