#pragma once

// Ends the process at once, without running exit handlers or destructors
// (the process is in a state nothing should build on any more). The message
// goes to the standard error stream first. Does not return.
[[noreturn]] void StopProcessNow(const char* reason);
