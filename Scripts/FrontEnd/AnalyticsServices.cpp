/*
 * Gives the game its two analytics clients and builds the values they take. The usage service
 * falls back to one that does nothing, so its callers need no check, while the web tracker has no
 * fallback and may be null. The Make functions only fill in a report; sending it is a separate
 * call on the tracker.
 */
#include "Scripts/FrontEnd/AnalyticsServices.h"

#include <cstdlib>
#include <utility>

namespace FrontEnd {

namespace {

// The device without the service: records nothing, sends nothing.
class AbsentUsageAnalytics final : public UsageAnalyticsService {
public:
    void StartTracking(const std::string&) override {}
    void Transaction(const std::string&, AnalyticsAmount, const std::string&) override {}
    void CustomEvent(const std::string&, const Parameters&) override {}
};

std::shared_ptr<UsageAnalyticsService>& InstalledUsageAnalytics()
{
    static std::shared_ptr<UsageAnalyticsService> installed;
    return installed;
}

std::shared_ptr<WebAnalyticsTracker>& InstalledTracker()
{
    static std::shared_ptr<WebAnalyticsTracker> installed;
    return installed;
}

// Only an exact zero is left out; a negative amount, such as a refund of -2.5, stays in the
// report.
std::optional<double> UnlessZero(double amount) { return amount == 0.0 ? std::nullopt : std::optional<double>(amount); }

std::optional<std::string> UnlessEmpty(const std::string& text)
{
    return text.empty() ? std::nullopt : std::optional<std::string>(text);
}

}  // namespace

std::string AnalyticsAmount::Text() const
{
    // The magnitude as unsigned, so the most negative amount has one too.
    const uint64_t magnitude =
        tenThousandths < 0 ? 0 - static_cast<uint64_t>(tenThousandths) : static_cast<uint64_t>(tenThousandths);
    // The sign is written apart from the digits, because the whole part alone can lose it: -5000
    // has the whole part 0 and must still read "-0.5".
    std::string text = (tenThousandths < 0 ? "-" : "") + std::to_string(magnitude / 10000);
    uint64_t fraction = magnitude % 10000;
    if (fraction == 0)
        return text;
    std::string digits = std::to_string(fraction);
    // Puts back the leading zeros the number lost: 10500 has the fraction 500, which becomes
    // "0500" and, once trimmed, gives "1.05" and not "1.5".
    digits.insert(0, 4 - digits.size(), '0');
    // Ends before the text runs empty, since a fraction of 0 has already returned and some digit
    // is not '0'.
    while (digits.back() == '0')
        digits.pop_back();
    return text + "." + digits;
}

WebTransactionReport WebAnalyticsTracker::MakeTransaction(const std::string& transactionId,
                                                          const std::string& affiliation, const std::string& currency,
                                                          double revenue, double shipping, double tax)
{
    WebTransactionReport report;
    report.transactionId = transactionId;
    report.affiliation = UnlessEmpty(affiliation);
    report.currency = UnlessEmpty(currency);
    report.revenue = UnlessZero(revenue);
    report.shipping = UnlessZero(shipping);
    report.tax = UnlessZero(tax);
    return report;
}

WebEventReport WebAnalyticsTracker::MakeEvent(const std::string& category, const std::string& action,
                                              const std::optional<std::string>& label, int32_t value)
{
    // Zero is a real value here and is kept, unlike the zero amounts of a transaction.
    return {category, action, label, value < 0 ? std::nullopt : std::optional<int32_t>(value)};
}

UsageAnalyticsService& UsageAnalyticsInUse()
{
    static AbsentUsageAnalytics absent;
    // Looked up on each call, so a newly installed service is used from the next call on.
    if (UsageAnalyticsService* service = InstalledUsageAnalytics().get())
        return *service;
    return absent;
}

void InstallUsageAnalytics(std::shared_ptr<UsageAnalyticsService> service)
{
    InstalledUsageAnalytics() = std::move(service);
}

WebAnalyticsTracker* SharedWebTracker() { return InstalledTracker().get(); }

void InstallWebTracker(std::shared_ptr<WebAnalyticsTracker> tracker) { InstalledTracker() = std::move(tracker); }

}  // namespace FrontEnd
