#include "Platform/Foundation/CurlLibrary.h"

#include <dlfcn.h>

#include "Runtime/core/logging/LogAssert.h"

namespace {

// What the loader last said, or `fallback` when it said nothing.
std::string LoaderError(const char* fallback)
{
    const char* text = dlerror();
    return text != nullptr ? text : fallback;
}

template <typename Function>
bool Resolve(void* handle, const char* name, Function& slot)
{
    slot = reinterpret_cast<Function>(dlsym(handle, name));
    return slot != nullptr;
}

bool ResolveAll(void* handle, CurlFunctions& functions)
{
    return Resolve(handle, "curl_global_init", functions.globalInit) &&
           Resolve(handle, "curl_free", functions.free) &&
           Resolve(handle, "curl_slist_append", functions.slistAppend) &&
           Resolve(handle, "curl_slist_free_all", functions.slistFreeAll) &&
           Resolve(handle, "curl_url", functions.url) && Resolve(handle, "curl_url_set", functions.urlSet) &&
           Resolve(handle, "curl_url_get", functions.urlGet) &&
           Resolve(handle, "curl_url_cleanup", functions.urlCleanup) &&
           Resolve(handle, "curl_easy_init", functions.easyInit) &&
           Resolve(handle, "curl_easy_setopt", functions.easySetopt) &&
           Resolve(handle, "curl_easy_getinfo", functions.easyGetinfo) &&
           Resolve(handle, "curl_easy_strerror", functions.easyStrerror) &&
           Resolve(handle, "curl_easy_cleanup", functions.easyCleanup) &&
           Resolve(handle, "curl_multi_init", functions.multiInit) &&
           Resolve(handle, "curl_multi_add_handle", functions.multiAddHandle) &&
           Resolve(handle, "curl_multi_remove_handle", functions.multiRemoveHandle) &&
           Resolve(handle, "curl_multi_perform", functions.multiPerform) &&
           Resolve(handle, "curl_multi_poll", functions.multiPoll) &&
           Resolve(handle, "curl_multi_info_read", functions.multiInfoRead);
}

}  // namespace

CurlLibrary::CurlLibrary(const char* fileName)
{
    const std::string prefix = std::string("Could not load ") + fileName + ": ";
    void* handle = dlopen(fileName, RTLD_NOW | RTLD_LOCAL);
    if (handle == nullptr) {
        m_Error = prefix + LoaderError("not found");
        return;
    }
    dlerror();
    CurlFunctions functions;
    if (!ResolveAll(handle, functions)) {
        m_Error = prefix + LoaderError("a function is missing");
        dlclose(handle);
        return;
    }
    static_cast<CurlFunctions&>(*this) = functions;
    m_Handle = handle;
}

CurlLibrary::~CurlLibrary()
{
    if (m_Handle != nullptr)
        dlclose(m_Handle);
}

const CurlLibrary& CurlLibrary::Shared()
{
    // Never destroyed: the static destructors of the process's end may still
    // free transfers through it.
    static const CurlLibrary* const library = [] {
        auto* opened = new CurlLibrary("libcurl.so.4");
        if (opened->IsLoaded())
            opened->globalInit(CURL_GLOBAL_DEFAULT);
        else
            ErrorString(opened->GetError().c_str());
        return opened;
    }();
    return *library;
}
