#pragma once

#include <cstddef>
#include <cstdint>

#include "Runtime/core/memory/LabeledArray.h"
#include "Runtime/core/objects/InstanceID.h"

class Object;

// The bucket hash of instance ids, for tables keyed by id. Ids are handed out
// in runs (run-time ids step by -2, ids of a loaded file by +1), and objects
// made together are mostly looked up and destroyed together, and lie together
// in memory: sixteen neighbouring ids of a run keep neighbouring hash values,
// while the runs of sixteen are spread over the table by Fibonacci hashing
// (the run times 2^32 / golden ratio, whose high half is moved down to the
// bits a table index takes; distinct runs never share a hash). Bit 0 of the id
// is rotated to the top first, so that even and odd ids each form dense runs.
struct InstanceIDHash {
    size_t operator()(InstanceID id) const
    {
        const uint32_t folded = (static_cast<uint32_t>(id) >> 1) | (static_cast<uint32_t>(id) << 31);
        return (Spread(folded >> 4) << 4) | (folded & 15u);
    }
    static uint32_t Spread(uint32_t run)
    {
        const uint32_t product = run * 0x9E3779B9u;
        return (product >> 16) | (product << 16);
    }
};

// The process-wide map from instance id to live object, a table indexed by id.
// An id's key is the id with bit 0 rotated to the top, so that the run-time
// ids (even, counting down by 2) and the ids of a loaded file (counting up by
// 1) each fill neighbouring keys. Keys are grouped in pages of kPageSlots
// slots; a small hash directory finds a key's page. A lookup is one directory
// probe and one slot; an insertion or erasure touches one slot. A page is
// created for its first entry; the page emptied last stays as a spare (an
// object made and destroyed again and again would otherwise create and free
// its page every time), and the spare before it is freed. A walk visits the
// pages in key order and each page's slots in order: the objects come in the
// order their ids were handed out, which is mostly the order they were
// allocated in. The ids -1 and -2 (the empty and deleted keys of the map's
// serialized-file counterpart) are refused. A null object may be entered: it
// is present, and found as null. Pages and directory are allocated under STL.
class InstanceIDMap {
public:
    // An entry of a walk.
    struct Entry {
        InstanceID id;
        Object* object;
    };
    static constexpr InstanceID kEmptyKey = -1;
    static constexpr InstanceID kDeletedKey = -2;
    static constexpr uint32_t kPageBits = 7;
    static constexpr size_t kPageSlots = size_t{1} << kPageBits;

    // kPageSlots neighbouring keys; a slot holds 0 when the key is absent,
    // else the object's address with bit 0 set (objects are aligned). A bit
    // per slot tells the walk where the entries are, so that a page with few
    // entries is crossed in a few steps. Apart from the slots, so that a walk
    // over the addresses reads no more lines, each entry keeps the flag word
    // it was given (see Insert): walks that decide by an object's class and
    // flags read them here, without touching the object.
    struct Page {
        uint32_t pageKey;
        uint32_t live;
        uint64_t held[kPageSlots / 64];
        uintptr_t slots[kPageSlots];
        uint32_t flagWords[kPageSlots];

        bool Holds(size_t slot) const { return slots[slot] != 0; }
        // The first slot at or after the given one that holds an entry, or kPageSlots.
        size_t NextHeld(size_t slot) const;
        Object* ObjectAt(size_t slot) const { return reinterpret_cast<Object*>(slots[slot] & ~uintptr_t{1}); }
        InstanceID IDAt(size_t slot) const { return IDOfKey((pageKey << kPageBits) | static_cast<uint32_t>(slot)); }
        // The flag word of the entry in the slot (meaningless for an empty slot).
        uint32_t FlagWordAt(size_t slot) const { return flagWords[slot]; }
    };

    // Walks the live entries in key order.
    class Iterator {
    public:
        Iterator(Page* const* page, Page* const* end) : m_Page(page), m_End(end) { SkipEmpty(); }
        Entry operator*() const { return Entry{(*m_Page)->IDAt(m_Slot), (*m_Page)->ObjectAt(m_Slot)}; }
        Iterator& operator++()
        {
            ++m_Slot;
            SkipEmpty();
            return *this;
        }
        bool operator==(const Iterator& other) const { return m_Page == other.m_Page && m_Slot == other.m_Slot; }
        bool operator!=(const Iterator& other) const { return !(*this == other); }

    private:
        void SkipEmpty();
        Page* const* m_Page;
        Page* const* m_End;
        size_t m_Slot = 0;
    };

    InstanceIDMap();
    ~InstanceIDMap();
    InstanceIDMap(const InstanceIDMap&) = delete;
    InstanceIDMap& operator=(const InstanceIDMap&) = delete;

    // False (and the map unchanged) when the id is already present, or is one of
    // the two reserved keys. The entry keeps the flag word given with it (the
    // object registry gives the object's Object::GetFlagBits; the map never
    // reads the object).
    bool Insert(InstanceID id, Object* object, uint32_t flagWord = 0);
    // Replaces the flag word of the id's entry while the id names this object;
    // true when it did.
    bool SetFlagWordOf(InstanceID id, const Object* object, uint32_t flagWord);
    // True when the id was present.
    bool Erase(InstanceID id);
    // Erases the id only while it names this object; true when it did. The
    // reserved ids are never entered, so their slots never name an object.
    bool EraseEntryOf(InstanceID id, const Object* object)
    {
        // Erasures come in runs over one page (objects made together are
        // destroyed together, and a pass of destruction goes in key order):
        // the page of the last erasure is tried before the directory.
        const uint32_t key = KeyOf(id);
        if (m_LastErasedPage->pageKey != key >> kPageBits) [[unlikely]]
            return EraseEntryInOtherPage(key, object);
        return EraseEntryIn(m_LastErasedPage, key, object);
    }
    Object* Find(InstanceID id) const
    {
        const uintptr_t* slot = SlotOf(id);
        return slot == nullptr ? nullptr : reinterpret_cast<Object*>(*slot & ~uintptr_t{1});
    }
    bool Contains(InstanceID id) const
    {
        const uintptr_t* slot = SlotOf(id);
        return slot != nullptr && *slot != 0;
    }
    size_t Size() const { return m_Size; }
    // A view of the map's pages in key order, valid until the map changes.
    class PageList {
    public:
        PageList(Page* const* first, size_t count) : m_First(first), m_Count(count) {}
        size_t size() const { return m_Count; }
        bool empty() const { return m_Count == 0; }
        Page* operator[](size_t index) const { return m_First[index]; }
        Page* const* begin() const { return m_First; }
        Page* const* end() const { return m_First + m_Count; }

    private:
        Page* const* m_First;
        size_t m_Count;
    };

    // The pages in key order; each holds at least one entry, but for the spare.
    PageList Pages() const { return PageList(FirstPage(), PageCount()); }

    Iterator begin() const { return Iterator(FirstPage(), FirstPage() + PageCount()); }
    Iterator end() const { return Iterator(FirstPage() + PageCount(), FirstPage() + PageCount()); }

    static uint32_t KeyOf(InstanceID id)
    {
        const uint32_t bits = static_cast<uint32_t>(id);
        return (bits >> 1) | (bits << 31);
    }
    static InstanceID IDOfKey(uint32_t key) { return static_cast<InstanceID>((key << 1) | (key >> 31)); }

private:
    // A directory slot: the page of a page key, null when empty.
    struct DirectorySlot {
        uint32_t pageKey;
        Page* page;
    };
    static constexpr size_t kMinimumDirectory = 64;

    // The slot value of an entry: the object's address with bit 0 set.
    static uintptr_t SlotValue(const Object* object) { return reinterpret_cast<uintptr_t>(object) | 1u; }
    size_t HomeOf(uint32_t pageKey) const { return (pageKey * 0x9E3779B9u) >> m_DirectoryShift; }
    Page* FindPage(uint32_t pageKey) const
    {
        const size_t mask = m_DirectoryMask;
        for (size_t i = HomeOf(pageKey);; i = (i + 1) & mask)
        {
            const DirectorySlot& slot = m_Directory[i];
            if (slot.page == nullptr || slot.pageKey == pageKey)
                return slot.page;
        }
    }
    // The page whose slot for the id (given in slot) names this object; null
    // when the id does not name it.
    Page* PageNaming(InstanceID id, const Object* object, size_t& slot) const
    {
        const uint32_t key = KeyOf(id);
        Page* page = FindPage(key >> kPageBits);
        slot = key & (kPageSlots - 1);
        return page != nullptr && page->slots[slot] == SlotValue(object) ? page : nullptr;
    }
    // Erases the key's entry from its page while it names this object.
    bool EraseEntryIn(Page* page, uint32_t key, const Object* object)
    {
        const size_t slot = key & (kPageSlots - 1);
        if (page->slots[slot] != SlotValue(object))
            return false;
        EraseSlot(page, slot);
        return true;
    }
    // EraseEntryOf for a key outside the page of the last erasure: the page
    // remembered before it is tried before the directory (a pass over a
    // hierarchy goes back and forth between a parent's page and a child's),
    // and the page found is remembered as the last. Out of line, off the path
    // of an erasure in the page of the one before.
    [[gnu::noinline]] bool EraseEntryInOtherPage(uint32_t key, const Object* object);
    // The slot of a present or absent id whose page exists; null when there is no page.
    const uintptr_t* SlotOf(InstanceID id) const
    {
        const uint32_t key = KeyOf(id);
        const Page* page = FindPage(key >> kPageBits);
        return page == nullptr ? nullptr : &page->slots[key & (kPageSlots - 1)];
    }
    Page* AddPage(uint32_t pageKey);
    void RemovePage(Page* page);
    Page* const* FirstPage() const { return m_Pages.data() + m_FirstPage; }
    size_t PageCount() const { return m_Pages.size() - m_FirstPage; }
    // The place of the first page whose key is not below the given one.
    size_t PageIndexOf(uint32_t pageKey) const;
    // The place of a page of the list.
    size_t PlaceOf(const Page* page) const;
    // Inserts or erases a page at a place of the list, moving the pages on
    // the shorter side of it.
    void InsertPageAt(size_t index, Page* page);
    void ErasePageAt(size_t index);
    void PlaceInDirectory(Page* page);
    void RemoveFromDirectory(uint32_t pageKey);
    // Rebuilds the directory with the given number of slots (a power of two).
    void ResizeDirectory(size_t slotCount);
    // Empties the slot of a page that holds an entry.
    void EraseSlot(Page* page, size_t slot)
    {
        page->slots[slot] = 0;
        page->held[slot / 64] &= ~(uint64_t{1} << (slot % 64));
        --m_Size;
        if (--page->live == 0)
            PageEmptied(page);
    }
    // A page that has just lost its last entry becomes the spare, and the
    // earlier spare is freed when it is still empty.
    [[gnu::noinline]] void PageEmptied(Page* page);

    LabeledArray<DirectorySlot> m_Directory;
    uint32_t m_DirectoryShift = 32;
    // The directory's slot count less one.
    size_t m_DirectoryMask = 0;
    // Every page, sorted by page key, from m_FirstPage on; the places before
    // it are free, so that a page added or removed near the front moves the
    // pages before it, not the whole list (run-time ids count down, and a
    // pass of destruction over the oldest pages empties them in key order).
    LabeledArray<Page*> m_Pages;
    size_t m_FirstPage = 0;
    size_t m_Size = 0;
    Page* m_SparePage = nullptr;
    // The page of the last EraseEntryOf, while in the map; never null: before
    // the first erasure and once that page is freed, a stand-in page whose
    // key no id has (page keys have 32 - kPageBits bits), so that the test
    // for it is the page key compare alone.
    Page* m_LastErasedPage;
    // The page remembered as the last before it; never null either.
    Page* m_EarlierErasedPage;
};
