#include "Scripts/EngineApi/GUI/StackTraceUtility.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "Runtime/scripthost/ScriptApi.h"
#include "ScriptRuntime/ScriptClass.h"
#include "ScriptRuntime/ScriptMethod.h"
#include "ScriptRuntime/ScriptReflection.h"
#include "ScriptRuntime/ScriptRuntime.h"
#include "ScriptRuntime/ScriptThread.h"
#include "ScriptRuntime/ScriptType.h"

namespace OrvaneEngine {

namespace {

// ---- The frame line ----
constexpr const char* kNamespaceSeparator = ".";
constexpr const char* kMethodSeparator = ":";
constexpr const char* kParametersOpen = " (";
constexpr const char* kParameterSeparator = ", ";
constexpr const char* kParametersClose = ")";
constexpr const char* kLocationOpen = " (at ";
constexpr const char* kLineSeparator = ":";
constexpr const char* kLocationClose = ")";
// Frames of the logging class name no location: the log entry names the
// caller's own.
constexpr const char* kLoggingNamespace = "OrvaneEngine";
constexpr const char* kLoggingClass = "Debug";

// ---- Exceptions ----
constexpr const char* kMessageSeparator = ": ";
constexpr const char* kRethrownAs = "Rethrown as ";
constexpr size_t kDefaultExceptionCapacity = 512;
constexpr size_t kFrameTextCapacity = 255;

// ---- Cleaning a raw trace ----
// Lines that stand for no script code.
constexpr const char* kNoisePrefix = "(native)";
constexpr const char* kNoiseTexts[] = {"(native call)", "(delegate invoke)", "<unknown method>"};
// Everything past the engine's coroutine entry is engine code.
constexpr const char* kEndMarker = "OrvaneEngine.SetupCoroutine:";
// A bracketed line: the log's own location line ("[<file> line <n>]").
constexpr const char* kBracketOpen = "[";
constexpr const char* kBracketClose = "]";
constexpr const char* kFramePrefix = "at ";
// A code offset ("<+0x1f>") says nothing to a reader.
constexpr const char* kOffsetOpen = "<+0x";
constexpr const char* kOffsetClose = ">";
constexpr const char* kNoSource = " (no source)";
// The raw location marker, "<frame> --> <file>:<line>".
constexpr const char* kRawLocation = " --> ";
constexpr const char* kSystemPrefixes[] = {"System.",       "OrvaneEngine.", "ScriptRuntime.",
                                           "Microsoft.",    "OrvaneEngineInternal.", "ScriptHost."};

bool StartsWith(const std::string& text, const char* prefix) { return text.rfind(prefix, 0) == 0; }

bool EndsWith(const std::string& text, const char* suffix)
{
    const size_t length = std::strlen(suffix);
    return text.size() >= length && text.compare(text.size() - length, length, suffix) == 0;
}

std::string Trimmed(const std::string& text)
{
    const char* kSpace = " \t\r\n\f\v";
    const size_t first = text.find_first_not_of(kSpace);
    if (first == std::string::npos)
        return std::string();
    return text.substr(first, text.find_last_not_of(kSpace) - first + 1);
}

void ReplaceAll(std::string& text, const std::string& from, const std::string& to)
{
    if (from.empty())
        return;
    for (size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
        text.replace(at, from.size(), to);
}

std::vector<std::string> Lines(const std::string& text)
{
    std::vector<std::string> lines;
    size_t start = 0;
    for (size_t end = text.find('\n'); end != std::string::npos; end = text.find('\n', start))
    {
        lines.push_back(text.substr(start, end - start));
        start = end + 1;
    }
    lines.push_back(text.substr(start));
    return lines;
}

ScriptString* NewString(const std::string& text) { return ScriptString::NewUtf8(text.data(), text.size()); }

std::string ProjectFolder() { return ScriptString::ToUtf8(StackTraceUtility::s_ProjectFolder); }

}  // namespace

ScriptString* StackTraceUtility::s_ProjectFolder = nullptr;

void StackTraceUtility::SetProjectFolder(ScriptString* folder) { s_ProjectFolder = folder; }

ScriptString* StackTraceUtility::ExtractStackTrace() { return NewString(FormatCurrentStack(1)); }

ScriptString* StackTraceUtility::ExtractStringFromException(ScriptObject* exception)
{
    ScriptString* message = nullptr;
    ScriptString* stackTrace = nullptr;
    ExtractStringFromExceptionInternal(exception, {&message}, {&stackTrace});
    return NewString(ScriptString::ToUtf8(message) + "\n" + ScriptString::ToUtf8(stackTrace));
}

void StackTraceUtility::ExtractStringFromExceptionInternal(ScriptObject* exception, StringOutParameter message,
                                                           StringOutParameter stackTrace)
{
    if (exception == nullptr)
        ScriptApi::RaiseArgumentException("No exception to extract a stack trace from");
    if (!exception->GetClass()->IsSubclassOf(ScriptClassOf<System::Exception*>()))
        ScriptApi::RaiseArgumentException("The object to extract a stack trace from is no exception");

    auto* outermost = static_cast<System::Exception*>(exception);
    const std::string outerTrace = ScriptString::ToUtf8(outermost->_stackTraceString);
    std::string text;
    text.reserve(outerTrace.empty() ? kDefaultExceptionCapacity : outerTrace.size() * 2);

    std::string trace;
    std::string lastMessage;
    // A chain that leads back to an exception it holds already ends there.
    std::vector<const System::Exception*> seen;
    for (System::Exception* current = outermost;
         current != nullptr && std::find(seen.begin(), seen.end(), current) == seen.end();
         current = current->_innerException)
    {
        seen.push_back(current);
        const std::string ownTrace = ScriptString::ToUtf8(current->_stackTraceString);
        trace = trace.empty() ? ownTrace : ownTrace + "\n" + trace;
        lastMessage = current->GetClass()->Name();
        const std::string ownMessage = ScriptString::ToUtf8(current->_message);
        if (!Trimmed(ownMessage).empty())
            lastMessage += kMessageSeparator + ownMessage;
        if (current->_innerException != nullptr)
            trace = kRethrownAs + lastMessage + "\n" + trace;
    }
    text += trace;
    text += '\n';
    text += FormatCurrentStack(1);
    if (message.slot != nullptr)
        *message.slot = NewString(lastMessage);
    if (stackTrace.slot != nullptr)
        *stackTrace.slot = NewString(text);
}

ScriptString* StackTraceUtility::PostprocessStacktrace(ScriptString* oldString, bool stripEngineInternalInformation)
{
    if (oldString == nullptr)
        return NewString(std::string());
    const std::string projectFolder = ProjectFolder();
    const std::vector<std::string> raw = Lines(ScriptString::ToUtf8(oldString));
    std::vector<std::string> lines;
    lines.reserve(raw.size());
    for (const std::string& line : raw)
        lines.push_back(Trimmed(line));

    std::string result;
    result.reserve(oldString->Length());
    for (size_t i = 0; i < lines.size(); ++i)
    {
        std::string line = lines[i];
        if (line.empty() || StartsWith(line, kNoisePrefix))
            continue;
        if (stripEngineInternalInformation && StartsWith(line, kEndMarker))
            break;
        if (stripEngineInternalInformation && i + 1 < lines.size() && IsSystemStacktraceLine(line))
        {
            if (IsSystemStacktraceLine(lines[i + 1]))
                continue;
            const size_t location = line.find(kLocationOpen);
            if (location != std::string::npos)
                line.erase(location);
        }
        if (std::any_of(std::begin(kNoiseTexts), std::end(kNoiseTexts),
                        [&](const char* noise) { return line.find(noise) != std::string::npos; }))
            continue;
        if (stripEngineInternalInformation && StartsWith(line, kBracketOpen) && EndsWith(line, kBracketClose))
            continue;
        result += CleanLine(std::move(line), projectFolder);
        result += '\n';
    }
    return NewString(result);
}

bool StackTraceUtility::IsSystemStacktraceType(ScriptString* name)
{
    return IsSystemStacktraceLine(ScriptString::ToUtf8(name));
}

bool StackTraceUtility::IsSystemStacktraceLine(const std::string& line)
{
    return std::any_of(std::begin(kSystemPrefixes), std::end(kSystemPrefixes),
                       [&](const char* prefix) { return StartsWith(line, prefix); });
}

std::string StackTraceUtility::CleanLine(std::string line, const std::string& projectFolder)
{
    if (StartsWith(line, kFramePrefix))
        line.erase(0, std::strlen(kFramePrefix));
    const size_t offset = line.find(kOffsetOpen);
    if (offset != std::string::npos)
    {
        const size_t close = line.find(kOffsetClose, offset);
        if (close != std::string::npos)
            line.erase(offset, close - offset + std::strlen(kOffsetClose));
    }
    ReplaceAll(line, kNoSource, "");
    ReplaceAll(line, projectFolder, "");
    std::replace(line.begin(), line.end(), '\\', '/');
    const size_t location = line.rfind(kRawLocation);
    if (location != std::string::npos)
    {
        line.replace(location, std::strlen(kRawLocation), kLocationOpen);
        line += kLocationClose;
    }
    return line;
}

std::string StackTraceUtility::FormatFrames(std::span<const Frame> frames)
{
    const std::string projectFolder = ProjectFolder();
    std::string text;
    text.reserve(kFrameTextCapacity);
    for (const Frame& frame : frames)
        text += FormatFrame(frame, projectFolder);
    return text;
}

std::string StackTraceUtility::FormatFrame(const Frame& frame, const std::string& projectFolder)
{
    const ScriptClass* klass = frame.method != nullptr ? frame.method->Class() : nullptr;
    if (klass == nullptr)
        return std::string();
    std::string line;
    if (*klass->Namespace() != '\0')
        line += std::string(klass->Namespace()) + kNamespaceSeparator;
    line += std::string(klass->Name()) + kMethodSeparator + frame.method->Name() + kParametersOpen;
    for (int32_t i = 0; i < frame.method->ParamCount(); ++i)
    {
        if (i > 0)
            line += kParameterSeparator;
        const ScriptType* type = frame.method->ParamType(i);
        line += type != nullptr && type->Class() != nullptr ? type->Class()->Name() : "";
    }
    line += kParametersClose;
    const bool isLogging =
        std::strcmp(klass->Namespace(), kLoggingNamespace) == 0 && std::strcmp(klass->Name(), kLoggingClass) == 0;
    if (!frame.file.empty() && !isLogging)
    {
        std::string file = frame.file;
        if (!projectFolder.empty() && StartsWith(file, projectFolder.c_str()))
            file.erase(0, projectFolder.size());
        line += kLocationOpen + file + kLineSeparator + std::to_string(frame.line) + kLocationClose;
    }
    return line + "\n";
}

std::string StackTraceUtility::FormatCurrentStack(size_t skipped)
{
    const ScriptThread* thread = ScriptRuntime::CurrentThread();
    if (thread == nullptr)
        return std::string();
    const std::span<const ScriptMethod* const> inFlight = thread->Frames();
    std::vector<Frame> frames;
    const size_t kept = inFlight.size() > skipped ? inFlight.size() - skipped : 0;
    frames.reserve(kept);
    for (size_t i = kept; i > 0; --i)
        frames.push_back(Frame{inFlight[i - 1], std::string(), 0});
    return FormatFrames(frames);
}

}  // namespace OrvaneEngine

ORVANE_SCRIPT_CLASS(OrvaneEngine::StackTraceUtility, System::Object, CLASS_FLAGS(kClassSealed),
                    STATIC_FIELD(s_ProjectFolder), METHOD(SetProjectFolder), METHOD(ExtractStackTrace),
                    METHOD(ExtractStringFromException), METHOD(ExtractStringFromExceptionInternal),
                    METHOD(PostprocessStacktrace), METHOD(IsSystemStacktraceType));
