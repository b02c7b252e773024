#include "zCombat.h"

#include "xDebug.h"
#include "xEnt.h"
#include "xEvent.h"
#include "xModel.h"
#include "zCombatAttack.h"
#include "xString.h"
#include "zBase.h"
#include "zNPC.h"
#include "zNPCCommon.h"
#include "zPlayer.h"
#include "zReactive.h"

#include <cstdio>
#include <cstring>

const u32 zHitSourceCCs[zHS_COUNT] = {
    0x45560000u, 0x47450000u, 0x50520000u, 0x45580000u, 0x4C410000u, 0x454E0000u, 0x46490000u, 0x53550000u,
    0x4D480000u, 0x4D4D0000u, 0x4D4C0000u, 0x4D550000u, 0x4D420000u, 0x4D440000u, 0x54480000u, 0x57410000u,
    0x44500000u, 0x4B420000u, 0x4C420000u, 0x49460000u, 0x49470000u, 0x51530000u, 0x50310000u, 0x50320000u,
    0x50330000u, 0x50340000u, 0x50350000u, 0x4C550000u, 0x44520000u,
    // 29..64 have no code
};

s32 getSourceCCIdx(u32 hash)
{
    for (s32 i = 0; i < zHS_COUNT; i++)
    {
        // Up to four characters, most significant byte first, ending at
        // the first zero byte.
        char code[5] = {};
        for (s32 c = 0; c < 4; c++)
        {
            const char ch = char((zHitSourceCCs[i] >> (24 - 8 * c)) & 0xFFu);
            if (ch == 0)
            {
                break;
            }
            code[c] = ch;
        }
        if (xStrHash(code) == hash)
        {
            return i;
        }
    }
    return -1;
}

namespace
{
// The records being delivered now, innermost last: a delivery may cause
// another (a hit that knocks the player into a hazard, an NPC answering
// with a hit of its own).
constexpr s32 k_DAMAGE_INFO_STACK = 4;
const zCombatDamageInfo* damage_info_stack[k_DAMAGE_INFO_STACK];
s32 damage_info_stack_count = 0;

void PushDamageInfo(const zCombatDamageInfo* info)
{
    if (damage_info_stack_count < k_DAMAGE_INFO_STACK)
    {
        damage_info_stack[damage_info_stack_count] = info;
    }
    else
    {
        // Too deep to keep: the hit is still delivered.
        xFAIL("PushDamageInfo");
    }
    damage_info_stack_count++;
}

void PopDamageInfo()
{
    xASSERT(damage_info_stack_count > 0);
    damage_info_stack_count--;
}
} // namespace

u32 zCombatButtonPressMask(zHitSource source)
{
    return source == zHS_MELEE_BACK ? 2u : 1u;
}

void zCombatDamage(xEnt* target, const zCombatDamageInfo& info)
{
    xASSERT(target != nullptr);
    if (target == nullptr)
    {
        return;
    }
    PushDamageInfo(&info);

    // The attacking component NPC's logic hears of it first. A behaviour
    // NPC (a chef whose grub splats) has no such logic and is not told.
    if (info.from != nullptr && info.from->baseType == eBaseTypeNPCEntity)
    {
        zINPC::NPCGivesDamage(static_cast<xEnt*>(info.from), target, info);
    }

    bool sendHit = false;
    switch (target->baseType)
    {
    case eBaseTypePlayer:
        if (info.from != nullptr)
        {
            zEntEvent(info.from, eEventPlayerHit);
        }
        static_cast<zPlayer*>(static_cast<zEnt*>(target))->Damage(info);
        break;
    case eBaseTypeButton:
        zEntButton_Press(reinterpret_cast<_zEntButton*>(target), zCombatButtonPressMask(info.source));
        break;
    case eBaseTypeNPC:
    case eBaseTypeNPCEntity:
        // A behaviour NPC's own damage chain judges every hit (its validity
        // test filters what other NPCs deal); a component NPC's logic hears
        // only the player's hits. NPCs never get the hit event.
        if (zNPC::zNPCCommon* npc = zNPC::AsCommon(target))
        {
            npc->damage(info);
        }
        else if (info.from != nullptr && info.from->baseType == eBaseTypePlayer)
        {
            zINPC::NPCGetsDamage(target, info);
        }
        break;
    case eBaseTypeStatic:
        if (zReactiveIsReactive(target))
        {
            zReactiveDamage(target, info.source, 0.0f);
        }
        sendHit = true;
        break;
    default:
        sendHit = true;
        break;
    }

    if (sendHit)
    {
        // The vertical knockback is not sent.
        const f32 params[4] = {f32(info.damage), f32(info.source), info.knockback.x, info.knockback.z};
        u32 event = eEventHit;
        if (info.source == zHS_THROW)
        {
            event = eEventHit_Throw;
        }
        else if (info.source == zHS_QUORVALSLAM_FALL_LEVEL1)
        {
            event = eEventHit_Melee;
        }
        zEntEvent(info.from, 0, target, event, params, nullptr, 0, FE_NO);
    }

    PopDamageInfo();
}

u32 zCombat::Setup(xEnt* owner, const xHierarchyBoundInitData* initData, u32 extra)
{
    std::memset(static_cast<void*>(this), 0, sizeof(*this));
    punchEffect = zCombatEffects::PunchEffect{};
    ent = owner;
    // Sixteen spare nodes beyond the table (or the explicit count).
    return xHierarchyBoundSetup(&bounds, initData, (initData != nullptr ? 0u : extra) + 16u);
}

void zCombat::Init(const xHierarchyBoundInitData* initData, f32 radius, zCombatAttack* attackTable, u16 count,
                   s16 hitPoints, f32 s, const char* n, const char* const* bones, s32 boneCount)
{
    const xModelInstance* model = ent != nullptr ? ent->model : nullptr;
    if (initData != nullptr && bounds.nodes != nullptr)
    {
        xHierarchyBoundInit(&bounds, initData, radius, s);
        // The tables are code and the models data: a node on a bone beyond
        // the model's is reported and left out of the body.
        u32 kept = 0;
        for (u32 i = 0; i < bounds.count; i++)
        {
            const xHierarchyNode node = bounds.nodes[i];
            if (model != nullptr && node.bone >= 0 && u32(node.bone) >= model->BoneCount)
            {
                xFAIL("zCombat::Init: bound node %u on bone %d beyond the model's %u bones", i, s32(node.bone),
                      u32(model->BoneCount));
                continue;
            }
            bounds.nodes[kept++] = node;
        }
        for (u32 i = kept; i < bounds.count; i++)
        {
            std::memset(static_cast<void*>(&bounds.nodes[i]), 0, sizeof(xHierarchyNode));
        }
        bounds.count = u8(kept);
        if (n != nullptr && (bones != nullptr || boneCount != -1))
        {
            char path[128];
            std::snprintf(path, sizeof(path), "%s|Combat|Bounds", n);
            xHierarchyBoundAddDebugTweaks(&bounds, path, const_cast<const char**>(bones), boneCount);
        }
    }
    else
    {
        xASSERTMSG(initData == nullptr, "bounds.nodes");
        // No body: nothing hits this entity through spheres.
        bounds.count = 0;
        bounds.master.center = {0.0f, 0.0f, 0.0f};
        bounds.master.r = radius * s;
    }
    masterRadius = radius;
    attacks = attackTable;
    attackCount = attackTable != nullptr ? count : 0;
    maximumHitPoints = hitPoints;
    currentHitPoints = hitPoints;
    lastHitDamage = 0;
    lastHitSource = 0;
    lastHitTarget = zHT_GENERAL;
    scale = s;
    name = n;
    boneNames = bones;
    animationState = nullptr;
    runningAttack = nullptr;
    forceReset = 0;

    // A hit or effect bone beyond the model's is reported here, and the
    // pass leaves its sphere out.
    if (model == nullptr)
    {
        return;
    }
    for (u16 i = 0; i < attackCount; i++)
    {
        const zCombatAttack& a = attacks[i];
        for (const zCombatHitBone& hb : a.hitBones)
        {
            if (hb.bone != k_ZCOMBAT_NO_BONE && hb.bone >= model->BoneCount)
            {
                xFAIL("zCombat::Init: attack %u hit bone %u beyond the model's %u bones", u32(i), u32(hb.bone),
                      u32(model->BoneCount));
            }
        }
        for (const zCombatAttackBone& eb : a.effectBones)
        {
            if (eb.bone >= 0 && u32(eb.bone) >= model->BoneCount)
            {
                xFAIL("zCombat::Init: attack %u effect bone %d beyond the model's %u bones", u32(i), s32(eb.bone),
                      u32(model->BoneCount));
            }
        }
    }
}

zCombat* zCombatGetFrom(xEnt* ent)
{
    return ent != nullptr ? static_cast<zCombat*>(ent->user_data) : nullptr;
}
