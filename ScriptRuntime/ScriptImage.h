#pragma once

#include <string>
#include <vector>

class ScriptClass;

// The loaded form of one script assembly, named by its file name
// ("mscorlib.dll", "OrvaneEngine.dll", ...): the classes it defines.
class ScriptImage {
public:
    explicit ScriptImage(std::string name) : m_Name(std::move(name)) {}

    const char* Name() const { return m_Name.c_str(); }
    // Null when the image has no such class; "" is the empty namespace.
    ScriptClass* FindClass(const char* nameSpace, const char* name) const;
    const std::vector<ScriptClass*>& Classes() const { return m_Classes; }

private:
    friend class ScriptRuntime;
    std::string m_Name;
    std::vector<ScriptClass*> m_Classes;
};
