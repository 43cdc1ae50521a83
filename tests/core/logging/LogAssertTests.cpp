/*
 * Drives the logging functions and watches the places where an entry can surface: the stack-trace
 * hook, the script callback, the console hook and the process's real output descriptors. An entry
 * passes them in that order, so the callback sees traces the first hook filled in, and the console
 * hook's result decides whether text goes on to a stream. The recorders append to global vectors,
 * which tests with several rounds clear between them. Exact bytes are compared throughout, since
 * the console layout is part of what is being held fixed.
 */
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <stdexcept>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "Runtime/core/logging/LogAssert.h"

namespace {
// What the console hook saw: each formatted text and its level.
struct ConsoleRecord {
    int level;
    std::string format;
    std::string text;
};
std::vector<ConsoleRecord> g_Console;
// Returned by RecordConsole: 0 stops the text at the hook, 1 lets it go on to the stream as well.
int g_HookResult = 0;

int RecordConsole(int level, const char* format, va_list args)
{
    char text[16384];
    // Longer text is recorded cut to 16383 characters. The call uses up args, so a caller that
    // also prints the text needs its own va_copy.
    std::vsnprintf(text, sizeof(text), format, args);
    g_Console.push_back({level, format, text});
    return g_HookResult;
}

// Joins the records, so a test can compare the total output without depending on how many hook
// calls carried it.
std::string ConsoleText()
{
    std::string all;
    for (const ConsoleRecord& record : g_Console)
        all += record.text;
    return all;
}

// Holds copies of the callback's text, so a record stays usable after the callback has returned.
struct CallbackRecord {
    std::string message;
    std::string stackTrace;
    LogType type;
};
std::vector<CallbackRecord> g_Callbacks;

void RecordCallback(const char* message, const char* stackTrace, LogType type)
{
    g_Callbacks.push_back({message, stackTrace, type});
}

// Redirects the process's standard output and standard error, or one of
// them, into one temporary file, as a terminal shows both.
class OutputCapture {
public:
    explicit OutputCapture(std::vector<int> descriptors = {STDOUT_FILENO, STDERR_FILENO})
        : m_Descriptors(std::move(descriptors))
    {
        // Text still buffered from before must leave now, or it would be flushed into the capture
        // file later.
        FlushStandardStreams();
        m_File = std::tmpfile();
        for (int descriptor : m_Descriptors) {
            // Keeps a duplicate of the original target, since dup2 on the next line closes the
            // descriptor's old meaning.
            m_Saved.push_back(dup(descriptor));
            // Descriptors duplicated from one file share its offset, so output through either is
            // appended in the order written instead of overwriting the other's.
            dup2(fileno(m_File), descriptor);
        }
    }
    // Puts the streams back when a failed ASSERT or an exception leaves the test before Finish was
    // called.
    ~OutputCapture() { Finish(); }
    OutputCapture(const OutputCapture&) = delete;
    OutputCapture& operator=(const OutputCapture&) = delete;

    // Restores the descriptors and returns what was written to them. A null m_File marks the work
    // as done, so further calls, including the destructor's, just return the stored text.
    std::string Finish()
    {
        if (m_File == nullptr)
            return m_Text;
        // Must come before the descriptors are restored, or buffered text would reach the real
        // console and be missing from the result.
        FlushStandardStreams();
        for (size_t i = 0; i < m_Descriptors.size(); ++i) {
            dup2(m_Saved[i], m_Descriptors[i]);
            close(m_Saved[i]);
        }
        // The shared offset stands at the end of the captured output, so reading has to start over
        // from the front.
        std::rewind(m_File);
        char buffer[4096];
        size_t got;
        while ((got = std::fread(buffer, 1, sizeof(buffer), m_File)) > 0)
            m_Text.append(buffer, got);
        std::fclose(m_File);
        m_File = nullptr;
        return m_Text;
    }

private:
    static void FlushStandardStreams()
    {
        std::fflush(stdout);
        std::fflush(stderr);
    }

    std::vector<int> m_Descriptors;
    // Parallel to m_Descriptors: entry i is the saved original of descriptor i.
    std::vector<int> m_Saved;
    FILE* m_File = nullptr;
    std::string m_Text;
};
}  // namespace

TEST(LogAssert, EntryWithoutErrorNumberPrintsTheTwoLineForm)
{
    OutputCapture capture;
    ReportLogEntry("msg", 0, "", 77, kLogModeError, 0, 0);
    // The message's own newline is followed by the format's " \n", hence the line holding one
    // space. The two spaces after "Filename:" surround an empty file name.
    EXPECT_EQ(capture.Finish(), "msg\n \n(Filename:  Line: 77)\n\n");
}

TEST(LogAssert, EntryWithErrorNumberPrintsItBeforeTheFileName)
{
    OutputCapture capture;
    // Any nonzero number selects the form with "Error:", negative ones included.
    ReportLogEntry("boom", -12, "Foo.cpp", 3, kLogModeError, 0, 0);
    EXPECT_EQ(capture.Finish(), "boom\n \n(Error: -12 Filename: Foo.cpp Line: 3)\n\n");
}

namespace {
// What reached standard output and standard error while `print` ran.
struct Streams {
    std::string out;
    std::string err;
};

// Gives each stream its own capture file, so text sent to the wrong one shows up there instead of
// being mixed in.
template <class Print>
Streams StreamsOf(Print print)
{
    OutputCapture out({STDOUT_FILENO});
    OutputCapture err({STDERR_FILENO});
    print();
    return {out.Finish(), err.Finish()};
}

// Builds the va_list that ConsolePrintV wants. The attribute makes the compiler check the
// arguments against the format, as it does for printf.
__attribute__((format(printf, 2, 3))) void PrintAtLevel(int level, const char* format, ...)
{
    va_list args;
    va_start(args, format);
    ConsolePrintV(level, format, args);
    va_end(args);
}
}  // namespace

TEST(LogAssert, ProblemsGoToStandardErrorAndMessagesToStandardOutput)
{
    struct Case {
        int mode;
        bool toStandardError;
    };
    // For entries the stream follows the log type, not the console level: 0x804 is an error with
    // console level 3 and goes to standard error, although text printed at level 3 by itself goes
    // to standard output.
    const Case cases[] = {
        {kLogModeError, true},        {kLogModeAssert, true},         {kLogModeWarning, true},
        {kLogModeLog, false},         {kLogModeScriptError, true},    {kLogModeScriptWarning, true},
        {kLogModeScriptLog, false},   {kLogModeScriptException, true}, {0x804, true},
        {0x1000, true},
    };
    const std::string entry = "m\n \n(Filename: f Line: 7)\n\n";
    for (const Case& c : cases) {
        const Streams streams = StreamsOf([&] { ReportLogEntry("m", 0, "f", 7, c.mode, 0, 0); });
        EXPECT_EQ(streams.err, c.toStandardError ? entry : "") << std::hex << c.mode;
        EXPECT_EQ(streams.out, c.toStandardError ? "" : entry) << std::hex << c.mode;
    }
    // Plain console output, and text printed at a console level by itself.
    const Streams plain = StreamsOf([] {
        ConsolePrint("plain\n");
        PrintLongText("long\ntext");
    });
    EXPECT_EQ(plain.out, "plain\nlong\ntext\n");
    EXPECT_EQ(plain.err, "");
    // With no entry mode to go by, the level alone picks the stream: 0 to 2 go to standard error,
    // 3 and the plain level to standard output.
    for (int level : {0, 1, 2, 3, kConsoleLevelPlain}) {
        const Streams streams = StreamsOf([&] { PrintAtLevel(level, "level %d\n", level); });
        const std::string text = "level " + std::to_string(level) + "\n";
        EXPECT_EQ(streams.err, level < 3 ? text : "") << level;
        EXPECT_EQ(streams.out, level < 3 ? "" : text) << level;
    }
}

TEST(LogAssert, HookReceivesTheEntryFormatWithTheConsoleTextAsFirstArgument)
{
    SetConsoleLogHook(RecordConsole);
    ReportLogEntry("a", 0, "f", 1, kLogModeError, 0, 0);
    ReportLogEntry("b", 5, "f", 2, kLogModeError, 0, 0);
    ASSERT_EQ(g_Console.size(), 2u);
    // The hook gets the format unexpanded, so it can tell the two entry forms apart. A hook that
    // reads the arguments itself must take the numbers as long, to match %li.
    EXPECT_EQ(g_Console[0].format, "%s \n(Filename: %s Line: %li)\n\n");
    EXPECT_EQ(g_Console[0].text, "a\n \n(Filename: f Line: 1)\n\n");
    EXPECT_EQ(g_Console[1].format, "%s \n(Error: %li Filename: %s Line: %li)\n\n");
    EXPECT_EQ(g_Console[1].text, "b\n \n(Error: 5 Filename: f Line: 2)\n\n");
}

TEST(LogAssert, VeryLongMessagesPrintTheSameBytes)
{
    // Longer than the buffer in RecordConsole, so this test reads the real streams instead of the
    // hook.
    const std::string message(20000, 'm');
    OutputCapture capture;
    ReportLogEntry(message.c_str(), 0, "", 4, kLogModeLog, 0, 0);
    ReportLogEntry(message.c_str(), 9, "x", 5, kLogModeLog, 0, 0);
    EXPECT_EQ(capture.Finish(), message + "\n \n(Filename:  Line: 4)\n\n" + message +
                                    "\n \n(Error: 9 Filename: x Line: 5)\n\n");
}

TEST(LogAssert, ModeDecidesLogTypeAndConsoleLevel)
{
    struct Case {
        int mode;
        LogType type;
        int level;
    };
    // Type and level are derived separately. 0x2 alone gives Assert with level 1, but 0x402 stays
    // Assert while its level becomes 3. Mode 0 is a plain Log and still has level 0, the same as
    // an error, so neither value can be worked out from the other.
    const Case cases[] = {
        {0x20104, LogType::Exception, 3}, {0x4100, LogType::Error, 0},  {0x4200, LogType::Warning, 2},
        {0x4400, LogType::Log, 3},        {0x804, LogType::Error, 3},   {0x1000, LogType::Warning, 0},
        {0x1, LogType::Error, 0},         {0x200, LogType::Warning, 2}, {0x4, LogType::Log, 3},
        {0x2, LogType::Assert, 1},        {0x11, LogType::Error, 0},    {0x8011, LogType::Error, 0},
        {0x100000, LogType::Error, 0},    {0x80, LogType::Warning, 2},  {0x402, LogType::Assert, 3},
        {0x22, LogType::Assert, 1},       {0, LogType::Log, 0},
    };
    SetConsoleLogHook(RecordConsole);
    SetScriptLogCallback(RecordCallback, false);
    for (const Case& c : cases) {
        // Each round must start empty, as the size checks below expect exactly one record and
        // guard the [0] accesses.
        g_Console.clear();
        g_Callbacks.clear();
        ReportLogEntry("m", 0, "", 1, c.mode, 0, 0);
        ASSERT_EQ(g_Callbacks.size(), 1u);
        ASSERT_EQ(g_Console.size(), 1u);
        EXPECT_EQ(g_Callbacks[0].type, c.type) << std::hex << c.mode;
        EXPECT_EQ(g_Console[0].level, c.level) << std::hex << c.mode;
        // The same table checks the two lookup functions, so they can't drift from what an entry
        // actually reports.
        EXPECT_EQ(LogTypeForMode(c.mode), c.type) << std::hex << c.mode;
        EXPECT_EQ(ConsoleLevelForMode(c.mode), c.level) << std::hex << c.mode;
    }
}

namespace {
// Without the drop rule this would recurse without end, as the inner entry would call it again.
void CallbackThatLogsAgain(const char* message, const char* stackTrace, LogType type)
{
    RecordCallback(message, stackTrace, type);
    ReportLogEntry("inner", 0, "", 2, kLogModeError, 0, 0);
    ConsolePrint("plain output is no log entry\n");
}
}  // namespace

TEST(LogAssert, EntryRaisedInsideTheScriptLogCallbackIsDropped)
{
    SetScriptLogCallback(CallbackThatLogsAgain, false);
    OutputCapture capture;
    ReportLogEntry("outer", 0, "", 1, kLogModeWarning, 0, 0);
    ReportLogEntry("next", 0, "", 3, kLogModeWarning, 0, 0);
    // The callback runs before its entry is printed, so the plain line comes first. "inner"
    // appears neither here nor among the callbacks. "next" getting through shows that the block
    // ends once the callback returns.
    EXPECT_EQ(capture.Finish(), "plain output is no log entry\n"
                                "outer\n \n(Filename:  Line: 1)\n\n"
                                "plain output is no log entry\n"
                                "next\n \n(Filename:  Line: 3)\n\n");
    ASSERT_EQ(g_Callbacks.size(), 2u);
    EXPECT_EQ(g_Callbacks[0].message, "outer");
    EXPECT_EQ(g_Callbacks[1].message, "next");
}

namespace {
void ThrowingCallback(const char*, const char*, LogType) { throw std::runtime_error("script failed"); }
}  // namespace

TEST(LogAssert, ThreadCanLogAgainAfterTheCallbackThrew)
{
    SetConsoleLogHook(RecordConsole);
    SetScriptLogCallback(ThrowingCallback, false);
    // The exception passes through to the caller, and "first" is never printed because the
    // callback runs ahead of the console.
    EXPECT_THROW(ReportLogEntry("first", 0, "", 1, kLogModeError, 0, 0), std::runtime_error);
    SetScriptLogCallback(nullptr, false);
    // Goes out only if the mark for being inside a callback was cleared during unwinding;
    // otherwise this entry would be dropped as a nested one.
    ReportLogEntry("second", 0, "", 2, kLogModeError, 0, 0);
    EXPECT_EQ(ConsoleText(), "second\n \n(Filename:  Line: 2)\n\n");
}

TEST(LogAssert, ScriptLogCallbackRunsOnOtherThreadsOnlyWhenRegisteredForAnyThread)
{
    SetConsoleLogHook(RecordConsole);
    // The flag limits the callback alone: the worker's entry reaches the console in both rounds.
    for (bool anyThread : {false, true}) {
        g_Console.clear();
        g_Callbacks.clear();
        SetScriptLogCallback(RecordCallback, anyThread);
        std::thread worker([] { ReportLogEntry("from worker", 0, "", 8, kLogModeWarning, 0, 0); });
        // The recorders use no lock, so the worker must have finished before the vectors are read.
        worker.join();
        EXPECT_EQ(ConsoleText(), "from worker\n \n(Filename:  Line: 8)\n\n");
        EXPECT_EQ(g_Callbacks.size(), anyThread ? 1u : 0u);

        ReportLogEntry("from main", 0, "", 9, kLogModeWarning, 0, 0);
        // Stops here on failure, since back() on an empty vector is undefined.
        ASSERT_FALSE(g_Callbacks.empty());
        EXPECT_EQ(g_Callbacks.back().message, "from main");
        EXPECT_EQ(g_Callbacks.back().type, LogType::Warning);
    }
}

TEST(LogAssert, ConsoleHookDecidesWhetherTextReachesTheStream)
{
    SetConsoleLogHook(RecordConsole);
    {
        g_HookResult = 0;
        OutputCapture capture;
        ReportLogEntry("entry", 0, "", 1, kLogModeError, 0, 0);
        ConsolePrint("plain %d\n", 5);
        PrintLongText("long\ntext");
        // Nothing reaches the streams, yet the hook has still seen all the text, plain prints and
        // long text included.
        EXPECT_EQ(capture.Finish(), "");
        EXPECT_EQ(ConsoleText(), "entry\n \n(Filename:  Line: 1)\n\nplain 5\nlong\ntext\n");
    }
    {
        g_HookResult = 1;
        g_Console.clear();
        OutputCapture capture;
        ReportLogEntry("entry", 0, "", 1, kLogModeError, 0, 0);
        ConsolePrint("plain %d\n", 5);
        // The stream must get the same bytes as the hook, although the hook has already formatted
        // the arguments once.
        EXPECT_EQ(capture.Finish(), "entry\n \n(Filename:  Line: 1)\n\nplain 5\n");
        EXPECT_EQ(ConsoleText(), "entry\n \n(Filename:  Line: 1)\n\nplain 5\n");
    }
}

TEST(LogAssert, ConsolePrintUsesThePlainLevel)
{
    SetConsoleLogHook(RecordConsole);
    ConsolePrint("%d apples and %s", 3, "pears");
    ASSERT_EQ(g_Console.size(), 1u);
    EXPECT_EQ(g_Console[0].level, kConsoleLevelPlain);
    // The text arrives as formatted, with no newline added.
    EXPECT_EQ(g_Console[0].text, "3 apples and pears");
}

namespace {
struct HookCall {
    std::string message;
    int errorNumber;
    std::string file;
    int line;
    int mode;
    InstanceID instanceID;
};
std::vector<HookCall> g_HookCalls;

// Stands in for a script runtime. file and line are passed by reference and serve as both input
// and output: what is written here replaces the caller's values in the entry.
void FillingStackTraceHook(const char* message, CoreString& scriptTrace, CoreString& consoleTrace, int errorNumber,
                           CoreString& file, int& line, int mode, InstanceID instanceID)
{
    // Recorded first, because the assignments below overwrite file and line.
    g_HookCalls.push_back({message, errorNumber, file.c_str(), line, mode, instanceID});
    scriptTrace = "Car.Update ()";
    consoleTrace = "Car.Update ()\n[Car.cs line 12]";
    file = "Car.cs";
    line = 12;
}
}  // namespace

TEST(LogAssert, StackTraceHookFillsTracesAndReplacesFileAndLine)
{
    SetStackTraceHook(FillingStackTraceHook);
    SetScriptLogCallback(RecordCallback, false);
    OutputCapture capture;
    ReportLogEntry("null reference", 0, "engine.cpp", 40, 0x4100, 1234, 0);
    // This console trace has no final newline, so the format's space follows it on the same line.
    // File and line are the hook's, not those passed in.
    EXPECT_EQ(capture.Finish(), "null reference\nCar.Update ()\n[Car.cs line 12] \n(Filename: Car.cs Line: 12)\n\n");

    ASSERT_EQ(g_HookCalls.size(), 1u);
    EXPECT_EQ(g_HookCalls[0].message, "null reference");
    EXPECT_EQ(g_HookCalls[0].file, "engine.cpp");
    EXPECT_EQ(g_HookCalls[0].line, 40);
    EXPECT_EQ(g_HookCalls[0].mode, 0x4100);
    EXPECT_EQ(g_HookCalls[0].instanceID, 1234);
    ASSERT_EQ(g_Callbacks.size(), 1u);
    // The callback gets the short script trace, while the console got the longer one.
    EXPECT_EQ(g_Callbacks[0].stackTrace, "Car.Update ()");

    // Removed again: entries go out without traces.
    SetStackTraceHook(nullptr);
    SetConsoleLogHook(RecordConsole);
    ReportLogEntry("plain", 0, "engine.cpp", 41, kLogModeError, 0, 0);
    EXPECT_EQ(g_HookCalls.size(), 1u);
    EXPECT_EQ(ConsoleText(), "plain\n \n(Filename: engine.cpp Line: 41)\n\n");
}

TEST(LogAssert, DispatchPrintsTracesItIsGiven)
{
    SetConsoleLogHook(RecordConsole);
    SetScriptLogCallback(RecordCallback, false);
    // The second argument goes to the callback and the third to the console. The console trace
    // ends in a newline, so the space lands on a line of its own.
    DispatchLogEntry("NullReferenceException", "A.B ()", "A.B ()\n", 0, "", 0, kLogModeScriptException, 0, 0);
    EXPECT_EQ(ConsoleText(), "NullReferenceException\nA.B ()\n \n(Filename:  Line: 0)\n\n");
    ASSERT_EQ(g_Callbacks.size(), 1u);
    EXPECT_EQ(g_Callbacks[0].stackTrace, "A.B ()");
    EXPECT_EQ(g_Callbacks[0].type, LogType::Exception);
}

TEST(LogAssert, PrintLongTextPrintsLinesInLimitedPieces)
{
    struct Case {
        std::string text;
        std::vector<std::string> pieces;
    };
    const std::string letters(2500, 'x');
    // Without a given limit a line is cut after 1023 characters: 2500 becomes 1023, 1023 and 454.
    // Carriage returns are removed, and empty lines print nothing.
    const Case cases[] = {
        {"abc\r\n\r\ndef", {"abc", "def"}},
        {letters, {letters.substr(0, 1023), letters.substr(0, 1023), letters.substr(0, 454)}},
        {"\r\n\n\r\n", {}},
        {"", {}},
        {"\n\nfirst\nsecond\n", {"first", "second"}},
        // A line exactly twice the limit long: no empty piece after the cut.
        {std::string(2046, 'y') + "\ntail", {std::string(1023, 'y'), std::string(1023, 'y'), "tail"}},
    };
    SetConsoleLogHook(RecordConsole);
    for (const Case& c : cases) {
        g_Console.clear();
        PrintLongText(c.text.c_str(), -1);
        std::vector<std::string> printed;
        for (const ConsoleRecord& record : g_Console) {
            EXPECT_EQ(record.format, "%s\n");
            EXPECT_EQ(record.level, kConsoleLevelPlain);
            // An empty record would make back() and size() - 1 below invalid, so the test stops
            // first.
            ASSERT_FALSE(record.text.empty());
            ASSERT_EQ(record.text.back(), '\n');
            printed.push_back(record.text.substr(0, record.text.size() - 1));
        }
        EXPECT_EQ(printed, c.pieces) << c.text.substr(0, 20);
    }
}

TEST(LogAssert, PrintLongTextHonoursAGivenLimit)
{
    SetConsoleLogHook(RecordConsole);
    PrintLongText("abcdefg\nhi", 3);
    // The limit counts afresh on each line and leaves out the newline: seven letters give 3, 3 and
    // 1, then "hi" is whole.
    EXPECT_EQ(ConsoleText(), "abc\ndef\ng\nhi\n");
}
