#pragma once

#include <cstdint>
#include <vector>

#include "Runtime/core/objects/PPtr.h"
#include "Runtime/core/utility/CoreString.h"
#include "Runtime/text/Font.h"

struct FT_Bitmap_;
struct FT_LibraryRec_;
struct FT_MemoryRec_;

// The FreeType library the fonts share, the face search over a font's own
// faces, its fallback fonts and the device's font files, and the fallback
// family names. Main thread only; the process-wide state is unguarded.
//
// Search order for a character (FindFaceForCharacter): each of the font's
// names at the style, then the name with " Bold" / " Italic" taken off and
// the bits added; then every fallback family name. Each key is looked up in
// the font's cache, its fallback fonts' caches, then the device index; a
// styled key whose face lacks the character is tried at the normal style.

// Class start-up: creates the lookup tables and the library ("Could not
// initialize FreeType" when that fails: faces then never open).
void InitializeFreeType();
// Class clean-up: the scratch bitmap, the library, the device index, the tables.
void CleanupFreeType();
// The library over the engine allocator (the hooks below); FreeType's error
// ("FT_Init_FreeType: cannot allocate memory manager" and 7 when the
// memory record cannot be made).
int CreateFreeTypeLibrary(FT_LibraryRec_** library, const FT_MemoryRec_& memory);
// The shared library; null before start-up, after clean-up or a failed start.
FT_LibraryRec_* GetFreeTypeLibrary();

// The bitmap glyphs that are not 8-bit are converted into; made on first use.
FT_Bitmap_* GetScratchGlyphBitmap();
// Releases it (nothing when it was never made).
void ReleaseScratchGlyphBitmap();

void* FreeTypeAlloc(FT_MemoryRec_* memory, long size);
void FreeTypeFree(FT_MemoryRec_* memory, void* block);
void* FreeTypeRealloc(FT_MemoryRec_* memory, long currentSize, long newSize, void* block);

// Closes a face with FreeType (nothing for null or without a library).
void CloseFontFace(FontFace face);

// The face of a key: the cache, the fallback fonts' caches, then a device
// file opened into the cache (a failed open is cached as null).
FontFace FindFace(FaceCache& cache, FontFaceKeyView key, const std::vector<PPtr<Font>>& fallbackFonts);
// The key's face when it holds the character, else the normal style's.
FontFace FindFaceWithStyleFallback(FaceCache& cache, FontFaceKeyView key,
                                   const std::vector<PPtr<Font>>& fallbackFonts, uint32_t character);
FontFace FindFaceForCharacter(FaceCache& cache, const std::vector<CoreString>& names,
                              const std::vector<PPtr<Font>>& fallbackFonts, FontStyle style, uint32_t character);

// The FontStyle bits of FreeType style flags.
FontStyle StyleOfFaceFlags(long styleFlags);

// A face description without keeping the face open.
struct FontFaceInfo {
    bool ok = false;
    CoreString family;
    CoreString styleName;
    int32_t styleFlags = 0;
    int32_t faceFlags = 0;
    int32_t faceCount = 0;  // 0 when unknown
};
FontFaceInfo ReadFaceInfo(const CoreString& path, int32_t faceIndex);
// Font files (".ttf", ".ttc", ".otf", ".dfont" in any case) of the device
// font folders and their subfolders, folder by folder in sorted order. A
// folder reached twice (links) is listed once.
std::vector<CoreString> ListOSFontFiles();
// The folders below a folder, depth first, appended to the list.
void CollectSubfolders(const CoreString& folder, std::vector<CoreString>& folders);
// "Arial" … "MS Gothic", the platform's fallback names, then "LastResort".
const std::vector<CoreString>& GetOSFallbackFontNames();

// The device index (family, style) -> (file, face index); built on first need.
struct OSFontLocation {
    CoreString path;
    int32_t faceIndex = 0;
};
void BuildOSFontIndex();
void DestroyOSFontIndex();
// The index entry of a key, building the index first; null when absent.
const OSFontLocation* FindOSFont(FontFaceKeyView key);
