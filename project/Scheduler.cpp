#include "project/Scheduler.h"

#include <condition_variable>
#include <mutex>
#include <set>
#include <system_error>
#include <thread>

namespace project {

std::size_t ThreadsForJobs(std::size_t asked) {
    if (asked != 0) return asked;
    return std::max(1u, std::thread::hardware_concurrency());
}

std::vector<JobOutcome> RunJobs(const std::vector<ScheduledJob>& jobs, std::size_t threads,
                                const std::function<bool()>& stop) {
    std::vector<JobOutcome> outcomes(jobs.size(), JobOutcome::NotRun);
    std::vector<std::size_t> waiting(jobs.size(), 0);  // jobs still to finish before each
    std::vector<bool> blocked(jobs.size(), false);     // one it waits for did not succeed
    std::vector<std::vector<std::size_t>> dependents(jobs.size());
    std::set<std::size_t> ready;
    for (std::size_t i = 0; i < jobs.size(); ++i) {
        waiting[i] = jobs[i].after.size();
        for (std::size_t before : jobs[i].after) dependents[before].push_back(i);
        if (waiting[i] == 0) ready.insert(i);
    }

    std::mutex lock;
    std::condition_variable changed;
    std::size_t running = 0;
    std::size_t settled = 0;  // run, or never to be run
    bool stopping = false;

    // With the lock held: the job is done one way or the other; those that
    // wait for it become ready, or, after a failure, are settled as not run.
    std::function<void(std::size_t, bool)> settle = [&](std::size_t job, bool succeeded) {
        ++settled;
        for (std::size_t dependent : dependents[job]) {
            if (!succeeded) blocked[dependent] = true;
            if (--waiting[dependent] != 0) continue;
            if (blocked[dependent]) {
                settle(dependent, false);
            } else {
                ready.insert(dependent);
            }
        }
    };

    const auto work = [&] {
        std::unique_lock<std::mutex> held(lock);
        for (;;) {
            changed.wait(held, [&] { return stopping || !ready.empty() || settled == jobs.size() || running == 0; });
            if (!stopping && stop && !ready.empty() && stop()) stopping = true;
            if (stopping || settled == jobs.size() || (ready.empty() && running == 0)) {
                changed.notify_all();
                return;
            }
            if (ready.empty()) continue;
            const std::size_t job = *ready.begin();
            ready.erase(ready.begin());
            ++running;
            held.unlock();
            JobOutcome outcome = JobOutcome::Failed;
            try {
                outcome = jobs[job].run();
            } catch (...) {
                outcome = JobOutcome::Failed;
            }
            held.lock();
            --running;
            outcomes[job] = outcome == JobOutcome::Succeeded ? JobOutcome::Succeeded : JobOutcome::Failed;
            settle(job, outcomes[job] == JobOutcome::Succeeded);
            changed.notify_all();
        }
    };

    std::vector<std::thread> helpers;
    const std::size_t count = std::max<std::size_t>(1, std::min(threads, jobs.size()));
    for (std::size_t i = 1; i < count; ++i) {
        try {
            helpers.emplace_back(work);
        } catch (const std::system_error&) {
            break;  // no more threads to be had: the ones started do the rest
        }
    }
    work();
    for (std::thread& helper : helpers) helper.join();
    return outcomes;
}

}  // namespace project
