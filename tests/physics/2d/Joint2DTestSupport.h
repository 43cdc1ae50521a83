/*
 * Gives the 2D joint tests their fixture and a builder for expected bytes. A test makes boxes with
 * BoxBody, joins them with AddJoint, then compares the Box2D joint or the bytes from Written with
 * what it expects. Written and Read pass the same transfer flag, so bytes in the one form fit the
 * other.
 */
#pragma once

#include <string>
#include <vector>

#include <box2d/b2_distance_joint.h>
#include <box2d/b2_joint.h>
#include <box2d/b2_prismatic_joint.h>
#include <box2d/b2_revolute_joint.h>
#include <box2d/b2_wheel_joint.h>

#include "LogRecorder.h"
#include "Runtime/core/logging/LogAssert.h"
#include "Runtime/persistence/ObjectDataTransfer.h"
#include "Runtime/persistence/TransferFlags.h"
#include "Runtime/physics/2d/DistanceJoint2D.h"
#include "Runtime/physics/2d/HingeJoint2D.h"
#include "Runtime/physics/2d/SliderJoint2D.h"
#include "Runtime/physics/2d/SpringJoint2D.h"
#include "Runtime/physics/2d/WheelJoint2D.h"
#include "tests/physics/2d/Physics2DTestSupport.h"

// Raw bytes of values, appended in order.
struct StoredBytes {
    // Copies the value's memory as it lies, so T must be trivially copyable. No padding is added
    // between values; callers put the zero bytes after a bool themselves.
    template <class T>
    StoredBytes& Put(const T& value)
    {
        const auto* p = reinterpret_cast<const uint8_t*>(&value);
        bytes.insert(bytes.end(), p, p + sizeof(T));
        return *this;
    }
    std::vector<uint8_t> bytes;
};

class Joint2DTest : public Physics2DTest {
protected:
    // A dynamic unit box with a body; kinematic when asked (gravity leaves it be).
    static Rigidbody2D* BoxBody(const char* name, Vector3f position, bool kinematic = false)
    {
        GameObject* go = Make(name, position);
        Rigidbody2D* body = AddBody(go);
        body->SetIsKinematic(kinematic);
        AddBox(go);
        return body;
    }
    template <class T>
    static T* AddJoint(Rigidbody2D* own, ClassID classID, Rigidbody2D* connected = nullptr)
    {
        T* joint = Add<T>(&own->GetGameObject(), classID);
        if (connected != nullptr) {
            // Built anew, as if connected from the start.
            joint->SetConnectedRigidbody(PPtr<Rigidbody2D>(connected));
            // Passing true also drops the reference angle a hinge measured against the ground
            // during Add. With false, a connected body turned by 45 degrees would be measured from
            // that old zero.
            joint->Recreate(true);
        }
        return joint;
    }
    static std::vector<uint8_t> Written(Object& object)
    {
        LabeledArray<uint8_t> bytes{LabelAllocator<uint8_t>(MemoryLabel::TempAlloc)};
        WriteObjectToBytes(object, bytes, kSkipHierarchyLinks);
        // Copied into an ordinary vector because the temporary buffer ends with this call.
        return {bytes.begin(), bytes.end()};
    }
    static void Read(Object& object, const std::vector<uint8_t>& stored)
    {
        LabeledArray<uint8_t> bytes{LabelAllocator<uint8_t>(MemoryLabel::TempAlloc)};
        bytes.assign(stored.begin(), stored.end());
        ReadObjectFromBytes(object, bytes, kSkipHierarchyLinks);
    }
    static Vector3f PositionOf(const Rigidbody2D* body) { return body->GetGameObject().GetTransform()->GetPosition(); }
    static float DistanceBetween(const b2Vec2& a, const b2Vec2& b) { return (a - b).Length(); }
};
