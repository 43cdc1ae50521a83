#pragma once

class CoroutineRecord;

// A script component's running coroutines, in the order they started. An
// intrusive list: the links live in the records, and a record is in at most
// one list. The list does not own its records; destroying it only unlinks them.
class CoroutineList {
public:
    CoroutineList() = default;
    CoroutineList(const CoroutineList&) = delete;
    CoroutineList& operator=(const CoroutineList&) = delete;
    ~CoroutineList();

    bool IsEmpty() const { return m_First == nullptr; }
    CoroutineRecord* First() const { return m_First; }
    // Appends the record (unlinked from any list it was in first).
    void PushBack(CoroutineRecord& record);
    // Unlinks every record.
    void Clear();

private:
    friend class CoroutineRecord;
    CoroutineRecord* m_First = nullptr;
    CoroutineRecord* m_Last = nullptr;
};
