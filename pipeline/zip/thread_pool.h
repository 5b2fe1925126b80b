/*
 * Runs submitted callables on a fixed set of worker threads that share one FIFO queue, guarded by
 * a mutex and woken through a condition variable. submit appends a task and wakes one worker,
 * which takes the front task under the lock and runs it outside the lock. The destructor sets the
 * stop flag and clears the queue under that same lock, then wakes and joins every worker.
 */
#pragma once

#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace zip {

// A fixed set of threads running queued tasks in order of submission. The destructor
// drops tasks not yet started and waits for the running ones.
class ThreadPool {
public:
    explicit ThreadPool(int threads)
    {
        // A count of zero or less still starts one thread, so submitted tasks always have a worker
        // to run them.
        for (int i = 0; i < std::max(1, threads); ++i)
            _threads.emplace_back([this] { work(); });
    }
    ~ThreadPool()
    {
        {
            std::lock_guard lock(_mutex);
            _stopping = true;
            _tasks.clear();
        }
        _wake.notify_all();
        for (std::thread &t : _threads)
            t.join();
    }
    ThreadPool(const ThreadPool &) = delete;
    ThreadPool &operator=(const ThreadPool &) = delete;

    void submit(std::function<void()> task)
    {
        {
            std::lock_guard lock(_mutex);
            _tasks.push_back(std::move(task));
        }
        _wake.notify_one();
    }

private:
    void work()
    {
        for (;;) {
            std::function<void()> task;
            {
                std::unique_lock lock(_mutex);
                _wake.wait(lock, [this] { return _stopping || !_tasks.empty(); });
                // The stop flag is checked before the queue, so a worker that wakes during
                // destruction exits rather than taking another task.
                if (_stopping)
                    return;
                task = std::move(_tasks.front());
                _tasks.pop_front();
            }
            task();
        }
    }

    std::mutex _mutex;
    std::condition_variable _wake;
    std::deque<std::function<void()>> _tasks;
    bool _stopping = false;
    std::vector<std::thread> _threads;
};

}  // namespace zip
