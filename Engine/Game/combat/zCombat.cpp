#include "zCombat.h"

#include "xEnt.h"
#include "xString.h"
#include "zQuorvalSlamMgr.h"

#include <cstring>

const u32 zHitSourceCCs[zHS_COUNT] = {
    0x45560000u, 0x47450000u, 0x50520000u, 0x45580000u, 0x4C410000u, 0x454E0000u,
    0x46490000u, 0x53550000u, 0x4D480000u, 0x4D4D0000u, 0x4D4C0000u, 0x4D550000u,
    0x4D420000u, 0x4D440000u, 0x54480000u, 0x57410000u, 0x44500000u, 0x4B420000u,
    0x4C420000u, 0x49460000u, 0x49470000u, 0x51530000u, 0x50310000u, 0x50320000u,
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
