#ifndef ZPICKUP_H
#define ZPICKUP_H

// Pickups: collectible items placed in a level ("game_object:QV_Pickup"
// dynamic assets). A pickup spins, may pulse a glow model, fades with its
// distance from the camera and is collected when the player comes within
// 2.0 of it; it then shrinks away, plays its used sound and sends itself
// eEventPickup so that its links tell the level. What a pickup looks like
// and gives is a row of the scene's pickup table, the 'TPIK' asset named
// "PICKUPTYPES", found by the pickup's type hash. The gallery pickup stays
// collected when its scene is entered again and draws a spiral of four
// light streaks.

#include "xBase.h"
#include "xTableAsset.h"
#include "xDynAsset.h"
#include "xMath3.h"
#include "xTypes.h"

#include <cstddef>
#include <type_traits>

class zPlayer;
struct xModelInstance;
struct zScene;

constexpr u32 k_ZPICKUP_TABLE_TYPE = 0x5450494B; // 'TPIK'
// The gallery pickup's type hash.
constexpr u32 k_ZPICKUP_GALLERY_TYPE = 0x3A73C72E;

// The pickup table is an xTableAsset (host order once loaded); its rows
// follow, big-endian, then its links.
constexpr u32 k_ZPICKUP_TABLE_VERSION = 3;
constexpr u32 k_ZPICKUP_TABLE_ROW_SIZE = 56;

class zPickup : public xBase
{
public:
    enum eState
    {
        eOff = 0,
        eResting = 1,
        eFlyingToPlayer = 2,
        eFlyingToInterface = 3
    };
    enum eType
    {
        eHealth = 0,
        eExperience = 1,
        eOther = 2
    };

    // One row of the pickup table, in host order, with the three sound
    // groups' handles kept beside their ids.
    struct TableEntry
    {
        u32 typeHash;
        u32 modelID;
        u32 pulseModelID; // 0: no glow model
        f32 pulseTime;    // seconds of one pulse; 0 or less: no pulse
        f32 pulseAddScale;
        f32 pulseMoveDown;
        f32 red, green, blue;
        u32 color;
        u32 flyingSoundGroupID;
        u32 usedSoundGroupID;
        u32 cantUseSoundGroupID;
        u8 healthGain;
        u8 powerGain;
        u8 saveFlag;
        s8 bInitialized; // the handles below are looked up
        u32 flyingSound;
        u32 usedSound;
        u32 cantUseSound;
    };

    // The instance asset (host order once loaded), then its links.
    struct InstanceAsset
    {
        static constexpr u16 VERSION = 1;
        static const char* type_name() { return "game_object:QV_Pickup"; }

        xDynAsset head;
        u32 typeHash;
        xVec3 pos;
    };

    const TableEntry* tableEntry = nullptr;
    const InstanceAsset* asset = nullptr;
    f32 glow_time = 0.0f;
    u8 available = 0;
    eState state = eOff;
    eType etype = eHealth;
    xModelInstance* model = nullptr;
    xModelInstance* effect_model = nullptr;
    void* fx = nullptr;
    xVec3 grabPos{};
    f32 timer = 0.0f;
    f32 delay = -1.0f;
    f32 flyToInterfaceX = 0.0f;
    u8 flyToRight = 0;
    void* simpShadow = nullptr;
    s32 pointsMultiplier = 0;
    zPlayer* player = nullptr;

    // Scene hooks.
    static void SceneSetup();
    static void SceneExit();
    static void UpdateAll(f32 dt);
    static void RenderAll();
    static void UpdateFlyToInterfaceAll(f32 dt);
    static void ResetAll();
    // Every resting pickup within 2.0 of the player's bound centre that the
    // player can take is collected.
    static void TryBeGrabbedAll(zPlayer* player);

    // The creation hook of the dynamic type table: checks the asset's
    // version, size and type (reported; a damaged asset makes an inert
    // pickup), then Init.
    static void InitDynamic(void* record, xDynAsset* asset, u32 assetSize);
    // False when the pickup's row or its model cannot be had.
    bool Init(const InstanceAsset* asset);
    void Reset();
    s32 EventCB(xBase* from, u32 event, const f32* params);
    void BeUsed();
    xVec3 Pos() const;
    bool IsNearPlayer(zPlayer* p, f32 radius) const;
    bool CanGalleryPickupBeUsed(zPlayer* p) const;
    bool IsGallery() const;
    void RenderPostPickedupFX(f32 radius);

    // The table's rows read for the scene, and the shared shrink driver.
    static u32 TableRows();
    static const TableEntry* FindEntry(u32 typeHash);
    static f32 SpiralDecay();
    // Models queued by the last RenderAll.
    static u32 DrawsLastRender();
    // The spinning orientation shared by every pickup.
    static const xMat3x3& Orientation();
};

static_assert(std::is_standard_layout_v<zPickup::InstanceAsset> && sizeof(zPickup::InstanceAsset) == 32);
static_assert(offsetof(zPickup::InstanceAsset, typeHash) == 16 && offsetof(zPickup::InstanceAsset, pos) == 20);

// Byte-order layouts of the table and of the instance asset.
void zPickupRegisterSchemas();
s32 zPickupEventCB(xBase* from, xBase* to, u32 event, const f32* params, xBase* widget, u32 widgetID);

// The table's rows from the big-endian bytes of a 'TPIK' asset of `size`
// bytes (its head already in host order): only rows that lie before the
// links are read. Reports a wrong version or size. Returns the rows read.
u32 zPickupReadTable(const void* asset, u32 size, zPickup::TableEntry* out, u32 max);

#endif
