#ifndef ZCONVERSATION_H
#define ZCONVERSATION_H

// Conversations: spoken exchanges, each one dialogue sound group. Level
// objects ("audio:conversation") start them with Play (the link's widget,
// if any, speaks for the third speaker) and end them with Stop; the
// one-liners play dialogue groups directly. One manager plays at most one
// conversation and queues one more, takes who speaks and how far the jaw
// is open from the playing sound's jaw data, moves the voice to the
// speaker, and lowers the 3-D game sounds while people talk (the damp rises
// over 0.2 s and falls over 0.3 s once the sound has ended).
//
// Jaw samples carry the speaker in their top two bits: 0 the third speaker
// (the object given with the play), 1 the old jaw format (no speaker), 2
// and 3 the players in slots 0 and 1 of the player container.

#include "xBase.h"
#include "xDynAsset.h"
#include "xSnd.h"
#include "xTypes.h"
#include "zGameCalls.h"

enum xJawSpeaker
{
    exJawSpeaker_Other = 0,
    exJawSpeaker_Old = 1,
    exJawSpeaker_Nilo = 2,
    exJawSpeaker_Second = 3
};

struct zConversationAsset
{
    static constexpr u16 VERSION = 1;

    xDynAsset head;
    u32 soundGroupID; // the dialogue sound group ("SGRP") to play

    static const char* type_name() { return "audio:conversation"; }
};
static_assert(sizeof(zConversationAsset) == 20 && offsetof(zConversationAsset, soundGroupID) == 16);

struct zConversation : xBase
{
    const zConversationAsset* asset;
    iSndGroupHandle soundGroup; // looked up once at construction

    // The dynamic type's loader: checks the asset (exactly 20 bytes and 32
    // a link) and builds the object in place. A refused asset leaves an
    // object that plays nothing.
    static void Init(void* record, xDynAsset* asset, u32 assetSize);
    iSndGroupHandle GetSoundGroup() const { return soundGroup; }
};

void zConversationRegisterSchemas();

// Scene start: the manager registered with the lightweight manager, reset.
void zConversationInit();
// Plays a dialogue sound group directly (no object, no queue); true when
// a sound started.
bool zConversationPlay(iSndGroupHandle group, const xBase* otherSpeaker);
// True while the manager holds a sound, its fade-out included.
bool zConversationIsConversing();
// The jaw openness (0 to 1) of a speaker: 0 without jaw data or when the
// speaker is not the one speaking.
f32 zConversationGetJaw(xJawSpeaker speaker);

// The manager's state, for tests and the debug display.
enum zConversationManagerState
{
    eConversationNone = 0,
    eConversationFadeIn = 1,
    eConversationPlaying = 2,
    eConversationFadeOut = 3,
    eConversationDone = 4
};
struct zConversationStatus
{
    zConversationManagerState state;
    const zConversation* current;
    const zConversation* queued;
    const xBase* queuedOther;
    const xBase* otherSpeaker;
    xSndHandle sound;
    s32 speaker;
    f32 jaw;
    f32 time;
    f32 damp;
    bool jawData;
};
zConversationStatus zConversationGetStatus();
// The damp ceiling ("Sound|Dampen 3D", 0.1) and the rates, per second.
f32 zConversationDampValue();
f32 zConversationDampFadeInVel();
f32 zConversationDampFadeOutVel();
// Tests only: jaw data comes from `lookup` instead of the loaded "JAW "
// assets (null restores them).
struct xJawData;
void zConversationSetJawLookupForTests(const xJawData* (*lookup)(u32 soundID));

#endif
