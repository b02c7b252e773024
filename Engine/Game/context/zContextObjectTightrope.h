#ifndef ZCONTEXTOBJECTTIGHTROPE_H
#define ZCONTEXTOBJECTTIGHTROPE_H

// Tightropes: a rope along a curve that the player lands on and walks
// along; and pole swings: a horizontal bar (a separate pole entity) the
// player grabs and spins around. A tightrope without its curve and a pole
// swing without its pole are inert: no search finds them, nothing draws
// them and they show no glint.

#include "xDynAsset.h"
#include "xMath3.h"
#include "zContextObject.h"

#include <cstddef>
#include <type_traits>

struct xNurbs;
struct xEnt;

struct zContextObjectTightropeAsset
{
    xDynAsset dyn;
    u32 curveID;  // the 'SPLN' curve the rope follows
    u32 objectID; // an entity that belongs to the rope, or 0
    u8 fallBelow; // stored, unused
    u8 flags;     // bit 0: not drawn
    u8 pad[2];

    static constexpr u16 VERSION = 3;
    static const char* type_name() { return "Context Object:Tightrope"; }
};
static_assert(std::is_standard_layout_v<zContextObjectTightropeAsset> && sizeof(zContextObjectTightropeAsset) == 28);
static_assert(offsetof(zContextObjectTightropeAsset, curveID) == 16 &&
              offsetof(zContextObjectTightropeAsset, objectID) == 20);
static_assert(offsetof(zContextObjectTightropeAsset, fallBelow) == 24 &&
              offsetof(zContextObjectTightropeAsset, flags) == 25);

constexpr u8 k_TIGHTROPE_NO_RENDER = 0x1;

struct zContextObjectPoleSwingAsset
{
    xDynAsset dyn;
    u32 poleID; // the pole entity
    f32 length; // bar length, or 0 or less for the pole's oriented box

    static constexpr u16 VERSION = 1;
    static const char* type_name() { return "Context Object:Pole Swing"; }
};
static_assert(std::is_standard_layout_v<zContextObjectPoleSwingAsset> && sizeof(zContextObjectPoleSwingAsset) == 24);
static_assert(offsetof(zContextObjectPoleSwingAsset, poleID) == 16 &&
              offsetof(zContextObjectPoleSwingAsset, length) == 20);

// Tightrope tunables.
extern f32 MAGNETIZE_DIST;
extern s32 LOOK_AHEAD_POINTS;
extern f32 PREDICT_DIST;
extern bool drawDebugChecks;
constexpr f32 PREDICT_Y_SNAP = 0.5f;
constexpr f32 START_CHECK_TIME = 0.5f;

// Pole swing tunables.
extern f32 NILO_MOUNT_HEIGHT;
extern f32 END_POINT_DIST;
extern f32 POLE_DIST;
extern f32 HAND_WIDTH;
extern bool poleSwingDebugDraw;

class zContextObjectTightrope : public zContextObject
{
public:
    static void Init(void* record, xDynAsset* asset, u32 size);
    explicit zContextObjectTightrope(zContextObjectTightropeAsset* a);

    bool Mount(zCommonPlayer* player, MountData& data, f32 dt) override;
    zContextObjectType GetType() const override { return ezContextObjectType_Tightrope; }

    void Setup();
    bool CanMount(zCommonPlayer* player, MountData& data, f32& best) const;
    bool Advance(f32 dist, f32& u, bool forward) const;
    void Draw() const;
    u8 ClearChkby() const;
    void RestoreChkby(u8 chkby) const;
    const xNurbs* GetCurve() const { return curve; }
    // Has its curve: takes part in the search, the drawing and the glints.
    bool Usable() const { return curve != nullptr; }
    static void AddStaticTweaks();

    xBox bound{};
    const xNurbs* curve = nullptr;
    xEnt* object = nullptr;
    zContextObjectTightropeAsset* asset = nullptr;
};

class zContextObjectPoleSwing : public zContextObject
{
public:
    static void Init(void* record, xDynAsset* asset, u32 size);
    explicit zContextObjectPoleSwing(zContextObjectPoleSwingAsset* a);

    bool Mount(zCommonPlayer* player, MountData& data, f32 dt) override;
    zContextObjectType GetType() const override { return ezContextObjectType_PoleSwing; }

    void Setup();
    bool CanMount(zCommonPlayer* player, MountData& data, f32& best) const;
    u8 ClearChkby() const;
    void RestoreChkby(u8 chkby) const;
    xEnt* GetPole() const { return pole; }
    // The bar's placement: the pole's model matrix, else its frame.
    const xMat4x3* PoleMat() const;
    bool Usable() const { return PoleMat() != nullptr; }
    static void AddStaticTweaks();

    xEnt* pole = nullptr;
    f32 length = 0.0f;
    zContextObjectPoleSwingAsset* asset = nullptr;
};

// The asset layouts of the tightrope and the pole swing.
void zContextObjectRegisterSchemas();

#endif
