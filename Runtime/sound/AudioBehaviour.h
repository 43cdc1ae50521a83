#pragma once

#include "Runtime/scene/Behaviour.h"

// The common base of the audio listener and the audio source (ClassID 180,
// abstract): a behaviour whose managers are the audio manager's lists.
class AudioBehaviour : public Behaviour {
public:
    AudioBehaviour(MemoryLabel label, ObjectCreationMode mode);

    ClassID GetClassID() const override;
};

// Register callback: ("AudioBehaviour", 180, base Behaviour, abstract).
void DeclareAudioBehaviourClass();
