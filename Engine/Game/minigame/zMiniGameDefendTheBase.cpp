/*
 * Runs a game in which waves of enemies walk from spawn places towards the players and damage the
 * base parts that block them. Init builds the first wave, SceneSetup gathers the scene objects and
 * sets the ready flag that Update and Render depend on, and Reset starts the first wave. Enemies
 * come from one static pool and move between its free list and the active list of a wave through
 * the same next pointer. Update moves from wave to wave until a winner or a loss is settled, then
 * shows the result and tells the dispatcher.
 */
#include "zMiniGameDefendTheBase.h"

#include "xDebug.h"
#include "xDraw.h"
#include "xEvent.h"
#include "xGroup.h"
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
#include "zMiniGameDefendTheBasePlayer.h"
#include "zMiniGamePickupController.h"
#include "zScene.h"
#include "zTextBox.h"
#include "zUIImage.h"

#include <cstdio>

namespace
{
// The head's dispatcher id and the five game words, then the links.
const xPKRSchemaStep s_gameSchema[] = {xPKRS_U32(6), xPKRS_Links(), xPKRS_End()};
// The dispatcher id and the nine wave words, then the links.
const xPKRSchemaStep s_waveSchema[] = {xPKRS_U32(10), xPKRS_Links(), xPKRS_End()};

// Used both by the presence test in scene setup and by each enemy that makes its model, so the two
// agree.
const char* const ENEMY_MODEL_NAME = "cube_2x2x2";

xGroup* FindGroup(u32 id)
{
    xBase* b = id != 0 ? zSceneFindObject(id) : nullptr;
    // The type is tested before the downcast, because an id in the asset may name an object of
    // another kind. Callers see null for that, for 0 and for an unknown id.
    return b != nullptr && b->baseType == eBaseTypeGroup ? static_cast<xGroup*>(b) : nullptr;
}

ztextbox* FindText(const char* name)
{
    xBase* b = zSceneFindObject(xStrHash(name));
    return b != nullptr && b->baseType == eBaseTypeTextBox ? static_cast<ztextbox*>(b) : nullptr;
}

void Show(xBase* b, bool visible)
{
    if (b != nullptr)
    {
        zEntEvent(b, visible ? eEventVisible : eEventInvisible);
    }
}

xModelInstance* MakeInstance(const char* name)
{
    const u32 id = xStrHash(name);
    RpAtomic* atomic = xModelFindAtomic(id, nullptr);
    if (atomic == nullptr)
    {
        // Reported once at scene setup.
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

// A wave's number read within [lo, hi]; not a number reads as lo.
f32 Clamp(f32 v, f32 lo, f32 hi)
{
    return v >= lo ? (v <= hi ? v : hi) : lo;
}

s32 Clamp(s32 v, s32 lo, s32 hi)
{
    return v < lo ? lo : (v > hi ? hi : v);
}

// The batch range and the delay of a wave's asset, made safe.
void BatchRange(const zMiniGameAssetDefendTheBaseWave* a, s32& lo, s32& hi)
{
    // Both ends are clamped first and then put in order, so a minimum of 8 with a maximum of 3
    // gives the range 3 to 8, and no batch exceeds 50.
    const s32 mn = Clamp(a->initialMin, 0, 50);
    const s32 mx = Clamp(a->initialMax, 0, 50);
    lo = mn < mx ? mn : mx;
    hi = mn < mx ? mx : mn;
}

f32 Delay(const zMiniGameAssetDefendTheBaseWave* a)
{
    const f32 mn = Clamp(a->delayMin, 0.0f, 3600.0f);
    const f32 mx = Clamp(a->delayMax, 0.0f, 3600.0f);
    // The ends are swapped if needed: a minimum of 5 and a maximum of 2 draw a delay between 2 and
    // 5.
    return xrand_RandomFloatRange(mn < mx ? mn : mx, mn < mx ? mx : mn);
}

void Identity(xMat4x3& m)
{
    m = {};
    m.right.x = 1.0f;
    m.up.y = 1.0f;
    m.at.z = 1.0f;
}
} // namespace

zMiniGameDefendTheBaseEnemy zMiniGameDefendTheBase::sEnemies[k_ENEMY_POOL_SIZE];
// Head of the free list. An enemy is linked either here or in a wave's active list, never in both,
// since the two share its next pointer.
zMiniGameDefendTheBaseEnemy* zMiniGameDefendTheBase::sEnemyPool = nullptr;
// Enemies sweep through this pointer, so the collision test can be replaced without touching their
// update.
zMiniGameDefendTheBase::SweepFn zMiniGameDefendTheBase::sweep = zMiniGameDefendTheBase::SceneSweep;
f32 zMiniGameDefendTheBase::sRadiusWithoutModel = 0.0f;

zMiniGameDefendTheBase* zMiniGameDefendTheBaseGet()
{
    zMiniGameBase* g = zMiniGameBase::currentMiniGame;
    // The downcast is made only when the current game has the matching type; callers must handle
    // null for no game or a different one.
    return g != nullptr && g->gameType == MG_GAMETYPE_DEFENDTHEBASE ? static_cast<zMiniGameDefendTheBase*>(g) : nullptr;
}

bool zMiniGameDefendTheBase::SceneSweep(xSweptSphere& sws, bool environmentOnly, xBase** hit)
{
    *hit = nullptr;
    xScene* sc = globals.sceneCur;
    // A sweep without length, as from a speed or time step of 0, counts as no hit.
    if (sc == nullptr || sws.dist <= 0.0f)
    {
        return false;
    }
    if (environmentOnly)
    {
        if (sc->env == nullptr)
        {
            return false;
        }
        xSweptSphereToEnv(&sws, sc->env);
    }
    else
    {
        xSweptSphereToStatDyn(&sws, sc, nullptr, 0x10, 0);
    }
    // A contact shortens curdist: a sweep of length 0.5 stopped at 0.3 is a hit, while one that
    // reaches 0.5 is free.
    if (sws.curdist < sws.dist)
    {
        *hit = static_cast<xBase*>(sws.optr);
        return true;
    }
    return false;
}

// ---- enemies ----

void zMiniGameDefendTheBaseEnemy::Spawn(const xVec3& at, f32 s, s32 idx)
{
    // Kill gives the model back, so an enemy taken from the pool again needs a new instance here.
    // If none can be made, the enemy still walks but is not drawn.
    if (model == nullptr)
    {
        model = MakeInstance(ENEMY_MODEL_NAME);
    }
    speed = s;
    playerIdx = idx;
    damageBaseTimer = 0.0f;
    Identity(mat);
    mat.pos = at;
    zMiniGameDefendTheBase* game = zMiniGameDefendTheBaseGet();
    zMiniGameDefendTheBasePlayer* p = game != nullptr ? game->Player(idx) : nullptr;
    if (p != nullptr && p->frame != nullptr)
    {
        // The spawn place supplies only x and z. Taking the player's height and dropping y from
        // the direction keeps the whole walk level.
        mat.pos.y = p->Pos()->y;
        xVec3 d;
        xVec3Sub(&d, p->Pos(), &mat.pos);
        d.y = 0.0f;
        // With the player exactly above or below the spawn place there is no direction, and the
        // enemy keeps the identity facing along +z.
        if (xVec3NormalizeSafe(d) > 0.0f)
        {
            // Zeros for rate and time switch off the turn limit, so the enemy faces its player at
            // once. Update does not aim again; it follows this heading.
            ApplyAngleDiff(&mat, GetAngleDiff(&mat.at, &d), 0.0f, 0.0f);
        }
    }
    active = 1;
}

f32 zMiniGameDefendTheBaseEnemy::GetRadius()
{
    xSphere* s = model != nullptr ? xModelGetLocalSBound(model) : nullptr;
    return s != nullptr ? s->r : zMiniGameDefendTheBase::sRadiusWithoutModel;
}

// Frees the model but leaves the enemy in its list. The wave's Update or ForceDone unlinks it
// later and returns it to the pool.
void zMiniGameDefendTheBaseEnemy::Kill()
{
    active = 0;
    if (model != nullptr)
    {
        xModelInstanceFree(model);
        model = nullptr;
    }
}

void zMiniGameDefendTheBaseEnemy::Update(f32 dt)
{
    if (!active)
    {
        return;
    }
    zMiniGameDefendTheBase* game = zMiniGameDefendTheBaseGet();
    zMiniGameDefendTheBasePlayer* p = game != nullptr ? game->Player(playerIdx) : nullptr;
    if (p == nullptr || p->frame == nullptr)
    {
        return;
    }
    // The distance is squared, so 0.001 means about 0.032 units. An enemy that gets this close to
    // its player is removed.
    if (xVec3Dist2(&mat.pos, p->Pos()) < 0.001f)
    {
        Kill();
        return;
    }
    xVec3 to;
    // At speed 6 and a step of 1/60 s the enemy tries to advance 0.1 units. The move is made only
    // after the sweep has judged it.
    xVec3SMul(&to, &mat.at, speed * dt);
    xVec3Add(&to, &to, &mat.pos);
    xSweptSphere sws;
    xSweptSpherePrepare(&sws, &mat.pos, &to, GetRadius(), 0);
    xBase* hit = nullptr;
    if (!zMiniGameDefendTheBase::sweep(sws, false, &hit))
    {
        mat.pos = to;
        damageBaseTimer = 0.0f;
        return;
    }
    // A blocked enemy waits in place until the timer reaches the damage time. Any free step clears
    // the timer, so the blocked time must be unbroken.
    if (damageBaseTimer < zMiniGameDefendTheBase::DAMAGE_BASE_TIME)
    {
        damageBaseTimer += dt;
        return;
    }
    const s32 base = hit != nullptr ? game->WhichPlayerBase(hit->id) : -1;
    if (base < 0)
    {
        // Not a base part: it does not hold the enemy up.
        mat.pos = to;
        damageBaseTimer = 0.0f;
        return;
    }
    zEntEvent(hit, eEventHit);
    // The damage goes to the player whose base was struck, which need not be the player this enemy
    // walks towards.
    if (zMiniGameDefendTheBasePlayer* owner = game->Player(base))
    {
        owner->RegisterBaseDamage();
    }
}

void zMiniGameDefendTheBaseEnemy::Render()
{
    if (!active)
    {
        return;
    }
    if (model != nullptr && model->Mat != nullptr)
    {
        *model->Mat = mat;
        xModelRender(model);
    }
#ifdef X_DEBUG
    xDrawSetColor(255, 0, 0, 255);
    xDrawArrow(&mat.pos, &mat.at, 2.0f);
#endif
}

// ---- waves ----

void zMiniGameDefendTheBase::Wave::Init(zMiniGameAssetDefendTheBaseWave* a, s32 players)
{
    asset = a;
    playerCount = players > k_MAX_PLAYERS ? k_MAX_PLAYERS : players;
    for (s32 j = 0; j < playerCount; j++)
    {
        PlayerData& d = plyrData[j];
        d = PlayerData{};
        // Only the first two players have a spawn group in the asset. Others get id 0, so
        // FindGroup returns null and they spawn nothing.
        const u32 gid = j == 0 ? a->spawnGroupP1ID : (j == 1 ? a->spawnGroupP2ID : 0);
        xGroup* g = FindGroup(gid);
        const u32 n = g != nullptr ? xGroupGetCount(g) : 0;
        if (n == 0)
        {
            xFAIL("Warning, empty spawn group. (player %d spawns nothing in this wave)", (int)(j + 1));
            continue;
        }
        // Sized for every member of the group. Fewer entries may be filled, since a member without
        // a matrix is skipped, and pointerCount keeps the number really found.
        auto* places = static_cast<xVec3*>(xMemAlloc(gActiveHeap, n * (u32)sizeof(xVec3), 16, eMemMgrTag_MiniGame, 0,
                                                     __FILE_NAME__, __func__, __LINE__));
        if (places == nullptr)
        {
            continue;
        }
        s32 found = 0;
        for (u32 k = 0; k < n; k++)
        {
            xMat4x3 m{};
            if (zMiniGameGroupMemberMat(g, k, &m, false))
            {
                places[found++] = m.pos;
            }
        }
        if (found == 0)
        {
            xFAIL("Warning, empty spawn group. (player %d: no member has a place)", (int)(j + 1));
        }
        d.pointerCount = found;
        d.spawnPointers = found > 0 ? places : nullptr;
    }
}

zMiniGameDefendTheBaseEnemy* zMiniGameDefendTheBase::Wave::Spawn(const xVec3* pointers, s32 count, s32 playerIdx)
{
    zMiniGameDefendTheBase* game = zMiniGameDefendTheBaseGet();
    if (pointers == nullptr || count <= 0 || game == nullptr || !game->enemyModelPresent)
    {
        return nullptr;
    }
    // Both ends are included, hence count - 1: three places give an index from 0 to 2.
    const s32 k = xrand_RandomRange(0, count - 1);
    zMiniGameDefendTheBaseEnemy* e = sEnemyPool;
    if (e == nullptr)
    {
        return nullptr;
    }
    // Unlinks the head of the free list. The caller must link the returned enemy into an active
    // list, or it is lost to the pool.
    sEnemyPool = e->Next();
    e->next = nullptr;
    e->Spawn(pointers[k], Clamp(asset->enemySpeed, 0.0f, 100.0f), playerIdx);
    return e;
}

// The counters change only when an enemy was obtained. With the pool empty, enemiesToSpawn stays
// as it was, and the wave tries again after a later delay.
void zMiniGameDefendTheBase::Wave::SpawnFor(s32 j)
{
    PlayerData& d = plyrData[j];
    zMiniGameDefendTheBaseEnemy* e = Spawn(d.spawnPointers, d.pointerCount, j);
    if (e != nullptr)
    {
        e->next = activeEnemyList;
        activeEnemyList = e;
        d.enemiesActive++;
        d.enemiesToSpawn--;
    }
}

void zMiniGameDefendTheBase::Wave::Start()
{
    s32 lo = 0;
    s32 hi = 0;
    BatchRange(asset, lo, hi);
    const s32 count = Clamp(asset->enemyCount, 0, 100000);
    for (s32 j = 0; j < playerCount; j++)
    {
        PlayerData& d = plyrData[j];
        d.enemiesActive = 0;
        // A player without spawn places has nothing to wait for.
        d.enemiesToSpawn = d.pointerCount > 0 ? count : 0;
    }
    // One batch size is drawn for all players. The inner loop goes round the players, and one with
    // fewer left drops out early: a batch of 5 with 3 remaining spawns 3.
    s32 n = xrand_RandomRange(lo, hi);
    for (s32 i = 0; i < n; i++)
    {
        for (s32 j = 0; j < playerCount; j++)
        {
            if (plyrData[j].enemiesToSpawn > 0)
            {
                SpawnFor(j);
            }
        }
    }
    for (s32 j = 0; j < playerCount; j++)
    {
        plyrData[j].spawnTimer = Delay(asset);
    }
}

void zMiniGameDefendTheBase::Wave::Update(f32 dt)
{
    s32 lo = 0;
    s32 hi = 0;
    BatchRange(asset, lo, hi);
    for (s32 j = 0; j < playerCount; j++)
    {
        PlayerData& d = plyrData[j];
        d.spawnTimer -= dt;
        if (d.spawnTimer <= 0.0f && d.enemiesToSpawn > 0)
        {
            s32 m = xrand_RandomRange(lo, hi);
            // Keeps the batch within what is left: a draw of 8 with 5 to spawn becomes 5.
            m = m > d.enemiesToSpawn ? d.enemiesToSpawn : m;
            for (s32 i = 0; i < m; i++)
            {
                SpawnFor(j);
            }
            // The timer restarts from a new random delay, and it does so even if the batch came
            // out as 0.
            d.spawnTimer = Delay(asset);
        }
    }
    // Walks by the address of the link instead of the enemy, so removing the first entry needs no
    // special case and no previous pointer.
    zMiniGameDefendTheBaseEnemy** at = &activeEnemyList;
    while (*at != nullptr)
    {
        zMiniGameDefendTheBaseEnemy* e = *at;
        if (e->IsActive())
        {
            // An enemy that dies in this call stays linked until the next Update, so its player's
            // active count drops one frame later.
            e->Update(dt);
            at = reinterpret_cast<zMiniGameDefendTheBaseEnemy**>(&e->next);
            continue;
        }
        *at = e->Next();
        if (e->playerIdx >= 0 && e->playerIdx < playerCount)
        {
            plyrData[e->playerIdx].enemiesActive--;
        }
        // Must come after the link has been moved on, because this overwrites the enemy's next
        // pointer.
        e->next = sEnemyPool;
        sEnemyPool = e;
    }
}

void zMiniGameDefendTheBase::Wave::Render()
{
    for (zMiniGameDefendTheBaseEnemy* e = activeEnemyList; e != nullptr; e = e->Next())
    {
        e->Render();
    }
}

// A wave is done when no player has enemies walking or still to come. Zero active enemies alone is
// not enough, as a batch may be waiting for its delay.
bool zMiniGameDefendTheBase::Wave::WaveIsDone() const
{
    for (s32 j = 0; j < playerCount; j++)
    {
        if (plyrData[j].enemiesActive > 0 || plyrData[j].enemiesToSpawn > 0)
        {
            return false;
        }
    }
    return true;
}

// Ends the wave at once and returns its enemies to the pool, with their models freed by Kill. The
// spawn places are kept, so the same wave can be started again.
void zMiniGameDefendTheBase::Wave::ForceDone()
{
    while (activeEnemyList != nullptr)
    {
        zMiniGameDefendTheBaseEnemy* e = activeEnemyList;
        activeEnemyList = e->Next();
        e->Kill();
        e->next = sEnemyPool;
        sEnemyPool = e;
    }
    for (PlayerData& d : plyrData)
    {
        d.enemiesActive = 0;
        d.enemiesToSpawn = 0;
    }
}

// ---- the game ----

void zMiniGameDefendTheBase::LinkEnemyPool()
{
    sEnemyPool = nullptr;
    // Links from the last entry to the first, so sEnemies[0] ends up at the head. The test reads k
    // before lowering it, which lets the unsigned counter handle index 0 and then stop.
    for (u32 k = k_ENEMY_POOL_SIZE; k-- > 0;)
    {
        sEnemies[k].active = 0;
        sEnemies[k].next = sEnemyPool;
        sEnemyPool = &sEnemies[k];
    }
}

void zMiniGameDefendTheBase::Init(void* record, xDynAsset* asset, u32 assetSize)
{
    zMiniGameCreate<zMiniGameDefendTheBase, zMiniGameAssetDefendTheBase>(record, asset, assetSize);
    auto* game = static_cast<zMiniGameDefendTheBase*>(record);
    // After a refused asset the record holds an inert object whose type was never set, so none of
    // the setup below applies to it.
    if (game->gameType != MG_GAMETYPE_DEFENDTHEBASE)
    {
        return;
    }
    const s32 n = globals.players.size();
    // Set before InitWaves, because each wave sizes its player data from this count.
    game->playerCount = n > k_MAX_PLAYERS ? k_MAX_PLAYERS : n;
    game->InitWaves();
    game->baseGroups[0] = FindGroup(game->GetAsset()->p1BaseGroupID);
    game->baseGroups[1] = FindGroup(game->GetAsset()->p2BaseGroupID);
    for (s32 i = 0; i < game->playerCount; i++)
    {
        zPlayer* p = globals.players[i];
        if (p != nullptr && p->brain_id == eBrainType_Player_MG1 && game->baseGroups[i] != nullptr)
        {
            auto* dp = static_cast<zMiniGameDefendTheBasePlayer*>(p);
            const s32 members = (s32)xGroupGetCount(game->baseGroups[i]);
            // One member is not counted as a hit point: a group of 5 parts gives a maximum of 4.
            dp->SetMaxBaseHP(members - 1);
        }
    }
    LinkEnemyPool();
}

void zMiniGameDefendTheBase::Init(xBase& b, xDynAsset& asset, unsigned long assetSize)
{
    Init(static_cast<void*>(static_cast<zMiniGameDefendTheBase*>(&b)), &asset, (u32)assetSize);
}

void zMiniGameDefendTheBase::CreatePlayers(xDynAsset*)
{
    // Makes one player for each player asset and stops at the first that would exceed the scene
    // limit.
    const s32 count = xSTAssetCountByType(xFourCC("PLYR"));
    for (s32 i = 0; i < count; i++)
    {
        if (globals.players.size() >= MAX_PLAYERS_PER_SCENE)
        {
            xFAIL("numPlayers < MAX_PLAYERS_PER_SCENE");
            return;
        }
        auto* p = new (xMemStaticType{}, eMemMgrTag_Player, 0) zMiniGameDefendTheBasePlayer();
        globals.players.PushBack(p);
        p->brain_id = eBrainType_Player_MG1;
        p->index = globals.players.size() - 1;
    }
}

zMiniGameDefendTheBase::zMiniGameDefendTheBase(zMiniGameAssetDefendTheBase* a) : zMiniGameBase(&a->base)
{
    gameType = MG_GAMETYPE_DEFENDTHEBASE;
    link = xBaseAssetLinks(a, sizeof(zMiniGameAssetDefendTheBase));
}

zMiniGameAssetDefendTheBaseWave* zMiniGameDefendTheBase::FindWave(u32 waveID)
{
    if (waveID == 0)
    {
        return nullptr;
    }
    u32 size = 0;
    auto* w = static_cast<zMiniGameAssetDefendTheBaseWave*>(xSTFindAssetOfType(waveID, xFourCC("DYNA"), &size));
    // The size is tested before the type is read, so a short asset is not read past its end. The
    // last test then makes sure that the links announced by the head also fit.
    if (w == nullptr || size < sizeof(zMiniGameAssetDefendTheBaseWave) ||
        w->base.head.type != xStrHash(zMiniGameAssetDefendTheBaseWave::type_name()) ||
        size < sizeof(zMiniGameAssetDefendTheBaseWave) + k_XBASE_LINK_SIZE * w->base.head.base.linkCount)
    {
        return nullptr;
    }
    return w;
}

namespace
{
zMiniGameDefendTheBase::Wave* MakeWave(zMiniGameAssetDefendTheBaseWave* a, s32 players)
{
    void* mem = xMemAlloc(gActiveHeap, (u32)sizeof(zMiniGameDefendTheBase::Wave), 16, eMemMgrTag_MiniGame, 0,
                          __FILE_NAME__, __func__, __LINE__);
    if (mem == nullptr)
    {
        return nullptr;
    }
    auto* w = new (mem) zMiniGameDefendTheBase::Wave();
    w->Init(a, players);
    return w;
}
} // namespace

void zMiniGameDefendTheBase::InitWaves()
{
    if (GetAsset() == nullptr)
    {
        xFAIL("Asset is NULL.  Failed to load somehow?");
        return;
    }
    if (playerCount < 1 || playerCount > k_MAX_PLAYERS)
    {
        xFAIL("Invalid number of players.");
    }
    zMiniGameAssetDefendTheBaseWave* a = FindWave(GetAsset()->firstWaveID);
    // A missing wave leaves null here, which SceneSetup reports and which keeps the game from
    // becoming ready.
    firstWave = a != nullptr ? MakeWave(a, playerCount) : nullptr;
}

// The following wave is made on the first request and remembered in the link, so asking again, or
// replaying after a reset, allocates nothing more for it.
zMiniGameDefendTheBase::Wave* zMiniGameDefendTheBase::NextWave(Wave* w)
{
    if (w == nullptr || w->asset == nullptr)
    {
        return nullptr;
    }
    if (w->next == nullptr)
    {
        // A wave id without a wave asset ends the chain.
        zMiniGameAssetDefendTheBaseWave* a = FindWave(w->asset->nextWaveID);
        if (a != nullptr)
        {
            w->next = MakeWave(a, playerCount);
        }
    }
    return w->next;
}

// Searches the base groups for the object's id and gives the owning player's index, or -1 if no
// group lists it.
s32 zMiniGameDefendTheBase::WhichPlayerBase(u32 id) const
{
    for (s32 i = 0; i < playerCount && i < k_MAX_PLAYERS; i++)
    {
        xGroup* g = baseGroups[i];
        const u32 n = g != nullptr ? xGroupGetCount(g) : 0;
        for (u32 k = 0; k < n; k++)
        {
            if (xGroupGetItem(g, k) == id)
            {
                return i;
            }
        }
    }
    return -1;
}

void zMiniGameDefendTheBase::SceneSetup()
{
    ready = 0;
    // The base setup replaces the count with the scene's own number of players, so the limited
    // count from Init is saved and put back.
    const s32 keep = playerCount;
    zMiniGameBase::SceneSetup();
    playerCount = keep;
    FindDispatcher();
    bool ok = true;
    if (firstWave == nullptr)
    {
        xFAIL("Defend the base: no wave asset 0x%08x", GetAsset() != nullptr ? GetAsset()->firstWaveID : 0u);
        ok = false;
    }
    if (playerCount < 1)
    {
        xFAIL("Defend the base: the scene has no players");
        ok = false;
    }
    for (s32 i = 0; i < playerCount; i++)
    {
        zPlayer* p = globals.players[i];
        // The brain id is the proof of the player's type that the cast below relies on. Checking
        // goes on after a failure, so one run reports everything that is missing.
        if (p == nullptr || p->brain_id != eBrainType_Player_MG1 || p->frame == nullptr)
        {
            xFAIL("Defend the base: player %d is not a defend-the-base player", (int)(i + 1));
            ok = false;
            continue;
        }
        players[i] = static_cast<zMiniGameDefendTheBasePlayer*>(p);
    }
    statsText[0] = FindText("P1 STATS");
    statsText[1] = FindText("P2 STATS");
    statsText[2] = statsText[3] = nullptr;
    waveText = FindText("WAVE TEXT");
    waveDoneText = FindText("WAVE DONE TEXT");
    xBase* r = zSceneFindObject(xStrHash("RESULT IMAGE"));
    resultImage = r != nullptr && r->baseType == eBaseTypeUIImage ? static_cast<zUIImage*>(r) : nullptr;
    for (s32 i = 0; i < playerCount && i < 2; i++)
    {
        if (statsText[i] == nullptr)
        {
            xFAIL("Defend the base: no text box P%d STATS", (int)(i + 1));
            ok = false;
        }
        if (baseGroups[i] == nullptr || xGroupGetCount(baseGroups[i]) == 0)
        {
            xFAIL("Defend the base: no base group with parts for player %d", (int)(i + 1));
            ok = false;
        }
    }
    if (waveText == nullptr || waveDoneText == nullptr)
    {
        xFAIL("Defend the base: no text box WAVE TEXT or WAVE DONE TEXT");
        ok = false;
    }
    if (resultImage == nullptr)
    {
        xFAIL("Defend the base: no image RESULT IMAGE");
        ok = false;
    }
    // A missing model is reported but does not clear ok. Wave::Spawn reads this flag and hands out
    // no enemies without it.
    enemyModelPresent = xModelFindAtomic(xStrHash(ENEMY_MODEL_NAME), nullptr) != nullptr ? 1 : 0;
    if (!enemyModelPresent)
    {
        xFAIL("Can't find model for enemy (no enemies will come)");
    }
    if (!ok)
    {
        xFAIL("Defend the base: required objects are missing; the game stays inert");
        // Drops the players already stored by the loop above. With ready still 0, Update and
        // Render do nothing.
        for (zMiniGameDefendTheBasePlayer*& p : players)
        {
            p = nullptr;
        }
        return;
    }
    ready = 1;
    waveDoneText->set_text("Wave Completed!!");
    for (s32 i = 0; i < playerCount; i++)
    {
        Show(statsText[i], true);
    }
    Show(waveText, true);
    resultTexture = "HUD_lose";
    resultImage->SetTexture(xStrHash(resultTexture), false);
    Reset();
}

void zMiniGameDefendTheBase::Reset()
{
    zMiniGameBase::Reset();
    // The old wave must give its enemies back before currentWave changes, or they would stay out
    // of the pool.
    if (currentWave != nullptr)
    {
        currentWave->ForceDone();
    }
    currentWave = firstWave;
    // -1 means nobody has won; the result display tests for it.
    winner = -1;
    waveNum = 1;
    waitingForWaveDone = 0;
    waveDoneTimer = 0.0f;
    resultTimer = 0.0f;
    for (s32 i = 0; i < playerCount; i++)
    {
        if (zMiniGameDefendTheBasePlayer* p = Player(i))
        {
            p->Reset();
        }
    }
    // Started after the players' reset, since each spawning enemy turns towards its player's
    // position at that moment.
    if (currentWave != nullptr)
    {
        currentWave->Start();
    }
}

void zMiniGameDefendTheBase::Update(f32 dt)
{
    // The event is sent once: the timer is then no longer above 0, so later frames fall through to
    // the gameDone test and return.
    if (ready && gameDone && resultTimer > 0.0f)
    {
        // The result shows for a while; then the level's links on the
        // dispatcher take the player on.
        resultTimer -= dt;
        if (resultTimer <= 0.0f)
        {
            TellDispatcher(eEventMiniGameEnd);
        }
        return;
    }
    if (!ready || gameDone || currentWave == nullptr)
    {
        return;
    }
    if (waitingForWaveDone)
    {
        // During the pause neither enemies nor base hit points are processed. The next wave starts
        // in the frame in which the timer runs out.
        waveDoneTimer -= dt;
        if (waveDoneTimer > 0.0f)
        {
            return;
        }
        waitingForWaveDone = 0;
        Show(waveDoneText, false);
        waveNum++;
        currentWave = NextWave(currentWave);
        if (currentWave == nullptr)
        {
            winner = playerCount == 1 ? 0 : winner;
            EndGame();
            return;
        }
        currentWave->Start();
    }
    // A single player loses when the base has no hit points left, and winner stays -1. With more
    // players, the last one with a standing base wins.
    if (playerCount == 1)
    {
        zMiniGameDefendTheBasePlayer* p = Player(0);
        if (p != nullptr && p->GetCurrentBaseHP() <= 0)
        {
            EndGame();
            return;
        }
    }
    else
    {
        s32 standing = 0;
        s32 last = -1;
        for (s32 i = 0; i < playerCount; i++)
        {
            zMiniGameDefendTheBasePlayer* p = Player(i);
            if (p != nullptr && p->GetCurrentBaseHP() > 0)
            {
                standing++;
                last = i;
            }
        }
        if (standing == 1)
        {
            winner = last;
            EndGame();
        }
    }
    currentWave->Update(dt);
    if (currentWave->WaveIsDone())
    {
        // This call also builds the following wave, so its lookup and allocation happen as the
        // pause begins and not when it ends.
        if (NextWave(currentWave) != nullptr)
        {
            waitingForWaveDone = 1;
            waveDoneTimer = WAVE_DONE_TIME;
            Show(waveDoneText, true);
        }
        else if (!gameDone)
        {
            if (playerCount == 1)
            {
                // Outlasting the final wave is the single player's way to win.
                winner = 0;
            }
            EndGame();
        }
    }
    for (s32 i = 0; i < playerCount && i < k_MAX_PLAYERS; i++)
    {
        zMiniGameDefendTheBasePlayer* p = Player(i);
        if (p == nullptr || statsText[i] == nullptr)
        {
            continue;
        }
        snprintf(statsBuffer[i], sizeof(statsBuffer[i]), "Player %d\nKills: %d\nBase HP: %d", (int)(i + 1),
                 (int)p->GetEnemiesKilled(), (int)p->GetCurrentBaseHP());
        statsText[i]->set_text(statsBuffer[i]);
    }
    if (waveText != nullptr)
    {
        snprintf(waveBuffer, sizeof(waveBuffer), "Wave %d", (int)waveNum);
        waveText->set_text(waveBuffer);
    }
}

// The caller must set winner first, because the display chosen here depends on it. Setting
// gameDone stops the play part of Update, and the timer starts the result period.
void zMiniGameDefendTheBase::EndGame()
{
    gameDone = 1;
    resultTimer = RESULT_TIME;
    SetWinLoseDisplay();
}

void zMiniGameDefendTheBase::SetWinLoseDisplay()
{
    for (s32 i = 0; i < playerCount && i < k_MAX_PLAYERS; i++)
    {
        Show(statsText[i], false);
    }
    Show(waveText, false);
    if (winner >= 0)
    {
        // The first player's win is "HUD_win_01" here, the second's
        // "HUD_win_02" (the other mini-games pair them the other way).
        resultTexture = playerCount == 1 ? "HUD_win" : (winner == 0 ? "HUD_win_01" : "HUD_win_02");
    }
    else
    {
        resultTexture = playerCount == 1 ? "HUD_lose" : "HUD_win";
    }
    if (resultImage != nullptr)
    {
        resultImage->SetTexture(xStrHash(resultTexture), false);
        // Drawn by the game's own render, not by the interface manager.
        Show(resultImage, false);
    }
}

void zMiniGameDefendTheBase::Render()
{
    if (!ready)
    {
        return;
    }
    // Once the game is over, only the result image is drawn and the enemies of the last wave are
    // no longer shown.
    if (gameDone)
    {
        if (resultImage != nullptr)
        {
            resultImage->Render();
        }
        return;
    }
    if (currentWave != nullptr)
    {
        currentWave->Render();
    }
}

void zMiniGameDefendTheBase::Exit()
{
    // The enemies give their models back with the scene.
    if (currentWave != nullptr)
    {
        // The enemy pool is static and outlives the scene, so the active enemies are returned to
        // it before the wave pointers are dropped.
        currentWave->ForceDone();
    }
    currentWave = nullptr;
    firstWave = nullptr;
}

void zMiniGameDefendTheBaseRegisterSchemas()
{
    xPKRSchemaRegisterDyn(xStrHash(zMiniGameAssetDefendTheBase::type_name()), s_gameSchema);
    // Waves are assets of their own, found by id, so their layout is registered separately from
    // the game's.
    xPKRSchemaRegisterDyn(xStrHash(zMiniGameAssetDefendTheBaseWave::type_name()), s_waveSchema);
}
