#ifndef ZNPCONELINER_H
#define ZNPCONELINER_H

// The behaviour NPCs' one-liners: NPC code asks for short voice lines all
// the time, but at most one plays, and then the system keeps quiet for 50
// to 70 seconds. A level can make an NPC speak a sound group through an
// event (an external line), which plays as soon as the quiet ends.

#include "xSnd.h"
#include "xTypes.h"

namespace zNPC
{
class zNPCCommon;
}

enum ezNPCOneLinerType
{
    ezOLT_Noticing = 0,
    ezOLT_Attacking = 1,
    ezOLT_Retreating = 2,
    ezOLT_TakingDamage = 3,
    ezOLT_PickedUp = 4,
    ezOLT_Frozen = 5,
    ezOLT_Defeated = 6,
    ezOLT_Blocking = 7,
    ezOLT_External = 8,
    ezOLT_Total = 9
};

enum ezNPCOneLinerPriority
{
    ezOLP_Lowest = 0,
    ezOLP_Low = 1,
    ezOLP_Medium = 2,
    ezOLP_High = 3,
    ezOLP_Highest = 4,
    ezOLP_Total = 5
};

constexpr s32 k_NPC_ONE_LINER_MAX = 32;
// The sound group of no line.
constexpr iSndGroupHandle k_NPC_NO_ONE_LINER = iSndGroupHandle(-1);

struct zNPCOneLiner
{
    zNPC::zNPCCommon* source;
    s32 priority;
    ezNPCOneLinerType type;
    iSndGroupHandle soundGroup;
};

struct zNPCOneLinerSystem
{
    zNPCOneLiner line[k_NPC_ONE_LINER_MAX];
    s32 total;
};

struct zNPCOneLinerExternalSource
{
    zNPC::zNPCCommon* source;
    iSndGroupHandle soundGroup;
    f32 timeLeft;
};

void zNPCOneLinerPlayInternal(zNPC::zNPCCommon* npc, ezNPCOneLinerType type, ezNPCOneLinerPriority priority);
void zNPCOneLinerPlayExternal(zNPC::zNPCCommon* npc, iSndGroupHandle group, f32 seconds);
// The NPC manager's scene time step runs these before and after the NPCs
// update; its scene reset runs the reset.
void zNPCOneLinerSystemPreUpdate(f32 dt);
void zNPCOneLinerSystemPostUpdate(f32 dt);
void zNPCOneLinerSceneReset();

namespace zNPCOneLiner_internal
{
// What a line plays through (the sound manager by default); tests replace
// it. `npc` is null for a line played at the camera.
extern xSndHandle (*play)(iSndGroupHandle group, zNPC::zNPCCommon* npc);
extern bool (*isPlaying)(iSndGroupHandle group);
extern bool (*conversing)();
// The state between frames, for tests.
f32 QuietTime();
iSndGroupHandle LastPlayed();
s32 InternalCount();
} // namespace zNPCOneLiner_internal

#endif
