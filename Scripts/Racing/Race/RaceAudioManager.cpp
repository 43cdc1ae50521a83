#include "Scripts/Racing/Race/RaceAudioManager.h"

#include "ScriptRuntime/ScriptReflection.h"

ORVANE_SCRIPT_CLASS(Racing::RaceAudioManager, OrvaneEngine::ScriptBehaviour, FIELD(initialised),
                    FIELD(musicEnabled), METHOD(Initialize), METHOD(PlayCountdown), METHOD(PlayStart),
                    METHOD(PlayCheckpoint), METHOD(SetMusicEnabled));
