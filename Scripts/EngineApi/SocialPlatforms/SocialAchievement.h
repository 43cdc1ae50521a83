#pragma once

#include <cstdint>

#include "ScriptRuntime/ScriptObject.h"
#include "ScriptRuntime/ScriptString.h"

namespace OrvaneEngine::SocialPlatforms {

// The local player's progress on one achievement. Dates are seconds since
// 1970-01-01 00:00:00 UTC.
class SocialAchievement : public ScriptObject {
public:
    bool m_Completed;
    bool m_Hidden;
    int64_t m_LastReportedDate;
    ScriptString* m_ID;
    double m_PercentCompleted;

    // The default achievement id, 0 %, not completed, not hidden, reported on
    // the smallest date.
    static SocialAchievement* New();
    static SocialAchievement* New(ScriptString* id, double percentCompleted, bool completed, bool hidden,
                                  int64_t lastReportedDate);

    ScriptString* get_id() { return m_ID; }
    void set_id(ScriptString* id) { m_ID = id; }
    double get_percentCompleted() { return m_PercentCompleted; }
    void set_percentCompleted(double percent) { m_PercentCompleted = percent; }
    bool get_completed() { return m_Completed; }
    bool get_hidden() { return m_Hidden; }
    int64_t get_lastReportedDate() { return m_LastReportedDate; }

    // "<id> - <percent> - <completed> - <hidden> - <date>".
    ScriptString* ToString();
};

}  // namespace OrvaneEngine::SocialPlatforms
