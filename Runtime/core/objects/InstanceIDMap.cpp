#include "Runtime/core/objects/InstanceIDMap.h"

#include <algorithm>
#include <new>

#include "Runtime/core/memory/LabelledAllocation.h"

namespace {

// A page starts on a cache line: a walk reads its slots line by line.
constexpr size_t kPageAlignment = 64;

// The stand-in for the page of the last erasure while there is none: its key
// lies above every page key, and it holds nothing.
constinit InstanceIDMap::Page s_NoErasedPage{~uint32_t{0}, 0, {}, {}, {}};

}  // namespace

size_t InstanceIDMap::Page::NextHeld(size_t slot) const
{
    for (size_t word = slot / 64; word < kPageSlots / 64; ++word)
    {
        const uint64_t bits = slot / 64 == word ? held[word] & (~uint64_t{0} << (slot % 64)) : held[word];
        if (bits != 0)
            return word * 64 + static_cast<size_t>(__builtin_ctzll(bits));
    }
    return kPageSlots;
}

void InstanceIDMap::Iterator::SkipEmpty()
{
    while (m_Page != m_End)
    {
        m_Slot = m_Slot < kPageSlots ? (*m_Page)->NextHeld(m_Slot) : kPageSlots;
        if (m_Slot < kPageSlots)
            return;
        ++m_Page;
        m_Slot = 0;
    }
}

InstanceIDMap::InstanceIDMap()
    : m_Directory(kMinimumDirectory, DirectorySlot{0, nullptr}, LabelAllocator<DirectorySlot>(MemoryLabel::STL)),
      m_DirectoryShift(32 - 6),
      m_DirectoryMask(kMinimumDirectory - 1),
      m_Pages(LabelAllocator<Page*>(MemoryLabel::STL)),
      m_LastErasedPage(&s_NoErasedPage),
      m_EarlierErasedPage(&s_NoErasedPage)
{
    static_assert(kMinimumDirectory == size_t{1} << 6);
    static_assert(kPageBits > 0, "the stand-in page's key must lie above every page key");
}

InstanceIDMap::~InstanceIDMap()
{
    for (Page* page : Pages())
        FreeWithLabel(page, MemoryLabel::STL);
}

bool InstanceIDMap::Insert(InstanceID id, Object* object, uint32_t flagWord)
{
    if (id == kEmptyKey || id == kDeletedKey)
        return false;
    const uint32_t key = KeyOf(id);
    Page* page = FindPage(key >> kPageBits);
    if (page == nullptr)
        page = AddPage(key >> kPageBits);
    uintptr_t& slot = page->slots[key & (kPageSlots - 1)];
    if (slot != 0)
        return false;
    slot = SlotValue(object);
    const size_t index = key & (kPageSlots - 1);
    page->flagWords[index] = flagWord;
    page->held[index / 64] |= uint64_t{1} << (index % 64);
    ++page->live;
    ++m_Size;
    return true;
}

bool InstanceIDMap::Erase(InstanceID id)
{
    if (id == kEmptyKey || id == kDeletedKey)
        return false;
    const uint32_t key = KeyOf(id);
    Page* page = FindPage(key >> kPageBits);
    const size_t slot = key & (kPageSlots - 1);
    if (page == nullptr || !page->Holds(slot))
        return false;
    EraseSlot(page, slot);
    return true;
}

bool InstanceIDMap::SetFlagWordOf(InstanceID id, const Object* object, uint32_t flagWord)
{
    size_t slot = 0;
    Page* page = PageNaming(id, object, slot);
    if (page == nullptr)
        return false;
    page->flagWords[slot] = flagWord;
    return true;
}

bool InstanceIDMap::EraseEntryInOtherPage(uint32_t key, const Object* object)
{
    Page* page = m_EarlierErasedPage;
    if (page->pageKey != key >> kPageBits)
    {
        page = FindPage(key >> kPageBits);
        if (page == nullptr)
            return false;
    }
    m_EarlierErasedPage = m_LastErasedPage;
    m_LastErasedPage = page;
    return EraseEntryIn(page, key, object);
}

void InstanceIDMap::PageEmptied(Page* page)
{
    if (page == m_SparePage)
        return;
    Page* previous = m_SparePage;
    m_SparePage = page;
    if (previous != nullptr && previous->live == 0)
        RemovePage(previous);
}

InstanceIDMap::Page* InstanceIDMap::AddPage(uint32_t pageKey)
{
    void* memory = AllocateWithLabel(sizeof(Page), kPageAlignment, MemoryLabel::STL, kAllocateOptionNone, __FILE__,
                                     __LINE__);
    Page* page = new (memory) Page{pageKey, 0, {}, {}, {}};
    InsertPageAt(PageIndexOf(pageKey), page);
    // At most half of the directory is in use.
    if (PageCount() * 2 > m_Directory.size())
        ResizeDirectory(m_Directory.size() * 2);
    else
        PlaceInDirectory(page);
    return page;
}

void InstanceIDMap::RemovePage(Page* page)
{
    const uint32_t pageKey = page->pageKey;
    if (page == m_LastErasedPage)
        m_LastErasedPage = &s_NoErasedPage;
    if (page == m_EarlierErasedPage)
        m_EarlierErasedPage = &s_NoErasedPage;
    ErasePageAt(PlaceOf(page));
    FreeWithLabel(page, MemoryLabel::STL);
    // Below an eighth in use the directory halves (never below its floor).
    if (m_Directory.size() > kMinimumDirectory && PageCount() * 8 < m_Directory.size())
        ResizeDirectory(m_Directory.size() / 2);
    else
        RemoveFromDirectory(pageKey);
}

size_t InstanceIDMap::PageIndexOf(uint32_t pageKey) const
{
    const PageList pages = Pages();
    return static_cast<size_t>(std::lower_bound(pages.begin(), pages.end(), pageKey,
                                                [](const Page* p, uint32_t k) { return p->pageKey < k; }) -
                               pages.begin());
}

size_t InstanceIDMap::PlaceOf(const Page* page) const
{
    // A pass of destruction empties the oldest pages in key order, and the
    // page removed is the spare emptied before the last one: mostly the
    // first or second of the list, found without reading the other pages.
    const PageList pages = Pages();
    for (size_t index = 0; index < std::min(pages.size(), size_t{2}); ++index)
        if (pages[index] == page)
            return index;
    return PageIndexOf(page->pageKey);
}

void InstanceIDMap::InsertPageAt(size_t index, Page* page)
{
    const size_t count = PageCount();
    if (index > count / 2)
    {
        m_Pages.insert(m_Pages.begin() + static_cast<ptrdiff_t>(m_FirstPage + index), page);
        return;
    }
    if (m_FirstPage == 0)
    {
        // Free places in front, as many as there are pages: pages added in
        // front one after another move the list once each time it doubles.
        const size_t room = std::max(count, size_t{4});
        m_Pages.insert(m_Pages.begin(), room, nullptr);
        m_FirstPage = room;
    }
    Page** const first = m_Pages.data() + m_FirstPage;
    std::move(first, first + index, first - 1);
    --m_FirstPage;
    m_Pages[m_FirstPage + index] = page;
}

void InstanceIDMap::ErasePageAt(size_t index)
{
    const size_t count = PageCount();
    if (index >= count / 2)
    {
        m_Pages.erase(m_Pages.begin() + static_cast<ptrdiff_t>(m_FirstPage + index));
        return;
    }
    Page** const first = m_Pages.data() + m_FirstPage;
    std::move_backward(first, first + index, first + index + 1);
    *first = nullptr;
    ++m_FirstPage;
    // Pages removed in front one after another (the oldest loaded ids) leave
    // at most about twice as many free places as pages.
    if (m_FirstPage > 2 * PageCount() + 8)
    {
        const size_t dropped = m_FirstPage - PageCount();
        m_Pages.erase(m_Pages.begin(), m_Pages.begin() + static_cast<ptrdiff_t>(dropped));
        m_FirstPage -= dropped;
    }
}

void InstanceIDMap::PlaceInDirectory(Page* page)
{
    const size_t mask = m_DirectoryMask;
    size_t i = HomeOf(page->pageKey);
    while (m_Directory[i].page != nullptr)
        i = (i + 1) & mask;
    m_Directory[i] = DirectorySlot{page->pageKey, page};
}

void InstanceIDMap::RemoveFromDirectory(uint32_t pageKey)
{
    // Linear probing without tombstones: the entries after the hole move back
    // into it unless their home lies cyclically after the hole.
    const size_t mask = m_DirectoryMask;
    size_t hole = HomeOf(pageKey);
    while (m_Directory[hole].pageKey != pageKey || m_Directory[hole].page == nullptr)
        hole = (hole + 1) & mask;
    for (size_t next = (hole + 1) & mask; m_Directory[next].page != nullptr; next = (next + 1) & mask)
    {
        const size_t home = HomeOf(m_Directory[next].pageKey);
        if (((home - hole - 1) & mask) < ((next - hole) & mask))
            continue;
        m_Directory[hole] = m_Directory[next];
        hole = next;
    }
    m_Directory[hole] = DirectorySlot{0, nullptr};
}

void InstanceIDMap::ResizeDirectory(size_t slotCount)
{
    m_Directory.assign(slotCount, DirectorySlot{0, nullptr});
    m_DirectoryMask = slotCount - 1;
    uint32_t bits = 0;
    while ((size_t{1} << bits) < slotCount)
        ++bits;
    m_DirectoryShift = 32 - bits;
    for (Page* page : Pages())
        PlaceInDirectory(page);
}
