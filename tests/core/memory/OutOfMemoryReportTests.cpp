/*
 * Forces allocations that cannot succeed and checks what the program returns and reports. Requests
 * enter through AllocateWithLabel, ReallocateWithLabel or operator new; unless the caller accepts
 * null, a failure yields one report, which is gathered in LogCapture's lists and compared with the
 * text from ExpectedHead. Console hook, script callback and new handler are process-wide, so a
 * test that sets one itself also clears it.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <new>
#include <string>
#include <vector>

#include "core/memory/MemoryOverviewText.h"
#include "Runtime/core/memory/AllocationManager.h"
#include "core/memory/LogCapture.h"

// The requests below are meant to fail: sanitizer heaps must answer null
// instead of stopping the program.
extern "C" const char* __asan_default_options() { return "allocator_may_return_null=1"; }
extern "C" const char* __tsan_default_options() { return "allocator_may_return_null=1"; }

namespace {
// 2^46 bytes are 64 TiB: far out of reach, yet small enough that adding a header or padding does
// not overflow, which separates these cases from the SIZE_MAX ones.
constexpr size_t kTooLarge = size_t(1) << 46;  // more than any heap here will grant

// Builds the three opening lines of a report. Callers compare them with a prefix of the same
// length, so the wording has to match the report character for character.
std::string ExpectedHead(size_t size, int align, const char* label, int line, const char* file)
{
    char text[1024];
    std::snprintf(text, sizeof(text),
                  "Could not allocate memory: System out of memory!\n"
                  "Trying to allocate: %zuB with %d alignment. MemoryLabel: %s\n"
                  "Allocation happend at: Line:%d in %s\n",
                  size, align, label, line, file);
    return text;
}

// Compared as a whole vector, so the order of the names in the overview matters as well as their
// presence.
const std::vector<std::string> kListedAllocators = {"ALLOC_DEFAULT", "IOS new_delete", "ALLOC_GAMEOBJECT",
                                                    "ALLOC_GFX", "ALLOC_PROFILER"};

// Counts the entries that begin with the report's first words. Searching backwards from position 0
// can match only at the start, so this is a prefix test and other log messages are passed over.
int Reports()
{
    int reports = 0;
    for (const LogCapture::Entry& entry : LogCapture::Entries())
        if (entry.message.rfind("Could not allocate memory", 0) == 0)
            ++reports;
    return reports;
}

class OutOfMemoryReport : public ::testing::Test {
protected:
    void SetUp() override { GetAllocationManager().ThreadInitialize(); }
};
}  // namespace

TEST_F(OutOfMemoryReport, FailedRequestsArePrintedAndLoggedWithTheMemoryOverview)
{
    // The printed values can differ from the requested ones: alignment 8 is raised to 16 and 20 is
    // rounded up to 32, the label value 120 prints as Custom, and a TempAlloc request is reported
    // under Default, the heap that failed last.
    const struct {
        size_t size;
        size_t align;
        MemoryLabel label;
        int printedAlign;
        const char* printedLabel;
    } cases[] = {
        {kTooLarge, 8, MemoryLabel::NewDelete, 16, "NewDelete"},  // refused by the system heap
        {kTooLarge, 20, MemoryLabel::Texture, 32, "Texture"},
        {kTooLarge, 16, static_cast<MemoryLabel>(120), 16, "Custom"},
        {kTooLarge, 16, MemoryLabel::TempAlloc, 16, "Default"},  // overflows the stack, then the default heap
        {SIZE_MAX, 16, MemoryLabel::Default, 16, "Default"},     // header arithmetic would overflow
        {SIZE_MAX - 8, 16, MemoryLabel::NewDelete, 16, "NewDelete"},
    };
    for (const auto& c : cases) {
        LogCapture capture;
        const int line = 4242;
        void* p = AllocateWithLabel(c.size, c.align, c.label, kAllocateOptionNone, "Runtime/Some/Caller.cpp", line);
        EXPECT_EQ(p, nullptr);

        ASSERT_EQ(LogCapture::Entries().size(), 1u) << c.printedLabel;
        const std::string& report = LogCapture::Entries()[0].message;
        EXPECT_EQ(LogCapture::Entries()[0].type, LogType::Error);
        const std::string head = ExpectedHead(c.size, c.printedAlign, c.printedLabel, line, "Runtime/Some/Caller.cpp");
        // This has to stop the test on a mismatch: with a report shorter than the head, the substr
        // on the next line would throw.
        ASSERT_EQ(report.substr(0, head.size()), head);
        EXPECT_EQ(MemoryOverviewNames(report.substr(head.size())), kListedAllocators) << report;
        // Printed as plain console text ("%s"), then as the log entry.
        ASSERT_EQ(LogCapture::Console().size(), 2u);
        EXPECT_EQ(LogCapture::Console()[0], report);
        // The log's console line may carry more text after the report, so only its beginning is
        // compared.
        EXPECT_EQ(LogCapture::Console()[1].rfind(report, 0), 0u);
    }
}

TEST_F(OutOfMemoryReport, AnOverflowingAlignmentIsRefused)
{
    LogCapture capture;
    // The size is harmless here; SIZE_MAX - 3 alone causes the refusal, as no power of two at or
    // above it fits in size_t.
    EXPECT_EQ(AllocateWithLabel(16, SIZE_MAX - 3, MemoryLabel::Default, kAllocateOptionNone, "f.cpp", 1), nullptr);
    EXPECT_EQ(LogCapture::Entries().size(), 1u);
}

TEST_F(OutOfMemoryReport, MayReturnNullSuppressesTheReport)
{
    LogCapture capture;
    EXPECT_EQ(AllocateWithLabel(kTooLarge, 16, MemoryLabel::Default, kAllocateOptionReturnNullIfOutOfMemory,
                                __FILE__, __LINE__),
              nullptr);
    void* p = AllocateWithLabel(64, 16, MemoryLabel::Default, kAllocateOptionNone, __FILE__, __LINE__);
    // The option also covers resizing. The null result leaves p valid, which is why it is freed at
    // the end.
    EXPECT_EQ(ReallocateWithLabel(p, kTooLarge, 16, MemoryLabel::Default, kAllocateOptionReturnNullIfOutOfMemory,
                                  __FILE__, __LINE__),
              nullptr);
    EXPECT_TRUE(LogCapture::Entries().empty());
    EXPECT_TRUE(LogCapture::Console().empty());
    FreeWithLabel(p, MemoryLabel::Default);
}

TEST_F(OutOfMemoryReport, AFailedReallocationKeepsTheOldBlock)
{
    for (MemoryLabel label : {MemoryLabel::Default, MemoryLabel::NewDelete, MemoryLabel::TempAlloc}) {
        LogCapture capture;
        auto* p = static_cast<char*>(AllocateWithLabel(32, 16, label, kAllocateOptionNone, __FILE__, __LINE__));
        // Eleven bytes are the ten characters and the terminating zero, so the block can be
        // compared as a string afterwards.
        std::memcpy(p, "still here", 11);
        // Remembered to show that the failed attempt did not hand the block to another allocator
        // either.
        BaseAllocator* owner = GetAllocationManager().GetAllocatorContaining(p);
        EXPECT_EQ(ReallocateWithLabel(p, kTooLarge, 16, label, kAllocateOptionNone, __FILE__, __LINE__), nullptr);
        EXPECT_EQ(LogCapture::Entries().size(), 1u) << GetMemoryLabelName(label);
        EXPECT_STREQ(p, "still here");
        EXPECT_EQ(GetAllocationManager().GetAllocatorContaining(p), owner);
        FreeWithLabel(p, label);
    }
}

TEST_F(OutOfMemoryReport, AFailureInsideTheReportIsNotReportedAgain)
{
    // Static because OnConsole, a member of a local class passed as a plain function pointer,
    // cannot reach automatic variables of the test.
    static bool nestedResultWasNull = false;
    struct Hook {
        static int OnConsole(int, const char*, va_list)
        {
            // Runs while the outer report is being printed, so this request fails inside it. It
            // must just give null: a second report would print again, enter this hook again and
            // recurse without end.
            nestedResultWasNull =
                AllocateWithLabel(kTooLarge, 16, MemoryLabel::Default, kAllocateOptionNone, __FILE__, __LINE__) ==
                nullptr;
            return 0;
        }
    };
    SetConsoleLogHook(&Hook::OnConsole);
    // No LogCapture object is made here because the test needs the console hook for itself; the
    // shared list is emptied by hand and filled by the callback below.
    LogCapture::Entries().clear();
    SetScriptLogCallback([](const char* message, const char*, LogType type) {
        LogCapture::Entries().push_back({message, type});
    }, true);
    EXPECT_EQ(AllocateWithLabel(kTooLarge, 16, MemoryLabel::Default, kAllocateOptionNone, __FILE__, __LINE__), nullptr);
    SetConsoleLogHook(nullptr);
    SetScriptLogCallback(nullptr, false);
    EXPECT_TRUE(nestedResultWasNull);
    EXPECT_EQ(LogCapture::Entries().size(), 1u);
}

TEST_F(OutOfMemoryReport, ThrowingNewThrowsAfterOneReportAndNothrowNewGivesNull)
{
    LogCapture capture;
    EXPECT_THROW(static_cast<void>(::operator new(kTooLarge)), std::bad_alloc);
    EXPECT_EQ(Reports(), 1);
    EXPECT_THROW(static_cast<void>(::operator new[](kTooLarge, std::align_val_t{64})), std::bad_alloc);
    EXPECT_EQ(Reports(), 2);
    // The nothrow forms return null but still report, which brings the total from 2 to 4.
    EXPECT_EQ(::operator new(kTooLarge, std::nothrow), nullptr);
    EXPECT_EQ(::operator new[](kTooLarge, std::align_val_t{32}, std::nothrow), nullptr);
    EXPECT_EQ(Reports(), 4);
    const std::string head = ExpectedHead(kTooLarge, 16, "NewDelete", 0, "Overloaded New");
    EXPECT_EQ(LogCapture::Entries()[0].message.substr(0, head.size()), head);
}

TEST_F(OutOfMemoryReport, ThrowingNewRetriesThroughTheNewHandler)
{
    static int handlerCalls = 0;
    // operator new tries again after every handler call and throws once no handler is set. The
    // first call returns, the second removes the handler, and the next failure ends the loop;
    // without the removal it would never end.
    std::set_new_handler([] {
        ++handlerCalls;
        if (handlerCalls == 2)
            std::set_new_handler(nullptr);
    });
    LogCapture capture;
    EXPECT_THROW(static_cast<void>(::operator new(kTooLarge)), std::bad_alloc);
    EXPECT_EQ(handlerCalls, 2);
    // The request failed repeatedly, but the retries are silent and one report comes out.
    EXPECT_EQ(Reports(), 1);
}
