#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "Runtime/devices/gles/GlesEntryPointTable.h"
#include "devices/gles/RecordingGL.h"

// Buffer mapping for a RecordingGL: installs the OpenGL ES 3.0 entry-point
// table with map, flush and unmap entries that log into the recorder
// ("glMapBufferRange(target, offset, size, access)") and map into a block of
// their own. Installed for the object's lifetime.
class RecordingMapGL {
public:
    explicit RecordingMapGL(RecordingGL& recorder) : m_Previous(CurrentGlesEntryPoints)
    {
        Recorder() = &recorder;
        GlesEntryPointTable& table = GlesEntryPoints30();
        table.mapBufferRange = &Map;
        table.flushMappedBufferRange = &Flush;
        table.unmapBuffer = &Unmap;
        CurrentGlesEntryPoints = &table;
    }
    ~RecordingMapGL()
    {
        CurrentGlesEntryPoints = m_Previous;
        Recorder() = nullptr;
    }
    RecordingMapGL(const RecordingMapGL&) = delete;
    RecordingMapGL& operator=(const RecordingMapGL&) = delete;

    // What the last map handed out.
    static std::vector<uint8_t>& Block()
    {
        static std::vector<uint8_t> block;
        return block;
    }

private:
    static RecordingGL*& Recorder()
    {
        static RecordingGL* recorder = nullptr;
        return recorder;
    }
    static void Log(const std::string& call) { Recorder()->Calls().push_back(call); }
    static void* GL_APIENTRY Map(GLenum target, GLintptr offset, GLsizeiptr length, GLbitfield access)
    {
        Log("glMapBufferRange(" + std::to_string(target) + ", " + std::to_string(offset) + ", " +
            std::to_string(length) + ", " + std::to_string(access) + ")");
        Block().assign(static_cast<size_t>(length), 0);
        return Block().data();
    }
    static void GL_APIENTRY Flush(GLenum target, GLintptr offset, GLsizeiptr length)
    {
        Log("glFlushMappedBufferRange(" + std::to_string(target) + ", " + std::to_string(offset) + ", " +
            std::to_string(length) + ")");
    }
    static GLboolean GL_APIENTRY Unmap(GLenum target)
    {
        Log("glUnmapBuffer(" + std::to_string(target) + ")");
        return GL_TRUE;
    }

    GlesEntryPointTable* m_Previous;
};
