// orvane-test: game-scripts
// The native popups through an installed popup service that answers as the
// test says, the device without the plugin, and when the rating prompt comes.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "ConsoleCapture.h"
#include "FrontEnd/FrontEndTestSupport.h"
#include "Platform/NativeServices/NativePopupService.h"
#include "Racing/RaceTestSupport.h"
#include "Scripts/FrontEnd/NativePopups.h"
#include "Scripts/FrontEnd/ProgressStore.h"

namespace NativePopupsTests {

using FrontEnd::NativePopups;
using RaceTests::Text;
using Callback = NativePopups::Callback;

// Records what was opened and keeps each popup's answer for the test.
class AnsweringService : public NativePopupService {
public:
    // The fields are filled by position in the calls below, so their order matters. Button texts a
    // popup does not have are left empty.
    struct Opened {
        std::string kind, title, message, first, second;
        Answer answer;
    };
    // The answer is stored and not called, so the popup stays open until the test answers it. The
    // other two openers do the same.
    void OpenMessage(const std::string& title, const std::string& message, const std::string& button,
                     Answer answer) override
    {
        opened.push_back({"message", title, message, button, "", std::move(answer)});
    }
    // The service takes button A before button B, while NativePopups::ShowDialog takes B first.
    void OpenDialog(const std::string& title, const std::string& message, const std::string& buttonA,
                    const std::string& buttonB, Answer answer) override
    {
        opened.push_back({"dialog", title, message, buttonA, buttonB, std::move(answer)});
    }
    void OpenRatePrompt(const std::string& title, const std::string& message, Answer answer) override
    {
        opened.push_back({"rate", title, message, "", "", std::move(answer)});
    }
    // Named operations have no answer and are kept apart from the popups.
    void RunOperation(const std::string& name) override { operations.push_back(name); }

    // Adding an entry can move the others, so a reference to one is good only until the next popup
    // opens.
    std::vector<Opened> opened;
    std::vector<std::string> operations;
};

// What the callbacks heard, in order.
class Heard {
public:
    // The callbacks are static functions without an object, so they share one log. It outlives
    // each test, and SetUp has to clear it.
    static std::vector<std::string>& Log()
    {
        static std::vector<std::string> log;
        return log;
    }
    static void Closed() { Log().push_back("closed"); }
    static void One() { Log().push_back("1"); }
    static void Zero() { Log().push_back("0"); }
    static void Two() { Log().push_back("2"); }
    static void Three() { Log().push_back("3"); }
    static void Four() { Log().push_back("4"); }
};

// Each test starts with a recording service installed and an empty log.
class Popups : public RaceTests::RaceScriptTest {
protected:
    void SetUp() override
    {
        RaceTests::RaceScriptTest::SetUp();
        // Shared with the installer, so the test can read what was opened and still holds the
        // service after it is uninstalled.
        service = std::make_shared<AnsweringService>();
        InstallNativePopupService(service);
        Heard::Log().clear();
    }
    void TearDown() override
    {
        // The service is installed globally and would otherwise stay in place for later tests.
        InstallNativePopupService(nullptr);
    }
    static Callback* On(void (*handler)()) { return Callback::New(handler); }

    // As a member it is made before SetUp runs and removed after TearDown, so the folder is there
    // for the whole test.
    FrontEndTestSupport::TemporaryDocuments documents{"uimgr-popups"};
    std::shared_ptr<AnsweringService> service;
};

TEST_F(Popups, EachPopupOpensWithItsTextsAndRunsTheCallbacksOfItsAnswerOnce)
{
    // The code is what the popup answers, and heard is the full log expected after it, in order.
    struct Row {
        const char* kind;
        int code;
        std::vector<std::string> heard;
    };
    // The closed callback comes first for every answer, and then the one for the code, if there is
    // one. A dialog answered 1 gives closed then 1, while 7 matches no button and gives closed
    // alone. The rating prompt knows 2, 3 and 4, so 1 and -1 only close it.
    const Row rows[] = {
        {"message", 0, {"closed"}},       {"dialog", 1, {"closed", "1"}},   {"dialog", 0, {"closed", "0"}},
        {"dialog", 7, {"closed"}},        {"rate", 2, {"closed", "2"}},     {"rate", 3, {"closed", "3"}},
        {"rate", 4, {"closed", "4"}},     {"rate", 1, {"closed"}},          {"rate", -1, {"closed"}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(std::string(row.kind) + " " + std::to_string(row.code));
        // Both records are emptied for each row, so the first opened entry belongs to this row.
        service->opened.clear();
        Heard::Log().clear();
        const std::string kind = row.kind;
        if (kind == "message")
            NativePopups::ShowMessage(Text("T"), Text("M"), On(&Heard::Closed), Text("OK"));
        else if (kind == "dialog")
            NativePopups::ShowDialog(Text("T"), Text("M"), On(&Heard::Closed), On(&Heard::One), On(&Heard::Zero),
                                     Text("B"), Text("A"));
        else
            NativePopups::ShowRatePrompt(Text("T"), Text("M"), On(&Heard::Closed), On(&Heard::Two),
                                         On(&Heard::Three), On(&Heard::Four));
        // Fatal, because the next line takes the first entry.
        ASSERT_EQ(service->opened.size(), 1u);
        const AnsweringService::Opened& popup = service->opened[0];
        EXPECT_EQ(popup.kind, kind);
        EXPECT_EQ(popup.title, "T");
        EXPECT_EQ(popup.message, "M");
        if (kind == "dialog") {
            EXPECT_EQ(popup.first, "A") << "button texts A then B";
            EXPECT_EQ(popup.second, "B");
        }
        // The same answer is given twice, but the log must show a single run of the callbacks.
        popup.answer(row.code);
        popup.answer(row.code);
        EXPECT_EQ(Heard::Log(), row.heard) << "the handler detaches at its first answer";
    }
}

// The dialog gets one real callback, the one for answer 0. Answer 1 comes first, finds its
// callbacks null and detaches the handler, so the later 0 must not be heard.
TEST_F(Popups, NullCallbacksAreSkipped)
{
    NativePopups::ShowDialog(Text("T"), Text("M"), nullptr, nullptr, On(&Heard::Zero), Text("B"), Text("A"));
    NativePopups::ShowRatePrompt(Text("T"), Text("M"), nullptr, nullptr, nullptr, nullptr);
    ConsoleCapture console;
    // The entries follow the order of opening: 0 is the dialog and 1 is the rating prompt.
    service->opened[0].answer(1);
    service->opened[0].answer(0);
    service->opened[1].answer(4);
    EXPECT_TRUE(Heard::Log().empty());
    // The dialog was answered twice but logged once, so the second answer did not reach the
    // handler.
    EXPECT_EQ(ConsoleCapture::Count(NativePopups::kDialogAnswered), 1u);
    EXPECT_EQ(ConsoleCapture::Count(NativePopups::kRateAnswered4), 1u);
}

TEST_F(Popups, TheStaticOperationsCallThePluginsNativeOperations)
{
    NativePopups::OpenReviewPage();
    NativePopups::OpenMoreGames();
    EXPECT_EQ(service->operations, (std::vector<std::string>{NativePopups::kReviewPageOperation,
                                                             NativePopups::kMoreGamesOperation}));
}

TEST_F(Popups, WithoutThePluginARequestLogsOneLineAndNothingAnswers)
{
    // Takes out the service SetUp installed, so the request finds none. It must log its one line
    // without raising or running the closed callback.
    InstallNativePopupService(nullptr);
    ConsoleCapture console;
    NativePopups::ShowMessage(Text("Hello"), Text("M"), On(&Heard::Closed), Text("OK"));
    EXPECT_EQ(ConsoleCapture::Count("Native popups unavailable"), 1u) << ConsoleCapture::Text();
    EXPECT_TRUE(Heard::Log().empty());
}

TEST_F(Popups, TheRatingPromptComesEvery17CountsUntilItIsAnswered)
{
    // This instance is shared, so each row resets its counter as well as the saved flag.
    NativePopups* popups = NativePopups::get_Instance();
    EXPECT_TRUE(popups->promptEnabled);
    struct Row {
        int answer;  // given to every prompt
        std::vector<int> promptsAt;
    };
    // With answer 3 the prompt comes back every 17 counts: 17, 34 and 51, with the next one due at
    // 68, past the 60 counted. Answers 2 and 4 settle it, so nothing follows the first prompt at
    // 17.
    const Row rows[] = {{3, {17, 34, 51}}, {2, {17}}, {4, {17}}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.answer);
        FrontEnd::ProgressStore::GetSaveData()->ratingAnswered = false;
        popups->promptCounter = 0;
        service->opened.clear();
        std::vector<int> promptsAt;
        for (int count = 1; count <= 60; ++count) {
            popups->CountForRatePrompt();
            // The service has more popups than counts noted, so this count opened a new one.
            if (service->opened.size() > promptsAt.size()) {
                promptsAt.push_back(count);
                EXPECT_EQ(service->opened.back().title, NativePopups::kRateTitle);
                // Answered before the next count, so a settling answer at 17 already holds at 18.
                service->opened.back().answer(row.answer);
            }
        }
        EXPECT_EQ(promptsAt, row.promptsAt);
    }
    // Answered: the counter never moves.
    const int32_t before = popups->promptCounter;
    // The last row ended with answer 4, so the saved flag is still set when this extra count
    // comes.
    popups->CountForRatePrompt();
    EXPECT_EQ(popups->promptCounter, before);
}

}  // namespace NativePopupsTests
