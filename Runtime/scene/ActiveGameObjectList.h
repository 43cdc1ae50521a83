#pragma once

#include <cstdint>

class GameObject;

// Intrusive membership of a game object in one active game object list.
struct ActiveGameObjectNode {
    ActiveGameObjectNode* next = nullptr;
    ActiveGameObjectNode* previous = nullptr;
    GameObject* owner = nullptr;

    bool IsLinked() const { return next != nullptr; }
    // Removes the node from its list; nothing when unlinked.
    void Unlink()
    {
        if (IsLinked())
            UnlinkLinked();
    }

private:
    void UnlinkLinked();
};

// A circular list of game objects: entering puts a game object at the newest
// end, walks go from the oldest to the newest.
class ActiveGameObjectList {
public:
    ActiveGameObjectList();
    ActiveGameObjectList(const ActiveGameObjectList&) = delete;
    ActiveGameObjectList& operator=(const ActiveGameObjectList&) = delete;
    // Unlinks every node.
    ~ActiveGameObjectList();

    // Unlinks the node from any list and appends it at the newest end.
    void PushBack(ActiveGameObjectNode& node);
    bool IsEmpty() const { return m_Root.next == &m_Root; }
    const ActiveGameObjectNode* Begin() const { return m_Root.next; }
    const ActiveGameObjectNode* End() const { return &m_Root; }

private:
    ActiveGameObjectNode m_Root;
};

// The two process-wide lists (created by the GameObject class's initialise
// callback; null before it and after the clean-up).
ActiveGameObjectList* GetTaggedGameObjectList();
ActiveGameObjectList* GetUntaggedGameObjectList();
void CreateActiveGameObjectLists();
void DestroyActiveGameObjectLists();

// A number that changes whenever an active list gains, loses or reorders a
// game object, or a game object is renamed: a lookup of active game objects by
// name may keep what it found while the number stays the same.
uint64_t ActiveGameObjectNamesVersion();
void ChangeActiveGameObjectNamesVersion();
