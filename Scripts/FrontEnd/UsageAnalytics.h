#pragma once

#include <cstdint>

#include "ScriptRuntime/ScriptString.h"
#include "Scripts/FrontEnd/PersistentSingleton.h"

namespace FrontEnd {

// Reports the game's happenings to both analytics services at once (see
// AnalyticsServices.h): it starts usage tracking as it starts, and its class
// operations report transactions, events and screens. While the store
// configuration's debugBuild is set, or inside the editor, nothing is
// reported and tracking does not start. The web half is reported only while
// the web client has its shared tracker.
class UsageAnalytics : public PersistentSingleton<UsageAnalytics> {
public:
    // The transaction log line: lead-in, product, separator, amount,
    // separator, currency.
    static constexpr const char* kTransactionLead = "Analytics transaction: ";
    static constexpr const char* kTransactionSeparator = ", ";

    ScriptString* appId = ScriptString::NewUtf8("");

    void Start();
    // amount in ten-thousandths of the currency.
    static void LogTransaction(ScriptString* productId, int64_t amount, ScriptString* currency, float shipping,
                               float tax);
    // The label becomes the event's parameter key: a null one raises
    // "System"."ArgumentNullException" and nothing is reported.
    static void LogEvent(ScriptString* category, ScriptString* action, ScriptString* label, int32_t value);
    static void LogScreen(ScriptString* screenName);
    static bool IsReportingOff();
};

}  // namespace FrontEnd
