#pragma once

#include <cstdint>
#include <deque>
#include <string_view>
#include <unordered_map>

#include "Runtime/core/memory/LabelAllocator.h"
#include "Runtime/core/threads/RecursiveMutex.h"
#include "Runtime/core/utility/CoreString.h"

class GameObject;

// Messages from native code to scripts: requests to call a named method, with
// a text as its argument, on the script components of a named game object.
// Stored from any thread (storing never calls scripts), delivered once per
// frame on the main thread.
//
// The lock is recursive and held for the whole delivery: a receiver may queue
// more messages, which are delivered in the same pass; another thread that
// queues meanwhile waits for the delivery to finish, and its message is
// delivered in the next one.
class ScriptMessageQueue {
public:
    ScriptMessageQueue();
    ScriptMessageQueue(const ScriptMessageQueue&) = delete;
    ScriptMessageQueue& operator=(const ScriptMessageQueue&) = delete;

    // Copies the three texts into a new entry at the end; null texts are
    // stored as "". Any thread.
    void Append(const char* objectName, const char* methodName, const char* text);
    // Delivers every entry in arrival order, including those appended while it
    // runs, then removes them all. For each entry the game object is looked up
    // by name or "/"-separated path among the active objects; an unknown object
    // prints "SendMessage: object <name> not found!" and a game object without
    // a receiver "SendMessage: object <name> does not have receiver for
    // function <method>!" to the console. Main thread; a call from a receiver
    // during the delivery does nothing (the running pass delivers the rest).
    void DeliverAll();

private:
    struct Entry {
        CoreString objectName;
        CoreString methodName;
        CoreString text;
    };

    void Deliver(const Entry& entry);
    // The game object the entry's name finds among the active objects; null
    // when none. A plain name (no "/") is looked up once per pass for as long
    // as the active objects and their names stay as they were.
    GameObject* FindReceiver(const CoreString& objectName);

    RecursiveMutex m_Lock;
    // A deque keeps every entry in place while receivers append more.
    std::deque<Entry, LabelAllocator<Entry>> m_Entries;
    bool m_Delivering = false;
    // Plain names found during the running pass (keys view the entries' texts).
    std::unordered_map<std::string_view, GameObject*> m_Found;
    uint64_t m_FoundVersion = 0;
};

// Appends a request to call <method>(<text>) on the script components of the
// named game object to the process-wide queue. Any thread; a null text is
// stored as "" like null names.
void QueueScriptMessage(const char* objectName, const char* methodName, const char* text);
// The process-wide queue, created on first use (safely when two threads race).
ScriptMessageQueue& ScriptMessageQueueInstance();
// Delivers and removes every stored request. Main thread, once per frame.
void DispatchQueuedScriptMessages(ScriptMessageQueue& queue);
