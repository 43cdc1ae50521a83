/*
 * Registers the audio behaviour class as an abstract record under Behaviour, with ProduceNothing
 * as its producer, and answers its class ID.
 */
#include "Runtime/sound/AudioBehaviour.h"

AudioBehaviour::AudioBehaviour(MemoryLabel label, ObjectCreationMode mode) : Behaviour(label, mode) {}

ClassID AudioBehaviour::GetClassID() const
{
    return ClassIDs::AudioBehaviour;
}

void DeclareAudioBehaviourClass()
{
    Object::DeclareBaseClass(ClassIDs::Behaviour);
    Object::AddClassRecord(ClassIDs::AudioBehaviour, ClassIDs::Behaviour, "AudioBehaviour", sizeof(AudioBehaviour),
                           &ProduceNothing, true);
}
