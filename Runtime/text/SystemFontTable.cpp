/*
 * Answers which faces a system font file has, from a table built for the running system's version
 * band. The version flags select a band, the band selects each file's face count, and the value
 * rows covering that band are merged into one record per face. The process-wide table is filled by
 * the first lookup that finds it empty, and lookups then read the map without changing it.
 */
#include "Runtime/text/SystemFontTable.h"

#include "Platform/UIKit/DeviceIdentity.h"

// The first clear flag decides, so the order of the tests matters: with 6 and 7 set and 8 clear
// the band is C.
SystemFontBand SystemFontBandOf(const SystemVersionFlags& flags)
{
    if (!flags.systemAtLeast6)
        return SystemFontBand::A;
    if (!flags.systemAtLeast7)
        return SystemFontBand::B;
    if (!flags.systemAtLeast8)
        return SystemFontBand::C;
    if (!flags.systemAtLeast81)
        return SystemFontBand::D;
    if (!flags.systemAtLeast82)
        return SystemFontBand::E;
    if (!flags.systemAtLeast9)
        return SystemFontBand::F;
    return SystemFontBand::G;
}

// The name pointers are stored without copying the texts, so they must outlive the table.
void SystemFontTable::SetFace(const std::string& file, int32_t face, const char* familyName, const char* styleName,
                              int32_t styleFlags, int32_t faceFlags)
{
    SystemFontFace& row = FaceAt(FacesOf(file), face);
    row.familyName = familyName;
    row.styleName = styleName;
    row.styleFlags = styleFlags;
    row.faceFlags = faceFlags;
}

const SystemFontTable::FaceMap* SystemFontTable::FindFaces(const std::string& file) const
{
    const auto found = m_Files.find(file);
    return found != m_Files.end() ? &found->second : nullptr;
}

SystemFontTable& GetSystemFontTable()
{
    static SystemFontTable table;
    return table;
}

namespace {

// The face's values in the band: the unknown marks, overwritten by every
// value row of the file that covers the face in the band.
SystemFontFace SystemFontFaceInBand(const SystemFontKeyRow& key, int32_t face, uint8_t bandBit)
{
    // Starting from the unknown marks lets a gap in the rows show up later in IsKnown.
    SystemFontFace values{nullptr, nullptr, kUnknownFontFlags, kUnknownFontFlags};
    for (size_t i = key.firstValue; i < size_t(key.firstValue) + key.valueCount; ++i) {
        const SystemFontValueRow& row = kSystemFontValueRows[i];
        // Band C has bit 4, so a row with mask 6 counts for bands B and C.
        if (row.face != face || (row.bandMask & bandBit) == 0)
            continue;
        // A value a row does not know leaves the one from an earlier row in place; where several
        // rows know it, the last one wins.
        if (row.familyName != nullptr)
            values.familyName = row.familyName;
        if (row.styleName != nullptr)
            values.styleName = row.styleName;
        if (row.styleFlags != kUnknownFontFlags)
            values.styleFlags = row.styleFlags;
        if (row.faceFlags != kUnknownFontFlags)
            values.faceFlags = row.faceFlags;
    }
    return values;
}

}  // namespace

void FillSystemFontTable(SystemFontTable& table, SystemFontBand band)
{
    // Even a single face set beforehand keeps the rows from being added.
    if (!table.IsEmpty())
        return;
    const int bandIndex = static_cast<int>(band);
    const uint8_t bandBit = static_cast<uint8_t>(1u << bandIndex);
    for (size_t k = 0; k < kSystemFontKeyRowCount; ++k) {
        const SystemFontKeyRow& key = kSystemFontKeyRows[k];
        const int32_t count = key.faceCount[bandIndex];
        // Skipped before FacesOf, which would otherwise create an entry for a file the band does
        // not have.
        if (count == 0)
            continue;
        SystemFontTable::FaceMap& faces = table.FacesOf(key.file);
        for (int32_t face = 0; face < count; ++face) {
            const SystemFontFace values = SystemFontFaceInBand(key, face, bandBit);
            SystemFontFace& row = SystemFontTable::FaceAt(faces, face);
            row = values;
        }
    }
}

void FillSystemFontTable(SystemFontTable& table)
{
    FillSystemFontTable(table, SystemFontBandOf(GetSystemVersionFlags()));
}

SystemFontLookup LookupSystemFontFace(const std::string& file, int32_t face)
{
    SystemFontTable& table = GetSystemFontTable();
    // If filling added nothing, the table is still empty and the next lookup tries again.
    if (table.IsEmpty())
        FillSystemFontTable(table);
    return LookupSystemFontFace(table, file, face);
}

SystemFontLookup LookupSystemFontFace(const SystemFontTable& table, const std::string& file, int32_t face)
{
    SystemFontLookup result;
    const SystemFontTable::FaceMap* faces = table.FindFaces(file);
    if (faces == nullptr || faces->empty())
        return result;
    // One face with an unknown value makes the whole file unknown, even when the requested face is
    // complete.
    for (const auto& [index, values] : *faces)
        if (!values.IsKnown())
            return result;
    result.fileKnown = true;
    // The map is ordered by index, so its last key is the highest: faces 0, 1 and 3 give a count
    // of 4, and asking for face 2 then reports a known file without that face.
    result.faceCount = faces->rbegin()->first + 1;
    const auto found = faces->find(face);
    if (found != faces->end()) {
        result.faceFound = true;
        result.face = found->second;
    }
    return result;
}
