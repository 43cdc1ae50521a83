// orvane-test: game-scripts
// The analytics glue over recording services, the amounts' text, the
// prefix logger's safe formatting, the delayed coroutine start and the
// lookups of the resource helper.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "ConsoleCapture.h"
#include "FrontEnd/FrontEndTestSupport.h"
#include "FrontEnd/SceneBehavioursSupport.h"
#include "Runtime/player/LevelLoading.h"
#include "ScriptRuntime/ScriptFormat.h"
#include "Scripts/EngineApi/Collider.h"
#include "Scripts/EngineApi/ValueTypeSupport.h"
#include "Scripts/FrontEnd/AnalyticsServices.h"
#include "Scripts/FrontEnd/PersistentCallbackHost.h"
#include "Scripts/FrontEnd/PrefixLogger.h"
#include "Scripts/FrontEnd/ResourceHelper.h"
#include "Scripts/FrontEnd/StoreConfig.h"
#include "Scripts/FrontEnd/UsageAnalytics.h"
#include "Scripts/FrontEnd/YAxisRotator.h"

namespace AnalyticsHelpersTests {

namespace OE = OrvaneEngine;
using FrontEnd::UsageAnalytics;
using RaceTests::Text;

// Records every call of both services as one line each.
class RecordingAnalytics final : public FrontEnd::UsageAnalyticsService, public FrontEnd::WebAnalyticsTracker {
public:
    void StartTracking(const std::string& appId) override { calls.push_back("start " + appId); }
    // The amount goes through its own Text(), so the expected lines also check how it is printed.
    void Transaction(const std::string& productId, FrontEnd::AnalyticsAmount amount,
                     const std::string& currency) override
    {
        calls.push_back("transaction " + productId + " " + amount.Text() + " " + currency);
    }
    void CustomEvent(const std::string& name, const Parameters& parameters) override
    {
        std::string line = "event " + name;
        for (const auto& [key, value] : parameters)
            line += " " + key + "=" + std::to_string(value);
        calls.push_back(line);
    }
    // A field that is not carried is written as "-", which keeps it apart from one that is present
    // but empty or zero.
    void SendTransaction(const FrontEnd::WebTransactionReport& report) override
    {
        calls.push_back("web transaction " + report.transactionId + " " + report.affiliation.value_or("-") + " " +
                        report.currency.value_or("-") + " " + Amount(report.revenue) + " " + Amount(report.shipping) +
                        " " + Amount(report.tax));
    }
    void SendEvent(const FrontEnd::WebEventReport& report) override
    {
        calls.push_back("web event " + report.category + " " + report.action + " " + report.label.value_or("-") + " " +
                        (report.value ? std::to_string(*report.value) : "-"));
    }
    void SendScreenView(const std::string& screenName) override { calls.push_back("web screen " + screenName); }

    // Both services write to this one list, so a test can also check the order in which they are
    // told.
    std::vector<std::string> calls;

private:
    static std::string Amount(const std::optional<double>& amount)
    {
        // std::to_string gives six decimals, and the first four characters are kept: 1.99 becomes
        // "1.990000" and then "1.99", and 0.5 becomes "0.50". Two decimals remain for values from
        // 0 up to 10; 12.34 would come out as "12.3".
        return amount ? std::to_string(*amount).substr(0, 4) : "-";
    }
};

// Installs one recorder in both service roles. Tests that expect reports must call Release()
// first, because a debug build sends none.
class Analytics : public SceneBehavioursSupport::BehaviourScene {
protected:
    void SetUp() override
    {
        BehaviourScene::SetUp();
        FrontEnd::InstallUsageAnalytics(recorder);
        FrontEnd::InstallWebTracker(recorder);
    }
    // The services are uninstalled before the scene goes, so nothing reports to this test's
    // recorder during the scene's teardown or in a later test.
    void TearDown() override
    {
        FrontEnd::InstallUsageAnalytics(nullptr);
        FrontEnd::InstallWebTracker(nullptr);
        BehaviourScene::TearDown();
    }
    static void Release() { FrontEnd::StoreConfig::get_Instance()->debugBuild = false; }

    // gtest builds a new fixture object for each test, so every test starts with an empty call
    // list.
    std::shared_ptr<RecordingAnalytics> recorder = std::make_shared<RecordingAnalytics>();
};

TEST_F(Analytics, ADebugBuildReportsNothingAndStartsNothing)
{
    auto* analytics = Add<UsageAnalytics>(Root("Analytics"));
    analytics->appId = Text("app-1");
    // Gives the component a frame in which it would start tracking. Without it, the missing
    // "start" line would prove nothing.
    Step(0.02);
    UsageAnalytics::LogTransaction(Text("coins"), 19900, Text("EUR"), 0.0f, 0.0f);
    UsageAnalytics::LogEvent(Text("menu"), Text("open"), Text("garage"), 1);
    UsageAnalytics::LogScreen(Text("Garage"));
    EXPECT_TRUE(recorder->calls.empty());
}

TEST_F(Analytics, BothServicesHearEveryReport)
{
    Release();
    auto* analytics = Add<UsageAnalytics>(Root("Analytics"));
    // Has to be set before the step below, in which the component starts tracking with this id.
    analytics->appId = Text("app-1");
    Step(0.02);
    ConsoleCapture console;
    // The amount counts ten-thousandths, so 19900 is 1.99. The zero shipping is left out of the
    // web report and shows as "-", while the tax of 0.5 is sent.
    UsageAnalytics::LogTransaction(Text("coins"), 19900, Text("EUR"), 0.0f, 0.5f);
    // A value of -1 means "none" to the web tracker, which gets "-". The usage service still
    // receives it as garage=-1.
    UsageAnalytics::LogEvent(Text("menu"), Text("open"), Text("garage"), -1);
    UsageAnalytics::LogScreen(Text("Garage"));
    // The usage service hears each report before the web tracker. It has no category: the action
    // becomes the event name and the label the parameter key. A screen view turns into an event
    // whose name and key are both the screen, with the value 1.
    EXPECT_EQ(recorder->calls, (std::vector<std::string>{
                                   "start app-1",
                                   "transaction coins 1.99 EUR",
                                   "web transaction coins coins EUR 1.99 - 0.50",
                                   "event open garage=-1",
                                   "web event menu open garage -",
                                   "event Garage Garage=1",
                                   "web screen Garage",
                               }));
    EXPECT_NE(ConsoleCapture::Text().find(std::string(UsageAnalytics::kTransactionLead) + "coins, 1.99, EUR"),
              std::string::npos)
        << ConsoleCapture::Text();
}

TEST_F(Analytics, ANullLabelIsRefusedAndNothingIsReported)
{
    Release();
    // The label serves as a parameter key, so a null cannot be passed on. The empty list below
    // shows that the error comes before either service is told.
    EXPECT_THROW(UsageAnalytics::LogEvent(Text("menu"), Text("open"), nullptr, 3), ScriptException);
    EXPECT_TRUE(recorder->calls.empty());
}

TEST_F(Analytics, WithoutTheWebTrackerOnlyTheUsageServiceHears)
{
    Release();
    // Replaces the tracker from SetUp with none; a report must then skip it without failing.
    FrontEnd::InstallWebTracker(nullptr);
    UsageAnalytics::LogScreen(Text("Menu"));
    EXPECT_EQ(recorder->calls, (std::vector<std::string>{"event Menu Menu=1"}));
}

TEST(AnalyticsAmount, PrintsWithoutTrailingZeros)
{
    // Whole numbers lose the decimal point, and 5 needs zeros filled in after it to give 0.0005.
    // INT64_MIN is the hard case: its positive counterpart does not fit into int64_t, so the sign
    // cannot simply be stripped by negating.
    const std::pair<int64_t, const char*> cases[] = {
        {19900, "1.99"},
        {10000, "1"},
        {12345, "1.2345"},
        {5, "0.0005"},
        {0, "0"},
        {-15000, "-1.5"},
        {INT64_MIN, "-922337203685477.5808"},
    };
    for (const auto& [amount, text] : cases)
        EXPECT_EQ(FrontEnd::AnalyticsAmount{amount}.Text(), text) << amount;
}

TEST(WebAnalyticsReports, LeaveOutWhatTheyDoNotCarry)
{
    // Empty texts and zero amounts both count as not given.
    const FrontEnd::WebTransactionReport bare =
        FrontEnd::WebAnalyticsTracker::MakeTransaction("id", "", "", 0.0, 0.0, 0.0);
    EXPECT_FALSE(bare.affiliation || bare.currency || bare.revenue || bare.shipping || bare.tax);
    const FrontEnd::WebEventReport event = FrontEnd::WebAnalyticsTracker::MakeEvent("c", "a", std::nullopt, 0);
    EXPECT_FALSE(event.label);
    // Unlike an amount, an event value of 0 is real data and has to stay in the report.
    EXPECT_EQ(event.value, 0);
}

// ---- Helpers ----

class Helpers : public SceneBehavioursSupport::BehaviourScene {
protected:
    static constexpr int32_t kLevel = 1;
    // Looks for the object's instance id in the engine's own keep-alive list, so the answer does
    // not depend on anything the script side remembers.
    static bool NativeIsPersistent(OE::GameObject* go)
    {
        const auto& kept = GetLoadedLevelState().keepAliveIDs;
        return std::find(kept.begin(), kept.end(), static_cast<::Object*>(go->nativeObject)->GetInstanceID()) !=
               kept.end();
    }

    // The message of the error the composite formatter raises for the format.
    static std::string FormatError(const char* format, Array<ScriptObject*>* args)
    {
        try
        {
            ScriptFormat::Composite(format, args);
        }
        catch (const ScriptException& raised)
        {
            return ScriptString::ToUtf8(static_cast<System::Exception*>(raised.Object())->get_Message());
        }
        // Returned when the formatter accepts the format. A test that expects an error text at the
        // start of the log then fails instead of matching an empty string.
        return "(no error)";
    }
};

TEST_F(Helpers, APrefixIsAddedOnlyWhenSet)
{
    auto* logger = NewScriptObject<FrontEnd::PrefixLogger>();
    ScriptString* message = Text("lap {0}");
    // Compares pointers: without a prefix the same string object comes back, not a copy.
    EXPECT_EQ(logger->AddPrefix(message), message);
    logger->set_prefix(Text("Race"));
    // The placeholder passes through untouched, since adding the prefix does no formatting.
    EXPECT_EQ(ScriptString::ToUtf8(logger->AddPrefix(message)), "[Race] lap {0}");
    ConsoleCapture console;
    Array<ScriptObject*>* args = Array<ScriptObject*>::New(1);
    (*args)[0] = Text("3");
    logger->LogFormat(Text("lap {0} of {0}"), args);
    EXPECT_NE(ConsoleCapture::Text().find("[Race] lap 3 of 3"), std::string::npos) << ConsoleCapture::Text();
}

TEST_F(Helpers, ABadFormatLogsTheErrorThenTheRawText)
{
    auto* logger = NewScriptObject<FrontEnd::PrefixLogger>();
    Array<ScriptObject*>* args = Array<ScriptObject*>::New(1);
    (*args)[0] = Text("3");
    // Two ways to break a format: an index beyond the one argument, and a brace that is never
    // closed.
    for (const char* format : {"lap {1}", "lap {0"})
    {
        ConsoleCapture console;
        logger->LogFormat(Text(format), args);
        logger->LogErrorFormat(Text(format), args);
        const std::string& log = ConsoleCapture::Text();
        const size_t raw = log.rfind(format);
        ASSERT_NE(raw, std::string::npos) << log;
        // One raw line from each of the two calls. The count also shows that the error text itself
        // does not repeat the format.
        EXPECT_EQ(ConsoleCapture::Count(format), 2u) << log;
        // rfind with position 0 can match only at the very start, so this is a "starts with" test.
        EXPECT_EQ(log.rfind(FormatError(format, args), 0), 0u) << "the formatter's error comes first: " << log;
    }
    // The warning variant has no such fallback: it lets the formatter's exception reach the
    // caller.
    EXPECT_THROW(FrontEnd::PrefixLogger::LogWarningFormat(Text("lap {1}"), args), ScriptException);
}

TEST_F(Helpers, ThePersistentHostRunsItsCallbackAfterEachLoadAndOutlivesTheScene)
{
    // A type local to this test gives the counter a count that no other test shares.
    struct Loaded {};
    using Counter = FrontEndTestSupport::CallCounter<Loaded>;
    OE::GameObject* go = Root("Host");
    auto* host = Add<FrontEnd::PersistentCallbackHost>(go);
    // With no callback set this must do nothing, and the count of 1 further down depends on that.
    host->RunCallback();
    host->set_callback(FrontEnd::PersistentCallbackHost::Callback::New(&Counter::Run));
    // Calls the handler by name through the message system. The level index is boxed, because
    // messages carry their argument as an object.
    go->SendMessage(Text("OnLevelWasLoaded"), OE::ValueTypeSupport::BoxValue(typeid(int32_t), &kLevel));
    EXPECT_EQ(Counter::Count(), 1);
    EXPECT_TRUE(NativeIsPersistent(go));
}

TEST_F(Helpers, TheDelayedStartWaitsThenStartsItsRoutineOnce)
{
    OE::GameObject* go = Root("Host");
    auto* host = Add<FrontEnd::YAxisRotator>(go);
    // The cast to the concrete type gives access to `state`, which the test reads below.
    auto* start = static_cast<FrontEnd::ResourceHelper::DelayedStart*>(
        FrontEnd::ResourceHelper::StartAfter(0.5f, nullptr, host).Get());
    // The first MoveNext() only hands out the wait. The routine is not touched yet, so the null
    // passed above does no harm until the second call.
    EXPECT_TRUE(start->MoveNext());
    auto* wait = ScriptCasts::TestCast<OE::WaitForSeconds>(start->get_Current());
    ASSERT_NE(wait, nullptr);
    EXPECT_FLOAT_EQ(wait->m_Seconds, 0.5f);
    EXPECT_EQ(start->state, 1);
    EXPECT_THROW(start->MoveNext(), ScriptException) << "starting a null routine raises on the host";
    start->Dispose();
    // Once disposed, the routine reports that it has ended and does not try to start the null
    // again.
    EXPECT_FALSE(start->MoveNext());
    EXPECT_THROW(start->Reset(), ScriptException);
}

TEST_F(Helpers, LookupsFindComponentsByClassInTheEnginesOrder)
{
    OE::GameObject* first = Root("First");
    OE::GameObject* second = Root("Second");
    auto* box = first->AddComponent<OE::BoxCollider>();
    auto* other = second->AddComponent<OE::BoxCollider>();
    // The engine's order is not assumed to be creation order. It is read from the object list and
    // narrowed down to the two objects made here, and the colliders are expected in the same
    // order.
    Array<OE::GameObject*>* order = OE::Object::FindObjectsOfType<OE::GameObject>();
    std::vector<OE::Collider*> expected;
    for (int32_t i = 0; i < order->Count(); ++i)
        if ((*order)[static_cast<uintptr_t>(i)] == first || (*order)[static_cast<uintptr_t>(i)] == second)
            expected.push_back((*order)[static_cast<uintptr_t>(i)] == first ? box : other);
    // Asks for the base class although the objects carry box colliders, so derived components must
    // be found too.
    Array<OE::Collider*>* found = FrontEnd::ResourceHelper::FindAllImplementing<OE::Collider>();
    ASSERT_EQ(found->Count(), 2);
    EXPECT_EQ((*found)[0], expected[0]);
    EXPECT_EQ((*found)[1], expected[1]);
    EXPECT_EQ(FrontEnd::ResourceHelper::FindFirst<OE::BoxCollider>(),
              OE::Object::FindFirstObjectOfType<OE::BoxCollider>());
    // Both lookups raise when they find nothing, so callers need not expect a null from them.
    EXPECT_THROW(FrontEnd::ResourceHelper::OpenTextReader(Text("no/such/text")), ScriptException);
    EXPECT_THROW(FrontEnd::ResourceHelper::InstantiateNamedAfter<OE::BoxCollider>(), ScriptException);
}

}  // namespace AnalyticsHelpersTests
