#pragma once

namespace OrvaneEngine {

// A place in the source code: the file as the compiler names it (under the
// build's -ffile-prefix-map, relative to the source root, as the engine's own
// log entries name theirs) and the line. As a defaulted parameter,
//
//   static void LogMessage(ScriptObject* message, SourceLocation caller = SourceLocation::Current());
//
// it is the location of each call, with no edit at the call sites.
//
// The script API is compiled by GCC and by clang 14 alike, and the two must
// agree on its signatures; std::source_location is not available to clang 14
// with this standard library (it has no __builtin_source_location), while
// __builtin_FILE and __builtin_LINE behave the same in both: in a default
// argument, nested or not, they name the outermost call.
struct SourceLocation {
    static constexpr SourceLocation Current(const char* file = __builtin_FILE(), int line = __builtin_LINE())
    {
        return SourceLocation{file, line};
    }

    const char* file;
    int line;
};

}  // namespace OrvaneEngine
