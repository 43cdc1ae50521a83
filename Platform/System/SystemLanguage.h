#pragma once

// The device language as a language number (the numbering of the script-side
// SystemLanguage enumeration: 0 Afrikaans ... 39 Vietnamese, 40 Unknown).
//
// This host has no preferred-languages list; the language comes from the
// process locale instead: the first of the environment variables LC_ALL,
// LC_MESSAGES and LANG that is set and not empty (the order in which the C
// library itself looks them up). Its language part ("pt" of "pt_BR.UTF-8") is
// mapped with LanguageFromCode; no locale, "C", "POSIX" and languages without a
// number give kUnknownLanguage.

constexpr int kUnknownLanguage = 40;

// The number of a language code: its first two characters, compared in order
// with af 0, ar 1, eu 2, be 3, bg 4, ca 5, zh 6, hr 31, cs 7, da 8, nl 9,
// en 10, et 11, fo 12, fi 13, fr 14, de 15, el 16, he 17, iw 17, hu 18, is 19,
// id 20, in 20, it 21, ja 22, ko 23, lv 24, lt 25, no 26, nb 26, pl 27, pt 28,
// ro 29, ru 30, sr 31, sk 32, sl 33, es 34, sv 35, th 36, tr 37, uk 38, vi 39;
// kUnknownLanguage when none matches (and for null or a code shorter than two).
int LanguageFromCode(const char* code);

// The language of the process locale as it is now (see above).
int LanguageFromEnvironment();

// LanguageFromEnvironment, computed on the first call and kept for the life of
// the process.
int SystemLanguage();
