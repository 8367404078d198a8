// A few helper threads for the work of reading and linking a large set:
// runs of numbered items, each taken by the next free thread.
#pragma once

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <exception>
#include <functional>
#include <mutex>
#include <system_error>
#include <thread>
#include <vector>

namespace base {

inline constexpr std::size_t kMostThreads = 8;

// The threads to work on: as many as asked, or with 0 as the machine's
// cores allow, up to kMostThreads.
inline std::size_t ThreadsFor(std::size_t asked) {
    const std::size_t cores = std::max(1u, std::thread::hardware_concurrency());
    return asked == 0 ? std::min(cores, kMostThreads) : asked;
}

// Helper threads that stay for several runs of work: a set's two large
// files are each counted and read, and its polygons linked, by the same
// threads, where a thread started for each would cost system calls each
// time, the giving back of its stack among them. Started at the first run
// of work.
class Workers {
public:
    explicit Workers(std::size_t threads) : m_threads(threads) {}
    Workers(const Workers&) = delete;
    Workers& operator=(const Workers&) = delete;
    ~Workers() {
        {
            const std::lock_guard<std::mutex> lock(m_lock);
            m_stopping = true;
        }
        m_wake.notify_all();
        for (std::thread& helper : m_helpers) helper.join();
    }

    std::size_t Threads() const { return m_threads; }

    // Runs work(0) to work(count - 1) on the helpers and this thread, and
    // returns once every helper is done with it. With alongside, this thread
    // first does that while the helpers begin. What a thread throws (no
    // memory) is thrown again here. Runs asked for from several threads take
    // turns; work must not ask for one.
    void Run(std::size_t count, const std::function<void(std::size_t)>& work,
             const std::function<void()>& alongside = {}) {
        const std::lock_guard<std::mutex> turn(m_turn);
        StartHelpers();
        {
            const std::lock_guard<std::mutex> lock(m_lock);
            m_work = &work;
            m_count = count;
            m_next = 0;
            m_finished = 0;
            m_failure = nullptr;
            ++m_round;
        }
        m_wake.notify_all();
        if (alongside) {
            try {
                alongside();
            } catch (...) {
                Fail(count);
            }
        }
        Take(work, count);
        std::unique_lock<std::mutex> lock(m_lock);
        m_done.wait(lock, [this] { return m_finished == m_helpers.size(); });
        m_work = nullptr;
        if (m_failure) std::rethrow_exception(m_failure);
    }

private:
    void StartHelpers() {
        if (m_started) return;
        m_started = true;
        m_helpers.reserve(m_threads - 1);  // so that only starting a thread can fail below
        for (std::size_t i = 1; i < m_threads; ++i) {
            try {
                m_helpers.emplace_back([this] { Help(); });
            } catch (const std::system_error&) {
                break;  // no more threads to be had: the ones started do the rest
            }
        }
    }

    // Every helper takes part in every round, so that none is still in one
    // when the next begins.
    void Help() {
        std::unique_lock<std::mutex> lock(m_lock);
        for (std::size_t seen = 0;;) {
            m_wake.wait(lock, [&] { return m_stopping || m_round != seen; });
            if (m_stopping) return;
            seen = m_round;
            const std::function<void(std::size_t)>& work = *m_work;
            const std::size_t count = m_count;
            lock.unlock();
            Take(work, count);
            lock.lock();
            if (++m_finished == m_helpers.size()) m_done.notify_one();
        }
    }

    void Take(const std::function<void(std::size_t)>& work, std::size_t count) {
        try {
            for (std::size_t i = m_next++; i < count; i = m_next++) work(i);
        } catch (...) {
            Fail(count);
        }
    }

    // Keeps the first failure of a run, and leaves the rest of its work
    // untaken.
    void Fail(std::size_t count) {
        const std::lock_guard<std::mutex> lock(m_lock);
        if (!m_failure) m_failure = std::current_exception();
        m_next = count;
    }

    std::size_t m_threads;
    std::mutex m_turn;  // held for a whole run
    bool m_started = false;
    std::vector<std::thread> m_helpers;
    std::mutex m_lock;
    std::condition_variable m_wake;  // a round begins, or the helpers stop
    std::condition_variable m_done;  // every helper has finished the round
    bool m_stopping = false;
    std::size_t m_round = 0;
    const std::function<void(std::size_t)>* m_work = nullptr;
    std::size_t m_count = 0;
    std::atomic<std::size_t> m_next{0};
    std::size_t m_finished = 0;
    std::exception_ptr m_failure;
};

// The helpers of the whole run, as many as the machine's cores allow: made
// at first use and never ended, so that they stop with the process, all at
// once. Ending threads one by one gives back each one's stack, and every
// core must drop its cached mappings of it: that was a tenth of linking the
// largest set, measured.
inline Workers& WorkersOfTheRun() {
    static Workers* const workers = new Workers(ThreadsFor(0));
    return *workers;
}

}  // namespace base
