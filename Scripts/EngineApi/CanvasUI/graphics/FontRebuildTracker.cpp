/*
 * Maps each font to the texts that use it and passes a font's texture rebuild on to them. Adding
 * the first text of all subscribes one shared handler to the font event, and removing the last
 * unsubscribes it. A font's entry exists only while its list has texts, so an empty map means
 * there is nothing to listen for.
 */
#include "Scripts/EngineApi/CanvasUI/graphics/FontRebuildTracker.h"

#include <algorithm>
#include <unordered_map>
#include <vector>

#include "ScriptRuntime/ScriptRuntime.h"
#include "Scripts/EngineApi/CanvasUI/graphics/Text.h"
#include "Scripts/EngineApi/GUI/Font.h"

namespace OrvaneEngine::CanvasUI {

namespace {

using TextList = std::vector<Text*>;

std::unordered_map<Font*, TextList>& TrackedTexts()
{
    static auto* tracked = new std::unordered_map<Font*, TextList>();
    return *tracked;
}

// The one handler, made once and kept alive while unsubscribed too, so that
// removing it finds the delegate that was added.
Font::TextureRebuiltHandler* RebuiltHandler()
{
    static Font::TextureRebuiltHandler* handler = [] {
        auto* made = Font::TextureRebuiltHandler::New(&FontRebuildTracker::HandleFontRebuilt);
        // The static pointer alone does not keep a script object alive; the strong handle does.
        ScriptRuntime::Get().Handles().NewStrong(made);
        return made;
    }();
    return handler;
}

// The text's font when it is alive, else null.
Font* LiveFontOf(Text* text)
{
    Font* font = text->get_font();
    return Object::op_Equality(font, nullptr) ? nullptr : font;
}

}  // namespace

void FontRebuildTracker::AddText(Text* text)
{
    Font* font = LiveFontOf(text);
    if (font == nullptr)
        return;
    auto& tracked = TrackedTexts();
    auto found = tracked.find(font);
    if (found == tracked.end())
    {
        // Tested before the new entry goes in, since afterwards the map could not be empty. A
        // second font finds the map filled and does not subscribe again.
        if (tracked.empty())
            Font::add_textureRebuilt(RebuiltHandler());
        found = tracked.emplace(font, TextList()).first;
    }
    TextList& texts = found->second;
    if (std::find(texts.begin(), texts.end(), text) == texts.end())
        texts.push_back(text);
}

// The list is found through the font the text has now, so call this before giving the text another
// font; afterwards the search would look under the new one.
void FontRebuildTracker::RemoveText(Text* text)
{
    Font* font = LiveFontOf(text);
    if (font == nullptr)
        return;
    auto& tracked = TrackedTexts();
    auto found = tracked.find(font);
    if (found == tracked.end())
        return;
    TextList& texts = found->second;
    texts.erase(std::remove(texts.begin(), texts.end(), text), texts.end());
    if (!texts.empty())
        return;
    // The entry has to go before the emptiness test. With two fonts tracked, losing the last text
    // of one keeps the subscription for the other.
    tracked.erase(found);
    if (tracked.empty())
        Font::remove_textureRebuilt(RebuiltHandler());
}

void FontRebuildTracker::HandleFontRebuilt(Font* font)
{
    auto& tracked = TrackedTexts();
    auto found = tracked.find(font);
    if (found == tracked.end())
        return;
    // A snapshot: a text may leave the list (and the font its entry) while
    // it is told.
    const TextList texts = found->second;
    for (Text* text : texts)
        text->HandleFontTextureRebuilt();
}

int FontRebuildTracker::TrackedCount(Font* font)
{
    auto& tracked = TrackedTexts();
    auto found = tracked.find(font);
    return found == tracked.end() ? 0 : static_cast<int>(found->second.size());
}

bool FontRebuildTracker::IsSubscribed() { return !TrackedTexts().empty(); }

}  // namespace OrvaneEngine::CanvasUI
