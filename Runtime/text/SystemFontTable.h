#pragma once

#include <cstdint>
#include <map>
#include <string>

#include "Runtime/text/SystemFontTableRows.h"

struct SystemVersionFlags;

// One face of a system font file as the font library reports it. Texts are
// program constants; null texts and kUnknownFontFlags mark values the table
// does not know.
struct SystemFontFace {
    const char* familyName = nullptr;
    const char* styleName = nullptr;
    int32_t styleFlags = 0;  // 1 italic, 2 bold
    int32_t faceFlags = 0;

    bool IsKnown() const
    {
        return familyName != nullptr && styleName != nullptr && styleFlags != kUnknownFontFlags &&
               faceFlags != kUnknownFontFlags;
    }
};

// The system version bands, A (before 6.0) to G (9.0 and later).
enum class SystemFontBand : int { A, B, C, D, E, F, G };

// The band of the version flags: A when the 6.0 flag is clear, else B when
// the 7.0 flag is clear … G when the 9.0 flag is set.
SystemFontBand SystemFontBandOf(const SystemVersionFlags& flags);

// The system's font files by file name (last path component without its
// extension), each with its faces by index. Filled once; no lock.
class SystemFontTable {
public:
    using FaceMap = std::map<int32_t, SystemFontFace>;

    bool IsEmpty() const { return m_Files.empty(); }
    // The file's faces, created empty when the file is new.
    FaceMap& FacesOf(const std::string& file) { return m_Files[file]; }
    // The face's row, created with null texts and zero flags when new.
    static SystemFontFace& FaceAt(FaceMap& faces, int32_t face) { return faces[face]; }
    // Sets the face's four values; a later call for the same key replaces them.
    void SetFace(const std::string& file, int32_t face, const char* familyName, const char* styleName,
                 int32_t styleFlags, int32_t faceFlags);
    // The file's faces; null when the file is absent.
    const FaceMap* FindFaces(const std::string& file) const;
    size_t FileCount() const { return m_Files.size(); }

private:
    std::map<std::string, FaceMap> m_Files;
};

// The process-wide table the font code reads.
SystemFontTable& GetSystemFontTable();

// Inserts every face of the band's files, known values where they are known,
// unknown marks elsewhere. Nothing when the table already holds anything.
void FillSystemFontTable(SystemFontTable& table, SystemFontBand band);
// The same for the band of the running system's version flags.
void FillSystemFontTable(SystemFontTable& table);

// The answer for one face of a file.
struct SystemFontLookup {
    bool fileKnown = false;
    int32_t faceCount = 0;   // when the file is known
    bool faceFound = false;  // when the face is listed
    SystemFontFace face;
};

// Looks the face up in the process-wide table, filling it first when empty.
// A file is known only when the table holds it with faces whose values are
// all known; the font code opens any other file itself. The face count is
// the highest index listed plus 1.
SystemFontLookup LookupSystemFontFace(const std::string& file, int32_t face);
// The same answer from the given table as it is.
SystemFontLookup LookupSystemFontFace(const SystemFontTable& table, const std::string& file, int32_t face);
