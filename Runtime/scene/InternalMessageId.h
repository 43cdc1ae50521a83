#pragma once

#include <cstdint>

// Options of an internal message.
enum InternalMessageOptions : int32_t {
    // Delivered to script components (forwarded to a script method of the same name).
    kMessageToScripts = 0x1,
    // Kept out of the registry: no index, no handler, never sent.
    kMessageNotRegistered = 0x2,
    // Not delivered to script components that are disabled.
    kMessageSkipDisabledScripts = 0x4,
};

// One named internal message. Every instance is a static object that links
// itself, in declaration order, into the process-wide declaration list when the
// program starts; the message registry assigns the index.
class InternalMessageId {
public:
    InternalMessageId(const char* name, int32_t options, int32_t parameterType,
                      const char* scriptParameterTypeName = nullptr);
    InternalMessageId(const InternalMessageId&) = delete;
    InternalMessageId& operator=(const InternalMessageId&) = delete;

    const char* name;
    // Script-side type of an int payload; null for most messages.
    const char* scriptParameterTypeName;
    // Position in the registry's message list; -1 until built and for messages
    // kept out of it.
    int32_t index = -1;
    // Payload kind every handler must accept.
    int32_t parameterType;
    int32_t options;

    // The declaration list, oldest first.
    static InternalMessageId* FirstDeclaration();
    InternalMessageId* NextDeclaration() const { return m_Next; }

private:
    InternalMessageId* m_Next = nullptr;
};

// A copy of a registered declaration as the registry lists it.
struct InternalMessageInfo {
    const char* name = nullptr;
    const char* scriptParameterTypeName = nullptr;
    int32_t index = -1;
    int32_t parameterType = 0;
    int32_t options = 0;
};
