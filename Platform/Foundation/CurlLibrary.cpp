/*
 * Opens libcurl at run time and fills a table of function pointers, wholly or not at all. The
 * constructor resolves into a local table and publishes it only when complete. Shared makes the
 * one process-wide instance and returns it even after a failed load, so callers check IsLoaded
 * before using a pointer.
 */
#include "Platform/Foundation/CurlLibrary.h"

#include "Platform/System/DynamicLibrary.h"
#include "Runtime/core/logging/LogAssert.h"

namespace {

// Stops at the first missing name, leaving the table partly filled; the caller must then discard
// it.
bool ResolveAll(void* handle, CurlFunctions& functions)
{
    return ResolveDynamicFunction(handle, "curl_global_init", functions.globalInit) &&
           ResolveDynamicFunction(handle, "curl_free", functions.free) &&
           ResolveDynamicFunction(handle, "curl_slist_append", functions.slistAppend) &&
           ResolveDynamicFunction(handle, "curl_slist_free_all", functions.slistFreeAll) &&
           ResolveDynamicFunction(handle, "curl_url", functions.url) &&
           ResolveDynamicFunction(handle, "curl_url_set", functions.urlSet) &&
           ResolveDynamicFunction(handle, "curl_url_get", functions.urlGet) &&
           ResolveDynamicFunction(handle, "curl_url_cleanup", functions.urlCleanup) &&
           ResolveDynamicFunction(handle, "curl_easy_init", functions.easyInit) &&
           ResolveDynamicFunction(handle, "curl_easy_setopt", functions.easySetopt) &&
           ResolveDynamicFunction(handle, "curl_easy_getinfo", functions.easyGetinfo) &&
           ResolveDynamicFunction(handle, "curl_easy_strerror", functions.easyStrerror) &&
           ResolveDynamicFunction(handle, "curl_easy_cleanup", functions.easyCleanup) &&
           ResolveDynamicFunction(handle, "curl_multi_init", functions.multiInit) &&
           ResolveDynamicFunction(handle, "curl_multi_add_handle", functions.multiAddHandle) &&
           ResolveDynamicFunction(handle, "curl_multi_remove_handle", functions.multiRemoveHandle) &&
           ResolveDynamicFunction(handle, "curl_multi_perform", functions.multiPerform) &&
           ResolveDynamicFunction(handle, "curl_multi_poll", functions.multiPoll) &&
           ResolveDynamicFunction(handle, "curl_multi_info_read", functions.multiInfoRead);
}

}  // namespace

CurlLibrary::CurlLibrary(const char* fileName)
{
    void* handle = OpenDynamicLibrary(fileName, m_Error);
    if (handle == nullptr)
        return;
    // A separate table keeps this object's own pointers null on failure; otherwise some would
    // point into the library closed below.
    CurlFunctions functions;
    if (!ResolveAll(handle, functions)) {
        m_Error = MissingFunctionError(fileName);
        CloseDynamicLibrary(handle);
        return;
    }
    // Assigns only the base part, leaving the handle and error text alone. The handle comes last,
    // since IsLoaded depends on it.
    static_cast<CurlFunctions&>(*this) = functions;
    m_Handle = handle;
}

CurlLibrary::~CurlLibrary() { CloseDynamicLibrary(m_Handle); }

const CurlLibrary& CurlLibrary::Shared()
{
    // Never destroyed: the static destructors of the process's end may still
    // free transfers through it.
    static const CurlLibrary* const library = [] {
        // The static's initializer runs once, and other threads wait for it, so nobody gets the
        // library before its global setup has been called.
        auto* opened = new CurlLibrary("libcurl.so.4");
        if (opened->IsLoaded())
            opened->globalInit(CURL_GLOBAL_DEFAULT);
        else
            ErrorString(opened->GetError().c_str());
        return opened;
    }();
    return *library;
}
