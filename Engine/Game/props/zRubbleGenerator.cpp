/*
 * Throws pieces of rubble from source markers to destination markers and looks after them until
 * they leave play. A generator checks its asset in InitDynamic, and scene setup then sizes one
 * pool of pieces from the shares of the generators, so the generators must exist first. Spawn
 * picks a free destination, a model and an idle piece; Activate solves the flight and puts the
 * piece in play. The piece's Update plays the flight, and a piece that gets hidden returns to the
 * pool through Deactivate. spawnToOccupied and destination record the same pairing and have to
 * change together.
 */
#include "zRubbleGenerator.h"

#include "RpClump.h"
#include "xBound.h"
#include "xDebug.h"
#include "xEnt.h"
#include "xEntDebug.h"
#include "xEntModel.h"
#include "xEntRender.h"
#include "xEvent.h"
#include "xGrid.h"
#include "xGroup.h"
#include "xMat.h"
#include "xModel.h"
#include "xModelBucket.h"
#include "xNavigationMeshAsset.h"
#include "xRand.h"
#include "xSndGroup.h"
#include "xSndMgr.h"
#include "xString.h"
#include "xpkrschema.h"
#include "xstransvc.h"
#include "zBase.h"
#include "zDestructible.h"
#include "zEvent.h"
#include "zFXLightDust.h"
#include "zGameCalls.h"
#include "zGlobals.h"
#include "zNavigationMesh.h"
#include "zScene.h"
#include "zThrowable.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <memory>
#include <new>

namespace
{
using asset_type = zRubbleGeneratorAsset;
constexpr f32 k_PI = 3.14159265358979f;
// Damage dealt both by the destroy-all event and by a flying piece to itself when it hits the
// player.
constexpr u32 kDestroyDamage = 100000;

// One pool shared by the generators, sized once in scene setup. Pieces are reused in place and
// never move in memory, so pointers to them hold until scene exit.
std::unique_ptr<zRubble[]> sPool;
u32 sPoolCount = 0;
zRubbleGenerator* sTestGens = nullptr;
u32 sTestGenCount = 0;
bool sTestGensSet = false;
void (*sSend)(xBase*, u32) = nullptr;
u32 sOnCount = 0;
zFX::light_dust::config sDust;

void Send(xBase* to, u32 event)
{
    // A sender installed through SetSend replaces the normal event call entirely; otherwise the
    // object is both sender and receiver.
    if (sSend != nullptr)
    {
        sSend(to, event);
        return;
    }
    zEntEvent(to, to, event);
}

zRubbleGenerator* Generators(u32& count)
{
    // A list given through SetGenerators wins over the scene's, even when its count is zero.
    if (sTestGensSet)
    {
        count = sTestGenCount;
        return sTestGens;
    }
    const zScene* sc = ::globals.sceneCur;
    if (sc == nullptr || sc->baseList[eBaseTypeRubbleGenerator] == nullptr)
    {
        count = 0;
        return nullptr;
    }
    count = sc->baseCount[eBaseTypeRubbleGenerator];
    return static_cast<zRubbleGenerator*>(sc->baseList[eBaseTypeRubbleGenerator]);
}

// Visits the generators that have an asset. Those whose asset was turned down keep a null one and
// are passed over, which is why the callbacks and Update read the asset without a check.
template <class F>
void ForGenerators(F f)
{
    u32 n = 0;
    zRubbleGenerator* g = Generators(n);
    for (u32 i = 0; g != nullptr && i < n; i++)
    {
        if (g[i].asset != nullptr)
        {
            f(g[i]);
        }
    }
}

const char* Name(const xBase& b)
{
    return xSTAssetNameOrID(b.id);
}

// A marker's position: a 12-byte marker asset, or a 40-byte pointer asset
// whose position starts at byte 16. Anything else stays at the origin.
xVec3 ReadMarker(u32 id)
{
    u32 size = 0;
    const u8* d = static_cast<const u8*>(xSTFindAsset(id, &size));
    xVec3 p{0.0f, 0.0f, 0.0f};
    // The size alone tells the two layouts apart. The bytes are copied out, so the asset needs no
    // particular alignment.
    if (d != nullptr && size == 12)
    {
        std::memcpy(&p, d, sizeof(p));
    }
    else if (d != nullptr && size == 40)
    {
        std::memcpy(&p, d + 16, sizeof(p));
    }
    else
    {
        xASSERTMSG(false, "Unsupported type");
        DBprintf(DBML_WARN, "Rubble generator: marker %08X is of an unsupported type\n", id);
    }
    return p;
}

// The markers of `id`: one per item of a group, else the id itself.
u32 ReadMarkers(const zRubbleGenerator& gen, u32 id, xVec3* out, u32 max, const char* what)
{
    // No id means no markers, which later makes Spawn fail early.
    if (id == 0)
    {
        return 0;
    }
    xBase* obj = zSceneFindObject(id);
    u32 n = 0;
    auto add = [&](u32 mid) {
        if (n < max)
        {
            out[n++] = ReadMarker(mid);
        }
        else
        {
            DBprintf(DBML_WARN, "%s: more than %u %s markers; the rest are left out\n", Name(gen), max, what);
        }
    };
    // An id that finds no object, or one that is not a group, is read as a single marker asset.
    if (obj != nullptr && obj->baseType == eBaseTypeGroup)
    {
        xGroup* g = static_cast<xGroup*>(obj);
        for (u32 i = 0; i < xGroupGetCount(g); i++)
        {
            add(xGroupGetItem(g, i));
        }
    }
    else
    {
        add(id);
    }
    return n;
}

// Whether a sphere of `r` standing on `at` touches an entity filed in the
// collision grids or the NPC grid.
bool Occupied(const xVec3& at, f32 r)
{
    xBound b{};
    b.type = k_XBOUNDTYPE_SPHERE;
    // The centre is lifted by the radius so that the sphere rests on the marker: at height 2 with
    // a radius of 0.5 it spans 2 to 3. The bound is updated before its qcd goes to the grid check.
    b.sph.center = xVec3{at.x, at.y + r, at.z};
    b.sph.r = r;
    xBoundUpdate(&b);
    bool hit = false;
    auto touch = [&](xEnt& e) {
        if (e.baseType == eBaseTypePlayer || !xEntIsVisible(&e))
        {
            return true; // the player walks off; hidden entities take no room
        }
        hit = xSphereHitsBound(b.sph, e.bound);
        // Answering false ends the search of this grid at the first hit, and the loop below then
        // skips the remaining grids.
        return !hit;
    };
    for (xGrid* g : {&colls_grid, &colls_oso_grid, &npcs_grid})
    {
        if (!hit)
        {
            xGridCheckBound(*g, b, b.qcd, touch);
        }
    }
    return hit;
}

// A piece's bound is the sphere of its model around its centre, whatever
// model its destructible shows.
void PieceBoundUpdate(xEnt* ent, xVec3*)
{
    zRubble& r = *static_cast<zRubble*>(ent);
    r.bound.type = k_XBOUNDTYPE_SPHERE;
    r.bound.sph.center = r.flight.mPos;
    r.bound.sph.r = r.radius;
    xBoundUpdate(&r.bound);
    zGridUpdateEnt(&r);
}

s32 PieceEvent(xBase* from, xBase* to, u32 event, const f32* param, xBase* widget, u32 widgetID)
{
    // The hits and damage of others reach the piece's destructible through
    // the simple object's callback below.
    zRubble& r = *static_cast<zRubble*>(to);
    switch (event)
    {
    case eEventPickup:
        // Picking up a fountain's piece frees its destination at once, so another can form there.
        // Clearing the piece's own index as well keeps Deactivate from touching a slot that may
        // have a new owner. For other generators the destination stays taken until the piece
        // leaves play.
        if (r.parent != nullptr && r.parent->frozenObjectFountain && r.destination >= 0)
        {
            r.parent->spawnToOccupied[r.destination] = nullptr;
            r.destination = -1;
        }
        r.timeToDestroy = zRubble::DESTROY_TIME;
        r.pickedup = 1;
        // A carried piece must not go on blocking the navigation mesh at the place it was taken
        // from.
        r.ReleaseCircle();
        break;
    case eEventThrown:
        r.pickedup = 0;
        break;
    default:
        break;
    }
    // Pick-up and throw are passed on too; the cases above only add the piece's own bookkeeping.
    return zEntSimpleObjEventCB(from, to, event, param, widget, widgetID);
}
} // namespace

// ---- the generator ------------------------------------------------------------------

void zRubbleGenerator::RegisterSchemas()
{
    // The model list is a run of 4-byte ids counted by modelCount, with the links following it.
    // InitDynamic computes its offsets from the same order, so the two have to change together.
    static const xPKRSchemaStep id[] = {xPKRS_U32(1), xPKRS_End()};
    static const xPKRSchemaStep layout[] = {xPKRS_U32(17), xPKRS_Tail(offsetof(asset_type, modelCount), 4, id),
                                            xPKRS_Links(), xPKRS_End()};
    xPKRSchemaRegisterDyn(xStrHash(asset_type::type_name()), layout);
}

void zRubbleGenerator::InitDynamic(void* record, xDynAsset* dyn, u32 size)
{
    zRubbleGenerator& g = *new (record) zRubbleGenerator();
    const bool whole = xDynAssetCheckAtLeast<asset_type>(dyn, size);
    if (dyn != nullptr && size >= sizeof(xDynAsset))
    {
        // Needs only the header, so an object whose asset is otherwise too short still gets its
        // id.
        xBaseInit(&g, &dyn->base);
    }
    g.baseType = eBaseTypeRubbleGenerator;
    g.eventFunc = cb_dispatch;
    g.asset = nullptr;
    g.launchSoundGroup = g.landSoundGroup = XSND_INVALID_GROUP_HANDLE;
    // A link count taken from a short asset would promise links that are not there.
    g.linkCount = whole ? g.linkCount : 0;
    g.link = nullptr;
    if (!whole)
    {
        return;
    }
    const auto* a = reinterpret_cast<const asset_type*>(dyn);
    // The model list and the links must lie within the asset, past the
    // record.
    const u64 listAt = u64(sizeof(xDynAsset)) + a->modelOffset;
    // Worked out in 64 bits so that a huge offset cannot wrap round and pass the test. The end
    // uses the full model count, because the links sit behind the whole list even if fewer models
    // are used.
    const u64 listEnd = listAt + u64(a->modelCount) * 4;
    const u64 end = listEnd + u64(g.linkCount) * sizeof(xLinkAsset);
    // The ids are read in place as u32, hence the demand for an offset that is a multiple of four.
    // On failure the asset stays null and the generator inert.
    if (listAt < sizeof(asset_type) || (a->modelOffset & 3) != 0 || a->modelCount > 0xFFFF || end > size)
    {
        DBprintf(DBML_WARN, "%s %s - models (%u at offset %u) or links (%u) lie outside the asset of %u bytes\n",
                 Name(g), asset_type::type_name(), a->modelCount, a->modelOffset, u32(g.linkCount), size);
        g.linkCount = 0;
        return;
    }
    g.asset = a;
    g.modelIDs = reinterpret_cast<const u32*>(reinterpret_cast<const u8*>(a) + listAt);
    g.link = g.linkCount != 0 ? reinterpret_cast<const xLinkAsset*>(reinterpret_cast<const u8*>(a) + listEnd) : nullptr;
    g.modelCount = a->modelCount;
    // Cuts only the count used for throwing; the link pointer has already been set from the uncut
    // list.
    if (g.modelCount > MAX_MODELS)
    {
        DBprintf(DBML_WARN, "%s: %u models; only the first %u are thrown\n", Name(g), g.modelCount, MAX_MODELS);
        g.modelCount = MAX_MODELS;
    }
    for (u32 i = 0; i < g.modelCount; i++)
    {
        model_type& m = g.models[i];
        m.id = g.modelIDs[i];
        m.atomic = static_cast<RpAtomic*>(xSTFindAssetOfType(m.id, xFourCC("MODL")));
        // A missing model keeps its slot, id and all, so indices still match the asset's list.
        // Spawn and Activate both allow for the null atomic.
        if (m.atomic == nullptr)
        {
            DBprintf(DBML_WARN, "Model ID %08X not found for rubble generator\n", m.id);
            continue;
        }
        m.buckets = xModelBucket_GetBuckets(m.atomic);
        const char* name = xSTAssetName(m.id);
        // The destructible is found by name: a model called rock looks for rock_destruct. Without
        // a name, or with a record too short, the model simply has none.
        const u32 did = name != nullptr ? xStrHashCat(xStrHash(name), "_destruct") : 0;
        u32 dsize = 0;
        const void* d = did != 0 ? xSTFindAsset(did, &dsize) : nullptr;
        m.destruct =
            d != nullptr && dsize >= sizeof(xDestructibleAsset) ? static_cast<const xDestructibleAsset*>(d) : nullptr;
    }
    g.spawnFromCount = ReadMarkers(g, a->spawnFrom, g.spawnFrom, MAX_SOURCES, "source");
    g.spawnToCount = ReadMarkers(g, a->spawnTo, g.spawnTo, MAX_DESTINATIONS, "destination");
    for (zRubble*& o : g.spawnToOccupied)
    {
        o = nullptr;
    }
    // The sound handles live here: the asset keeps its ids.
    g.launchSoundGroup =
        a->launchSoundGroupId != 0 ? xSndMgrGetSoundGroup(a->launchSoundGroupId) : XSND_INVALID_GROUP_HANDLE;
    g.landSoundGroup = a->landSoundGroupId != 0 ? xSndMgrGetSoundGroup(a->landSoundGroupId) : XSND_INVALID_GROUP_HANDLE;
    // Cleared here and not in Reset, so the fill at the start happens once for each time the
    // generator is loaded.
    g.initialGeneration = 0;
    g.Reset();
}

u32 zRubbleGenerator::PoolShare() const
{
    if (asset == nullptr)
    {
        return 0;
    }
    // Without a limit there can be one piece per destination. One spare is added on top, so six
    // destinations and no limit ask for seven pieces.
    const u32 limit = asset->spawnLimit != 0 ? asset->spawnLimit : spawnToCount;
    return (limit > POOL_MAX ? POOL_MAX : limit) + 1;
}

void zRubbleGenerator::Reset()
{
    if (asset == nullptr)
    {
        return;
    }
    // A fountain counts as on whatever its flag says. Reset touches only the generator: pieces in
    // play and their destinations are cleared by zRubbleGeneratorReset.
    frozenObjectFountain = (asset->flags & asset_type::FLAG_FROZEN_FOUNTAIN) != 0;
    on = (asset->flags & asset_type::FLAG_ON) != 0 || frozenObjectFountain;
    // spawnRate is the interval between throws, not a frequency, and the first timed throw waits
    // for a full one.
    nextSpawnTime = asset->spawnRate;
    spawnCount = 0;
    modelUsedSetBits = 0;
    modelUsedMask = 0;
    hitByFreezeRay = 0;
    timeToFreeze = FREEZE_TIME;
}

void zRubbleGenerator::Update(f32 dt)
{
    if (frozenObjectFountain)
    {
        if (hitByFreezeRay)
        {
            // The ray has to hit without a break for the whole of FREEZE_TIME; one update without
            // a hit starts the count again.
            timeToFreeze -= dt;
            if (timeToFreeze <= 0.0f)
            {
                Spawn();
                timeToFreeze = FREEZE_TIME;
            }
        }
        else
        {
            timeToFreeze = FREEZE_TIME;
        }
        // Cleared after the spawn, because Spawn refuses a fountain that is not being hit. The
        // mark must be set anew before the next update.
        hitByFreezeRay = 0;
        return;
    }
    const u32 limit = asset->spawnLimit;
    if (!initialGeneration)
    {
        // Set before the fill, which is tried once even if some of its throws fail.
        initialGeneration = 1;
        if ((asset->flags & asset_type::FLAG_FILL_AT_START) != 0)
        {
            // No more can fly than the pool holds, whatever the limit says.
            u32 fill = asset->spawnLimit != 0 ? asset->spawnLimit : spawnToCount;
            fill = fill < POOL_MAX ? fill : POOL_MAX;
            for (u32 i = 0; i < fill; i++)
            {
                Spawn();
            }
        }
    }
    if (asset->spawnRate > 0.0f)
    {
        if (limit == 0 || u32(spawnCount) < limit)
        {
            nextSpawnTime -= dt;
            // At most a pool's worth of throws a frame: a rate too small to
            // catch up with would otherwise never end the frame.
            u32 throws = 0;
            // Makes up for intervals that passed within a long frame: with a rate of 0.5, 0.1 left
            // and a step of 1.0 the timer falls to -0.9, and two throws bring it back to 0.1. The
            // limit is tested again each time because a successful throw raises spawnCount.
            while (nextSpawnTime < 0.0f && (limit == 0 || u32(spawnCount) < limit))
            {
                if (throws++ == POOL_MAX)
                {
                    // Drops the backlog instead of carrying it over to the next frame.
                    nextSpawnTime = asset->spawnRate;
                    break;
                }
                Spawn();
                nextSpawnTime += asset->spawnRate;
            }
        }
        // Holds the timer at a full interval while the limit is reached.
        if (limit != 0 && u32(spawnCount) >= limit)
        {
            nextSpawnTime = asset->spawnRate;
        }
    }
}

bool zRubbleGenerator::Spawn()
{
    if (asset == nullptr || spawnFromCount == 0)
    {
        return false;
    }
    const xVec3 from = spawnFrom[xrand_RandomChoice(spawnFromCount)];
    if (spawnToCount == 0 || (frozenObjectFountain && !hitByFreezeRay) || modelCount == 0)
    {
        return false;
    }
    u32 candidates[MAX_CANDIDATES];
    u32 n = 0;
    // Collects the destinations no piece has claimed. Other entities standing there are looked for
    // further down.
    for (u32 i = 0; i < spawnToCount && n < MAX_CANDIDATES; i++)
    {
        if (spawnToOccupied[i] == nullptr)
        {
            candidates[n++] = i;
        }
    }
    if (n == 0)
    {
        return false;
    }
    // A rule outside the known range falls back to the one that allows any model.
    const u32 rule = asset->repeatType < xRandomChoiceRule_COUNT ? asset->repeatType : u32(xRandomChoiceRule_ANY);
    // The model is drawn before the destination because its radius decides how much room the
    // landing needs.
    const u32 m = xrand_RandomChoice(modelUsedSetBits, modelUsedMask, modelCount, xRandomChoiceRule(rule));
    // A free destination something stands on is dropped and another drawn.
    f32 r = 0.5f;
    if (models[m < modelCount ? m : 0].atomic != nullptr)
    {
        if (const RwSphere* s = RpAtomicGetBoundingSphere(models[m < modelCount ? m : 0].atomic))
        {
            r = s->radius > 0.0f ? s->radius : r;
        }
    }
    u32 d = 0;
    for (;;)
    {
        if (n == 0)
        {
            DBprintf(DBML_WARN, "Rubble Generator spawn failed. All destinations are occupied!\n");
            return false;
        }
        const u32 k = xrand_RandomChoice(n);
        d = candidates[k];
        if (!Occupied(spawnTo[d], r))
        {
            break;
        }
        // Fills the gap with the last candidate, so the list stays dense without shifting: from 0,
        // 2, 5 with the first one blocked, 5 and 2 remain. The list shrinks with each failure, so
        // the loop ends.
        candidates[k] = candidates[--n];
    }
    zRubble* piece = nullptr;
    // The first idle piece is taken. With none left the throw is given up, and no piece in play is
    // recycled.
    for (u32 i = 0; i < sPoolCount; i++)
    {
        if (!sPool[i].active)
        {
            piece = &sPool[i];
            break;
        }
    }
    if (piece == nullptr)
    {
        return false;
    }
    const f32 angle = xrand_RandomFloatRange(asset->minLaunchAngle, asset->maxLaunchAngle);
    const f32 rotations = xrand_RandomFloatRange(asset->minRotations, asset->maxRotations);
    const f32 ratio = xrand_RandomFloatRange(asset->minBouncesDistRatio, asset->maxBouncesDistRatio);
    // Nothing has been claimed yet, so a failed activation leaves the destination free and the
    // piece idle.
    if (!piece->Activate(*this, m < modelCount ? m : 0, from, spawnTo[d], angle, rotations, ratio))
    {
        return false;
    }
    // Both sides of the pairing are written together; Deactivate frees the slot only when the two
    // agree.
    spawnToOccupied[d] = piece;
    piece->destination = s32(d);
    Send(this, eEventSpawned);
    if (launchSoundGroup != XSND_INVALID_GROUP_HANDLE)
    {
        xSndMgrPlay(launchSoundGroup, 0, &from);
    }
    // Has to be set before the piece settles, as that is when Update reads it to place a
    // navigation circle.
    piece->NPCCollision = (asset->flags & asset_type::FLAG_BLOCK_NPCS) != 0;
    // Pieces are reused, so the bit is written both ways; otherwise it would carry over from an
    // earlier throw.
    if ((asset->flags & asset_type::FLAG_SMASH_ME) != 0)
    {
        piece->miscflags |= 0x80;
    }
    else
    {
        piece->miscflags &= ~0x80;
    }
    return true;
}

void zRubbleGenerator::HandleEvent(u32 event)
{
    if (asset == nullptr)
    {
        return;
    }
    switch (event)
    {
    case eEventDebugReset:
    case eEventReset:
        Reset();
        break;
    case eEventOn:
        on = 1;
        break;
    case eEventOff:
        on = frozenObjectFountain; // a fountain is always on
        break;
    case eEventSpawn:
        if (on)
        {
            Spawn();
        }
        break;
    case eEventDestroyAllRubbles:
        // Goes through the whole pool, so pieces thrown by other generators are hit as well. Hit
        // ignores idle ones.
        for (u32 i = 0; i < sPoolCount; i++)
        {
            sPool[i].Hit(kDestroyDamage);
        }
        break;
    default:
        break;
    }
}

s32 zRubbleGenerator::cb_dispatch(xBase*, xBase* to, u32 event, const f32*, xBase*, u32)
{
    // The type is checked before the cast; a wrong receiver is asserted on and answered like a
    // handled event.
    if (to == nullptr || to->baseType != eBaseTypeRubbleGenerator)
    {
        xASSERTMSG(false, "to->baseType == eBaseTypeRubbleGenerator");
        return 1;
    }
    static_cast<zRubbleGenerator*>(to)->HandleEvent(event);
    return 1;
}

// ---- the pieces ---------------------------------------------------------------------

void zRubble::Init(u32 index, u32 modelID)
{
    // The piece has no asset of its own in the package, so one is made up here. It lives in the
    // piece's own bytes and therefore lasts as long as the entity built on it.
    std::memset(assetBytes, 0, sizeof(assetBytes));
    auto* ea = reinterpret_cast<xEntAsset*>(assetBytes);
    char name[24];
    std::snprintf(name, sizeof(name), "RUBBLE%u", index);
    // Ids come from the pool index, RUBBLE0, RUBBLE1 and so on, and so differ by name between
    // pieces.
    ea->base.id = xStrHash(name);
    ea->base.baseType = eBaseTypeRubbleChunk;
    ea->base.baseFlags = 0x0009;
    ea->flags = 0x20;
    ea->moreFlags = 0x02;
    ea->scale = xVec3{1.0f, 1.0f, 1.0f};
    ea->redMult = ea->greenMult = ea->blueMult = 1.0f;
    ea->seeThru = 1.0f;
    ea->modelInfoID = modelID;
    auto* sa = reinterpret_cast<xSimpleObjAsset*>(assetBytes + k_SIMPLEOBJ_ASSET_PART);
    sa->collType = 4;
    zEntSimpleObj_Init(this, ea, false, false);
    // Set after the simple object's set-up, so that nothing it installs can replace the piece's
    // own type and callbacks.
    baseType = eBaseTypeRubbleChunk;
    eventFunc = PieceEvent;
    bupdate = PieceBoundUpdate;
    // Idle pieces stay hidden; Activate shows one when it goes into play.
    xEntHide(this);
    bound.type = k_XBOUNDTYPE_SPHERE;
    bound.sph.center = xVec3{0.0f, 0.0f, 0.0f};
    bound.sph.r = 0.5f;
    active = NPCCollision = pickedup = 0;
    parent = nullptr;
    landEffectType = ezRubbleLandType_None;
    dustRemainder = 0.0f;
    landSoundGroup = XSND_INVALID_GROUP_HANDLE;
    flight = zRubbleFlight{};
    radius = 0.5f;
    timeToDestroy = 0.0f;
    destination = -1;
    modelIndex = 0;
    destruct = zDestructible{};
    for (u32 i = 0; i < MAX_DESTRUCT_STATES; i++)
    {
        destructStates[i] = zDestructibleState{};
        stateModels[i] = nullptr;
        stateModelMats[i] = nullptr;
    }
    baseLook = xModelInstance{};
    circle = nullptr;
}

void zRubble::DestructibleFree()
{
    // Lets go only of the piece's own record. Empty slots are skipped below, so this may be called
    // twice or on a half-loaded set.
    if (destructible == &destruct)
    {
        destructible = nullptr;
    }
    for (u32 i = 0; i < MAX_DESTRUCT_STATES; i++)
    {
        if (stateModels[i] != nullptr)
        {
            // The destructible lent the state the piece's matrices.
            stateModels[i]->Mat = stateModelMats[i];
            // By now the instance has its own matrices back, so the piece's are not released along
            // with it.
            xModelInstanceFree(stateModels[i]);
        }
        stateModels[i] = nullptr;
        stateModelMats[i] = nullptr;
        destructStates[i] = zDestructibleState{};
    }
    destruct = zDestructible{};
}

bool zRubble::DestructibleInit(const xDestructibleAsset* d)
{
    // Gives back the state models of an earlier throw, which Deactivate leaves in place.
    DestructibleFree();
    if (d == nullptr)
    {
        // Having no destructible is a success: such a piece is simply hidden when hit.
        return true;
    }
    if (d->nstates > MAX_DESTRUCT_STATES)
    {
        // A piece has room for three states: a longer destructible would
        // be read past its end.
        DBprintf(DBML_WARN,
                 "Sorry, but %i is more than the limit of %i for destruct states for rubble. Either change the "
                 "destructspec or beg a programmer to up the limit\n",
                 s32(d->nstates), s32(MAX_DESTRUCT_STATES));
        return false;
    }
    for (u32 i = 0; i < d->nstates; i++)
    {
        const xDestructibleAssetState* rec = zDestructibleAssetState(d, i);
        if (rec == nullptr)
        {
            // States already loaded are freed again, so a failure leaves nothing behind.
            DestructibleFree();
            return false;
        }
        if (rec->fx_flags != 0)
        {
            DBprintf(DBML_WARN, "Destructibles are not allowed to specify particle effects, especially not with "
                                "rubble\n");
        }
        // Effects and animations only bring a warning; the state is still loaded and used.
        if (rec->nanimations != 0)
        {
            DBprintf(DBML_WARN, "Sorry animations aren't supported for rubble destructibles.\n");
        }
        u32 id = rec->modelID;
        RpAtomic* atomic = id != 0 ? static_cast<RpAtomic*>(xSTFindAssetOfType(id, xFourCC("MODL"))) : nullptr;
        if (atomic == nullptr && id != 0)
        {
            // Second try, with the id extended as if .dff had been added to the model's name.
            id = xStrHashCat(rec->modelID, ".dff");
            atomic = static_cast<RpAtomic*>(xSTFindAssetOfType(id, xFourCC("MODL")));
        }
        xModelInstance* m = atomic != nullptr ? xEntLoadModel(nullptr, atomic) : nullptr;
        if (m == nullptr)
        {
            DBprintf(DBML_WARN, "Failed to allocate a Rubble model instance. Will fail gracefully...\n");
            DestructibleFree();
            return false;
        }
        m->modelID = id;
        stateModels[i] = m;
        // Remembered before the in-place set-up below lends the state the piece's matrices;
        // DestructibleFree needs the original pointer.
        stateModelMats[i] = m->Mat;
    }
    if (!zDestructibleAsset_InitInPlace(const_cast<xDestructibleAsset*>(d), destruct, destructStates,
                                        MAX_DESTRUCT_STATES, stateModels, &baseLook, this))
    {
        DestructibleFree();
        return false;
    }
    destruct.base_model = model;
    destruct.base_collision = collModel;
    // Attached last, so a record that failed halfway is never reachable through the entity.
    destructible = &destruct;
    return true;
}

// Makes a settled piece an obstacle on the navigation mesh. The circle is taken from the free ones
// first, so each early way out has to hand it back. Without a free circle, or off the mesh, the
// piece just does not block.
void zRubble::SetupMeshCircle()
{
    if (circle != nullptr)
    {
        return;
    }
    zMeshCircle* c = xNavigationMeshAsset::GetFreeCircle();
    if (c == nullptr)
    {
        return;
    }
    if (radius < MIN_CIRCLE_RADIUS)
    {
        xNavigationMeshAsset::ReleaseCircle(c);
        return;
    }
    int sub = 0;
    int tri = 0;
    zNavigationMesh* mesh = zNavigationMesh::FindMeshForPosition(flight.mPos, sub, tri);
    if (mesh == nullptr || mesh->mAsset == nullptr)
    {
        xNavigationMeshAsset::ReleaseCircle(c);
        return;
    }
    c->Reset();
    c->radius = CIRCLE_SCALE * radius;
    c->radius2 = c->radius * c->radius;
    c->ownerEntity = this;
    // The circle lies on the mesh triangle under the piece, not at the height of the model's
    // centre.
    const f32 y = mesh->mAsset->subMeshes[sub].getHeight(tri, flight.mPos.x, flight.mPos.z);
    c->SetPosition(xVec3{flight.mPos.x, y, flight.mPos.z});
    c->npcActiveFlags = 0xFFFF;
    mesh->mAsset->AddCircle(c);
    circle = c;
}

void zRubble::ReleaseCircle()
{
    if (circle == nullptr)
    {
        return;
    }
    if (circle->mesh != nullptr)
    {
        // Taken off its mesh before it goes back among the free circles, where another owner could
        // pick it up.
        circle->mesh->RemoveCircle(circle);
    }
    circle->ownerEntity = nullptr;
    xNavigationMeshAsset::ReleaseCircle(circle);
    circle = nullptr;
}

// Puts an idle piece in play. The steps that can fail, the flight and the destructible, come
// before the piece is marked active and before the throw is counted, so after a false answer the
// piece is still idle.
bool zRubble::Activate(zRubbleGenerator& gen, u32 m, const xVec3& from, const xVec3& to, f32 angle, f32 rotations,
                       f32 ratio)
{
    xASSERTMSG(!active, "an inactive piece");
    if (active)
    {
        return false;
    }
    const zRubbleGenerator::model_type& mt = gen.models[m];
    xASSERTMSG(mt.id != 0, "You need to activate it with a valid model ID. Otherwise it'll crash later or not "
                           "render correctly");
    xVec3 centre{0.0f, 0.0f, 0.0f};
    f32 r = 0.5f;
    if (mt.atomic != nullptr)
    {
        const RwSphere* s = RpAtomicGetBoundingSphere(mt.atomic);
        if (s != nullptr && s->radius > 0.0f)
        {
            centre = xVec3{s->center.x, s->center.y, s->center.z};
            r = s->radius;
        }
        if (model != nullptr)
        {
            // The pieces share no fixed look: the existing instance is pointed at the chosen
            // model, so no new one is allocated per throw. This comes before DestructibleInit,
            // which uses that instance as its base model.
            model->Data = mt.atomic;
            model->Bucket = mt.buckets;
            model->modelID = mt.id;
        }
    }
    flight = zRubbleFlight{};
    // The solver adds this offset to both markers, so it must be in place before the call.
    flight.modelCenterOffset = centre;
    const f32 yaw = xurand() * 2.0f * k_PI;
    if (!flight.CalculateSimulationParameters(from, to, angle, zRubbleFlight::GRAVITY, rotations, ratio,
                                              (gen.asset->flags & zRubbleGeneratorAsset::FLAG_SPIN_DIES_OUT) != 0, r,
                                              yaw))
    {
        return false;
    }
    // The destructible's own look is the model just chosen; a piece whose
    // destructible cannot be had stays in the pool.
    if (!DestructibleInit(mt.destruct))
    {
        return false;
    }
    active = 1;
    pickedup = 0;
    parent = &gen;
    modelIndex = m;
    radius = r;
    landEffectType = gen.asset->landEffectType;
    if (landEffectType == ezRubbleLandType_Dust)
    {
        dustRemainder = 0.0f;
    }
    else if (landEffectType != ezRubbleLandType_None)
    {
        DBprintf(DBML_WARN, "Unknown Land effect type for rubble. Possibly your engine isn't as up to date as your "
                            "editor?\n");
    }
    landSoundGroup = gen.landSoundGroup;
    // Counts only throws that succeeded, so failed attempts do not use up the spawn limit.
    gen.spawnCount++;
    bound.type = k_XBOUNDTYPE_SPHERE;
    bound.sph.r = r;
    // An earlier destruction left the entity disabled and without collision.
    xBaseEnable(this);
    collType = sasset->collType;
    chkby = penby = 0x18;
    timeToDestroy = DESTROY_TIME;
    // Must precede the first Update, which takes a hidden piece out of play.
    xEntShow(this);
    // Places the piece at its start at once, so it is not seen where its last throw left it.
    Pose();
    return true;
}

void zRubble::Pose()
{
    const zRubbleFlight& f = flight;
    if (model != nullptr && model->Mat != nullptr)
    {
        xMat4x3& m = model->Mat[0];
        xMat3x3Rot(&m, &f.rotationAxis, f.mCurAngle);
        const xVec3& o = f.modelCenterOffset;
        const xVec3 ro{m.right.x * o.x + m.up.x * o.y + m.at.x * o.z, m.right.y * o.x + m.up.y * o.y + m.at.y * o.z,
                       m.right.z * o.x + m.up.z * o.y + m.at.z * o.z};
        // The flight tracks the model's centre while the matrix holds its origin, so the turned
        // offset is taken off and the piece spins about its centre. With an offset one unit up, a
        // half turn about the X axis and the centre at height 5, the origin goes to 6. At angle 0
        // the origin of a landed piece is the destination marker itself.
        m.pos = xVec3{f.mPos.x - ro.x, f.mPos.y - ro.y, f.mPos.z - ro.z};
    }
    bound.sph.center = f.mPos;
    xBoundUpdate(&bound);
    zGridUpdateEnt(this);
}

void zRubble::HandleGroundHit(u32 hit, bool settled)
{
    xASSERTMSG(hit <= 2, "hit <= 2");
    // Later hits are weaker: 1.0 for the landing, then about 0.83 and 0.67. Settling uses 0.7 for
    // the dust but 0.5 for the volume.
    const f32 factor = settled ? 0.7f : 0.5f + f32(3 - (hit > 2 ? 2 : hit)) / 6.0f;
    const f32 volume = settled ? 0.5f : factor;
    const xVec3 at = flight.mPos;
    if (landSoundGroup != XSND_INVALID_GROUP_HANDLE)
    {
        xSndMgrPlay(landSoundGroup, 0, &at, nullptr, nullptr, &volume);
    }
    if (landEffectType == ezRubbleLandType_Dust && flight.landEffect)
    {
        // Taking the centre offset off the target gives back the marker's height, so the dust
        // rises from the ground instead of the model's centre.
        const xVec3 ground{at.x, flight.target.y - flight.modelCenterOffset.y, at.z};
        zFX::light_dust::emit(ground, xVec3{0.0f, 1.0f, 0.0f}, dustRemainder, xVec3{0.0f, 0.0f, 0.0f}, 1.0f / 30.0f,
                              &sDust, flight.dustVelocity, flight.dustSize * factor);
    }
}

void zRubble::Update(f32 dt)
{
    xASSERTMSG(active, "active");
    // Its destructible broke (the destruction hides the piece), or it was
    // hidden: it leaves play.
    if ((flags & XENT_FLAG_VISIBLE) == 0)
    {
        Deactivate();
        return;
    }
    // One long step can report several hits together, so the bits are tested one by one.
    const u32 hits = flight.Update(dt);
    if (hits & zRubbleFlight::HIT_0)
    {
        HandleGroundHit(0, false);
    }
    if (hits & zRubbleFlight::HIT_1)
    {
        HandleGroundHit(1, false);
    }
    if (hits & zRubbleFlight::HIT_2)
    {
        HandleGroundHit(2, false);
    }
    if (hits & zRubbleFlight::HIT_SETTLE)
    {
        HandleGroundHit(0, true);
        if (NPCCollision)
        {
            SetupMeshCircle();
        }
    }
    // Once the settling update is over the matrix is no longer written from the flight, so a piece
    // that is picked up is not pulled back to its landing spot.
    if (flight.motionState != zRubbleFlight::MS_SETTLED || (hits & zRubbleFlight::HIT_SETTLE) != 0)
    {
        Pose();
    }
}

// Returns a piece to the pool. Each step checks its own state, so the call also works on an idle
// piece, which zRubbleGeneratorReset relies on.
void zRubble::Deactivate()
{
    ReleaseCircle();
    xEntHide(this);
    if (gridb.grid != nullptr)
    {
        xGridRemove(&gridb);
    }
    // The slot is freed only if it still names this piece, as it may have been cleared or given to
    // another since.
    if (parent != nullptr && destination >= 0 && destination < s32(zRubbleGenerator::MAX_DESTINATIONS) &&
        parent->spawnToOccupied[destination] == this)
    {
        parent->spawnToOccupied[destination] = nullptr;
    }
    destination = -1;
    active = 0;
    pickedup = 0;
    NPCCollision = 0;
    // Out of play the piece takes no hits; its destructible's record stays
    // for the next throw to free.
    if (destructible == &destruct)
    {
        destructible = nullptr;
    }
}

void zRubble::Hit(u32 damage)
{
    if (!active)
    {
        return;
    }
    if (destructible == nullptr)
    {
        xEntHide(this); // leaves play at its next update
        return;
    }
    const f32 p[4] = {f32(damage), 0.0f, 0.0f, 0.0f};
    // The destructible takes the damage from the first parameter. If it breaks, the piece is
    // hidden and leaves play at its next update.
    zDestructibleAsset_EventCB(this, this, destructible, eEventHit, p, nullptr, 0);
}

bool zRubble::HitPlayer(const xBase* chunk)
{
    if (chunk == nullptr || chunk->baseType != eBaseTypeRubbleChunk)
    {
        return false;
    }
    zRubble& r = *const_cast<zRubble*>(static_cast<const zRubble*>(chunk));
    // A piece at rest does no harm. One that is still settling counts as moving.
    if (!r.active || r.flight.motionState == zRubbleFlight::MS_SETTLED)
    {
        return false;
    }
    r.Hit(kDestroyDamage);
    return true;
}

// ---- the scene's hooks ------------------------------------------------------------------

void zRubbleGeneratorSceneExit()
{
    // The pieces hold the scene's model instances, grid cells and
    // navigation circles: they give them back while the scene's memory is
    // still there, and the pool goes with the scene.
    for (u32 i = 0; i < sPoolCount; i++)
    {
        sPool[i].ReleaseCircle();
        if (sPool[i].gridb.grid != nullptr)
        {
            xGridRemove(&sPool[i].gridb);
        }
        // Deactivate keeps the state models for the next throw, so they have to be freed here even
        // for idle pieces.
        sPool[i].DestructibleFree();
#ifdef X_DEBUG
        xEntDebugRemove(&sPool[i]);
#endif
    }
    sPool.reset();
    sPoolCount = 0;
    sOnCount = 0;
}

void zRubbleGeneratorSceneSetup(zScene*)
{
    // Clears a pool that is still standing; with no pieces it only sets the counts to zero.
    zRubbleGeneratorSceneExit();
    u32 total = 0;
    u32 firstModel = 0;
    ForGenerators([&](zRubbleGenerator& g) {
        sOnCount += g.on ? 1 : 0;
        total += g.PoolShare();
        // Any valid model will do to build the entities, since Activate swaps in the chosen one.
        if (firstModel == 0 && g.modelCount != 0)
        {
            firstModel = g.models[0].id;
        }
    });
    if (total == 0)
    {
        return;
    }
    if (firstModel == 0)
    {
        xASSERTMSG(false, "No models in rubble generator");
        return;
    }
    // The shares are added up and then capped: two generators without limits, with 6 and 10
    // destinations, ask for 7 + 11 = 18 pieces.
    sPoolCount = total < zRubbleGenerator::POOL_MAX ? total : zRubbleGenerator::POOL_MAX;
    sPool.reset(new zRubble[sPoolCount]());
    for (u32 i = 0; i < sPoolCount; i++)
    {
        sPool[i].Init(i, firstModel);
    }
    // The pieces can be picked up and thrown as small throwables.
    ForGenerators([](zRubbleGenerator& g) {
        for (u32 m = 0; m < g.modelCount; m++)
        {
            const u32 id = g.models[m].id;
            // Generators can share a model, and one already registered is not registered again.
            if (id != 0 && !zThrowableSystemModelAddedBeforeSort(id))
            {
                zThrowableSystemRegister(id, xStrHash("Small"), 50.0f, 100.0f, 3.0f, 0.5f, 8.0f * k_PI, nullptr,
                                         nullptr, nullptr, nullptr, nullptr, nullptr, 0);
            }
        }
    });
    // One dust setting serves all pieces; size and speed come from the flight at each hit.
    sDust = zFX::light_dust::config{};
    sDust.min_life = 0.5f;
    sDust.velocity_min = 10.0f;
    sDust.velocity_max = 15.0f;
    sDust.emit_rate = 300.0f;
    sDust.slow = 70.0f;
    sDust.glow = 0.03f;
    sDust.size_delta = 2.0f;
    sDust.velocity_dir_scale = xVec3{1.0f, 0.1f, 1.0f};
}

void zRubbleGeneratorUpdate(zScene*, f32 dt)
{
    u32 on = 0;
    ForGenerators([&on](zRubbleGenerator& g) { on += g.on ? 1 : 0; });
    if (on != 0)
    {
        ForGenerators([dt](zRubbleGenerator& g) {
            if (g.on)
            {
                g.Update(dt);
            }
        });
    }
    // Runs after the generators, so a piece thrown in this frame already moves in it. Pieces keep
    // flying even when no generator is on.
    for (u32 i = 0; i < sPoolCount; i++)
    {
        if (sPool[i].active)
        {
            sPool[i].Update(dt);
        }
    }
}

void zRubbleGeneratorRender()
{
    for (u32 i = 0; i < sPoolCount; i++)
    {
        if (sPool[i].active && sPool[i].model != nullptr)
        {
            xEntRender(&sPool[i]);
        }
    }
}

void zRubbleGeneratorReset(zScene*)
{
    for (u32 i = 0; i < sPoolCount; i++)
    {
        zRubble& r = sPool[i];
        // Comes before the parent is cleared, because Deactivate frees the destination through it.
        r.Deactivate();
        r.parent = nullptr;
    }
    sOnCount = 0;
    ForGenerators([](zRubbleGenerator& g) {
        g.Reset();
        for (zRubble*& o : g.spawnToOccupied)
        {
            o = nullptr;
        }
        sOnCount += g.on ? 1 : 0;
    });
}

namespace zRubble_internal
{
zRubble* Pool(u32& count)
{
    count = sPoolCount;
    // The pointer holds only until the next scene exit or setup, both of which free the pool.
    return sPool.get();
}
void SetGenerators(zRubbleGenerator* generators, u32 count)
{
    // A null list switches back to the scene's own generators.
    sTestGensSet = generators != nullptr;
    sTestGens = generators;
    sTestGenCount = count;
}
void SetSend(void (*send)(xBase* to, u32 event))
{
    // Null brings back the normal event call.
    sSend = send;
}
} // namespace zRubble_internal
