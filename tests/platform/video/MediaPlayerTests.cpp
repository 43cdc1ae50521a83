// orvane-test: own-program
#include <gtest/gtest.h>

#include <fstream>

#include "Platform/UIKit/Application.h"
#include "Platform/UIKit/NotificationCenter.h"
#include "Platform/Video/AssetReader.h"
#include "Platform/Video/FFmpegLibrary.h"
#include "Platform/Video/MoviePlayerController.h"
#include "Platform/Video/Player.h"
#include "TemporaryFolder.h"
#include "platform/video/VideoTestSupport.h"

using namespace media;

namespace {

class MediaPlayerTest : public ::testing::Test {
protected:
    // If the movie cannot be written, the fatal failure here keeps the test body from running
    // without it.
    void SetUp() override { ASSERT_TRUE(WriteVideoFixture(m_Movie)); }

    // Starts loading the two keys and runs one turn to finish it. The callback also comes when
    // loading fails, so tests of bad files use this too and then ask for the status. It captures a
    // local by reference, which holds because the turn runs before the function returns.
    AssetRef LoadedAsset(const std::string& url)
    {
        AssetRef asset = Asset::CreateWithURL(url);
        bool done = false;
        asset->LoadValuesAsynchronously(m_Application, {"tracks", "playable"}, [&] { done = true; });
        EXPECT_FALSE(done) << "the keys load on a later turn";
        m_Application.RunTurn();
        EXPECT_TRUE(done);
        return asset;
    }

    // Must stay above m_Movie, whose initializer asks this folder for its path; members are
    // initialized in the order they are declared.
    TemporaryFolder m_Folder;
    std::string m_Movie = m_Folder.Path() + "/colours.mp4";
    Application m_Application;
    NotificationCenter m_Notifications;
};

TEST_F(MediaPlayerTest, AFileAssetLoadsItsVideoTrackSizeAndDuration)
{
    AssetRef asset = LoadedAsset("file://" + m_Movie);
    EXPECT_TRUE(asset->IsFileURL());
    EXPECT_EQ(asset->StatusOfValue("tracks", nullptr), KeyStatus::kLoaded);
    EXPECT_TRUE(asset->IsPlayable());
    ASSERT_EQ(asset->Tracks().size(), 1u);
    const AssetTrack& track = asset->Tracks()[0];
    EXPECT_EQ(track.kind, TrackKind::kVideo);
    EXPECT_EQ(track.naturalWidth, 32);
    EXPECT_EQ(track.naturalHeight, 32);
    EXPECT_DOUBLE_EQ(asset->Duration().Seconds(), 1.0);
    // A path without a scheme reads the same file but is no file URL.
    AssetRef plain = LoadedAsset(m_Movie);
    EXPECT_FALSE(plain->IsFileURL());
    EXPECT_TRUE(plain->IsPlayable());
}

TEST_F(MediaPlayerTest, TheReaderGivesEveryFrameInBgraWithItsColourAndTime)
{
    AssetRef asset = LoadedAsset("file://" + m_Movie);
    AssetReaderRef reader = AssetReader::Create(asset, nullptr);
    ASSERT_NE(reader, nullptr);
    auto output = std::make_shared<AssetReaderTrackOutput>(asset->Tracks()[0], kPixelFormat32BGRA);
    ASSERT_TRUE(reader->CanAddOutput(*output));
    reader->AddOutput(output);
    // The format and track would be accepted on their own; this is refused because the reader
    // already has its one output.
    EXPECT_FALSE(reader->CanAddOutput(AssetReaderTrackOutput(asset->Tracks()[0], kPixelFormat32BGRA)));
    // The range is a start and a duration, here the whole movie.
    reader->SetTimeRange({Time::Zero(), asset->Duration()});
    ASSERT_TRUE(reader->StartReading());
    EXPECT_EQ(reader->Status(), ReaderStatus::kReading);
    for (int i = 0; i < 10; ++i) {
        SampleBufferRef sample = output->CopyNextSampleBuffer();
        ASSERT_NE(sample, nullptr) << "frame " << i;
        // At a timescale of 10, frame i has the value i: frame 3 is shown at 3/10 of a second. The
        // ten frames fill the movie's one second.
        EXPECT_EQ(sample->presentationTime, Time::FromSeconds(i / 10.0, 10)) << "frame " << i;
        ASSERT_EQ(sample->imageBuffer->Width(), 32);
        EXPECT_TRUE(PictureIsColour(*sample->imageBuffer, FixtureColours()[i])) << "frame " << i;
    }
    // The reader counts as completed only after a read finds no more frames, so this extra call
    // comes before the status check.
    EXPECT_EQ(output->CopyNextSampleBuffer(), nullptr);
    EXPECT_EQ(reader->Status(), ReaderStatus::kCompleted);
}

TEST_F(MediaPlayerTest, TheTimeRangeBoundsTheFramesRead)
{
    AssetRef asset = LoadedAsset(m_Movie);
    AssetReaderRef reader = AssetReader::Create(asset, nullptr);
    auto output = std::make_shared<AssetReaderTrackOutput>(asset->Tracks()[0], kPixelFormat32BGRA);
    reader->AddOutput(output);
    // Starts at 0.3 and lasts 0.4 seconds, so it ends at 0.7. The end is exclusive: the frame at
    // 0.7 is not read, which leaves four.
    reader->SetTimeRange({Time{3, 10}, Time{4, 10}});
    ASSERT_TRUE(reader->StartReading());
    std::vector<double> times;
    // A null sample ends the loop, and this last call also moves the reader to completed.
    while (SampleBufferRef sample = output->CopyNextSampleBuffer())
        times.push_back(sample->presentationTime.Seconds());
    EXPECT_EQ(times, (std::vector<double>{0.3, 0.4, 0.5, 0.6}));
    EXPECT_EQ(reader->Status(), ReaderStatus::kCompleted);
}

TEST_F(MediaPlayerTest, OnlyOneBgraVideoOutputCanBeAddedBeforeReading)
{
    AssetRef asset = LoadedAsset(m_Movie);
    AssetReaderRef reader = AssetReader::Create(asset, nullptr);
    // Uses the movie's own video track, so the pixel format is the only reason for refusal.
    AssetReaderTrackOutput otherFormat(asset->Tracks()[0], 0x34323076);
    EXPECT_FALSE(reader->CanAddOutput(otherFormat));
    // A track made by hand, as the movie has no sound; here the format is right and the kind is
    // wrong.
    AssetTrack sound{7, TrackKind::kAudio};
    EXPECT_FALSE(reader->CanAddOutput(AssetReaderTrackOutput(sound, kPixelFormat32BGRA)));
    EXPECT_FALSE(reader->StartReading()) << "no output";
    reader->CancelReading();
    EXPECT_EQ(reader->Status(), ReaderStatus::kCancelled);
}

// Files FFmpeg cannot read fail to load with its own text, and nothing reads them.
TEST_F(MediaPlayerTest, UnreadableFilesFailWithFFmpegsErrorText)
{
    const std::string garbage = m_Folder.Path() + "/garbage.mp4";
    // The stream is a temporary, closed at the end of the statement, so the bytes are in the file
    // before anything loads it.
    std::ofstream(garbage) << std::string(4096, 'x');
    const std::string truncated = m_Folder.Path() + "/truncated.mp4";
    // Keeps only half of the movie's bytes, so it begins like a real movie, unlike the garbage
    // file.
    ASSERT_TRUE(WriteTruncatedCopy(m_Movie, truncated, std::filesystem::file_size(m_Movie) / 2));
    struct Case {
        std::string url;
        int code;
    } cases[] = {
        {garbage, AVERROR_INVALIDDATA},
        {"file://" + truncated, AVERROR_INVALIDDATA},
        {m_Folder.Path() + "/missing.mp4", AVERROR(ENOENT)},
        {"http://127.0.0.1/movie.mp4", AVERROR_PROTOCOL_NOT_FOUND},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.url);
        AssetRef asset = LoadedAsset(c.url);
        MediaError error;
        EXPECT_EQ(asset->StatusOfValue("tracks", &error), KeyStatus::kFailed);
        // The expected text comes from the library for the same code, so the test does not depend
        // on its wording.
        EXPECT_EQ(error.localizedDescription, FFmpegLibrary::Shared().ErrorText(c.code));
        EXPECT_FALSE(error.localizedFailureReason.empty());
        EXPECT_FALSE(asset->IsPlayable());
        EXPECT_TRUE(asset->Tracks().empty());
        PlayerItem item(asset);
        // The item must take over the asset's failure with its text, so that a player's user sees
        // the same reason.
        item.ResolveStatus();
        EXPECT_EQ(item.Status(), ItemStatus::kFailed);
        EXPECT_EQ(item.Error().localizedDescription, error.localizedDescription);
    }
}

TEST_F(MediaPlayerTest, ThePlayerRunsOnTheHostClockAndPostsTheEndOnce)
{
    // Replaces real time for the test: playback moves only when Advance is called, which allows
    // exact comparisons.
    ManualHostClock clock;
    auto item = std::make_shared<PlayerItem>(Asset::CreateWithURL(m_Movie));
    std::vector<ItemStatus> statuses;
    item->AddStatusObserver([&](ItemStatus status) { statuses.push_back(status); }, true);
    Player player(m_Application, m_Notifications, item);
    // The observer has been told the starting status although no turn has run; ready follows once
    // the asset loads on the next turn.
    EXPECT_EQ(statuses, std::vector<ItemStatus>{ItemStatus::kUnknown});
    m_Application.RunTurn();
    EXPECT_EQ(statuses, (std::vector<ItemStatus>{ItemStatus::kUnknown, ItemStatus::kReadyToPlay}));
    EXPECT_DOUBLE_EQ(item->Duration().Seconds(), 1.0);
    int ends = 0;
    m_Notifications.AddObserver(kPlayerItemDidPlayToEndTimeNotification, item.get(),
                                [&](const NotificationCenter::Notification&) { ++ends; });

    player.Play();
    clock.Advance(0.25);
    EXPECT_DOUBLE_EQ(player.CurrentTime().Seconds(), 0.25);
    player.Pause();
    // Time that passes while paused must not count, so the position stays at 0.25.
    clock.Advance(5);
    EXPECT_DOUBLE_EQ(player.CurrentTime().Seconds(), 0.25);
    // Seven seconds lies beyond the one-second movie, so the position is held at the end.
    player.Seek(Time{7, 1});
    EXPECT_DOUBLE_EQ(player.CurrentTime().Seconds(), 1.0) << "a seek stays within the duration";
    player.Seek(Time{1, 2});
    player.Play();
    m_Application.RunTurn();
    EXPECT_EQ(ends, 0);
    // Playback began at 0.5, so half a second brings it exactly to the end. The notice is posted
    // on the turn that follows, and the rate drops to 0.
    clock.Advance(0.5);
    m_Application.RunTurn();
    EXPECT_EQ(ends, 1);
    EXPECT_EQ(player.Rate(), 0.0f);
    EXPECT_DOUBLE_EQ(player.CurrentTime().Seconds(), 1.0);
    // A further turn at the end must not post again.
    m_Application.RunTurn();
    EXPECT_EQ(ends, 1);
    EXPECT_EQ(m_Application.PendingTasks(), 0u) << "a stopped player queues nothing";
}

TEST_F(MediaPlayerTest, TheMovieControllerPlaysItsDurationThenPostsTheFinish)
{
    ManualHostClock clock;
    auto movie = MoviePlayerController::Create(m_Application, m_Notifications, "file://" + m_Movie);
    ASSERT_NE(movie, nullptr);
    int finished = 0;
    m_Notifications.AddObserver(kMoviePlayerPlaybackDidFinishNotification, movie.get(),
                                [&](const NotificationCenter::Notification&) { ++finished; });
    // Play is never called: preparing is enough, and playback begins on the turn in which the
    // movie has loaded.
    movie->PrepareToPlay();
    m_Application.RunTurn();
    EXPECT_TRUE(movie->IsPlaying());
    m_Application.RunTurn();
    // At 0.9 of 1.0 seconds the finish must not be posted yet; the next 0.1 reaches the duration.
    clock.Advance(0.9);
    m_Application.RunTurn();
    EXPECT_EQ(finished, 0);
    clock.Advance(0.1);
    m_Application.RunTurn();
    EXPECT_EQ(finished, 1);
    EXPECT_FALSE(movie->IsPlaying());

    auto broken = MoviePlayerController::Create(m_Application, m_Notifications, m_Folder.Path() + "/none.mp4");
    bool brokenFinished = false;
    m_Notifications.AddObserver(kMoviePlayerPlaybackDidFinishNotification, broken.get(),
                                [&](const NotificationCenter::Notification&) { brokenFinished = true; });
    // A movie that cannot load also posts the finish, so code waiting for that notice to go on is
    // not left waiting.
    broken->PrepareToPlay();
    m_Application.RunTurn();
    EXPECT_TRUE(brokenFinished);
    EXPECT_EQ(MoviePlayerController::Create(m_Application, m_Notifications, ""), nullptr);
}

}  // namespace
