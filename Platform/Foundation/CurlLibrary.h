#pragma once

#include <curl/curl.h>

#include <string>

// The libcurl functions web transfers call, as typed pointers. The headers
// give the types and constants; nothing links against the library.
struct CurlFunctions {
    decltype(&curl_global_init) globalInit = nullptr;
    decltype(&curl_free) free = nullptr;
    decltype(&curl_slist_append) slistAppend = nullptr;
    decltype(&curl_slist_free_all) slistFreeAll = nullptr;
    decltype(&curl_url) url = nullptr;
    decltype(&curl_url_set) urlSet = nullptr;
    decltype(&curl_url_get) urlGet = nullptr;
    decltype(&curl_url_cleanup) urlCleanup = nullptr;
    decltype(&curl_easy_init) easyInit = nullptr;
    decltype(&curl_easy_setopt) easySetopt = nullptr;
    decltype(&curl_easy_getinfo) easyGetinfo = nullptr;
    decltype(&curl_easy_strerror) easyStrerror = nullptr;
    decltype(&curl_easy_cleanup) easyCleanup = nullptr;
    decltype(&curl_multi_init) multiInit = nullptr;
    decltype(&curl_multi_add_handle) multiAddHandle = nullptr;
    decltype(&curl_multi_remove_handle) multiRemoveHandle = nullptr;
    decltype(&curl_multi_perform) multiPerform = nullptr;
    decltype(&curl_multi_poll) multiPoll = nullptr;
    decltype(&curl_multi_info_read) multiInfoRead = nullptr;
};

// libcurl opened at run time, so that a program pays for loading it (and the
// libraries it pulls in) only once it makes a web request.
//
// Either every function is there or none is: when the file or one of the
// functions is missing, IsLoaded is false, every pointer is null and
// GetError says why ("Could not load <file>: <what the loader said>").
class CurlLibrary : public CurlFunctions {
public:
    // Opens the library of that file name and resolves every function.
    explicit CurlLibrary(const char* fileName);
    ~CurlLibrary();
    CurlLibrary(const CurlLibrary&) = delete;
    CurlLibrary& operator=(const CurlLibrary&) = delete;

    bool IsLoaded() const { return m_Handle != nullptr; }
    // Empty when loaded.
    const std::string& GetError() const { return m_Error; }

    // The process's libcurl ("libcurl.so.4"), opened and set up
    // (curl_global_init) by the first call, from whichever thread; a failure
    // is logged once, then. It stays open for the process.
    static const CurlLibrary& Shared();

private:
    void* m_Handle = nullptr;
    std::string m_Error;
};
