// The common player's reaction to harm and reward and what makes it felt:
// the damage filter and hit reactions, health, the combat record, the
// upgrade table and experience points, the saved values, footstep
// detection, landing dust and damage smoke timing, pad rumble, the model
// fade-in and electric generators.

#include "zCommonPlayer.h"
#include "zSmokeTrail.h"

#include "iModel.h"
#include "xAnim.h"
#include "xDebug.h"
#include "xOutput.h"
#include "zAnimCache.h"
#include "zCombatAttack.h"
#include "xDebugTweak.h"
#include "xMemMgr.h"
#include "xMemMgrUsageTracker.h"
#include "xModel.h"
#include "xPad.h"
#include "xSerial.h"
#include "xSndMgr.h"
#include "xSurface.h"
#include "zBase.h"
#include "zCheats.h"
#include "zCombat.h"
#include "xCM.h"
#include "zEGenerator.h"
#include "zEconomics.h"
#include "zFXLightDust.h"
#include "zGlobals.h"
#include "zOneLiner.h"
#include "zPad.h"
#include "zScene.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <new>

// Turns hits, pickups, upgrades and footsteps into changes of player state and into sound, smoke,
// dust and pad rumble. Damage is the central path: it filters a hit, works out the hit points
// lost, writes them to the combat record, and starts the smoke and knockback before handing on to
// zPlayer. Upgrade levels live in powerUpTbl; SetUpgrade turns the health level into hit points,
// and LoadUpgrades repeats that after the table is written directly. The per-frame methods run
// down timers that other methods start, so Update_DustAndSmoke, UpdateFade and Update_StepFX need
// the real frame time. InitCombat creates the record that the health methods read, and
// SetupRumbles fills the effects that Rumble plays.
const s16 HIT_POINT_LEVEL[5] = {100, 150, 200, 0, 0};

// Hits accepted inside one window after the hit that opened it. With 2, the opening hit sets the
// count to 0, the next two raise it to 1 and 2, and a further one is refused until hitTimer runs
// out.
s32 MAX_JUGGLE_COUNT = 2;
// Speeds given to a player thrown by an ordinary hit. A hit marked as knockback brings its own
// vector and ignores both.
f32 KNOCKBACK_HORIZ = 10.0f;
f32 KNOCKBACK_VERT = 7.0f;
// Compared with hit points before and after a hit, so the low-health line plays on the crossing
// only: 20 to 10 plays it, 10 to 5 plays the ordinary hurt line.
s32 LOW_HEALTH_THRESHOLD = 15;
// While true, a hit that is neither forced nor halved by the cheat costs no hit points, yet still
// sounds, smokes and knocks back.
bool NO_HIT_POINT_DAMAGE = true;
f32 FADE_IN_TIME = 1.0f;

namespace
{
// Action ID that IsDead treats as defeat, whatever the hit points say.
constexpr u32 k_DEFEATED_ACTION = 14;
// Three counters and five upgrade levels, each written as 32 bits. Save, Load and this count have
// to change together.
constexpr u32 k_SAVED_VALUES = 8;
// Height of the toe above the floor at which a foot counts as lifted. Smaller movements of the toe
// never arm a step.
constexpr f32 k_STEP_LIFT = 0.08f;
// Squared distance a foot must cover between two steps, compared without taking a root. A new
// value must be the square of the distance wanted.
constexpr f32 k_STEP_TRAVEL_SQ = 1.0f;
constexpr f32 k_FOOT_DUST_TIME = 0.05f;
constexpr u16 k_MODEL_EXTERNAL_COLOR = 0x4000;

// Bits left to read in a save stream.
s32 BitsLeft(const xSerial* s)
{
    // With context data the size is in bytes and the tally in bits: 40 bytes with 64 bits already
    // used leave 320 - 64 = 256, just enough for Load's eight values. Without it, a stream with an
    // idtag reports nothing left, and one without counts the bits written but not yet read.
    if (s->ctxtdata != nullptr)
    {
        return s->ctxtdata->actsize * 8 - s->bittally;
    }
    return s->idtag != 0 ? 0 : s->wbit - s->rbit;
}

// Upgrade levels arrive from save data and the configuration file; only
// 0..2 index the hit-point and attack tables.
u32 ClampUpgradeLevel(s64 level, s32 type, const char* from)
{
    // The s64 parameter takes both signed and unsigned callers without a change of sign. A saved
    // 0xFFFFFFFF arrives as 4294967295 and becomes 2, while a configured -1 stays negative and
    // becomes 0.
    if (level >= 0 && level <= s64(ezCommonPlayerUpgradeLevel_Level2))
    {
        return u32(level);
    }
    const u32 use = level < 0 ? 0u : u32(ezCommonPlayerUpgradeLevel_Level2);
    DBprintf(DBML_WARN, "Player: upgrade %d level %lld from %s is out of range 0..2; using %u\n", int(type),
             static_cast<long long>(level), from, use);
    return use;
}

// The frame is preferred to the model matrix, and an entity with neither yields the origin. The
// cast is unchecked, so callers ask IsPlacedEntity first.
xVec3 EntPosition(xBase* b)
{
    xEnt* e = static_cast<xEnt*>(b);
    if (e->frame != nullptr)
    {
        return e->frame->mat.pos;
    }
    if (e->model != nullptr && e->model->Mat != nullptr)
    {
        return e->model->Mat->pos;
    }
    return xVec3{};
}

// Whether `b` is an entity that has a place in the world.
bool IsPlacedEntity(xBase* b)
{
    // The flag is tested before the cast because a plain xBase has no frame or model to read.
    if (b == nullptr || (b->baseFlags & k_XBASE_IS_ENTITY) == 0)
    {
        return false;
    }
    const xEnt* e = static_cast<xEnt*>(b);
    return e->frame != nullptr || (e->model != nullptr && e->model->Mat != nullptr);
}
} // namespace

// ---- damage --------------------------------------------------------------------------

bool zCommonPlayer::Damage(const zCombatDamageInfo& info)
{
    // These refusals come before any side effect: a dead, cheating or invincible player gets no
    // rumble, sound or change of timers.
    if (IsDead() || IsCheating() || globals.settings.TakeDamage == 0 || GetFlagC(k_CPLAYER_INVINCIBILITY))
    {
        return false;
    }
    // Without a frame the player is taken to stand at the origin facing +z, so the direction tests
    // below still have values to work with.
    const xVec3 facing = frame != nullptr ? frame->mat.at : xVec3{0.0f, 0.0f, 1.0f};
    const xVec3 here = frame != nullptr ? frame->mat.pos : xVec3{};

    // Another player's hit: a shove and a rumble, never hit points.
    if (info.from != nullptr && info.from->baseType == eBaseTypePlayer)
    {
        // A shove registers only when no hit is in progress or the current one is itself a shove,
        // so it can't replace the reaction to a real hit.
        if ((info.flags & k_DAMAGE_NO_RUMBLE) == 0 &&
            (currentHitType == eHitType_None || currentHitType == eHitType_BackPlayerHit ||
             currentHitType == eHitType_FrontPlayerHit))
        {
            Rumble(info.source == zHS_NUKE_UZO ? 1 : 0);
            if (currentHitType == eHitType_None)
            {
                // The shove's origin is the hit location when the flag asks for it or the other
                // player has no place in the world; otherwise it is that player's position.
                const xVec3 from = (info.flags & k_DAMAGE_FROM_LOCATION) != 0 || !IsPlacedEntity(info.from)
                                       ? info.hitLocation
                                       : EntPosition(info.from);
                // Points from the other player to this one with height dropped. A negative dot
                // product with the facing means the shove came from the front.
                const xVec3 d{here.x - from.x, 0.0f, here.z - from.z};
                currentHitType =
                    d.x * facing.x + d.z * facing.z < 0.0f ? eHitType_FrontPlayerHit : eHitType_BackPlayerHit;
            }
        }
        return false;
    }
    // While control is off only forced hits get through. The shove branch above returns before
    // this test, so it isn't subject to it.
    if (controlOffTimer > 0.0f && (info.flags & k_DAMAGE_FORCED) == 0)
    {
        return false;
    }

    const bool knockbackHit = (info.flags & k_DAMAGE_KNOCKBACK) != 0 || info.source == zHS_KNOCKBACK;
    bool countsAsJuggle = true;
    if (info.source == zHS_GOO)
    {
        // Goo clears the count before the limit is checked, so with a limit above zero repeated
        // goo is not refused by the juggle window.
        hitJuggleCount = 0;
        if (hitTimer <= 0.0f)
        {
            countsAsJuggle = false;
        }
    }
    // Strength follows the raw damage, not the points finally lost: 20 or more gives 2, 10 to 19
    // gives 1, 5 to 9 gives 0, and less gives none. It comes before the juggle check, so a hit
    // refused there has already rumbled.
    if ((info.flags & k_DAMAGE_NO_RUMBLE) == 0)
    {
        if (info.damage >= 20)
        {
            Rumble(2);
        }
        else if (info.damage >= 10)
        {
            Rumble(1);
        }
        else if (info.damage >= 5)
        {
            Rumble(0);
        }
    }

    // Hit points lost.
    s32 lost = 0;
    // The order of these cases matters. While xCMisRunning() holds even a forced hit costs
    // nothing; otherwise forced damage is taken in full, ahead of the half-damage cheat and
    // NO_HIT_POINT_DAMAGE.
    if (xCMisRunning())
    {
        lost = 0;
    }
    else if ((info.flags & k_DAMAGE_FORCED) != 0)
    {
        lost = info.damage;
        // Closes any open window, so the test below takes its else branch: the forced loss is
        // neither refused nor zeroed, and a fresh window starts from this hit.
        hitTimer = -1.0f;
    }
    else if (gCheats.halfDamage)
    {
        // Integer division rounds down: 7 costs 3, and 1 costs nothing.
        lost = info.damage / 2;
    }
    else
    {
        lost = NO_HIT_POINT_DAMAGE ? 0 : info.damage;
    }

    // The juggle window after a hit.
    if (hitTimer > 0.0f)
    {
        // A refused hit leaves here, before the combat record, sound, smoke and knockback are
        // touched.
        if (hitJuggleCount >= MAX_JUGGLE_COUNT)
        {
            return false;
        }
        if (countsAsJuggle)
        {
            // Inside the window a hit still gets its reactions but costs no hit points, except
            // goo, which keeps its loss.
            lost = info.source == zHS_GOO ? lost : 0;
            hitJuggleCount++;
        }
    }
    else
    {
        hitJuggleCount = 0;
        // Only a hit arriving with no window open starts the timer. Hits inside the window don't
        // extend it, so a stream of them can't hold it open.
        hitTimer = globals.settings.DamageInvincibility;
    }

    if (combat != nullptr)
    {
        combat->lastHitDamage = s16(lost);
        combat->lastHitSource = info.source;
        combat->lastHitTarget = info.target;
        const s32 before = combat->currentHitPoints;
        // A line is spoken only for a hit that costs something and is survived, and only when
        // oneLiner.Damage returns false.
        if (lost > 0 && before - lost > 0 && !oneLiner.Damage(s16(lost > 0x7FFF ? 0x7FFF : lost)))
        {
            const bool dropsLow = before > LOW_HEALTH_THRESHOLD && before - lost <= LOW_HEALTH_THRESHOLD;
            zOneLinerSystemPlay(this, dropsLow ? k_ONELINER_LOW_HEALTH : k_ONELINER_HURT);
        }
        const s32 after = before - lost;
        // Hit points stop at 0, the value at which IsDead reports true.
        combat->currentHitPoints = s16(after > 0 ? after : 0);
    }

    // The source's hit sound, when the model names one.
    if (hitSoundsMap != nullptr && info.source >= 0 && info.source < s32(k_ZPLAYER_HIT_SOURCES) &&
        hitSoundsMap[info.source] != 0)
    {
        xSndMgrPlay(xSndMgrGetSoundGroup(hitSoundsMap[info.source]));
    }

    // Damage smoke, except for hazards of the world itself.
    if (info.source != zHS_SURFACE && info.source != zHS_DEATHPLANE && info.source != zHS_INFINITE_FALL &&
        info.source != zHS_WATER && info.source != zHS_EVENT && info.source != zHS_FIRE)
    {
        // Each hit adds one increment to the smoke time, held between a single increment and the
        // maximum. With an increment of 1 and a maximum of 3, a hit at 0 gives 1 and a hit at 2.5
        // gives 3.
        const f32 t = smoke_emit_timer + smoke_emit_increment;
        smoke_emit_timer = std::fmin(max_smoke_emit_time, std::fmax(smoke_emit_increment, t));
    }

    // Knockback.
    if (controlOffTimer <= 0.0f && (info.flags & k_DAMAGE_NO_REACTION) == 0)
    {
        const bool fromEntity = !knockbackHit && IsPlacedEntity(info.from);
        if (fromEntity)
        {
            const xVec3 from = EntPosition(info.from);
            // Runs from the source to the player. For a player at the origin facing +z and a
            // source at (0, 0, 5) it is (0, 0, -5); the dot product is negative, so the hit is a
            // front one and the velocity becomes (0, 7, -10).
            damageVec = xVec3{here.x - from.x, here.y - from.y, here.z - from.z};
        }
        else
        {
            damageVec = info.knockback;
        }
        currentHitType = damageVec.x * facing.x + damageVec.z * facing.z < 0.0f ? eHitType_FrontAir : eHitType_BackAir;
        if (frame != nullptr)
        {
            xVec3 v = damageVec;
            if (!knockbackHit)
            {
                // Only the horizontal direction is kept, so the throw has the same speed however
                // near the source is. A hit marked as knockback skips this and uses its vector
                // unchanged.
                const f32 h = std::sqrt(v.x * v.x + v.z * v.z);
                if (h > 0.0f)
                {
                    v = xVec3{v.x / h * KNOCKBACK_HORIZ, KNOCKBACK_VERT, v.z / h * KNOCKBACK_HORIZ};
                }
                else
                {
                    // A source straight above or below, or an empty vector, gives no direction to
                    // normalise. The player is then thrown backwards, which also avoids a division
                    // by zero.
                    v = xVec3{-facing.x * KNOCKBACK_HORIZ, KNOCKBACK_VERT, -facing.z * KNOCKBACK_HORIZ};
                }
            }
            frame->vel = v;
        }
    }
    extraIdleTimer = 0.0f;
    // The base class gets the original info, so its damage is the raw figure and not the loss
    // worked out here.
    return zPlayer::Damage(info);
}

// ---- health ----------------------------------------------------------------------------

bool zCommonPlayer::IsDead()
{
    xASSERTMSG(combat != nullptr, "GetCombat()");
    // The test for null is repeated after the assertion, and a player with no record falls through
    // to the action test.
    if (combat != nullptr && combat->currentHitPoints <= 0)
    {
        return true;
    }
    const zPlayerAction* current = actionManager.GetCurrentAction();
    return current != nullptr && current->GetID() == k_DEFEATED_ACTION;
}

// Answers from the global setting alone. The tests of death, cheats, invincibility and timers are
// made in Damage.
bool zCommonPlayer::CanTakeDamage()
{
    return globals.settings.TakeDamage != 0;
}

// Returns a fraction from 0 to 1 despite the name: 50 of 200 gives 0.25. The test of the maximum
// also keeps the division from zero.
f32 zCommonPlayer::GetHealthPercentage()
{
    if (combat == nullptr || IsDead() || combat->maximumHitPoints <= 0)
    {
        return 0.0f;
    }
    return f32(combat->currentHitPoints) / f32(combat->maximumHitPoints);
}

void zCommonPlayer::GiveHealth(s32 amount, bool fromPickup)
{
    // Healing doesn't bring back a dead player; ResetHealth, which makes no such test, can refill
    // one.
    if (combat == nullptr || IsDead())
    {
        return;
    }
    const s32 hp = combat->currentHitPoints + amount;
    combat->currentHitPoints = s16(hp > combat->maximumHitPoints ? combat->maximumHitPoints : hp);
    // Noted on the first positive pickup, even when the player was already at full health and
    // gained nothing.
    if (fromPickup && amount > 0 && !has_picked_up_health)
    {
        // The tutorial's first-health notice.
        has_picked_up_health = 1;
    }
}

void zCommonPlayer::ResetHealth()
{
    if (combat != nullptr)
    {
        combat->currentHitPoints = combat->maximumHitPoints;
    }
}

bool zCommonPlayer::NeedsHealth()
{
    return combat != nullptr && combat->currentHitPoints < combat->maximumHitPoints;
}

bool zCommonPlayer::IsBadlyHurt()
{
    // The quarter is an integer division: with a maximum of 150 the limit is 37, so 36 or fewer
    // counts as badly hurt. Zero hit points count too.
    return combat != nullptr && combat->currentHitPoints < combat->maximumHitPoints / 4;
}

void zCommonPlayer::ResetInvincibilityTimer()
{
    // Opens the same window a hit opens but leaves hitJuggleCount alone, so hits inside it count
    // on from the earlier value.
    hitTimer = globals.settings.DamageInvincibility;
}

void zCommonPlayer::EnemyKilled(zNPC::zNPCCommon* npc)
{
    zPlayer::EnemyKilled(npc);
    oneLiner.AddKillCount();
    // A kill by one player ends the other's run, so the two counts don't grow side by side.
    if (zCommonPlayer* other = GetOtherPlayer())
    {
        other->oneLiner.ResetKillCount();
    }
}

zCommonPlayer* zCommonPlayer::GetOtherPlayer()
{
    // Pairs indices 0 and 1 only. The result is null when there is no second player or it isn't a
    // common player, so callers have to test it.
    const s32 otherIndex = index == 0 ? 1 : 0;
    if (otherIndex >= globals.players.size())
    {
        return nullptr;
    }
    zPlayer* p = globals.players[otherIndex];
    return p != nullptr && p != this ? p->AsCommonPlayer() : nullptr;
}

void zCommonPlayer::InitCombat(zCombatAttack* attacks, u16 count)
{
    // The attacks' animation data is made before the table goes to combat->Init below. It needs a
    // model with animation; without one the record is still set up.
    if (attacks != nullptr && model != nullptr && model->Anim != nullptr)
    {
        zAnimCacheCreateData(attacks, count, model->Anim);
    }
    // The record is allocated once and set up again on later calls, so pointers to it stay good
    // and nothing more is taken from the heap.
    if (combat == nullptr)
    {
        void* mem = xMemAlloc(gActiveHeap, u32(sizeof(zCombat)), 0, eMemMgrTag_Player, 0, "zCommonPlayerDamage.cpp",
                              "zCommonPlayer::InitCombat", __LINE__);
        if (mem == nullptr)
        {
            xFAIL("zCombat");
            return;
        }
        combat = new (mem) zCombat();
    }
    const xHierarchyBoundInitData* body = GetHierarchyBoundInitData();
    combat->Setup(this, body, 0);
    user_data = combat;
    // Starting hit points come from the health level, so level 1 gives 150. An index beyond the
    // table falls back to level 0.
    const u32 health = powerUpTbl[ezCommonPlayerUpgradeType_Health];
    combat->Init(body, GetHierarchyMasterRadius(), attacks, count, HIT_POINT_LEVEL[health < 5 ? health : 0], 1.0f,
                 "Player", GetBoneNames());
    combat->owner = this;
    // The record's own development branch: hit points, flags and every
    // attack's windows, bones, effects and blur.
    combat->SetupTweaks("Player|Combat Record", this, const_cast<const char**>(GetBoneNames()), -1);
}

namespace
{
// Scratch pose of one sample.
xQuat sFXQuats[XANIM_MAX_BONES];
xVec3 sFXTrans[XANIM_MAX_BONES];
xMat4x3 sFXMats[XANIM_MAX_BONES + 1];
} // namespace

// Samples each effect's animation ahead of time and keeps one bone's matrix per time step,
// relative to the model. An entry that can't be sampled keeps a null mat and a num of 0.
void zCommonPlayer::InitAttackFX(AttackFX* table, u32 count)
{
    if (table == nullptr || model == nullptr)
    {
        return;
    }
    RpAtomic* atomic = model->Data;
    // With no atomic the bone count is 0, so every entry fails the bone check below and stays
    // empty.
    const s32 boneCount = atomic != nullptr ? iModelNumBones(atomic) : 0;
    // A player's table comes with its model info: the entity's own is
    // often unset.
    xAnimTable* anims = atbl != nullptr ? atbl : (model->Anim != nullptr ? model->Anim->Table : nullptr);
    for (u32 i = 0; i < count; i++)
    {
        AttackFX& fx = table[i];
        fx.mat = nullptr;
        fx.num = 0;
        if (!(s32(fx.bone) < boneCount))
        {
            xFAIL("atk->bone < model bone count");
            continue;
        }
        const xAnimState* state = anims != nullptr ? xAnimTableGetStateID(anims, fx.anim) : nullptr;
        // A step of zero or less, or an end not after its start, would give no usable number of
        // samples.
        if (state == nullptr || state->Data == nullptr || fx.dt <= 0.0f || !(fx.end > fx.start))
        {
            continue;
        }
        bool shared = false;
        for (u32 j = 0; j < i; j++)
        {
            const AttackFX& e = table[j];
            if (e.anim == fx.anim && e.start == fx.start && e.end == fx.end && e.dt == fx.dt && e.mat != nullptr)
            {
                fx.mat = e.mat;
                fx.num = e.num;
                xprintf("### attackFX anim cache saved %5d bytes\n", int(fx.num * sizeof(xMat4x3)));
                shared = true;
                break;
            }
        }
        if (shared)
        {
            continue;
        }
        // Rounds to the nearest whole number, so a small float error doesn't drop a sample. From
        // 0.1 to 0.4 in steps of 0.05 there are 6 samples, the last at 0.35; the end itself isn't
        // sampled.
        const u32 num = u32((fx.end - fx.start) / fx.dt + 0.5f);
        xAnimFile* file = state->Data;
        // The scratch arrays hold XANIM_MAX_BONES entries, so a file with more bones must not be
        // evaluated into them, nor one with more bones than the model.
        if (num == 0 || file->BoneCount > XANIM_MAX_BONES || s32(file->BoneCount) > boneCount)
        {
            continue;
        }
        void* mem = xMemAlloc(gActiveHeap, u32(num * sizeof(xMat4x3)), 0, eMemMgrTag_Player, 0,
                              "zCommonPlayerDamage.cpp", "zCommonPlayer::InitAttackFX", __LINE__);
        if (mem == nullptr)
        {
            continue;
        }
        fx.mat = static_cast<xMat4x3*>(mem);
        fx.num = num;
        xprintf("### attackFX anim cache anim %08X dt %6.3f:  %5d bytes\n", fx.anim, fx.dt, int(num * sizeof(xMat4x3)));
        for (u32 k = 0; k < num; k++)
        {
            xAnimFileEval(file, fx.start + f32(k) * fx.dt, nullptr, 0, sFXTrans, sFXQuats);
            // Matrix 0 is the model's own; the bones follow.
            iModelAnimMatrices(atomic, sFXQuats, sFXTrans, &sFXMats[1]);
            // The matrices were written from slot 1 on, hence the offset: bone 0 is at index 1.
            fx.mat[k] = sFXMats[1 + fx.bone];
        }
    }
}

// ---- upgrades and experience -------------------------------------------------------------

s32 zCommonPlayer::GetUpgradeLevel(zCommonPlayerUpgradeType type) const
{
    if (type < 0 || type >= ezCommonPlayerUpgradeType_Count)
    {
        xFAIL("Unrecognized attack type (zCommonPlayerAttackLevel)");
        return 0;
    }
    return s32(powerUpTbl[type]);
}

// Only health has an effect beyond the table here. A new level sets the maximum and refills hit
// points to it, unless the player is defeated, in which case just the maximum changes.
void zCommonPlayer::SetUpgrade(zCommonPlayerUpgradeType type, s32 level)
{
    if (type < 0 || type >= ezCommonPlayerUpgradeType_Count)
    {
        xFAIL("Unrecognized attack type (zCommonPlayerAttackLevel)");
        return;
    }
    const u32 l = ClampUpgradeLevel(level, type, "a caller");
    if (type == ezCommonPlayerUpgradeType_Health && combat != nullptr)
    {
        combat->maximumHitPoints = HIT_POINT_LEVEL[l];
        if (!GetFlag(k_ZPLAYER_DEFEATED))
        {
            combat->currentHitPoints = HIT_POINT_LEVEL[l];
        }
    }
    powerUpTbl[type] = l;
}

void zCommonPlayer::LoadUpgrades()
{
    // Feeds the stored level back through SetUpgrade to bring the combat record in line with the
    // table. This also heals a player who isn't defeated to the new maximum.
    SetUpgrade(ezCommonPlayerUpgradeType_Health, s32(powerUpTbl[ezCommonPlayerUpgradeType_Health]));
}

void zCommonPlayer::LoadSetupUpgrades()
{
    for (u32& l : powerUpTbl)
    {
        l = 0;
    }
    // Runs after the table is cleared, so the maximum drops back to 100. Experience points are
    // left as they were.
    LoadUpgrades();
    nukes = 0;
}

void zCommonPlayer::LoadINIUpgrades(const s32 levels[ezCommonPlayerUpgradeType_Count])
{
    u32 sum = 0;
    for (s32 i = 0; i < ezCommonPlayerUpgradeType_Count; i++)
    {
        // The sum uses the clamped levels: a configured 7 counts as 2, so the experience granted
        // below matches the levels really held.
        powerUpTbl[i] = ClampUpgradeLevel(levels[i], i, "the configuration file");
        sum += powerUpTbl[i];
    }
    LoadUpgrades();
    // Cleared first because GiveExperiencePoints adds to what is there.
    expPoints = 0;
    GiveExperiencePoints(u32(zEconomics::GetTotalPoints2UpgradeLevel(s32(sum))));
}

s32 zCommonPlayer::GetExperiencePoints() const
{
    return s32(expPoints);
}

s32 zCommonPlayer::GetExperiencePointsToUpgrade() const
{
    return zEconomics::GetPointsToUpgrade(s32(expPoints));
}

void zCommonPlayer::GiveExperiencePoints(u32 points)
{
    const f32 scaled = f32(points) * globals.XPMultiplier;
    // Converting a float outside the range of u32 is undefined, so the value is limited first.
    // 4294967040 is the largest f32 below 2^32 and equals 0xFFFFFF00. Zero, negative and NaN
    // products all fail the first test and add nothing.
    const u32 add = scaled > 0.0f ? (scaled < 4294967040.0f ? u32(scaled) : 0xFFFFFF00u) : 0;
    // Added in 64 bits so that the sum can't wrap before it meets the cap. If lastUpgradeValue
    // isn't positive the cap is 0 and the total becomes 0.
    const u64 total = u64(expPoints) + add;
    const u64 cap = u64(zEconomics::lastUpgradeValue > 0 ? zEconomics::lastUpgradeValue : 0);
    expPoints = u32(total > cap ? cap : total);
}

s32 zCommonPlayer::GetAvailableUpgradePoints() const
{
    s32 used = 0;
    for (u32 l : powerUpTbl)
    {
        used += s32(l);
    }
    // Each level held uses up one earned upgrade: 5 earned with levels adding up to 3 leaves 2.
    // Nothing here holds the result at zero if the levels exceed what was earned.
    return zEconomics::GetUpgradesEarned(s32(expPoints)) - used;
}

// ---- saved values --------------------------------------------------------------------------

void zCommonPlayer::Save(xSerial* s)
{
    zPlayer::Save(s);
    if (s == nullptr)
    {
        return;
    }
    // The order is the file format: experience, points to upgrade, nukes, then the levels in table
    // order, all after the base class's data. Load reads them back by position.
    s->Write(expPoints);
    s->Write(expPointsToUpgrade);
    s->Write(nukes);
    for (u32 l : powerUpTbl)
    {
        s->Write(l);
    }
}

void zCommonPlayer::Load(xSerial* s)
{
    // The base class must read its part first; the check below counts only what is left after it.
    zPlayer::Load(s);
    if (s == nullptr)
    {
        return;
    }
    // A stream too short for the eight values is not ours: keep what we have.
    if (BitsLeft(s) < s32(k_SAVED_VALUES * 32))
    {
        DBprintf(DBML_WARN, "Player: saved state too short (%d bits); upgrades and experience kept\n",
                 int(BitsLeft(s)));
        return;
    }
    // All eight values are read into locals before the members are set, and each level is clamped
    // as it is copied since it later indexes tables.
    u32 v[k_SAVED_VALUES]{};
    for (u32& x : v)
    {
        s->Read(&x);
    }
    expPoints = v[0];
    expPointsToUpgrade = v[1];
    nukes = v[2];
    for (s32 i = 0; i < ezCommonPlayerUpgradeType_Count; i++)
    {
        powerUpTbl[i] = ClampUpgradeLevel(v[3 + i], i, "the save data");
    }
    // The levels went straight into the table, so the hit points still have to be derived from the
    // loaded health level.
    LoadUpgrades();
}

// ---- rumble ---------------------------------------------------------------------------------

void zCommonPlayer::SetupRumbles()
{
    static const f32 k_INTENSITY[ezCommonPlayerRumbleType_Count] = {0.3f, 0.5f, 0.7f};
    for (u32 i = 0; i < ezCommonPlayerRumbleType_Count; i++)
    {
        xRumble::effectAsset& a = rumbleAssets[i];
        // Cleared first so that fields not set below hold their defaults when the setup runs
        // again.
        a = xRumble::effectAsset{};
        a.time = 0.2f;
        a.intensity = k_INTENSITY[i];
        a.id = xFourCC("PLYR");
        a.type = xRumble::k_RUMBLE_FADE_OUT;
        a.param1 = 0.1f;
        // The effect keeps a pointer into rumbleAssets, so that array has to outlive every use of
        // the effect.
        rumbleEffects[i].pEffectAsset = &a;
    }
}

void zCommonPlayer::Rumble(u32 type)
{
    // A player not driven by a person is dropped first, so hits on it don't shake a pad.
    if (!Get_humanPlayer())
    {
        return;
    }
    if (type >= ezCommonPlayerRumbleType_Count)
    {
        xFAIL("rumbleType < ezCommonPlayerRumbleType_Count");
        return;
    }
    if (pad == nullptr || rumbleEffects[type].pEffectAsset == nullptr)
    {
        return;
    }
    const s32 port = pad->GetPadPort();
    // The port indexes mPad below, so one outside 0 to k_XPAD_MAX - 1 must not get through.
    if (port < 0 || port >= k_XPAD_MAX)
    {
        return;
    }
    xRumble::Manager::Get()->Add(&mPad[port], &rumbleEffects[type]);
}

// ---- dust, smoke, fade ---------------------------------------------------------------------

namespace
{
zFX::light_dust::config PlayerDust(f32 rate, f32 vmin, f32 vmax)
{
    zFX::light_dust::config c{};
    // Equal minimum and maximum give every particle the same life and size, leaving the speed as
    // the range that varies between the two dusts.
    c.min_life = c.max_life = 0.4f;
    c.min_size = c.max_size = 0.25f;
    c.velocity_min = vmin;
    c.velocity_max = vmax;
    c.emit_rate = rate;
    c.slow = 40.0f;
    c.fade_start = 0.2f;
    c.glow = 0.06f;
    c.size_delta = 1.5f;
    return c;
}

// The landing dust and the footstep dust (their particles keep naming
// these for their lives).
zFX::light_dust::config dust_config = PlayerDust(300.0f, 7.0f, 9.0f);
zFX::light_dust::config sFootstepDustConfig = PlayerDust(150.0f, 3.5f, 4.5f);

// The damage smoke over the smoke trail's defaults (its puffs keep naming
// it for their lives).
z::smoke_trail::smoke_config smoke_settings = [] {
    z::smoke_trail::smoke_config c{};
    c.SMOKE_ALPHA_DELTA = -0.2f;
    c.SMOKE_SIZE_DELTA = 0.0f;
    c.SMOKE_START_SIZE = 1.3f;
    c.SMOKE_VELOCITY = xVec3{0.0f, 1.0f, 0.0f};
    c.SMOKE_EMIT_RATE = 20.0f;
    c.VELOCITY_RANDOM = 2.0f;
    c.START_ALPHA = 0.2f;
    return c;
}();
} // namespace

void zCommonPlayer::Update_DustAndSmoke(f32 dt)
{
    // Landing dust for a moment after EmitDust, at the feet along the
    // player's up axis; the damage smoke's trail is drawn by the effects.
    dust_time -= dt;
    if (dust_time > 0.0f && frame != nullptr)
    {
        zFX::light_dust::emit(frame->mat.pos, frame->mat.up, dust_emit_remaining, xVec3{}, dt, &dust_config, 1.0f,
                              1.0f);
    }
    else
    {
        // The amount left over between emit calls is cleared when the dust ends, so a new burst
        // starts without a remainder from the last one.
        dust_emit_remaining = 0.0f;
    }
    smoke_emit_timer -= dt;
    if (smoke_emit_timer > 0.0f && frame != nullptr)
    {
        const xVec3& up = frame->mat.up;
        // The smoke starts smoke_offset along the player's own up axis, so it stays with the body
        // when the player tilts.
        const xVec3 at{frame->mat.pos.x + up.x * smoke_offset, frame->mat.pos.y + up.y * smoke_offset,
                       frame->mat.pos.z + up.z * smoke_offset};
        z::smoke_trail::emit(smoke_emit_remaining, at, frame->vel, dt, &smoke_settings);
    }
    else
    {
        // Held at zero because Damage adds to this timer, and the next hit should start from
        // nothing rather than from an overshoot.
        smoke_emit_timer = 0.0f;
        smoke_emit_remaining = 0.0f;
    }
}

void zCommonPlayer::SetModelAlpha(f32 alpha)
{
    // Kept apart from the model instances because UpdateFade builds the next step from it. The
    // whole chain is written so that attached models fade with the body.
    fadeAlpha = alpha;
    for (xModelInstance* m = model; m != nullptr; m = m->Next)
    {
        m->Alpha = alpha;
    }
}

void zCommonPlayer::SetExternalColorControl(bool on)
{
    for (xModelInstance* m = model; m != nullptr; m = m->Next)
    {
        m->Flags = on ? u16(m->Flags | k_MODEL_EXTERNAL_COLOR) : u16(m->Flags & ~k_MODEL_EXTERNAL_COLOR);
    }
}

void zCommonPlayer::ResetFade()
{
    // Ends a fade from any point: full alpha, colour control given back, and the flag cleared so
    // that UpdateFade does nothing.
    SetModelAlpha(1.0f);
    SetExternalColorControl(false);
    SetFlagC(k_CPLAYER_FADE_IN, false);
}

void zCommonPlayer::StartFadeIn()
{
    // Starts invisible; the flag set below is what makes UpdateFade run until ResetFade clears it.
    SetModelAlpha(0.0f);
    SetExternalColorControl(true);
    SetFlagC(k_CPLAYER_FADE_IN, true);
}

void zCommonPlayer::UpdateFade(f32 dt)
{
    if (!GetFlagC(k_CPLAYER_FADE_IN))
    {
        return;
    }
    // Progress is dt over the fade time: with 1 second and a dt of 0.05 each update adds 0.05. A
    // fade time of zero or less adds 1 and ends the fade on the first update.
    const f32 a = fadeAlpha + (FADE_IN_TIME > 0.0f ? dt / FADE_IN_TIME : 1.0f);
    if (a >= 1.0f)
    {
        ResetFade();
        return;
    }
    SetModelAlpha(a);
}

// ---- electric generators ---------------------------------------------------------------------

namespace
{
struct EGenTest
{
    zCommonPlayer* player;
    xSphere sphere;
};

xBase* EGenHit(xBase* b, zScene*, void* data)
{
    EGenTest& t = *static_cast<EGenTest*>(data);
    // The downcast relies on EGenUpdate asking the scene for eBaseTypeEGenerator objects only.
    zEGenerator* gen = static_cast<zEGenerator*>(static_cast<zEnt*>(static_cast<xEnt*>(b)));
    if ((gen->flags & 0x1) == 0)
    {
        return b;
    }
    // Squared distance from the arc (a segment) to the sphere's centre.
    const xVec3 a = gen->src_pos;
    const xVec3 d{gen->dst_pos.x - a.x, gen->dst_pos.y - a.y, gen->dst_pos.z - a.z};
    const xVec3 p{t.sphere.center.x - a.x, t.sphere.center.y - a.y, t.sphere.center.z - a.z};
    const f32 len2 = d.x * d.x + d.y * d.y + d.z * d.z;
    // Position along the arc of the point nearest the sphere, 0 at the source and 1 at the
    // destination. An arc of no length uses 0 and is tested as a point.
    f32 u = len2 > 0.0f ? (p.x * d.x + p.y * d.y + p.z * d.z) / len2 : 0.0f;
    // Without the clamp the test would run along the endless line and hit players beyond either
    // end of the arc.
    u = u < 0.0f ? 0.0f : (u > 1.0f ? 1.0f : u);
    const xVec3 c{p.x - d.x * u, p.y - d.y * u, p.z - d.z * u};
    const f32 r = t.sphere.r;
    // The right side is (r + 0.1) squared, a margin of 0.1 around the sphere. For a radius of 0.5
    // it is 0.25 + 0.1 + 0.01 = 0.36, so the arc hits within 0.6.
    if (c.x * c.x + c.y * c.y + c.z * c.z < r * r + 0.2f * r + 0.01f)
    {
        zCombatDamageInfo info{};
        info.from = b;
        info.damage = 1;
        info.source = zHS_EXPLOSION;
        // The hit isn't forced, so contact on every frame goes through Damage's juggle window. One
        // point of damage is also below the rumble threshold.
        t.player->Damage(info);
    }
    return b;
}
} // namespace

void zCommonPlayer::EGenUpdate()
{
    if (globals.sceneCur == nullptr || bound.type == 0)
    {
        return;
    }
    EGenTest t{this, bound.sph};
    zSceneForAllBase(EGenHit, eBaseTypeEGenerator, &t);
}

// ---- footsteps ------------------------------------------------------------------------------------

void StepFX::Init_StepFX()
{
    currentSurface = nullptr;
    lastSurface = nullptr;
    lastSurfaceTime = 0.0f;
    // Clears was_lifted on both feet, so a player who starts out standing makes no step until a
    // toe has risen.
    for (zFootstepDetect& f : footsteps)
    {
        f = zFootstepDetect{};
    }
    dust_emit_time_L = dust_emit_time_R = k_FOOT_DUST_TIME;
    dust_time_L = dust_time_R = 0.0f;
    dust_emit_remaining_L = dust_emit_remaining_R = 0.0f;
}

bool StepFX::Update_StepFXDetect(zFootstepDetect& foot, const xVec3& footPos, const xVec3& toePos,
                                 const xVec3& floorPos)
{
    // A step takes two stages: the toe rises above the limit and arms the foot, then a later call
    // with the toe down can report the step.
    if (toePos.y - floorPos.y > k_STEP_LIFT)
    {
        foot.was_lifted = 1;
        return false;
    }
    if (!foot.was_lifted)
    {
        return false;
    }
    const xVec3 d{footPos.x - foot.last_emit_position.x, footPos.y - foot.last_emit_position.y,
                  footPos.z - foot.last_emit_position.z};
    // A foot that came down too near its last step stays armed, so the step can still be reported
    // later once the foot has moved a full unit.
    if (d.x * d.x + d.y * d.y + d.z * d.z < k_STEP_TRAVEL_SQ)
    {
        return false;
    }
    foot.last_emit_position = footPos;
    foot.was_lifted = 0;
    return true;
}

s32 StepFX::PlayStepSounds(u32 sound, bool stepA, bool stepB)
{
    if (sound == 0)
    {
        return 0;
    }
    const iSndGroupHandle group = xSndMgrGetSoundGroup(sound);
    if (group == XSND_INVALID_GROUP_HANDLE)
    {
        return 0;
    }
    const bool stepped[2] = {stepA, stepB};
    s32 played = 0;
    for (bool s : stepped)
    {
        // Both feet landing in the same update play the group twice. The count includes only
        // sounds that really started.
        if (s && xSndMgrPlay(group) != XSNDMGR_INVALID_SND_HANDLE)
        {
            played++;
        }
    }
    return played;
}

// Tracks the surface underfoot and the one just left. Going from mud to stone makes stone current,
// while mud stays as the last surface for its off_surface_time; stepping back on mud in that time
// makes it current again and stops the timer.
void StepFX::FollowSurface(const zSurfaceAsset* now, f32 dt)
{
    const auto countDown = [&] {
        if (lastSurface != nullptr)
        {
            lastSurfaceTime -= dt;
            if (lastSurfaceTime < 0.0f)
            {
                lastSurface = nullptr;
                lastSurfaceTime = 0.0f;
            }
        }
    };
    // Leaving a surface: its off-surface footsteps go on for a while,
    // unless another surface left before is still timing.
    const auto leave = [&] {
        if (currentSurface == nullptr)
        {
            return;
        }
        if (currentSurface->off_surface_time > 0.0f && lastSurface == nullptr)
        {
            lastSurface = currentSurface;
            lastSurfaceTime = currentSurface->off_surface_time;
        }
        else
        {
            // If an earlier surface is still timing, leaving another drops both, so trails from
            // several surfaces don't queue up.
            lastSurface = nullptr;
            lastSurfaceTime = 0.0f;
        }
        currentSurface = nullptr;
    };
    if (now == nullptr)
    {
        leave();
        // Runs after leave(), so a surface left in this call already loses dt from its time.
        countDown();
    }
    else if (now == currentSurface)
    {
        countDown();
    }
    else if (now == lastSurface)
    {
        currentSurface = lastSurface;
        lastSurface = nullptr;
        lastSurfaceTime = 0.0f;
    }
    else
    {
        leave();
        currentSurface = now;
    }
}

const zFootstepsData* StepFX::FootstepData() const
{
    // The surface just left takes priority over the one underfoot: its off-surface steps are used
    // until the timer ends, and only then the current one's.
    if (lastSurface != nullptr && lastSurfaceTime > 0.0f)
    {
        return &lastSurface->off_surface;
    }
    return currentSurface != nullptr ? &currentSurface->on_surface : nullptr;
}

u32 StepFX::FootstepSound() const
{
    const zFootstepsData* d = FootstepData();
    return d != nullptr ? d->sound : 0;
}

void StepFX::Update_StepFX(f32 dt, s32 footBoneA, s32 toeBoneA, s32 footBoneB, s32 toeBoneB, zCommonPlayer* player)
{
    if (player == nullptr)
    {
        return;
    }
    // The surface under the player: a floor that collides, of a surface
    // that is on.
    const bool onFloor = player->IsFloorColliding();
    const xSurface* surf = onFloor ? player->floor_surface : nullptr;
    FollowSurface(surf != nullptr && surf->state == 0 && surf->moprops != nullptr ? surf->moprops->asset : nullptr, dt);

    const xVec3 footA = player->get_bone_world_position(footBoneA);
    const xVec3 toeA = player->get_bone_world_position(toeBoneA);
    const xVec3 footB = player->get_bone_world_position(footBoneB);
    const xVec3 toeB = player->get_bone_world_position(toeBoneB);
    const xVec3& floor = *player->GetFloorPosition();
    // Both feet are followed even off the floor, so lifts are still recorded. A step found there
    // is used up without sound or dust because of the return below.
    const bool stepA = Update_StepFXDetect(footsteps[0], footA, toeA, floor);
    const bool stepB = Update_StepFXDetect(footsteps[1], footB, toeB, floor);
    if (!onFloor)
    {
        return;
    }
    const xAnimState* state = player->CurrentState();
    // The state flag silences the sound only; the dust below still starts.
    if ((stepA || stepB) && (state == nullptr || (state->UserFlags & k_STATE_NO_FOOTSTEPS) == 0))
    {
        PlayStepSounds(FootstepSound(), stepA, stepB);
    }
    // Each foot keeps its own dust going for a moment after its own step.
    if (stepA)
    {
        dust_time_L = dust_emit_time_L;
    }
    if (stepB)
    {
        dust_time_R = dust_emit_time_R;
    }
    // The dust rises where each foot meets the floor plane.
    const xVec3* fn = player->GetFloorNormal();
    const xVec3 normal = fn != nullptr ? *fn : xVec3{0.0f, 1.0f, 0.0f};
    const auto OnFloor = [&](const xVec3& foot) {
        // Signed distance of the foot from the floor plane. Taking it off along the normal puts
        // the foot on the plane: over level ground at height 0, (2, 0.15, 3) becomes (2, 0, 3).
        // This needs a normal of unit length.
        const f32 d = (foot.x - floor.x) * normal.x + (foot.y - floor.y) * normal.y + (foot.z - floor.z) * normal.z;
        return xVec3{foot.x - normal.x * d, foot.y - normal.y * d, foot.z - normal.z * d};
    };
    // The time is taken off before the test, so the step's own frame counts. From 0.05 with a dt
    // of 0.02 the timer reads 0.03, 0.01 and -0.01, giving dust in two updates.
    dust_time_L -= dt;
    dust_time_R -= dt;
    if (dust_time_L > 0.0f)
    {
        zFX::light_dust::emit(OnFloor(footA), normal, dust_emit_remaining_L, xVec3{}, dt, &sFootstepDustConfig, 1.0f,
                              1.0f);
    }
    else
    {
        dust_emit_remaining_L = 0.0f;
    }
    if (dust_time_R > 0.0f)
    {
        zFX::light_dust::emit(OnFloor(footB), normal, dust_emit_remaining_R, xVec3{}, dt, &sFootstepDustConfig, 1.0f,
                              1.0f);
    }
    else
    {
        dust_emit_remaining_R = 0.0f;
    }
}

// ---- tweaks ---------------------------------------------------------------------------------

#ifdef X_DEBUG
namespace
{
// The tweaks write powerUpTbl directly and bypass SetUpgrade, so this brings every common player's
// hit points back in line with the table.
void ReapplyUpgrades(const tweak_info&)
{
    for (s32 i = 0; i < globals.players.size(); i++)
    {
        if (zCommonPlayer* p = globals.players[i] != nullptr ? globals.players[i]->AsCommonPlayer() : nullptr)
        {
            p->LoadUpgrades();
        }
    }
}
} // namespace
#endif

void zCommonPlayer::SetupDamageTweaks()
{
#ifdef X_DEBUG
    char prefix[96];
    std::snprintf(prefix, sizeof(prefix), "Player|%s|", "Nilo");
    zPlayerOneLinerData::AddTweaks(prefix);
    xDebugAddTweak("Player|Combat|Take Damage", &globals.settings.TakeDamage, 0u, 10u, nullptr, nullptr, 0);
    xDebugAddTweak("Player|Combat|Take No Hit Points", &NO_HIT_POINT_DAMAGE, nullptr, nullptr, 0);
    xDebugAddTweak("Player|Damage|Low Health Threshold", &LOW_HEALTH_THRESHOLD, 1, 100, nullptr, nullptr, 0);
    xDebugAddTweak("Player|Hit|Max Juggle Count", &MAX_JUGGLE_COUNT, 0, 10, nullptr, nullptr, 0);
    xDebugAddTweak("Player|Hit|Air|Horizontal", &KNOCKBACK_HORIZ, 0.0f, 100.0f, nullptr, nullptr, 0);
    xDebugAddTweak("Player|Hit|Air|Vertical", &KNOCKBACK_VERT, 0.0f, 100.0f, nullptr, nullptr, 0);
    xDebugAddTweak("Player|Fade|Fade in time", &FADE_IN_TIME, 0.01f, 10.0f, nullptr, nullptr, 0);
    xDebugAddTweak("Player|smoke|smoke_emit_inc", &smoke_emit_increment, 0.0f, 10.0f, nullptr, nullptr, 0);
    xDebugAddTweak("Player|smoke|smoke_offset", &smoke_offset, 0.0f, 10.0f, nullptr, nullptr, 0);
    xDebugAddTweak("Player|smoke|max_smoke_emit_time", &max_smoke_emit_time, 0.0f, 10.0f, nullptr, nullptr, 0);
    xDebugAddTweak("Player|dust|dust_emit_time", &dust_emit_time, 0.0f, 10.0f, nullptr, nullptr, 0);
    zFX::light_dust::add_tweaks("Player|dust|", &dust_config);
    zFX::light_dust::add_tweaks("Player|footstep dust|", &sFootstepDustConfig);
    static const char* const k_UPGRADE_LABELS[ezCommonPlayerUpgradeType_Count] = {
        "Punches", "Slam/Ice Glide", "Throw/Freeze Ray", "Health", "Nukes"};
    // Static because the tweaks are given its address and can call it after this method has
    // returned.
    static tweak_callback k_REAPPLY{};
    k_REAPPLY.on_change = ReapplyUpgrades;
    char name[160];
    for (s32 i = 0; i < ezCommonPlayerUpgradeType_Count; i++)
    {
        std::snprintf(name, sizeof(name), "Player|%s|Upgrades|%s", "Nilo", k_UPGRADE_LABELS[i]);
        // The 0 to 2 range matches ClampUpgradeLevel. The name is built in a local buffer that the
        // next pass overwrites, and the tweaks named this way pass DTF_BUFFER, unlike those named
        // by literals.
        xDebugAddTweak(name, &powerUpTbl[i], 0u, 2u, &k_REAPPLY, nullptr, DTF_BUFFER);
    }
    std::snprintf(name, sizeof(name), "Player|%s|Inventory|Experience Points", "Nilo");
    xDebugAddTweak(name, &expPoints, 0u, 10000u, nullptr, nullptr, DTF_BUFFER);
    std::snprintf(name, sizeof(name), "Player|%s|Inventory|Nukes", "Nilo");
    xDebugAddTweak(name, &nukes, 0u, 100u, nullptr, nullptr, DTF_BUFFER);
#endif
}
