#pragma once

#include <cstdint>

#include "ScriptRuntime/CoreLibrary.h"
#include "Scripts/EngineApi/AnimationState.h"
#include "Scripts/EngineApi/Behaviour.h"
#include "Scripts/EngineApi/PlayMode.h"

namespace OrvaneEngine {

// The legacy animation component: plays its clips by name through one state
// each. Every member of a destroyed component raises
// "System"."NullReferenceException".
class Animation : public Behaviour {
public:
    // Walks the states by index, asking the engine for the count at each
    // step. get_Current before the first MoveNext asks for index -1 and
    // raises "OrvaneEngine"."OrvaneException" "Animation State out of bounds!";
    // a null animation raises "System"."NullReferenceException".
    class StateEnumerator : public System::Collections::IEnumerator {
    public:
        Animation* m_Outer;
        // -1 before the first MoveNext.
        int32_t m_CurrentIndex;

        static StateEnumerator* New(Animation* outer);
        bool MoveNext();
        ScriptObject* get_Current();
        void Reset();
    };

    // Applies the current states to the animated objects now.
    void Sample();
    bool get_isPlaying();
    bool IsPlaying(ScriptString* name);

    // ---- Playing; the forms without a mode use PlayMode::StopSameLayer ----
    // The default clip; false when there is none.
    bool Play();
    bool Play(PlayMode mode);
    bool Play(ScriptString* animation);
    bool Play(ScriptString* animation, PlayMode mode);
    // Fades the named state in over fadeLength seconds, the others out.
    void CrossFade(ScriptString* animation, float fadeLength);
    void CrossFade(ScriptString* animation, float fadeLength, PlayMode mode);

    int32_t GetClipCount();
    // A new enumerator over the states.
    StateEnumerator* GetEnumerator();

    // ---- Engine calls ----
    bool PlayDefaultAnimation(PlayMode mode);
    int32_t GetStateCount();
    // Raises "OrvaneEngine"."OrvaneException" "Animation State out of bounds!"
    // outside 0 .. GetStateCount() - 1.
    AnimationState* GetStateAtIndex(int32_t index);
    static void INTERNAL_CALL_Sample(Animation* self);
};

}  // namespace OrvaneEngine
