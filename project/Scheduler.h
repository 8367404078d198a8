// Jobs that wait for others, run side by side on a number of threads: each
// job starts once every job it waits for has succeeded, the lowest-numbered
// ready job first; a job whose wait ends in a failure is not run, nor is any
// job once the build is asked to stop.
#pragma once

#include <cstddef>
#include <functional>
#include <vector>

namespace project {

enum class JobOutcome {
    Succeeded,
    Failed,
    NotRun,  // a job it waits for failed or was not run, or the build was stopped first
};

struct ScheduledJob {
    std::vector<std::size_t> after;   // the jobs it waits for, each numbered below it
    std::function<JobOutcome()> run;  // gives Succeeded or Failed
};

// Runs the jobs on threads (at least one: this thread works too), with
// stop asked before each job starts. Gives each job's outcome, in the jobs'
// order. A job that throws has failed.
std::vector<JobOutcome> RunJobs(const std::vector<ScheduledJob>& jobs, std::size_t threads,
                                const std::function<bool()>& stop = {});

// The threads of -j N: N, or with 0 as many as the machine has cores.
std::size_t ThreadsForJobs(std::size_t asked);

}  // namespace project
