/*
 * Keeps the handlers added for each ad notification and hands out the ad service in use. A service
 * calls Notify, which runs what AddHandler stored and RemoveHandler has not taken away. Handlers
 * belong to the service object they were added to, so installing another service does not carry
 * them over.
 */
#include "Scripts/FrontEnd/AdService.h"

#include <algorithm>

namespace FrontEnd {

namespace {

// A device without the service: nothing is cached, nothing shows, no
// notification ever arrives (so no handler is kept), and nothing is logged.
class AbsentAdService final : public AdService {
public:
    AbsentAdService() : AdService(false) {}
    void CacheInterstitial(const std::string&) override {}
    void ShowInterstitial(const std::string&) override {}
    void CacheMoreApps(const std::string&) override {}
    bool HasMoreApps(const std::string&) override { return false; }
    void ShowMoreApps(const std::string&) override {}
    void CacheRewardedVideo(const std::string&) override {}
    bool HasRewardedVideo(const std::string&) override { return false; }
    void ShowRewardedVideo(const std::string&) override {}
    void SetRequestInterstitialsInFirstSession(bool) override {}
    void SetShowLoadingViewForMoreApps(bool) override {}
    bool IsAdOnScreen() override { return false; }
};

std::shared_ptr<AdService>& InstalledService()
{
    static std::shared_ptr<AdService> installed;
    return installed;
}

}  // namespace

AdService::HandlerId AdService::AddHandler(AdNotification notification, Handler handler)
{
    // Ids count up from 1 across all notifications of this service, which leaves 0 free to mean no
    // handler.
    const HandlerId id = m_NextId++;
    if (!m_KeepsHandlers)
        return id;
    m_Handlers[static_cast<size_t>(notification)].emplace_back(id, std::make_shared<Handler>(std::move(handler)));
    return id;
}

void AdService::RemoveHandler(AdNotification notification, HandlerId id)
{
    std::vector<Entry>& handlers = m_Handlers[static_cast<size_t>(notification)];
    handlers.erase(std::remove_if(handlers.begin(), handlers.end(), [id](const Entry& e) { return e.first == id; }),
                   handlers.end());
}

size_t AdService::HandlerCount(AdNotification notification) const
{
    return m_Handlers[static_cast<size_t>(notification)].size();
}

std::vector<bool> AdService::Notify(AdNotification notification, const AdEvent& event)
{
    // Handlers may add or remove handlers while they run, which would break a loop over the live
    // list, so the loop walks a copy. The copied shared pointers also keep a handler alive while
    // it removes itself.
    const std::vector<Entry> arrived = m_Handlers[static_cast<size_t>(notification)];
    std::vector<bool> answers;
    for (const Entry& entry : arrived)
    {
        const std::vector<Entry>& now = m_Handlers[static_cast<size_t>(notification)];
        // Looked up again before each call: with handlers 1 and 2 added, if 1 removes 2, then 2 is
        // skipped and the answers hold one entry.
        const bool stillAdded =
            std::any_of(now.begin(), now.end(), [&entry](const Entry& e) { return e.first == entry.first; });
        if (stillAdded)
            answers.push_back((*entry.second)(event));
    }
    return answers;
}

AdService& AdServiceInUse()
{
    static AbsentAdService absent;
    if (AdService* service = InstalledService().get())
        return *service;
    return absent;
}

// Do not keep a reference from AdServiceInUse across this call: the replaced service is destroyed
// here unless something else owns it.
void InstallAdService(std::shared_ptr<AdService> service) { InstalledService() = std::move(service); }

}  // namespace FrontEnd
