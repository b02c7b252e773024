#ifndef ZPLAYER_H
#define ZPLAYER_H

// The player entity. So far only what the controller layer asks of a
// player: whether it is human-controlled, dead or on the floor, and its
// virtual pad.

#include "xEnt.h"
#include "xTypes.h"

class zCommonPlayer;
class zPad;
class xSerial;
struct zPlayerCheckPoint;
struct zScene;
struct zScene;

// Player flag bits.
constexpr u32 k_ZPLAYER_HUMAN = 0x1;
constexpr u32 k_ZPLAYER_FLOOR_COLLISION = 0x2;
constexpr u32 k_ZPLAYER_COLLISION_ON = 0x4;

class zPlayer : public xEnt
{
public:
    virtual ~zPlayer() = default;
    // The player as a walking player; null for a player that is not one.
    // (The engine is built without run-time type information.)
    virtual zCommonPlayer* AsCommonPlayer() { return nullptr; }
    virtual bool IsDead();
    virtual bool IsFloorColliding();
    bool Get_humanPlayer();
    // Hit points; kept by the player subsystem, 0 until it exists.
    s32 GetCurrentHitPoints() const;
    s32 GetMaximumHitPoints() const;

    // Scene entry of the game loop: the player's asset, then the scene it
    // enters. The player package and the players' own set-up come with the
    // player subsystem.
    virtual void Init(xEntAsset* asset);
    virtual void SceneEnter(zScene* scene);
    // Statistics of the current scene (kept by the player subsystem).
    void ResetStats();
    void SetLorezModelID(u32 id);
    // True while every player's control is switched off.
    static bool AllControlOff();

    u32 lorezModelID = 0;

    // Scene hooks: set-up once every object of the scene exists, and the
    // first step of the scene's exit.
    virtual void SceneSetup();
    virtual void SceneExit(zScene* scene);
    virtual void SetEnemyIsNear(bool nearby);
    // Drawing: the player itself, its effects and its own 2-D interface;
    // after the render passes each player that was drawn cleans up.
    virtual void Render();
    virtual void RenderEffects();
    virtual void RenderCustomUI();
    virtual bool WasRendered() const;
    virtual void PostRenderCleanup();
    // The player's state in the players' save client, and its checkpoint
    // (where it starts after the next scene reset). The player subsystem
    // keeps both; nothing is kept yet.
    virtual void Save(xSerial* s);
    virtual void Load(xSerial* s);
    virtual void StoreCheckPoint(const zPlayerCheckPoint& checkPoint);
    // Places the player at a checkpoint facing `yaw` (radians), and updates
    // its bound for a position. Moving the player comes with the player
    // subsystem; until then both leave it where it is.
    virtual void LoadCheckPointB(xVec3 position, f32 yaw);
    virtual void BoundUpdate(xVec3* position);
    // The player's collision spheres: their number, with the array in
    // `spheres`. The player subsystem keeps them; none exist yet.
    virtual s32 GetCollisionSpheres(const xSphere** spheres);
    bool Get_wasRendered() const;
    void Set_wasUpdated(bool updated);

    s32 index = 0;
    u32 playerFlags = 0;
    zPad* pad = nullptr; // the virtual pad the player took
    bool wasRendered = false;
    bool wasUpdated = false;
};

// The player package of a scene and the players' scene hooks. The player
// package and the player's scene state arrive with the player subsystem;
// until then these have nothing to load or release.
void zPlayerLoadVEP(u32 sceneID);
void zPlayerUnloadVEP();
void zPlayerSceneInit(u32 sceneID);
void zPlayerSceneExit();

// Stores a checkpoint: the globals' checkpoint takes the initial camera and
// each player, in container order, its record of `checkPoints`.
void zPlayer_StoreCheckPoint(const zPlayerCheckPoint* checkPoints, u32 initialCameraID);

// Puts a player back to its start state.
void zPlayerReset(zPlayer* player);

#endif
