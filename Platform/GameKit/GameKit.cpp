#include "Platform/GameKit/GameKit.h"

#include <cstdlib>
#include <utility>

namespace {

std::shared_ptr<GameKit>& InstalledKit()
{
    static std::shared_ptr<GameKit> kit;
    return kit;
}

// The leading number of `text` from `position` on, and where the next part
// starts (past the dot); a part without digits counts as 0.
long NextVersionPart(const std::string& text, size_t& position)
{
    if (position >= text.size())
        return 0;
    const size_t dot = text.find('.', position);
    const std::string part = text.substr(position, dot == std::string::npos ? std::string::npos : dot - position);
    position = dot == std::string::npos ? text.size() : dot + 1;
    return std::strtol(part.c_str(), nullptr, 10);
}

}  // namespace

GameKit* LoadGameKit() { return InstalledKit().get(); }

void InstallGameKit(std::shared_ptr<GameKit> kit) { InstalledKit() = std::move(kit); }

bool SystemVersionAtLeast(const std::string& version, const std::string& minimum)
{
    size_t at = 0;
    size_t atMinimum = 0;
    while (at < version.size() || atMinimum < minimum.size())
    {
        const long part = NextVersionPart(version, at);
        const long wanted = NextVersionPart(minimum, atMinimum);
        if (part != wanted)
            return part > wanted;
    }
    return true;
}
