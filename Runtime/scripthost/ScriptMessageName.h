#pragma once

#include <cstddef>
#include <string>

class ScriptString;

// A message's method name from a script string, as UTF-8 for the name-based
// sends: a short name is encoded into the object's own buffer, so that a send
// allocates nothing; a longer one into a string. Null gives "".
class ScriptMessageName {
public:
    explicit ScriptMessageName(ScriptString* name);
    ScriptMessageName(const ScriptMessageName&) = delete;
    ScriptMessageName& operator=(const ScriptMessageName&) = delete;

    const char* c_str() const { return m_Text; }

private:
    // UTF-8 takes at most 3 bytes a UTF-16 unit, and a terminating zero.
    static constexpr size_t kInlineUnits = 42;
    char m_Inline[kInlineUnits * 3 + 1];
    std::string m_Long;
    const char* m_Text = m_Inline;
};
