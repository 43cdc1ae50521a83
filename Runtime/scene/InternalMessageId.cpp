/*
 * Appends each declaration to a singly linked list as it is constructed, so a walk from the head
 * meets them in construction order.
 */
#include "Runtime/scene/InternalMessageId.h"

namespace {
// Constant-initialised, so declarations in any static initialiser may link in.
constinit InternalMessageId* s_First = nullptr;
constinit InternalMessageId* s_Last = nullptr;
}  // namespace

InternalMessageId::InternalMessageId(const char* messageName, int32_t messageOptions, int32_t messageParameterType,
                                     const char* scriptTypeName)
    : name(messageName), scriptParameterTypeName(scriptTypeName), parameterType(messageParameterType),
      options(messageOptions)
{
    // Without a tail the list is empty, so the new declaration becomes its head.
    if (s_Last == nullptr)
        s_First = this;
    else
        s_Last->m_Next = this;
    s_Last = this;
}

InternalMessageId* InternalMessageId::FirstDeclaration() { return s_First; }
