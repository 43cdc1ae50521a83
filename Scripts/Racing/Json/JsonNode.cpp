#include "Scripts/Racing/Json/JsonNode.h"

#include <charconv>
#include <cmath>
#include <limits>
#include <utility>

#include "ScriptRuntime/ScriptCasts.h"
#include "Scripts/EngineApi/Resources.h"
#include "Scripts/EngineApi/TextAsset.h"
#include "Scripts/Racing/Race/ScriptErrors.h"

namespace Racing {

namespace {

constexpr char kIndent = '\t';
// Containers nested deeper than this parse as Null.
constexpr int32_t kMaxParseDepth = 500;
// The most of a text that a message about a container quotes.
constexpr size_t kMaxQuoted = 256;
// Printing stops below this depth (two per nesting level).
constexpr int32_t kMaxPrintDepth = 1000;

constexpr const char* kBecameArray = "JsonNode: a node that was not an array became one to take an element";
constexpr const char* kBecameObject = "JsonNode: a node that was not an object became one to take a member";
constexpr const char* kUnreadable = "JsonNode: unreadable text, read as null: ";
constexpr const char* kTooDeep = "JsonNode: text nested deeper than 500 levels, read as null";
constexpr const char* kIgnoredAfterClose = "JsonNode: text after a closing bracket, ignored: ";
constexpr const char* kUnclosed = "JsonNode: text ends inside an unclosed bracket, its unfinished members are dropped";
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

// A member that is no container: true or false in any case, null, a string
// (the text between its first and last character), a number, or a text that
// cannot be read. A text that starts with a bracket gets here only when the
// cutting pass left it whole for being nested too deep.
void ReadLiteral(JsonNode& node, std::string_view text)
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
        LogWarning(kUnreadable + std::string(text));
    else
        LogWarning(kTooDeep);
}

constexpr size_t kNone = std::string_view::npos;

// Where a container's text is cut at its nesting depth 0 outside quotes: at a
// colon that ends a member name, or at a comma or the closing bracket that
// ends a member value.
struct Cut {
    size_t at = 0;
    // For a value that starts with a bracket, the container it is (an index
    // into Outline::containers); kNone for any other.
    size_t child = kNone;
    bool key = false;
};

// A container found by the cutting pass.
struct ContainerSpan {
    size_t open = 0;
    // The closing bracket it ends at; kNone when the text ends first.
    size_t close = kNone;
    // Its cuts, in text order: Outline::cuts[firstCut .. firstCut + cutCount - 1].
    size_t firstCut = 0;
    size_t cutCount = 0;
};

// The containers of a text that starts with a bracket; the first is the
// text's own.
struct Outline {
    std::vector<ContainerSpan> containers;
    std::vector<Cut> cuts;
};

// Finds the containers of a text and their cuts in one pass over it, every
// character read once. Brackets count for nesting inside quotes too. A
// container ends at the first closing bracket at its depth 0; one outside
// quotes also ends its last member. A member that starts with a bracket is a
// container of its own, down to kMaxParseDepth levels; below that it stays
// one piece of text. Nothing is read or logged here: a member that starts
// with a bracket can still turn out to be a name, which is never read.
class Cutter {
public:
    explicit Cutter(std::string_view text) : text_(text) {}
    // The text must start with a bracket.
    Outline Run();

private:
    // A container whose closing bracket is not reached yet.
    struct OpenContainer {
        size_t container = 0;
        size_t lastCut = 0;
        // The container that the current member starts with, while it is
        // not known whether the member is a name or a value.
        size_t startingChild = kNone;
        bool keyTaken = false;
        std::vector<Cut> cuts;
    };

    void Step(size_t at);
    void OpenBracket(size_t at);
    void CloseBracket(size_t at);
    void CutAt(size_t at, bool key);
    size_t Open(size_t at);
    void Close(size_t at);
    // Outside quotes and outside brackets opened within the current member.
    bool AtMemberDepth() const { return innerBrackets_ == 0 && !inQuotes_; }
    OpenContainer& Innermost() { return open_[openCount_ - 1]; }

    std::string_view text_;
    Outline outline_;
    // The open containers, outermost first; entries past openCount_ are kept
    // for the capacity of their cut lists.
    std::vector<OpenContainer> open_;
    size_t openCount_ = 0;
    // Brackets opened inside the innermost container's current member and
    // not closed yet (those of a text that is no container).
    size_t innerBrackets_ = 0;
    bool inQuotes_ = false;
};

Outline Cutter::Run()
{
    Open(0);
    for (size_t at = 1; at < text_.size() && openCount_ > 0; ++at)
        Step(at);
    while (openCount_ > 0)
        Close(kNone);
    return std::move(outline_);
}

void Cutter::Step(size_t at)
{
    switch (text_[at])
    {
    case '"':
        inQuotes_ = !inQuotes_;
        break;
    case '[':
    case '{':
        OpenBracket(at);
        break;
    case ']':
    case '}':
        CloseBracket(at);
        break;
    case ':':
        if (AtMemberDepth() && !Innermost().keyTaken)
            CutAt(at, true);
        break;
    case ',':
        if (AtMemberDepth())
            CutAt(at, false);
        break;
    default:
        break;
    }
}

void Cutter::OpenBracket(size_t at)
{
    const bool memberStart = innerBrackets_ == 0 && at == Innermost().lastCut + 1;
    if (memberStart && openCount_ < static_cast<size_t>(kMaxParseDepth))
    {
        const size_t child = Open(at);
        open_[openCount_ - 2].startingChild = child;  // the container the child opened in
    }
    else
        ++innerBrackets_;
}

void Cutter::CloseBracket(size_t at)
{
    if (innerBrackets_ > 0)
    {
        --innerBrackets_;
        return;
    }
    if (!inQuotes_)
        CutAt(at, false);
    Close(at);
}

void Cutter::CutAt(size_t at, bool key)
{
    OpenContainer& container = Innermost();
    container.cuts.push_back({at, key ? kNone : container.startingChild, key});
    container.startingChild = kNone;
    container.keyTaken = key;
    container.lastCut = at;
}

size_t Cutter::Open(size_t at)
{
    const size_t index = outline_.containers.size();
    outline_.containers.push_back({at});
    if (openCount_ == open_.size())
        open_.emplace_back();
    OpenContainer& container = open_[openCount_++];
    container.container = index;
    container.lastCut = at;
    container.startingChild = kNone;
    container.keyTaken = false;
    container.cuts.clear();
    return index;
}

void Cutter::Close(size_t at)
{
    OpenContainer& container = Innermost();
    ContainerSpan& span = outline_.containers[container.container];
    span.close = at;
    span.firstCut = outline_.cuts.size();
    span.cutCount = container.cuts.size();
    outline_.cuts.insert(outline_.cuts.end(), container.cuts.begin(), container.cuts.end());
    --openCount_;
}

// The text as a message quotes it: its start when it is long, so that the
// messages about the members of one large container do not each repeat it.
std::string Excerpt(std::string_view text)
{
    if (text.size() <= kMaxQuoted)
        return std::string(text);
    size_t length = kMaxQuoted;
    while (length > 0 && (static_cast<unsigned char>(text[length]) & 0xC0) == 0x80)
        --length;  // not inside a UTF-8 sequence
    return std::string(text.substr(0, length)) + "...";
}

// Text that the parser skips is reported unless it is white space.
void WarnOfIgnoredText(std::string_view text)
{
    for (const char c : text)
        if (!IsSpace(c))
        {
            LogWarning(kIgnoredAfterClose + Excerpt(text));
            return;
        }
}

// Builds the nodes of the containers that an outline found, logging in text
// order what cannot be read.
class Builder {
public:
    Builder(std::string_view text, const Outline& outline) : text_(text), outline_(outline) {}
    // Fills `node` with a container whose text (as its parent cut it) ends
    // before `end`.
    void Fill(JsonNode& node, size_t container, size_t end) const;

private:
    void TakeKey(JsonNode& node, const ContainerSpan& span, size_t end, size_t lastCut, size_t at) const;
    JsonNode::Ref Value(size_t lastCut, const Cut& cut) const;

    std::string_view text_;
    const Outline& outline_;
};

void Builder::Fill(JsonNode& node, size_t container, size_t end) const
{
    const ContainerSpan& span = outline_.containers[container];
    node.type = text_[span.open] == '[' ? JsonNode::Array : JsonNode::Object;
    size_t lastCut = span.open;
    for (size_t i = span.firstCut; i < span.firstCut + span.cutCount; ++i)
    {
        const Cut& cut = outline_.cuts[i];
        if (cut.key)
            TakeKey(node, span, end, lastCut, cut.at);
        else
            node.values.push_back(Value(lastCut, cut));
        lastCut = cut.at;
    }
}

// The name between the cut before it and the colon, less the character
// after that cut and the one before the colon (its quotes).
void Builder::TakeKey(JsonNode& node, const ContainerSpan& span, size_t end, size_t lastCut, size_t at) const
{
    if (at >= lastCut + 3)
    {
        node.keys.emplace_back(text_.substr(lastCut + 2, at - lastCut - 3));
        return;
    }
    const std::string_view text = text_.substr(span.open, end - span.open);
    LogMessage("JsonNode: a member name could not be cut at position " + std::to_string(at - span.open) +
               " of a text of length " + std::to_string(text.size()) + ": " + Excerpt(text));
}

JsonNode::Ref Builder::Value(size_t lastCut, const Cut& cut) const
{
    auto value = std::make_shared<JsonNode>();
    if (cut.child == kNone)
    {
        ReadLiteral(*value, text_.substr(lastCut + 1, cut.at - lastCut - 1));
        return value;
    }
    Fill(*value, cut.child, cut.at);
    // A container cut by its parent has been closed before that cut.
    const size_t close = outline_.containers[cut.child].close;
    WarnOfIgnoredText(text_.substr(close + 1, cut.at - close - 1));
    return value;
}

// The tree of a cleaned text.
void ParseCleaned(JsonNode& node, std::string_view text)
{
    if (text.empty() || (text[0] != '[' && text[0] != '{'))
    {
        ReadLiteral(node, text);
        return;
    }
    const Outline outline = Cutter(text).Run();
    Builder(text, outline).Fill(node, 0, text.size());
    const size_t close = outline.containers[0].close;
    if (close == kNone)
        LogWarning(kUnclosed);
    else
        WarnOfIgnoredText(text.substr(close + 1));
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
    ParseCleaned(*node, Cleaned(text));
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
