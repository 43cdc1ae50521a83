#include "Runtime/core/logging/LogListeners.h"

#include <mutex>

namespace {

struct LogListenerNode {
    LogListenerNode* previous;
    LogListenerNode* next;
    LogListenerFunction function;
    void* userData;
};

std::mutex g_ListenersMutex;
LogListenerNode* g_ListenersHead = nullptr;

}  // namespace

void AddLogListener(LogListenerFunction function, void* userData)
{
    if (function == nullptr)
        return;
    std::lock_guard lock(g_ListenersMutex);
    if (g_ListenersHead == nullptr) {
        g_ListenersHead = new LogListenerNode{nullptr, nullptr, nullptr, nullptr};
        g_ListenersHead->previous = g_ListenersHead;
        g_ListenersHead->next = g_ListenersHead;
    }
    LogListenerNode* last = g_ListenersHead->previous;
    auto* node = new LogListenerNode{last, g_ListenersHead, function, userData};
    last->next = node;
    g_ListenersHead->previous = node;
}

int LogListenerCount()
{
    std::lock_guard lock(g_ListenersMutex);
    if (g_ListenersHead == nullptr)
        return 0;
    int count = 0;
    for (LogListenerNode* node = g_ListenersHead->next; node != g_ListenersHead; node = node->next)
        ++count;
    return count;
}

void ReleaseLogListeners()
{
    std::lock_guard lock(g_ListenersMutex);
    if (g_ListenersHead == nullptr)
        return;
    LogListenerNode* node = g_ListenersHead->next;
    while (node != g_ListenersHead) {
        LogListenerNode* next = node->next;
        delete node;
        node = next;
    }
    delete g_ListenersHead;
    g_ListenersHead = nullptr;
}
