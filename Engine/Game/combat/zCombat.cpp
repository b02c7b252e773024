#include "zCombat.h"

#include "xEnt.h"
#include "xString.h"
#include "zQuorvalSlamMgr.h"

#include <cstring>

const char* const zHitSourceCCs[k_ZHITSOURCE_CODED] = {
    "EV", "GE", "PR", "EX", "LA", "EN", "FI", "SU", "MH", "MM", "ML", "MU", "MB", "MD", "TH",
    "WA", "DP", "KB", "LB", "IF", "IG", "QS", "P1", "P2", "P3", "P4", "P5", "LU", "DR"};

s32 getSourceCCIdx(u32 hash)
{
    for (s32 i = 0; i < k_ZHITSOURCE_CODED; i++)
    {
        if (xStrHash(zHitSourceCCs[i]) == hash)
        {
            return i;
        }
    }
    return -1;
}

void zCombat::Setup(xEnt* owner)
{
    std::memset(static_cast<void*>(this), 0, sizeof(*this));
    ent = owner;
}

void zCombat::Init(f32 radius, zCombatAttack* attackTable, u16 count, s16 hitPoints, f32 s, const char* n,
                   const char* const* bones)
{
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
}

zCombat* zCombatGetFrom(xEnt* ent)
{
    return ent != nullptr ? static_cast<zCombat*>(ent->user_data) : nullptr;
}

void zCombatSystemUpdateEntity(xEnt*, f32)
{
}

void zCombatSystemInit()
{
}

void zCombatSystemUpdate(f32)
{
}

void zCombatInit()
{
    zQuorvalSlamMgr::Init();
}

void zCombatSystemReset()
{
}

void zCombatSystemFrameStart()
{
}

void zCombatSystemRenderEffects()
{
}

namespace
{
xColor_tag sPunchEffectColor = {255, 255, 255, 255};
} // namespace

void zCombatEffects::PunchEffect::SetPunchEffectColor(const xColor_tag& colour)
{
    sPunchEffectColor = colour;
}

const xColor_tag& zCombatEffects::PunchEffect::GetPunchEffectColor()
{
    return sPunchEffectColor;
}
