#pragma once

#include <set>

// The host's views that take part in touch handling, in two sets ordered by
// the view's identity: views whose touches are measured in the view's own
// coordinates, and views whose touches are ignored. A view is in at most one
// set. Views are opaque platform pointers, never dereferenced. Main thread
// only.
class TouchViewSets {
public:
    // Takes the view out of both sets; then mode 1 puts it in the
    // own-coordinates set and mode 0 in the ignored set. Other modes only
    // take it out.
    void SetViewTouchMode(const void* view, int mode);
    // Takes the view out of both sets.
    void ResetViewTouchMode(const void* view);

    bool UsesOwnCoordinates(const void* view) const { return m_OwnCoordinates.count(view) != 0; }
    bool IsIgnored(const void* view) const { return m_Ignored.count(view) != 0; }

private:
    std::set<const void*> m_OwnCoordinates;
    std::set<const void*> m_Ignored;
};

// The process's view sets.
TouchViewSets& GetTouchViewSets();
