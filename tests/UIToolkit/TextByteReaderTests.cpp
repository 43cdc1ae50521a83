// orvane-test: game-scripts
// The text byte reader: lines with and without skipping empty ones, key =
// value dictionaries, comma-separated rows with quoted and multi-line
// fields, and readers over files, text assets and nothing.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <unistd.h>

#include "Runtime/scripthost/TextAsset.h"
#include "Scripts/UIToolkit/Internal/TextByteReader.h"
#include "scripthost/bindings/BindingTestSupport.h"

namespace TextByteReaderTests {

namespace OE = OrvaneEngine;
using Pelk::TextByteReader;

Array<uint8_t>* BytesOf(const std::string& text)
{
    Array<uint8_t>* bytes = Array<uint8_t>::New(static_cast<intptr_t>(text.size()));
    std::copy(text.begin(), text.end(), bytes->Elements());
    return bytes;
}

TextByteReader* Reader(const std::string& text) { return TextByteReader::New(BytesOf(text)); }

// Every line until null, "<null>" for a null line in between (never).
std::vector<std::string> Lines(TextByteReader* reader, bool skipEmptyLines)
{
    std::vector<std::string> lines;
    for (int guard = 0; guard < 100; ++guard) {
        ScriptString* line = reader->ReadLine(skipEmptyLines);
        if (line == nullptr)
            break;
        lines.push_back(ScriptString::ToUtf8(line));
    }
    return lines;
}

using Row = std::vector<std::string>;

// Every row until null.
std::vector<Row> Rows(const std::string& text)
{
    TextByteReader* reader = Reader(text);
    std::vector<Row> rows;
    for (int guard = 0; guard < 100; ++guard) {
        Pelk::BufferList<ScriptString*>* row = reader->ReadCsvRow();
        if (row == nullptr)
            break;
        Row fields;
        for (int32_t i = 0; i < row->size; ++i)
            fields.push_back(ScriptString::ToUtf8((*row)[i]));
        rows.push_back(fields);
    }
    return rows;
}

class TextByteReaderSuite : public ::testing::Test {
protected:
    void SetUp() override { StartScriptBindings(true); }
};

TEST_F(TextByteReaderSuite, LinesEndAtLineFeedsAndCarriageReturns)
{
    const struct Case {
        const char* text;
        bool skip;
        std::vector<std::string> lines;
    } cases[] = {
        {"a\r\n\r\nb", true, {"a", "b"}},
        {"a\r\n\r\nb", false, {"a", "", "", "", "b"}},
        {"a\rb\n", false, {"a", "b"}},
        {"\x01\t  x\x7f\n\n", true, {"  x\x7f"}},  // leading bytes below 32 only
        {"", true, {}},
        {"\r\n\r\n", true, {}},
        {"\n", false, {""}},
        {"caf\xc3\xa9\n\xff", true, {"caf\xc3\xa9", "\xef\xbf\xbd"}},  // UTF-8; a bad byte becomes U+FFFD
        {"a line longer than the scan's steps, caf\xc3\xa9\nand one ending in half a character\xc3", true,
         {"a line longer than the scan's steps, caf\xc3\xa9", "and one ending in half a character\xef\xbf\xbd"}},
    };
    for (const Case& c : cases) {
        TextByteReader* reader = Reader(c.text);
        EXPECT_EQ(Lines(reader, c.skip), c.lines) << c.text;
        EXPECT_FALSE(reader->hasMore()) << c.text;
        EXPECT_EQ(reader->offset, reader->buffer->Count()) << c.text;
    }
    TextByteReader* reader = Reader("a\r\n\r\nb");
    EXPECT_TRUE(reader->hasMore());
    EXPECT_EQ(ScriptString::ToUtf8(reader->ReadLine()), "a");
    EXPECT_EQ(ScriptString::ToUtf8(reader->ReadLine()), "b");
    EXPECT_EQ(reader->ReadLine(), nullptr);
    EXPECT_EQ(reader->ReadLine(), nullptr) << "null again once used up";
}

TEST_F(TextByteReaderSuite, AReaderOverNothingHasNoLinesOrRows)
{
    for (TextByteReader* reader :
         {TextByteReader::New(static_cast<Array<uint8_t>*>(nullptr)), TextByteReader::New(static_cast<OE::TextAsset*>(nullptr))}) {
        EXPECT_FALSE(reader->hasMore());
        EXPECT_EQ(reader->ReadLine(), nullptr);
        EXPECT_EQ(reader->ReadCsvRow(), nullptr);
        EXPECT_TRUE(reader->ReadKeyValues().empty());
    }
}

TEST_F(TextByteReaderSuite, KeyValueLinesSplitAtTheFirstEqualsSign)
{
    TextByteReader* reader = Reader(
        "// a comment = ignored\n"
        "key = value = more\r\n"
        "\n"
        "  spaced\t=\ttrimmed  \n"
        "lines = one\\ntwo\n"
        "no equals sign\n"
        "=no key\n"
        "no value=\n"
        "blank =  \n"
        "key=later\n");
    const TextByteReader::KeyValues values = reader->ReadKeyValues();
    const TextByteReader::KeyValues expected = {
        {u"key", u"later"}, {u"spaced", u"trimmed"}, {u"lines", u"one\ntwo"}, {u"blank", u""}};
    EXPECT_EQ(values, expected);
    EXPECT_FALSE(reader->hasMore());

    EXPECT_EQ(Reader("key = value = more")->ReadKeyValues().at(u"key"), u"value = more");
}

TEST_F(TextByteReaderSuite, CsvRowsSplitAtCommasOutsideQuotes)
{
    const struct Case {
        const char* text;
        std::vector<Row> rows;
    } cases[] = {
        {"a,\"b,c\",d", {{"a", "b,c", "d"}}},
        {"a,b\n\nc", {{"a", "b"}, {"c"}}},
        {"x,\"two\nlines\",y", {{"x", "two\nlines", "y"}}},
        {"x,\"two\r\n\r\nlines\"\nz", {{"x", "two\n\n\n\nlines"}, {"z"}}},  // no empty line skipped inside quotes
        {"a,\"b\"\nc", {{"a", "b"}, {"c"}}},  // a closing quote ending the line ends the row
        {"\"say \"\"hi\"\"\",z", {{"say \"hi\"", "z"}}},
        {"\"x\"\"\"", {{"x\""}}},
        {"a\\nb,c", {{"a\nb", "c"}}},
        {"a,,b", {{"a", "", "b"}}},
        {"a,", {{"a"}}},  // nothing after the last comma makes no field
        {",", {{""}}},
        {"\"a\"b", {{"a", "a\"b"}}},  // after a closing quote not followed by a comma the field reads on
        {"\"open\nnever closed", {}},  // the data ends inside the quotes
        {"ok\n\"open", {{"ok"}}},
        {"", {}},
        // Fields with other than ASCII bytes are decoded.
        {"caf\xc3\xa9,\"\xc3\xa9\"\"t\xc3\xa9\",x", {{"caf\xc3\xa9", "\xc3\xa9\"t\xc3\xa9", "x"}}},
        {"a,\"\xe2\x82\xac\n\"\"b\"\"\",c", {{"a", "\xe2\x82\xac\n\"b\"", "c"}}},  // a quoted field over two lines
        {"a,b\n\xc3\xa9,\"c\"", {{"a", "b"}, {"\xc3\xa9", "c"}}},
        // Past the first steps of the line scan: a wide character and an escape far in.
        {"0123456789abcdefghij,caf\xc3\xa9 au lait et croissants,x\\ny\nplain ascii line of some length,z",
         {{"0123456789abcdefghij", "caf\xc3\xa9 au lait et croissants", "x\ny"},
          {"plain ascii line of some length", "z"}}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Rows(c.text), c.rows) << c.text;
}

// Rows of many fields of every length up to past two scan windows, every
// third one quoted with a comma and a doubled quote inside at a place that
// moves along it: each field read back whole, in order, whatever lies at the
// edges of the scan's steps and of the batches the strings are made in.
TEST_F(TextByteReaderSuite, ManyFieldsOfEveryLengthAreReadBackWhole)
{
    for (int fieldCount : {1, 2, 63, 64, 65, 129, 200}) {
        for (const char* lineEnd : {"\n", "\r\n", "\r"}) {
            Row expected;
            std::string line;
            for (int i = 0; i < fieldCount; ++i) {
                const size_t length = static_cast<size_t>((i * 7 + 3) % 150);
                std::string field(length, static_cast<char>('a' + i % 26));
                const bool quoted = i % 3 == 2 && length > 1;
                if (quoted) {
                    field[(i * 5) % length] = ',';
                    field.insert((i * 11) % length, "\"");
                }
                expected.push_back(field);
                if (!line.empty() || i > 0)
                    line += ',';
                if (!quoted) {
                    line += field;
                    continue;
                }
                line += '"';
                for (char ch : field)
                    line += ch == '"' ? std::string("\"\"") : std::string(1, ch);
                line += '"';
            }
            // The second line ends the data.
            const std::vector<Row> rows = Rows(line + lineEnd + line);
            ASSERT_EQ(rows.size(), 2u) << fieldCount << " fields";
            EXPECT_EQ(rows[0], expected) << fieldCount << " fields";
            EXPECT_EQ(rows[1], expected) << fieldCount << " fields";
        }
    }
}

TEST_F(TextByteReaderSuite, ARowIsTheSharedScratchList)
{
    TextByteReader* reader = Reader("a,b\nc");
    Pelk::BufferList<ScriptString*>* first = reader->ReadCsvRow();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first, TextByteReader::rowScratch);
    EXPECT_EQ(first->size, 2);
    EXPECT_EQ(reader->ReadCsvRow(), first);
    EXPECT_EQ(first->size, 1);
    EXPECT_EQ(reader->ReadCsvRow(), nullptr);
}

TEST_F(TextByteReaderSuite, ALongQuotedFieldOverManyLinesIsReadInOneRow)
{
    std::string text = "\"";
    for (int i = 0; i < 20000; ++i)
        text += "line\n";
    text += "end\",after";
    const std::vector<Row> rows = Rows(text);
    ASSERT_EQ(rows.size(), 1u);
    ASSERT_EQ(rows[0].size(), 2u);
    EXPECT_EQ(rows[0][0].size(), 20000u * 5 + 3);
    EXPECT_EQ(rows[0][1], "after");
}

TEST_F(TextByteReaderSuite, OpenReadsAWholeFileAndGivesNullForWhatCannotBeRead)
{
    const std::filesystem::path folder = std::filesystem::temp_directory_path() / ("TextByteReaderTests-" + std::to_string(::getpid()));
    std::filesystem::create_directories(folder);
    const std::filesystem::path file = folder / "table.txt";
    std::ofstream(file, std::ios::binary) << "k = v\nk2 = v2";
    TextByteReader* reader = TextByteReader::Open(ScriptString::NewUtf8(file.c_str()));
    ASSERT_NE(reader, nullptr);
    EXPECT_EQ(reader->buffer->Count(), 13);
    EXPECT_EQ(reader->ReadKeyValues().size(), 2u);

    std::ofstream(folder / "empty.txt", std::ios::binary);
    TextByteReader* empty = TextByteReader::Open(ScriptString::NewUtf8((folder / "empty.txt").c_str()));
    ASSERT_NE(empty, nullptr);
    EXPECT_FALSE(empty->hasMore());

    EXPECT_EQ(TextByteReader::Open(ScriptString::NewUtf8((folder / "missing.txt").c_str())), nullptr);
    EXPECT_EQ(TextByteReader::Open(ScriptString::NewUtf8(folder.c_str())), nullptr) << "a folder";
    EXPECT_EQ(TextByteReader::Open(nullptr), nullptr);
    std::filesystem::remove_all(folder);
}

TEST_F(TextByteReaderSuite, ATextAssetsBytesAreRead)
{
    auto* asset = CreateSceneObject<TextAsset>(ClassIDs::TextAsset);
    asset->SetScriptText("one\ntwo");
    TextByteReader* reader = TextByteReader::New(Script<OE::TextAsset>(asset));
    EXPECT_EQ(Lines(reader, true), (std::vector<std::string>{"one", "two"}));
}

}  // namespace TextByteReaderTests
