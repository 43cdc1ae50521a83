/*
 * Holds UTF-16 units that are either allocated here or borrowed from a script string, with m_Owns
 * deciding whether Release frees them. Every owned block comes from AllocateUnits, whose memory
 * label matches the one used for freeing. Assignments and borrowing release the old units before
 * taking new ones.
 */
#include "Runtime/text/TextBuffer.h"

#include <cstring>
#include <utility>

#include "Runtime/core/memory/LabelledAllocation.h"
#include "Runtime/core/utility/UnicodeConversion.h"
#include "ScriptRuntime/ScriptString.h"

namespace {

char16_t* AllocateUnits(size_t count)
{
    return static_cast<char16_t*>(ORVANE_MALLOC_ALIGNED(MemoryLabel::UTF16String, count * sizeof(char16_t), 16));
}

}  // namespace

TextBuffer::TextBuffer(const char* utf8)
{
    const size_t length = utf8 != nullptr ? std::strlen(utf8) : 0;
    if (length == 0)
        return;
    // The byte count is enough room: three UTF-8 bytes make at most one unit and four make two.
    char16_t* units = AllocateUnits(length);
    size_t produced = 0;
    if (!Utf8ToUtf16(utf8, length, units, produced))
        produced = 0;
    m_Characters = units;
    m_Count = static_cast<int32_t>(produced);
    m_Owns = true;
}

TextBuffer::TextBuffer(const char16_t* units, int32_t count)
{
    CopyFrom(units, count);
}

TextBuffer::TextBuffer(const TextBuffer& other)
{
    CopyFrom(other.m_Characters, other.m_Count);
}

TextBuffer& TextBuffer::operator=(const TextBuffer& other)
{
    // Without this test a self-assignment would free the units it is about to copy.
    if (this != &other) {
        Release();
        CopyFrom(other.m_Characters, other.m_Count);
    }
    return *this;
}

// Clearing the other's flag along with its pointer leaves a single buffer that frees the units.
TextBuffer::TextBuffer(TextBuffer&& other) noexcept
    : m_Characters(std::exchange(other.m_Characters, nullptr)),
      m_Count(std::exchange(other.m_Count, 0)),
      m_Owns(std::exchange(other.m_Owns, false))
{
}

TextBuffer& TextBuffer::operator=(TextBuffer&& other) noexcept
{
    if (this != &other) {
        Release();
        m_Characters = std::exchange(other.m_Characters, nullptr);
        m_Count = std::exchange(other.m_Count, 0);
        m_Owns = std::exchange(other.m_Owns, false);
    }
    return *this;
}

TextBuffer::~TextBuffer()
{
    Release();
}

void TextBuffer::BorrowScriptString(const ScriptString* string)
{
    Release();
    if (string == nullptr || string->Length() <= 0)
        return;
    // Release left m_Owns false, so the string's units are not freed from here.
    m_Characters = string->Chars();
    m_Count = string->Length();
}

bool operator==(const TextBuffer& a, const TextBuffer& b)
{
    // Equal counts of 0 end the comparison before memcmp, so null pointers do not reach it.
    return a.m_Count == b.m_Count &&
           (a.m_Count == 0 || std::memcmp(a.m_Characters, b.m_Characters, size_t(a.m_Count) * sizeof(char16_t)) == 0);
}

void TextBuffer::Release()
{
    if (m_Owns)
        ORVANE_FREE(MemoryLabel::UTF16String, const_cast<char16_t*>(m_Characters));
    m_Characters = nullptr;
    m_Count = 0;
    m_Owns = false;
}

// Overwrites the members without freeing them, so callers must start from an empty or released
// buffer. Input without units leaves it empty.
void TextBuffer::CopyFrom(const char16_t* units, int32_t count)
{
    if (units == nullptr || count <= 0)
        return;
    char16_t* copy = AllocateUnits(size_t(count));
    std::memcpy(copy, units, size_t(count) * sizeof(char16_t));
    m_Characters = copy;
    m_Count = count;
    m_Owns = true;
}
