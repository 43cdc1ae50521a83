#pragma once

#include <GLES3/gl3.h>

#include <cstdint>
#include <vector>

// The RGBA bytes of a GL texture's pixel (x, y), its rows as uploaded: read
// through a framebuffer made for it, after which `screenFramebuffer` is bound
// again.
inline std::vector<uint8_t> ReadTextureTexel(GLuint texture, int x, int y, GLuint screenFramebuffer)
{
    GLuint framebuffer = 0;
    glGenFramebuffers(1, &framebuffer);
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, texture, 0);
    std::vector<uint8_t> rgba(4);
    glReadPixels(x, y, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
    glBindFramebuffer(GL_FRAMEBUFFER, screenFramebuffer);
    glDeleteFramebuffers(1, &framebuffer);
    return rgba;
}
