// Web-file bodies on their way into memory: LZMA bodies decoded in steps and
// stored bodies kept as they arrive, in blocks; the directory listed as its
// files arrive and refused when it cannot be read; the CRC check; and the
// dictionary buffer consecutive downloads share.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "ConsoleCapture.h"
#include "Runtime/bundles/CompressedFileStreamMemory.h"
#include "Runtime/bundles/UncompressedFileStream.h"
#include "Runtime/bundles/WebFile.h"
#include "Tools/DataBuilder/WebFileWriter.h"
#include "bundles/WebFileTestSupport.h"

namespace {

using WebFileTests::Pattern;
using WebFileWriter::File;

// The bytes of the body stored in the stream's blocks.
std::vector<uint8_t> Stored(const FileStream& /*stream*/, const FileStream::DirectoryEntry& entry)
{
    std::vector<uint8_t> bytes(static_cast<size_t>(entry.end - entry.start));
    entry.blocks->Read(entry.start, bytes.data(), bytes.size());
    return bytes;
}

// Feeds the bytes in pieces of `piece` bytes (the first at least 13 for LZMA).
void Feed(FileStream& stream, const std::vector<uint8_t>& bytes, size_t piece)
{
    for (size_t at = 0; at < bytes.size(); at += piece)
        stream.Write(bytes.data() + at, std::min(piece, bytes.size() - at));
}

const std::vector<File> kFiles = {{"a.bin", Pattern(150000, 1)}, {"dir/b.bin", Pattern(70000, 2)}, {"c", {}}};

TEST(FileStreams, BothKindsListEveryFileWithItsBytesWhateverTheArrivals)
{
    const std::vector<uint8_t> body = WebFileWriter::Body(kFiles);
    const std::vector<uint8_t> compressed = WebFileWriter::Compress(body);
    for (size_t piece : {size_t(13), size_t(4096), size_t(300000)}) {
        SCOPED_TRACE(piece);
        CompressedFileStreamMemory lzma(0);
        UncompressedFileStream stored(0, body.size());
        Feed(lzma, compressed, piece);
        Feed(stored, body, piece);
        for (FileStream* stream : {static_cast<FileStream*>(&lzma), static_cast<FileStream*>(&stored)}) {
            EXPECT_EQ(stream->GetProcessedSize(), body.size());
            EXPECT_EQ(stream->GetExpectedSize(), body.size());
            stream->FinishStreaming();
            EXPECT_EQ(stream->GetError(), "");
            ASSERT_EQ(stream->GetDirectory().size(), kFiles.size());
            for (size_t i = 0; i < kFiles.size(); ++i) {
                EXPECT_EQ(stream->GetDirectory()[i].name, kFiles[i].name);
                EXPECT_EQ(Stored(*stream, stream->GetDirectory()[i]), kFiles[i].bytes) << kFiles[i].name;
            }
        }
        EXPECT_EQ(lzma.GetKind(), FileStream::kCompressedMemory);
        EXPECT_EQ(stored.GetKind(), FileStream::kStoredMemory);
    }
}

TEST(FileStreams, TheLzmaHeaderMustComeWholeAndBeValid)
{
    const std::vector<uint8_t> compressed = WebFileWriter::Compress(WebFileWriter::Body(kFiles));
    {
        CompressedFileStreamMemory stream(0);
        stream.Write(compressed.data(), 12);
        EXPECT_EQ(stream.GetError(), "Invalid Orvane Web File (LZMA header to short, got 12, needed 13).");
        stream.Write(compressed.data(), compressed.size());
        EXPECT_EQ(stream.GetProcessedSize(), 0u) << "bytes after an error are ignored";
    }
    {
        CompressedFileStreamMemory stream(0);
        stream.Write(compressed.data(), 13);
        EXPECT_EQ(stream.GetError(), "");
        EXPECT_EQ(stream.GetProcessedSize(), 0u) << "the header only sets the decoder up";
        EXPECT_EQ(stream.GetExpectedSize(), WebFileWriter::Body(kFiles).size());
    }
    {
        std::vector<uint8_t> bad = compressed;
        bad[0] = 0xE1;  // past the largest lc/lp/pb combination
        CompressedFileStreamMemory stream(0);
        stream.Write(bad.data(), bad.size());
        char expected[160];
        std::snprintf(expected, sizeof expected,
                      "Invalid Orvane Web File (Couldn't Decode LZMA Header, Error 4, props: e1%02x%02x%02x%02x)",
                      bad[1], bad[2], bad[3], bad[4]);
        EXPECT_EQ(stream.GetError(), expected);
    }
    {
        std::vector<uint8_t> damaged = compressed;
        for (size_t i = 40; i < damaged.size(); i += 7)
            damaged[i] ^= 0x5A;
        CompressedFileStreamMemory stream(0);
        stream.Write(damaged.data(), damaged.size());
        stream.FinishStreaming();
        EXPECT_NE(stream.GetError(), "") << "damaged data is never presented as complete";
    }
}

TEST(FileStreams, ABodyOfOneWholeBlockHasATableOfTwo)
{
    std::vector<File> files = {{"x", Pattern(WebFileBlocks::kBlockSize - 4 - 2 - 8, 3)}};
    const std::vector<uint8_t> body = WebFileWriter::Body(files);
    ASSERT_EQ(body.size(), WebFileBlocks::kBlockSize);
    CompressedFileStreamMemory stream(0);
    Feed(stream, WebFileWriter::Compress(body), 1000);
    stream.FinishStreaming();
    ASSERT_EQ(stream.GetDirectory().size(), 1u);
    const WebFileBlocks& blocks = *stream.GetDirectory()[0].blocks;
    EXPECT_EQ(blocks.TableSize(), 2u);
    EXPECT_NE(blocks.Block(0), nullptr);
    EXPECT_EQ(blocks.Block(1), nullptr) << "the second block is never needed";
}

TEST(FileStreams, AStoredBodyKeepsOnlyTheBytesItExpects)
{
    const std::vector<uint8_t> body = WebFileWriter::Body(kFiles);
    UncompressedFileStream stream(0, body.size());
    std::vector<uint8_t> longer = body;
    longer.insert(longer.end(), 10, 0xAB);
    ConsoleCapture console;
    stream.Write(longer.data(), longer.size());
    EXPECT_EQ(ConsoleCapture::Count("Processing more than expected, " + std::to_string(longer.size()) + " < " +
                                    std::to_string(body.size())),
              1u);
    stream.FinishStreaming();
    ASSERT_EQ(stream.GetDirectory().size(), kFiles.size());
    EXPECT_EQ(Stored(stream, stream.GetDirectory()[0]), kFiles[0].bytes);
}

TEST(FileStreams, FilesAreListedOnceTheirLastByteIsThere)
{
    const std::vector<uint8_t> body = WebFileWriter::Body(kFiles);
    UncompressedFileStream stream(0, body.size());
    // The directory cut off: no error while the body arrives, and nothing listed.
    stream.Write(body.data(), 10);
    EXPECT_FALSE(stream.ReadDirectory(false));
    EXPECT_EQ(stream.GetError(), "");
    EXPECT_TRUE(stream.GetDirectory().empty());
    // Up to the last byte of the first file but one, then that byte.
    const size_t firstEnd = body.size() - kFiles[1].bytes.size();
    stream.Write(body.data() + 10, firstEnd - 11);
    EXPECT_TRUE(stream.ReadDirectory(false));
    EXPECT_TRUE(stream.GetDirectory().empty());
    stream.Write(body.data() + firstEnd - 1, 1);
    EXPECT_TRUE(stream.ReadDirectory(false));
    ASSERT_EQ(stream.GetDirectory().size(), 1u);
    EXPECT_EQ(stream.GetDirectory()[0].name, "a.bin");
}

TEST(FileStreams, ADirectoryThatCannotBeReadFailsTheFinalRead)
{
    const std::string kCannotRead = "Invalid Orvane Web File (Can't read Directory).";
    const std::vector<uint8_t> body = WebFileWriter::Body(kFiles);
    {
        UncompressedFileStream stream(0, body.size());
        stream.Write(body.data(), 10);
        stream.FinishStreaming();
        EXPECT_EQ(stream.GetError(), kCannotRead);
    }
    // Names that reach out of the bundle, and a file past the body's end.
    auto withFirstEntry = [&](const std::string& name, uint32_t size) {
        std::vector<File> files = {{name, Pattern(size, 4)}};
        return WebFileWriter::Body(files);
    };
    for (const std::string& name : {std::string("/etc/passwd"), std::string("../up"), std::string("a/../../up"),
                                    std::string(""), std::string("./."), std::string("//")}) {
        SCOPED_TRACE(name);
        const std::vector<uint8_t> bad = withFirstEntry(name, 4);
        UncompressedFileStream stream(0, bad.size());
        stream.Write(bad.data(), bad.size());
        stream.FinishStreaming();
        EXPECT_EQ(stream.GetError(), kCannotRead);
        EXPECT_TRUE(stream.GetDirectory().empty());
    }
    std::vector<uint8_t> past = withFirstEntry("x", 4);
    past[4 + 2 + 4 + 3] = 200;  // the size's low byte: far past the body
    UncompressedFileStream stream(0, past.size());
    stream.Write(past.data(), past.size());
    stream.FinishStreaming();
    EXPECT_EQ(stream.GetError(), kCannotRead);
}

TEST(FileStreams, TheCrcCoversTheFilesOnly)
{
    const std::vector<uint8_t> body = WebFileWriter::Body(kFiles);
    uint32_t crc = 0xFFFFFFFFu;
    for (const File& file : kFiles)
        crc = CRC32Update(crc, file.bytes.data(), file.bytes.size());
    const uint32_t expected = ~crc;
    for (uint32_t given : {0u, expected, expected ^ 1u}) {
        UncompressedFileStream stream(given, body.size());
        stream.Write(body.data(), body.size());
        stream.FinishStreaming();
        char mismatch[160];
        std::snprintf(mismatch, sizeof mismatch,
                      "CRC Mismatch. Provided %x, calculated %x from downloaded data. Will not load AssetBundle", given,
                      expected);
        EXPECT_EQ(stream.GetError(), given == (expected ^ 1u) ? std::string(mismatch) : std::string()) << given;
    }
}

TEST(FileStreams, TwoDecodersAtOnceShareOneDictionaryBufferInTurn)
{
    const std::vector<uint8_t> compressed = WebFileWriter::Compress(WebFileWriter::Body(kFiles));
    auto first = std::make_unique<CompressedFileStreamMemory>(0);
    auto second = std::make_unique<CompressedFileStreamMemory>(0);
    first->Write(compressed.data(), 13);
    EXPECT_TRUE(CompressedFileStream::IsSharedDictionaryInUse());
    second->Write(compressed.data(), 13);
    second->ReleaseDecoder();
    EXPECT_TRUE(CompressedFileStream::IsSharedDictionaryInUse()) << "the second had its own";
    first->ReleaseDecoder();
    EXPECT_FALSE(CompressedFileStream::IsSharedDictionaryInUse());
    second.reset();
    first.reset();
    CompressedFileStreamMemory next(0);
    next.Write(compressed.data(), 13);
    EXPECT_TRUE(CompressedFileStream::IsSharedDictionaryInUse()) << "kept for the next download";
}

}  // namespace
