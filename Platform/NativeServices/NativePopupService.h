#pragma once

#include <functional>
#include <memory>
#include <string>

// The system popups of the native-services plugin as the front end reaches
// them. This host has no such plugin: the service in use is a device without
// it, which logs one line per request, opens nothing and never answers. A
// test installs a service of its own to answer. Requests and answers run on
// the main thread.
class NativePopupService {
public:
    // Receives the popup's answer code; the codes are the plugin's.
    using Answer = std::function<void(int code)>;

    virtual ~NativePopupService() = default;

    // A one-button message; answers once when dismissed.
    virtual void OpenMessage(const std::string& title, const std::string& message, const std::string& button,
                             Answer answer) = 0;
    // A two-button dialog with the texts of buttons A and B, in that order.
    virtual void OpenDialog(const std::string& title, const std::string& message, const std::string& buttonA,
                            const std::string& buttonB, Answer answer) = 0;
    // The three-answer rating prompt.
    virtual void OpenRatePrompt(const std::string& title, const std::string& message, Answer answer) = 0;
    // One parameterless native operation of the plugin, by name.
    virtual void RunOperation(const std::string& name) = 0;
};

// The service the front end calls: the installed one, else the device
// without the plugin. Never null.
NativePopupService& NativePopupServiceInUse();
// Installs a service (null: back to the device without the plugin).
void InstallNativePopupService(std::shared_ptr<NativePopupService> service);
