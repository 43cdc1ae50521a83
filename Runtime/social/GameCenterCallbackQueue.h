#pragma once

#include <deque>
#include <functional>
#include <mutex>
#include <optional>

// Where Game Center results wait for the main thread. Two first-in
// first-out lists without a size limit, under one mutex:
// - signals: a static method of the script class GameCenterPlatform by
//   name, with one int argument or none, delivered one per frame;
// - data calls: work a completion hands to the main thread (building the
//   script records and images and passing them to the scripts): those
//   queued when a frame's dispatch starts all run before its signal; one a
//   call starts queues for the next frame.
// Any thread may queue; the main thread takes.
class GameCenterCallbackQueue {
public:
    static constexpr int kNoArgument = -1000;

    struct Signal {
        const char* method = nullptr;  // a constant string
        int argument = kNoArgument;
    };

    void QueueSignal(const char* method, int argument = kNoArgument);
    void QueueDataCall(std::function<void()> call);

    // The oldest signal, removed; none when the list is empty.
    std::optional<Signal> TakeSignal();
    // Every data call queued so far, oldest first; the list is left empty.
    std::deque<std::function<void()>> TakeDataCalls();

private:
    std::mutex m_Mutex;
    std::deque<Signal> m_Signals;
    std::deque<std::function<void()>> m_DataCalls;
};

// The process's queue.
GameCenterCallbackQueue& GetGameCenterCallbackQueue();
