// orvane-test: own-program
// The sound kit's file callbacks over a web request, against a server the
// test starts on 127.0.0.1 that sends its body in steps the test releases.
#include "Runtime/sound/WebSoundFile.h"

#include <gtest/gtest.h>
#include <httplib.h>

#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "Platform/Foundation/WWWConnection.h"
#include "Runtime/bundles/WWW.h"
#include "Platform/SoundKit/System.h"
#include "Runtime/sound/AudioClip.h"
#include "Tools/DataBuilder/AudioBuilder.h"
#include "tests/LogRecorder.h"
#include "tests/bundles/WWWTestSupport.h"
#include "tests/platform/SoundFixtures.h"
#include "tests/sound/AudioTestSupport.h"
#include "tests/core/objects/ObjectTestSupport.h"

namespace {

using namespace www_test;

// Serves "/nolength" (chunked, no size announced) and "/sized" (with a
// Content-Length), each as the chunks given, one more chunk per Release.
class SteppedServer {
public:
    // Both routes draw on the same chunks and the same m_Sent counter, so a server hands out its
    // body once. A test that needs the body again starts another server.
    explicit SteppedServer(std::vector<std::string> chunks) : m_Chunks(std::move(chunks))
    {
        m_Server.Get("/nolength", [this](const httplib::Request&, httplib::Response& response) {
            response.set_chunked_content_provider("application/octet-stream",
                                                  [this](size_t, httplib::DataSink& sink) { return Step(sink); });
        });
        m_Server.Get("/sized", [this](const httplib::Request&, httplib::Response& response) {
            // The total must be known before the first chunk goes out, since it becomes the
            // Content-Length from which the client works out its progress.
            size_t total = 0;
            for (const std::string& chunk : m_Chunks)
                total += chunk.size();
            response.set_content_provider(total, "application/octet-stream",
                                          [this](size_t, size_t, httplib::DataSink& sink) { return Step(sink); });
        });
        // One request per connection: stopping need not wait out a kept-alive one.
        m_Server.set_keep_alive_max_count(1);
        // Binding happens here and not in the thread, so the port is known before the constructor
        // returns and URL can be used at once.
        m_Port = m_Server.bind_to_any_port("127.0.0.1");
        // Listening blocks until the server is stopped, hence the thread of its own.
        m_Thread = std::thread([this] { m_Server.listen_after_bind(); });
    }
    ~SteppedServer()
    {
        // The order matters: a handler may be waiting in Step for a release, and the join would
        // then have to wait for it. Releasing first lets it finish, stop ends the listening, and
        // the join makes sure no handler touches the members while they are destroyed.
        ReleaseAll();
        m_Server.stop();
        m_Thread.join();
    }

    std::string URL(const std::string& path) const { return "http://127.0.0.1:" + std::to_string(m_Port) + path; }
    void Release()
    {
        std::lock_guard<std::mutex> lock(m_Mutex);
        ++m_Released;
        m_Wake.notify_all();
    }
    void ReleaseAll()
    {
        std::lock_guard<std::mutex> lock(m_Mutex);
        // Sets the count instead of adding to it, which covers the whole body however many chunks
        // were released before.
        m_Released = m_Chunks.size();
        m_Wake.notify_all();
    }

private:
    // Called by the server again and again for one response. Each call sends one chunk, and the
    // call after the last chunk marks the body as done; returning true there tells the server that
    // the response did not fail.
    bool Step(httplib::DataSink& sink)
    {
        std::unique_lock<std::mutex> lock(m_Mutex);
        if (m_Sent == m_Chunks.size()) {
            sink.done();
            return true;
        }
        // Releases are counted, not just signalled, so one made before the server gets here is not
        // lost. With one release and nothing sent the wait ends at once; with one sent it needs a
        // second release. The wait is bounded by kWaitLimit, after which the chunk goes out
        // regardless.
        m_Wake.wait_for(lock, kWaitLimit, [this] { return m_Released > m_Sent; });
        const std::string& chunk = m_Chunks[m_Sent++];
        return sink.write(chunk.data(), chunk.size());
    }

    std::vector<std::string> m_Chunks;
    httplib::Server m_Server;
    int m_Port = 0;
    std::thread m_Thread;
    std::mutex m_Mutex;
    std::condition_variable m_Wake;
    size_t m_Released = 0;
    size_t m_Sent = 0;
};

size_t PartialSize(WWW& request)
{
    // The download may be adding bytes meanwhile, so the size is read between the request's own
    // lock and unlock.
    request.LockPartialData();
    const size_t size = request.GetPartialSize();
    request.UnlockPartialData();
    return size;
}

class WebSoundFileTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        for (const char* name : {"http_proxy", "https_proxy", "HTTPS_PROXY", "all_proxy", "ALL_PROXY"})
            unsetenv(name);
    }
};

TEST(WebSoundFile, EstimatedSizeSaturatesToThirtyTwoBits)
{
    struct Case {
        size_t downloaded;
        float progress;
        uint32_t size;
    };
    // The estimate is the downloaded bytes divided by the progress: 100 at 0.5 gives 200. No
    // progress gives no usable quotient, and 3 GiB at 0.5 would be 6 GiB, more than 32 bits hold;
    // both end at the largest value.
    const Case cases[] = {
        {100, 0.5f, 200}, {100, 1.0f, 100}, {100, 0.0f, 0xFFFFFFFFu},
        {size_t{3} << 30, 0.5f, 0xFFFFFFFFu}, {0, 1.0f, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.downloaded);
        EXPECT_EQ(WebSoundFile::EstimateFileSize(c.downloaded, c.progress), c.size);
    }
}

TEST_F(WebSoundFileTest, AServerWithoutALengthGivesTheUnknownSizeAndReadsWhatHasArrived)
{
    SteppedServer server({"first", "last"});
    Request request(server.URL("/nolength"));
    SoundKit::CreateSoundInfo callbacks;
    WebSoundFile::Install(callbacks, request.www);
    void* userData = callbacks.userData;
    uint32_t size = 0;
    void* handle = nullptr;
    // Nothing has arrived yet: not ready.
    EXPECT_EQ(callbacks.fileOpen("", 0, &size, &handle, &userData), 54);
    // A refused open leaves the handle as it was, so there is nothing to close.
    EXPECT_EQ(handle, nullptr);

    server.Release();
    ASSERT_TRUE(PumpUntil([&] { return PartialSize(*request.www) == 5; }));
    ASSERT_EQ(callbacks.fileOpen("", 0, &size, &handle, &userData), 0);
    // Without a Content-Length there is no progress to divide by, which gives the same largest
    // value as a progress of 0.
    EXPECT_EQ(size, 0xFFFFFFFFu);

    char buffer[16] = {};
    uint32_t read = 0;
    EXPECT_EQ(callbacks.fileRead(handle, buffer, 3, &read, request.www), 0);
    EXPECT_EQ(std::string(buffer, read), "fir");
    // Fewer bytes than asked: end of file for now.
    EXPECT_EQ(callbacks.fileRead(handle, buffer, 10, &read, request.www), 22);
    // The short read still delivers the two bytes left of the five, and the position moves on to
    // 5.
    EXPECT_EQ(std::string(buffer, read), "st");
    // Five bytes have arrived, so 6 lies past them although the size reported at open is far
    // larger.
    EXPECT_EQ(callbacks.fileSeek(handle, 6, request.www), 20);
    EXPECT_EQ(callbacks.fileSeek(handle, 1, request.www), 0);
    // Exactly the four bytes from offset 1 to the end are asked for. A read that is filled
    // completely succeeds, even when it stops at the last byte that has arrived.
    EXPECT_EQ(callbacks.fileRead(handle, buffer, 4, &read, request.www), 0);
    EXPECT_EQ(std::string(buffer, read), "irst");

    server.Release();
    ASSERT_TRUE(PumpUntil([&] { return request.www->IsDownloadingDone(); }));
    // The same handle goes on from position 5 with bytes that came after it was opened, so the end
    // of file seen earlier was not final.
    EXPECT_EQ(callbacks.fileRead(handle, buffer, 4, &read, request.www), 0);
    EXPECT_EQ(std::string(buffer, read), "last");
    EXPECT_EQ(callbacks.fileClose(handle, request.www), 0);
    EXPECT_EQ(callbacks.fileClose(nullptr, request.www), 37);

    // Once done the progress is 1: the size is what arrived.
    ASSERT_EQ(callbacks.fileOpen("", 0, &size, &handle, &userData), 0);
    // Both chunks together: 5 bytes of "first" and 4 of "last".
    EXPECT_EQ(size, 9u);
    EXPECT_EQ(callbacks.fileClose(handle, request.www), 0);
}

TEST_F(WebSoundFileTest, AnAnnouncedLengthIsEstimatedFromTheProgressAndBoundsSeeks)
{
    SteppedServer server({"abcd", "efgh"});
    Request request(server.URL("/sized"));
    server.Release();
    ASSERT_TRUE(PumpUntil([&] { return PartialSize(*request.www) == 4; }));
    SoundKit::CreateSoundInfo callbacks;
    WebSoundFile::Install(callbacks, request.www);
    void* userData = callbacks.userData;
    uint32_t size = 0;
    void* handle = nullptr;
    ASSERT_EQ(callbacks.fileOpen("", 0, &size, &handle, &userData), 0);
    // Four of the eight announced bytes are here, a progress of 0.5, and 4 / 0.5 = 8.
    EXPECT_EQ(size, 8u);
    // The end of the downloaded bytes is itself a valid position; one byte further is not.
    EXPECT_EQ(callbacks.fileSeek(handle, 4, request.www), 0);
    EXPECT_EQ(callbacks.fileSeek(handle, 5, request.www), 20) << "beyond the downloaded bytes";
    server.Release();
    ASSERT_TRUE(PumpUntil([&] { return request.www->IsDownloadingDone(); }));
    EXPECT_EQ(callbacks.fileSeek(handle, 8, request.www), 0);
    EXPECT_EQ(callbacks.fileSeek(handle, 9, request.www), 20) << "beyond the estimated size";
    EXPECT_EQ(callbacks.fileClose(handle, request.www), 0);
}

TEST_F(WebSoundFileTest, WebClipsRefuseUnknownTypesStreamedTrackersAndOggVorbis)
{
    StartObjectRuntime();
    SteppedServer server({"x"});
    struct Case {
        std::string path;
        bool stream;
        // 0 leaves the type to be worked out from the URL; another value states it, as 21 does for
        // a tracker whose URL ends in .bin.
        int32_t type;
        std::string message;
    };
    const std::string url = server.URL("/nolength");
    const Case cases[] = {
        {"/song.xm", true, 0,
         "Tracker files (XM/IT/MOD/S3M) cannot be streamed in realtime but must be fully downloaded before they "
         "can play."},
        {"/song.bin", true, 21,
         "Tracker files (XM/IT/MOD/S3M) cannot be streamed in realtime but must be fully downloaded before they "
         "can play."},
        {"/stream", false, 0,
         "Unable to determine the audio type from the URL (" + server.URL("/stream") + ") . Please specify the type."},
        {"/voice.OGG", false, 0, "Streaming of 'ogg' on this platform is not supported"},
        {"/voice.OGG", true, 0, "Streaming of 'ogg' on this platform is not supported"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        // The server has no handler for these paths. That does not matter, as the refusal comes
        // from the URL, the type and the stream flag and not from a body.
        Request request(server.URL(c.path));
        LogRecorder log;
        EXPECT_EQ(AudioClip::CreateFromWebRequest(*request.www, true, c.stream, false, c.type), nullptr);
        ASSERT_EQ(log.Entries().size(), 1u);
        EXPECT_EQ(log.Entries()[0].message, c.message);
        EXPECT_NE(log.Entries()[0].context, 0) << "the error names the clip";
        // A refused clip must not keep the request: the one reference left is the test's own.
        EXPECT_EQ(request.www->GetReferenceCount(), 1);
        EXPECT_EQ(request.www->GetAudioClip(), nullptr);
    }
    server.ReleaseAll();
}

TEST_F(WebSoundFileTest, AWebClipHoldsItsRequestUntilItIsDestroyed)
{
    StartObjectRuntime();
    SteppedServer server({"x"});
    Request request(server.URL("/song.xm"));
    // Not streamed, a tracker loads once the download is over.
    AudioClip* clip = AudioClip::CreateFromWebRequest(*request.www, false, false, false, 0);
    ASSERT_NE(clip, nullptr);
    // No type was given, so the 21 comes from the .xm ending.
    EXPECT_EQ(clip->GetType(), 21);
    EXPECT_FALSE(clip->Is3D());
    EXPECT_TRUE(clip->IsFromWeb());
    EXPECT_EQ(request.www->GetAudioClip(), clip);
    // One reference is the test's and one the clip's, which keeps the download alive for as long
    // as the clip may still read from it.
    EXPECT_EQ(request.www->GetReferenceCount(), 2);
    EXPECT_FALSE(clip->EnsureReady()) << "no sound yet";
    EXPECT_EQ(clip->GetLoadState(), AudioClip::kLoadStateNotReady);
    // Destroying the clip undoes both links: the request forgets the clip, and the clip's
    // reference is dropped.
    Object::DestroyByInstanceID(clip->GetInstanceID());
    EXPECT_EQ(request.www->GetAudioClip(), nullptr);
    EXPECT_EQ(request.www->GetReferenceCount(), 1);
    server.ReleaseAll();
}

TEST_F(WebSoundFileTest, AStreamedWebClipPlaysFromAServerThatSendsNoLength)
{
    StartObjectRuntime();
    AudioManager* manager = MakeSilentAudioManager();
    ASSERT_NE(manager->GetSystem(), nullptr);

    const std::vector<uint8_t> wav = MakeSineWav(1000.0f, 44100, 1, 0.5f, 0.5f);
    // The second chunk starts exactly where the first ends, so the two make up the whole file for
    // an odd size as well. The WAV header lies in the first.
    const size_t half = wav.size() / 2;
    SteppedServer server({std::string(wav.begin(), wav.begin() + half), std::string(wav.begin() + half, wav.end())});
    Request request(server.URL("/nolength"));
    server.Release();
    ASSERT_TRUE(PumpUntil([&] { return PartialSize(*request.www) == half; }));

    // The URL has no ending to tell the type from, so it is stated here.
    AudioClip* clip = AudioClip::CreateFromWebRequest(*request.www, false, true, false, 20);
    ASSERT_NE(clip, nullptr);
    ASSERT_TRUE(clip->EnsureReady()) << manager->GetLastErrorText().c_str();
    EXPECT_EQ(clip->GetFrequency(), 44100);
    EXPECT_EQ(clip->GetChannelCount(), 1);
    SoundKit::Channel channel = clip->CreateChannel();
    ASSERT_FALSE(channel.IsNull());
    EXPECT_EQ(clip->GetInstanceCount(), 0u) << "a web stream plays one playback at a time";
    EXPECT_EQ(channel.SetPaused(false), 0);
    // Mixing runs once with half the file there and once after the rest has come, so playback has
    // to cope with a file that grows under it.
    EXPECT_EQ(manager->GetSystem()->MixBlocks(4), 0);
    server.Release();
    ASSERT_TRUE(PumpUntil([&] { return request.www->IsDownloadingDone(); }));
    EXPECT_EQ(manager->GetSystem()->MixBlocks(4), 0);
    // The clip goes before the manager, whose sound system it plays through.
    Object::DestroyByInstanceID(clip->GetInstanceID());
    Object::DestroyByInstanceID(manager->GetInstanceID());
}

TEST_F(WebSoundFileTest, ADownloadedOggBodyBecomesATwoDimensionalClipNamedAfterTheURL)
{
    StartObjectRuntime();
    AudioManager* manager = MakeSilentAudioManager();

    const std::vector<uint8_t> ogg = SoundFixtures::Encode(
        SF_FORMAT_OGG | SF_FORMAT_VORBIS, 44100, 1, SoundFixtures::Sine(1000.0, 44100, 1, 0.5, 0.5f));
    ASSERT_FALSE(ogg.empty());
    struct Case {
        std::string body;
        bool loads;
    };
    const Case cases[] = {{std::string(ogg.begin(), ogg.end()), true}, {"not an ogg file at all", false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.loads);
        // A fresh server for each case, since its body can be sent once. The request is declared
        // after it and so is destroyed first, also when the loop continues early.
        SteppedServer server({c.body});
        Request request(server.URL("/sized"));
        server.ReleaseAll();
        ASSERT_TRUE(PumpUntil([&] { return request.www->IsDownloadingDone(); }));
        AudioClip* clip = AudioClip::CreateFromDownloadedOgg(*request.www);
        if (!c.loads) {
            // A body that cannot be decoded gives no clip at all, not an empty one.
            EXPECT_EQ(clip, nullptr);
            continue;
        }
        ASSERT_NE(clip, nullptr) << manager->GetLastErrorText().c_str();
        // The name is the last part of the URL's path.
        EXPECT_STREQ(clip->GetName(), "sized");
        EXPECT_EQ(clip->GetType(), 14);
        EXPECT_FALSE(clip->Is3D());
        // Unlike a clip from CreateFromWebRequest, this one is made from a finished download and
        // does not count as a web clip.
        EXPECT_FALSE(clip->IsFromWeb());
        EXPECT_NEAR(clip->GetLength(), 0.5f, 0.01f);
        EXPECT_FALSE(clip->CreateChannel().IsNull());
        Object::DestroyByInstanceID(clip->GetInstanceID());
    }
    Object::DestroyByInstanceID(manager->GetInstanceID());
}

}  // namespace
