#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>

namespace FrontEnd {

// Money amounts as the analytics calls take them: fixed point in
// ten-thousandths (12345 is 1.2345).
struct AnalyticsAmount {
    int64_t tenThousandths = 0;

    // "1.2345", "1.5", "-3", "0": no trailing zeros, no point for whole amounts.
    std::string Text() const;
    double ToDouble() const { return static_cast<double>(tenThousandths) / 10000.0; }
};

// The outside usage-analytics service as the game reaches it: tracking,
// transactions and custom events with named integer parameters. This host
// has no such service: the one in use is a device without it (nothing is
// recorded or sent), until a test installs one of its own. Main thread only.
class UsageAnalyticsService {
public:
    using Parameters = std::map<std::string, int32_t>;

    UsageAnalyticsService() = default;
    virtual ~UsageAnalyticsService() = default;
    UsageAnalyticsService(const UsageAnalyticsService&) = delete;
    UsageAnalyticsService& operator=(const UsageAnalyticsService&) = delete;

    virtual void StartTracking(const std::string& appId) = 0;
    virtual void Transaction(const std::string& productId, AnalyticsAmount amount, const std::string& currency) = 0;
    virtual void CustomEvent(const std::string& name, const Parameters& parameters) = 0;
};

// A report of the web analytics client; a field left out is absent.
struct WebTransactionReport {
    std::string transactionId;
    std::optional<std::string> affiliation;
    std::optional<std::string> currency;
    std::optional<double> revenue;
    std::optional<double> shipping;
    std::optional<double> tax;
};
struct WebEventReport {
    std::string category;
    std::string action;
    std::optional<std::string> label;
    std::optional<int32_t> value;
};

// The web analytics client's shared tracker: it sends the reports over web
// requests (and nothing while its own settings switch it off). The Make
// functions leave out what a report does not carry: an empty affiliation or
// currency, zero amounts, a missing label, a negative value.
class WebAnalyticsTracker {
public:
    WebAnalyticsTracker() = default;
    virtual ~WebAnalyticsTracker() = default;
    WebAnalyticsTracker(const WebAnalyticsTracker&) = delete;
    WebAnalyticsTracker& operator=(const WebAnalyticsTracker&) = delete;

    virtual void SendTransaction(const WebTransactionReport& report) = 0;
    virtual void SendEvent(const WebEventReport& report) = 0;
    virtual void SendScreenView(const std::string& screenName) = 0;

    static WebTransactionReport MakeTransaction(const std::string& transactionId, const std::string& affiliation,
                                                const std::string& currency, double revenue, double shipping,
                                                double tax);
    static WebEventReport MakeEvent(const std::string& category, const std::string& action,
                                    const std::optional<std::string>& label, int32_t value);
};

// The usage-analytics service the game calls: the installed one, else the
// device without it. Never null.
UsageAnalyticsService& UsageAnalyticsInUse();
// Installs a service (null: back to the device without it).
void InstallUsageAnalytics(std::shared_ptr<UsageAnalyticsService> service);

// The web client's shared tracker, null while the client has none (as here,
// until a test installs one).
WebAnalyticsTracker* SharedWebTracker();
void InstallWebTracker(std::shared_ptr<WebAnalyticsTracker> tracker);

}  // namespace FrontEnd
