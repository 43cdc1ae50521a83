#pragma once

// The runtime's one application domain (the root domain).
class ScriptDomain {
public:
    const char* Name() const { return "Orvane Root Domain"; }
};
