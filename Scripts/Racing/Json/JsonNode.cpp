#include "Scripts/Racing/Json/JsonNode.h"

#include <charconv>
#include <cmath>
#include <limits>

#include "ScriptRuntime/ScriptCasts.h"
#include "Scripts/EngineApi/Resources.h"
#include "Scripts/EngineApi/TextAsset.h"
#include "Scripts/Racing/Race/ScriptErrors.h"

namespace Racing {

namespace {

constexpr char kIndent = '\t';
// Containers nested deeper than this parse as Null.
constexpr int32_t kMaxParseDepth = 500;
// Printing stops below this depth (two per nesting level).
constexpr int32_t kMaxPrintDepth = 1000;

constexpr const char* kBecameArray = "JsonNode: a node that was not an array became one to take an element";
constexpr const char* kBecameObject = "JsonNode: a node that was not an object became one to take a member";
constexpr const char* kUnreadable = "JsonNode: unreadable text, read as null: ";
constexpr const char* kTooDeep = "JsonNode: text nested deeper than 500 levels, read as null";
constexpr const char* kPrintTooDeep = "JsonNode: tree nested too deep to print";
constexpr const char* kNotAnObjectMap = "JsonNode: only an object can become a map of texts";

// Every occurrence of `pattern` removed in one left-to-right pass.
std::string Without(const std::string& text, std::string_view pattern)
{
    std::string out;
    out.reserve(text.size());
    size_t at = 0;
    for (size_t found = text.find(pattern); found != std::string::npos; found = text.find(pattern, at))
    {
        out.append(text, at, found - at);
        at = found + pattern.size();
    }
    out.append(text, at, std::string::npos);
    return out;
}

// The text with the escape pairs, indentation, line feeds and backslashes
// deleted, in that order.
std::string Cleaned(std::string_view text)
{
    std::string out(text);
    for (std::string_view pattern : {"\\n", "\\t", "\\r", "\t", "\n", "\\"})
        if (out.find(pattern) != std::string::npos)
            out = Without(out, pattern);
    return out;
}

bool EqualsIgnoringCase(std::string_view text, std::string_view lower)
{
    if (text.size() != lower.size())
        return false;
    for (size_t i = 0; i < text.size(); ++i)
    {
        char c = text[i];
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
        if (c != lower[i])
            return false;
    }
    return true;
}

bool IsSpace(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }
bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// How a text reads as a number in the C locale.
enum class NumberRead { NotANumber, Read, TooLarge };

// White space, a sign, digits with one decimal point and an optional
// exponent, white space; or a sign and "inf", "infinity" or "nan" in any
// case. Values past the float range are too large.
NumberRead ReadNumber(std::string_view text, float& value)
{
    size_t begin = 0;
    size_t end = text.size();
    while (begin < end && IsSpace(text[begin]))
        ++begin;
    while (end > begin && IsSpace(text[end - 1]))
        --end;
    std::string_view body = text.substr(begin, end - begin);
    bool negative = false;
    if (!body.empty() && (body[0] == '+' || body[0] == '-'))
    {
        negative = body[0] == '-';
        body.remove_prefix(1);
    }
    if (EqualsIgnoringCase(body, "inf") || EqualsIgnoringCase(body, "infinity"))
    {
        value = negative ? -std::numeric_limits<float>::infinity() : std::numeric_limits<float>::infinity();
        return NumberRead::Read;
    }
    if (EqualsIgnoringCase(body, "nan"))
    {
        value = std::numeric_limits<float>::quiet_NaN();
        return NumberRead::Read;
    }
    size_t at = 0;
    size_t digits = 0;
    size_t integerDigits = 0;  // significant digits before the point
    while (at < body.size() && IsDigit(body[at]))
    {
        if (integerDigits > 0 || body[at] != '0')
            ++integerDigits;
        ++at;
        ++digits;
    }
    if (at < body.size() && body[at] == '.')
        for (++at; at < body.size() && IsDigit(body[at]); ++at)
            ++digits;
    if (digits == 0)
        return NumberRead::NotANumber;
    if (at < body.size() && (body[at] == 'e' || body[at] == 'E'))
    {
        ++at;
        if (at < body.size() && (body[at] == '+' || body[at] == '-'))
            ++at;
        const size_t exponentStart = at;
        while (at < body.size() && IsDigit(body[at]))
            ++at;
        if (at == exponentStart)
            return NumberRead::NotANumber;
    }
    if (at != body.size())
        return NumberRead::NotANumber;

    double parsed = 0.0;
    const auto [stop, error] = std::from_chars(body.data(), body.data() + body.size(), parsed);
    if (error == std::errc::result_out_of_range)
    {
        // Out of the double range: too large, or too small to be anything but 0.
        const size_t exponentAt = body.find_first_of("eE");
        const bool smallExponent = exponentAt != std::string_view::npos && body[exponentAt + 1] == '-';
        if (integerDigits > 0 && !smallExponent)
            return NumberRead::TooLarge;
        parsed = 0.0;
    }
    else if (error != std::errc() || stop != body.data() + body.size())
        return NumberRead::NotANumber;
    const float narrowed = static_cast<float>(parsed);
    if (std::isinf(narrowed))
        return NumberRead::TooLarge;
    value = negative ? -narrowed : narrowed;
    return NumberRead::Read;
}

// The general number text of a float in the C locale: at most 7 significant
// digits, trailing zeros dropped, scientific with an upper-case E below 1e-4
// and from 1e7 on.
void AppendNumber(std::string& out, float value)
{
    char buffer[48];
    const auto [stop, error] = std::to_chars(buffer, buffer + sizeof(buffer), value, std::chars_format::general, 7);
    for (char* c = buffer; c != stop; ++c)
        out += *c == 'e' ? 'E' : *c;
}

void ParseInto(JsonNode& node, std::string_view text, int32_t depth);

// Cuts a container's text into members at depth 0 outside quotes.
void ParseContainer(JsonNode& node, std::string_view text, int32_t depth)
{
    if (text.size() < 2)
        return;
    size_t lastCut = 0;
    int32_t nesting = 0;
    bool inQuotes = false;
    bool keyTaken = false;
    auto member = [&](size_t stop) {
        auto value = std::make_shared<JsonNode>();
        ParseInto(*value, text.substr(lastCut + 1, stop - lastCut - 1), depth + 1);
        node.values.push_back(std::move(value));
    };
    for (size_t at = 1; at < text.size(); ++at)
    {
        const char c = text[at];
        if (c == '"')
            inQuotes = !inQuotes;
        if (c == '[' || c == '{')
            ++nesting;
        if (!inQuotes && nesting == 0)
        {
            if (c == ':' && !keyTaken)
            {
                if (at >= lastCut + 3)
                    node.keys.emplace_back(text.substr(lastCut + 2, at - lastCut - 3));
                else
                    LogMessage("JsonNode: a member name could not be cut at position " + std::to_string(at) +
                               " of a text of length " + std::to_string(text.size()) + ": " + std::string(text));
                keyTaken = true;
                lastCut = at;
            }
            else if (c == ',')
            {
                member(at);
                keyTaken = false;
                lastCut = at;
            }
            else if (c == ']' || c == '}')
                member(at);
        }
        if (c == ']' || c == '}')
            --nesting;
    }
}

void ParseInto(JsonNode& node, std::string_view text, int32_t depth)
{
    if (text.empty())
        return;
    if (EqualsIgnoringCase(text, "true") || EqualsIgnoringCase(text, "false"))
    {
        node.type = JsonNode::Bool;
        node.boolValue = text.size() == 4;
        return;
    }
    if (text == "null")
        return;
    if (text[0] == '"')
    {
        if (text.size() < 2)
            RaiseScriptError("ArgumentException", "JsonNode: a string of a lone quote cannot be read");
        node.type = JsonNode::String;
        node.stringValue.assign(text.substr(1, text.size() - 2));
        return;
    }
    float number = 0.0f;
    switch (ReadNumber(text, number))
    {
    case NumberRead::Read:
        node.type = JsonNode::Number;
        node.numberValue = number;
        return;
    case NumberRead::TooLarge:
        RaiseScriptError("OverflowException", "JsonNode: the number " + std::string(text) + " is too large for a float");
    case NumberRead::NotANumber:
        break;
    }
    if (text[0] != '[' && text[0] != '{')
    {
        LogWarning(kUnreadable + std::string(text));
        return;
    }
    if (depth > kMaxParseDepth)
    {
        LogWarning(kTooDeep);
        return;
    }
    node.type = text[0] == '[' ? JsonNode::Array : JsonNode::Object;
    ParseContainer(node, text, depth);
}

}  // namespace

JsonNode::JsonNode(const StringMap& members) : type(Object)
{
    for (const auto& [key, value] : members)
    {
        auto node = std::make_shared<JsonNode>(String);
        node->stringValue = value;
        keys.push_back(key);
        values.push_back(std::move(node));
    }
}

JsonNode::Ref JsonNode::Parse(const char* text)
{
    return text == nullptr ? NewNull() : Parse(std::string_view(text));
}

JsonNode::Ref JsonNode::Parse(std::string_view text)
{
    auto node = NewNull();
    ParseInto(*node, Cleaned(text), 1);
    return node;
}

std::string JsonNode::LoadText(const std::string& resourcePath)
{
    OrvaneEngine::Object* found = OrvaneEngine::Resources::Load(ScriptString::NewUtf8(resourcePath.c_str()),
                                                                ScriptCasts::TypeOf<OrvaneEngine::TextAsset>());
    auto* asset = static_cast<OrvaneEngine::TextAsset*>(found);
    if (!OrvaneEngine::Object::op_Implicit(asset))
    {
        LogWarning(resourcePath + " is not a text asset of the resources");
        return std::string();
    }
    return JoinWithoutComments(Utf8(asset->get_text()));
}

std::string JsonNode::JoinWithoutComments(std::string_view text)
{
    std::string out;
    out.reserve(text.size());
    size_t start = 0;
    while (start <= text.size())
    {
        size_t stop = text.find_first_of("\r\n", start);
        if (stop == std::string_view::npos)
            stop = text.size();
        const std::string_view line = text.substr(start, stop - start);
        if (!(line.size() >= 3 && line[0] == '/' && line[1] == '/'))
            out += line;
        if (stop == text.size())
            break;
        start = stop + (text[stop] == '\r' && stop + 1 < text.size() && text[stop + 1] == '\n' ? 2 : 1);
    }
    return out;
}

void JsonNode::BecomeArray()
{
    if (type == Array)
        return;
    type = Array;
    LogWarning(kBecameArray);
}

void JsonNode::BecomeObject()
{
    if (type == Object)
        return;
    type = Object;
    LogWarning(kBecameObject);
}

void JsonNode::Add(const Ref& node)
{
    if (node == nullptr)
        return;
    BecomeArray();
    values.push_back(node);
}

void JsonNode::Add(bool value) { Add(std::make_shared<JsonNode>(value)); }
void JsonNode::Add(float value) { Add(std::make_shared<JsonNode>(value)); }
void JsonNode::Add(int32_t value) { Add(std::make_shared<JsonNode>(static_cast<float>(value))); }

void JsonNode::AddField(const std::string& name, const Ref& node)
{
    if (node == nullptr)
        return;
    BecomeObject();
    keys.push_back(name);
    values.push_back(node);
}

void JsonNode::AddField(const std::string& name, bool value) { AddField(name, std::make_shared<JsonNode>(value)); }
void JsonNode::AddField(const std::string& name, float value) { AddField(name, std::make_shared<JsonNode>(value)); }
void JsonNode::AddField(const std::string& name, int32_t value)
{
    AddField(name, std::make_shared<JsonNode>(static_cast<float>(value)));
}
void JsonNode::AddField(const std::string& name, const std::string& value)
{
    auto node = std::make_shared<JsonNode>(String);
    node->stringValue = value;
    AddField(name, node);
}

void JsonNode::SetField(const std::string& name, const Ref& node)
{
    if (HasField(name))
    {
        const Ref replaced = GetField(name);
        for (auto it = values.begin(); it != values.end(); ++it)
            if (*it == replaced)
            {
                values.erase(it);
                break;
            }
        for (auto it = keys.begin(); it != keys.end(); ++it)
            if (*it == name)
            {
                keys.erase(it);
                break;
            }
    }
    AddField(name, node);
}

void JsonNode::Clear()
{
    type = Null;
    values.clear();
    keys.clear();
    stringValue.clear();
    numberValue = 0.0f;
    boolValue = false;
}

bool JsonNode::HasField(const std::string& name) const
{
    if (type != Object)
        return false;
    for (const std::string& key : keys)
        if (key == name)
            return true;
    return false;
}

JsonNode::Ref JsonNode::GetField(const std::string& name) const
{
    if (type != Object)
        return nullptr;
    // A key past the values (only built by hand) has no member.
    for (size_t i = 0; i < keys.size() && i < values.size(); ++i)
        if (keys[i] == name)
            return values[i];
    return nullptr;
}

JsonNode::Ref JsonNode::At(int32_t index) const
{
    if (index < 0 || static_cast<size_t>(index) >= values.size())
        RaiseScriptError("IndexOutOfRangeException", "JsonNode: element " + std::to_string(index) + " of " +
                                                         std::to_string(values.size()) + " does not exist");
    return values[static_cast<size_t>(index)];
}

std::string JsonNode::Print(int32_t depth) const
{
    std::string out;
    PrintTo(out, depth);
    return out;
}

void JsonNode::PrintTo(std::string& out, int32_t depth) const
{
    if (depth > kMaxPrintDepth)
    {
        LogMessage(kPrintTooDeep);
        return;
    }
    switch (type)
    {
    case Null:
        out += "null";
        return;
    case String:
        out += '"';
        out += stringValue;
        out += '"';
        return;
    case Number:
        AppendNumber(out, numberValue);
        return;
    case Bool:
        out += boolValue ? "true" : "false";
        return;
    case Object:
    case Array:
        break;
    default:
        return;
    }
    const bool object = type == Object;
    // Only members with a value are printed, and of an object only those with
    // a name; a container left without any prints as an empty one.
    const size_t printable = object ? std::min(keys.size(), values.size()) : values.size();
    const size_t start = out.size();
    out += object ? '{' : '[';
    out += '\n';
    bool any = false;
    for (size_t i = 0; i < printable; ++i)
    {
        if (values[i] == nullptr)
            continue;
        any = true;
        out.append(static_cast<size_t>(depth) + 2, kIndent);
        if (object)
        {
            out += '"';
            out += keys[i];
            out += "\":";
        }
        values[i]->PrintTo(out, depth + 2);
        out += ",\n";
    }
    if (!any)
    {
        out.resize(start);
        if (object)
            out += "null";
        return;
    }
    out.resize(out.size() - 2);
    out += object ? '}' : ']';
}

JsonNode::Ref JsonNode::Copy() const { return Parse(std::string_view(Print(0))); }

void JsonNode::Merge(const Ref& other)
{
    if (other == nullptr)
        RaiseScriptError("NullReferenceException", "JsonNode: nothing to merge");
    // This node as a left side that is not owned elsewhere: members are added
    // to it in place.
    Ref self(Ref(), this);
    MergeRecursive(self, other);
}

void JsonNode::MergeRecursive(const Ref& left, const Ref& right)
{
    if (left == nullptr || right == nullptr || right->type != Object)
        return;
    // Copies: merging a node into itself changes the lists under the loop.
    const std::vector<std::string> rightKeys = right->keys;
    const std::vector<Ref> rightValues = right->values;
    for (size_t i = 0; i < rightKeys.size() && i < rightValues.size(); ++i)
    {
        const std::string& key = rightKeys[i];
        const Ref& value = rightValues[i];
        if (value == nullptr)
            continue;
        if (value->type == Object || value->type == Array)
        {
            if (left->HasField(key))
                MergeRecursive(left->GetField(key), value);
            else
                left->AddField(key, value);
        }
        else if (left->HasField(key))
            left->SetField(key, value);
        else
            left->AddField(key, value);
    }
}

std::optional<JsonNode::StringMap> JsonNode::ToStringMap() const
{
    if (type != Object)
    {
        LogWarning(kNotAnObjectMap);
        return std::nullopt;
    }
    StringMap map;
    for (size_t i = 0; i < keys.size() && i < values.size(); ++i)
    {
        const JsonNode* value = values[i].get();
        std::string text;
        if (value != nullptr && value->type == String)
            text = value->stringValue;
        else if (value != nullptr && value->type == Number)
            AppendNumber(text, value->numberValue);
        else if (value != nullptr && value->type == Bool)
            text = value->boolValue ? "True" : "False";
        else
        {
            LogWarning("JsonNode: the member \"" + keys[i] + "\" is not a string, number or boolean and is left out");
            continue;
        }
        map.emplace(keys[i], std::move(text));
    }
    return map;
}

}  // namespace Racing
