#ifndef ZSCENERESET_H
#define ZSCENERESET_H

// Scene reset, persistence and portal moves on the current scene.
//
// Persistent state lives in the serializer as three kinds of client, each
// beginning with one bit that is 1 once the client was written: "PLYR" (the
// players and the cutscene state), "CNTR" (game progression, extras and the
// screen-adjust offsets) and one per scene id (the scene's saved objects).
// A reset writes that state, resets every system and object, and reads the
// state back, so that what the level has achieved survives the player's
// death.

#include "xMath3.h"
#include "xTypes.h"

struct zScene;
struct _zPortal;
class xSerial;

// Where one player stands and faces at a checkpoint.
struct zPlayerCheckPoint
{
    xVec3 position;
    f32 rotation; // radians about the vertical axis
};

// At most this many players store a checkpoint.
constexpr s32 k_ZSCENE_MAX_CHECKPOINT_PLAYERS = 4;

// Client tags of the players and of the progression.
constexpr u32 k_ZSCENE_CLIENT_PLAYERS = 0x504C5952;  // "PLYR"
constexpr u32 k_ZSCENE_CLIENT_PROGRESS = 0x434E5452; // "CNTR"

// Name hash of "BLASTDOORS CLOSE SCRIPT".
constexpr u32 k_ZSCENE_BLASTDOORS_CLOSE_SCRIPT = 0x6C8A0E32;

void zSceneReset();
void zSceneSave(zScene* ent);
void zSceneLoad(zScene* ent);

void zSceneStoreCheckPoint(u32 initialCameraID);
void zSceneStoreCheckPoint(zPlayerCheckPoint* checkPoints, u32 initialCameraID);

// Runs the level's "BLASTDOORS CLOSE SCRIPT" (sends it the run event);
// nothing happens without such an object.
void zSceneBlastDoorReset();

// Portal move: records `p` as the scene's pending portal; a move within
// the scene (`sameScene`, or the current scene as destination without
// `forceSameScene`) places player `playerNum` at the portal's marker at
// once; any other is left to the game loop's scene switch at the end of
// the frame.
void zSceneSwitch(_zPortal* p, s32 forceSameScene, bool sameScene, s32 playerNum);
// True when the pending portal leads to a scene of another level (another
// first character of the scene id, compared upper-cased).
bool zSceneLeavingLevel();

// Enables the current scene's "visited" markers, and (as a serializer
// visitor) those of every scene saved so far.
void zSceneEnableVisited(zScene* s);
s32 zSceneSetup_serialTraverseCB(u32 clientID, xSerial* xser);

// Development persistence log: four switches under
// "Debugging Options|Persistency|", and per base type counts of the objects
// saved or loaded.
namespace DBG_Persist
{
extern s32 dumpBuffer;
extern s32 logTally;
extern s32 logEachItem;
extern s32 logSwitches;
void AddTweaks();
void Reset();
s32 TypeCount(s32 baseType);
} // namespace DBG_Persist

#endif
