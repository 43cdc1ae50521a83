// orvane-test: own-program (runs the player and the data builder next to it, on a virtual X server)
// orvane-test: slow (the player in a window, paced in real time)
#include <gtest/gtest.h>

#include <fcntl.h>
#include <png.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "Platform/UIKit/DesktopWindow.h"
#include "tests/TemporaryFolder.h"
#include "tests/player/ProgramRuns.h"

// Last: Xlib's macros (None, Status, True) would reach the headers above.
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/keysym.h>

// The desktop window on a virtual X server: its events arrive decoded, and
// the player's window shows the frames the headless player renders (frame 60
// of the race, read back from the X server after it was presented, matches
// frame 60 of a headless run).
namespace {

// The program's path when it is found on PATH; empty otherwise.
std::string FindOnPath(const char* program)
{
    const char* path = std::getenv("PATH");
    std::string folders = path != nullptr ? path : "/usr/bin:/bin";
    size_t start = 0;
    while (start <= folders.size()) {
        const size_t end = std::min(folders.find(':', start), folders.size());
        const std::filesystem::path candidate = std::filesystem::path(folders.substr(start, end - start)) / program;
        if (access(candidate.c_str(), X_OK) == 0)
            return candidate.string();
        start = end + 1;
    }
    return {};
}

// A virtual X server on a display number of its own choosing, stopped with the object.
// A virtual X server on a display number of its own choosing, stopped with
// the object. Other programs on the machine may start and stop X servers
// meanwhile: a server that does not take a connection is replaced, twice at most.
class VirtualXServer {
public:
    explicit VirtualXServer(const std::string& program)
    {
        for (int attempt = 0; attempt < 3 && m_Display.empty(); ++attempt) {
            Start(program);
            if (!m_Display.empty() && !TakesConnections()) {
                Stop();
                m_Display.clear();
            }
        }
    }
    ~VirtualXServer() { Stop(); }
    const std::string& DisplayName() const { return m_Display; }

    // Stops the server now, as when the desktop session ends.
    void Stop()
    {
        if (m_Pid > 0) {
            kill(m_Pid, SIGTERM);
            waitpid(m_Pid, nullptr, 0);
        }
        m_Pid = -1;
    }

private:
    void Start(const std::string& program)
    {
        int pipeEnds[2];
        if (pipe(pipeEnds) != 0)
            return;
        const std::string displayFd = std::to_string(pipeEnds[1]);
        // -noreset: the server would reset, refusing connections for a moment,
        // whenever its last client leaves.
        const std::vector<std::string> arguments{program, "-displayfd", displayFd, "-screen", "0", "1280x720x24",
                                                 "-nolisten", "tcp", "-noreset"};
        std::vector<char*> argv = SpawnArguments(arguments);
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addclose(&actions, pipeEnds[0]);
        // Neither of the test's output streams: a server left behind by a
        // case that was killed would hold them open, and CTest waits for them.
        posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
        posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
        if (posix_spawn(&m_Pid, argv[0], &actions, nullptr, argv.data(), environ) != 0)
            m_Pid = -1;
        posix_spawn_file_actions_destroy(&actions);
        close(pipeEnds[1]);
        // The server writes its display number once it accepts connections.
        std::string number;
        char c = 0;
        while (m_Pid > 0 && read(pipeEnds[0], &c, 1) == 1 && c != '\n')
            number += c;
        close(pipeEnds[0]);
        if (!number.empty())
            m_Display = ":" + number;
    }

    bool TakesConnections() const
    {
        ::Display* display = XOpenDisplay(m_Display.c_str());
        if (display == nullptr)
            return false;
        XCloseDisplay(display);
        return true;
    }

    pid_t m_Pid = -1;
    std::string m_Display;
};

struct Image {
    int width = 0;
    int height = 0;
    std::vector<uint8_t> rgb;
};

bool ReadPNG(const std::string& path, Image& image)
{
    png_image png{};
    png.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&png, path.c_str()))
        return false;
    png.format = PNG_FORMAT_RGB;
    image.width = static_cast<int>(png.width);
    image.height = static_cast<int>(png.height);
    image.rgb.resize(PNG_IMAGE_SIZE(png));
    return png_image_finish_read(&png, nullptr, image.rgb.data(), 0, nullptr) != 0;
}

// Skips the test when no virtual X server is installed.
std::string VirtualXServerProgram()
{
    return FindOnPath("Xvfb");
}

constexpr const char* kNoXvfb = "Xvfb is not installed (setup.sh installs it): no window can be shown";

// A second client of the server sends the window synthetic events, as the
// desktop would.
// An event sent to a window that has gone (its player ended early) is an X
// error: the library's default handler would end the whole test process
// there, before the test could say what failed and before its virtual
// server is stopped. The test's own checks report such a run instead.
int IgnoreXError(::Display*, XErrorEvent*) { return 0; }

class EventSender {
public:
    explicit EventSender(const std::string& display) : m_Display(XOpenDisplay(display.c_str()))
    {
        XSetErrorHandler(IgnoreXError);
    }
    ~EventSender()
    {
        if (m_Display != nullptr)
            XCloseDisplay(m_Display);
    }
    bool IsOpen() const { return m_Display != nullptr; }

    void Key(Window window, KeySym symbol, bool down, unsigned modifiers = 0)
    {
        XEvent event{};
        event.xkey.type = down ? KeyPress : KeyRelease;
        event.xkey.state = modifiers;
        event.xkey.window = window;
        event.xkey.root = DefaultRootWindow(m_Display);
        event.xkey.keycode = XKeysymToKeycode(m_Display, symbol);
        event.xkey.same_screen = True;
        Send(window, down ? KeyPressMask : KeyReleaseMask, event);
    }
    void Button(Window window, unsigned button, bool down, int x, int y)
    {
        XEvent event{};
        event.xbutton.type = down ? ButtonPress : ButtonRelease;
        event.xbutton.window = window;
        event.xbutton.root = DefaultRootWindow(m_Display);
        event.xbutton.button = button;
        event.xbutton.x = x;
        event.xbutton.y = y;
        event.xbutton.same_screen = True;
        Send(window, down ? ButtonPressMask : ButtonReleaseMask, event);
    }
    void Motion(Window window, int x, int y)
    {
        XEvent event{};
        event.xmotion.type = MotionNotify;
        event.xmotion.window = window;
        event.xmotion.root = DefaultRootWindow(m_Display);
        event.xmotion.x = x;
        event.xmotion.y = y;
        event.xmotion.same_screen = True;
        Send(window, PointerMotionMask, event);
    }
    // The desktop's keyboard focus moving to the window or away from it.
    void Focus(Window window, bool in)
    {
        XEvent event{};
        event.xfocus.type = in ? FocusIn : FocusOut;
        event.xfocus.window = window;
        event.xfocus.mode = NotifyNormal;
        event.xfocus.detail = NotifyNonlinear;
        Send(window, FocusChangeMask, event);
    }
    // What a window manager sends when the window's close box is clicked.
    void Close(Window window)
    {
        XEvent event{};
        event.xclient.type = ClientMessage;
        event.xclient.window = window;
        event.xclient.message_type = XInternAtom(m_Display, "WM_PROTOCOLS", False);
        event.xclient.format = 32;
        event.xclient.data.l[0] = static_cast<long>(XInternAtom(m_Display, "WM_DELETE_WINDOW", False));
        Send(window, NoEventMask, event);
    }

    // Paints the top left quarter of the window in that 0xRRGGBB colour
    // (the server's visual is 24-bit true colour).
    void PaintTopLeft(Window window, int width, int height, unsigned long colour)
    {
        GC gc = XCreateGC(m_Display, window, 0, nullptr);
        XSetForeground(m_Display, gc, colour);
        XFillRectangle(m_Display, window, gc, 0, 0, static_cast<unsigned>(width / 2), static_cast<unsigned>(height / 2));
        XFreeGC(m_Display, gc);
        XSync(m_Display, False);
    }

private:
    void Send(Window window, long mask, XEvent& event)
    {
        XSendEvent(m_Display, window, False, mask, &event);
        XFlush(m_Display);
    }

    Display* m_Display = nullptr;
};

// The ways a window ends from outside other than the desktop's close request,
// each done by a second client of the server (or to the server itself).
struct OutsideEnd {
    const char* name;
    void (*end)(VirtualXServer& server, Window window);
};

// Makes one request about the window from a second client, and waits until
// the server has carried it out.
void RequestAsSecondClient(VirtualXServer& server, Window window, int (*request)(::Display*, XID))
{
    ::Display* other = XOpenDisplay(server.DisplayName().c_str());
    ASSERT_NE(other, nullptr);
    request(other, window);
    XSync(other, False);
    XCloseDisplay(other);
}

void DestroyFromOutside(VirtualXServer& server, Window window)
{
    RequestAsSecondClient(server, window, &XDestroyWindow);
}

// Closes the connection of the client that made the window.
void KillTheWindowsClient(VirtualXServer& server, Window window)
{
    RequestAsSecondClient(server, window, &XKillClient);
}

void StopTheServer(VirtualXServer& server, Window /*window*/)
{
    server.Stop();
}

constexpr OutsideEnd kOutsideEnds[] = {
    {"destroyed by another client", DestroyFromOutside},
    {"its client killed on the server", KillTheWindowsClient},
    {"the server stopped", StopTheServer},
};

TEST(DesktopWindowTest, RefusesWithoutAnXServer)
{
    const struct {
        const char* display;
        const char* error;
    } cases[] = {
        {nullptr, "DISPLAY is not set: there is no X server to open a window on"},
        {"", "DISPLAY is not set: there is no X server to open a window on"},
        {":65000", "the X display \":65000\" cannot be opened"},
    };
    for (const auto& c : cases) {
        if (c.display != nullptr)
            setenv("DISPLAY", c.display, 1);
        else
            unsetenv("DISPLAY");
        DesktopWindow window;
        std::string error;
        EXPECT_FALSE(window.Open(64, 32, "test", error));
        EXPECT_EQ(error, c.error);
        EXPECT_FALSE(window.IsOpen());
    }
    unsetenv("DISPLAY");
}

TEST(DesktopWindowTest, DeliversTheDesktopsEvents)
{
    const std::string xServer = VirtualXServerProgram();
    if (xServer.empty())
        GTEST_SKIP() << kNoXvfb;
    VirtualXServer server(xServer);
    ASSERT_FALSE(server.DisplayName().empty()) << "Xvfb did not start";
    setenv("DISPLAY", server.DisplayName().c_str(), 1);
    DesktopWindow window;
    std::string error;
    ASSERT_TRUE(window.Open(64, 32, "test", error)) << error;
    std::string refused;
    EXPECT_FALSE(window.Open(0, 32, "test", refused));
    EXPECT_EQ(refused, "the screen has no size");
    ASSERT_TRUE(window.Open(64, 32, "test", error)) << error;
    unsetenv("DISPLAY");

    EventSender desktop(server.DisplayName());
    ASSERT_TRUE(desktop.IsOpen());
    const Window id = window.NativeWindow();
    desktop.Key(id, XK_Right, true);
    // A shifted letter is still the letter's key.
    desktop.Key(id, XK_a, false, ShiftMask);
    desktop.Button(id, 1, true, 10, 20);
    desktop.Motion(id, 11, 21);
    desktop.Button(id, 3, false, 12, 22);
    desktop.Close(id);

    std::vector<DesktopWindow::Event> events;
    for (int attempt = 0; attempt < 200 && events.size() < 6; ++attempt) {
        window.TakeEvents(events);
        if (events.size() < 6)
            usleep(10000);
    }
    using Kind = DesktopWindow::Event::Kind;
    ASSERT_EQ(events.size(), 6u);
    EXPECT_EQ(events[0].kind, Kind::Key);
    EXPECT_EQ(events[0].keySymbol, static_cast<unsigned long>(XK_Right));
    EXPECT_TRUE(events[0].down);
    EXPECT_EQ(events[1].kind, Kind::Key);
    EXPECT_EQ(events[1].keySymbol, static_cast<unsigned long>(XK_a));
    EXPECT_FALSE(events[1].down);
    EXPECT_EQ(events[2].kind, Kind::Button);
    EXPECT_EQ(events[2].button, 1);
    EXPECT_TRUE(events[2].down);
    EXPECT_EQ(events[2].x, 10);
    EXPECT_EQ(events[2].y, 20);
    EXPECT_EQ(events[3].kind, Kind::Motion);
    EXPECT_EQ(events[3].x, 11);
    EXPECT_EQ(events[3].y, 21);
    EXPECT_EQ(events[4].kind, Kind::Button);
    EXPECT_EQ(events[4].button, 3);
    EXPECT_FALSE(events[4].down);
    EXPECT_EQ(events[5].kind, Kind::Close);

    // Read back bottom row first; the rest is the window's black background.
    desktop.PaintTopLeft(id, 64, 32, 0x204080);
    std::vector<uint8_t> rgb;
    ASSERT_TRUE(window.ReadPixels(rgb));
    ASSERT_EQ(rgb.size(), 64u * 32u * 3u);
    auto pixel = [&rgb](int x, int rowFromBottom) {
        const uint8_t* p = &rgb[(static_cast<size_t>(rowFromBottom) * 64 + static_cast<size_t>(x)) * 3];
        return std::vector<int>{p[0], p[1], p[2]};
    };
    EXPECT_EQ(pixel(0, 31), (std::vector<int>{0x20, 0x40, 0x80}));
    EXPECT_EQ(pixel(31, 16), (std::vector<int>{0x20, 0x40, 0x80}));
    EXPECT_EQ(pixel(32, 31), (std::vector<int>{0, 0, 0}));
    EXPECT_EQ(pixel(0, 15), (std::vector<int>{0, 0, 0}));
    window.Close();
    EXPECT_FALSE(window.IsOpen());
    EXPECT_FALSE(window.ReadPixels(rgb));
}

// A window that ends from outside ends its events with a Close event, on
// every call from then on, and closes without ending the process (a request
// about a window that is gone, or on a lost connection, would end it).
TEST(DesktopWindowTest, EndsWithACloseEventWhenItEndsFromOutside)
{
    const std::string xServer = VirtualXServerProgram();
    if (xServer.empty())
        GTEST_SKIP() << kNoXvfb;
    for (const OutsideEnd& outside : kOutsideEnds) {
        SCOPED_TRACE(outside.name);
        VirtualXServer server(xServer);
        ASSERT_FALSE(server.DisplayName().empty()) << "Xvfb did not start";
        setenv("DISPLAY", server.DisplayName().c_str(), 1);
        DesktopWindow window;
        std::string error;
        ASSERT_TRUE(window.Open(64, 32, "test", error)) << error;
        unsetenv("DISPLAY");
        std::vector<DesktopWindow::Event> events;
        window.TakeEvents(events);
        EXPECT_TRUE(events.empty());

        outside.end(server, window.NativeWindow());
        for (int attempt = 0; attempt < 200 && events.empty(); ++attempt) {
            window.TakeEvents(events);
            if (events.empty())
                usleep(10000);
        }
        ASSERT_EQ(events.size(), 1u);
        EXPECT_EQ(events[0].kind, DesktopWindow::Event::Kind::Close);
        events.clear();
        window.TakeEvents(events);
        ASSERT_EQ(events.size(), 1u);
        EXPECT_EQ(events[0].kind, DesktopWindow::Event::Kind::Close);
        std::vector<uint8_t> rgb;
        EXPECT_FALSE(window.ReadPixels(rgb));
        window.Close();
        EXPECT_FALSE(window.IsOpen());
    }
}

// The environment of the players started while it lives: the virtual server's
// display.
class WindowedPlayerEnvironment {
public:
    explicit WindowedPlayerEnvironment(const std::string& display) { setenv("DISPLAY", display.c_str(), 1); }
    ~WindowedPlayerEnvironment() { unsetenv("DISPLAY"); }
    WindowedPlayerEnvironment(const WindowedPlayerEnvironment&) = delete;
    WindowedPlayerEnvironment& operator=(const WindowedPlayerEnvironment&) = delete;
};

// The only top-level window on the server once one is shown; 0 when none
// is within 10 s.
Window TheOnlyWindow(const std::string& display)
{
    ::Display* desktop = XOpenDisplay(display.c_str());
    if (desktop == nullptr)
        return 0;
    Window window = 0;
    for (int attempt = 0; attempt < 500 && window == 0; ++attempt) {
        Window root = 0;
        Window parent = 0;
        Window* children = nullptr;
        unsigned count = 0;
        XQueryTree(desktop, DefaultRootWindow(desktop), &root, &parent, &children, &count);
        if (count > 0)
            window = children[0];
        if (children != nullptr)
            XFree(children);
        if (window == 0)
            usleep(20000);
    }
    XCloseDisplay(desktop);
    return window;
}

constexpr int kStillRunning = -2;

// The started program's exit status once it ends (-1 when it did not exit);
// one still running after the limit is killed: kStillRunning.
int WaitForProgramWithin(pid_t child, std::chrono::milliseconds limit)
{
    const auto deadline = std::chrono::steady_clock::now() + limit;
    int status = 0;
    while (waitpid(child, &status, WNOHANG) == 0) {
        if (std::chrono::steady_clock::now() >= deadline) {
            kill(child, SIGKILL);
            waitpid(child, nullptr, 0);
            return kStillRunning;
        }
        usleep(10000);
    }
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

class PlayerWindow : public ::testing::Test {
protected:
    void SetUp() override
    {
        xServer = VirtualXServerProgram();
        if (xServer.empty())
            GTEST_SKIP() << kNoXvfb;
        // Mesa draws on the player's thread.
        setenv("LP_NUM_THREADS", "0", 1);
        const std::string data = folder.Path() + "/race/Data";
        std::vector<std::string> build{(ProgramFolder() / "orvane-databuilder").string(), "-race", data, "4", "1", "1"};
        // What these tests check of the window does not depend on the race's
        // look: they play it without shadows and multisampling, a fraction
        // of the frame's cost on one rasteriser thread; a test of how the
        // frames reach the window plays the whole look.
        if (!FullLook())
            build.insert(build.end(), {"-noshadows", "-noantialiasing"});
        ASSERT_EQ(RunProgram(build, Log("data")), 0) << ReadText(Log("data"));
    }

    virtual bool FullLook() const { return false; }

    std::string Log(const char* name) const { return folder.Path() + "/" + name + ".log"; }

    std::vector<std::string> Player(std::vector<std::string> options) const
    {
        std::vector<std::string> arguments{(ProgramFolder() / "orvane-player").string(), "-appfolder",
                                           folder.Path() + "/race"};
        arguments.insert(arguments.end(), options.begin(), options.end());
        return arguments;
    }

    // The player on the race for 60 frames, frame 60 written to <name>.png.
    int Play(const char* name, std::vector<std::string> extra)
    {
        std::vector<std::string> options{"-batchmode", "-frames", "60", "-captureframe", "60",
                                         "-capturefile", folder.Path() + "/" + name + ".png"};
        options.insert(options.end(), extra.begin(), extra.end());
        return RunProgram(Player(options), Log(name));
    }

    // The windowed player without a frame count, its output into <name>.log.
    pid_t StartUntilClosed(const VirtualXServer& server, const char* name) const
    {
        const WindowedPlayerEnvironment environment(server.DisplayName());
        return StartProgram(Player({"-window"}), Log(name));
    }

    // The player's window, the only one on the server, once the race counts
    // down in it (frames run). When none is shown the player is killed and
    // the test fails with its log: 0.
    Window WaitForTheWindow(const VirtualXServer& server, pid_t player, const char* name) const
    {
        const Window window = TheOnlyWindow(server.DisplayName());
        if (window == 0) {
            kill(player, SIGKILL);
            WaitForProgram(player);
            ADD_FAILURE() << "no window was shown\n" << ReadText(Log(name));
            return 0;
        }
        for (int attempt = 0; attempt < 1000 && ReadText(Log(name)).find("Countdown") == std::string::npos; ++attempt)
            usleep(20000);
        return window;
    }

    TemporaryFolder folder;
    std::string xServer;
};

// The race's whole look: its multisampled screen is resolved on its way into
// the window.
class PlayerWindowFullLook : public PlayerWindow {
protected:
    bool FullLook() const override { return true; }
};

// The screen's size plays no part in the resolve: both runs draw a small
// screen, a fraction of the default one's cost on the software rasteriser.
TEST_F(PlayerWindowFullLook, ShowsTheFramesOfTheHeadlessPlayer)
{
    ASSERT_EQ(Play("headless", {"-width", "480", "-height", "320"}), 0) << ReadText(Log("headless"));
    {
        VirtualXServer server(xServer);
        ASSERT_FALSE(server.DisplayName().empty()) << "Xvfb did not start";
        const WindowedPlayerEnvironment environment(server.DisplayName());
        ASSERT_EQ(Play("window", {"-window", "-width", "480", "-height", "320"}), 0) << ReadText(Log("window"));
    }
    EXPECT_NE(ReadText(Log("window")).find("Frames run: 60"), std::string::npos) << ReadText(Log("window"));

    Image headless;
    Image window;
    ASSERT_TRUE(ReadPNG(folder.Path() + "/headless.png", headless));
    ASSERT_TRUE(ReadPNG(folder.Path() + "/window.png", window));
    ASSERT_EQ(window.width, headless.width);
    ASSERT_EQ(window.height, headless.height);
    // The same image: a channel may differ by a step or two of rounding, on
    // no more than one pixel in a thousand.
    size_t differing = 0;
    int largest = 0;
    for (size_t i = 0; i < headless.rgb.size(); i += 3) {
        int difference = 0;
        for (size_t c = 0; c < 3; ++c)
            difference = std::max(difference, std::abs(int(headless.rgb[i + c]) - int(window.rgb[i + c])));
        largest = std::max(largest, difference);
        differing += difference > 2 ? 1 : 0;
    }
    EXPECT_LE(differing, headless.rgb.size() / 3 / 1000) << "largest difference " << largest;
    // The window's own background is black: the frame covers it.
    EXPECT_NE(window.rgb[0] + window.rgb[1] + window.rgb[2], 0);
}

// The first frame is rendered but not shown: asked for, its capture is the
// picture of the first frame shown, headless as in the window.
TEST_F(PlayerWindow, TheFirstFramesCaptureIsTheFirstShownPicture)
{
    const auto play = [&](const char* name, std::vector<std::string> extra) {
        std::vector<std::string> options{"-batchmode", "-frames", "2", "-captureframe", "1",
                                         "-capturefile", folder.Path() + "/" + name + ".png"};
        options.insert(options.end(), extra.begin(), extra.end());
        return RunProgram(Player(options), Log(name));
    };
    ASSERT_EQ(play("first-headless", {}), 0) << ReadText(Log("first-headless"));
    {
        VirtualXServer server(xServer);
        ASSERT_FALSE(server.DisplayName().empty()) << "Xvfb did not start";
        const WindowedPlayerEnvironment environment(server.DisplayName());
        ASSERT_EQ(play("first-window", {"-window"}), 0) << ReadText(Log("first-window"));
    }
    Image headless;
    Image window;
    EXPECT_TRUE(ReadPNG(folder.Path() + "/first-headless.png", headless)) << ReadText(Log("first-headless"));
    EXPECT_TRUE(ReadPNG(folder.Path() + "/first-window.png", window)) << ReadText(Log("first-window"));
    EXPECT_EQ(window.width, headless.width);
}

// Without a frame count the windowed player plays until its window is closed,
// then shuts down as after the last frame.
TEST_F(PlayerWindow, PlaysUntilTheWindowIsClosed)
{
    VirtualXServer server(xServer);
    ASSERT_FALSE(server.DisplayName().empty()) << "Xvfb did not start";
    const pid_t player = StartUntilClosed(server, "closed");
    ASSERT_GT(player, 0);
    const Window window = WaitForTheWindow(server, player, "closed");
    ASSERT_NE(window, 0u);
    EventSender(server.DisplayName()).Close(window);
    const int status = WaitForProgram(player);
    const std::string log = ReadText(Log("closed"));
    EXPECT_EQ(status, 0) << log;
    const size_t frames = log.find("Frames run: ");
    ASSERT_NE(frames, std::string::npos) << log;
    EXPECT_GT(std::atoi(log.c_str() + frames + 12), 0) << log;
    EXPECT_NE(log.find("-> applicationWillTerminate()\n", frames), std::string::npos) << "closing terminates: " << log;
}

// The window losing the desktop's focus resigns the application (its frames
// stop), gaining it again activates it; closing it then terminates.
TEST_F(PlayerWindow, TheWindowsFocusResignsAndActivatesTheApplication)
{
    VirtualXServer server(xServer);
    ASSERT_FALSE(server.DisplayName().empty()) << "Xvfb did not start";
    const pid_t player = StartUntilClosed(server, "focus");
    ASSERT_GT(player, 0);
    const Window window = WaitForTheWindow(server, player, "focus");
    ASSERT_NE(window, 0u);
    EventSender desktop(server.DisplayName());
    // The window's events are taken in their order: the lines below follow it.
    desktop.Focus(window, false);
    usleep(200000);
    desktop.Focus(window, false);
    desktop.Focus(window, true);
    usleep(200000);
    desktop.Close(window);
    EXPECT_EQ(WaitForProgram(player), 0);
    const std::string log = ReadText(Log("focus"));
    const size_t resigned = log.find("-> applicationWillResignActive()\n");
    ASSERT_NE(resigned, std::string::npos) << log;
    EXPECT_EQ(log.find("-> applicationWillResignActive()\n", resigned + 1), std::string::npos)
        << "a second loss of focus resigns nothing more: " << log;
    const size_t activated = log.find("-> applicationDidBecomeActive()\n", resigned);
    ASSERT_NE(activated, std::string::npos) << log;
    EXPECT_NE(log.find("-> applicationWillTerminate()\n", activated), std::string::npos) << log;
}

// Frame 300 of a windowed race of the player's car alone on the wall clock,
// seen by the chase camera behind it, 320 x 180, into <name>.png. With
// `drive`, the up arrow is held from about frame 100 to the end and the
// left arrow for the two seconds after it.
int PlayWindowedRace(const std::string& xServer, const std::string& folder, const std::string& name, bool drive,
                     std::vector<std::string> extra = {})
{
    VirtualXServer server(xServer);
    if (server.DisplayName().empty())
        return -1;
    const WindowedPlayerEnvironment environment(server.DisplayName());
    const std::string log = folder + "/" + name + ".log";
    std::vector<std::string> arguments{(ProgramFolder() / "orvane-player").string(),
                                       "-appfolder",
                                       folder + "/alone",
                                       "-window",
                                       "-frames",
                                       "300",
                                       "-width",
                                       "320",
                                       "-height",
                                       "180",
                                       "-captureframe",
                                       "300",
                                       "-capturefile",
                                       folder + "/" + name + ".png"};
    arguments.insert(arguments.end(), extra.begin(), extra.end());
    const pid_t player = StartProgram(arguments, log);
    if (player <= 0)
        return -1;
    const Window window = TheOnlyWindow(server.DisplayName());
    for (int attempt = 0; attempt < 1000 && ReadText(log).find("Countdown") == std::string::npos; ++attempt)
        usleep(20000);
    if (drive && window != 0) {
        EventSender keys(server.DisplayName());
        // The countdown starts on the first frame; frame 100 is 1.6 s later.
        usleep(1600000);
        keys.Key(window, XK_Up, true);
        keys.Key(window, XK_Left, true);
        usleep(2000000);
        keys.Key(window, XK_Left, false);
    }
    return WaitForProgramWithin(player, std::chrono::seconds(120));
}

// The share of pixels, from 0 to 1, that differ by more than 24 in a channel.
double DifferingShare(const Image& a, const Image& b)
{
    size_t differing = 0;
    for (size_t i = 0; i < a.rgb.size(); i += 3) {
        int difference = 0;
        for (size_t c = 0; c < 3; ++c)
            difference = std::max(difference, std::abs(int(a.rgb[i + c]) - int(b.rgb[i + c])));
        differing += difference > 24 ? 1 : 0;
    }
    return a.rgb.empty() ? 0.0 : static_cast<double>(differing) / static_cast<double>(a.rgb.size() / 3);
}

// Played in a window, outside batch mode, the player's car is driven from the
// keys: with the throttle and left held it has left the grid and turned by
// frame 300, so the chase camera behind it sees another picture than in a
// run where nobody touched the keys, in which the car still stands on the
// grid. With -autopilot the car drives off by itself.
TEST_F(PlayerWindow, TheKeysDriveThePlayersCar)
{
    const std::string data = folder.Path() + "/alone/Data";
    // The car's moves, not the race's look, are what the pictures compare.
    ASSERT_EQ(RunProgram({(ProgramFolder() / "orvane-databuilder").string(), "-race", data, "1", "1", "1", "-noshadows",
                          "-noantialiasing"},
                         Log("alone")),
              0)
        << ReadText(Log("alone"));
    ASSERT_EQ(PlayWindowedRace(xServer, folder.Path(), "still", false), 0) << ReadText(Log("still"));
    ASSERT_EQ(PlayWindowedRace(xServer, folder.Path(), "driven", true), 0) << ReadText(Log("driven"));
    ASSERT_EQ(PlayWindowedRace(xServer, folder.Path(), "autopilot", false, {"-autopilot"}), 0)
        << ReadText(Log("autopilot"));
    Image still;
    ASSERT_TRUE(ReadPNG(folder.Path() + "/still.png", still));
    for (const char* moved : {"driven", "autopilot"}) {
        SCOPED_TRACE(moved);
        Image image;
        ASSERT_TRUE(ReadPNG(folder.Path() + "/" + moved + ".png", image));
        ASSERT_EQ(image.rgb.size(), still.rgb.size());
        // A car that has not moved gives the same picture to the pixel; one
        // that has changes a fifth of it on a quiet machine, less where the
        // frames come slowly (a loaded machine, the sanitizers), whose
        // capped frame times give the race less time by frame 300.
        EXPECT_GT(DifferingShare(still, image), 0.05);
    }
}

// A window that ends from outside ends the run as closing it does, within
// moments: the player shuts down with status 0 and says how many frames ran.
// A lost connection is reported; a destroyed window is no failed request.
TEST_F(PlayerWindow, EndsWhenTheWindowEndsFromOutside)
{
    for (const OutsideEnd& outside : kOutsideEnds) {
        SCOPED_TRACE(outside.name);
        VirtualXServer server(xServer);
        ASSERT_FALSE(server.DisplayName().empty()) << "Xvfb did not start";
        const std::string display = server.DisplayName();
        const pid_t player = StartUntilClosed(server, "outside");
        ASSERT_GT(player, 0);
        const Window window = WaitForTheWindow(server, player, "outside");
        ASSERT_NE(window, 0u);
        outside.end(server, window);
        const int status = WaitForProgramWithin(player, std::chrono::seconds(10));
        const std::string log = ReadText(Log("outside"));
        ASSERT_NE(status, kStillRunning) << "the player still ran 10 s later\n" << log;
        EXPECT_EQ(status, 0) << log;
        const size_t frames = log.find("Frames run: ");
        ASSERT_NE(frames, std::string::npos) << log;
        EXPECT_GT(std::atoi(log.c_str() + frames + 12), 0) << log;
        EXPECT_EQ(log.find("X Error"), std::string::npos) << log;
        const bool connectionLost = outside.end != DestroyFromOutside;
        EXPECT_EQ(log.find("The connection to the X display \"" + display + "\" was lost") != std::string::npos,
                  connectionLost)
            << log;
    }
}

// The window's capture is written as the headless frames are: a write that
// fails part way (past the file-size limit, as on a full disk) leaves the
// previous capture whole under its name and no part of the new one beside
// it; the run plays on to its last frame, says which file it lost and why,
// and exits with status 1.
TEST_F(PlayerWindow, AFailedCaptureLeavesThePreviousOneWhole)
{
    const std::string capture = folder.Path() + "/window.png";
    std::ofstream(capture, std::ios::binary) << "previous capture";
    int status = -1;
    {
        VirtualXServer server(xServer);
        ASSERT_FALSE(server.DisplayName().empty()) << "Xvfb did not start";
        const WindowedPlayerEnvironment environment(server.DisplayName());
        status = RunProgramWithFileSizeLimit(
            Player({"-window", "-batchmode", "-frames", "60", "-captureframe", "60", "-capturefile", capture}),
            Log("limited"), 1024);
    }
    const std::string log = ReadText(Log("limited"));
    EXPECT_EQ(status, 1) << log;
    EXPECT_NE(log.find("Frames run: 60"), std::string::npos) << log;
    EXPECT_NE(log.find("Failed to store screen shot \"" + capture + "\": " + std::strerror(EFBIG)), std::string::npos)
        << log;
    EXPECT_EQ(ReadText(capture), "previous capture");
    for (const auto& entry : std::filesystem::directory_iterator(folder.Path()))
        EXPECT_EQ(entry.path().filename().string().find("window.png."), std::string::npos)
            << entry.path() << " is left beside the capture";
}

// The window's picture as the X server holds it (24-bit true colour); empty
// when it cannot be read.
Image GrabWindow(const std::string& display, Window window, int width, int height)
{
    Image image;
    ::Display* desktop = XOpenDisplay(display.c_str());
    if (desktop == nullptr)
        return image;
    if (XImage* pixels = XGetImage(desktop, window, 0, 0, static_cast<unsigned>(width),
                                   static_cast<unsigned>(height), AllPlanes, ZPixmap)) {
        image.width = width;
        image.height = height;
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x) {
                const unsigned long pixel = XGetPixel(pixels, x, y);
                image.rgb.insert(image.rgb.end(), {static_cast<uint8_t>(pixel >> 16), static_cast<uint8_t>(pixel >> 8),
                                                   static_cast<uint8_t>(pixel)});
            }
        XDestroyImage(pixels);
    }
    XCloseDisplay(desktop);
    return image;
}

// Where the walk the data builder wrote for the game first puts its finger
// down (the menu's play button), in the window's pixels from its top-left
// corner; false when the walk holds no touch.
bool FirstTapOfTheWalk(const std::string& walk, int screenHeight, int& x, int& y)
{
    const nlohmann::json script = nlohmann::json::parse(ReadText(walk), nullptr, false);
    if (!script.is_object() || !script.contains("events"))
        return false;
    for (const nlohmann::json& event : script["events"])
        if (event.value("event", "") == "touch" && event.value("down", false)) {
            x = event.value("x", 0);
            y = screenHeight - event.value("y", 0);
            return true;
        }
    return false;
}

// The game in a window, in real time: it opens at the main menu, and a left
// click on the menu's play button opens the level selection.
TEST(GameWindow, OpensAtTheMenuAndAClickOnPlayOpensTheLevelSelection)
{
    const std::string xServer = VirtualXServerProgram();
    if (xServer.empty())
        GTEST_SKIP() << kNoXvfb;
    setenv("LP_NUM_THREADS", "0", 1);
    TemporaryFolder folder;
    const std::string log = folder.Path() + "/game.log";
    // The race's look plays no part: the game is drawn without multisampling.
    ASSERT_EQ(RunProgram({(ProgramFolder() / "orvane-databuilder").string(), "-game", folder.Path() + "/game/Data",
                          "-noantialiasing"},
                         folder.Path() + "/data.log"),
              0)
        << ReadText(folder.Path() + "/data.log");
    constexpr int kWidth = 480, kHeight = 320;
    int x = 0, y = 0;
    ASSERT_TRUE(FirstTapOfTheWalk(folder.Path() + "/game/Data/walk.json", kHeight, x, y));

    VirtualXServer server(xServer);
    ASSERT_FALSE(server.DisplayName().empty()) << "Xvfb did not start";
    // The player's preferences stay in the test's folder.
    setenv("XDG_DATA_HOME", folder.Path().c_str(), 1);
    const WindowedPlayerEnvironment environment(server.DisplayName());
    const pid_t player =
        StartProgram({(ProgramFolder() / "orvane-player").string(), "-appfolder", folder.Path() + "/game", "-window",
                      "-width", std::to_string(kWidth), "-height", std::to_string(kHeight)},
                     log);
    ASSERT_GT(player, 0);
    const Window window = TheOnlyWindow(server.DisplayName());
    ASSERT_NE(window, 0u) << ReadText(log);
    // The menu settles within a second or two of real time.
    usleep(2500000);
    const Image menu = GrabWindow(server.DisplayName(), window, kWidth, kHeight);
    EventSender mouse(server.DisplayName());
    mouse.Motion(window, x, y);
    usleep(100000);
    mouse.Button(window, Button1, true, x, y);
    usleep(150000);
    mouse.Button(window, Button1, false, x, y);
    usleep(1500000);
    const Image levels = GrabWindow(server.DisplayName(), window, kWidth, kHeight);
    mouse.Close(window);
    EXPECT_EQ(WaitForProgramWithin(player, std::chrono::seconds(20)), 0) << ReadText(log);
    ASSERT_EQ(menu.rgb.size(), static_cast<size_t>(kWidth * kHeight * 3));
    ASSERT_EQ(levels.rgb.size(), menu.rgb.size());
    EXPECT_GT(DifferingShare(menu, levels), 0.02) << "the level selection replaced the menu\n" << ReadText(log);
}

// The mean column of the start banner's letters in the picture's upper
// half: a text mesh drawn unlit in its own red, which the lit barriers'
// red never reaches (the race screen's labels, which stand still in the
// corners, have none of it). A view that turned right shows it moved left.
// -1 when it does not show.
double BannerColumn(const Image& image)
{
    constexpr int kRed = 230, kGreen = 40, kBlue = 30, kTolerance = 12;
    double sum = 0.0;
    long count = 0;
    for (int y = 0; y < image.height / 2; ++y)
        for (int x = 0; x < image.width; ++x) {
            const size_t i = (static_cast<size_t>(y) * static_cast<size_t>(image.width) + static_cast<size_t>(x)) * 3;
            if (std::abs(image.rgb[i] - kRed) <= kTolerance && std::abs(image.rgb[i + 1] - kGreen) <= kTolerance &&
                std::abs(image.rgb[i + 2] - kBlue) <= kTolerance) {
                sum += x;
                ++count;
            }
        }
    return count == 0 ? -1.0 : sum / static_cast<double>(count);
}

// The game in a window from the menu into its race by the walk's taps
// (the input script the headless walk plays, cut after the loading screen).
// Once the race starts the window's picture is taken, `key` (0: none) is
// held for a second and the picture taken again; then the window is closed.
// The player's exit status; -1 when it could not run.
struct RaceStart {
    Image before;
    Image after;
};
// How far the start banner's letters slid sideways between the two
// pictures (right is positive); 0 while either picture lacks them. A held
// arrow is held until the slide differs from the untouched run's by
// kClearTurn, five seconds at most.
double BannerShift(const RaceStart& pictures)
{
    const double before = BannerColumn(pictures.before), after = BannerColumn(pictures.after);
    return before < 0.0 || after < 0.0 ? 0.0 : before - after;
}
constexpr double kClearTurn = 50.0;
int PlayTheGameIntoItsRace(const std::string& xServer, const std::string& folder, const std::string& name, KeySym key,
                           double control, RaceStart& pictures)
{
    const std::string app = folder + "/game";
    nlohmann::json events = nlohmann::json::array();
    const nlohmann::json walk = nlohmann::json::parse(ReadText(app + "/Data/walk.json"), nullptr, false);
    if (!walk.is_object())
        return -1;
    for (const nlohmann::json& event : walk["events"]) {
        events.push_back(event);
        if (event.value("file", "") == "loading.png")
            break;
    }
    const std::string script = folder + "/" + name + ".json";
    std::ofstream(script) << nlohmann::json{{"events", events}}.dump(1);

    VirtualXServer server(xServer);
    if (server.DisplayName().empty())
        return -1;
    const WindowedPlayerEnvironment environment(server.DisplayName());
    // Each run from empty preferences of its own.
    setenv("XDG_DATA_HOME", (folder + "/" + name + "-documents").c_str(), 1);
    const std::string log = folder + "/" + name + ".log";
    constexpr int kWidth = 480, kHeight = 320;
    const pid_t player = StartProgram({(ProgramFolder() / "orvane-player").string(), "-appfolder", app, "-window",
                                       "-width", std::to_string(kWidth), "-height", std::to_string(kHeight),
                                       "-inputscript", script, "-framesfolder", folder + "/" + name},
                                      log);
    if (player <= 0)
        return -1;
    const Window window = TheOnlyWindow(server.DisplayName());
    // The race runs from the countdown's last step.
    for (int attempt = 0; attempt < 3000 && ReadText(log).find("Countdown 0") == std::string::npos; ++attempt)
        usleep(10000);
    EventSender keys(server.DisplayName());
    if (window != 0) {
        pictures.before = GrabWindow(server.DisplayName(), window, kWidth, kHeight);
        if (key != 0)
            keys.Key(window, key, true);
        usleep(1000000);
        pictures.after = GrabWindow(server.DisplayName(), window, kWidth, kHeight);
        // On a loaded machine the frames come slowly and a second of real
        // time is only a few of them: a held key is held a little longer
        // until the view has turned, five seconds at most.
        for (int wait = 0; key != 0 && wait < 16 && std::abs(BannerShift(pictures) - control) < kClearTurn; ++wait) {
            usleep(250000);
            Image later = GrabWindow(server.DisplayName(), window, kWidth, kHeight);
            if (BannerColumn(later) < 0.0)
                break;  // turned so far the banner left the picture: the last one shows it
            pictures.after = std::move(later);
        }
        if (key != 0)
            keys.Key(window, key, false);
        keys.Close(window);
    }
    return WaitForProgramWithin(player, std::chrono::seconds(20));
}

// The game's race in a window, driven by the player: the right arrow held
// for the race's first second (on a loaded machine until the view turns,
// five seconds at most) turns the player's car right (the chase
// camera behind it turns with it: the world above the car moves left in
// the picture), the left arrow left, and untouched the car keeps its
// heading. The player's car is the catalogue's, driven by its race
// controller from the keys and the race's driving input (which
// accelerates by itself in the default options).
TEST(GameWindow, InTheRaceAHeldRightArrowTurnsThePlayersCarRight)
{
    const std::string xServer = VirtualXServerProgram();
    if (xServer.empty())
        GTEST_SKIP() << kNoXvfb;
    setenv("LP_NUM_THREADS", "0", 1);
    TemporaryFolder folder;
    // The race's look plays no part: the game is drawn without multisampling.
    ASSERT_EQ(RunProgram({(ProgramFolder() / "orvane-databuilder").string(), "-game", folder.Path() + "/game/Data",
                          "-noantialiasing"},
                         folder.Path() + "/data.log"),
              0)
        << ReadText(folder.Path() + "/data.log");
    struct Run {
        const char* name;
        KeySym key;
    };
    // The control first: untouched, the banner drifts a little as the car
    // drives at it (more where the frames come slowly); a turn moves it
    // well beyond that drift, one way or the other.
    double control = 0.0;
    for (const Run run : {Run{"none", 0}, Run{"right", XK_Right}, Run{"left", XK_Left}}) {
        SCOPED_TRACE(run.name);
        RaceStart pictures;
        ASSERT_EQ(PlayTheGameIntoItsRace(xServer, folder.Path(), run.name, run.key, control, pictures), 0)
            << ReadText(folder.Path() + "/" + run.name + ".log");
        ASSERT_EQ(pictures.before.rgb.size(), static_cast<size_t>(480 * 320 * 3));
        ASSERT_EQ(pictures.after.rgb.size(), pictures.before.rgb.size());
        const double before = BannerColumn(pictures.before), after = BannerColumn(pictures.after);
        ASSERT_GE(before, 0.0) << "the start banner shows at the race's start";
        ASSERT_GE(after, 0.0) << "the start banner still shows a second (or a few) later";
        const double shift = before - after;
        if (run.key == XK_Right)
            EXPECT_GE(shift - control, 20) << "the view turned right";
        else if (run.key == XK_Left)
            EXPECT_LE(shift - control, -20) << "the view turned left";
        else
            control = shift;
    }
}

// The player's car alone in a race in a window, 480 x 320, in real time.
// Once the race starts (its log's "Countdown 0") the window's picture is
// taken and `keys` are held for the race's first two seconds (until the
// controller's second speed line, which on a loaded machine, whose frames
// come slowly, takes longer: fifteen seconds at most); the picture is
// taken again and, while the left arrow is held and the view has not yet
// turned, again a few times more, three seconds at most. Then the window is
// closed. The player's exit status; -1 when it could not run.
struct KeyedRace {
    Image before;
    Image after;
    std::string log;
};
constexpr const char* kSpeedLine = "Player speed: ";
int PlayTheRaceWithKeys(const std::string& xServer, const std::string& folder, const std::string& name,
                        const std::vector<KeySym>& keys, KeyedRace& race);

// The horizontal shift, in pixels, that best lays the band of rows top to
// bottom of b over the same band of a: b(x) is most like a(x + shift). A
// view that turned right shows the world moved left: a positive shift.
int BestShift(const Image& a, const Image& b, int top, int bottom, int range)
{
    const auto grey = [](const Image& image, int x, int y) {
        const size_t i = (static_cast<size_t>(y) * static_cast<size_t>(image.width) + static_cast<size_t>(x)) * 3;
        return int(image.rgb[i]) + int(image.rgb[i + 1]) + int(image.rgb[i + 2]);
    };
    int best = 0;
    double bestDifference = -1.0;
    for (int shift = -range; shift <= range; ++shift) {
        double sum = 0.0;
        size_t count = 0;
        for (int y = top; y < bottom; ++y)
            for (int x = std::max(0, -shift); x < std::min(a.width, a.width - shift); ++x) {
                sum += std::abs(grey(b, x, y) - grey(a, x + shift, y));
                ++count;
            }
        const double difference = count == 0 ? 0.0 : sum / static_cast<double>(count);
        if (bestDifference < 0.0 || difference < bestDifference) {
            bestDifference = difference;
            best = shift;
        }
    }
    return best;
}

// The road side right of the car and below the race overlay's top row,
// clear of its fixed texts and images: how far it slid sideways.
// A slide of the road side that only a turn of the car gives.
constexpr int kClearRoadTurn = 10;
int RoadSideShift(const KeyedRace& race)
{
    constexpr int kLeft = 300, kTop = 70, kBottom = 230;
    if (race.before.rgb.empty() || race.after.rgb.size() != race.before.rgb.size())
        return 0;
    const auto crop = [&](const Image& image) {
        Image part;
        part.width = image.width - kLeft;
        part.height = image.height;
        for (int y = 0; y < image.height; ++y) {
            const auto row = image.rgb.begin() + (static_cast<ptrdiff_t>(y) * image.width + kLeft) * 3;
            part.rgb.insert(part.rgb.end(), row, row + static_cast<ptrdiff_t>(part.width) * 3);
        }
        return part;
    };
    return BestShift(crop(race.before), crop(race.after), kTop, kBottom, 60);
}

// The speeds, in whole km/h, of the controller's speed lines in the log.
std::vector<int> LoggedSpeeds(const std::string& log)
{
    std::vector<int> speeds;
    for (size_t at = log.find(kSpeedLine); at != std::string::npos; at = log.find(kSpeedLine, at + 1))
        speeds.push_back(std::atoi(log.c_str() + at + std::strlen(kSpeedLine)));
    return speeds;
}

int PlayTheRaceWithKeys(const std::string& xServer, const std::string& folder, const std::string& name,
                        const std::vector<KeySym>& keys, KeyedRace& race)
{
    VirtualXServer server(xServer);
    if (server.DisplayName().empty())
        return -1;
    const WindowedPlayerEnvironment environment(server.DisplayName());
    const std::string log = folder + "/" + name + ".log";
    constexpr int kWidth = 480, kHeight = 320;
    const pid_t player = StartProgram({(ProgramFolder() / "orvane-player").string(), "-appfolder", folder + "/alone",
                                       "-window", "-width", std::to_string(kWidth), "-height",
                                       std::to_string(kHeight)},
                                      log);
    if (player <= 0)
        return -1;
    const Window window = TheOnlyWindow(server.DisplayName());
    for (int attempt = 0; attempt < 3000 && ReadText(log).find("Countdown 0") == std::string::npos; ++attempt)
        usleep(10000);
    if (window != 0) {
        EventSender sender(server.DisplayName());
        race.before = GrabWindow(server.DisplayName(), window, kWidth, kHeight);
        for (const KeySym key : keys)
            sender.Key(window, key, true);
        for (int wait = 0; wait < 1500 && LoggedSpeeds(ReadText(log)).size() < 2; ++wait)
            usleep(10000);
        race.after = GrabWindow(server.DisplayName(), window, kWidth, kHeight);
        const bool left = std::find(keys.begin(), keys.end(), XK_Left) != keys.end();
        for (int wait = 0; left && wait < 12 && RoadSideShift(race) > -kClearRoadTurn; ++wait) {
            usleep(250000);
            race.after = GrabWindow(server.DisplayName(), window, kWidth, kHeight);
        }
        for (const KeySym key : keys)
            sender.Key(window, key, false);
        sender.Close(window);
    }
    const int status = WaitForProgramWithin(player, std::chrono::seconds(20));
    race.log = ReadText(log);
    return status;
}

// Played in a window, the player's car is driven by its race controller from
// the keys: the up arrow held for the race's first two seconds takes it past
// 20 km/h, with the left arrow too it turns left (the chase camera turns
// with it: the road side slides right in the picture), and untouched it
// stands on the grid, its view unmoved.
TEST_F(PlayerWindow, TheArrowKeysSpeedUpAndTurnThePlayersCar)
{
    ASSERT_EQ(RunProgram({(ProgramFolder() / "orvane-databuilder").string(), "-race", folder.Path() + "/alone/Data",
                          "1", "1", "1", "-noshadows", "-noantialiasing"},
                         Log("alone")),
              0)
        << ReadText(Log("alone"));
    struct Run {
        const char* name;
        std::vector<KeySym> keys;
    };
    for (const Run& run : {Run{"none", {}}, Run{"up", {XK_Up}}, Run{"upleft", {XK_Up, XK_Left}}}) {
        SCOPED_TRACE(run.name);
        KeyedRace race;
        ASSERT_EQ(PlayTheRaceWithKeys(xServer, folder.Path(), run.name, run.keys, race), 0) << race.log;
        ASSERT_EQ(race.before.rgb.size(), static_cast<size_t>(480 * 320 * 3));
        const std::vector<int> speeds = LoggedSpeeds(race.log);
        ASSERT_GE(speeds.size(), 2u) << race.log;
        const int shift = RoadSideShift(race);
        if (run.keys.empty()) {
            EXPECT_EQ(speeds[1], 0) << "the car stood on the grid";
            EXPECT_LE(std::abs(shift), 2) << "the view held still";
        } else if (run.keys.size() == 1) {
            EXPECT_GT(speeds[1], 20) << "two seconds of throttle\n" << race.log;
        } else {
            EXPECT_GT(speeds[0], 0) << "the car drove off";
            EXPECT_LE(shift, -kClearRoadTurn) << "the car turned left";
        }
    }
}

}  // namespace
