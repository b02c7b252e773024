/*
 * Runs a shooting game in which puffs fly through the arena, grow under players' shots, and score
 * for their owner when they hit the world after being launched. Puffs live in one fixed pool and
 * move between a free list and an active list: SpawnPuffs links them in, while the walk in Update
 * takes dead ones out and may spawn replacements. SceneSetup checks the required objects and sets
 * `ready`, without which Update and Render do nothing. Update then carries the game through its
 * chain of stages until `gameDone`, shows the result for a while, and starts again from the first
 * stage.
 */
#include "zMiniGameRizidarizi.h"

#include "xDebug.h"
#include "xEvent.h"
#include "xGroup.h"
#include "xMat.h"
#include "xMath.h"
#include "xMemMgr.h"
#include "xModel.h"
#include "xModelRender.h"
#include "xRand.h"
#include "xScene.h"
#include "xString.h"
#include "xSweptSphere.h"
#include "xSweptSphereScene.h"
#include "xpkrschema.h"
#include "xstransvc.h"
#include "zAssetAnimTable.h"
#include "zBase.h"
#include "zEnv.h"
#include "zGameCalls.h"
#include "zGlobals.h"
#include "zMiniGameRizidariziPlayer.h"
#include "zScene.h"
#include "zTextBox.h"
#include "zUIImage.h"

#include <cstdio>
#include <initializer_list>

namespace
{
// The head's dispatcher id, the lives and the first stage, then the links.
const xPKRSchemaStep s_gameSchema[] = {xPKRS_U32(3), xPKRS_Links(), xPKRS_End()};
// The dispatcher id and the eight stage words, then the links.
const xPKRSchemaStep s_stageSchema[] = {xPKRS_U32(9), xPKRS_Links(), xPKRS_End()};

// Indexed by a puff's ownerIndex + 1: entry 0 is for a puff without an owner, entries 1 to 4 for
// players 0 to 3. An unowned puff and one of player 3 look the same.
const char* const PUFF_MODEL_NAMES[5] = {"rizidarizi_orange", "rizidarizi_blue", "rizidarizi_red", "rizidarizi_green",
                                         "rizidarizi_orange"};

struct PickupRow
{
    f32 likelyhood;
    f32 activeTime;
};
// The row number serves as both pickup id and type index. Update passes the id from Test to
// GetActiveTime, which takes an index, so the rows must be registered in this order into an empty
// table.
const PickupRow k_PICKUPS[5] = {{0.2f, 0.0f}, {1.0f, 10.0f}, {0.7f, 10.0f}, {0.7f, 10.0f}, {0.4f, 10.0f}};

xGroup* FindGroup(u32 id)
{
    // The type test makes the cast valid; an id of 0, an unknown id or an object of another kind
    // gives null.
    xBase* b = id != 0 ? zSceneFindObject(id) : nullptr;
    return b != nullptr && b->baseType == eBaseTypeGroup ? static_cast<xGroup*>(b) : nullptr;
}

xVec3 Axis(const xMat4x3& m)
{
    return m.at;
}

// The first world hit of a sphere swept from `from` by `move`.
bool SweepWorld(xSweptSphere& sws, const xVec3& from, const xVec3& move, f32 radius)
{
    xVec3 to;
    xVec3Add(&to, &from, &move);
    xSweptSpherePrepare(&sws, &from, &to, radius, 0);
    xScene* sc = globals.sceneCur;
    // A move of no length cannot hit, so a frame of no time leaves the puff in place.
    if (sc == nullptr || sc->env == nullptr || sws.dist <= 0.0f)
    {
        return false;
    }
    xSweptSphereToEnv(&sws, sc->env);
    // The sweep shortens `curdist` when it meets something. The contact position and normal are
    // worked out just for a hit, so callers may read them only after true.
    if (sws.curdist < sws.dist)
    {
        xSweptSphereGetResults(sws);
        return true;
    }
    return false;
}

xModelInstance* MakeInstance(const char* name)
{
    const u32 id = xStrHash(name);
    RpAtomic* atomic = xModelFindAtomic(id, nullptr);
    if (atomic == nullptr)
    {
        return nullptr;
    }
    xModelInstance* m = xModelInstanceAlloc(atomic, nullptr, 0, 0, nullptr);
    if (m == nullptr)
    {
        xASSERTMSG(xModelPoolStressTesting(), "xModelInstanceAlloc fn couldn't allocate pool space for Model %s !",
                   name);
        return nullptr;
    }
    m->modelID = id;
    xModelSetLightKit(m, zEnvGetGlobalObjectLightKit(), 0.0f);
    return m;
}
} // namespace

zMiniGameRizidarizi* zMiniGameRizidariziGet()
{
    zMiniGameBase* g = zMiniGameBase::currentMiniGame;
    // The game type is checked before the cast, so callers get null while another arcade game is
    // running.
    return g != nullptr && g->gameType == MG_GAMETYPE_RIZIDARIZI ? static_cast<zMiniGameRizidarizi*>(g) : nullptr;
}

// ---- puffs ----

bool zMiniGameRizidariziPuff::Init(const PuffInitData* data)
{
    // Copied by value, since the caller's matrix is a local that is gone after the spawn.
    mat = *data->place;
    for (s32 i = 0; i < 5; i++)
    {
        // Models stay with a puff when it dies, so a reused one allocates nothing. After a failed
        // attempt the next one fills just the gaps.
        if (models[i] == nullptr)
        {
            models[i] = MakeInstance(PUFF_MODEL_NAMES[i]);
        }
        if (models[i] == nullptr)
        {
            xFAIL("Can't find model for puffs!");
            return false;
        }
    }
    ownerIndex = -1;
    currentSize = 0.0f;
    speed = data->speed;
    bounceTime = 0.0f;
    state = STATE_FLYING;
    return true;
}

void zMiniGameRizidariziPuff::Exit()
{
    for (xModelInstance*& m : models)
    {
        if (m != nullptr)
        {
            xModelInstanceFree(m);
            m = nullptr;
        }
    }
}

xModelInstance* zMiniGameRizidariziPuff::Shown() const
{
    // An owner of -1 maps to the first model.
    const s32 i = ownerIndex + 1;
    return i >= 0 && i < 5 ? models[i] : nullptr;
}

f32 zMiniGameRizidariziPuff::GetRadius() const
{
    xModelInstance* m = Shown();
    xSphere* s = m != nullptr ? xModelGetLocalSBound(m) : nullptr;
    if (s == nullptr)
    {
        return 1.0f;
    }
    // The scale is the one Render last wrote to this model, so the radius follows the drawn size:
    // a bound of 2 at scale 1.5 gives 3. A scale of 0 counts as 1.
    const f32 scale = m->Scale[0] != 0.0f ? m->Scale[0] : 1.0f;
    return s->r * scale;
}

void zMiniGameRizidariziPuff::GetSphere(xSphere& s) const
{
    s.center = mat.pos;
    s.r = GetRadius();
}

// A shot claims an unowned puff, feeds the shooter's own, or wears down a rival's. If player 1
// hits player 0's puff of size 3 with power 5, the size becomes -2, so the puff loses its owner
// and keeps size 2; the next shot from either player claims it.
void zMiniGameRizidariziPuff::ProjectileHit(s32 playerIndex, s32 power)
{
    if (ownerIndex == -1)
    {
        ownerIndex = playerIndex;
        currentSize += (f32)power;
    }
    else if (ownerIndex == playerIndex)
    {
        currentSize += (f32)power;
    }
    else
    {
        currentSize -= (f32)power;
        if (currentSize <= 0.0f)
        {
            ownerIndex = -1;
            currentSize = xabs(currentSize);
        }
    }
    // Tested after each kind of hit. Reaching the limit launches the puff with its current owner,
    // who is the one to score.
    if (currentSize >= MAX_SIZE)
    {
        currentSize = MAX_SIZE;
        state = STATE_LAUNCHED;
    }
}

// Advances one puff through its states. A flying puff bounces and slowly shrinks until
// ProjectileHit launches it, a launched one pops at its first contact with the world, and a popped
// one rises for 3 seconds before Kill.
void zMiniGameRizidariziPuff::Update(f32 dt)
{
    if (state == STATE_DEAD)
    {
        return;
    }
    const xVec3 at = Axis(mat);
    zMiniGameRizidarizi* game = zMiniGameRizidariziGet();
    switch (state)
    {
    case STATE_FLYING:
    {
        const f32 step = speed * dt;
        xVec3 move;
        xVec3SMul(&move, &at, step);
        const f32 r = GetRadius();
        for (s32 i = 0; game != nullptr && i < game->playerCount; i++)
        {
            zMiniGameRizidariziPlayer* p = game->Player(i);
            // The player counts as a point: the puff's radius alone decides the hit.
            if (p != nullptr && xVec3Dist2(p->Pos(), &mat.pos) <= r * r)
            {
                p->HitByPuff();
            }
        }
        xSweptSphere sws;
        if (SweepWorld(sws, mat.pos, move, r))
        {
            const xVec3 n = sws.worldNormal;
            // Mirrors the move about the surface normal. A move of (1, -1, 0) onto a floor with
            // normal (0, 1, 0) has a dot product of -1, so k is -2 and the new direction is (1, 1,
            // 0) before normalising.
            const f32 k = 2.0f * xVec3Dot(&move, &n);
            xVec3 dir = {move.x - k * n.x, move.y - k * n.y, move.z - k * n.z};
            xVec3NormalizeSafe(dir);
            xVec3 flown;
            xVec3Sub(&flown, &sws.worldPos, &mat.pos);
            // What is left of this frame's step after the contact is flown along the new
            // direction, so a bounce costs no speed: a step of 2 that hits after 0.5 goes on for
            // 1.5.
            const f32 remaining = step - xVec3Dot(&flown, &at);
            ApplyAngleDiff(&mat, GetAngleDiff(&at, &dir), 0.0f, 0.0f);
            mat.pos = {sws.worldPos.x + dir.x * remaining, sws.worldPos.y + dir.y * remaining,
                       sws.worldPos.z + dir.z * remaining};
        }
        else
        {
            xVec3Add(&mat.pos, &mat.pos, &move);
        }
        // Half a unit of size fades each second, so a puff of size 2 that nobody feeds is free
        // again after 4 seconds. The other states skip this, which keeps the owner of a launched
        // puff in place until the score.
        if (currentSize > 0.0f)
        {
            currentSize -= 0.5f * dt;
            if (currentSize <= 0.0f)
            {
                currentSize = 0.0f;
                ownerIndex = -1;
            }
        }
        break;
    }
    case STATE_LAUNCHED:
    {
        xVec3 move;
        xVec3SMul(&move, &at, speed * dt);
        xSweptSphere sws;
        if (SweepWorld(sws, mat.pos, move, GetRadius()))
        {
            bounceTime = 0.0f;
            if (game != nullptr)
            {
                if (zMiniGameRizidariziPlayer* p = game->Player(ownerIndex))
                {
                    p->AddScore();
                }
            }
            // Leaving this state on the same frame as the score means one launch scores once. The
            // puff does not move on this frame.
            state = STATE_POPPED;
        }
        else
        {
            xVec3Add(&mat.pos, &mat.pos, &move);
        }
        break;
    }
    case STATE_POPPED:
    {
        xVec3 move;
        // Popped puffs fly at double speed and are no longer swept, so the world does not stop
        // them.
        xVec3SMul(&move, &at, 2.0f * speed * dt);
        bounceTime += dt;
        if (bounceTime > 3.0f)
        {
            Kill();
            break;
        }
        xVec3Add(&mat.pos, &mat.pos, &move);
        const f32 t = bounceTime;
        // The bracket is a climbing speed, not a height: 20 at t = 1, a peak of 31.25 at t = 2.5
        // and 30 at t = 3. It stays above 0 until the puff is killed.
        mat.pos.y += (25.0f * t - 5.0f * t * t) * dt;
        break;
    }
    default:
        break;
    }
}

void zMiniGameRizidariziPuff::Render()
{
    xModelInstance* m = Shown();
    if (m == nullptr || m->Mat == nullptr)
    {
        return;
    }
    *m->Mat = mat;
    // A size of 5 draws the puff at 1.5 times its model. GetRadius reads this scale back, so
    // drawing also sets the reach of the collisions.
    const f32 s = 1.0f + 0.1f * currentSize;
    m->Scale[0] = m->Scale[1] = m->Scale[2] = s;
    xModelRender(m);
}

// ---- the game ----

void zMiniGameRizidarizi::Init(void* record, xDynAsset* asset, u32 assetSize)
{
    zMiniGameCreate<zMiniGameRizidarizi, zMiniGameAssetRizidarizi>(record, asset, assetSize);
    auto* game = static_cast<zMiniGameRizidarizi*>(record);
    // The constructor sets the type, so another value means the record does not hold this game and
    // must get no pool.
    if (game->gameType != MG_GAMETYPE_RIZIDARIZI)
    {
        return;
    }
    void* block = xMemAlloc(gActiveHeap, (u32)(k_POOL_SIZE * sizeof(zMiniGameRizidariziPuff)), 16, eMemMgrTag_MiniGame,
                            0, __FILE_NAME__, __func__, __LINE__);
    if (block != nullptr)
    {
        game->MakePool(static_cast<zMiniGameRizidariziPuff*>(block));
    }
}

void zMiniGameRizidarizi::Init(xBase& b, xDynAsset& asset, unsigned long assetSize)
{
    // The cast to the game's own class comes before the one to void*, because the other Init turns
    // that bare address straight back into this class.
    Init(static_cast<void*>(static_cast<zMiniGameRizidarizi*>(&b)), &asset, (u32)assetSize);
}

zMiniGameRizidarizi::zMiniGameRizidarizi(zMiniGameAssetRizidarizi* a) : zMiniGameBase(&a->base)
{
    gameType = MG_GAMETYPE_RIZIDARIZI;
    link = xBaseAssetLinks(a, sizeof(zMiniGameAssetRizidarizi));
}

void zMiniGameRizidarizi::MakePool(zMiniGameRizidariziPuff* memory)
{
    pool = memory;
    freePuffs = nullptr;
    activePuffs = nullptr;
    // Built from the last element down, so the free list hands out pool[0] first. The memory
    // arrives raw, hence the placement new.
    for (u32 i = k_POOL_SIZE; i-- > 0;)
    {
        zMiniGameRizidariziPuff* p = new (&pool[i]) zMiniGameRizidariziPuff();
        p->next = freePuffs;
        freePuffs = p;
    }
}

zMiniGameAssetRizidariziStage* zMiniGameRizidarizi::FindStage(u32 stageID)
{
    if (stageID == 0)
    {
        return nullptr;
    }
    u32 size = 0;
    auto* s = static_cast<zMiniGameAssetRizidariziStage*>(xSTFindAssetOfType(stageID, xFourCC("DYNA"), &size));
    // The size is tested before the fields behind it are read: first for the fixed part, then,
    // once the type matches, for the links that follow it.
    if (s == nullptr || size < sizeof(zMiniGameAssetRizidariziStage) ||
        s->base.head.type != xStrHash(zMiniGameAssetRizidariziStage::type_name()) ||
        size < sizeof(zMiniGameAssetRizidariziStage) + k_XBASE_LINK_SIZE * s->base.head.base.linkCount)
    {
        return nullptr;
    }
    return s;
}

bool zMiniGameRizidarizi::ModelsPresent()
{
    // The search goes on after a missing model, so one run reports each name that is absent.
    bool ok = true;
    for (const char* name : PUFF_MODEL_NAMES)
    {
        if (xModelFindAtomic(xStrHash(name), nullptr) == nullptr)
        {
            xFAIL("Rizidarizi: no puff model %s", name);
            ok = false;
        }
    }
    for (const char* name : {zMiniGameRizidariziConst::SHOT_MODEL_NAME, zMiniGameRizidariziConst::SHOT_LONG_MODEL_NAME})
    {
        if (xModelFindAtomic(xStrHash(name), nullptr) == nullptr)
        {
            xFAIL("Rizidarizi: no shot model %s", name);
            ok = false;
        }
    }
    return ok;
}

void zMiniGameRizidarizi::SceneSetup()
{
    // Cleared first, so that an early return leaves Update and Render idle. The checks below
    // gather into `ok` and do not stop at the first failure.
    ready = 0;
    zMiniGameBase::SceneSetup();
    FindDispatcher();
    bool ok = pool != nullptr;
    if (!ok)
    {
        xFAIL("Rizidarizi: no puff pool");
    }
    const s32 n = globals.players.size();
    playerCount = playerCount > n ? n : playerCount;
    playerCount = playerCount > k_MAX_PLAYERS ? k_MAX_PLAYERS : playerCount;
    if (playerCount < 1)
    {
        xFAIL("Rizidarizi: the scene has no players");
        ok = false;
    }
    for (s32 i = 0; i < playerCount; i++)
    {
        zPlayer* p = globals.players[i];
        // The brain id tells the player's class before the cast, and a frame is required as well.
        if (p == nullptr || p->brain_id != eBrainType_Player_MG3_Rizidarizi || p->frame == nullptr)
        {
            xFAIL("Rizidarizi: player %d is not a Rizidarizi player", (int)i);
            ok = false;
        }
        else
        {
            players[i] = static_cast<zMiniGameRizidariziPlayer*>(p);
        }
    }
    zMiniGameAssetRizidariziStage* first = FindStage(GetAsset()->firstStageID);
    if (first == nullptr)
    {
        xFAIL("Rizidarizi: no stage asset 0x%08x", GetAsset()->firstStageID);
        ok = false;
    }
    else
    {
        xMat4x3 any{};
        // Member 0 alone is looked up here, as a sample of the group; `any` is then dropped.
        if (!zMiniGameGroupMemberMat(FindGroup(first->puffSpawnGroupID), 0, &any, true))
        {
            xFAIL("Rizidarizi: no puff spawn group with a marker");
            ok = false;
        }
        if (FindGroup(first->pickupSpawnGroupID) == nullptr)
        {
            xFAIL("pickupSpawnGroup");
            ok = false;
        }
    }
    // ModelsPresent stands first so that it runs, and reports, even when `ok` is already false.
    ok = ModelsPresent() && ok;
    if (!ok)
    {
        xFAIL("Rizidarizi: required objects are missing; the game stays inert");
        // Some slots may have been filled before a later check failed, so they are emptied again.
        for (zMiniGameRizidariziPlayer*& p : players)
        {
            p = nullptr;
        }
        return;
    }
    ready = 1;
    for (s32 i = 0; i < 2; i++)
    {
        xBase* b = zSceneFindObject(xStrHash(i == 0 ? "P1 STATS" : "P2 STATS"));
        statsText[i] = b != nullptr && b->baseType == eBaseTypeTextBox ? static_cast<ztextbox*>(b) : nullptr;
    }
    statsText[2] = statsText[3] = nullptr;
    xBase* r = zSceneFindObject(xStrHash("RESULT IMAGE"));
    resultImage = r != nullptr && r->baseType == eBaseTypeUIImage ? static_cast<zUIImage*>(r) : nullptr;
    // Reset comes first because it returns puffs to the pool and restores lives, and SetupStage
    // then spawns from that pool. The `true` empties the pickup table, so the types have to be
    // added after it.
    Reset();
    SetupStage(GetAsset()->firstStageID, true);
    const u32 cube = xStrHash("cube_1x1x1.dff");
    for (s32 i = 0; i < 5; i++)
    {
        pickups.AddType(i, k_PICKUPS[i].likelyhood, k_PICKUPS[i].activeTime, cube, 0);
    }
}

void zMiniGameRizidarizi::SetupStage(u32 stageID, bool first)
{
    zMiniGameAssetRizidariziStage* stage = FindStage(stageID);
    if (stage == nullptr)
    {
        // A chain that ends in a missing stage ends the game.
        xFAIL("Rizidarizi: no stage asset 0x%08x", stageID);
        gameDone = 1;
        return;
    }
    currStage = stage;
    puffSpawned = 0;
    puffSpawnGroup = FindGroup(stage->puffSpawnGroupID);
    // The unsigned count is cut down before the cast, which could otherwise turn a huge value
    // negative. The extra one lets SpawnPuffs run into the empty pool and report it.
    SpawnPuffs((s32)(stage->initialPuffs > k_POOL_SIZE ? k_POOL_SIZE + 1 : stage->initialPuffs));
    xGroup* g = FindGroup(stage->pickupSpawnGroupID);
    xASSERTMSG(g, "pickupSpawnGroup");
    pickups.Setup(g, 2.0f, 10.0f, first);
}

void zMiniGameRizidarizi::SpawnPuffs(s32 count)
{
    if (currStage == nullptr)
    {
        return;
    }
    for (s32 i = 0; i < count; i++)
    {
        // The puff is only looked at here and leaves the free list after Init succeeds, so a
        // failure on the way leaves both lists intact.
        zMiniGameRizidariziPuff* puff = freePuffs;
        if (puff == nullptr)
        {
            xFAIL("puff: Increase pool size");
            return;
        }
        xMat4x3 place{};
        if (!zMiniGameGroupRandomMat(puffSpawnGroup, &place, true))
        {
            return;
        }
        const PuffInitData data = {&place, currStage->puffSpeed};
        if (!puff->Init(&data))
        {
            return;
        }
        freePuffs = puff->next;
        puff->next = activePuffs;
        activePuffs = puff;
        puffSpawned++;
        // The stage's total caps the request: with a total of 10 and 8 already spawned, a call for
        // 5 adds 2.
        if (puffSpawned >= currStage->totalPuffs)
        {
            return;
        }
    }
}

void zMiniGameRizidarizi::Reset()
{
    zMiniGameBase::Reset();
    while (activePuffs != nullptr)
    {
        zMiniGameRizidariziPuff* p = activePuffs;
        // The link is read before the puff joins the free list, which overwrites `next`.
        activePuffs = p->next;
        p->Kill();
        p->next = freePuffs;
        freePuffs = p;
    }
    const u32 lives = GetAsset() != nullptr ? GetAsset()->playerLives : 0;
    for (s32 i = 0; i < playerCount; i++)
    {
        if (zMiniGameRizidariziPlayer* p = Player(i))
        {
            p->Reset();
            p->SetLives((s32)(lives > 99 ? 99 : lives));
        }
    }
    pickups.Reset();
    winner = -1;
    resetTimer = 0.0f;
    for (s32 i = 0; i < playerCount; i++)
    {
        if (statsText[i] != nullptr)
        {
            zEntEvent(statsText[i], eEventVisible);
        }
    }
    if (resultImage != nullptr)
    {
        zEntEvent(resultImage, eEventInvisible);
    }
}

void zMiniGameRizidarizi::Update(f32 dt)
{
    if (!ready)
    {
        return;
    }
    if (gameDone)
    {
        // The result stays up while this runs down from 3 seconds; play, pickups and score texts
        // stand still meanwhile.
        resetTimer -= dt;
        if (resetTimer <= 0.0f)
        {
            // The dispatcher hears of the end once the result has shown;
            // without links there the game starts again.
            TellDispatcher(eEventMiniGameEnd);
            Reset();
            // The pickup types registered in SceneSetup are kept by passing false.
            SetupStage(GetAsset()->firstStageID, false);
        }
        return;
    }
    pickups.Update(dt);
    for (s32 i = 0; i < playerCount; i++)
    {
        zMiniGameRizidariziPlayer* p = Player(i);
        s32 type = -1;
        // A successful Test removes the pickup, so if two players are in reach the one with the
        // lower index gets it.
        if (p != nullptr && pickups.Test(p->Pos(), 3.0f, &type))
        {
            p->ApplyPickup(type, pickups.GetActiveTime(type));
        }
    }
    zMiniGameRizidariziPuff* prev = nullptr;
    zMiniGameRizidariziPuff* puff = activePuffs;
    while (puff != nullptr)
    {
        // Saved up front because a dead puff's `next` is rewritten below. Puffs spawned during the
        // walk sit ahead of this point and first move next frame.
        zMiniGameRizidariziPuff* next = puff->next;
        if (puff->IsActive())
        {
            puff->Update(dt);
            prev = puff;
        }
        else
        {
            // Unlinked from whatever precedes it now: puffs spawned during
            // the walk went in at the head.
            if (prev != nullptr && prev->next == puff)
            {
                prev->next = next;
            }
            else
            {
                // Needed when `prev` is null though the puff is no longer the head. If A and B are
                // both dead, A is removed and its replacement goes in front of B, so B has to be
                // searched for.
                zMiniGameRizidariziPuff** at = &activePuffs;
                while (*at != nullptr && *at != puff)
                {
                    at = &(*at)->next;
                }
                if (*at == puff)
                {
                    *at = next;
                }
            }
            // Freed before the spawn below, so its slot is available to a replacement even if the
            // rest of the pool is in use.
            puff->next = freePuffs;
            freePuffs = puff;
            if (currStage != nullptr && puffSpawned < currStage->totalPuffs)
            {
                const s32 lo = (s32)(currStage->spawnMin > 1000 ? 1000 : currStage->spawnMin);
                const s32 hi = (s32)(currStage->spawnMax > 1000 ? 1000 : currStage->spawnMax);
                // The bounds are put in order, so a minimum of 5 with a maximum of 2 draws from 2
                // to 5. The result is then cut to what the stage has left.
                s32 n = xrand_RandomRange(lo < hi ? lo : hi, lo < hi ? hi : lo);
                const s32 left = (s32)(currStage->totalPuffs - puffSpawned);
                n = n > left ? left : n;
                if (n > 0)
                {
                    SpawnPuffs(n);
                }
            }
        }
        puff = next;
    }
    // A stage ends when the active list is empty, whatever `puffSpawned` has reached. Popped puffs
    // hold it open until they have died and been unlinked.
    if (activePuffs == nullptr)
    {
        if (currStage != nullptr && currStage->nextStageID != 0)
        {
            SetupStage(currStage->nextStageID, false);
        }
        else
        {
            gameDone = 1;
        }
    }
    s32 out = 0;
    for (s32 i = 0; i < playerCount; i++)
    {
        zMiniGameRizidariziPlayer* p = Player(i);
        out += p != nullptr && p->GetLives() <= 0;
    }
    // The game goes on while one player still has a life.
    if (playerCount > 0 && out == playerCount)
    {
        gameDone = 1;
    }
    // Runs once per game, since the next Update takes the countdown branch above. The winner must
    // be known before the display is chosen.
    if (gameDone)
    {
        CheckWinLoseConditions();
        SetWinLoseDisplay();
        resetTimer = 3.0f;
    }
    for (s32 i = 0; i < playerCount; i++)
    {
        zMiniGameRizidariziPlayer* p = Player(i);
        if (p == nullptr || statsText[i] == nullptr)
        {
            continue;
        }
        std::snprintf(p->statsBuffer, sizeof(p->statsBuffer), "Player %d\nLives: %d\nScore: %d", (int)(i + 1),
                      (int)p->GetLives(), (int)p->GetScore());
        statsText[i]->set_text(p->statsBuffer);
    }
}

void zMiniGameRizidarizi::CheckWinLoseConditions()
{
    if (playerCount == 1)
    {
        // A lone player wins by having a life left; otherwise `winner` keeps the -1 from Reset.
        if (Player(0) != nullptr && Player(0)->GetLives() > 0)
        {
            winner = 0;
        }
        return;
    }
    winner = 0;
    for (s32 i = 1; i < playerCount; i++)
    {
        // A strict comparison, so a tie goes to the lower index: scores of 5, 7 and 7 make player
        // 1 the winner. Lives play no part here.
        if (Player(i) != nullptr && Player(winner) != nullptr && Player(i)->GetScore() > Player(winner)->GetScore())
        {
            winner = i;
        }
    }
}

void zMiniGameRizidarizi::SetWinLoseDisplay()
{
    for (s32 i = 0; i < playerCount; i++)
    {
        if (statsText[i] != nullptr)
        {
            zEntEvent(statsText[i], eEventInvisible);
        }
    }
    u32 tex = 0;
    if (playerCount == 1)
    {
        tex = xStrHash(winner == 0 ? "HUD_win" : "HUD_lose");
    }
    else if (winner == 0)
    {
        tex = xStrHash("HUD_win_02");
    }
    else if (winner == 1)
    {
        tex = xStrHash("HUD_win_01");
    }
    if (resultImage != nullptr)
    {
        resultImage->SetTexture(tex, false);
        zEntEvent(resultImage, eEventVisible);
    }
}

void zMiniGameRizidarizi::Render()
{
    if (!ready || gameDone)
    {
        return;
    }
    for (zMiniGameRizidariziPuff* p = activePuffs; p != nullptr; p = p->next)
    {
        if (p->IsActive())
        {
            p->Render();
        }
    }
    pickups.Render();
}

void zMiniGameRizidarizi::Exit()
{
    pickups.Exit();
    // Walks the whole pool and not the active list, because free puffs keep their models too.
    for (u32 i = 0; pool != nullptr && i < k_POOL_SIZE; i++)
    {
        pool[i].Exit();
    }
}

void zMiniGameRizidariziRegisterSchemas()
{
    // Keyed by the same type-name hash that FindStage compares with an asset's head.
    xPKRSchemaRegisterDyn(xStrHash(zMiniGameAssetRizidarizi::type_name()), s_gameSchema);
    xPKRSchemaRegisterDyn(xStrHash(zMiniGameAssetRizidariziStage::type_name()), s_stageSchema);
}
