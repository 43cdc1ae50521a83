/*
 * Shared support for the text layout tests: a graphics device that records what is drawn through
 * its dynamic buffer, and a fixture that sets up the device, the frame counter and the fonts.
 * Drawing passes through the buffer in a fixed order: a chunk is requested, filled by the caller,
 * released with the counts really used, then drawn.
 */
#pragma once

#include <string>
#include <vector>

#include "Runtime/core/managers/ManagerSlotTable.h"
#include "Runtime/devices/DynamicVBO.h"
#include "Runtime/devices/GraphicsCaps.h"
#include "Runtime/player/TimeManager.h"
#include "Runtime/text/Font.h"
#include "Runtime/text/TextBuffer.h"
#include "Runtime/text/TextMeshCache.h"
#include "Runtime/textures/Texture2D.h"
#include "tests/devices/RecordingGfxDevice.h"
#include "tests/text/BitmapTextFont.h"
#include "tests/text/FontTestSupport.h"

// A recording device whose dynamic buffer keeps the last chunk drawn: its
// vertices as 24-byte (position, colour, uv0) records and its indices.
class TextDrawDevice : public RecordingGfxDevice {
public:
    struct Vertex {
        Vector3f position;
        ColorRGBA32 color;
        Vector2f uv;
    };
    class Buffer : public DynamicVBO {
    public:
        // Hands out zeroed room for the largest chunk asked for. The pointers lead into the
        // vectors, so they hold only until the next request refills them. A refused request
        // records nothing.
        bool GetChunk(uint32_t channels, uint32_t maxVertices, uint32_t maxIndices, int, void** outVertices,
                      void** outIndices) override
        {
            if (refuse)
                return false;
            shaderChannels = channels;
            vertexRoom.assign(maxVertices, Vertex{});
            indexRoom.assign(maxIndices, 0);
            *outVertices = vertexRoom.data();
            *outIndices = indexRoom.data();
            return true;
        }
        // Cuts the room down to what was written, so the recorded sizes are the real counts and
        // not the maximums.
        void ReleaseChunk(uint32_t vertexCount, uint32_t indexCount) override
        {
            vertexRoom.resize(vertexCount);
            indexRoom.resize(indexCount);
        }
        // Copies the chunk, so that a later request, which overwrites the room, leaves the last
        // drawn one readable.
        void DrawChunk(const ChannelAssigns&) override
        {
            vertices = vertexRoom;
            indices = indexRoom;
            ++draws;
        }
        bool refuse = false;
        uint32_t shaderChannels = 0;
        int draws = 0;
        std::vector<Vertex> vertexRoom, vertices;
        std::vector<uint16_t> indexRoom, indices;
    };
    DynamicVBO& GetDynamicVBO() override { return buffer; }
    Buffer buffer;
};

// The fonts, a time manager for the cache's frame count and a recording
// device; the cache is emptied after each test.
class TextLayoutTest : public FontRuntimeTest {
protected:
    TextLayoutTest()
    {
        GetGraphicsCaps().maxTextureSize = 4096;
        time = CreateSceneObject<TimeManager>(ClassIDs::TimeManager);
        time->Reset();
        // The cache takes its frame count from the manager in this slot, so AdvanceFrames must act
        // on this same object.
        SetManagerSlot(kTimeManagerSlot, time);
    }
    ~TextLayoutTest() override
    {
        // Runs first, while the time manager, the device and the fixture's fonts still exist. The
        // slot is cleared before the manager is destroyed, so it never points to a freed object.
        TextMeshCache::Clear();
        SetManagerSlot(kTimeManagerSlot, nullptr);
        DestroyObjectAndFree(time);
        // The caps are global; this puts the defaults back for tests that follow.
        GetGraphicsCaps() = GraphicsCaps();
    }
    Font* MakeBitmapFont()
    {
        Font* font = MakeFont();
        BitmapTextFont::Fill(*font);
        return font;
    }
    // DejaVu Sans as a dynamic font of size 16 with its glyph texture.
    Font* MakeDynamicTextFont()
    {
        auto* texture = CreateSceneObject<Texture2D>(ClassIDs::Texture2D);
        made.push_back(texture);
        Font* font = MakeFont();
        font->SetConvertCase(Font::kDynamicConvertCase);
        font->GetFontData() = ReadPackagedFont("DejaVuSans.ttf");
        font->GetFontNames().emplace_back("DejaVu Sans");
        font->SetFontSize(16);
        font->SetTexture(texture);
        // Comes last, once the font data, names, size and texture are all in place for the font to
        // wake with.
        font->OnAwake(0);
        return font;
    }
    void AdvanceFrames(int count)
    {
        for (int k = 0; k < count; ++k)
            time->AdvanceFrame();
    }

    TextDrawDevice device;
    TimeManager* time = nullptr;
};
