// orvane-build: own-unit (Xlib's macros, such as None and Status, would clash with other sources)
#include "Platform/UIKit/DesktopWindow.h"

#include <X11/XKBlib.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <cstdio>
#include <cstdlib>

namespace {

Display* AsDisplay(void* display)
{
    return static_cast<Display*>(display);
}

// Xlib reports a failed request to an error handler that, by default, ends
// the process; around a read-back that may fail the failure is only noted.
bool g_RequestFailed = false;

int NoteRequestFailure(Display* /*display*/, XErrorEvent* /*error*/)
{
    g_RequestFailed = true;
    return 0;
}

// The 8-bit value of a channel whose bits the mask selects.
uint8_t Channel(unsigned long pixel, unsigned long mask)
{
    if (mask == 0)
        return 0;
    int shift = 0;
    while (((mask >> shift) & 1ul) == 0)
        ++shift;
    const unsigned long maximum = mask >> shift;
    return static_cast<uint8_t>(((pixel & mask) >> shift) * 255ul / maximum);
}

// Xlib's handler of a lost connection, for every display; by default it
// reports the loss and ends the process. This one hands over to the display's
// exit handler, which ends the process unless the display has one of its own.
int LeaveLostConnectionToExitHandler(Display* /*display*/)
{
    return 0;
}

// The window's exit handler, called whenever Xlib finds the connection lost;
// the display then fails every call without touching the socket.
void NoteConnectionLost(Display* display, void* lost)
{
    bool& connectionLost = *static_cast<bool*>(lost);
    if (!connectionLost)
        std::fprintf(stderr, "The connection to the X display \"%s\" was lost\n", DisplayString(display));
    connectionLost = true;
}

void WaitUntilMapped(Display* display, Window window)
{
    XEvent event;
    do
        XWindowEvent(display, window, StructureNotifyMask, &event);
    while (event.type != MapNotify);
}

}  // namespace

DesktopWindow::~DesktopWindow()
{
    Close();
}

bool DesktopWindow::Open(int width, int height, const char* title, std::string& error)
{
    Close();
    const char* name = std::getenv("DISPLAY");
    if (name == nullptr || *name == '\0') {
        error = "DISPLAY is not set: there is no X server to open a window on";
        return false;
    }
    if (width <= 0 || height <= 0) {
        error = "the screen has no size";
        return false;
    }
    Display* display = XOpenDisplay(name);
    if (display == nullptr) {
        error = std::string("the X display \"") + name + "\" cannot be opened";
        return false;
    }
    const int screen = DefaultScreen(display);
    XSetWindowAttributes attributes{};
    attributes.background_pixel = BlackPixel(display, screen);
    attributes.event_mask = KeyPressMask | KeyReleaseMask | ButtonPressMask | ButtonReleaseMask |
                            PointerMotionMask | StructureNotifyMask | FocusChangeMask;
    const Window window =
        XCreateWindow(display, RootWindow(display, screen), 0, 0, static_cast<unsigned>(width),
                      static_cast<unsigned>(height), 0, CopyFromParent, InputOutput, CopyFromParent,
                      CWBackPixel | CWEventMask, &attributes);
    XStoreName(display, window, title);
    // A fixed size: the player's screen does not follow the window.
    XSizeHints* hints = XAllocSizeHints();
    hints->flags = PMinSize | PMaxSize;
    hints->min_width = hints->max_width = width;
    hints->min_height = hints->max_height = height;
    XSetWMNormalHints(display, window, hints);
    XFree(hints);
    Atom closeAtom = XInternAtom(display, "WM_DELETE_WINDOW", False);
    XSetWMProtocols(display, window, &closeAtom, 1);
    // A held key sends one press and one release, not a stream of both.
    XkbSetDetectableAutoRepeat(display, True, nullptr);
    XMapWindow(display, window);
    WaitUntilMapped(display, window);
    m_ConnectionLost = false;
    m_Destroyed = false;
    XSetIOErrorHandler(LeaveLostConnectionToExitHandler);
    XSetIOErrorExitHandler(display, NoteConnectionLost, &m_ConnectionLost);
    m_Display = display;
    m_Window = window;
    m_Visual = XVisualIDFromVisual(DefaultVisual(display, screen));
    m_CloseAtom = closeAtom;
    m_Width = width;
    m_Height = height;
    return true;
}

void DesktopWindow::Close()
{
    if (m_Display == nullptr)
        return;
    // A window destroyed from outside is gone already (destroying it again
    // would be a failed request, which ends the process), and a lost
    // connection takes no more requests.
    if (!m_Destroyed && !m_ConnectionLost)
        XDestroyWindow(AsDisplay(m_Display), m_Window);
    XCloseDisplay(AsDisplay(m_Display));
    m_Display = nullptr;
    m_Window = 0;
    m_Visual = 0;
    m_CloseAtom = 0;
    m_ConnectionLost = false;
    m_Destroyed = false;
    m_Width = m_Height = 0;
}

void DesktopWindow::TakeEvents(std::vector<Event>& events)
{
    if (m_Display == nullptr)
        return;
    Display* display = AsDisplay(m_Display);
    while (XPending(display) > 0) {
        XEvent x;
        XNextEvent(display, &x);
        Event event;
        switch (x.type) {
        case KeyPress:
        case KeyRelease:
            event.kind = Event::Kind::Key;
            event.keySymbol = XLookupKeysym(&x.xkey, 0);
            event.down = x.type == KeyPress;
            event.x = x.xkey.x;
            event.y = x.xkey.y;
            break;
        case ButtonPress:
        case ButtonRelease:
            event.kind = Event::Kind::Button;
            event.button = static_cast<int>(x.xbutton.button);
            event.down = x.type == ButtonPress;
            event.x = x.xbutton.x;
            event.y = x.xbutton.y;
            break;
        case MotionNotify:
            event.kind = Event::Kind::Motion;
            event.x = x.xmotion.x;
            event.y = x.xmotion.y;
            break;
        case FocusIn:
        case FocusOut:
            // Focus that follows the pointer, or moves for a grab, is no
            // change of the desktop's focus.
            if (x.xfocus.mode != NotifyNormal || x.xfocus.detail == NotifyPointer)
                continue;
            event.kind = x.type == FocusIn ? Event::Kind::FocusGained : Event::Kind::FocusLost;
            break;
        case ClientMessage:
            if (static_cast<unsigned long>(x.xclient.data.l[0]) != m_CloseAtom)
                continue;
            event.kind = Event::Kind::Close;
            break;
        case DestroyNotify:
            m_Destroyed |= x.xdestroywindow.window == m_Window;
            continue;
        default:
            continue;
        }
        events.push_back(event);
    }
    if (m_Destroyed || m_ConnectionLost) {
        Event closed;
        closed.kind = Event::Kind::Close;
        events.push_back(closed);
    }
}

int DesktopWindow::NativeConnectionFd() const
{
    return m_Display != nullptr ? ConnectionNumber(AsDisplay(m_Display)) : -1;
}

bool DesktopWindow::ReadPixels(std::vector<uint8_t>& rgb)
{
    if (m_Display == nullptr)
        return false;
    Display* display = AsDisplay(m_Display);
    XSync(display, False);
    g_RequestFailed = false;
    XErrorHandler previous = XSetErrorHandler(NoteRequestFailure);
    XImage* image = XGetImage(display, m_Window, 0, 0, static_cast<unsigned>(m_Width),
                              static_cast<unsigned>(m_Height), AllPlanes, ZPixmap);
    XSync(display, False);
    XSetErrorHandler(previous);
    if (image == nullptr || g_RequestFailed) {
        if (image != nullptr)
            XDestroyImage(image);
        return false;
    }
    rgb.resize(static_cast<size_t>(m_Width) * static_cast<size_t>(m_Height) * 3);
    uint8_t* out = rgb.data();
    for (int y = m_Height - 1; y >= 0; --y) {
        for (int x = 0; x < m_Width; ++x) {
            const unsigned long pixel = XGetPixel(image, x, y);
            *out++ = Channel(pixel, image->red_mask);
            *out++ = Channel(pixel, image->green_mask);
            *out++ = Channel(pixel, image->blue_mask);
        }
    }
    XDestroyImage(image);
    return true;
}
