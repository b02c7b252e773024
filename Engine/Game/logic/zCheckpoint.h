#ifndef ZCHECKPOINT_H
#define ZCHECKPOINT_H

// Checkpoints: numbered restart points of a scene. Each names the trigger
// that activates it, a pointer asset per player where the players restart,
// the camera to select and an optional script to run on restart. Through
// their triggers checkpoints only advance: one takes over only when its
// number is higher than the active one's. A completed task activates its
// checkpoint whatever its number. At scene set-up and at every scene reset
// the active checkpoint puts the players back at its pointers.

#include "xBase.h"
#include "xDynAsset.h"
#include "xTypes.h"

#include <cstddef>
#include <type_traits>

struct pointer_asset;
struct zScene;
struct tweak_info;

// The checkpoint asset (dynamic type "Checkpoint", 40 bytes before its
// links).
struct zCheckpointAsset
{
    static constexpr u16 VERSION = 1;

    xDynAsset head;
    u32 number;           // 1 is the scene's start
    u32 triggerID;        // trigger that activates it (required unless number is 1)
    u32 scriptID;         // script run on restart, 0 for none
    u32 cameraID;         // camera selected on restart
    u32 pointerWixID;     // first player's pointer asset (required)
    u32 pointerGlacivoID; // second player's pointer asset

    static const char* type_name() { return "Checkpoint"; }
};
static_assert(std::is_standard_layout_v<zCheckpointAsset> && sizeof(zCheckpointAsset) == 40);
static_assert(offsetof(zCheckpointAsset, number) == 16 && offsetof(zCheckpointAsset, triggerID) == 20);
static_assert(offsetof(zCheckpointAsset, scriptID) == 24 && offsetof(zCheckpointAsset, cameraID) == 28);
static_assert(offsetof(zCheckpointAsset, pointerWixID) == 32 && offsetof(zCheckpointAsset, pointerGlacivoID) == 36);

class zCheckpoint : public xBase
{
public:
    // The dynamic type's loader: (record, asset, asset size).
    static void Init(void* record, xDynAsset* asset, u32 assetSize);
    static void Init(xBase& b, xDynAsset& asset, unsigned long assetSize);
    void Init(zCheckpointAsset* asset);

    // Scene init: checkpoint 1 becomes the active one; notes the highest
    // number.
    static void SceneInit(zScene* s);
    // Scene set-up and reset: the active checkpoint restarts the players.
    static void SceneReset(zScene* s);
    static s32 EventCB(xBase* from, xBase* to, u32 toEvent, const f32* toParam, xBase* toParamWidget,
                       u32 toParamWidgetID);
#ifdef X_DEBUG
    // After the "Checkpoint Active" tweak is edited: the players die and
    // respawn at the chosen checkpoint.
    static void TweakFinishEditCB(const tweak_info& ti);
#endif

    // Makes this the active checkpoint whatever its number.
    void Activate();
    u32 GetNumber() const;
    // Puts the players back at this checkpoint.
    void Reset();

    zCheckpointAsset* asset;
    xBase* trigger; // the trigger entity, or null
    pointer_asset* pointerWix;
    pointer_asset* pointerGlacivo;
    xLinkAsset triggerLink; // the one link the checkpoint lends its trigger

    // Number of the active checkpoint, 0 for none.
    static u32 currentActive;
    // Highest checkpoint number of the scene.
    static u32 lastCheckpointNumber;
};

// Registers the byte-order layout of the checkpoint asset with the package
// reader.
void zCheckpointRegisterSchemas();

#endif
