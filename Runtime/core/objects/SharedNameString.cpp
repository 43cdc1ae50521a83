#include "Runtime/core/objects/SharedNameString.h"

#include <atomic>
#include <cstring>
#include <iterator>
#include <new>

#include "Runtime/core/memory/LabelledAllocation.h"
#include "Runtime/core/utility/RuntimeCallbacks.h"

namespace {

constexpr size_t kHeaderSize = sizeof(uint32_t);
constexpr uint32_t kCountMask = 0xFFFF;
constexpr int kLabelShift = 16;

// The texts of the common-name table, in table order.
constexpr const char* kCommonNames[] = {"", "TextMesh"};

LabeledArray<const char*>* s_CommonNames = nullptr;

// Stands in for the common empty name while the table does not exist, so a
// field is never null; never freed.
alignas(2) const char kEmptyWithoutTable[1] = "";

void CreateCommonNameTable()
{
    s_CommonNames = ORVANE_NEW(LabeledArray<const char*>, MemoryLabel::String)(
        LabelAllocator<const char*>(MemoryLabel::String));
    s_CommonNames->reserve(std::size(kCommonNames));
    for (const char* name : kCommonNames) {
        const size_t size = std::strlen(name) + 1;
        char* copy = static_cast<char*>(ORVANE_MALLOC(MemoryLabel::StaticString, size));
        std::memcpy(copy, name, size);
        s_CommonNames->push_back(copy);
    }
}

void DestroyCommonNameTable()
{
    if (s_CommonNames == nullptr)
        return;
    for (const char* name : *s_CommonNames)
        ORVANE_FREE(MemoryLabel::StaticString, const_cast<char*>(name));
    ORVANE_DELETE(s_CommonNames, MemoryLabel::String);
    s_CommonNames = nullptr;
}

struct CommonNameTableRegistration {
    CommonNameTableRegistration() { AddRuntimeInitCleanupCallbacks(CreateCommonNameTable, DestroyCommonNameTable, 0); }
};
const CommonNameTableRegistration s_CommonNameTableRegistration;

uint32_t* HeaderOf(uintptr_t bits)
{
    return reinterpret_cast<uint32_t*>(bits & ~uintptr_t{1});
}

MemoryLabel LabelOfHeader(uint32_t header)
{
    return static_cast<MemoryLabel>(header >> kLabelShift);
}

}  // namespace

const char* FindCommonName(const char* text)
{
    if (s_CommonNames == nullptr)
        return nullptr;
    for (const char* name : *s_CommonNames)
        if (std::strcmp(name, text) == 0)
            return name;
    return nullptr;
}

const LabeledArray<const char*>* CommonNameTable()
{
    return s_CommonNames;
}

SharedNameString::SharedNameString()
{
    const char* empty = s_CommonNames != nullptr ? s_CommonNames->front() : kEmptyWithoutTable;
    m_Bits = reinterpret_cast<uintptr_t>(empty);
}

SharedNameString::~SharedNameString()
{
    Release();
}

uintptr_t SharedNameString::MakeHeapCopy(const char* text, MemoryLabel label)
{
    const size_t length = std::strlen(text);
    void* block = ORVANE_MALLOC_ALIGNED(label, length + kHeaderSize + 1, 16);
    const uint32_t header = (static_cast<uint32_t>(label) << kLabelShift) | 1u;
    std::memcpy(block, &header, kHeaderSize);
    std::memcpy(static_cast<char*>(block) + kHeaderSize, text, length + 1);
    return reinterpret_cast<uintptr_t>(block) | kHeapCopyBit;
}

uintptr_t SharedNameString::MakeName(const char* text, MemoryLabel label)
{
    if (const char* common = FindCommonName(text))
        return reinterpret_cast<uintptr_t>(common);
    return MakeHeapCopy(text, label);
}

void SharedNameString::Assign(const char* text, MemoryLabel label)
{
    // The new name is made before the old one is released: the text may be
    // the characters of the current name.
    const uintptr_t bits = MakeName(text, label);
    Release();
    m_Bits = bits;
}

void SharedNameString::AssignCopy(const SharedNameString& other)
{
    if (&other == this || other.m_Bits == m_Bits)
        return;
    uintptr_t bits = other.m_Bits;
    if (other.IsHeapCopy()) {
        std::atomic_ref<uint32_t> header(*HeaderOf(bits));
        uint32_t value = header.load(std::memory_order_relaxed);
        do {
            if ((value & kCountMask) == kMaxReferenceCount) {
                bits = MakeHeapCopy(other.GetCString(), LabelOfHeader(value));
                break;
            }
        } while (!header.compare_exchange_weak(value, value + 1, std::memory_order_relaxed));
    }
    Release();
    m_Bits = bits;
}

void SharedNameString::Release()
{
    if (IsHeapCopy()) {
        uint32_t* block = HeaderOf(m_Bits);
        std::atomic_ref<uint32_t> header(*block);
        // The last share needs no locked decrement: only a copy of a field
        // holding the name could raise the count again, and this field is the
        // only one left. The load pairs with the other fields' releases.
        uint32_t previous = header.load(std::memory_order_acquire);
        if ((previous & kCountMask) != 1)
            previous = header.fetch_sub(1, std::memory_order_acq_rel);
        if ((previous & kCountMask) == 1)
            ORVANE_FREE(LabelOfHeader(previous), block);
    }
    m_Bits = 0;
}

const char* SharedNameString::GetCString() const
{
    if (m_Bits == 0)
        return "";
    if (IsHeapCopy())
        return reinterpret_cast<const char*>(HeaderOf(m_Bits)) + kHeaderSize;
    return reinterpret_cast<const char*>(m_Bits);
}
