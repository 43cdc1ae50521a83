/*
 * Forwards transactions, events and screens to the usage analytics service and, when a shared web
 * tracker exists, to that as well. Start and the reporting methods ask IsReportingOff first and
 * return before touching either service when it says yes. Past that gate script strings are turned
 * into UTF-8, a null one becoming empty.
 */
#include "Scripts/FrontEnd/UsageAnalytics.h"

#include <string>

#include "ScriptRuntime/ScriptReflection.h"
#include "Scripts/EngineApi/Application.h"
#include "Scripts/FrontEnd/AnalyticsServices.h"
#include "Scripts/FrontEnd/StoreConfig.h"
#include "Scripts/Racing/Race/ScriptErrors.h"

namespace FrontEnd {

namespace {

std::string Utf8(ScriptString* text) { return text == nullptr ? std::string() : ScriptString::ToUtf8(text); }

}  // namespace

bool UsageAnalytics::IsReportingOff()
{
    // The store configuration is read first, so its instance is needed even in the editor.
    return StoreConfig::get_Instance()->debugBuild || OrvaneEngine::Application::get_isEditor();
}

void UsageAnalytics::Start()
{
    if (IsReportingOff())
        return;
    UsageAnalyticsInUse().StartTracking(Utf8(appId));
}

void UsageAnalytics::LogTransaction(ScriptString* productId, int64_t amount, ScriptString* currency, float shipping,
                                    float tax)
{
    if (IsReportingOff())
        return;
    const std::string product = Utf8(productId);
    const std::string money = Utf8(currency);
    // In ten-thousandths, so 19900 stands for 1.99 of the currency.
    const AnalyticsAmount value{amount};
    const std::string line =
        kTransactionLead + product + kTransactionSeparator + value.Text() + kTransactionSeparator + money;
    PrintMessage(ScriptString::NewUtf8(line.c_str()));
    UsageAnalyticsInUse().Transaction(product, value, money);
    // The product id fills both leading arguments; shipping and tax go to the web tracker alone.
    if (WebAnalyticsTracker* tracker = SharedWebTracker())
        tracker->SendTransaction(
            WebAnalyticsTracker::MakeTransaction(product, product, money, value.ToDouble(), shipping, tax));
}

void UsageAnalytics::LogEvent(ScriptString* category, ScriptString* action, ScriptString* label, int32_t value)
{
    if (IsReportingOff())
        return;
    // Checked after the reporting gate, so a null label raises nothing while reporting is off, and
    // before both services, so neither gets half an event.
    if (label == nullptr)
        Racing::RaiseScriptError("ArgumentNullException",
                                 "UsageAnalytics.LogEvent: label is null (it is the event's parameter key)");
    const std::string key = Utf8(label);
    // The category is left out here; it reaches the web tracker alone.
    UsageAnalyticsInUse().CustomEvent(Utf8(action), {{key, value}});
    if (WebAnalyticsTracker* tracker = SharedWebTracker())
        tracker->SendEvent(WebAnalyticsTracker::MakeEvent(Utf8(category), Utf8(action), key, value));
}

void UsageAnalytics::LogScreen(ScriptString* screenName)
{
    if (IsReportingOff())
        return;
    const std::string name = Utf8(screenName);
    // A screen carries no value, so its name serves as both event and key, with 1 as the value.
    UsageAnalyticsInUse().CustomEvent(name, {{name, 1}});
    if (WebAnalyticsTracker* tracker = SharedWebTracker())
        tracker->SendScreenView(name);
}

}  // namespace FrontEnd

ORVANE_SCRIPT_CLASS(FrontEnd::UsageAnalytics, OrvaneEngine::ScriptBehaviour, FIELD(appId), METHOD(Awake),
                    METHOD(OnDestroy), METHOD(get_Instance), METHOD(Start), METHOD(LogTransaction), METHOD(LogEvent),
                    METHOD(LogScreen), METHOD(IsReportingOff));
