#ifndef ZINTERACTION_H
#define ZINTERACTION_H

// Interactions: level objects a player operates by walking up to them and
// pressing the context button (switch levers, launches, the heist lookout
// and distraction points). zInteraction is the common base; a trigger
// interaction also needs the player inside an interaction volume and shows
// an icon over it. The scene hooks at the end update and draw them all.

#include "xBase.h"
#include "xDynAsset.h"
#include "xMath3.h"
#include "xTypes.h"

#include <cstddef>
#include <type_traits>

struct zScene;
struct zEntTrigger;
struct xEnt;
class zCommonPlayer;

enum zInteractionType : s32
{
    eInteractionTypeSwitchLever = 0,
    eInteractionTypeLaunch = 1,
    eInteractionTypeLookoutPoint = 2,
    eInteractionTypeDistractionPoint = 3,
    eInteractionTypeCount = 4
};

struct zInteractionAsset
{
    xDynAsset head;
    u8 initiallyActive;
    u8 initiallyAvailable;
    u8 pad[2];
};
static_assert(std::is_standard_layout_v<zInteractionAsset> && sizeof(zInteractionAsset) == 20);
static_assert(offsetof(zInteractionAsset, initiallyActive) == 16);
static_assert(offsetof(zInteractionAsset, initiallyAvailable) == 17);

struct zTriggerInteractionAsset
{
    zInteractionAsset base;
    u32 triggerID; // the trigger entity that is the interaction volume
};
static_assert(std::is_standard_layout_v<zTriggerInteractionAsset> && sizeof(zTriggerInteractionAsset) == 24);
static_assert(offsetof(zTriggerInteractionAsset, triggerID) == 20);

class zInteraction : public xBase
{
public:
    zInteraction() = default;
    // Head from the asset; the subclass sets `type` and `object`.
    explicit zInteraction(zInteractionAsset* a);
    virtual ~zInteraction() = default;

    virtual void Start(zCommonPlayer* player);
    virtual void Stop();
    virtual void Ready();

    void Reset();
    xEnt* GetObject() const { return object; }
    zInteractionType GetType() const { return type; }
    bool IsInteractionable() const { return activated && available; }

    zCommonPlayer* interactingPlayer = nullptr;
    zInteractionAsset* asset = nullptr;
    zInteractionType type = eInteractionTypeSwitchLever;
    xEnt* object = nullptr;
    u8 activated = 0;
    u8 available = 0;
};

class zTriggerInteraction : public zInteraction
{
public:
    zTriggerInteraction() = default;
    // Also looks the trigger up; a missing trigger, or an object that is
    // not an interaction-volume trigger, is reported and leaves `trigger`
    // null, so the interaction can never be started and shows no icon.
    explicit zTriggerInteraction(zTriggerInteractionAsset* a);

    void Reset();
    // The centre of the player's bound lies in the volume (faces
    // included); never for a disabled or missing trigger.
    bool CheckTrigger(zCommonPlayer* player) const;
    // Starts the interaction for `player` when it is offered, the player is
    // inside and pressed the context button this frame.
    bool StartInteracting(zCommonPlayer* player);
    // The icon over the volume at opacity `logoAlpha`.
    void Render();
    // Offers the interaction to the players in container order until one
    // starts it.
    void StartFirstPlayer();

    f32 logoAlpha = 0.0f;
    zEntTrigger* trigger = nullptr;
};

// Runs `fn` on each of the scene's interactions of one kind (their records
// sit in the scene's block for `baseType`).
template <class T, class F>
void zInteraction_ForAll(zScene* sc, s32 baseType, F fn);

// The shared swirl angle of the interaction icons and launch markers.
extern f32 sLogoAngle;

// Development tweaks of the launches.
void zInteraction_AddTweaks();

// Scene initialisation: tweaks, then the launches' set-up.
void zInteraction_SceneInit(zScene* s);

// Once a frame, early in the scene update: levers, then launches.
void zInteraction_Update(f32 dt);

// The scene's pre-effects pass: lever models and icons, launch markers.
void zInteraction_Render();

// Scene reset: every lever and every launch back to its start state.
void zInteraction_SceneReset(zScene* scene);

#include "zScene.h"

template <class T, class F>
void zInteraction_ForAll(zScene* sc, s32 baseType, F fn)
{
    if (sc == nullptr || baseType < 0 || baseType >= eBaseTypeCount || sc->baseList[baseType] == nullptr)
    {
        return;
    }
    T* list = static_cast<T*>(sc->baseList[baseType]);
    for (u32 i = 0; i < sc->baseCount[baseType]; i++)
    {
        fn(list[i]);
    }
}

#endif
