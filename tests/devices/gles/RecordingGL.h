#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "Runtime/devices/gles/GLFunctions.h"

// A GL function table for tests: logs every call with its arguments as
// "name(a, b, ...)" (pointers as "p", the values of uniform setters in
// brackets), forwards it to the table that was
// installed before when forwarding is on, and answers glGetString and
// glGetIntegerv with the strings and integers given (other questions are
// forwarded, or answered 0). Installed for the object's lifetime.
class RecordingGL {
public:
    explicit RecordingGL(bool forward = false);
    ~RecordingGL();
    RecordingGL(const RecordingGL&) = delete;
    RecordingGL& operator=(const RecordingGL&) = delete;

    void SetString(GLenum name, const char* value) { m_Strings[name] = value; }
    void SetInteger(GLenum name, GLint value) { m_Integers[name] = value; }
    void SetForward(bool forward) { m_Forward = forward; }
    void SetFramebufferStatus(GLenum status) { m_FramebufferStatus = status; }

    std::vector<std::string>& Calls() { return m_Calls; }
    // Calls whose name is the given one.
    std::vector<std::string> CallsTo(const std::string& name) const;

private:
    // The table's entries (RecordingGL.cpp): one per GL function, compiled
    // once for every test program rather than in each that records.
    struct Entries;

    bool m_Forward;
    const GLFunctions* m_Previous = nullptr;
    std::map<GLenum, const char*> m_Strings;
    std::map<GLenum, GLint> m_Integers;
    std::vector<std::string> m_Calls;
    GLuint m_LastName = 0;
    GLenum m_FramebufferStatus = GL_FRAMEBUFFER_COMPLETE;
};
