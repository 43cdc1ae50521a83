/*
 * Drives a WebViewController without a real page and reads back what it recorded: whether it is
 * shown, which loads it accepted and what error page it built. Closing is watched through the
 * callback given at construction.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Platform/UIKit/WebViewController.h"

namespace {

using PageLoad = WebViewController::PageLoad;

}  // namespace

TEST(WebViewController, LoadShowsThePageAndCloseResumesThePlayer)
{
    int resumed = 0;
    WebViewController controller([&] { ++resumed; });
    EXPECT_FALSE(controller.IsShown());
    controller.Load("https://orvane.example/news");
    EXPECT_TRUE(controller.IsShown());
    EXPECT_TRUE(controller.IsStatusBarShown());
    controller.Load("not a url");
    // The second address is not accepted, so it leaves no entry and the page already shown stays.
    EXPECT_EQ(controller.GetLoads(), (std::vector<PageLoad>{{PageLoad::kURL, "https://orvane.example/news"}}));
    EXPECT_EQ(resumed, 0);

    controller.Close();
    EXPECT_FALSE(controller.IsShown());
    EXPECT_FALSE(controller.IsStatusBarShown());
    EXPECT_EQ(resumed, 1);
}

TEST(WebViewController, TheErrorPageShowsTheDescriptionEscaped)
{
    WebViewController controller(nullptr);
    // The text holds all five characters that need escaping. Each must be escaped once: an
    // ampersand produced by one replacement must not be escaped again.
    controller.DidFailLoad("The host <b>\"a&b\"</b> isn't known");
    ASSERT_EQ(controller.GetLoads().size(), 1u);
    EXPECT_EQ(controller.GetLoads()[0].kind, PageLoad::kHTML);
    EXPECT_EQ(controller.GetLoads()[0].text,
              "<html><center><font size=+5 color='red'>An error occurred:<br>"
              "The host &lt;b&gt;&quot;a&amp;b&quot;&lt;/b&gt; isn&#39;t known</font></center></html>");
    EXPECT_EQ(WebViewController::ErrorPage("Timed out"),
              "<html><center><font size=+5 color='red'>An error occurred:<br>Timed out</font></center></html>");
    // Closing must also work when no callback was given.
    controller.Close();
}
