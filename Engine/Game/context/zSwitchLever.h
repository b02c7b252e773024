#ifndef ZSWITCHLEVER_H
#define ZSWITCHLEVER_H

// Switch levers: trigger interactions with an animated lever model, an
// optional light that shows green when on and red when off, and optional
// spark emitters fired on each change. A player inside the volume presses
// the context button, walks to the lever and pulls; the lever animates to
// its other position and tells the level through its own links.

#include "xDynAsset.h"
#include "xEnt.h"
#include "xLight.h"
#include "zDispatcher.h"
#include "zInteraction.h"

#include <cstddef>
#include <type_traits>

struct xAnimTable;
struct xAnimTransition;
struct xAnimSingle;
class zSwitchLever;

struct zSwitchLeverAsset
{
    zTriggerInteractionAsset base;
    xVec3 location; // where the lever stands and the player is sent
    f32 yaw;        // radians: the lever's and the player's facing
    u32 modelID;
    u32 offIdleAnimID;
    u32 onIdleAnimID;
    u32 switchOffAnimID;
    u32 switchOnAnimID;
    u32 lightID;    // 0 for none
    u32 sparkOffID; // spark emitter or group of them, 0 for none
    u32 sparkOnID;
    u8 initiallyOn;
    u8 pad[3];

    static constexpr u16 VERSION = 3;
    static const char* type_name() { return "interaction:SwitchLever"; }
};
static_assert(std::is_standard_layout_v<zSwitchLeverAsset> && sizeof(zSwitchLeverAsset) == 76);
static_assert(offsetof(zSwitchLeverAsset, location) == 24 && offsetof(zSwitchLeverAsset, yaw) == 36);
static_assert(offsetof(zSwitchLeverAsset, modelID) == 40 && offsetof(zSwitchLeverAsset, offIdleAnimID) == 44);
static_assert(offsetof(zSwitchLeverAsset, onIdleAnimID) == 48 && offsetof(zSwitchLeverAsset, switchOffAnimID) == 52);
static_assert(offsetof(zSwitchLeverAsset, switchOnAnimID) == 56 && offsetof(zSwitchLeverAsset, lightID) == 60);
static_assert(offsetof(zSwitchLeverAsset, sparkOffID) == 64 && offsetof(zSwitchLeverAsset, sparkOnID) == 68);
static_assert(offsetof(zSwitchLeverAsset, initiallyOn) == 72);

enum zSwitchLeverState : s32
{
    eSwitchLeverOff = 0,
    eSwitchLeverOn = 1,
    eSwitchLeverSwitchingOff = 2,
    eSwitchLeverSwitchingOn = 3
};

// The lever's entity, with the way back to its lever for the animation
// callbacks.
struct zSwitchLeverEnt
{
    xEnt ent;
    zSwitchLever* owner;
};

extern const _xFColor LIGHT_ON_COLOR;
extern const _xFColor LIGHT_OFF_COLOR;
constexpr f32 SWITCH_COMPLETE_PERCENT = 0.7f;
constexpr f32 k_SWITCHLEVER_COLLISION_PAUSE = 1.3f;

class zSwitchLever : public zTriggerInteraction
{
public:
    // Dynamic-asset loader: checks the asset and builds the lever in place.
    static void Init(void* record, xDynAsset* asset, u32 size);
    static s32 EventCB(xBase* from, xBase* to, u32 event, const f32* params, xBase* paramWidget, u32 widgetID);

    explicit zSwitchLever(zSwitchLeverAsset* a);

    void Start(zCommonPlayer* player) override;
    void Stop() override;
    void Ready() override;

    void Reset();
    void Update(f32 dt);
    void Render();
    bool Available() const;
    bool Switching() const { return state == eSwitchLeverSwitchingOff || state == eSwitchLeverSwitchingOn; }
    zSwitchLeverState GetState() const { return state; }
    zSwitchLeverAsset* GetAsset() const { return reinterpret_cast<zSwitchLeverAsset*>(asset); }
    void Activate(bool on);
    void CollisionOn();
    void CollisionOff();
    void SwitchedOn();
    void SwitchedOff();

    static void SceneReset(zScene* scene);

    pointer_asset playerLocation{};
    xLight* light = nullptr;
    zSwitchLeverState state = eSwitchLeverOff;
    f32 animPercent = 0.0f;
    xEnt* lockedEntity = nullptr;
    xBase* sparksOff = nullptr;
    xBase* sparksOn = nullptr;
    f32 collisionTempOffTimer = 0.0f;

    // The synthetic entity asset of the lever model (the entity keeps it
    // and reads it again at every reset) and the entity itself.
    xEntAsset entAsset{};
    zSwitchLeverEnt* leverEnt = nullptr;

    // The lever's animation table on the entity's model (none without a
    // model or a scene).
    void BuildAnimTable();

private:
    void BuildEntity();
    void Fire(xBase* sparks);
    xAnimSingle* Single() const;
};

// The asset layout for the package reader.
void zSwitchLeverRegisterSchemas();

#endif
