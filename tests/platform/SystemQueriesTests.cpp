/*
 * These tests check network reachability, the application folders and the system font lists.
 * Reachability is tried on hand-built interface lists, because the state of the real machine is
 * not known in advance; the other tests compare the queries with fixed values.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <net/if.h>
#include <vector>

#include "Platform/System/ApplicationFolders.h"
#include "Platform/System/InternetReachability.h"
#include "Platform/System/SystemFonts.h"

namespace {

// A linked interface list with one entry per flag set.
std::vector<ifaddrs> InterfaceList(const std::vector<unsigned>& flags)
{
    // Sized once, so the addresses stored in ifa_next stay valid. Returning the local vector keeps
    // its storage; a copy would have links pointing into the old one.
    std::vector<ifaddrs> list(flags.size());
    for (size_t i = 0; i < flags.size(); ++i) {
        // Clears names and addresses to null, leaving the flags as the only thing that differs
        // between entries.
        std::memset(&list[i], 0, sizeof(ifaddrs));
        list[i].ifa_flags = flags[i];
        list[i].ifa_next = i + 1 < flags.size() ? &list[i + 1] : nullptr;
    }
    return list;
}

int ReachabilityOf(const std::vector<unsigned>& flags)
{
    const std::vector<ifaddrs> list = InterfaceList(flags);
    // An empty list becomes a null head. The local vector keeps the entries alive during the call.
    return ReachabilityOfInterfaces(list.empty() ? nullptr : list.data());
}

}  // namespace

TEST(InternetReachability, OnlyAnInterfaceThatIsUpAndNoLoopbackReaches)
{
    EXPECT_EQ(ReachabilityOf({}), 0);
    EXPECT_EQ(ReachabilityOf({IFF_UP | IFF_LOOPBACK}), 0);
    EXPECT_EQ(ReachabilityOf({IFF_UP | IFF_LOOPBACK, IFF_BROADCAST}), 0) << "an interface that is down";
    EXPECT_EQ(ReachabilityOf({IFF_UP | IFF_LOOPBACK, IFF_UP | IFF_BROADCAST}), 2);
    // The real answer depends on the machine, so only the two possible values are checked.
    const int system = InternetReachability();
    EXPECT_TRUE(system == 0 || system == 2) << system;
}

TEST(SystemFolders, TheLibraryFolderIsTheCachesFolder)
{
    // Documents and caches get different paths, so the check shows which of them LibraryFolder
    // follows.
    SetDocumentsFolder("/home/player/Documents");
    SetCachesFolder("/home/player/.cache/orvane");
    EXPECT_EQ(DocumentsFolder(), "/home/player/Documents");
    EXPECT_EQ(LibraryFolder(), "/home/player/.cache/orvane");
    EXPECT_EQ(CachesFolder(), "/home/player/.cache/orvane");
}

TEST(SystemFonts, FontListsEndInNullAndFallBackOnTheHostsFont)
{
    EXPECT_STREQ(SystemFontFolders()[0], "/usr/share/fonts");
    EXPECT_EQ(SystemFontFolders()[1], nullptr);
    const char* const* names = FallbackFontNames();
    EXPECT_STREQ(names[0], "Hiragino Kaku Gothic ProN");
    EXPECT_STREQ(names[1], "Heiti TC");
    EXPECT_STREQ(names[10], ".LastResort");
    EXPECT_STREQ(names[11], "DejaVu Sans");
    EXPECT_STREQ(names[12], "WenQuanYi Zen Hei");
    // The null at index 13 ends the list after 13 names; a caller walks it until that null, as no
    // length is given.
    EXPECT_EQ(names[13], nullptr);
}
