#pragma once

#include <cstdint>

#include "Runtime/core/math/Quaternionf.h"
#include "Runtime/core/math/Vector3f.h"

class Rigidbody;
class RigidbodyInterpolationList;

// The interpolation state of one rigid body in the main scene whose mode is
// not 0: the pose of the step before the last (used by mode 1) and whether
// the body was placed from outside the step since then (teleported: not
// blended this frame). Owned by the body, linked into the physics manager's
// RigidbodyInterpolationList.
struct RigidbodyInterpolationNode {
    explicit RigidbodyInterpolationNode(Rigidbody* owner) : body(owner) {}

    Rigidbody* body;
    Vector3f previousPosition{0.0f, 0.0f, 0.0f};
    Quaternionf previousRotation{0.0f, 0.0f, 0.0f, 1.0f};
    int32_t teleported = 1;
    RigidbodyInterpolationNode* previous = nullptr;
    RigidbodyInterpolationNode* next = nullptr;
    RigidbodyInterpolationList* list = nullptr;  // null: not linked
};

// The interpolated bodies, newest first. Unlinks the nodes it still holds
// when destroyed. Main thread only.
class RigidbodyInterpolationList {
public:
    RigidbodyInterpolationList() = default;
    ~RigidbodyInterpolationList()
    {
        while (m_First != nullptr)
            Remove(*m_First);
    }
    RigidbodyInterpolationList(const RigidbodyInterpolationList&) = delete;
    RigidbodyInterpolationList& operator=(const RigidbodyInterpolationList&) = delete;

    RigidbodyInterpolationNode* First() const { return m_First; }

    void PushFront(RigidbodyInterpolationNode& node)
    {
        node.previous = nullptr;
        node.next = m_First;
        if (m_First != nullptr)
            m_First->previous = &node;
        m_First = &node;
        node.list = this;
    }
    // The node must be in this list (node.list == this).
    void Remove(RigidbodyInterpolationNode& node)
    {
        if (node.previous != nullptr)
            node.previous->next = node.next;
        else
            m_First = node.next;
        if (node.next != nullptr)
            node.next->previous = node.previous;
        node.previous = node.next = nullptr;
        node.list = nullptr;
    }

private:
    RigidbodyInterpolationNode* m_First = nullptr;
};
