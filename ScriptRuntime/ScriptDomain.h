#pragma once

#include <string>

// The runtime's one application domain (the root domain).
class ScriptDomain {
public:
    const char* Name() const { return m_Name.c_str(); }
    // Names the root domain; the player's start-up does it before scripts run.
    void SetName(const char* name) { m_Name = name; }

private:
    std::string m_Name = "Orvane Root Domain";
};
