#pragma once

#include <chrono>
#include <condition_variable>
#include <fcntl.h>
#include <functional>
#include <mutex>
#include <stdexcept>
#include <string>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>
#include <utility>

// Lets go a reader that waits to open the named pipe at the path: a writer
// opens the pipe and closes it again, which the reader sees as the end.
inline void ReleasePipeReaders(const std::string& path)
{
    const int writer = ::open(path.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
    if (writer >= 0)
        ::close(writer);
}

// Runs the work on this thread (so that it may use this thread's GL context)
// while another one watches; true when it ends within the bound (a hang
// guard, not a measure of speed). Work that has not ended by then is let go by
// calling release, from the watching thread, until it ends.
inline bool ReturnsWithin(const std::function<void()>& work, const std::function<void()>& release,
                          std::chrono::seconds bound = std::chrono::seconds(5))
{
    std::mutex mutex;
    std::condition_variable ended;
    bool done = false;
    bool late = false;
    std::thread watchdog([&] {
        std::unique_lock<std::mutex> lock(mutex);
        if (ended.wait_for(lock, bound, [&] { return done; }))
            return;
        late = true;
        while (!ended.wait_for(lock, std::chrono::milliseconds(10), [&] { return done; })) {
            lock.unlock();
            release();
            lock.lock();
        }
    });
    work();
    {
        const std::lock_guard<std::mutex> lock(mutex);
        done = true;
    }
    ended.notify_one();
    watchdog.join();
    return !late;
}

// A named pipe (FIFO) at a path, with nobody writing to it: opening it for
// reading waits for a writer.
class NamedPipe {
public:
    explicit NamedPipe(std::string path) : m_Path(std::move(path))
    {
        if (::mkfifo(m_Path.c_str(), 0600) != 0)
            throw std::runtime_error("cannot create a named pipe at " + m_Path);
    }
    NamedPipe(const NamedPipe&) = delete;
    NamedPipe& operator=(const NamedPipe&) = delete;

    // The work, guarded as by ReturnsWithin, released by a writer on this pipe.
    bool Returns(const std::function<void()>& work) const
    {
        return ReturnsWithin(work, [this] { ReleasePipeReaders(m_Path); });
    }

private:
    std::string m_Path;
};
