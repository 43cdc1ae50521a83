/*
 * Checks the table of system fonts, which differs by band of system version. Most tests fill a
 * table of their own for one band and compare it with recorded numbers and names; the last works
 * on the one table the process shares. A version string set through the device identity override
 * becomes version flags, the flags pick a band, and the band decides which files and faces a fill
 * puts in. The override is process-wide state, so each test that sets it also resets it.
 */
#include "Runtime/text/SystemFontTable.h"

#include <cstring>
#include <set>
#include <string>
#include <utility>

#include <gtest/gtest.h>

#include "Platform/UIKit/DeviceIdentity.h"

namespace {

// The numeric value of a band, 0 for A to 6 for G, also indexes the seven-element arrays of
// expected counts below, so those arrays must keep this order.
constexpr SystemFontBand kAllBands[] = {SystemFontBand::A, SystemFontBand::B, SystemFontBand::C, SystemFontBand::D,
                                        SystemFontBand::E, SystemFontBand::F, SystemFontBand::G};

// Gives each band a fresh table. One table can't be reused for several bands, because a fill of a
// table that is already filled leaves it as it was.
struct BandTable {
    explicit BandTable(SystemFontBand band) { FillSystemFontTable(table, band); }
    SystemFontTable table;
};

// Makes a name comparable by content: EXPECT_EQ on two const char* would compare addresses, and a
// std::string can't be built from null, which stands for an unknown name here.
std::string Text(const char* text)
{
    return text != nullptr ? text : "(unknown)";
}

}  // namespace

TEST(SystemFontTableTest, TheBandFollowsTheVersionFlags)
{
    // Version 8 is split by its minor number (8.0.2 is D, 8.1 is E, 8.2 is F), while 9.0 and 10.3
    // share G.
    const std::pair<const char*, SystemFontBand> cases[] = {
        {"", SystemFontBand::G},     {"5.1.1", SystemFontBand::A}, {"6.0", SystemFontBand::B},
        {"7.1", SystemFontBand::C},  {"8.0.2", SystemFontBand::D}, {"8.1", SystemFontBand::E},
        {"8.2", SystemFontBand::F},  {"9.0", SystemFontBand::G},   {"10.3", SystemFontBand::G},
    };
    for (const auto& [version, band] : cases) {
        // The override has to be set before the flags are read, since the band is derived from
        // them.
        SetDeviceIdentityOverride(0, version);
        EXPECT_EQ(SystemFontBandOf(GetSystemVersionFlags()), band) << "version '" << version << "'";
    }
    ResetDeviceIdentityOverride();
}

TEST(SystemFontTableTest, EachBandHoldsExactlyItsFilesAndFaces)
{
    // Both arrays are indexed by band. A file counts once in the first and once per face in the
    // second, so band A has 95 files with 187 faces between them.
    const size_t files[] = {95, 96, 119, 123, 121, 165, 238};
    const size_t rows[] = {187, 221, 301, 297, 314, 358, 499};
    std::set<std::string> names;
    std::set<std::pair<std::string, int32_t>> keys;
    for (SystemFontBand band : kAllBands) {
        const int b = static_cast<int>(band);
        BandTable filled(band);
        EXPECT_EQ(filled.table.FileCount(), files[b]) << "band " << b;
        size_t rowCount = 0;
        // Walks the key rows to reach the files by name and skips those the band lacks. The sum
        // relies on a file having one key row; a second row would add its faces twice.
        for (size_t k = 0; k < kSystemFontKeyRowCount; ++k) {
            const char* file = kSystemFontKeyRows[k].file;
            const SystemFontTable::FaceMap* faces = filled.table.FindFaces(file);
            if (faces == nullptr)
                continue;
            names.insert(file);
            // Face maps must iterate in ascending index order: a file with two faces has to yield
            // 0, then 1.
            int32_t expected = 0;
            for (const auto& [index, face] : *faces) {
                EXPECT_EQ(index, expected++) << file << " faces run from 0 without gaps";
                keys.insert({file, index});
            }
            rowCount += faces->size();
        }
        EXPECT_EQ(rowCount, rows[b]) << "band " << b;
    }
    // The sets merge what bands have in common, so these are totals over all bands. They exceed
    // the largest band, G, with its 238 files and 499 faces, because some files exist only in
    // earlier bands.
    EXPECT_EQ(names.size(), 374u);
    EXPECT_EQ(keys.size(), 854u);

    // Expected face counts of one file, by band; 0 means that the band doesn't hold the file at
    // all.
    struct Count {
        const char* file;
        int32_t perBand[7];
    };
    const Count counts[] = {
        {"AlNile", {0, 0, 2, 2, 4, 4, 4}},           {"_H_HelveticaNeue", {0, 8, 12, 13, 13, 0, 0}},
        {"STHeiti-Light", {5, 5, 10, 5, 5, 5, 0}},   {"AppleColorEmoji@2x", {0, 1, 1, 1, 1, 0, 1}},
        {"_UH_Helvetica", {8, 0, 0, 0, 0, 0, 0}},    {"PingFang", {0, 0, 0, 0, 0, 0, 36}},
        {"GillSans", {0, 0, 0, 0, 0, 6, 9}},         {"GeezaPro", {1, 1, 1, 1, 7, 7, 7}},
    };
    for (SystemFontBand band : kAllBands) {
        BandTable filled(band);
        for (const Count& c : counts) {
            const SystemFontTable::FaceMap* faces = filled.table.FindFaces(c.file);
            EXPECT_EQ(faces != nullptr ? int32_t(faces->size()) : 0, c.perBand[int(band)])
                << c.file << " in band " << int(band);
        }
    }
}

TEST(SystemFontTableTest, HoldsTheKnownValuesAndMarksTheRestUnknown)
{
    // One expected face. A null name or U marks a field as unknown, and each field is unknown on
    // its own: a face may have a family but no style, or names but no flags.
    struct Value {
        SystemFontBand band;
        const char* file;
        int32_t face;
        const char* family;
        const char* style;
        int32_t styleFlags;
        int32_t faceFlags;
    };
    constexpr int32_t U = kUnknownFontFlags;
    const Value values[] = {
        {SystemFontBand::A, "AcademyEngraved", 0, "Academy Engraved LET", "Plain", 0, 2073},
        {SystemFontBand::G, "AcademyEngraved", 0, "Academy Engraved LET", "Plain", 0, 2073},
        {SystemFontBand::C, "AlNile", 1, "Al Nile", "Bold", 2, 2073},
        {SystemFontBand::E, "AlNile", 3, ".Al Nile PUA", "Bold", U, U},
        {SystemFontBand::G, "AppleSDGothicNeo", 13, ".Apple SD Gothic NeoW", nullptr, U, 57},
        {SystemFontBand::B, "_H_HelveticaNeue", 7, nullptr, nullptr, U, 2073},
        {SystemFontBand::D, "_H_HelveticaNeue", 12, nullptr, nullptr, U, 2137},
        {SystemFontBand::C, "PhoneKeyCaps", 0, ".PhoneKeyCaps", "Regular", 2, U},
        {SystemFontBand::D, "PhoneKeyCaps", 0, ".PhoneKeyCaps", "Regular", 0, U},
        {SystemFontBand::C, "STHeiti-Light", 0, ".HeitiUI TC", nullptr, U, U},
        {SystemFontBand::C, "STHeiti-Light", 9, ".Heiti J", nullptr, U, U},
        {SystemFontBand::F, "STHeiti-Light", 2, ".Heiti GB18030PUA", nullptr, U, U},
        {SystemFontBand::A, "Zapfino", 0, nullptr, "Regular", 1, U},
        {SystemFontBand::G, "GujaratiSangamMN", 1, nullptr, "Bold", 0, U},
        {SystemFontBand::B, "GujaratiSangamMN", 1, nullptr, "Bold", 2, U},
        {SystemFontBand::G, "PingFang", 20, nullptr, nullptr, U, U},
    };
    for (const Value& v : values) {
        BandTable filled(v.band);
        SCOPED_TRACE(std::string(v.file) + " face " + std::to_string(v.face) + " band " +
                     std::to_string(int(v.band)));
        SystemFontTable::FaceMap& faces = filled.table.FacesOf(v.file);
        // Stops the test here if the face is missing, as at() below would throw.
        ASSERT_EQ(faces.count(v.face), 1u);
        const SystemFontFace& face = faces.at(v.face);
        EXPECT_EQ(Text(face.familyName), Text(v.family));
        EXPECT_EQ(Text(face.styleName), Text(v.style));
        EXPECT_EQ(face.styleFlags, v.styleFlags);
        EXPECT_EQ(face.faceFlags, v.faceFlags);
    }
}

TEST(SystemFontTableTest, LookupsAnswerOnlyForFilesWhoseFacesAreAllKnown)
{
    for (SystemFontBand band : kAllBands) {
        BandTable filled(band);
        const SystemFontLookup academy = LookupSystemFontFace(filled.table, "AcademyEngraved", 0);
        ASSERT_TRUE(academy.fileKnown) << "band " << int(band);
        EXPECT_TRUE(academy.faceFound);
        EXPECT_EQ(academy.faceCount, 1);
        EXPECT_STREQ(academy.face.familyName, "Academy Engraved LET");
        EXPECT_STREQ(academy.face.styleName, "Plain");
        EXPECT_EQ(academy.face.styleFlags, 0);
        EXPECT_EQ(academy.face.faceFlags, 2073);

        // A face index past the end is told apart from an unknown file: the file stays known and
        // its face count is still reported.
        const SystemFontLookup past = LookupSystemFontFace(filled.table, "AcademyEngraved", 1);
        EXPECT_TRUE(past.fileKnown);
        EXPECT_FALSE(past.faceFound);
        EXPECT_EQ(past.faceCount, 1);

        // Bands A and B lack the file. From E on it has four faces, and in E face 3 has unknown
        // flags, so even the fully known face 1 gets no answer there.
        const bool alNileComplete = band == SystemFontBand::C || band == SystemFontBand::D;
        const SystemFontLookup alNile = LookupSystemFontFace(filled.table, "AlNile", 1);
        EXPECT_EQ(alNile.fileKnown, alNileComplete) << "band " << int(band);
        if (alNileComplete) {
            EXPECT_EQ(alNile.faceCount, 2);
            EXPECT_STREQ(alNile.face.familyName, "Al Nile");
            EXPECT_STREQ(alNile.face.styleName, "Bold");
            EXPECT_EQ(alNile.face.styleFlags, 2);
            EXPECT_EQ(alNile.face.faceFlags, 2073);
        }
        // Names match without a file extension. Zapfino is in band A's table, but its family is
        // unknown there, so the lookup treats the whole file as unknown.
        for (const char* unknown : {"AcademyEngraved.ttf", "Zapfino", "Arial", "NoSuchFont", ""})
            EXPECT_FALSE(LookupSystemFontFace(filled.table, unknown, 0).fileKnown) << unknown;
    }
}

TEST(SystemFontTableTest, TheProcessTableIsFilledOnceForTheRunningBand)
{
    // Must come before the first use of the process table, which is filled for the band running at
    // that moment: 7.0.4 gives band C and its 119 files.
    SetDeviceIdentityOverride(0, "7.0.4");
    const SystemFontLookup alNile = LookupSystemFontFace("AlNile", 0);
    EXPECT_TRUE(alNile.fileKnown) << "band C";
    EXPECT_STREQ(alNile.face.styleName, "Regular");
    EXPECT_EQ(GetSystemFontTable().FileCount(), 119u);

    // Band G would bring 238 files, so an unchanged 119 shows that the fill was ignored.
    FillSystemFontTable(GetSystemFontTable(), SystemFontBand::G);
    EXPECT_EQ(GetSystemFontTable().FileCount(), 119u) << "a second fill does nothing";
    ResetDeviceIdentityOverride();
}
