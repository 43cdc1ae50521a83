// libcurl opened at run time: every function web transfers call, or none and
// the reason why.
#include "Platform/Foundation/CurlLibrary.h"

#include <gtest/gtest.h>

#include <string>

// Covers two stages of failure: the library cannot be opened, or it opens but a needed function
// cannot be found in it.
TEST(CurlLibrary, MissingFileOrFunctionLoadsNothingAndSaysWhy)
{
    struct Case {
        const char* fileName;
        const char* reason;
    };
    // No such file; a library (zlib, which the engine links) without curl's functions.
    const Case cases[] = {
        {"libcurl-absent.so.4", "cannot open shared object file"},
        {"libz.so.1", "undefined symbol: curl_"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fileName);
        const CurlLibrary library(c.fileName);
        EXPECT_FALSE(library.IsLoaded());
        const std::string& error = library.GetError();
        EXPECT_EQ(error.rfind(std::string("Could not load ") + c.fileName + ": ", 0), 0u) << error;
        // The reason is the dynamic loader's own wording, so a fragment is looked for instead of
        // the whole text.
        EXPECT_NE(error.find(c.reason), std::string::npos) << error;
        // The pointers must be null in the zlib case too, where opening succeeded: callers get the
        // full set of functions or none.
        EXPECT_EQ(library.globalInit, nullptr);
        EXPECT_EQ(library.easyInit, nullptr);
        EXPECT_EQ(library.multiInfoRead, nullptr);
    }
}

TEST(CurlLibrary, SharedLibraryCallsIntoLibcurl)
{
    const CurlLibrary& curl = CurlLibrary::Shared();
    // Stops the test here on failure, because the calls below go through function pointers that
    // would be null.
    ASSERT_TRUE(curl.IsLoaded()) << curl.GetError();
    EXPECT_TRUE(curl.GetError().empty());
    EXPECT_EQ(&curl, &CurlLibrary::Shared());

    CURLU* url = curl.url();
    ASSERT_NE(url, nullptr);
    // User, port, path and query surround the host, so getting exactly "example.org" back shows
    // that the URL was really parsed.
    ASSERT_EQ(curl.urlSet(url, CURLUPART_URL, "http://user@example.org:8080/a?b", 0), CURLUE_OK);
    char* host = nullptr;
    ASSERT_EQ(curl.urlGet(url, CURLUPART_HOST, &host, 0), CURLUE_OK);
    EXPECT_STREQ(host, "example.org");
    // libcurl allocated this string, so its own free function has to release it, separately from
    // the URL handle.
    curl.free(host);
    curl.urlCleanup(url);
    EXPECT_STREQ(curl.easyStrerror(CURLE_OK), "No error");
}
