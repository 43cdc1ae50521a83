#include "Platform/System/SystemFonts.h"

namespace {

constexpr const char* kSystemFontFolders[] = {"/usr/share/fonts", nullptr};

constexpr const char* kFallbackFontNames[] = {
    "Hiragino Kaku Gothic ProN", "Heiti TC", "Heiti SC", "PingFang TC", "PingFang SC", "AppleSDGothic Neo",
    ".Sukhumvit Set UI", "AppleGothic", "Noto Sans Yi", "Helvetica", ".LastResort", "DejaVu Sans", nullptr,
};

}  // namespace

const char* const* SystemFontFolderList() { return kSystemFontFolders; }

const char* const* FallbackFontNameList() { return kFallbackFontNames; }

const char* const* SystemFontFolders() { return SystemFontFolderList(); }

const char* const* FallbackFontNames() { return FallbackFontNameList(); }
