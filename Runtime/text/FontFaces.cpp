/*
 * Opens FreeType faces and finds one that can draw a given character. A search by family name and
 * style bits goes from the font's own cache to the caches of its fallback fonts, then to an index
 * of the device's font files, built by the first search that gets that far. Opened faces are
 * stored in a font's cache, which closes them. The library, the scratch bitmap and the lookup
 * tables are process-wide state without locks: InitializeFreeType must run before a face can open,
 * and CleanupFreeType drops them all.
 */
#include "Runtime/text/FontFaces.h"

#include <map>
#include <set>
#include <utility>

#include <sys/stat.h>

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_MODULE_H
#include FT_BITMAP_H

#include "Platform/POSIX/FileSystem.h"
#include "Platform/System/SystemFonts.h"
#include "Runtime/core/files/PathUtility.h"
#include "Runtime/core/logging/LogAssert.h"
#include "Runtime/core/memory/LabelledAllocation.h"
#include "Runtime/text/SystemFontTable.h"

namespace {

constexpr size_t kFreeTypeAlignment = 16;

struct FreeTypeState {
    FT_Library library = nullptr;
    // FreeType keeps a pointer to this record and frees through it, so it must outlive the
    // library.
    FT_Memory memory = nullptr;
    // Also set when the library could not be created: a failed start-up is not tried again before
    // a clean-up.
    bool initialised = false;
    FT_Bitmap scratch{};
    bool hasScratch = false;
};

FreeTypeState& State()
{
    static FreeTypeState state;
    return state;
}

// The lookup tables of the face search, alive from start-up to clean-up.
struct FontLookupTables {
    std::vector<CoreString> fontFolders;
    std::vector<CoreString> fallbackNames;
    bool fallbackNamesBuilt = false;
    // Null means not built yet; an empty map means built with nothing found. FindOSFont hands out
    // pointers to its entries, which stay valid until the map is deleted.
    std::map<FontFaceKey, OSFontLocation, FontFaceKeyLess>* osIndex = nullptr;
};

FontLookupTables*& Tables()
{
    static FontLookupTables* tables = nullptr;
    return tables;
}

// Creates the tables on demand, so a search that comes before InitializeFreeType still has them.
FontLookupTables& EnsureTables()
{
    if (Tables() == nullptr)
        Tables() = new FontLookupTables();
    return *Tables();
}

void CreateFontLookupTables()
{
    EnsureTables();
}

void DestroyFontLookupTables()
{
    // The index hangs on a raw pointer that this delete does not follow, so DestroyOSFontIndex has
    // to run first.
    delete Tables();
    Tables() = nullptr;
}

bool IsFontFileExtension(const CoreString& path)
{
    const size_t dot = path.rfind('.');
    // A dot before the last slash belongs to a folder: "/fonts.d/readme" has no extension.
    if (dot == CoreString::npos || path.find('/', dot) != CoreString::npos)
        return false;
    CoreString extension = path.substr(dot + 1);
    for (char& c : extension)
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    return extension == "ttf" || extension == "ttc" || extension == "otf" || extension == "dfont";
}

const char* CanonicalStyleName(FontStyle style)
{
    // Indexed by the style bits, bold 1 and italic 2, so 3 gives "Bold Italic".
    static const char* const kNames[] = {"Regular", "Bold", "Italic", "Bold Italic"};
    return kNames[style & 3];
}

// The folder's (device, inode), so that a folder reached through a link is
// collected once.
using FolderIdentity = std::pair<dev_t, ino_t>;

bool FolderIdentityOf(const CoreString& folder, FolderIdentity& identity)
{
    struct stat status {};
    // stat follows links, so a link and its target give the same identity.
    if (stat(folder.c_str(), &status) != 0)
        return false;
    identity = {status.st_dev, status.st_ino};
    return true;
}

void CollectSubfoldersOnce(const CoreString& folder, std::vector<CoreString>& folders, std::set<FolderIdentity>& seen)
{
    // The set keeps the entries sorted, so the folders come out in a repeatable order, each one
    // before its own subfolders.
    std::set<CoreString> entries;
    ListDirectoryEntries(folder, entries);
    for (const CoreString& entry : entries) {
        if (!DirectoryExists(entry))
            continue;
        FolderIdentity identity;
        // Marking a folder before descending into it also ends the recursion when links form a
        // circle.
        if (!FolderIdentityOf(entry, identity) || !seen.insert(identity).second)
            continue;
        folders.push_back(entry);
        CollectSubfoldersOnce(entry, folders, seen);
    }
}

FontFace OpenDeviceFace(const OSFontLocation& location)
{
    FT_Library library = GetFreeTypeLibrary();
    if (library == nullptr)
        return nullptr;
    FT_Face face = nullptr;
    if (FT_New_Face(library, location.path.c_str(), location.faceIndex, &face) != 0)
        return nullptr;
    return face;
}

bool FaceHasCharacter(FontFace face, uint32_t character)
{
    // FreeType answers glyph index 0 for a character the face does not map.
    return face != nullptr && FT_Get_Char_Index(face, character) != 0;
}

}  // namespace

// ---- The library ----

void* FreeTypeAlloc(FT_MemoryRec_*, long size)
{
    return AllocateWithLabel(static_cast<size_t>(size), kFreeTypeAlignment, MemoryLabel::Font, 0, __FILE__, __LINE__);
}

void FreeTypeFree(FT_MemoryRec_*, void* block)
{
    FreeWithLabel(block, MemoryLabel::Font);
}

void* FreeTypeRealloc(FT_MemoryRec_*, long, long newSize, void* block)
{
    return ReallocateWithLabel(block, static_cast<size_t>(newSize), kFreeTypeAlignment, MemoryLabel::Font, 0,
                               __FILE__, __LINE__);
}

int CreateFreeTypeLibrary(FT_LibraryRec_** library, const FT_MemoryRec_& memory)
{
    // FT_New_Library stores the pointer and does not copy the record, while the caller's copy is a
    // local variable; hence the heap block.
    auto* record = static_cast<FT_Memory>(AllocateWithLabel(sizeof(FT_MemoryRec_), kFreeTypeAlignment,
                                                            MemoryLabel::Font, kAllocateOptionReturnNullIfOutOfMemory,
                                                            __FILE__, __LINE__));
    if (record == nullptr) {
        ErrorString("FT_Init_FreeType: cannot allocate memory manager");
        return FT_Err_Out_Of_Memory;
    }
    *record = memory;
    const FT_Error error = FT_New_Library(record, library);
    if (error != 0) {
        // No library refers to the record after a failure, so it is released here and State()
        // stays untouched.
        FreeWithLabel(record, MemoryLabel::Font);
        *library = nullptr;
        return error;
    }
    // A library made by FT_New_Library has no font drivers; without this call no font format could
    // be opened.
    FT_Add_Default_Modules(*library);
    State().memory = record;
    return 0;
}

void InitializeFreeType()
{
    CreateFontLookupTables();
    FreeTypeState& state = State();
    if (state.initialised)
        return;  // a second start-up keeps the library it has
    FT_MemoryRec_ memory{};
    memory.user = nullptr;
    memory.alloc = &FreeTypeAlloc;
    memory.free = &FreeTypeFree;
    memory.realloc = &FreeTypeRealloc;
    if (CreateFreeTypeLibrary(&state.library, memory) != 0) {
        ErrorString("Could not initialize FreeType");
        // Kept absent: every face open fails and clean-up leaves FreeType alone.
        state.library = nullptr;
    }
    state.initialised = true;
}

// The order matters. The scratch bitmap needs the library to release its buffer, the library frees
// its blocks through the memory record, and the index must go before the tables that point to it.
void CleanupFreeType()
{
    FreeTypeState& state = State();
    ReleaseScratchGlyphBitmap();
    if (state.initialised && state.library != nullptr) {
        FT_Done_Library(state.library);
        FreeWithLabel(state.memory, MemoryLabel::Font);
    }
    // FT_Done_Library has destroyed the open faces too; with the library null again, CloseFontFace
    // leaves their pointers alone.
    state = FreeTypeState();
    DestroyOSFontIndex();
    DestroyFontLookupTables();
}

FT_LibraryRec_* GetFreeTypeLibrary()
{
    return State().library;
}

// All callers share this one bitmap, so its contents last only until the next use.
FT_Bitmap_* GetScratchGlyphBitmap()
{
    FreeTypeState& state = State();
    if (!state.hasScratch) {
        FT_Bitmap_New(&state.scratch);
        state.hasScratch = true;
    }
    return &state.scratch;
}

void ReleaseScratchGlyphBitmap()
{
    FreeTypeState& state = State();
    if (state.hasScratch && state.library != nullptr)
        FT_Bitmap_Done(state.library, &state.scratch);
    state.hasScratch = false;
}

void CloseFontFace(FontFace face)
{
    // Caches hold null for device faces that failed to open, so null is an ordinary argument here.
    if (face != nullptr && GetFreeTypeLibrary() != nullptr)
        FT_Done_Face(face);
}

// FreeType numbers these bits the other way round (italic 1, bold 2), so they cannot be copied: a
// bold face arrives as 2 and leaves as 1.
FontStyle StyleOfFaceFlags(long styleFlags)
{
    FontStyle style = 0;
    if ((styleFlags & FT_STYLE_FLAG_BOLD) != 0)
        style |= kFontStyleBold;
    if ((styleFlags & FT_STYLE_FLAG_ITALIC) != 0)
        style |= kFontStyleItalic;
    return style;
}

// ---- Embedded faces ----

void Font::CloseFaces()
{
    for (auto& [key, face] : m_FaceCache)
        CloseFontFace(face);
    // The null marks go as well, so a later search tries those device files again.
    m_FaceCache.clear();
}

void Font::OpenEmbeddedFaces()
{
    FT_Library library = GetFreeTypeLibrary();
    if (m_FontData.empty() || library == nullptr)
        return;
    // FreeType reads the bytes in place for as long as the face is open, so m_FontData must not
    // change or move before CloseFaces.
    const auto* bytes = reinterpret_cast<const FT_Byte*>(m_FontData.data());
    const auto size = static_cast<FT_Long>(m_FontData.size());
    FT_Face face = nullptr;
    if (FT_New_Memory_Face(library, bytes, size, 0, &face) != 0) {
        ErrorString("Failed to load font from memory");
        return;
    }
    const CoreString family = face->family_name != nullptr ? CoreString(face->family_name)
                                                           : CoreString("Unreadeable font name.");
    // Names are tried in order, so the embedded family goes first; the test keeps repeated opening
    // from adding it again.
    if (m_FontNames.empty() || m_FontNames.front() != family)
        m_FontNames.insert(m_FontNames.begin(), family);
    const FontStyle style = StyleOfFaceFlags(face->style_flags);
    auto place = [this](const FontFaceKey& key, FontFace opened) {
        FontFace& slot = m_FaceCache[key];
        // The cache owns its faces, so one that is replaced must be closed here or it would be
        // lost.
        if (slot != nullptr && slot != opened)
            CloseFontFace(slot);
        slot = opened;
    };
    place(FontFaceKey{family, style}, face);
    // A styled file is also filed under style 0, where the style fallback looks: with only a bold
    // file, an italic request can still end at it. It needs a second face because every cache
    // entry is closed on its own.
    if (style != 0) {
        FT_Face normal = nullptr;
        if (FT_New_Memory_Face(library, bytes, size, 0, &normal) == 0)
            place(FontFaceKey{family, 0}, normal);
    }
}

// ---- Search ----

FontFace FindFace(FaceCache& cache, FontFaceKeyView key, const std::vector<PPtr<Font>>& fallbackFonts)
{
    // A hit may be null. That ends the search for this key, so a file that failed to open is not
    // opened again each time.
    if (const auto found = cache.find(key); found != cache.end())
        return found->second;
    for (const PPtr<Font>& fallback : fallbackFonts) {
        Font* font = fallback.Resolve();
        if (font == nullptr)
            continue;
        const FaceCache& other = font->GetFaceCache();
        // Returned without being cached here: the fallback font owns the face, and a second entry
        // would close it twice.
        if (const auto found = other.find(key); found != other.end())
            return found->second;
    }
    const OSFontLocation* location = FindOSFont(key);
    if (location == nullptr || location->path.empty())
        return nullptr;
    FontFace face = OpenDeviceFace(*location);
    // Stored even when null, which is what marks the failure for later searches.
    cache[FontFaceKey{CoreString(key.name.data(), key.name.size()), key.style}] = face;
    return face;
}

// Tries the key, then the same name at style 0, and answers only with a face that has the
// character. A bold face lacking it gives way to the normal one.
FontFace FindFaceWithStyleFallback(FaceCache& cache, FontFaceKeyView key,
                                   const std::vector<PPtr<Font>>& fallbackFonts, uint32_t character)
{
    FontFace face = FindFace(cache, key, fallbackFonts);
    if (FaceHasCharacter(face, character))
        return face;
    if (key.style == 0)
        return nullptr;
    face = FindFace(cache, FontFaceKeyView{key.name, 0}, fallbackFonts);
    return FaceHasCharacter(face, character) ? face : nullptr;
}

// Tries each name as written, then with its style words turned into style bits, and after all
// names the device fallback list. "Foo Bold Italic" at style 0 is searched as that name with style
// 0, then as "Foo" with style 3.
FontFace FindFaceForCharacter(FaceCache& cache, const std::vector<CoreString>& names,
                              const std::vector<PPtr<Font>>& fallbackFonts, FontStyle style, uint32_t character)
{
    for (const CoreString& name : names) {
        const std::string_view full(name.data(), name.size());
        if (FontFace face = FindFaceWithStyleFallback(cache, FontFaceKeyView{full, style}, fallbackFonts, character))
            return face;
        const size_t bold = full.find(" Bold");
        const size_t italic = full.find(" Italic");
        if (bold == std::string_view::npos && italic == std::string_view::npos)
            continue;  // the same key as above
        CoreString bare = name;
        FontStyle bareStyle = style;
        if (bold != std::string_view::npos) {
            bare.erase(bold, 5);
            bareStyle |= kFontStyleBold;
        }
        // Searched again because erasing " Bold" shifts what follows: in "Foo Bold Italic" the
        // second word moves from 8 to 3.
        if (const size_t at = bare.find(" Italic"); at != CoreString::npos) {
            bare.erase(at, 7);
            bareStyle |= kFontStyleItalic;
        }
        const FontFaceKeyView bareKey{std::string_view(bare.data(), bare.size()), bareStyle};
        if (FontFace face = FindFaceWithStyleFallback(cache, bareKey, fallbackFonts, character))
            return face;
    }
    for (const CoreString& name : GetOSFallbackFontNames()) {
        const FontFaceKeyView key{std::string_view(name.data(), name.size()), style};
        if (FontFace face = FindFaceWithStyleFallback(cache, key, fallbackFonts, character))
            return face;
    }
    return nullptr;
}

// The order is the search order, so "LastResort" must stay at the end. The list is built once and
// the reference holds until the tables are destroyed.
const std::vector<CoreString>& GetOSFallbackFontNames()
{
    FontLookupTables& tables = EnsureTables();
    if (!tables.fallbackNamesBuilt) {
        for (const char* name : {"Arial", "Arial Unicode MS", "Microsoft Sans Serif", "Microsoft YaHei", "Gulim",
                                 "Malgun Gothic", "MS Gothic"})
            tables.fallbackNames.emplace_back(name);
        for (const char* const* name = FallbackFontNames(); name != nullptr && *name != nullptr; ++name)
            tables.fallbackNames.emplace_back(*name);
        tables.fallbackNames.emplace_back("LastResort");
        tables.fallbackNamesBuilt = true;
    }
    return tables.fallbackNames;
}

// ---- The device index ----

void CollectSubfolders(const CoreString& folder, std::vector<CoreString>& folders)
{
    std::set<FolderIdentity> seen;
    FolderIdentity identity;
    // The starting folder counts as seen, so a link back to it is not collected below itself.
    if (FolderIdentityOf(folder, identity))
        seen.insert(identity);
    CollectSubfoldersOnce(folder, folders, seen);
}

// The order of the files matters to BuildOSFontIndex, where it settles which of several faces
// keeps a key.
std::vector<CoreString> ListOSFontFiles()
{
    FontLookupTables& tables = EnsureTables();
    tables.fontFolders.clear();
    std::set<FolderIdentity> seen;
    for (const char* const* folder = SystemFontFolders(); folder != nullptr && *folder != nullptr; ++folder) {
        FolderIdentity identity;
        // Skips a listed folder that an earlier one already contained. One whose identity cannot
        // be read is kept.
        if (FolderIdentityOf(*folder, identity) && !seen.insert(identity).second)
            continue;
        tables.fontFolders.emplace_back(*folder);
        CollectSubfoldersOnce(*folder, tables.fontFolders, seen);
    }
    std::vector<CoreString> files;
    for (const CoreString& folder : tables.fontFolders) {
        std::set<CoreString> entries;
        ListDirectoryEntries(folder, entries);
        for (const CoreString& entry : entries)
            if (IsFontFileExtension(entry))
                files.push_back(entry);
    }
    return files;
}

// Asks the system font table first, by file name without folder and extension, and opens the file
// only when the table does not list it.
FontFaceInfo ReadFaceInfo(const CoreString& path, int32_t faceIndex)
{
    FontFaceInfo info;
    const CoreString file = StripPathExtension(PathLastComponent(path));
    const SystemFontLookup listed = LookupSystemFontFace(std::string(file.c_str()), faceIndex);
    if (listed.fileKnown && listed.faceCount > 0) {
        info.faceCount = listed.faceCount;
        // The count is filled in although ok stays false, so the caller can go on to the file's
        // other faces.
        if (!listed.faceFound)
            return info;
        info.ok = true;
        info.family = listed.face.familyName;
        info.styleName = listed.face.styleName;
        info.styleFlags = listed.face.styleFlags;
        info.faceFlags = listed.face.faceFlags;
        return info;
    }
    FT_Library library = GetFreeTypeLibrary();
    if (library == nullptr)
        return info;
    FT_Face face = nullptr;
    if (FT_New_Face(library, path.c_str(), faceIndex, &face) != 0)
        return info;
    info.faceCount = static_cast<int32_t>(face->num_faces);
    if (face->family_name != nullptr) {
        info.ok = true;
        info.family = face->family_name;
        info.styleName = face->style_name != nullptr ? face->style_name : "";
        // FreeType uses the upper bits for the number of named instances of a variable font; only
        // the lower 16 are style flags.
        info.styleFlags = static_cast<int32_t>(face->style_flags & 0xFFFF);
        info.faceFlags = static_cast<int32_t>(face->face_flags);
    }
    FT_Done_Face(face);
    return info;
}

void BuildOSFontIndex()
{
    FontLookupTables& tables = EnsureTables();
    if (tables.osIndex != nullptr)
        return;
    tables.osIndex = new std::map<FontFaceKey, OSFontLocation, FontFaceKeyLess>();
    for (const CoreString& path : ListOSFontFiles()) {
        // Starts at 1 so that face 0 is read, which then gives the real count: a collection of 4
        // is read up to index 3. A file that cannot be read gets one attempt.
        int32_t faceCount = 1;
        for (int32_t face = 0; face < faceCount; ++face) {
            const FontFaceInfo info = ReadFaceInfo(path, face);
            if (info.faceCount > 0)
                faceCount = info.faceCount;
            // Faces with bitmap strikes only are left out, as they cannot be drawn at any size.
            if (!info.ok || (info.faceFlags & FT_FACE_FLAG_SCALABLE) == 0)
                continue;
            const FontStyle style = StyleOfFaceFlags(info.styleFlags);
            const auto [entry, added] = tables.osIndex->try_emplace(FontFaceKey{info.family, style});
            // Several faces can share a family and style bits, such as "Light" and "Regular" at
            // style 0. The first one holds the key until a face with the plain style name replaces
            // it; a later "Medium" changes nothing.
            if (added || info.styleName == CanonicalStyleName(style))
                entry->second = OSFontLocation{path, face};
        }
    }
}

void DestroyOSFontIndex()
{
    if (Tables() == nullptr)
        return;
    delete Tables()->osIndex;
    Tables()->osIndex = nullptr;
}

// The first call scans all the font folders and can be slow. The pointer is valid until
// DestroyOSFontIndex, after which the next call builds the index anew.
const OSFontLocation* FindOSFont(FontFaceKeyView key)
{
    BuildOSFontIndex();
    const auto& index = *EnsureTables().osIndex;
    const auto found = index.find(key);
    return found != index.end() ? &found->second : nullptr;
}
