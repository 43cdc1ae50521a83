#pragma once

#include "ScriptRuntime/CoreLibrary.h"

namespace OrvaneEngine {

// Raised by the PlayerPrefs setters when the store refused the value.
class PrefsStoreException : public System::Exception {
public:
    // A new exception carrying the message (not yet raised).
    static PrefsStoreException* New(const char* message);
};

}  // namespace OrvaneEngine
