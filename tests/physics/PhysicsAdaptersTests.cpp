/*
 * Checks the two objects that the physics kit is given when its SDK is created: an error stream
 * that turns the kit's reports into log entries, and an allocator that draws on the heap of the
 * Physics memory label. The stream is called directly and also by way of a call that the kit
 * refuses, with LogCapture holding the resulting entries and console text. The allocator test
 * compares the heap's size before and after its blocks.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "Platform/PhysicsKit/NxPhysicsSDK.h"
#include "Runtime/core/memory/AllocationManager.h"
#include "Runtime/core/memory/BaseAllocator.h"
#include "Runtime/physics/ErrorStream.h"
#include "Runtime/physics/NovodexAllocator.h"
#include "core/memory/LogCapture.h"

namespace {

TEST(ErrorStream, DropsCode206AndLogsEveryOtherErrorOnce)
{
    LogCapture log;
    GetErrorStream().reportError(206, "dropped", "Kit.cpp", 10);
    EXPECT_TRUE(LogCapture::Entries().empty());
    for (int code : {1, 2, 4})
        GetErrorStream().reportError(code, ("kit error " + std::to_string(code)).c_str(), "Kit.cpp", 20 + code);
    ASSERT_EQ(LogCapture::Entries().size(), 3u);
    for (const auto& entry : LogCapture::Entries())
        EXPECT_EQ(entry.type, LogType::Error);
    EXPECT_EQ(LogCapture::Entries()[1].message, "kit error 2");
    ASSERT_EQ(LogCapture::Console().size(), 3u);
    EXPECT_NE(LogCapture::Console()[2].find("kit error 4"), std::string::npos);
    EXPECT_NE(LogCapture::Console()[2].find("(Filename: Kit.cpp Line: 24)"), std::string::npos);
}

TEST(ErrorStream, AssertionsAreLoggedOnceAndTheKitCarriesOn)
{
    LogCapture log;
    EXPECT_EQ(GetErrorStream().reportAssertViolation("kit assertion", "Kit.cpp", 7), NxAssertContinue);
    ASSERT_EQ(LogCapture::Entries().size(), 1u);
    EXPECT_EQ(LogCapture::Entries()[0].type, LogType::Assert);
    GetErrorStream().print("kit text");
    ASSERT_EQ(LogCapture::Entries().size(), 2u);
    EXPECT_EQ(LogCapture::Entries()[1].type, LogType::Log);
    // print() takes text alone, so the file name is empty and two spaces stand before "Line".
    EXPECT_NE(LogCapture::Console()[1].find("(Filename:  Line: 156)"), std::string::npos);
}

TEST(ErrorStream, CarriesTheKitsRefusalsIntoTheLog)
{
    LogCapture log;
    NxPhysicsSDK* sdk = NxCreatePhysicsSDK(kNxPhysicsSDKVersion, &GetNovodexAllocator(), &GetErrorStream(), {}, nullptr);
    ASSERT_NE(sdk, nullptr);
    NxScene* scene = sdk->createScene({});
    NxBoxShapeDesc shape;
    NxBodyDesc body;
    body.mass = 1.0f;
    body.flags = NxBodyKinematic;
    NxActorDesc desc;
    desc.body = &body;
    desc.shapes.push_back(&shape);
    scene->createActor(desc)->setLinearVelocity({1, 0, 0});
    // Releasing the SDK before counting means that an error raised during the release would also
    // break the single expected entry.
    NxReleasePhysicsSDK(sdk);
    ASSERT_EQ(LogCapture::Entries().size(), 1u);
    EXPECT_EQ(LogCapture::Entries()[0].type, LogType::Error);
    EXPECT_NE(LogCapture::Entries()[0].message.find("kinematic"), std::string::npos);
}

TEST(NovodexAllocator, ServesEveryRequestFromThePhysicsLabelsHeap)
{
    AllocationManager& manager = GetAllocationManager();
    manager.ThreadInitialize();
    BaseAllocator* physics = manager.GetAllocator(MemoryLabel::Physics);
    ASSERT_NE(physics, nullptr);
    NovodexAllocator& allocator = GetNovodexAllocator();
    // A baseline instead of zero, since the heap may already hold other blocks.
    const size_t before = physics->GetAllocatedMemorySize();
    void* blocks[] = {allocator.malloc(24), allocator.malloc(40, 3), allocator.mallocDebug(56, "Kit.cpp", 1),
                      allocator.mallocDebug(72, "Kit.cpp", 2, "Shape", 5)};
    for (void* block : blocks) {
        ASSERT_NE(block, nullptr);
        EXPECT_EQ(reinterpret_cast<uintptr_t>(block) % 16, 0u);
        EXPECT_EQ(manager.GetAllocatorContaining(block), physics);
    }
    // The sum is 192 bytes; the heap may grow by more, as allocators can add headers and padding.
    EXPECT_GE(physics->GetAllocatedMemorySize(), before + 24 + 40 + 56 + 72);
    std::memset(blocks[0], 0x5A, 24);
    // Growing may move the block, so the new address replaces the old one for the freeing loop
    // below. Byte 23 is the last of the 24 filled above.
    blocks[0] = allocator.realloc(blocks[0], 4096);
    ASSERT_NE(blocks[0], nullptr);
    EXPECT_EQ(static_cast<unsigned char*>(blocks[0])[23], 0x5A);
    for (void* block : blocks)
        allocator.free(block);
    EXPECT_EQ(physics->GetAllocatedMemorySize(), before);
    manager.ThreadCleanup();
}

}  // namespace
