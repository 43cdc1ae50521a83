/*
 * Checks the command stream that a GfxDeviceClient writes by playing the party that would normally
 * read it. The fixture makes a client on a caller-supplied block, answers its capability request
 * from a helper thread and leaves a reader standing at the first record after it. Tests then call
 * the client, publish what it wrote and consume the records in write order, each value with the
 * writer's size and alignment, because one wrong step puts the later checks out of step. Where a
 * client call waits for the reader, the reading runs on a second thread. Further tests query the
 * state the client keeps on its own side, such as matrices, active shaders and fences.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <functional>
#include <thread>
#include <vector>

#include "ConsoleCapture.h"
#include "Runtime/devices/ChannelAssigns.h"
#include "Runtime/devices/GpuProgramParameters.h"
#include "Runtime/devices/VBO.h"
#include "Runtime/devices/GraphicsCaps.h"
#include "Runtime/devices/threaded/GfxDeviceClient.h"
#include "Runtime/devices/threaded/ThreadedDisplayList.h"
#include "Runtime/shading/Pass.h"
#include "Runtime/shading/Program.h"

namespace {

// Size of the whole caller block, headers included. The data area is 40 bytes smaller, 65496
// bytes, and size limits such as "half the stream" are taken from that smaller number.
constexpr uint32_t kRing = 65536;

Matrix4x4f Identity()
{
    Matrix4x4f m;
    m.MakeIdentity();
    return m;
}

// The other party of a client made without a render thread: reads the ring
// in the writer's order and answers reply areas.
class TestReader {
public:
    // Keeps only a reference, so the stream has to outlive the reader.
    explicit TestReader(CommandStreamBuffer& stream) : m_Stream(stream) {}

    // An id takes 4 bytes on a 4-byte boundary. After a record that ends at an odd offset, this
    // read steps over the padding first.
    uint32_t Id() { return m_Stream.ReadValue<uint32_t>(); }
    // Copies the value out, so the result stays valid after the ring bytes are reused. The
    // alignment must be the one the writer used: 8 for pointers and 64-bit sizes, 1 for a lone
    // flag byte, 4 otherwise.
    template <class T>
    T Value(uint32_t alignment = 4)
    {
        T value;
        std::memcpy(&value, m_Stream.GetReadDataPointer(sizeof(T), alignment), sizeof(T));
        return value;
    }
    // Returns a pointer into the ring itself, not a copy. Use it before those bytes are released
    // and written over.
    const uint8_t* Bytes(uint32_t size, uint32_t alignment) { return static_cast<const uint8_t*>(m_Stream.GetReadDataPointer(size, alignment)); }
    // Comparing this with Written() tells whether every record written so far has been consumed.
    uint32_t Offset() const { return m_Stream.GetReaderHeader().position; }
    // Answers one reply request with the given bytes, in areas of the
    // requested capacity; returns the number of areas used.
    int AnswerReply(const std::vector<uint8_t>& reply)
    {
        // A request begins with its capacity. If a command id precedes the request, the caller
        // must already have read it.
        const auto capacity = static_cast<uint32_t>(m_Stream.ReadValue<int32_t>());
        size_t sent = 0;
        int areas = 0;
        // An area is a 4-byte length followed by the capacity rounded up to 4. A completely filled
        // area means that another one follows, so a reply that ends exactly at the capacity still
        // needs an empty area to finish it.
        for (;;) {
            // The reply travels against the usual direction: the reader writes into space that the
            // writer has reserved in the ring, hence the const_cast.
            auto* area = static_cast<uint8_t*>(const_cast<void*>(
                m_Stream.GetReadDataPointer(CommandStreamBuffer::AlignUp(capacity, 4) + 4, 4)));
            ++areas;
            const auto length = static_cast<int32_t>(std::min<size_t>(capacity, reply.size() - sent));
            if (length > 0)
                std::memcpy(area + 4, reply.data() + sent, static_cast<size_t>(length));
            sent += static_cast<size_t>(length);
            // The length goes in last, behind a fence and through an atomic store, so that a
            // client that sees the length also sees the bytes it counts.
            std::atomic_thread_fence(std::memory_order_seq_cst);
            std::atomic_ref<int32_t>(*reinterpret_cast<int32_t*>(area)).store(length);
            m_Stream.ReadReleaseData();
            // The length lies between 0 and the capacity, so the cast to unsigned cannot turn a
            // negative value into a large one.
            if (static_cast<uint32_t>(length) < capacity)
                return areas;
        }
    }

private:
    CommandStreamBuffer& m_Stream;
};

GraphicsCaps ReaderCaps()
{
    GraphicsCaps caps;
    caps.rendererName = "Reader renderer";
    caps.vendorName = "Reader vendor";
    // A 300-character string makes the serialized capabilities long, so the number of reply areas
    // depends on the capacity the client asks for. That is why AnswerCapabilities returns the
    // count.
    caps.driverVersion = std::string(300, 'v');
    caps.maxTexUnits = 4;
    caps.has3DTextures = true;
    caps.maxRenderTextureSize = 2048;
    return caps;
}

// Plays the other party of a client made on caller memory while the client
// waits for its capabilities: watches the writer's published position in the
// block, then answers through a view of the data area. Returns the areas used.
int AnswerCapabilities(uint8_t* block, uint32_t blockSize)
{
    // Two stream headers lie at the front of the block and the second is the writer's, so its
    // published position is found one header further on.
    const uint8_t* committed = block + sizeof(CommandStreamHeader) + offsetof(CommandStreamHeader, committedPosition);
    // Spins until the client publishes its request. This relies on the block being zero
    // beforehand: leftover bytes here would end the wait before there is anything to read.
    while (std::atomic_ref<uint32_t>(*reinterpret_cast<uint32_t*>(const_cast<uint8_t*>(committed))).load() == 0)
        std::this_thread::yield();
    // The view has a read position of its own. The client's stream still stands before the request
    // afterwards, and SetUp has to step over the same bytes again.
    CommandStreamBuffer view;
    view.CreateReadOnly(block + CommandStreamBuffer::kCallerHeaderBytes,
                        blockSize - CommandStreamBuffer::kCallerHeaderBytes);
    TestReader reader(view);
    EXPECT_EQ(reader.Id(), uint32_t(kGfxCmdReadCapabilities));
    LabeledArray<uint8_t> bytes{LabelAllocator<uint8_t>(MemoryLabel::GfxDevice)};
    SerializeGraphicsCaps(ReaderCaps(), bytes);
    return reader.AnswerReply(std::vector<uint8_t>(bytes.begin(), bytes.end()));
}

// A threaded client without a render thread on a 64 KiB caller block; the
// test reads its records after publishing them.
class ClientTest : public ::testing::Test {
protected:
    // The order matters: save the global capabilities before creating the client replaces them,
    // zero the block before the helper polls it, and start the helper before the creation, which
    // waits for the helper's answer.
    void SetUp() override
    {
        m_SavedCaps = GetGraphicsCaps();
        block.assign(kRing, 0);
        int areas = 0;
        std::thread other([&] { areas = AnswerCapabilities(block.data(), kRing); });
        client.reset(static_cast<GfxDeviceClient*>(
            CreateGfxDeviceClient(0, kClientThreaded | kClientNoRenderThread, kRing, block.data())));
        // The helper writes the area count, so it may be read only after the join.
        other.join();
        reader = std::make_unique<TestReader>(client->GetMainStream());
        // Step over the capability request.
        reader->Id();
        const auto capacity = static_cast<uint32_t>(client->GetMainStream().ReadValue<int32_t>());
        // Each area is 4 bytes of length plus the capacity. Reading with alignment 4 makes up for
        // a capacity that is not a multiple of 4.
        for (int i = 0; i < areas; ++i)
            reader->Bytes(capacity + 4, 4);
        // Gives the bytes of the request and its reply back to the writer, so a test starts with
        // the ring free for its own records.
        client->GetMainStream().ReadReleaseData();
        SetCurrentGfxDevice(client.get());
    }
    void TearDown() override
    {
        // The device stops being the current one before it is destroyed. The capabilities and the
        // threading mode are process-wide, so they are put back for the tests that follow.
        SetCurrentGfxDevice(nullptr);
        client.reset();
        GetGraphicsCaps() = m_SavedCaps;
        SetGfxThreadingMode(0);
    }
    // Publishes what the client wrote, so the reader may read it.
    TestReader& Read()
    {
        // The reader keeps its position between calls. A test that holds the returned reference
        // only needs to call Read() again to publish more records.
        client->GetMainStream().WriteSubmitData();
        return *reader;
    }
    // The writer's own position, which also counts records that are not published yet. An
    // unchanged value proves that a call wrote nothing.
    uint32_t Written() { return client->GetMainStream().GetWriterHeader().position; }

    // Holds the ring, headers included, so it must outlive the client. TearDown destroys the
    // client while this is still alive.
    std::vector<uint8_t> block;
    std::unique_ptr<GfxDeviceClient> client;
    std::unique_ptr<TestReader> reader;
    // The capabilities from before the client was made; TearDown writes them back.
    GraphicsCaps m_SavedCaps;
};

TEST_F(ClientTest, CapabilitiesComeFromTheOtherParty)
{
    EXPECT_EQ(GetGraphicsCaps().rendererName, "Reader renderer");
    EXPECT_EQ(GetGraphicsCaps().vendorName, "Reader vendor");
    EXPECT_EQ(GetGraphicsCaps().driverVersion, std::string(300, 'v'));
    EXPECT_EQ(GetGraphicsCaps().maxTexUnits, 4);
    EXPECT_TRUE(GetGraphicsCaps().has3DTextures);
    // Mode 1 belongs to a threaded client. The unthreaded client made further down reports 2.
    EXPECT_EQ(GetGfxThreadingMode(), 1);
    EXPECT_EQ(client->GetMainStream().GetMode(), CommandStreamMode::CallerMemory);
    EXPECT_EQ(client->GetMainStream().GetCurrentSize(), kRing - 40);
}

TEST_F(ClientTest, ReplyTakesASecondAreaOnlyAfterAFullOne)
{
    struct Case {
        size_t replyBytes;
        int areas;
    };
    // With areas of 8 bytes, 5 bytes fit in one short area, 8 bytes fill one and need an empty
    // second, 0 bytes take one empty area, and 20 bytes split into 8, 8 and 4.
    for (Case c : {Case{5, 1}, Case{8, 2}, Case{0, 1}, Case{20, 3}}) {
        std::vector<uint8_t> reply(c.replyBytes);
        for (size_t i = 0; i < reply.size(); ++i)
            reply[i] = static_cast<uint8_t>(i + 1);
        int areas = 0;
        LabeledArray<uint8_t> out{LabelAllocator<uint8_t>(MemoryLabel::GfxDevice)};
        // ReadReply waits for the answer, so the answering side has to run on another thread. No
        // id is read here, because ReadReply is called directly and the request starts with the
        // capacity.
        std::thread other([&] {
            areas = reader->AnswerReply(reply);
        });
        client->ReadReply(out, 8);
        other.join();
        EXPECT_EQ(areas, c.areas) << c.replyBytes;
        EXPECT_EQ(std::vector<uint8_t>(out.begin(), out.end()), reply);
    }
}

TEST(GfxDeviceClientCreation, ApiDeviceFlagAndUnthreadedClient)
{
    {
        ConsoleCapture console;
        // Renderer 4 has no API device: the API path answers null, silently.
        EXPECT_EQ(CreateGfxDeviceClient(4, kClientApiDeviceOnly | kClientThreaded, 0, nullptr), nullptr);
        EXPECT_EQ(ConsoleCapture::Text(), "");
    }
    ConsoleCapture console;
    // Without kClientThreaded the client does not serialize. It has no stream buffer and asks for
    // no capabilities, so no helper thread is needed here.
    std::unique_ptr<GfxDevice> device(CreateGfxDeviceClient(0, kClientNoRenderThread, 0, nullptr));
    ASSERT_NE(device, nullptr);
    EXPECT_EQ(ConsoleCapture::Text(), "GfxDevice: creating device client; threaded=0\n");
    EXPECT_EQ(GetGfxThreadingMode(), 2);
    auto* client = static_cast<GfxDeviceClient*>(device.get());
    EXPECT_FALSE(client->IsSerializing());
    EXPECT_EQ(client->GetMainStream().GetBuffer(), nullptr);
    EXPECT_EQ(client->InsertCPUFence(), 0u);
    client->SetWorldMatrix(Identity());  // forwards to nothing, writes nothing
    EXPECT_EQ(client->GetMainStream().GetWriterHeader().position, 0u);
    // There is no fixture in this test, so it resets the process-wide mode itself.
    SetGfxThreadingMode(0);
}

TEST(GfxDeviceClientCreation, RingSizeZeroGivesEightMegabytes)
{
    GraphicsCaps saved = GetGraphicsCaps();
    // 0x800000 is 8388608 bytes, the size the client falls back to when it is given 0, so the
    // block must be at least that large. The vector starts out zeroed, which AnswerCapabilities
    // depends on.
    std::vector<uint8_t> block(0x800000);
    std::thread other([&] { AnswerCapabilities(block.data(), 0x800000); });
    ConsoleCapture console;
    std::unique_ptr<GfxDevice> device(
        CreateGfxDeviceClient(0, kClientThreaded | kClientNoRenderThread, 0, block.data()));
    other.join();
    EXPECT_EQ(ConsoleCapture::Text(), "GfxDevice: creating device client; threaded=1\n");
    EXPECT_EQ(static_cast<GfxDeviceClient*>(device.get())->GetMainStream().GetCurrentSize(), 0x800000u - 40);
    // The client goes first, as in TearDown, and the global state is restored after it.
    device.reset();
    GetGraphicsCaps() = saved;
    SetGfxThreadingMode(0);
}

TEST_F(ClientTest, RecordLayouts)
{
    client->SetTextureName(0x1234, "abcde");
    client->SetViewport(1, 2, 3, 4);
    TestReader& r = Read();
    EXPECT_EQ(r.Id(), uint32_t(kGfxCmdSetTextureName));
    // The block starts at the next multiple of 8 after the id. It is computed before the read so
    // that the end offsets can be checked against it.
    const uint32_t blockAt = CommandStreamBuffer::AlignUp(r.Offset(), 8);
    // This local hides the fixture's block member for the rest of the test.
    const uint8_t* block = r.Bytes(16, 8);
    uint32_t slot[2];
    std::memcpy(slot, block, 8);
    EXPECT_EQ(slot[0], 0x1234u);  // the id fills the first 4 bytes of its 8-byte slot
    // The length at offset 8 counts the terminating zero, so "abcde" gives 6. The text itself
    // follows the 16-byte block without alignment, which puts the end of the record at 16 + 6 =
    // 22.
    int32_t length;
    std::memcpy(&length, block + 8, 4);
    EXPECT_EQ(length, 6);
    EXPECT_STREQ(reinterpret_cast<const char*>(r.Bytes(6, 1)), "abcde");
    EXPECT_EQ(r.Offset(), blockAt + 22);
    EXPECT_EQ(r.Id(), uint32_t(kGfxCmdSetViewport));
    // blockAt is a multiple of 8, so blockAt + 22 rounds up to blockAt + 24, and the 4-byte id
    // ends at blockAt + 28.
    EXPECT_EQ(r.Offset(), CommandStreamBuffer::AlignUp(blockAt + 22, 4) + 4);
    r.Bytes(16, 4);

    // A single unaligned byte ends a GPU skinning record.
    client->SkinOnGPU(nullptr, true);
    client->DisableScissor();
    Read();
    EXPECT_EQ(r.Id(), uint32_t(kGfxCmdSkinOnGPU));
    r.Value<void*>(8);
    r.Value<void*>(8);
    EXPECT_EQ(r.Value<uint8_t>(1), 1);
    // Two 8-byte pointers and one byte make 17 bytes from a multiple of 8, which leaves a
    // remainder of 1 after division by 4.
    EXPECT_EQ(r.Offset() % 4, 1u);
    EXPECT_EQ(r.Id(), uint32_t(kGfxCmdDisableScissor));

    // A matrix record after the unaligned byte starts at the next multiple of
    // 4, and the client keeps the matrix.
    Matrix4x4f world;
    world.MakeTranslation(Vector3f(5.0f, 6.0f, 7.0f));
    client->SkinOnGPU(nullptr, true);
    client->SetWorldMatrix(world);
    Read();
    EXPECT_EQ(r.Id(), uint32_t(kGfxCmdSkinOnGPU));
    r.Value<void*>(8);
    r.Value<void*>(8);
    r.Value<uint8_t>(1);
    EXPECT_EQ(r.Id(), uint32_t(kGfxCmdSetWorldMatrix));
    EXPECT_EQ(std::memcmp(r.Bytes(64, 4), &world, 64), 0);
    EXPECT_EQ(std::memcmp(&client->GetWorldMatrix(), &world, 64), 0);

    // Targets: entries beyond the count are null.
    ClientRenderSurface color;
    color.width = color.height = 64;
    color.isColor = true;
    RenderSurfaceHandle colors[1] = {&color};
    client->SetRenderTargets(1, colors, nullptr, 0, -1);
    EXPECT_EQ(r.Id(), uint32_t(kGfxCmdSetRenderTargets));
    // Five 8-byte pointers fill the first 40 bytes, so the count is found at offset 40. The fifth
    // pointer is copied but not checked.
    const uint8_t* targets = r.Bytes(56, 8);
    void* pointers[5];
    std::memcpy(pointers, targets, sizeof(pointers));
    EXPECT_EQ(pointers[0], &color);
    EXPECT_EQ(pointers[1], nullptr);
    EXPECT_EQ(pointers[2], nullptr);
    EXPECT_EQ(pointers[3], nullptr);
    int32_t count;
    std::memcpy(&count, targets + 40, 4);
    EXPECT_EQ(count, 1);
}

// A program of one stage kind.
class KindProgram : public GpuProgram {
public:
    // Sets the stage kind directly, so a program of any kind can be made without shader code.
    explicit KindProgram(int kind) { implType = kind; }
    void ApplyGpuProgram(const GpuProgramParameters&, const uint8_t*) override {}
};

TEST_F(ClientTest, ShadersRecordAndActiveKinds)
{
    Tintscript::SubProgram vertex(new KindProgram(1));
    Tintscript::SubProgram fragment(new KindProgram(2));
    // The parameters give both programs values to send. Without them the value sizes would say
    // nothing about how the data is laid out behind the block.
    vertex.GetParameters(0).AddVectorParam("_Tint", 0, 0, 4, GpuProgramParameters::kNoConstantBuffer, nullptr);
    fragment.GetParameters(0).AddVectorParam("_Glow", 0, 0, 4, GpuProgramParameters::kNoConstantBuffer, nullptr);
    fragment.GetParameters(0).AddVectorParam("_Rim", 1, 0, 4, GpuProgramParameters::kNoConstantBuffer, nullptr);
    // The position in the array is the slot of the stage; here each program sits in the slot that
    // equals its kind.
    Tintscript::SubProgram* programs[6] = {nullptr, &vertex, &fragment, nullptr, nullptr, nullptr};
    client->SetShadersMainThread(programs, nullptr);
    client->DisableFog();
    TestReader& r = Read();
    // Parameters not yet made ready ask the reader for their fog variant first.
    for (Tintscript::SubProgram* expected : {&vertex, &fragment}) {
        EXPECT_EQ(r.Id(), uint32_t(kGfxCmdCompileProgramForFog));
        EXPECT_EQ(r.Value<void*>(8), expected);
        EXPECT_EQ(r.Value<int32_t>(), 0);
        r.Value<int32_t>();
    }
    EXPECT_EQ(r.Id(), uint32_t(kGfxCmdSetShaders));
    // The six 4-byte sizes are the last 24 of the 120 bytes, from offset 96 on. An empty slot has
    // size 0 and adds no data after the block.
    const uint8_t* block = r.Bytes(120, 8);
    int32_t sizes[6];
    std::memcpy(sizes, block + 96, sizeof(sizes));
    EXPECT_EQ(sizes[0], 0);
    EXPECT_EQ(sizes[1], vertex.GetParameters(0).GetValuesSize());
    EXPECT_EQ(sizes[2], fragment.GetParameters(0).GetValuesSize());
    EXPECT_GT(sizes[1], 0);
    const uint32_t afterBlock = r.Offset();
    // The values follow in slot order and are read with alignment 1. Any padding between or before
    // them would move the end offset and fail the check below.
    r.Bytes(static_cast<uint32_t>(sizes[1]), 1);
    r.Bytes(static_cast<uint32_t>(sizes[2]), 1);
    EXPECT_EQ(r.Offset(), afterBlock + static_cast<uint32_t>(sizes[1] + sizes[2]));  // no gap
    EXPECT_EQ(r.Id(), uint32_t(kGfxCmdDisableFog));
    EXPECT_TRUE(client->IsShaderActive(1));
    EXPECT_TRUE(client->IsShaderActive(2));
    EXPECT_FALSE(client->IsShaderActive(0));

    // A program of kind 6 stands for a vertex and a fragment stage together: the client reports
    // kinds 1 and 2 as active, and not the slot 5 it was passed in.
    Tintscript::SubProgram combined(new KindProgram(6));
    Tintscript::SubProgram* onlyCombined[6] = {nullptr, nullptr, nullptr, nullptr, nullptr, &combined};
    client->SetShadersMainThread(onlyCombined, nullptr);
    for (int kind = 0; kind < 6; ++kind)
        EXPECT_EQ(client->IsShaderActive(kind), kind == 1 || kind == 2) << kind;
}

TEST_F(ClientTest, MirrorsAnswerQueries)
{
    BlendSetup blend;
    blend.srcBlend = 5;
    const uint32_t before = Written();
    // Two requests with the same description must give the same handle, and only the first may
    // write a record. The reader proves the latter by standing at the writer's position after a
    // single record.
    EXPECT_EQ(client->CreateBlendState(blend), client->CreateBlendState(blend));
    TestReader& r = Read();
    EXPECT_EQ(r.Id(), uint32_t(kGfxCmdCreateBlendState));
    r.Value<void*>(8);
    EXPECT_EQ(Written(), r.Offset());  // 10008 written once
    EXPECT_GT(Written(), before);

    Matrix4x4f view;
    view.MakeTranslation(Vector3f(1.0f, 2.0f, 3.0f));
    Matrix4x4f world;
    world.MakeTranslation(Vector3f(5.0f, 0.0f, 0.0f));
    client->SetWorldMatrix(world);
    client->SetViewMatrix(view);
    Matrix4x4f worldView;
    client->GetWorldViewMatrix(worldView);
    // Setting the view drops the world matrix set before it. With the translation by 5 still in
    // force the product would differ from the view. Callers therefore set the view first and the
    // world after it.
    EXPECT_EQ(std::memcmp(&worldView, &view, sizeof(view)), 0);

    EXPECT_FALSE(client->IsScissorEnabled());
    client->SetScissorRect(1, 2, 3, 4);
    // Setting the rectangle is enough to turn the scissor on; there is no separate enabling call.
    EXPECT_TRUE(client->IsScissorEnabled());
    client->DisableScissor();
    EXPECT_FALSE(client->IsScissorEnabled());

    const float identity[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    client->SetTextureTransform(3, 2, 2, true, identity);  // position-based generation on unit 3
    client->SetTextureTransform(5, 2, 1, true, identity);  // normal-based on unit 5
    EXPECT_TRUE(client->IsPositionRequiredForTexGen(3));
    EXPECT_FALSE(client->IsPositionRequiredForTexGen(2));
    EXPECT_TRUE(client->IsNormalRequiredForTexGen(5));
    // Two stages leave only units 0 and 1 in use, so both masks may keep bits within 3 only. Unit
    // 3 is bit 8 and unit 5 is bit 32, and both must be gone once the combiners are set.
    TexEnvDescription stages[2];
    TextureCombinersHandle combiners = client->CreateTextureCombiners(2, stages, nullptr, false, false);
    ASSERT_TRUE(combiners.IsValid());
    client->SetTextureCombiners(combiners, nullptr);
    EXPECT_EQ(client->GetTexGenPositionMask() & ~3u, 0u);
    EXPECT_EQ(client->GetTexGenNormalMask() & ~3u, 0u);
    // A transform set after the combiners adds its unit to the mask again, which gives the vertex
    // program below something to override.
    client->SetTextureTransform(3, 2, 3, true, identity);
    EXPECT_TRUE(client->IsPositionRequiredForTexGen(3));
    Tintscript::SubProgram vertex(new KindProgram(1));
    Tintscript::SubProgram* programs[6] = {nullptr, &vertex, nullptr, nullptr, nullptr, nullptr};
    client->SetShadersMainThread(programs, nullptr);
    EXPECT_FALSE(client->IsPositionRequiredForTexGen(3));  // a vertex program is active

    const uint32_t beforeDelete = Written();
    // Deleting an invalid handle must not send a record.
    TextureCombinersHandle none;
    client->DeleteTextureCombiners(none);
    EXPECT_EQ(Written(), beforeDelete);
    // Taken out of the handle now, because the deletion clears the handle while the record behind
    // it still has to be freed.
    auto* record = static_cast<ClientCombinersRecord*>(combiners.object);
    client->DeleteTextureCombiners(combiners);
    EXPECT_FALSE(combiners.IsValid());
    // The reader of the deletion record frees it; here the test is the reader.
    delete[] record->texEnvs;
    delete record;
}

TEST_F(ClientTest, MismatchedTargetSizesAreReportedOnceAndSet)
{
    // 512 by 512 colour against 256 by 256 depth. The mismatch is reported but does not stop the
    // call: both surfaces still become the active targets.
    RenderSurfaceHandle color = client->CreateRenderColorSurface(1, 512, 512, 1, 0, 2, 0, 0);
    RenderSurfaceHandle depth = client->CreateRenderDepthSurface(2, 256, 256, 1, 2, 2, 0);
    ConsoleCapture console;
    client->SetRenderTargets(1, &color, depth, 0, -1);
    EXPECT_EQ(ConsoleCapture::Count("Dimensions of color surface does not match dimensions of depth surface"), 1u);
    EXPECT_EQ(client->GetActiveRenderColorSurface(0), color);
    EXPECT_EQ(client->GetActiveRenderDepthSurface(), depth);
    // The records go to the other party, which frees them; here nobody does.
    delete static_cast<ClientRenderSurface*>(color);
    delete static_cast<ClientRenderSurface*>(depth);
}

TEST_F(ClientTest, FencesAndOwnership)
{
    const uint32_t fence = client->InsertCPUFence();
    EXPECT_EQ(fence, 1u);
    EXPECT_EQ(client->GetNextCPUFence(), 2u);
    ConsoleCapture console;
    // Fence 2 has not been inserted yet. The client must report that and return; waiting would
    // hang the test, since nobody reads the ring meanwhile.
    client->WaitOnCPUFence(fence + 1);
    EXPECT_EQ(ConsoleCapture::Count("CPU fence is invalid or very old!"), 1u);

    const uint32_t before = Written();
    client->ReleaseThreadOwnership();  // unbalanced: reported, nothing sent
    EXPECT_EQ(Written(), before);
    EXPECT_EQ(ConsoleCapture::Count("ReleaseThreadOwnership"), 1u);
    // Ownership is counted. Two acquires and two releases send one record of each, and the client
    // serializes again only after the last release.
    client->AcquireThreadOwnership();
    client->AcquireThreadOwnership();
    EXPECT_FALSE(client->IsSerializing());
    client->ReleaseThreadOwnership();
    client->ReleaseThreadOwnership();
    EXPECT_TRUE(client->IsSerializing());
    TestReader& r = Read();
    // Native objects are reached with the API owned for the call.
    EXPECT_EQ(client->GetNativeGfxDevice(), nullptr);
    // Publishes the second acquire and release pair, which GetNativeGfxDevice wrote after the
    // earlier Read(). Together with the nested pair above that makes the two brackets read below.
    Read();
    EXPECT_EQ(r.Id(), uint32_t(kGfxCmdInsertCPUFence));
    for (int bracket = 0; bracket < 2; ++bracket) {
        EXPECT_EQ(r.Id(), uint32_t(kGfxCmdAcquireThreadOwnership));
        EXPECT_EQ(r.Id(), uint32_t(kGfxCmdReleaseThreadOwnership));
    }
    // Nothing may be left over: the unbalanced release and the inner acquire and release wrote no
    // records.
    EXPECT_EQ(r.Offset(), Written());
}

TEST_F(ClientTest, UploadsGoInlineOrByChunksAsTheReaderDecides)
{
    // The stream holds 65496 bytes, so half of it is 32748. 1000 bytes go inline, while 32768 and
    // 36768 are above the half and go by chunks, although both would fit in the ring.
    for (uint32_t size : {1000u, kRing / 2, kRing / 2 + 4000}) {
        std::vector<uint8_t> pixels(size);
        for (uint32_t i = 0; i < size; ++i)
            pixels[i] = static_cast<uint8_t>(i * 3);
        std::vector<uint8_t> received(size);
        // The upload may wait for the reader to make room, so the reading runs beside it. The
        // fixture's reader is used by this thread alone until the join.
        std::thread other([&] {
            TestReader& r = *reader;
            EXPECT_EQ(r.Id(), uint32_t(kGfxCmdUploadTexture2D));
            const uint8_t* block = r.Bytes(48, 8);
            int32_t srcSize;
            std::memcpy(&srcSize, block + 12, 4);
            CommandStreamBuffer& stream = client->GetMainStream();
            // The record does not say how the pixels are sent. The reader has to make the same
            // comparison with half the stream size as the writer, or it would misread the bytes
            // that follow.
            if (static_cast<uint32_t>(srcSize) > stream.GetCurrentSize() / 2) {
                stream.ReadStreamingData(received.data(), static_cast<uint32_t>(srcSize), 4, 4096);
            } else {
                stream.ReadReleaseData();
                // Inline pixels are padded to a multiple of 4, so the padded size is consumed but
                // only the real size is copied.
                std::memcpy(received.data(), r.Bytes(CommandStreamBuffer::AlignUp(size, 4), 4), size);
                stream.ReadReleaseData();
            }
        });
        client->UploadTexture2D(7, 2, pixels.data(), static_cast<int>(size), 16, 16, 4, 1, 0, 0, 0, 0);
        // Publishes whatever the upload has not published itself. This must come before the join,
        // because the helper may still be waiting for those bytes.
        client->GetMainStream().WriteSubmitData();
        other.join();
        EXPECT_EQ(received, pixels) << size;
    }
}

TEST_F(ClientTest, RecordingSwitchesStreamsAndDoesNotNest)
{
    Tintscript::SubProgram vertex(new KindProgram(1));
    Tintscript::SubProgram* programs[6] = {nullptr, &vertex, nullptr, nullptr, nullptr, nullptr};
    client->SetShadersMainThread(programs, nullptr);
    ASSERT_TRUE(client->BeginRecording());
    EXPECT_TRUE(client->IsRecording());
    EXPECT_EQ(client->GetCurrentStream().GetMode(), CommandStreamMode::GrowableRecording);
    // The recording starts with the active shader kinds of the main context, but it does not count
    // as having set shaders itself.
    EXPECT_TRUE(client->IsShaderActive(1));
    EXPECT_FALSE(client->GetCurrentContext().shadersSet);
    const uint32_t mainBefore = Written();
    client->SetWorldMatrix(Identity());
    EXPECT_EQ(Written(), mainBefore);
    // For a growable recording the current size is the number of bytes written so far, unlike the
    // ring, where it is the capacity. An id and a matrix make 4 + 64 = 68.
    EXPECT_EQ(client->GetCurrentStream().GetCurrentSize(), 4u + 64u);

    ConsoleCapture console;
    DisplayListContext* recording = &client->GetCurrentContext();
    // The refused call must leave the open recording as it was: the same context and still 68
    // bytes.
    EXPECT_FALSE(client->BeginRecording());
    EXPECT_EQ(ConsoleCapture::Count("display list recording does not nest"), 1u);
    EXPECT_EQ(&client->GetCurrentContext(), recording);
    EXPECT_EQ(client->GetCurrentStream().GetCurrentSize(), 68u);
}

// While serializing, the client reads the world matrix from the record that
// set it: the matrix must outlive the stream writing over, moving or
// dropping those bytes, and a world-view product must not be reused for a
// new world that lands where an earlier one lay.
TEST_F(ClientTest, WorldMatrixSurvivesTheStreamReusingItsBytes)
{
    auto translation = [](float x) {
        Matrix4x4f m;
        m.MakeTranslation(Vector3f(x, 2.0f, 3.0f));
        return m;
    };
    auto product = [](const Matrix4x4f& a, const Matrix4x4f& b) {
        Matrix4x4f m = a;
        m *= b;
        return m;
    };
    const Matrix4x4f view = translation(1.0f);
    Matrix4x4f world;
    // The scale makes the order of multiplication matter, so a product taken the wrong way round
    // would not match.
    world.MakeScale(Vector3f(2.0f, 3.0f, 4.0f));
    world.Get(0, 3) = 5.0f;
    const Matrix4x4f other = translation(-7.0f);
    auto expectWorldView = [&](const Matrix4x4f& expected, const char* name) {
        Matrix4x4f worldView;
        client->GetWorldViewMatrix(worldView);
        EXPECT_EQ(std::memcmp(&worldView, &expected, 64), 0) << name;
    };

    CommandStreamBuffer& ring = client->GetMainStream();
    auto drain = [&] {
        TestReader& r = Read();
        // The loop ends only on an exact match. It works in steps of 4 because the records of this
        // test all end on multiples of 4.
        while (r.Offset() != Written())
            r.Bytes(4, 4);
        ring.ReadReleaseData();
    };
    // Blocks of a third of the ring tile it: seven of them write over every
    // byte at least once.
    auto lapTheRing = [&] {
        drain();
        // 65496 / 3 is 21832 with no remainder and a multiple of 4, so three blocks fill the ring
        // exactly, without padding.
        const uint32_t third = ring.GetCurrentSize() / 3;
        for (int i = 0; i < 7; ++i) {
            std::memset(ring.GetWriteDataPointer(third, 4), 0xEE, third);
            // Each block is published, read and released before the next is written. Nobody else
            // empties the ring, so without this the writer would run out of room.
            Read().Bytes(third, 4);
            ring.ReadReleaseData();
        }
    };
    // Ends the recording and plays the reader's part of the list's call.
    auto endRecording = [&] {
        // Consumes whatever is still in the main ring, so that the next id read is the one of the
        // list's call.
        drain();
        GfxDisplayList* list = nullptr;
        // A failed ASSERT in a lambda leaves only that lambda, not the test, and it needs the
        // lambda to return nothing.
        ASSERT_TRUE(client->EndRecording(&list));
        TestReader& r = Read();
        EXPECT_EQ(r.Id(), uint32_t(kGfxCmdCallDisplayList));
        EXPECT_EQ(r.Value<GfxDisplayList*>(8), list);
        ring.ReadReleaseData();
        // One reference belongs to the caller of EndRecording and the other to the reader of the
        // call record. The test plays both, so the list goes away here along with the bytes
        // recorded in it.
        list->Release();
        list->Release();
    };
    // Asks for the product once while the record is intact. If the client keeps that product, the
    // later checks can catch it being used after it has gone stale.
    auto setWorld = [&] {
        client->SetWorldMatrix(world);
        expectWorldView(product(view, world), "before");
    };

    struct Case {
        const char* name;
        std::function<void()> run;
    };
    const Case cases[] = {
        {"the ring wraps", [&] {
             setWorld();
             lapTheRing();
         }},
        {"the ring wraps while a recording is open", [&] {
             setWorld();
             // The world's record lies in the ring, yet the open recording uses the same matrix.
             // Overwriting the ring must not change what the recording sees.
             ASSERT_TRUE(client->BeginRecording());
             lapTheRing();
         }},
        {"the recording grows", [&] {
             ASSERT_TRUE(client->BeginRecording());
             setWorld();
             // The world's record lies in the recording's own buffer, which may move when 100000
             // more bytes are added.
             std::memset(client->GetCurrentStream().GetWriteDataPointer(100000, 4), 0xEE, 100000);
         }},
        {"the recording resets and a new world lands in the same place", [&] {
             ASSERT_TRUE(client->BeginRecording());
             setWorld();
             const Matrix4x4f* first = &client->GetWorldMatrix();
             client->GetCurrentStream().Reset();
             client->SetWorldMatrix(other);
             // Makes sure the case is really set up: the other world has to lie at the very
             // address of the first one. A product remembered by address alone would then give the
             // old result.
             ASSERT_EQ(&client->GetWorldMatrix(), first);
             expectWorldView(product(view, other), "other world");
             client->GetCurrentStream().Reset();
             // Puts the first world back, because the checks shared by all cases expect it.
             client->SetWorldMatrix(world);
         }},
        {"the recording ends", [&] {
             ASSERT_TRUE(client->BeginRecording());
             setWorld();
             endRecording();
         }},
        {"the ring drops writes after its reader stopped", [&] {
             setWorld();
             ConsoleCapture console;
             // Nothing opens the reader again, so this case has to stay last.
             ring.CloseReader();
             // 4 * (65536 / 64) is 4096 calls. At 20 bytes each, an id and four integers, they
             // come to 81920 bytes, more than the ring holds, so the writer is bound to run out of
             // room.
             for (int i = 0; i < 4 * static_cast<int>(kRing / 64); ++i)
                 client->SetViewport(0, 0, 1, 1);
             EXPECT_EQ(ConsoleCapture::Count("commands written from now on are dropped"), 1u);
         }},
    };
    for (const Case& c : cases) {
        // Setting the view also resets the world, so a world left over from the previous case
        // cannot make this one pass.
        client->SetViewMatrix(view);
        c.run();
        EXPECT_EQ(std::memcmp(&client->GetWorldMatrix(), &world, 64), 0) << c.name;
        expectWorldView(product(view, world), c.name);
        // An open recording is ended first, because that writes to the main ring, which is drained
        // afterwards.
        if (client->IsRecording())
            endRecording();
        if (!ring.IsReaderClosed())
            drain();
    }
}

TEST_F(ClientTest, BlocksLargerThanTheRingAreRefusedWhole)
{
    const uint32_t before = Written();
    // 65536 characters are more than the 65496 bytes of the data area. The 1025 matrices below
    // come to 65600 bytes and do not fit either.
    std::string longName(kRing, 'n');
    ConsoleCapture console;
    client->SetTextureName(1, longName.c_str());
    std::vector<Matrix4x4f> bones(kRing / 64 + 1, Identity());
    client->UpdateSkinBonePoses(nullptr, static_cast<int>(bones.size()), bones.data());
    // Not even the id may be written. A record head without its data would make the reader take
    // the next command for the missing bytes.
    EXPECT_EQ(Written(), before);
    EXPECT_EQ(ConsoleCapture::Count("larger than the command stream"), 2u);
    client->SetViewport(0, 0, 1, 1);  // the stream is still in step
    TestReader& r = Read();
    EXPECT_EQ(r.Id(), uint32_t(kGfxCmdSetViewport));
}

// An API skinning object as a device would make it.
class ApiSkinning : public GPUSkinningInfo {
public:
    // The overrides do nothing; the tests look at what is sent and at the values kept in the base
    // class.
    void UpdateSourceData(const void*, const void*, bool) override {}
    void UpdateSourceBones(int, const Matrix4x4f*) override {}
    void SkinOnGPU(bool) override {}
};

TEST_F(ClientTest, SkinningWrapperSendsTheApiObject)
{
    ApiSkinning api;
    auto* wrapper = new ClientGPUSkinningInfo(&api);
    wrapper->SetStride(32);
    // Only a recognisable pointer value. No object lies at this address, so it may be compared but
    // not followed.
    wrapper->SetDestVBO(reinterpret_cast<VBO*>(0x40));
    EXPECT_EQ(api.GetStride(), 32);
    EXPECT_EQ(api.GetDestVBO(), nullptr);  // the destination stays the wrapper's
    const Matrix4x4f bones[2] = {Identity(), Identity()};
    client->UpdateSkinBonePoses(wrapper, 2, bones);
    client->SkinOnGPU(wrapper, false);
    // The object on the stack is left alone. Its address still goes out in the deletion record, as
    // the reader is the one to deal with the API object.
    client->DeleteGPUSkinningInfo(wrapper);  // frees the wrapper only
    TestReader& r = Read();
    EXPECT_EQ(r.Id(), uint32_t(kGfxCmdUpdateSkinBonePoses));
    EXPECT_EQ(r.Value<void*>(8), &api);
    EXPECT_EQ(r.Value<int32_t>(), 2);
    // Two matrices of 64 bytes each.
    r.Bytes(128, 4);
    EXPECT_EQ(r.Id(), uint32_t(kGfxCmdSkinOnGPU));
    EXPECT_EQ(r.Value<void*>(8), &api);
    // The destination set on the wrapper travels in the skinning record itself, since the API
    // object was not told about it.
    EXPECT_EQ(r.Value<void*>(8), reinterpret_cast<void*>(0x40));
    EXPECT_EQ(r.Value<uint8_t>(1), 0);
    EXPECT_EQ(r.Id(), uint32_t(kGfxCmdDeleteGPUSkinningInfo));
    EXPECT_EQ(r.Value<void*>(8), &api);
}

TEST_F(ClientTest, PresentsSignalOnlyWhenNoEarlierPresentIsPending)
{
    const uint8_t record[40] = {7};
    // The first present signals. The second does not, because the first is still pending, but it
    // carries a 40-byte record. BeginFrame ends the pending state, so the last present signals
    // again.
    client->PresentFrame();
    client->PresentFrameForPlayer(record);
    client->BeginFrame();
    client->EndFrame();
    client->EndFrame();  // outside a frame: nothing
    client->PresentFrame();
    TestReader& r = Read();
    struct Expected {
        uint8_t signal, hasRecord;
        uint32_t sequence;
    };
    const Expected expected[] = {{1, 0, 1}, {0, 1, 2}};
    for (const Expected& e : expected) {
        EXPECT_EQ(r.Id(), uint32_t(kGfxCmdPresentFrame));
        const auto present = r.Value<GfxCmdPresent>();
        EXPECT_EQ(present.signal, e.signal);
        EXPECT_EQ(present.hasRecord, e.hasRecord);
        EXPECT_EQ(present.sequenceNumber, e.sequence);
    }
    // The player's 40 bytes follow directly behind the present block that has hasRecord set.
    EXPECT_EQ(r.Bytes(40, 4)[0], 7);
    EXPECT_EQ(r.Id(), uint32_t(kGfxCmdBeginFrame));
    EXPECT_EQ(r.Id(), uint32_t(kGfxCmdEndFrame));
    EXPECT_EQ(r.Id(), uint32_t(kGfxCmdPresentFrame));
    EXPECT_EQ(r.Value<GfxCmdPresent>().signal, 1);  // the frame began: nothing pending
}

TEST_F(ClientTest, ComputeProgramStreamsItsCode)
{
    const uint8_t code[6] = {1, 2, 3, 4, 5, 6};
    ComputeProgramHandle program = client->CreateComputeProgram(code, sizeof(code));
    ASSERT_TRUE(program.IsValid());
    // Creating a compute program marks the current context as one that cannot be replayed.
    EXPECT_TRUE(client->GetCurrentContext().cannotReplay);
    const uint32_t before = Written();
    client->DestroyComputeBuffer(0);  // id 0 is never sent
    EXPECT_EQ(Written(), before);
    // Clears the caller's handle at once, while the object behind it lives on until the deletion
    // record is read.
    client->DestroyComputeProgram(program);
    EXPECT_FALSE(program.IsValid());
    TestReader& r = Read();
    EXPECT_EQ(r.Id(), uint32_t(kGfxCmdCreateComputeProgram));
    void* record = r.Value<void*>(8);
    // The code size is sent as a 64-bit value ahead of the code, which comes as streaming data
    // rather than as part of the record.
    EXPECT_EQ(r.Value<uint64_t>(8), 6u);
    uint8_t received[6];
    client->GetMainStream().ReadStreamingData(received, 6, 4, 4096);
    EXPECT_EQ(std::memcmp(received, code, 6), 0);
    EXPECT_EQ(r.Id(), uint32_t(kGfxCmdDestroyComputeProgram));
    EXPECT_EQ(r.Value<void*>(8), record);
    delete static_cast<ClientComputeHandle*>(record);  // the reader of the record frees it
}

TEST_F(ClientTest, ComputeConstantBufferAndResourceRecordLayouts)
{
    const uint32_t sizes[2] = {16, 64};
    ConstantBufferHandle buffers[2];
    client->CreateComputeConstantBuffers(2, sizes, buffers);
    ASSERT_TRUE(buffers[0].IsValid() && buffers[1].IsValid());
    const uint8_t data[8] = {1, 2, 3, 4, 5, 6, 7, 8};
    const uint32_t offsets[2] = {0, 4};
    const int bindPoints[2] = {3, 5};
    // Bits 0 and 1 of the mask name both buffers. They share the 8 data bytes, the first starting
    // at offset 0 and the second at offset 4.
    client->UpdateComputeConstantBuffers(2, buffers, 0x3, sizeof(data), data, sizes, offsets, bindPoints);
    const TextureID textures[1] = {0x21};
    const int textureBinds[1] = {2};
    const uint32_t samplers[2] = {7, 9};
    const ComputeBufferID ins[1] = {0x31};
    const int inBinds[1] = {4};
    const ComputeBufferID outs[1] = {0x41};
    const TextureID outTextures[1] = {0x51};
    const uint32_t outBinds[1] = {6};
    client->UpdateComputeResources(1, textures, textureBinds, 2, samplers, 1, ins, inBinds, 1, outs, outTextures,
                                   outBinds);
    // The handles are cleared by the destruction below, so the objects are remembered here for
    // comparing and freeing.
    void* const first = buffers[0].object;
    void* const second = buffers[1].object;
    client->DestroyComputeConstantBuffers(2, buffers);
    EXPECT_FALSE(buffers[0].IsValid() || buffers[1].IsValid());
    // More buffers than a call takes: an error, nothing written.
    {
        ConsoleCapture console;
        const uint32_t before = Written();
        uint32_t many[17] = {};
        ConstantBufferHandle tooMany[17];
        client->CreateComputeConstantBuffers(17, many, tooMany);
        EXPECT_EQ(Written(), before);
        EXPECT_FALSE(tooMany[0].IsValid());
        EXPECT_EQ(ConsoleCapture::Count("more compute constant buffers"), 1u);
    }

    TestReader& r = Read();
    EXPECT_EQ(r.Id(), uint32_t(kGfxCmdCreateComputeConstantBuffers));
    EXPECT_EQ(r.Value<int32_t>(), 2);
    EXPECT_EQ(r.Value<void*>(8), first);
    EXPECT_EQ(r.Value<void*>(8), second);
    EXPECT_EQ(static_cast<ClientComputeHandle*>(first)->size, 16u);
    EXPECT_EQ(static_cast<ClientComputeHandle*>(second)->size, 64u);

    EXPECT_EQ(r.Id(), uint32_t(kGfxCmdUpdateComputeConstantBuffers));
    EXPECT_EQ(r.Value<int32_t>(), 2);
    EXPECT_EQ(r.Value<uint32_t>(), 3u);
    // The fields of one buffer lie together: pointer, size, offset and bind point, 20 bytes in
    // all. The next pointer is aligned to 8, so 4 bytes of padding are skipped before it.
    for (int i = 0; i < 2; ++i) {
        EXPECT_EQ(r.Value<void*>(8), i == 0 ? first : second);
        EXPECT_EQ(r.Value<uint32_t>(), sizes[i]);
        EXPECT_EQ(r.Value<uint32_t>(), offsets[i]);
        EXPECT_EQ(r.Value<int32_t>(), bindPoints[i]);
    }
    EXPECT_EQ(r.Value<uint64_t>(8), 8u);
    uint8_t received[8];
    client->GetMainStream().ReadStreamingData(received, 8, 4, 4096);
    EXPECT_EQ(std::memcmp(received, data, 8), 0);

    EXPECT_EQ(r.Id(), uint32_t(kGfxCmdUpdateComputeResources));
    EXPECT_EQ(r.Value<int32_t>(), 1);
    EXPECT_EQ(r.Value<uint32_t>(8), 0x21u);  // ids in 8-byte slots
    // Steps over the other half of the 8-byte slot without checking it. Leaving this out would
    // make the next read return those bytes as the bind point.
    r.Value<uint32_t>();
    EXPECT_EQ(r.Value<int32_t>(), 2);  // its bind point
    EXPECT_EQ(r.Value<int32_t>(), 2);  // samplers
    EXPECT_EQ(r.Value<uint32_t>(), 7u);
    EXPECT_EQ(r.Value<uint32_t>(), 9u);
    EXPECT_EQ(r.Value<int32_t>(), 1);
    EXPECT_EQ(r.Value<uint32_t>(8), 0x31u);
    r.Value<uint32_t>();
    EXPECT_EQ(r.Value<int32_t>(), 4);
    // An output has two id slots, buffer and then texture, before its bind point, where an input
    // has only one.
    EXPECT_EQ(r.Value<int32_t>(), 1);
    EXPECT_EQ(r.Value<uint32_t>(8), 0x41u);
    r.Value<uint32_t>();
    EXPECT_EQ(r.Value<uint32_t>(8), 0x51u);
    r.Value<uint32_t>();
    EXPECT_EQ(r.Value<uint32_t>(), 6u);

    EXPECT_EQ(r.Id(), uint32_t(kGfxCmdDestroyComputeConstantBuffers));
    EXPECT_EQ(r.Value<int32_t>(), 2);
    EXPECT_EQ(r.Value<void*>(8), first);
    EXPECT_EQ(r.Value<void*>(8), second);
    // The refused call with 17 buffers must have left no bytes behind.
    EXPECT_EQ(r.Offset(), Written());
    // The reader of the record frees the handles.
    delete static_cast<ClientComputeHandle*>(first);
    delete static_cast<ClientComputeHandle*>(second);
}

TEST_F(ClientTest, StaticBatchingRecordsEndWithASubmit)
{
    ChannelAssigns channels;
    IndexBufferData indices{};
    Matrix4x4f matrix;
    matrix.MakeTranslation(Vector3f(0.0f, 9.0f, 0.0f));
    // Only the address is compared; there is no vertex buffer behind it.
    VBO* vbo = reinterpret_cast<VBO*>(0x80);
    client->BeginStaticBatching(channels, static_cast<GfxPrimitiveType>(0));
    client->StaticBatchMesh(3, 30, indices, 12, 60);
    client->EndStaticBatching(*vbo, matrix, static_cast<TransformType>(0), 5);
    const CommandStreamHeader& writer = client->GetMainStream().GetWriterHeader();
    // The end call publishes by itself. That is why the test takes the reader directly below
    // instead of calling Read(), which would hide a missing submit.
    EXPECT_EQ(writer.committedPosition, writer.position);
    TestReader& r = *reader;
    EXPECT_EQ(r.Id(), uint32_t(kGfxCmdBeginStaticBatching));
    r.Bytes(44, 4);
    EXPECT_EQ(r.Id(), uint32_t(kGfxCmdStaticBatchMesh));
    const uint8_t* mesh = r.Bytes(32, 8);
    // The vertex and index counts are the last 8 of the 32 bytes, behind the index data
    // description.
    uint32_t counts[2];
    std::memcpy(counts, mesh + 24, 8);
    EXPECT_EQ(counts[0], 12u);
    EXPECT_EQ(counts[1], 60u);
    EXPECT_EQ(r.Id(), uint32_t(kGfxCmdEndStaticBatching));
    // The pointer fills the first 8 bytes, the matrix runs from 8 to 72, and the source channels
    // are the last 4 of the 80 bytes, at offset 76.
    const uint8_t* end = r.Bytes(80, 8);
    void* holder;
    std::memcpy(&holder, end, 8);
    EXPECT_EQ(holder, vbo);
    EXPECT_EQ(std::memcmp(end + 8, &matrix, 64), 0);
    int32_t sourceChannels;
    std::memcpy(&sourceChannels, end + 76, 4);
    EXPECT_EQ(sourceChannels, 5);
    EXPECT_EQ(r.Offset(), writer.position);
}

}  // namespace
