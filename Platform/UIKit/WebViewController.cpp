/*
 * Keeps the state of an in-game web page without rendering it: Load and Close switch both
 * visibility flags together, while requested URLs and error pages go to one list.
 */
#include "Platform/UIKit/WebViewController.h"

#include <utility>

#include "Platform/UIKit/URLOpener.h"

std::string EscapeHTML(std::string_view text)
{
    std::string escaped;
    escaped.reserve(text.size());
    for (char c : text) {
        // One pass over the source, so an inserted "&" is not escaped again: "<" gives "&lt;", not
        // "&amp;lt;".
        switch (c) {
        case '&': escaped += "&amp;"; break;
        case '<': escaped += "&lt;"; break;
        case '>': escaped += "&gt;"; break;
        case '"': escaped += "&quot;"; break;
        case '\'': escaped += "&#39;"; break;
        default: escaped += c; break;
        }
    }
    return escaped;
}

WebViewController::WebViewController(std::function<void()> resumePlayer) : m_ResumePlayer(std::move(resumePlayer)) {}

void WebViewController::Load(std::string_view url)
{
    m_Shown = true;
    m_StatusBarShown = true;
    // Tested after the flags are set: a refused text still shows the page.
    if (URLOpener::IsURLText(url))
        m_Loads.push_back({PageLoad::kURL, std::string(url)});
}

void WebViewController::Close()
{
    // Cleared before the callback, which therefore already sees the page gone.
    m_Shown = false;
    m_StatusBarShown = false;
    if (m_ResumePlayer)
        m_ResumePlayer();
}

void WebViewController::DidFailLoad(std::string_view errorDescription)
{
    m_Loads.push_back({PageLoad::kHTML, ErrorPage(errorDescription)});
}

std::string WebViewController::ErrorPage(std::string_view errorDescription)
{
    return "<html><center><font size=+5 color='red'>An error occurred:<br>" + EscapeHTML(errorDescription) +
           "</font></center></html>";
}
