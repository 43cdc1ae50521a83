#pragma once

class InternalMessageId;

// The multiplayer events scripts hear of: the registered message sent to
// every active game object, with an int argument or none. Nothing is sent
// while no message registry exists.
void SendMessageToAll(const InternalMessageId& message, int value);
void SendMessageToAllWithoutArgument(const InternalMessageId& message);
