#pragma once

#include <cstdint>

#include "Runtime/core/memory/LabeledArray.h"
#include "Runtime/core/memory/MemoryLabel.h"

// The one-pointer name field of named engine objects.
//
// The field holds either the address of a common name (low bit clear), owned by
// the common-name table and never freed through a field, or the address of a
// heap copy with the low bit set. A heap copy is a 32-bit header (low 16 bits:
// reference count, high 16 bits: the memory label it was allocated under)
// followed by the characters and a NUL, allocated with alignment 16. Heap copies
// are shared between fields by reference counting; the count changes
// atomically, so names may be copied and released on any thread.
//
// Initialising or assigning a name uses the common-name table, which exists
// between the runtime initialise and cleanup callbacks.
class SharedNameString {
public:
    // The common empty name.
    SharedNameString();
    ~SharedNameString();

    SharedNameString(const SharedNameString&) = delete;
    SharedNameString& operator=(const SharedNameString&) = delete;

    // Replaces the name by the text: a common name is referenced, any other text
    // gets a heap copy (reference count 1) under the label. The text may point
    // into the current name.
    void Assign(const char* text, MemoryLabel label);
    // Replaces the name by the other field's name: a heap copy is shared (its
    // count raised), a common name is referenced. A copy whose count is already
    // at the 16-bit maximum is not shared further: this field gets a fresh copy
    // of the characters under the same label instead.
    void AssignCopy(const SharedNameString& other);
    // Drops this field's share of a heap copy (freeing it with the last share)
    // and clears the field; the owner reassigns it or is being destroyed.
    void Release();

    // The characters; "" for a cleared field.
    const char* GetCString() const;
    // True when the field holds a heap copy rather than a common name.
    bool IsHeapCopy() const { return (m_Bits & kHeapCopyBit) != 0; }

    // Largest reference count a heap copy holds.
    static constexpr uint32_t kMaxReferenceCount = 0xFFFF;

private:
    static constexpr uintptr_t kHeapCopyBit = 1;

    // Pointer bits of a new heap copy of the text (count 1).
    static uintptr_t MakeHeapCopy(const char* text, MemoryLabel label);
    // Pointer bits for the text: a common name or a new heap copy.
    static uintptr_t MakeName(const char* text, MemoryLabel label);

    uintptr_t m_Bits;
};

// The common name equal to the text (byte comparison), or null; null too when
// the table does not exist.
const char* FindCommonName(const char* text);

// The common-name table, in order the empty name "" and "TextMesh"; null
// outside the runtime initialise/cleanup callbacks.
const LabeledArray<const char*>* CommonNameTable();
