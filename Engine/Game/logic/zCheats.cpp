/*
 * Turns a typed word into a cheat and runs the effects that change over time. zCheatProcess finds
 * the word in the sorted table and calls its handler, which may flip a flag in gCheats or a switch
 * in globals and returns a result code. Head scaling takes two steps: a handler sets targetHead,
 * then zCheatUpdate moves headScale towards it frame by frame, and zCheatGetHeadScale hands out
 * the value reached so far.
 */
#include "zCheats.h"

#include "xDebug.h"
#include "xString.h"
#include "zGlobals.h"
#include "zScene.h"

#include <cstring>

zCheats gCheats = {};

u8 zCheatSecondByte()
{
    // Bit-fields have no address, so the whole struct is copied out and its second byte picked
    // from the copy.
    u8 bytes[sizeof(zCheats)];
    std::memcpy(bytes, &gCheats, sizeof(bytes));
    return bytes[1];
}

namespace
{
f32 headScale = 1.0f;
f32 targetHead = 1.0f;

// Head scaling is refused while this reports true; nothing in the game
// makes it do so.
bool QuorvalBall()
{
    return false;
}

// The effects that last one frame.
void zCheatRemoveTimed()
{
    gCheats.halfDamage = 0;
    gCheats.quorvalpower = 0;
    gCheats.chronos = 0;
    gCheats.noFriction = 0;
}

// Entering the target in force again restores the normal size.
s32 Cheat_HeadRescale(f32 target)
{
    if (QuorvalBall())
    {
        return k_ZCHEAT_REFUSED;
    }
    // Set even when the target goes back to 1.0, because zCheatUpdate moves the scale only while
    // this flag is on.
    gCheats.scaleHead = 1;
    // With 3.0 in force, entering 3.0 again gives 1.0, while entering 0.5 switches straight to
    // 0.5.
    targetHead = targetHead == target ? 1.0f : target;
    return k_ZCHEAT_ACCEPTED;
}

s32 Cheat_DoubleXP()
{
    globals.XPMultiplier = globals.XPMultiplier == 2.0f ? 1.0f : 2.0f;
    return k_ZCHEAT_ACCEPTED;
}

s32 Cheat_BigHeadMode()
{
    return Cheat_HeadRescale(3.0f);
}

s32 Cheat_BigCritters()
{
    gCheats.bigCritters = !gCheats.bigCritters;
    return k_ZCHEAT_ACCEPTED;
}

s32 Cheat_SmallHeadMode()
{
    return Cheat_HeadRescale(0.5f);
}

s32 Cheat_HUD()
{
    if (!globals.bAllowMasterCheats)
    {
        return k_ZCHEAT_REFUSED;
    }
    globals.enableHUD = !globals.enableHUD;
    return k_ZCHEAT_ACCEPTED;
}

s32 Cheat_BigMouth()
{
    gCheats.bigMouth = !gCheats.bigMouth;
    return k_ZCHEAT_ACCEPTED;
}

s32 Cheat_FastMo()
{
    globals.timeMultiplierTarget = globals.timeMultiplierTarget == 2.0f ? 1.0f : 2.0f;
    return k_ZCHEAT_ACCEPTED;
}

s32 Cheat_UnlimitedBlasts()
{
    if (!globals.bAllowMasterCheats)
    {
        return k_ZCHEAT_REFUSED;
    }
    globals.UnlimitedBlasts = !globals.UnlimitedBlasts;
    return k_ZCHEAT_ACCEPTED;
}

s32 Cheat_CreditCode()
{
    return k_ZCHEAT_CREDITS;
}

s32 Cheat_QMLogo()
{
    return k_ZCHEAT_LOGO;
}

s32 Cheat_Invincible()
{
    if (!globals.bAllowMasterCheats)
    {
        return k_ZCHEAT_REFUSED;
    }
    globals.settings.TakeDamage = globals.settings.TakeDamage == 0 ? 1 : 0;
    return k_ZCHEAT_ACCEPTED;
}
} // namespace

const zCheatEntry cheats[k_ZCHEAT_COUNT] = {
    {"acornlid", Cheat_DoubleXP},      {"briskpeony", Cheat_BigHeadMode}, {"cobaltwhisks", Cheat_BigCritters},
    {"dunefern", Cheat_SmallHeadMode}, {"emberquay", Cheat_HUD},          {"foxgloveraft", Cheat_BigMouth},
    {"gravelox", Cheat_FastMo},        {"hync", Cheat_UnlimitedBlasts},   {"ivorytub", Cheat_CreditCode},
    {"jasperow", Cheat_QMLogo},        {"kettledrums", Cheat_Invincible},
};

void zCheatInit()
{
    zCheatRemoveAll();
}

void zCheatRemoveAll()
{
    gCheats = {};
    headScale = 1.0f;
    targetHead = 1.0f;
}

void zCheatReset()
{
    const zScene* s = globals.sceneCur;
    const u32 sceneID = s ? s->sceneID : 0;
    if (sceneID == xFourCC("MNUS"))
    {
        zCheatRemoveAll();
        return;
    }
    zCheatRemoveTimed();
    if (sceneID == xFourCC("CI03") || sceneID == xFourCC("FT01") || sceneID == xFourCC("LD04"))
    {
        gCheats.flamingFeet = 0;
    }
}

void zCheatUpdate(f32 dt)
{
    if (gCheats.scaleHead)
    {
        if (headScale != targetHead)
        {
            // The scale moves by dt each frame, so going from 1.0 to 3.0 takes a dt total of 2.0.
            // Clamping stops it at exactly the target, which the equality tests here depend on.
            if (headScale < targetHead)
            {
                headScale += dt;
                if (headScale > targetHead)
                {
                    headScale = targetHead;
                }
            }
            else
            {
                headScale -= dt;
                if (headScale < targetHead)
                {
                    headScale = targetHead;
                }
            }
        }
        // Both must be 1.0: on the way from 3.0 to 0.5 the scale can pass through 1.0 and must
        // keep moving.
        if (headScale == 1.0f && targetHead == 1.0f)
        {
            gCheats.scaleHead = 0;
        }
    }
    // Runs last, so a one-frame flag has to be set again after each update to stay on.
    zCheatRemoveTimed();
}

s32 zCheatProcess(const char* word)
{
    if (word == nullptr)
    {
        return k_ZCHEAT_REFUSED;
    }
    // The range searched runs from low up to but not including high. For the code at index 7 the
    // probes are 5, 8 and 7; an unknown word ends with low equal to high.
    s32 low = 0;
    s32 high = k_ZCHEAT_COUNT;
    while (low < high)
    {
        const s32 middle = (low + high) / 2;
        const int order = xStricmp(word, cheats[middle].code);
        if (order == 0)
        {
            return cheats[middle].handler();
        }
        if (order < 0)
        {
            high = middle;
        }
        else
        {
            low = middle + 1;
        }
    }
    return k_ZCHEAT_REFUSED;
}

f32 zCheatGetHeadScale()
{
    return headScale;
}
