#pragma once

#include <cstdint>
#include <string_view>

#include "ScriptRuntime/ScriptString.h"
#include "Scripts/EngineApi/TextGenerator.h"

// What the input field's files share: its texts as views, and checked reads
// of a generator's lists (an index past a list reads as position (0, 0),
// line 0).
namespace OrvaneEngine::CanvasUI::InputFieldSupport {

inline std::u16string_view ViewOf(const ScriptString* text)
{
    return text == nullptr ? std::u16string_view() : text->View();
}

inline bool SameText(const ScriptString* a, const ScriptString* b) { return ViewOf(a) == ViewOf(b); }

inline ScriptString* NewText(std::u16string_view text)
{
    return ScriptString::NewUtf16(text.data(), static_cast<int32_t>(text.size()));
}

inline UICharInfo CharacterAt(TextGenerator* generator, int32_t index)
{
    auto* characters = generator->get_characters();
    if (index < 0 || index >= characters->get_Count())
        return UICharInfo{};
    return (*characters)[index];
}

inline UILineInfo LineAt(TextGenerator* generator, int32_t index)
{
    auto* lines = generator->get_lines();
    if (index < 0 || index >= lines->get_Count())
        return UILineInfo{};
    return (*lines)[index];
}

}  // namespace OrvaneEngine::CanvasUI::InputFieldSupport
