#ifndef XANIM_H
#define XANIM_H

// Animation system. So far only the entries the scene calls when it
// starts: the system start-up and the animation-player pool. Neither has
// anything to set up until animation playback arrives.

#include "xMemMgr.h"
#include "xTypes.h"

void xAnimInit();
// Sets up the pool of animation players of a scene: `count` players with
// `singles` single-animation slots each, blend flags and at most
// `effectMax` effects per player.
void xAnimPoolInit(xMemPool* pool, u32 count, u32 singles, u32 blendFlags, u32 effectMax);

void xAnimTempTransitionInit(u32 count);

void xAnimTempStateInit(u32 count);

// Playback records. Only the fields the entity layer reads and writes
// exist so far; blending, effects and bone evaluation arrive with the
// animation system.
struct xModelInstance;
struct xAnimFile;

struct xAnimState
{
    xAnimState* Next;
    const char* Name;
    u32 ID; // name hash of Name
    u32 Flags; // 0x10 loops, 0x20 plays once
    f32 Speed;
};
constexpr u32 XANIM_STATE_LOOP = 0x10;
constexpr u32 XANIM_STATE_ONCE = 0x20;

struct xAnimTable
{
    const char* Name;
    xAnimState* StateList;
};

struct xAnimTransition
{
    xAnimState* Dest;
    u32 Flags;
    f32 SrcTime;
    f32 DestTime;
    f32 BlendRecip;
};

struct xAnimSingle
{
    xAnimState* State;
    f32 Time;
    f32 CurrentSpeed;
    xAnimTransition* Transition; // started and not yet finished, or null
};

struct xAnimPlay
{
    u16 NumSingle;
    xAnimSingle* Single;
    xAnimTable* Table;
    xModelInstance* Model;
    void* Object;
};

// The state of that name or id, or null.
xAnimState* xAnimTableGetState(xAnimTable* table, const char* name);
xAnimState* xAnimTableGetStateID(xAnimTable* table, u32 id);
// Puts the single animation into the state at once.
void xAnimPlaySetState(xAnimSingle* single, xAnimState* state, f32 startTime);
// A free temporary transition (shaped after `tmpl` when given), or null.
xAnimTransition* xAnimTempTransitionAlloc(xAnimTransition* tmpl);
// Starts the transition on the player's first single animation. Without
// blending the destination state is taken at once.
void xAnimPlayStartTransition(xAnimPlay* play, xAnimTransition* trans);
// Advances the player by dt; evaluates its bone matrices (nothing to
// evaluate without animation data).
void xAnimPlayUpdate(xAnimPlay* play, f32 dt);
void xAnimPlayEval(xAnimPlay* play);
// An animation file made from a loaded animation asset. Animation data is
// not decoded yet: the file only remembers its asset.
struct xAnimFile
{
    xAnimFile* Next;
    const char* Name;
    void* RawData;
};
xAnimFile* xAnimFileNew(void* rawData, const char* name, u32 flags, xAnimFile** linkedList);

// Default before-enter callback of a state; nothing to prepare yet.
typedef void (*xAnimStateBeforeEnterCallback)(xAnimPlay* play, xAnimState* state);
void xAnimDefaultBeforeEnter(xAnimPlay* play, xAnimState* state);

// Builds animation tables at run time: a new empty table, a new state at
// the end of its state list, and a file given to the named states
// (separated by blanks). Null when memory runs out.
xAnimTable* xAnimTableNew(const char* name, u32 flags);
xAnimState* xAnimTableNewState(xAnimTable* table, const char* name, u32 flags, u32 userFlags, f32 speed,
                               xAnimStateBeforeEnterCallback beforeEnter);
void xAnimTableAddFile(xAnimTable* table, xAnimFile* file, const char* states);

// Gives `model` an animation player for `table` from the scene's pool
// (null when none is free); the player starts in the table's first state.
xAnimPlay* xAnimPoolAlloc(xMemPool* pool, void* object, xAnimTable* table, xModelInstance* model);

#endif
