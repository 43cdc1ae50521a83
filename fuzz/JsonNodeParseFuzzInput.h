#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "ScriptRuntime/ScriptException.h"
#include "Scripts/Racing/Json/JsonNode.h"

// Feeds one input to the race scripts' JSON nodes as a configuration text: the
// text is parsed, printed, parsed again from the print, copied, flattened to
// a string map and merged with its reprint. Script exceptions (a lone quote,
// a number past the float range) are what the parser may raise and are
// caught, as the race scripts catch them; anything else must not happen.
// Shared by the libFuzzer target and the corpus replay test; the script
// runtime and its callables must be running.
inline int FeedJsonNodeInput(const uint8_t* data, size_t size)
{
    const std::string text(reinterpret_cast<const char*>(data), size);
    try
    {
        const Racing::JsonNode::Ref node = Racing::JsonNode::Parse(std::string_view(text));
        const std::string printed = node->Print();
        const Racing::JsonNode::Ref again = Racing::JsonNode::Parse(std::string_view(printed));
        (void)again->Print();
        (void)node->Copy();
        (void)node->ToStringMap();
        (void)Racing::JsonNode::JoinWithoutComments(text);
        node->Merge(again);
    }
    catch (const ScriptException&)
    {
    }
    return 0;
}
