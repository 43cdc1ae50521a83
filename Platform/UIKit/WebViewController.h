#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

// A full-window web page with a "Close" button under it, over the game. This
// host renders no pages: the controller keeps what it shows (its views in the
// window, the status bar) and records every load in order, a URL requested
// or a page of HTML text.
//
// Load shows the web view and then the button, shows the status bar and
// requests the URL; a text that is not a URL (URLOpener::IsURLText) requests
// nothing. A failed load shows an error page in the same view, its
// description HTML-escaped. Close takes both views away, hides the status bar
// and resumes the player through the callback given. Main thread only.
class WebViewController {
public:
    struct Rect {
        float x, y, width, height;
        bool operator==(const Rect&) const = default;
    };
    static constexpr Rect kWebViewFrame = {0, 16, 320, 432};
    static constexpr Rect kCloseButtonFrame = {0, 448, 320, 32};
    static constexpr const char* kCloseButtonTitle = "Close";

    struct PageLoad {
        enum Kind { kURL, kHTML };
        Kind kind;
        std::string text;
        bool operator==(const PageLoad&) const = default;
    };

    // `resumePlayer` is called when the page is closed (the player's pause
    // state goes back to 0); may be empty.
    explicit WebViewController(std::function<void()> resumePlayer);
    WebViewController(const WebViewController&) = delete;
    WebViewController& operator=(const WebViewController&) = delete;

    void Load(std::string_view url);
    // The Close button's action.
    void Close();
    // The web view's load failure: the error page for the description.
    void DidFailLoad(std::string_view errorDescription);

    // Whether the web view and its button are in the window.
    bool IsShown() const { return m_Shown; }
    bool IsStatusBarShown() const { return m_StatusBarShown; }
    const std::vector<PageLoad>& GetLoads() const { return m_Loads; }

    // "<html><center><font size=+5 color='red'>An error occurred:<br>"
    // description "</font></center></html>", the description HTML-escaped.
    static std::string ErrorPage(std::string_view errorDescription);

private:
    std::function<void()> m_ResumePlayer;
    std::vector<PageLoad> m_Loads;
    bool m_Shown = false;
    bool m_StatusBarShown = false;
};

// The text with "&", "<", ">", '"' and "'" written as HTML character
// references, so that it shows as it is inside a page.
std::string EscapeHTML(std::string_view text);
