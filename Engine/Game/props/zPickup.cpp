/*
 * Reads the scene's pickup table, sets up placed pickups from its rows, and then spins, collects
 * and draws them. SceneSetup has to run before any pickup's Init, because Init looks its row up in
 * sRows and keeps a pointer into it. TryBeGrabbedAll turns a resting pickup off and starts
 * sSpiralDecay, which RenderAll then runs down while it draws the shrinking model. UpdateAll turns
 * one shared orientation and stores the frame time that RenderAll uses for the glow pulses. The
 * scene-wide passes reach the pickups through ForEachPickup.
 */
#include "zPickup.h"

#include "iModel.h"
#include "xDebug.h"
#include "xEvent.h"
#include "xFXRibbon.h"
#include "xModel.h"
#include "xModelBucket.h"
#include "xModelRender.h"
#include "xSnd.h"
#include "xSndGroup.h"
#include "xSndMgr.h"
#include "xString.h"
#include "xpkrschema.h"
#include "xstransvc.h"
#include "zBase.h"
#include "zCamera.h"
#include "zCommonPlayer.h"
#include "zEvent.h"
#include "zGameCalls.h"
#include "zGlobals.h"
#include "zPlayer.h"
#include "zRenderState.h"
#include "zScene.h"
#include "zUIQuorvalians.h"

#include <cmath>
#include <cstring>
#include <new>
#include <vector>

namespace
{
constexpr f32 kCollectRadius = 2.0f;
constexpr f32 PICKUP_FADE_DIST = 20.0f;
constexpr f32 PICKUP_CULL_DIST = 100.0f;
// Also the starting radius of the gallery spiral: RenderAll passes the decay value straight on as
// the radius, so this matches the 2.0 used for a resting gallery pickup.
constexpr f32 SPIRAL_DECAY_TIME = 2.0f;
// Taken off per draw of a collected pickup, not per second. From 2.0, the tenth step reaches zero,
// so a lone pickup is drawn nine times while it shrinks.
constexpr f32 SPIRAL_DECAY_STEP = 0.2f;
constexpr f32 kSpiralDecayMin = 0.00001f;
constexpr f32 kAlphaFactor = 0.3f;
constexpr f32 kSpinRate = 3.14159265f; // radians a second about the vertical
// A squared horizontal distance: about 0.316 units from the camera.
constexpr f32 kFaceMin2 = 0.1f;
constexpr u32 kRibbons = 4;

const char* const kTableName = "Pickup Table";

// Pickups hold pointers to these elements, so the vector must not grow or be refilled while
// pickups that have been through Init are still in use.
std::vector<zPickup::TableEntry> sRows;
xMat3x3 sPickupOrientation = {{1.0f, 0.0f, 0.0f}, 0, {0.0f, 1.0f, 0.0f}, 0, {0.0f, 0.0f, 1.0f}, 0};
// One value shared by all pickups. Zero means that nothing is shrinking.
f32 sSpiralDecay = 0.0f;
f32 sFadeDist2 = PICKUP_FADE_DIST * PICKUP_FADE_DIST;
f32 sCullDist2 = PICKUP_CULL_DIST * PICKUP_CULL_DIST;
f32 sLastDt = 0.0f;
u32 sDraws = 0;
// The gallery spiral's streaks, made when a gallery pickup sets up.
xFXRibbon::ribbon* sRibbons[kRibbons] = {};
const xFXRibbon::curve_node sSpiralCurve[2] = {{0.0f, {255, 0, 0, 255}, 0.05f}, {1.0f, {0, 0, 255, 32}, 1.0f}};
bool sReportedModelPool = false;
bool sReportedPulsePool = false;

u32 LoadBE32(const u8* p)
{
    return (u32(p[0]) << 24) | (u32(p[1]) << 16) | (u32(p[2]) << 8) | u32(p[3]);
}

// Goes through the integer so that the byte order is settled first; memcpy then moves the bits
// without an aliasing cast. The bytes 3F 80 00 00 give 1.0.
f32 LoadBEF32(const u8* p)
{
    const u32 bits = LoadBE32(p);
    f32 f;
    std::memcpy(&f, &bits, 4);
    return f;
}

// Calls fn on the current scene's pickups in list order, and does nothing without a scene or a
// list. A return inside fn ends the work for that one pickup, not the loop.
template <class F>
void ForEachPickup(F fn)
{
    zScene* s = globals.sceneCur;
    if (s == nullptr || s->baseList[eBaseTypeQvPickup] == nullptr)
    {
        return;
    }
    // The cast comes before the indexing because the records lie one after another as whole
    // zPickup objects; stepping an xBase pointer would use the wrong stride.
    zPickup* list = static_cast<zPickup*>(s->baseList[eBaseTypeQvPickup]);
    for (u32 i = 0; i < s->baseCount[eBaseTypeQvPickup]; i++)
    {
        fn(list[i]);
    }
}

Scene* CurrentSceneRecord()
{
    zScene* s = globals.sceneCur;
    if (s == nullptr || zUIGetSceneNumberByID(s->sceneID) == 0)
    {
        // A scene the progression does not list keeps no flags.
        return nullptr;
    }
    return zUIQuorvaliansFindCurrentScene();
}

void PlaySound(u32 handle)
{
    if (handle != XSND_INVALID_GROUP_HANDLE)
    {
        xSndMgrPlay(handle);
    }
}

// Gives null for a zero id, an asset that is not found or a failed allocation, and callers cannot
// tell these apart. The owner is handed to the new instance.
xModelInstance* NewModel(u32 id, zPickup* owner)
{
    RpAtomic* atomic = id != 0 ? static_cast<RpAtomic*>(xSTFindAssetOfType(id, xFourCC("MODL"))) : nullptr;
    if (atomic == nullptr)
    {
        return nullptr;
    }
    xModelInstance* m = xModelInstanceAlloc(atomic, owner, 0, 0, nullptr);
    if (m != nullptr)
    {
        m->modelID = id;
        m->Flags = u16((m->Flags & ~ModelInstance_Eval) | 0x4000);
    }
    return m;
}

// Models drawn by RenderAll go through here, pulse models included, so that the count given by
// DrawsLastRender stays right.
void Queue(xModelInstance* m)
{
    xModelBucket_Add(m);
    sDraws++;
}

void ConfigureRibbons()
{
    xFXRibbon::config cfg;
    xFXRibbon::load_default_config(cfg);
    cfg.life_time = 1.0f;
    cfg.blend_src = 5; // source alpha and one: additive
    cfg.blend_dst = 2;
    cfg.pivot = 0.5f;
    cfg.flags = 1;
    cfg.raster = xFXRibbon::get_raster("fx_streak1");
    cfg.curve = sSpiralCurve;
    cfg.curve_size = 2;
    // A ribbon is created only where the slot is empty, so a second gallery pickup in the same
    // scene reuses the four and merely sets the same configuration again.
    for (xFXRibbon::ribbon*& r : sRibbons)
    {
        if (r == nullptr)
        {
            r = xFXRibbon::create();
        }
        xFXRibbon::set_config(r, cfg);
    }
}
} // namespace

// The pickup layout has to follow InstanceAsset: four words, the hash and three coordinates, are
// 16 bytes, which with the 16-byte head make its 32. A field added there needs a step here as
// well.
void zPickupRegisterSchemas()
{
    // The table's head; its rows stay big-endian and are read field by
    // field, only those that lie before the links.
    static const xPKRSchemaStep table[] = {xPKRS_BaseHead(), xPKRS_U32(2), xPKRS_LinksAtEnd(), xPKRS_End()};
    xPKRSchemaRegister(k_ZPICKUP_TABLE_TYPE, table);
    // The type hash and the position.
    static const xPKRSchemaStep pickup[] = {xPKRS_U32(4), xPKRS_Links(), xPKRS_End()};
    xPKRSchemaRegisterDyn(xStrHash(zPickup::InstanceAsset::type_name()), pickup);
}

// The caller's array must have space for max entries. A wrong version or total size is reported
// but does not stop the read; the row count is cut down to what the bytes can hold instead. A null
// asset gives 0 without a report, a short one gives 0 with one.
u32 zPickupReadTable(const void* asset, u32 size, zPickup::TableEntry* out, u32 max)
{
    if (asset == nullptr || size < sizeof(xTableAsset))
    {
        xASSERTMSG(asset == nullptr, "%s %s - Wrong asset size: %d (expected %d).  Get latest and repack.", kTableName,
                   "PICKUPTYPES", (s32)size, (s32)sizeof(xTableAsset));
        return 0;
    }
    const xTableAsset* head = static_cast<const xTableAsset*>(asset);
    // Worked out in 64 bits, since a large numRows times 56 could wrap in 32 bits and match the
    // real size by accident.
    const u64 expected = u64(sizeof(xTableAsset)) + u64(k_ZPICKUP_TABLE_ROW_SIZE) * head->numRows +
                         u64(k_XBASE_LINK_SIZE) * head->base.linkCount;
    xASSERTMSG(head->version == k_ZPICKUP_TABLE_VERSION,
               "%s %s - Wrong version: %d (expected %d).  Get latest and repack.", kTableName,
               xSTAssetNameOrID(head->base.id), (s32)head->version, (s32)k_ZPICKUP_TABLE_VERSION);
    xASSERTMSG(expected == size, "%s %s - Wrong asset size: %d (expected %d).  Get latest and repack.", kTableName,
               xSTAssetNameOrID(head->base.id), (s32)size, (s32)expected);
    (void)expected;
    const u64 links = u64(k_XBASE_LINK_SIZE) * head->base.linkCount;
    // The bytes left between the head and the links, or 0 when the links alone would fill the
    // asset; the test keeps the unsigned subtraction from wrapping. A room of 130 bytes holds two
    // rows of 56, and the other 18 are ignored.
    const u64 room = size > sizeof(xTableAsset) + links ? size - sizeof(xTableAsset) - links : 0;
    u64 rows = std::min<u64>(head->numRows, room / k_ZPICKUP_TABLE_ROW_SIZE);
    rows = std::min<u64>(rows, max);
    const u8* p = static_cast<const u8*>(asset) + sizeof(xTableAsset);
    for (u32 r = 0; r < rows; r++, p += k_ZPICKUP_TABLE_ROW_SIZE)
    {
        zPickup::TableEntry& e = out[r];
        e = zPickup::TableEntry{};
        e.typeHash = LoadBE32(p);
        e.modelID = LoadBE32(p + 4);
        e.pulseModelID = LoadBE32(p + 8);
        e.pulseTime = LoadBEF32(p + 12);
        e.pulseAddScale = LoadBEF32(p + 16);
        e.pulseMoveDown = LoadBEF32(p + 20);
        e.red = LoadBEF32(p + 24);
        e.green = LoadBEF32(p + 28);
        e.blue = LoadBEF32(p + 32);
        e.color = LoadBE32(p + 36);
        e.flyingSoundGroupID = LoadBE32(p + 40);
        e.usedSoundGroupID = LoadBE32(p + 44);
        e.cantUseSoundGroupID = LoadBE32(p + 48);
        e.healthGain = p[52];
        e.powerGain = p[53];
        e.saveFlag = p[54];
        // The handles are not looked up here. The first pickup of this type to run Init does that
        // and sets the flag.
        e.bInitialized = 0;
        e.flyingSound = e.usedSound = e.cantUseSound = XSND_INVALID_GROUP_HANDLE;
    }
    return u32(rows);
}

void zPickup::SceneSetup()
{
    sRows.clear();
    u32 size = 0;
    const void* table = xSTFindAssetOfType(xStrHash("PICKUPTYPES"), k_ZPICKUP_TABLE_TYPE, &size);
    if (table != nullptr && size >= sizeof(xTableAsset))
    {
        const u32 n = static_cast<const xTableAsset*>(table)->numRows;
        // A first bound that ignores the head and the links, so a damaged numRows cannot ask for a
        // huge allocation. The second resize trims the vector to the rows really read.
        sRows.resize(std::min<u32>(n, size / k_ZPICKUP_TABLE_ROW_SIZE));
        sRows.resize(zPickupReadTable(table, size, sRows.data(), u32(sRows.size())));
    }
    sFadeDist2 = PICKUP_FADE_DIST * PICKUP_FADE_DIST;
    sCullDist2 = PICKUP_CULL_DIST * PICKUP_CULL_DIST;
    sSpiralDecay = 0.0f;
    sLastDt = 0.0f;
}

void zPickup::SceneExit()
{
    // The streaks live in the scene's memory, which goes with the scene, and
    // the ribbon module drops every trail at its own exit: the next scene
    // makes new ones.
    for (xFXRibbon::ribbon*& r : sRibbons)
    {
        r = nullptr;
    }
}

u32 zPickup::TableRows()
{
    return u32(sRows.size());
}

// Searches in table order, so the first of two rows with the same hash wins. The pointer is good
// until the next SceneSetup.
const zPickup::TableEntry* zPickup::FindEntry(u32 typeHash)
{
    for (const TableEntry& e : sRows)
    {
        if (e.typeHash == typeHash)
        {
            return &e;
        }
    }
    return nullptr;
}

f32 zPickup::SpiralDecay()
{
    return sSpiralDecay;
}

u32 zPickup::DrawsLastRender()
{
    return sDraws;
}

const xMat3x3& zPickup::Orientation()
{
    return sPickupOrientation;
}

// Builds the object in the caller's memory, so the member defaults hold before anything else is
// set. The base part is filled in even for a damaged asset, provided that its head can be read.
void zPickup::InitDynamic(void* record, xDynAsset* dyn, u32 assetSize)
{
    zPickup* p = new (record) zPickup();
    const bool whole = xDynAssetCheck<InstanceAsset>(dyn, assetSize);
    if (dyn != nullptr && assetSize >= sizeof(xDynAsset))
    {
        xBaseInit(p, &dyn->base);
    }
    // Set before the check on the whole asset, so that a damaged pickup still answers events. It
    // has no row or model, so Reset leaves it off.
    p->baseType = eBaseTypeQvPickup;
    p->eventFunc = zPickupEventCB;
    if (!whole)
    {
        // A damaged pickup exists but takes no part.
        p->linkCount = 0;
        p->link = nullptr;
        return;
    }
    p->Init(reinterpret_cast<const InstanceAsset*>(dyn));
}

// Keeps the asset pointer, and the links point into the same block, so the asset must stay in
// memory as long as the pickup. A missing row or main model returns false with available still 0,
// which keeps the pickup out of collecting and drawing.
bool zPickup::Init(const InstanceAsset* a)
{
    asset = a;
    xBaseInit(this, &a->head.base);
    baseType = eBaseTypeQvPickup;
    link = a->head.base.linkCount ? xBaseAssetLinks(a, sizeof(InstanceAsset)) : nullptr;
    // These hold when InitDynamic calls, since it has just constructed the object. A second Init
    // on a live pickup would lose the models it already has.
    xASSERTMSG(state == eOff, "Initializing a Pickup that is not off!");
    xASSERTMSG(model == nullptr, "Pickup model not NULL, and it should be!");
    xASSERTMSG(effect_model == nullptr, "Pickup effect_model not NULL, and it should be!");
    state = eOff;
    available = 0;
    model = nullptr;
    effect_model = nullptr;

    // The const is cast away because the row also caches sound handles, which are written below.
    // The rows themselves are not const objects.
    TableEntry* row = const_cast<TableEntry*>(FindEntry(a->typeHash));
    if (row == nullptr)
    {
        xASSERTMSG(row != nullptr, "Asset \"%s\"(0x%08x) has an invalid type of pickup with hash: 0x%08x",
                   xSTAssetNameOrID(id), id, a->typeHash);
        xASSERTMSG(row != nullptr, "Unable to find pickup type in pickup table (PICKUPTYPES)");
        tableEntry = nullptr;
        return false;
    }
    tableEntry = row;
    // Pickups of one type share a row, so the three lookups are done once per row and not once per
    // pickup.
    if (row->bInitialized == 0)
    {
        row->flyingSound = xSndMgrGetSoundGroup(row->flyingSoundGroupID);
        row->usedSound = xSndMgrGetSoundGroup(row->usedSoundGroupID);
        row->cantUseSound = xSndMgrGetSoundGroup(row->cantUseSoundGroupID);
        row->bInitialized = 1;
    }
    eventFunc = zPickupEventCB;
    // What a pickup gives follows from its row: health when it has any to
    // give, experience otherwise, once per use.
    etype = row->healthGain != 0 ? eHealth : eExperience;
    pointsMultiplier = 1;

    model = NewModel(row->modelID, this);
    if (model == nullptr)
    {
        // The flag limits this to one report, however many pickups fail. SceneSetup does not clear
        // it, so later scenes stay quiet too.
        xASSERTMSG(sReportedModelPool || xModelPoolStressTesting(),
                   "xModelInstanceAlloc fn couldn't allocate pool space for Model %s !",
                   xSTAssetNameOrID(row->modelID));
        sReportedModelPool = true;
        return false;
    }
    if (row->pulseModelID != 0)
    {
        effect_model = NewModel(row->pulseModelID, this);
        if (effect_model == nullptr)
        {
            xASSERTMSG(sReportedPulsePool, "Cannot allocate memory for pickup pulse model instance");
            sReportedPulsePool = true;
            return true;
        }
    }
    if (IsGallery())
    {
        ConfigureRibbons();
    }
    // Has to come after the model is made, because Reset writes the position into the model's
    // matrix and gives up without a model.
    Reset();
    fx = nullptr;
    return true;
}

bool zPickup::IsGallery() const
{
    return tableEntry != nullptr && tableEntry->typeHash == k_ZPICKUP_GALLERY_TYPE;
}

// Puts the pickup back at its asset position, ready to be collected. Used by Init and by the reset
// events.
void zPickup::Reset()
{
    if (tableEntry == nullptr || model == nullptr || asset == nullptr)
    {
        // A pickup that could not be set up takes no part.
        available = 0;
        state = eOff;
        return;
    }
    // Says that the pickup takes part in the scene at all, while state says whether it can be
    // collected now. Collecting changes only state; RenderAll relies on available staying 1 to
    // draw the shrinking.
    available = 1;
    state = eResting;
    model->Mat->pos = asset->pos;
    // RenderAll's pulse reads a zero scale as 1, so a pickup that has just been reset pulses at
    // full size.
    model->Scale[0] = model->Scale[1] = model->Scale[2] = 0.0f;
    // A full countdown is the start of a pulse.
    glow_time = tableEntry->pulseTime;
    if (IsGallery())
    {
        const Scene* rec = CurrentSceneRecord();
        // The flag is set when the gallery pickup is collected. In a scene without a record there
        // is nothing to test, so the pickup comes back at each reset.
        if (rec != nullptr && (rec->flags & SCENEFLAGS_GALLERY) != 0)
        {
            state = eOff;
            available = 0;
            // Without this, a shrink still running would carry on after the reset.
            sSpiralDecay = 0.0f;
        }
    }
}

void zPickup::ResetAll()
{
    // The scene's own pickups reset through their reset events; spawned
    // extras are never made, so there is nothing else to empty.
}

// Taken from the model's matrix, not from the asset. Without a model it is the origin, so a caller
// should not take that for a real place.
xVec3 zPickup::Pos() const
{
    return model != nullptr ? model->Mat->pos : xVec3{};
}

// Compares squares to save the root, and the edge counts as near. With radius 2, an offset of (1,
// 1, 1) gives 3 against 4 and is near; (2, 1, 0) gives 5 and is not.
bool zPickup::IsNearPlayer(zPlayer* p, f32 radius) const
{
    if (p == nullptr)
    {
        return false;
    }
    const xVec3 pos = Pos();
    const xVec3& c = p->bound.sph.center;
    const f32 dx = pos.x - c.x, dy = pos.y - c.y, dz = pos.z - c.z;
    return dx * dx + dy * dy + dz * dz <= radius * radius;
}

// Tests nothing about the gallery: TryBeGrabbedAll asks this for pickups of every kind.
bool zPickup::CanGalleryPickupBeUsed(zPlayer* p) const
{
    return available && state == eResting && p != nullptr && !p->IsDead();
}

void zPickup::TryBeGrabbedAll(zPlayer* p)
{
    if (p == nullptr)
    {
        return;
    }
    ForEachPickup([p](zPickup& k) {
        if (!k.IsNearPlayer(p, kCollectRadius) || !k.CanGalleryPickupBeUsed(p))
        {
            return;
        }
        k.grabPos = k.Pos();
        // Turning it off here keeps the next call from collecting the same pickup again, and sends
        // RenderAll down its shrinking branch.
        k.state = eOff;
        k.timer = 0.0f;
        // The row needs no null test: available is set only in Reset, after the row, the model and
        // the asset were found.
        PlaySound(k.tableEntry->usedSound);
        sSpiralDecay = SPIRAL_DECAY_TIME;
        k.player = p;
        // Only the gallery item is marked as taken: any other kind would
        // hide the scene's gallery item for good.
        if (k.IsGallery())
        {
            if (Scene* rec = CurrentSceneRecord())
            {
                rec->flags |= SCENEFLAGS_GALLERY;
            }
        }
        zEntEvent(&k, &k, eEventPickup);
    });
}

// Gives the row's gain to the player stored by TryBeGrabbedAll, then turns the pickup off. A
// player that is not a common player gets no experience, but the pickup is used up all the same.
void zPickup::BeUsed()
{
    if (player == nullptr || tableEntry == nullptr)
    {
        // Nobody collected it: there is nobody to give anything to.
        return;
    }
    if (etype == eHealth)
    {
        player->GiveHealth(s32(tableEntry->healthGain) * pointsMultiplier, true);
    }
    else if (zCommonPlayer* cp = player->AsCommonPlayer())
    {
        // A negative multiplier counts as zero here, since the unsigned product would otherwise
        // become a huge number of points.
        cp->GiveExperiencePoints(u32(tableEntry->powerGain) * u32(pointsMultiplier > 0 ? pointsMultiplier : 0));
    }
    state = eOff;
    PlaySound(tableEntry->usedSound);
}

s32 zPickup::EventCB(xBase*, u32 event, const f32*)
{
    switch (event)
    {
    case eEventVisible:
    case eEventCollision_Visible_On:
    case eEventFastVisible:
        // Changes state alone. A gallery pickup that Reset took out of play has available at 0, so
        // showing it does not bring it back.
        state = eResting;
        break;
    case eEventInvisible:
    case eEventCollision_Visible_Off:
    case eEventFastInvisible:
        state = eOff;
        break;
    case eEventDebugReset:
    case eEventReset:
        Reset();
        break;
    case eEventPickup:
        // A pickup that is already off ignores the event, so repeating it does not give the gain
        // twice.
        if (state == eResting)
        {
            BeUsed();
        }
        break;
    case eEventContextFX:
        // The glint effects take entities; a pickup is not one, so it has
        // no glint.
        break;
    default:
        DBprintf(DBML_DBG, "zPickup: event %s not handled\n", zEventName(event));
        break;
    }
    return 1;
}

s32 zPickupEventCB(xBase* from, xBase* to, u32 event, const f32* params, xBase*, u32)
{
    xASSERTMSG(to != nullptr && to->baseType == eBaseTypeQvPickup, "to->baseType == eBaseTypeQvPickup");
    // Tested again after the assertion so that a wrong target is left alone and not cast to a
    // pickup.
    if (to == nullptr || to->baseType != eBaseTypeQvPickup)
    {
        return 1;
    }
    return static_cast<zPickup*>(to)->EventCB(from, event, params);
}

// The spin comes before the pause test, so pickups go on turning in a paused game as long as dt is
// above zero; the countdown below does stop.
void zPickup::UpdateAll(f32 dt)
{
    sLastDt = dt;
    // Half a turn a second: a dt of 1/60 gives about 0.052 radians, or 3 degrees.
    const f32 a = kSpinRate * dt;
    const f32 c = std::cos(a), s = std::sin(a);
    xMat3x3& m = sPickupOrientation;
    for (xVec3* v : {&m.right, &m.up, &m.at})
    {
        // Both results are worked out before either is stored, because each needs the old x and z.
        // The y parts do not change in a turn about the vertical.
        const f32 x = v->x * c + v->z * s;
        const f32 z = -v->x * s + v->z * c;
        v->x = x;
        v->z = z;
    }
    if (zGameIsPaused())
    {
        return;
    }
    ForEachPickup([dt](zPickup& k) {
        if (!k.available || k.state == eOff)
        {
            return;
        }
        if (k.delay >= 0.0f)
        {
            k.delay -= dt;
        }
    });
}

void zPickup::UpdateFlyToInterfaceAll(f32)
{
    // No pickup flies to the interface.
}

// Adds one joint to each of the four streaks, two at either end of a line through the pickup along
// the shared at axis. As the axis turns, the ends sweep a circle; with a falling radius they wind
// inwards. The ribbons must exist, which holds for gallery pickups because Init configures them
// before Reset makes one available.
void zPickup::RenderPostPickedupFX(f32 radius)
{
    const xVec3 pos = Pos();
    const xVec3 at = sPickupOrientation.at;
    const xVec3 up = sPickupOrientation.up;
    const xVec3 fwd = {pos.x + at.x * radius, pos.y + at.y * radius, pos.z + at.z * radius};
    const xVec3 back = {pos.x - at.x * radius, pos.y - at.y * radius, pos.z - at.z * radius};
    const xVec3 nat = {-at.x, -at.y, -at.z};
    xFXRibbon::insert(sRibbons[0], xFXRibbon::joint_data{fwd, up, 1.0f, 1.0f, 0});
    xFXRibbon::insert(sRibbons[1], xFXRibbon::joint_data{fwd, at, 1.0f, 1.0f, 0});
    xFXRibbon::insert(sRibbons[2], xFXRibbon::joint_data{back, up, 1.0f, 1.0f, 0});
    xFXRibbon::insert(sRibbons[3], xFXRibbon::joint_data{back, nat, 1.0f, 1.0f, 0});
}

void zPickup::RenderAll()
{
    // Cleared before the early return, so that a scene without pickups reports 0 draws and not the
    // last scene's count.
    sDraws = 0;
    const zScene* scene = globals.sceneCur;
    if (scene == nullptr || scene->baseList[eBaseTypeQvPickup] == nullptr || scene->baseCount[eBaseTypeQvPickup] == 0)
    {
        // A scene without pickups leaves the render state as it was.
        return;
    }
    zRenderState(eRenderStateDefault);
    const xMat4x3* cam = zCamGetGroupMatrix();
    const xVec3 camPos = cam != nullptr ? cam->pos : xVec3{};
    ForEachPickup([&camPos](zPickup& k) {
        if (!k.available || k.model == nullptr || k.tableEntry == nullptr)
        {
            return;
        }
        // A collected pickup is drawn for as long as the shared decay lasts, with no distance or
        // view test.
        if (k.state == eOff)
        {
            if (sSpiralDecay < kSpiralDecayMin)
            {
                return;
            }
            sSpiralDecay -= SPIRAL_DECAY_STEP;
            // What rounding leaves of the last step counts as spent.
            if (sSpiralDecay < kSpiralDecayMin)
            {
                sSpiralDecay = 0.0f;
                return;
            }
            if (k.IsGallery())
            {
                k.RenderPostPickedupFX(sSpiralDecay);
            }
            // Falls from 0.9 at the first draw to 0.1 at the last.
            const f32 s = sSpiralDecay / SPIRAL_DECAY_TIME;
            k.model->Scale[0] = k.model->Scale[1] = k.model->Scale[2] = s;
            Queue(k.model);
            return;
        }
        xMat4x3* mat = k.model->Mat;
        const f32 dx = mat->pos.x - camPos.x, dy = mat->pos.y - camPos.y, dz = mat->pos.z - camPos.z;
        const f32 d2 = dx * dx + dy * dy + dz * dz;
        if (d2 > sCullDist2)
        {
            return;
        }
        // Falls linearly in the squared distance, not in the distance. At 60 units, 1 - (3600 -
        // 400) / (10000 - 400) is about 0.67, which makes the model's alpha about 0.2.
        const f32 fade = d2 > sFadeDist2 ? 1.0f - (d2 - sFadeDist2) / (sCullDist2 - sFadeDist2) : 1.0f;
        // Copied afresh in each pass, so that the pulse's downward shift below starts from the
        // pickup's own position and does not add up from frame to frame.
        if (k.effect_model != nullptr)
        {
            *k.effect_model->Mat = *mat;
        }
        // Only the axes are replaced; the position in the same matrix is where Pos reads it. They
        // are set before the view test, which places the bounding sphere with this matrix.
        mat->right = sPickupOrientation.right;
        mat->up = sPickupOrientation.up;
        mat->at = sPickupOrientation.at;
        xSphere sph;
        if (k.model->Data != nullptr && xModelSphereCull(iModelWorldBoundSphere(k.model->Data, mat, &sph)))
        {
            return;
        }
        k.model->Alpha = kAlphaFactor * fade;
        Queue(k.model);

        const TableEntry& row = *k.tableEntry;
        if (k.effect_model != nullptr && row.pulseTime > 0.0f)
        {
            // A pulse of no length would never wrap: such a row has none.
            k.glow_time -= sLastDt;
            if (k.glow_time < 0.0f)
            {
                // fmod keeps the sign, so adding one period brings the value back into range
                // however long the frame was. With a pulse of 1 second, -2.25 becomes -0.25 and
                // then 0.75.
                k.glow_time = std::fmod(k.glow_time, row.pulseTime) + row.pulseTime;
            }
            if (k.glow_time > row.pulseTime)
            {
                k.glow_time = row.pulseTime;
            }
            // Runs from 0 at the start of a pulse to 1 at its end, while the glow sinks, changes
            // size and fades out. With 0.5 of 2 seconds left, p is 0.75: the alpha is 0.25, and a
            // pulseAddScale of 1 gives a scale of 1.75.
            const f32 p = 1.0f - k.glow_time / row.pulseTime;
            const f32 sy = k.model->Scale[1] != 0.0f ? k.model->Scale[1] : 1.0f;
            xMat4x3* em = k.effect_model->Mat;
            em->pos.y -= p * row.pulseMoveDown * sy;
            const f32 scale = (1.0f + p * row.pulseAddScale) * sy;
            // The height is dropped so that the glow turns about the vertical only and stays
            // upright however high the camera is.
            xVec3 v = {em->pos.x - camPos.x, 0.0f, em->pos.z - camPos.z};
            const f32 len2 = v.x * v.x + v.z * v.z;
            // Almost straight above or below the camera there is no steady direction to face, and
            // the division by len would come close to zero.
            if (len2 < kFaceMin2)
            {
                return;
            }
            const f32 len = std::sqrt(len2);
            v.x /= len;
            v.z /= len;
            em->up = {0.0f, 1.0f, 0.0f};
            em->at = v;
            // Both inputs are unit vectors at right angles, so the result needs no normalising.
            xVec3Cross(&em->right, &em->up, &em->at);
            k.effect_model->Scale[0] = k.effect_model->Scale[1] = k.effect_model->Scale[2] = scale;
            k.effect_model->Alpha = 1.0f - p;
            k.effect_model->RedMultiplier = row.red;
            k.effect_model->GreenMultiplier = row.green;
            k.effect_model->BlueMultiplier = row.blue;
            Queue(k.effect_model);
        }
        if (k.IsGallery())
        {
            k.RenderPostPickedupFX(2.0f);
        }
    });
}
