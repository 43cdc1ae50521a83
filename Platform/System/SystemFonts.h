#pragma once

// The folders the font code searches for system fonts and the font families
// it falls back on, as null-terminated lists that live for the process.

// {"/usr/share/fonts", null}; when ORVANE_FONT_FOLDERS is set (read once),
// its colon-separated folders instead.
const char* const* SystemFontFolderList();
// "Hiragino Kaku Gothic ProN", "Heiti TC", "Heiti SC", "PingFang TC",
// "PingFang SC", "AppleSDGothic Neo", ".Sukhumvit Set UI", "AppleGothic",
// "Noto Sans Yi", "Helvetica", ".LastResort", then this host's "DejaVu Sans" and
// "WenQuanYi Zen Hei"; null last.
const char* const* FallbackFontNameList();

// The font code's view of the two lists above.
const char* const* SystemFontFolders();
const char* const* FallbackFontNames();
