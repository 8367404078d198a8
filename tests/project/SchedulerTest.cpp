// Jobs run side by side, each after the jobs it waits for.
#include "project/Scheduler.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <stdexcept>

namespace {

using project::JobOutcome;
using project::ScheduledJob;

// Runs small job graphs through RunJobs and checks order, outcomes, stopping and concurrency. Each
// job names by index the jobs it waits for and carries a callable that returns its outcome;
// RunJobs gives back one outcome per job, in job order. The callables record their work in
// captured locals, which a mutex or an atomic guards because jobs may run on several threads.
TEST(Scheduler, RunsEachJobAfterThoseItWaitsFor) {
    // 0 and 1 first, 2 after both, 3 after 2, 4 alone.
    const std::vector<std::vector<std::size_t>> after{{}, {}, {0, 1}, {2}, {}};
    for (std::size_t threads : {1u, 4u}) {
        std::mutex lock;
        std::vector<std::size_t> order;
        std::vector<ScheduledJob> jobs;
        for (std::size_t i = 0; i < after.size(); ++i) {
            // The index is copied because the loop variable is gone by the time RunJobs calls the
            // job; the lock and the order outlive that call.
            jobs.push_back({after[i], [&, i] {
                                const std::lock_guard<std::mutex> hold(lock);
                                order.push_back(i);
                                return JobOutcome::Succeeded;
                            }});
        }
        const std::vector<JobOutcome> outcomes = project::RunJobs(jobs, threads);
        EXPECT_EQ(outcomes, std::vector<JobOutcome>(5, JobOutcome::Succeeded));
        // This must stop the test: a job missing from the order would get the end position, and
        // job 2 would then seem to come after 0 and 1.
        ASSERT_EQ(order.size(), 5u);
        const auto position = [&order](std::size_t job) {
            return std::find(order.begin(), order.end(), job) - order.begin();
        };
        EXPECT_GT(position(2), position(0));
        EXPECT_GT(position(2), position(1));
        EXPECT_GT(position(3), position(2));
        if (threads == 1) {
            EXPECT_EQ(order, (std::vector<std::size_t>{0, 1, 2, 3, 4}));  // the lowest ready first
        }
    }
}

TEST(Scheduler, AFailureLeavesWhatWaitsForItUnrun) {
    std::atomic<int> runs{0};
    const auto succeed = [&runs] {
        ++runs;
        return JobOutcome::Succeeded;
    };
    // Job 3 never waits for a failed job directly, but 2 is not run because of 0, and that passes
    // on. Job 5 stays unrun although 4 succeeds, since one failure among its two is enough.
    const std::vector<ScheduledJob> jobs{
        {{}, [] { return JobOutcome::Failed; }},
        {{}, []() -> JobOutcome { throw std::runtime_error("out of memory"); }},
        {{0}, succeed},
        {{2}, succeed},
        {{}, succeed},
        {{1, 4}, succeed},
    };
    EXPECT_EQ(project::RunJobs(jobs, 3),
              (std::vector<JobOutcome>{JobOutcome::Failed, JobOutcome::Failed, JobOutcome::NotRun, JobOutcome::NotRun,
                                       JobOutcome::Succeeded, JobOutcome::NotRun}));
    EXPECT_EQ(runs, 1);
}

TEST(Scheduler, StartsNoJobOnceAskedToStop) {
    std::atomic<int> runs{0};
    std::vector<ScheduledJob> jobs(6, ScheduledJob{{}, [&runs] {
                                                       ++runs;
                                                       return JobOutcome::Succeeded;
                                                   }});
    // One thread makes the count exact: after the second job the answer turns true and the other
    // four stay NotRun.
    const std::vector<JobOutcome> outcomes = project::RunJobs(jobs, 1, [&runs] { return runs >= 2; });
    EXPECT_EQ(runs, 2);
    EXPECT_EQ(std::count(outcomes.begin(), outcomes.end(), JobOutcome::NotRun), 4);
}

// Four jobs that each wait until all four have started: they finish only
// when they run at once.
TEST(Scheduler, RunsJobsSideBySide) {
    std::mutex lock;
    std::condition_variable changed;
    int started = 0;
    const auto meet = [&] {
        std::unique_lock<std::mutex> held(lock);
        ++started;
        changed.notify_all();
        // Waiting releases the lock so that the other jobs can enter. The time limit turns a lack
        // of threads into a failed job instead of a hang.
        const bool met = changed.wait_for(held, std::chrono::seconds(10), [&] { return started == 4; });
        return met ? JobOutcome::Succeeded : JobOutcome::Failed;
    };
    const std::vector<ScheduledJob> jobs(4, ScheduledJob{{}, meet});
    EXPECT_EQ(project::RunJobs(jobs, 4), std::vector<JobOutcome>(4, JobOutcome::Succeeded));
    EXPECT_GE(project::ThreadsForJobs(0), 1u);
    EXPECT_EQ(project::ThreadsForJobs(3), 3u);
}

}  // namespace
