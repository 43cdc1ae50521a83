// Path lookup: relative paths from a transform and absolute paths from the
// active root objects.
#include <cstring>

#include "Runtime/scene/ActiveGameObjectList.h"
#include "Runtime/scene/GameObject.h"
#include "Runtime/scene/Transform.h"

namespace {

// Resolves names to transforms one path segment per call: Find matches a child's name and recurses
// into it with the remainder. A leading "/" hands over to FindTransformByAbsolutePath, which scans
// the active object lists and calls Find for what lies below a matching object. Because the two
// call each other, they share one depth counter, and a lookup past this limit ends as not found.
constexpr int kMaxFindDepth = 2000;

// Recursion depth of Transform::Find, shared by all calls in the process.
int s_FindDepth = 0;

// Ties the count to scope, so each return path of Find gives its level back. A copy would
// decrement without having incremented, hence the deleted copies.
class FindDepthScope {
public:
    FindDepthScope() { ++s_FindDepth; }
    ~FindDepthScope() { --s_FindDepth; }
    FindDepthScope(const FindDepthScope&) = delete;
    FindDepthScope& operator=(const FindDepthScope&) = delete;
};

bool IsActive(Transform* transform)
{
    GameObject* gameObject = transform->GetGameObjectPtr();
    return gameObject != nullptr && gameObject->IsActiveInHierarchy();
}

// The candidate's transform, or what the rest of the path names below it, when
// the path starts with the candidate's name followed by "/" or the end.
Transform* MatchRootCandidate(GameObject* candidate, const char* path, bool fromRootOnly)
{
    const char* name = candidate->GetName();
    const size_t nameLength = std::strlen(name);
    if (std::strncmp(path, name, nameLength) != 0)
        return nullptr;
    // With the name "Arm", "Arm/Hand" leaves "/Hand" while "Armor" leaves "or" and is rejected
    // below.
    const char* rest = path + nameLength;
    if (*rest != '\0' && *rest != '/')
        return nullptr;
    Transform* transform = candidate->GetTransform();
    if (transform == nullptr || (fromRootOnly && transform->GetParent() != nullptr))
        return nullptr;
    if (*rest == '/')
        ++rest;
    Transform* found = *rest == '\0' ? transform : transform->Find(rest);
    // The candidate comes from an active list, but a descendant found below it may be inactive;
    // null lets the scan go on to the next candidate.
    return found != nullptr && IsActive(found) ? found : nullptr;
}

Transform* FindInList(const ActiveGameObjectList* list, const char* path, bool fromRootOnly)
{
    if (list == nullptr)
        return nullptr;
    for (const ActiveGameObjectNode* node = list->Begin(); node != list->End(); node = node->next)
        if (Transform* found = MatchRootCandidate(node->owner, path, fromRootOnly))
            return found;
    return nullptr;
}

}  // namespace

Transform* Transform::Find(const char* path)
{
    FindDepthScope scope;
    if (s_FindDepth > kMaxFindDepth)
        return nullptr;
    // Also reached by a trailing slash: "Arm/" gives Arm itself.
    if (*path == '\0')
        return this;
    if (*path == '/')
        return FindTransformByAbsolutePath(path);

    // "Arm/Hand" gives length 3 and rest "Hand"; a last segment leaves rest null, which marks the
    // end of the path.
    const char* slash = std::strchr(path, '/');
    const size_t length = slash != nullptr ? static_cast<size_t>(slash - path) : std::strlen(path);
    const char* rest = slash != nullptr ? slash + 1 : nullptr;

    if (length == 2 && path[0] == '.' && path[1] == '.') {
        Transform* parent = GetParent();
        if (rest == nullptr || parent == nullptr)
            return parent;
        return parent->Find(rest);
    }

    for (int i = 0; i < GetChildCount(); ++i) {
        Transform* child = ChildAt(i);
        GameObject* gameObject = child != nullptr ? child->GetGameObjectPtr() : nullptr;
        if (gameObject == nullptr)
            continue;
        const char* name = gameObject->GetName();
        if (std::strlen(name) != length || std::memcmp(name, path, length) != 0)
            continue;
        if (rest == nullptr)
            return child;
        // Siblings may share a name, so a failed remainder moves on to the next one.
        if (Transform* found = child->Find(rest))
            return found;
    }
    return nullptr;
}

Transform* FindTransformByAbsolutePath(const char* path)
{
    const bool fromRootOnly = *path == '/';
    if (fromRootOnly)
        ++path;
    if (*path == '\0')
        return nullptr;
    // A match among the tagged objects wins over an untagged one of the same path.
    if (Transform* found = FindInList(GetTaggedGameObjectList(), path, fromRootOnly))
        return found;
    return FindInList(GetUntaggedGameObjectList(), path, fromRootOnly);
}
