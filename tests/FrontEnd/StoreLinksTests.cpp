// orvane-test: game-scripts
// The store and link components: the link opener and store pages (their
// query parts encoded), the store links screen by store, the store link and
// page buttons, the store-dependent object and badge, the store
// configuration, and the time and angle helpers.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ConsoleCapture.h"
#include "FrontEnd/FrontEndTestSupport.h"
#include "Platform/UIKit/URLOpener.h"
#include "Racing/RaceTestSupport.h"
#include "Scripts/FrontEnd/ExternalLinks.h"
#include "Scripts/FrontEnd/FrontEndTexts.h"
#include "Scripts/FrontEnd/FrontEndUtils.h"
#include "Scripts/FrontEnd/StoreBadge.h"
#include "Scripts/FrontEnd/StoreConfig.h"
#include "Scripts/FrontEnd/StoreDependentObject.h"
#include "Scripts/FrontEnd/StoreLinkButton.h"
#include "Scripts/FrontEnd/StoreLinksScreen.h"
#include "Scripts/FrontEnd/StorePageButton.h"
#include "Scripts/FrontEnd/StorePlatform.h"
#include "Scripts/UIToolkit/Controls/PelkButton.h"
#include "Scripts/UIToolkit/Controls/PelkTable.h"
#include "Scripts/UIToolkit/UI/PelkSprite.h"
#include "UIToolkit/PelkTestQuad.h"
#include "UIToolkit/PelkTestScene.h"

namespace StoreLinksTests {

namespace OE = OrvaneEngine;
using FrontEnd::ExternalLinks;
using FrontEnd::FrontEndUtils;
using FrontEnd::StoreLinkEntry;
using RaceTests::Add;
using RaceTests::Text;

// Exercises the store links from the game's side, by calling the link classes and buttons, and
// checks the result as the list of URLs that reached the platform's opener. Script strings are
// turned into std::string for comparison, with null read as empty. The link bases, the store index
// and the configured store sit in shared objects and tables (ExternalLinks, StoreConfig), so a
// test writes them first and then calls the component that reads them. A fixture notes the length
// of the opener's list at its start, which separates a test's own URLs from earlier ones.
std::string Utf8(ScriptString* text) { return text == nullptr ? std::string() : ScriptString::ToUtf8(text); }

class StoreLinks : public PelkTestScene::Scene {
protected:
    // The URLs opened since the test began.
    std::vector<std::string> Opened()
    {
        // The list may already hold URLs from earlier tests, so the first openedBefore are
        // skipped: with 2 before and 3 now, the one new URL is returned. The range is valid as
        // long as nothing shortens the list during a test.
        std::vector<std::string> all = GetURLOpener().GetOpenedURLs();
        return {all.begin() + static_cast<std::ptrdiff_t>(openedBefore), all.end()};
    }
    // The screen's default entries, a third like the first, each with a
    // button in a one-column table.
    FrontEnd::StoreLinksScreen* ScreenInTable()
    {
        OE::GameObject* root = Root("Links");
        auto* screen = Add<FrontEnd::StoreLinksScreen>(root);
        table = Add<Pelk::PelkTable>(RaceTests::NewObject("Table", root));
        table->columns = 1;
        auto* third = StoreLinkEntry::New("https://games.orvane.example/third", "", "https://games.orvane.example/t1");
        // A third entry needs a new array. The two default entries are shared with the old one,
        // not copied, so the buttons set below land on the screen's own entries.
        Array<StoreLinkEntry*>* entries = Array<StoreLinkEntry*>::New(3);
        for (uintptr_t i = 0; i < 2; ++i)
            (*entries)[i] = (*screen->entries)[i];
        (*entries)[2] = third;
        screen->entries = entries;
        for (uintptr_t i = 0; i < 3; ++i)
            (*entries)[i]->button =
                PelkTests::AddQuadCell(table->get_gameObject(), "Button " + std::to_string(i), 100, 40)->get_gameObject();
        // The hiding test depends on this link: the screen must know the table for the remaining
        // buttons to move up when one is hidden.
        screen->layout = table;
        // Lays the cells out once, so that a test can read their positions before it hides
        // anything.
        table->Reposition();
        return screen;
    }
    // Reads through the entries, so it works after ScreenInTable has given each entry its button,
    // for i from 0 to 2.
    static OE::GameObject* Button(FrontEnd::StoreLinksScreen* screen, uintptr_t i)
    {
        return (*screen->entries)[i]->button;
    }

    // Runs while googletest constructs the fixture, which it does anew for each test, before SetUp
    // and the test body.
    size_t openedBefore = GetURLOpener().GetOpenedURLs().size();
    // Holds the table of the latest ScreenInTable call; a test that builds several screens loses
    // sight of the earlier ones here.
    Pelk::PelkTable* table = nullptr;
};

TEST_F(StoreLinks, OpeningAURLLogsItAndHandsItToThePlatform)
{
    // Must exist before the call, since the log line is looked up in what was captured.
    ConsoleCapture console;
    ExternalLinks::OpenURL(Text("https://games.orvane.example/news"));
    EXPECT_EQ(Opened(), std::vector<std::string>{"https://games.orvane.example/news"});
    EXPECT_NE(ConsoleCapture::Text().find(std::string(FrontEnd::FrontEndTexts::kOpenURLPrefix) +
                                          "https://games.orvane.example/news"),
              std::string::npos);
    ExternalLinks::OpenURL(nullptr);
    EXPECT_EQ(Opened().size(), 1u) << "an empty link opens nothing";
}

// The source text chooses the base and is also written into the query; the store index chooses the
// store name, 0 for primary and 1 for secondary. A source that matches neither special text, such
// as garage, takes the default base.
TEST_F(StoreLinks, TheStorePageBaseFollowsTheSource)
{
    auto* links = ExternalLinks::get_Instance();
    links->defaultBase = Text("https://store.orvane.example/d");
    links->firstAlternativeBase = Text("https://store.orvane.example/a");
    links->secondAlternativeBase = Text("https://store.orvane.example/b");
    links->appId = Text("42");
    struct Case {
        const char* source;
        int32_t storeIndex;
        std::string url;
    };
    const Case cases[] = {
        {FrontEnd::FrontEndTexts::kFirstStoreSource, 0,
         "https://store.orvane.example/a?app=42&store=primary&source=menu"},
        {FrontEnd::FrontEndTexts::kSecondStoreSource, 0,
         "https://store.orvane.example/b?app=42&store=primary&source=results"},
        {"garage", 0, "https://store.orvane.example/d?app=42&store=primary&source=garage"},
        {"garage", 1, "https://store.orvane.example/d?app=42&store=secondary&source=garage"},
    };
    for (const Case& c : cases)
    {
        links->storeIndex = c.storeIndex;
        EXPECT_EQ(links->StorePageURL(Text(c.source)), c.url) << c.source;
    }
    // The last case leaves the index at 1. Back at 0, the opened page must equal cases[2], the
    // garage row for the primary store.
    links->storeIndex = 0;
    links->OpenStorePage(Text("garage"));
    EXPECT_EQ(Opened(), std::vector<std::string>{cases[2].url});
}

TEST_F(StoreLinks, TheStorePageQueryPartsAreEncoded)
{
    auto* links = ExternalLinks::get_Instance();
    links->defaultBase = Text("https://store.orvane.example/d");
    links->appId = Text("a b&c");
    // The source brings its own & and =, which come out as %26 and %3D. The query therefore still
    // has three parts, app, store and source, and the store stays primary.
    links->OpenStorePage(Text("x&store=evil #\"<>"));
    EXPECT_EQ(Opened(), std::vector<std::string>{
                            "https://store.orvane.example/d?app=a%20b%26c&store=primary&source=x%26store%3Devil%20%23%22%3C%3E"});
    // Letters, digits and - . _ ~ pass through unchanged. The rest is encoded byte by byte, so a
    // character of two UTF-8 bytes becomes two escapes, %C3%A9, and the slash becomes %2F.
    EXPECT_EQ(ExternalLinks::PercentEncode("Az09-._~\xC3\xA9/"), "Az09-._~%C3%A9%2F");
}

TEST_F(StoreLinks, TheTablesStartWithOneEmptyEntry)
{
    auto* links = ExternalLinks::get_Instance();
    for (Array<ScriptString*>* table : {ExternalLinks::AppPages(), ExternalLinks::BadgeIcons(), ExternalLinks::BadgeButtons()})
    {
        // An assertion that ends the test, because the next line reads element 0.
        ASSERT_EQ(table->Count(), 1);
        EXPECT_EQ(Utf8((*table)[0]), "");
    }
    ConsoleCapture console;
    links->OpenAppPage();
    EXPECT_TRUE(Opened().empty());
    // The attempt is logged even though no URL reaches the opener, so a log line alone does not
    // prove that a page was opened.
    EXPECT_NE(ConsoleCapture::Text().find(FrontEnd::FrontEndTexts::kOpenURLPrefix), std::string::npos);
    links->storeIndex = 1;
    // The table has one entry, so index 1 lies past its end and raises a script exception.
    EXPECT_THROW(links->OpenAppPage(), ScriptException);
}

TEST_F(StoreLinks, WithStoreOneTheEntryWithoutItsLinkHidesAndTheTableClosesTheGap)
{
    FrontEnd::StoreLinksScreen* screen = ScreenInTable();
    const float secondY = Button(screen, 1)->get_transform()->get_localPosition().y;
    const float thirdY = Button(screen, 2)->get_transform()->get_localPosition().y;
    // If both rows had the same height, finding the third button at the second's place afterwards
    // would prove nothing.
    ASSERT_NE(secondY, thirdY);
    screen->HideEntriesFor(1);
    EXPECT_TRUE(Button(screen, 0)->get_activeSelf());
    EXPECT_FALSE(Button(screen, 1)->get_activeSelf());
    EXPECT_TRUE(Button(screen, 2)->get_activeSelf());
    EXPECT_FLOAT_EQ(Button(screen, 2)->get_transform()->get_localPosition().y, secondY);
    // The button list keeps the hidden entry too, so its indices still match the entries: the
    // third button stays at index 2 although it now stands in the second row.
    ASSERT_EQ(screen->entryButtons->Count(), 3);
    EXPECT_EQ((*screen->entryButtons)[2], Button(screen, 2));
}

TEST_F(StoreLinks, EachStoreHidesOnlyWhatItHasNoLinkFor)
{
    struct Case {
        int32_t store;
        std::vector<bool> shown;
    };
    // The third entry has no store-3 link.
    const Case cases[] = {{0, {true, true, true}}, {1, {true, false, true}}, {2, {true, true, true}},
                          {3, {true, true, false}}, {-1, {true, true, true}}, {7, {true, true, true}}};
    for (const Case& c : cases)
    {
        // A new screen for each case, so that a button hidden for store 1 does not still count as
        // hidden for store 2.
        FrontEnd::StoreLinksScreen* screen = ScreenInTable();
        screen->HideEntriesFor(c.store);
        std::vector<bool> shown;
        for (uintptr_t i = 0; i < 3; ++i)
            shown.push_back(Button(screen, i)->get_activeSelf());
        EXPECT_EQ(shown, c.shown) << "store " << c.store;
    }
}

TEST_F(StoreLinks, StoresWithoutAColumnOpenTheFirstLink)
{
    FrontEnd::StoreLinksScreen* screen = ScreenInTable();
    screen->HideEntriesFor(2);
    // Store 2 and numbers outside the known range, here -1 and 9, have no link column, so LinkFor
    // falls back to the entry's first link.
    for (int32_t store : {2, -1, 9})
        for (int32_t i = 0; i < 3; ++i)
            EXPECT_EQ(Utf8((*screen->entries)[static_cast<uintptr_t>(i)]->LinkFor(store)),
                      Utf8((*screen->entries)[static_cast<uintptr_t>(i)]->link));
    // The arguments are the entry and then the store. Entry 1 for store 2 gives its first link,
    // while entry 0 gives a different link for store 1 than for store 3.
    screen->OpenEntryLink(1, 2);
    screen->OpenEntryLink(0, 1);
    screen->OpenEntryLink(0, 3);
    EXPECT_EQ(Opened(), (std::vector<std::string>{FrontEnd::FrontEndTexts::kStoreEntryKart,
                                                  FrontEnd::FrontEndTexts::kStoreEntryRallyStore1,
                                                  FrontEnd::FrontEndTexts::kStoreEntryRallyStore3}));
}

TEST_F(StoreLinks, AClickedButtonOpensItsEntryAndAStrangerIsAnIndexError)
{
    FrontEnd::StoreLinksScreen* screen = ScreenInTable();
    screen->HideEntriesFor(FrontEnd::kStorePlatform);
    screen->OpenEntryFor(Button(screen, 2));
    // The clicked object is matched to its entry, and the link is then picked by the store the
    // build is made for, kStorePlatform.
    EXPECT_EQ(Opened(), std::vector<std::string>{Utf8((*screen->entries)[2]->LinkFor(FrontEnd::kStorePlatform))});
    // An object that is no entry's button raises an error instead of being ignored, as does index
    // 3, one past the last of three entries.
    EXPECT_THROW(screen->OpenEntryFor(Root("Stranger")), ScriptException);
    EXPECT_THROW(screen->OpenEntry(3), ScriptException);
    screen->OpenFirstLink();
    screen->OpenSecondLink();
    // Just the last URL is compared, so the second link has to be opened after the first.
    EXPECT_EQ(Opened().back(), FrontEnd::FrontEndTexts::kStoreLinksSecond);
}

TEST_F(StoreLinks, ADisabledLinkButtonIgnoresClicks)
{
    auto* button = Add<FrontEnd::StoreLinkButton>(Root("Link"));
    button->set_enabled(false);
    // OnClick is called directly, with no input system in between, so it is the component itself
    // that must check its enabled state.
    button->OnClick();
    EXPECT_TRUE(Opened().empty());
    button->set_enabled(true);
    button->OnClick();
    EXPECT_EQ(Opened(), std::vector<std::string>{Utf8(button->LinkFor(FrontEnd::kStorePlatform))});
    EXPECT_EQ(Utf8(button->LinkFor(0)), FrontEnd::FrontEndTexts::kStoreLinkStore0);
    EXPECT_EQ(Utf8(button->LinkFor(1)), FrontEnd::FrontEndTexts::kStoreLinkStore1);
    EXPECT_EQ(Utf8(button->LinkFor(2)), FrontEnd::FrontEndTexts::kStoreLinkOther);
}

TEST_F(StoreLinks, APageButtonPicksItsURLByStoreAndIgnoresClicksWhileDisabled)
{
    auto* button = Add<FrontEnd::StorePageButton>(Root("Page"));
    // Stores 0 and 1 give the same URL by default. Replacing secondURL below is what shows that
    // store 1 reads a field of its own.
    EXPECT_EQ(Utf8(button->URLFor(0)), Utf8(button->URLFor(1)));
    EXPECT_NE(Utf8(button->URLFor(0)), Utf8(button->URLFor(2)));
    button->secondURL = Text("https://games.orvane.example/second");
    EXPECT_EQ(Utf8(button->URLFor(1)), "https://games.orvane.example/second");
    // Store numbers above 1 share the third URL, even one as far out as 5.
    EXPECT_EQ(Utf8(button->URLFor(5)), Utf8(button->thirdURL));
    button->set_enabled(false);
    button->OnClick();
    EXPECT_TRUE(Opened().empty());
    button->set_enabled(true);
    button->OnClick();
    EXPECT_EQ(Opened(), std::vector<std::string>{Utf8(button->URLFor(FrontEnd::kStorePlatform))});
}

TEST_F(StoreLinks, TheStoreDependentObjectFollowsTheConfiguredStore)
{
    struct Case {
        bool hideOnStore1;
        int32_t store;
        bool shown;
    };
    // With the flag set, the object hides for store 1 alone. With it cleared, store 0 hides it
    // instead, and stores 1 and 3 show it.
    const Case cases[] = {{true, 1, false}, {true, 0, true},  {true, 2, true},  {true, 3, true},
                          {false, 0, false}, {false, 1, true}, {false, 3, true}};
    auto* config = FrontEnd::StoreConfig::get_Instance();
    for (const Case& c : cases)
    {
        // The store has to be set before Start, which decides whether the object stays active.
        config->storePlatform = c.store;
        auto* object = Add<FrontEnd::StoreDependentObject>(Root("Dependent"));
        object->hideOnStore1 = c.hideOnStore1;
        object->Start();
        EXPECT_EQ(object->get_gameObject()->get_activeSelf(), c.shown) << c.hideOnStore1 << " " << c.store;
    }
}

TEST_F(StoreLinks, TheBadgeShowsTheStoresSpritesOnlyInAStoreOneBuild)
{
    auto* config = FrontEnd::StoreConfig::get_Instance();
    auto* links = ExternalLinks::get_Instance();
    OE::GameObject* go = Root("Badge");
    auto* sprite = Add<Pelk::PelkSprite>(go);
    auto* button = Add<Pelk::PelkButton>(go);
    auto* badge = Add<FrontEnd::StoreBadge>(go);

    config->storePlatform = 0;
    // Starts switched off, so that a Refresh acting for store 0 would be noticed by switching it
    // on.
    sprite->set_enabled(false);
    badge->Refresh();
    EXPECT_FALSE(sprite->get_enabled()) << "another store leaves the badge alone";
    badge->OnClick();

    config->storePlatform = 1;
    // Switched on again, so that the disabled state checked below can come from Refresh alone.
    sprite->set_enabled(true);
    badge->Refresh();
    EXPECT_FALSE(sprite->get_enabled()) << "no icon for the store";

    (*ExternalLinks::BadgeIcons())[0] = Text("icon");
    (*ExternalLinks::BadgeButtons())[0] = Text("button");
    (*ExternalLinks::AppPages())[0] = Text("https://store.orvane.example/app");
    // Selects entry 0 of the icon, button and page tables, the one just filled.
    links->storeIndex = 0;
    badge->Refresh();
    EXPECT_TRUE(sprite->get_enabled());
    EXPECT_EQ(Utf8(sprite->GetSpriteName()), std::string(FrontEnd::FrontEndTexts::kBadgeSpritePrefix) + "icon");
    EXPECT_EQ(Utf8(button->get_normalSprite()), std::string(FrontEnd::FrontEndTexts::kBadgeSpritePrefix) + "button");
    // Covers the earlier click for store 0 as well: neither that click nor Refresh has opened
    // anything.
    EXPECT_TRUE(Opened().empty());
    badge->OnClick();
    EXPECT_EQ(Opened(), std::vector<std::string>{"https://store.orvane.example/app"});
    badge->set_enabled(false);
    badge->OnClick();
    EXPECT_EQ(Opened().size(), 1u);
}

TEST_F(StoreLinks, TheStoreConfigurationHasItsDefaults)
{
    auto* config = FrontEnd::StoreConfig::get_Instance();
    EXPECT_EQ(config->storePlatform, 0);
    EXPECT_EQ(config->storeText, nullptr);
    EXPECT_TRUE(config->debugBuild);
    ConsoleCapture console;
    // The hook returns nothing to compare; the test passes if the call comes back without raising.
    FrontEnd::StoreConfig::CallNativeHook();
}

TEST_F(StoreLinks, AnglesWrapIntoTheHalfOpenCircle)
{
    // The range runs from -180, excluded, to 180, included: 180 stays, 540 loses one turn and
    // becomes 180, and -370 gains one and becomes -10.
    const struct {
        float in;
        float out;
    } cases[] = {{270.0f, -90.0f}, {-90.0f, -90.0f}, {180.0f, 180.0f}, {540.0f, 180.0f}, {-370.0f, -10.0f}, {0.0f, 0.0f}};
    for (const auto& c : cases)
        EXPECT_NEAR(FrontEndUtils::WrapAngle(c.in), c.out, 1e-3f) << c.in;
    // The first angle minus the second: 10 - 350 is -340, which wraps to 20. Swapping the
    // arguments would give -20.
    EXPECT_NEAR(FrontEndUtils::DeltaAngle(10.0f, 350.0f), 20.0f, 1e-3f);
}

TEST_F(StoreLinks, TimesFormatAsTruncatedMinutesSecondsAndHundredths)
{
    // Hundredths are cut off, not rounded: 125.678 is 2 minutes, 5 seconds and 67 hundredths.
    // Rounding would also turn 59.999 into a full minute.
    const struct {
        float seconds;
        const char* text;
    } cases[] = {{125.678f, "02:05:67"}, {0.0f, "00:00:00"}, {59.999f, "00:59:99"}, {600.5f, "10:00:50"}};
    for (const auto& c : cases)
        EXPECT_EQ(Utf8(FrontEndUtils::FormatTime(c.seconds)), c.text) << c.seconds;
}

TEST_F(StoreLinks, ACopiedAnchorHasTheSameValues)
{
    auto* anchor = Pelk::PelkRect::SideAnchor::New(0.5f);
    anchor->target = Root("Target")->get_transform();
    anchor->offset = 12;
    Pelk::PelkRect::SideAnchor* copy = FrontEndUtils::CopyAnchor(anchor);
    // The copy is a separate object, so changing its offset later leaves the original alone, while
    // both point to the same target transform.
    EXPECT_NE(copy, anchor);
    EXPECT_EQ(copy->target, anchor->target);
    EXPECT_EQ(copy->factor, 0.5f);
    EXPECT_EQ(copy->offset, 12);
}

}  // namespace StoreLinksTests
