#pragma once

#include <cstddef>

// Scratch storage of one blending sample (weights, participation flags):
// inside the object, so on the caller's stack, while fewer than 2000 bytes
// are asked for, from the temporary allocator beyond. Not copyable.
class BlendScratch {
public:
    explicit BlendScratch(size_t bytes);
    ~BlendScratch();
    BlendScratch(const BlendScratch&) = delete;
    BlendScratch& operator=(const BlendScratch&) = delete;

    void* Data() { return m_Data; }
    float* Floats() { return static_cast<float*>(m_Data); }
    bool* Flags() { return static_cast<bool*>(m_Data); }
    bool IsOnStack() const { return m_Data == m_Inline; }

    static constexpr size_t kInlineBytes = 2000;

private:
    alignas(16) unsigned char m_Inline[kInlineBytes];
    void* m_Data;
};
