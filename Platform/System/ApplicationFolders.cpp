/*
 * Keeps three folder paths for the process and finds a default for one that was not set. The
 * public getters and setters pass a member pointer to Get or Set, which lock one shared mutex and
 * work on that field. Get looks for a default once and keeps the answer, even an empty one, so
 * later changes to the environment are not seen.
 */
#include "Platform/System/ApplicationFolders.h"

#include <cstdlib>
#include <mutex>
#include <optional>
#include <string>
#include <unistd.h>

namespace {

constexpr const char* kApplicationFolderName = "orvane";

// Kept as plain std::string: these live for the whole process, past the
// allocation manager's teardown.
struct FolderSettings {
    std::mutex mutex;
    // No value means neither set nor looked up yet; an empty string is a settled "unknown".
    std::optional<std::string> bundle;
    std::optional<std::string> documents;
    std::optional<std::string> caches;
};

FolderSettings& Settings()
{
    static FolderSettings settings;
    return settings;
}

std::string ExecutableFolder()
{
    char buffer[4096];
    const ssize_t length = ::readlink("/proc/self/exe", buffer, sizeof(buffer));
    // readlink cuts a long path without an error and adds no terminator, so a completely filled
    // buffer is treated as a failure.
    if (length <= 0 || static_cast<size_t>(length) >= sizeof(buffer))
        return {};
    const std::string path(buffer, static_cast<size_t>(length));
    const size_t slash = path.rfind('/');
    if (slash == std::string::npos)
        return {};
    // For "/app" the folder is "/"; substr would give an empty text, which means unknown.
    return slash == 0 ? std::string("/") : path.substr(0, slash);
}

// An absolute environment value, or empty.
std::string AbsoluteEnvironmentPath(const char* name)
{
    const char* value = std::getenv(name);
    if (value == nullptr || value[0] != '/')
        return {};
    return value;
}

std::string WithFolderName(std::string base)
{
    // The base must not be empty, as back() needs a character; UserFolder returns before that can
    // happen.
    if (base.back() != '/')
        base += '/';
    return base + kApplicationFolderName;
}

// $<xdgVariable>/orvane, else $HOME/<homeFallback>/orvane, else empty.
std::string UserFolder(const char* xdgVariable, const char* homeFallback)
{
    std::string base = AbsoluteEnvironmentPath(xdgVariable);
    if (base.empty())
    {
        base = AbsoluteEnvironmentPath("HOME");
        if (base.empty())
            return {};
        // Keeps a HOME of "/" from giving "//.cache".
        if (base.back() != '/')
            base += '/';
        base += homeFallback;
    }
    return WithFolderName(base);
}

CoreString Get(std::optional<std::string> FolderSettings::*folder, std::string (*findDefault)())
{
    FolderSettings& settings = Settings();
    std::lock_guard<std::mutex> lock(settings.mutex);
    std::optional<std::string>& value = settings.*folder;
    // Runs under the lock, so findDefault must not call Get or Set: the mutex is not recursive.
    if (!value)
        value = findDefault();
    return CoreString(value->c_str(), value->size());
}

void Set(std::optional<std::string> FolderSettings::*folder, const CoreString& text)
{
    FolderSettings& settings = Settings();
    std::lock_guard<std::mutex> lock(settings.mutex);
    settings.*folder = std::string(text.c_str(), text.size());
}

std::string DefaultDocumentsFolder() { return UserFolder("XDG_DATA_HOME", ".local/share"); }
std::string DefaultCachesFolder() { return UserFolder("XDG_CACHE_HOME", ".cache"); }

}  // namespace

CoreString GetApplicationBundleFolder() { return Get(&FolderSettings::bundle, ExecutableFolder); }
CoreString GetDocumentsFolder() { return Get(&FolderSettings::documents, DefaultDocumentsFolder); }
CoreString GetCachesFolder() { return Get(&FolderSettings::caches, DefaultCachesFolder); }

void SetApplicationBundleFolder(const CoreString& folder) { Set(&FolderSettings::bundle, folder); }
void SetDocumentsFolder(const CoreString& folder) { Set(&FolderSettings::documents, folder); }
void SetCachesFolder(const CoreString& folder) { Set(&FolderSettings::caches, folder); }

CoreString DocumentsFolder() { return GetDocumentsFolder(); }
CoreString LibraryFolder() { return GetCachesFolder(); }
CoreString CachesFolder() { return GetCachesFolder(); }
