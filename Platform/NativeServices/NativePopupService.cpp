/*
 * Keeps one process-wide popup service and hands it out, or a logging substitute when none is
 * installed. The substitute is a static object, so callers get a usable reference before, between
 * and after installations.
 */
#include "Platform/NativeServices/NativePopupService.h"

#include <utility>

#include "Runtime/core/logging/LogAssert.h"

namespace {

// A device without the plugin: the request is logged and nothing opens.
class AbsentPopupService final : public NativePopupService {
public:
    void OpenMessage(const std::string& title, const std::string&, const std::string&, Answer) override
    {
        Unavailable("message", title);
    }
    void OpenDialog(const std::string& title, const std::string&, const std::string&, const std::string&,
                    Answer) override
    {
        Unavailable("dialog", title);
    }
    void OpenRatePrompt(const std::string& title, const std::string&, Answer) override
    {
        Unavailable("rating prompt", title);
    }
    void RunOperation(const std::string& name) override { Unavailable("operation", name); }

private:
    static void Unavailable(const char* what, const std::string& name)
    {
        LogString(("Native popups unavailable: " + std::string(what) + " \"" + name + "\" not opened").c_str());
    }
};

// A function-local static is built on first use, so a call made during another file's static
// initialisation still finds a valid, empty pointer.
std::shared_ptr<NativePopupService>& InstalledService()
{
    static std::shared_ptr<NativePopupService> installed;
    return installed;
}

}  // namespace

// The reference does not share ownership: fetch it for each request, since a later installation
// may destroy the service behind it.
NativePopupService& NativePopupServiceInUse()
{
    static AbsentPopupService absent;
    if (NativePopupService* service = InstalledService().get())
        return *service;
    return absent;
}

void InstallNativePopupService(std::shared_ptr<NativePopupService> service)
{
    InstalledService() = std::move(service);
}
