/*
 * Runs a NetworkManager, and on request a MasterServerInterface, inside a small scene where the
 * test controls the clock and the interface list and can read back the events sent. Events, time
 * and interfaces live in function statics that outlast a test, so SetUp resets them before it
 * installs the two sources, starts the scene runtime and creates the manager. The managers advance
 * only when a test pumps them, and the conditions given to PumpUntil usually look at the recorded
 * events, the log or the managers. TearDown quits the managers first and removes the sources last.
 */
#pragma once

// A scene that hears the multiplayer events, the managers of slots 13 and 14,
// a wall clock and interface list the test sets, and bounded pumps.
#include <arpa/inet.h>
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <initializer_list>
#include <string>
#include <thread>
#include <vector>

#include "Runtime/core/managers/ManagerSlotTable.h"
#include "Runtime/network/InterfaceAddresses.h"
#include "Runtime/network/MasterServerInterface.h"
#include "Runtime/network/NetworkManager.h"
#include "Runtime/network/NetworkWallClock.h"
#include "Runtime/scene/InternalMessages.h"
#include "Runtime/scene/MessagePayload.h"
#include "tests/LogRecorder.h"
#include "tests/network/PeerTestSupport.h"
#include "tests/scene/GameObjectTestSupport.h"

namespace SessionTest {

// The events that reached the scene, as "name value".
inline std::vector<std::string>& Events()
{
    // A static inside an inline function is one object for the whole program, so every test source
    // that includes this header shares the list.
    static std::vector<std::string> events;
    return events;
}

inline void RecordEvent(Object*, int32_t index, MessagePayload& payload)
{
    std::string text = MessageRegistryInstance()->GetMessageName(index);
    // Only an int payload adds a value; an event without one is recorded as its bare name.
    if (payload.type == kPayloadInt)
        text += " " + std::to_string(payload.value.intValue);
    Events().push_back(text);
}

// Compares the whole text, so an event with an int is found only when its value is given too.
inline int EventCount(const std::string& event)
{
    int count = 0;
    for (const std::string& text : Events())
        count += text == event ? 1 : 0;
    return count;
}

inline bool Logged(const std::string& text)
{
    for (const LoggedEntry& entry : LogRecorder::Entries()) {
        if (entry.message == text)
            return true;
    }
    return false;
}

inline bool LoggedStart(const std::string& start)
{
    for (const LoggedEntry& entry : LogRecorder::Entries()) {
        // compare stops at the end of a shorter message, which then simply does not match.
        if (entry.message.compare(0, start.size(), start) == 0)
            return true;
    }
    return false;
}

// The wall clock, stepped by the test (it starts at a million seconds).
inline double& WallSeconds()
{
    static double seconds = 0.0;
    return seconds;
}
inline double ReadWallSeconds() { return WallSeconds(); }

// The interfaces the device is said to have.
inline std::vector<InterfaceEntry>& Interfaces()
{
    static std::vector<InterfaceEntry> entries;
    return entries;
}
inline bool ListInterfaces(std::vector<InterfaceEntry>& entries, int&)
{
    // Hands out a copy and always reports success; the int is left untouched.
    entries = Interfaces();
    return true;
}
inline InterfaceEntry IPv4Interface(const char* name, const char* dotted, bool up = true)
{
    InterfaceEntry entry;
    entry.name = name;
    entry.hasAddress = true;
    entry.up = up;
    entry.family = AF_INET;
    inet_pton(AF_INET, dotted, &entry.address);
    return entry;
}

class SessionFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        Events().clear();
        WallSeconds() = 1000000.0;
        // Both sources are in place before the manager exists, so it cannot pick up the real clock
        // or the device's own interfaces.
        SetNetworkWallClockSource(&ReadWallSeconds);
        Interfaces() = {IPv4Interface("lo", "127.0.0.1"), IPv4Interface("eth0", "192.168.1.20")};
        SetInterfaceListSource(&ListInterfaces);
        StartSceneRuntime([] {
            // The handlers must be registered with the payload type each message carries: none for
            // kOnConnectedToServer, an int for the others.
            for (const InternalMessageId* message :
                 {&kOnServerInitialized, &kOnPlayerConnected, &kOnConnectedToServer, &kOnPlayerDisconnected,
                  &kOnDisconnectedFromServer, &kOnFailedToConnect, &kOnFailedToConnectToMasterServer,
                  &kOnDisconnectedFromMasterServer, &kOnMasterServerEvent})
                RegisterMessageHandler(RecordingComponent::kClassID, *message, &RecordEvent,
                                       message == &kOnConnectedToServer ? 0 : kPayloadInt);
        });
        MakeGameObject("listener");
        manager = CreateSceneObject<NetworkManager>(ClassIDs::NetworkManager);
        // A failed assertion leaves SetUp here, before a null manager could be put in the slot.
        ASSERT_NE(manager, nullptr);
        GetManagerSlotTable().SetManager(kNetworkManagerSlot, manager);
    }

    void TearDown() override
    {
        // No peer's thread outlives the test.
        if (masterServer != nullptr)
            masterServer->NetworkOnApplicationQuit();
        // Quits while the test's clock and interfaces are still installed, so whatever is read on
        // the way out still comes from the test.
        manager->NetworkOnApplicationQuit();
        SetNetworkWallClockSource(nullptr);
        SetInterfaceListSource(nullptr);
    }

    // Optional: until it is called masterServer stays null, and Pump and TearDown pass over it.
    MasterServerInterface* InstallMasterServerInterface()
    {
        masterServer = CreateSceneObject<MasterServerInterface>(ClassIDs::MasterServerInterface);
        GetManagerSlotTable().SetManager(kMasterServerInterfaceSlot, masterServer);
        return masterServer;
    }

    // Runs the updates of the managers (and the extra steps) until the
    // condition holds; false at the deadline.
    bool PumpUntil(const std::function<bool()>& condition, int timeoutMs = 5000,
                   std::initializer_list<NetworkManager*> others = {})
    {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
        while (std::chrono::steady_clock::now() < deadline) {
            // Pumps before it asks, so a condition that already holds still costs one round of
            // updates. With a timeout of 0 the condition may never be asked and the result is
            // false.
            Pump(others);
            if (condition())
                return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return false;
    }

    void PumpFor(int milliseconds, std::initializer_list<NetworkManager*> others = {})
    {
        // The condition never holds, so this runs for the full time, and the false it ends with
        // means nothing.
        PumpUntil([] { return false; }, milliseconds, others);
    }

    void Pump(std::initializer_list<NetworkManager*> others = {})
    {
        manager->NetworkUpdate();
        if (masterServer != nullptr)
            masterServer->NetworkUpdate();
        // Further managers are updated last. TearDown does not know them, so a test that creates
        // some has to quit them itself.
        for (NetworkManager* other : others)
            other->NetworkUpdate();
    }

    // A packet as a peer would hand it out.
    static Net::Packet MakePacket(std::vector<uint8_t>& bytes, const Net::SystemAddress& sender)
    {
        Net::Packet packet;
        packet.systemAddress = sender;
        // The packet points into the caller's vector, which must outlive it and must not be
        // resized meanwhile.
        packet.data = bytes.data();
        packet.length = static_cast<uint32_t>(bytes.size());
        packet.bitSize = packet.length * 8;
        return packet;
    }

    NetworkManager* manager = nullptr;
    MasterServerInterface* masterServer = nullptr;
    // As a member it exists from before SetUp until after TearDown, so what both of them log falls
    // within its lifetime.
    LogRecorder log;
};

}  // namespace SessionTest
