#pragma once

#include <cstdint>

class ScriptString;

// A UTF-16 text as the layout takes it: a pointer to code units (not
// terminated) and their count, either owned or borrowed.
//
// An empty text is (null, 0, not owned). Owned units are 16-byte aligned and
// freed when the buffer is destroyed or reassigned. A borrowed buffer points
// into a script string and must not outlive it. Main thread only.
class TextBuffer {
public:
    TextBuffer() = default;
    // Converts a UTF-8 C string (null or "" give the empty text). Input that
    // is not valid UTF-8 gives an owned buffer of count 0.
    explicit TextBuffer(const char* utf8);
    // Copies count units (count 0 or less gives the empty text).
    TextBuffer(const char16_t* units, int32_t count);
    // Deep copies: the copy owns its units.
    TextBuffer(const TextBuffer& other);
    TextBuffer& operator=(const TextBuffer& other);
    // Takes the other's units as they are (owned or borrowed), leaving it empty.
    TextBuffer(TextBuffer&& other) noexcept;
    TextBuffer& operator=(TextBuffer&& other) noexcept;
    ~TextBuffer();

    // Frees owned units, then points at the script string's units without
    // copying them; null or an empty string give the empty text.
    void BorrowScriptString(const ScriptString* string);

    const char16_t* Characters() const { return m_Characters; }
    int32_t Count() const { return m_Count; }
    bool Owns() const { return m_Owns; }

    // The same count and the same code units.
    friend bool operator==(const TextBuffer& a, const TextBuffer& b);

private:
    void Release();
    void CopyFrom(const char16_t* units, int32_t count);

    const char16_t* m_Characters = nullptr;
    int32_t m_Count = 0;
    bool m_Owns = false;
};
