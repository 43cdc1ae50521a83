/*
 * Both functions build a payload on the stack, one holding the int and one default-constructed,
 * and hand it to the same broadcast, after a registry check that spares callers their own.
 */
#include "Runtime/network/NetworkBroadcast.h"

#include "Runtime/scene/GameObject.h"
#include "Runtime/scene/MessagePayload.h"
#include "Runtime/scene/MessageRegistry.h"

void SendMessageToAll(const InternalMessageId& message, int value)
{
    if (MessageRegistryInstance() == nullptr)
        return;
    MessagePayload payload = MessagePayload::FromInt(value);
    BroadcastToActiveGameObjects(message, payload);
}

void SendMessageToAllWithoutArgument(const InternalMessageId& message)
{
    if (MessageRegistryInstance() == nullptr)
        return;
    MessagePayload payload;
    BroadcastToActiveGameObjects(message, payload);
}
