/*
 * Hands out null-terminated string arrays that are either constant tables or folders parsed once
 * from the environment.
 */
#include "Platform/System/SystemFonts.h"

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

constexpr const char* kDefaultFontFolders[] = {"/usr/share/fonts", nullptr};

constexpr const char* kFallbackFontNames[] = {
    "Hiragino Kaku Gothic ProN", "Heiti TC", "Heiti SC", "PingFang TC", "PingFang SC", "AppleSDGothic Neo",
    ".Sukhumvit Set UI", "AppleGothic", "Noto Sans Yi", "Helvetica", ".LastResort", "DejaVu Sans",
    "WenQuanYi Zen Hei", nullptr,
};

// The folders of ORVANE_FONT_FOLDERS (empty parts skipped), null-terminated;
// read once, kept for the process.
struct FontFolderOverride {
    FontFolderOverride()
    {
        const char* value = std::getenv("ORVANE_FONT_FOLDERS");
        if (value == nullptr)
            return;
        const std::string text(value);
        // For "/a::/b", start 0 adds "/a", start 3 finds an empty part, start 4 adds "/b", and
        // start 7 is past the size of 6.
        for (size_t start = 0; start <= text.size();) {
            const size_t end = std::min(text.find(':', start), text.size());
            if (end > start)
                folders.push_back(text.substr(start, end - start));
            start = end + 1;
        }
        // Pointers are taken only once folders is complete: growing the vector moves its strings
        // and could leave earlier pointers dangling.
        for (const std::string& folder : folders)
            list.push_back(folder.c_str());
        list.push_back(nullptr);
    }
    std::vector<std::string> folders;
    std::vector<const char*> list;
};

}  // namespace

const char* const* SystemFontFolderList()
{
    static const FontFolderOverride folderOverride;
    // Empty only when the variable is unset. Set but empty, it still holds the closing null, so no
    // folder is listed instead of the default.
    return folderOverride.list.empty() ? kDefaultFontFolders : folderOverride.list.data();
}

const char* const* FallbackFontNameList() { return kFallbackFontNames; }

const char* const* SystemFontFolders() { return SystemFontFolderList(); }

const char* const* FallbackFontNames() { return FallbackFontNameList(); }
