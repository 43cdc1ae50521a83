#pragma once

#include <cstdint>

class ScriptArray;
class ScriptObject;

// The arguments of one script call, kept on the caller's stack: up to ten,
// each recorded with its kind and the pointer the runtime receives for it
// (the address of the value for bool, int and float, kept in an inline cell;
// the object itself for strings, objects and arrays; the caller's own data
// for value-type pointers). Adding allocates nothing except a string's
// script string. Callers add at most kMaxArguments arguments.
class ScriptCallArgs {
public:
    static constexpr int kMaxArguments = 10;

    enum Kind : int32_t {
        kBool = 0,
        kInt = 1,
        kFloat = 2,
        kString = 3,
        kObject = 4,
        kValuePointer = 5,
        kArray = 6,
    };

    ScriptCallArgs();
    // Copies point their bool, int and float arguments at their own cells.
    ScriptCallArgs(const ScriptCallArgs& other);
    ScriptCallArgs& operator=(const ScriptCallArgs& other);

    void AddBool(bool value);
    void AddInt(int32_t value);
    void AddFloat(float value);
    // A new script string made from the UTF-8 text now ("" for null).
    void AddString(const char* text);
    void AddObject(ScriptObject* object);
    // The callee sees, and may write, the caller's data in place.
    void AddValuePointer(void* data);
    void AddArray(ScriptArray* array);

    int Count() const { return m_Count; }
    // Lowers the count (extra arguments are dropped); a larger count is ignored.
    void TrimTo(int count);
    // One pointer per argument, as ScriptApi::RuntimeInvoke takes them.
    void** Pointers() { return m_Pointers; }
    int32_t KindAt(int index) const { return m_Kinds[index]; }

private:
    void AddInline(uint32_t bits, Kind kind);
    void CopyFrom(const ScriptCallArgs& other);
    void AddPointer(void* pointer, Kind kind);

    uint32_t m_Inline[kMaxArguments];
    void* m_Pointers[kMaxArguments];
    int32_t m_Kinds[kMaxArguments];
    int32_t m_Count;
};
