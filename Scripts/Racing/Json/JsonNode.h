#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace Racing {

// The race scripts' JSON tree, with its own small grammar: the parser first
// deletes the escape pairs backslash-n, -t and -r, the indentation unit (a
// tab), line feeds and backslashes from the whole text, then cuts containers
// at the commas and colons it finds at nesting depth 0 outside quotes, in one
// pass over the text. Brackets count for nesting inside quotes too. A
// container ends at the first closing bracket at its depth 0; what follows it
// up to the next cut of its parent (for the outermost, up to the end of the
// text) is ignored.
// Strings keep their text exactly (no escapes); numbers are 32-bit floats
// read and printed in the C locale. Printing a tree and parsing the text
// gives the tree back for the forms the printer writes.
//
// Nodes are shared by reference (JsonNode::Ref): adding, setting or merging
// inserts the very node, so one node can belong to several trees. An absent
// reference is a null Ref.
//
// Errors reach the caller as script exceptions: a string of a single quote
// ("System"."ArgumentException") and a number beyond the float range
// ("System"."OverflowException"). Unreadable text, nesting deeper than 500
// levels, ignored text other than white space, a text that ends inside a
// container and the conversions of Add and AddField log a warning, one for
// each. The messages about member names and ignored text quote only the
// start of a long text.
class JsonNode {
public:
    using Ref = std::shared_ptr<JsonNode>;
    using StringMap = std::map<std::string, std::string>;

    enum Type : int32_t { Null = 0, String = 1, Number = 2, Object = 3, Array = 4, Bool = 5 };

    Type type = Null;
    // Array elements; an object's member values, the i-th belonging to keys[i].
    std::vector<Ref> values;
    // An object's member names; duplicates are allowed, lookups take the first.
    std::vector<std::string> keys;
    std::string stringValue;
    float numberValue = 0.0f;
    bool boolValue = false;

    JsonNode() = default;
    explicit JsonNode(Type kind) : type(kind) {}
    explicit JsonNode(bool value) : type(Bool), boolValue(value) {}
    explicit JsonNode(float value) : type(Number), numberValue(value) {}
    // An object with a string member per entry, in the map's order.
    explicit JsonNode(const StringMap& members);

    static Ref NewNull() { return std::make_shared<JsonNode>(); }
    static Ref NewObject() { return std::make_shared<JsonNode>(Object); }
    static Ref NewArray() { return std::make_shared<JsonNode>(Array); }

    // The tree of a text, in time in proportion to its length; null text
    // gives a Null node.
    static Ref Parse(const char* text);
    static Ref Parse(std::string_view text);
    // The text asset at a resources path, prepared by JoinWithoutComments; a
    // missing asset logs a warning naming the path and gives "".
    static std::string LoadText(const std::string& resourcePath);
    // The lines of a text (broken at LF, CR or CR LF) joined without breaks,
    // with every comment line ("//" and at least one more character) dropped.
    static std::string JoinWithoutComments(std::string_view text);

    // ---- Building ----
    // Appends to an array (another kind becomes one, with a warning); an
    // absent node is ignored.
    void Add(const Ref& node);
    void Add(bool value);
    void Add(float value);
    void Add(int32_t value);
    void Add(const char*) = delete;
    // Appends a member (another kind becomes an object, with a warning); an
    // absent node is ignored.
    void AddField(const std::string& name, const Ref& node);
    void AddField(const std::string& name, bool value);
    void AddField(const std::string& name, float value);
    void AddField(const std::string& name, int32_t value);
    void AddField(const std::string& name, const std::string& value);
    void AddField(const std::string& name, const char* value) { AddField(name, std::string(value)); }
    // Replaces the first member of that name (moving it to the end) or adds one.
    void SetField(const std::string& name, const Ref& node);
    // Back to an empty Null node.
    void Clear();

    // ---- Reading ----
    bool HasField(const std::string& name) const;
    // The first member of that name; null when there is none or this is no object.
    Ref GetField(const std::string& name) const;
    Ref operator[](const std::string& name) const { return GetField(name); }
    // The element at the index; outside 0 .. count - 1 raises
    // "System"."IndexOutOfRangeException".
    Ref At(int32_t index) const;
    // The indented text of the tree (members two units per level deep).
    std::string Print(int32_t depth = 0) const;
    std::string ToString() const { return Print(0); }
    // A deep copy, made through the printed text.
    Ref Copy() const;
    // Merges other's members into this node (see MergeRecursive); other must
    // be present.
    void Merge(const Ref& other);
    // Adds right's members to left by reference: objects and arrays recurse
    // into an existing member of the same name (so arrays are never
    // combined), other kinds replace it.
    static void MergeRecursive(const Ref& left, const Ref& right);
    // The members as texts: strings as they are, numbers as printed, booleans
    // as "True" or "False". Other kinds are skipped with a warning; a repeated
    // name keeps its first value. No map (and a warning) for a non-object.
    std::optional<StringMap> ToStringMap() const;

private:
    void PrintTo(std::string& out, int32_t depth) const;
    void BecomeArray();
    void BecomeObject();
};

}  // namespace Racing
