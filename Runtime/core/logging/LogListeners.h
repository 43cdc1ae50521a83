#pragma once

// The log's process-wide list of listeners: a circular doubly linked list
// behind a head node, made on the first registration. Listeners are kept in
// registration order; the list lives until ReleaseLogListeners.

using LogListenerFunction = void (*)(const char* message, int mode, void* userData);

// Appends a listener (a null function is ignored).
void AddLogListener(LogListenerFunction function, void* userData);

// Number of listeners in the list (0 when there is no list).
int LogListenerCount();

// Frees every node after the head, then the head, and forgets the list.
// Without a list it does nothing. Runs once, last, in engine cleanup.
void ReleaseLogListeners();
