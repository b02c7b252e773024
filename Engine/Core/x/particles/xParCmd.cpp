/*
 * Describes the particle commands by type number: their asset size, their field layout and the
 * function that runs them. xParCmdInit fills a registry with sizes and functions, which
 * xParCmdGetSize and xParCmdGetUpdateFunc search, so both fail before it has run and after
 * xParCmdRegistryClear. xParCmdAssetSize and xParCmdLayout use constant tables instead and work at
 * any time.
 */
#include "xParCmd.h"
#include "xParCmdRecords.h"

#include "iParMgr.h"
#include "xDebug.h"
#include "xpkrschema.h"

namespace
{
// Slot i holds type i once that is registered. A slot of size 0 counts as empty; without that rule
// a cleared slot, whose type is 0, would pass for a registered type 0.
xCmdInfo sCmdInfo[eParCmdCount];

// Bytes by command type, including the 8-byte head. xParCmdLayout derives most layouts from these
// sizes, so changing a size changes the layout with it.
constexpr u32 sCmdSizes[eParCmdCount] = {20, 20, 20, 8,  44, 12, 16, 16, 32, 44, 20, 24, 36, 24, 16, 20, 28, 16,
                                         12, 24, 12, 32, 20, 32, 12, 12, 12, 12, 16, 16, 48, 24, 24, 12, 20};

// Head: the type word, then enabled, mode and two pad bytes.
#define XPARCMD_WORDS(n)                                                                                               \
    {                                                                                                                  \
        xPKRS_U32(1), xPKRS_U8(4), xPKRS_U32(n), xPKRS_End()                                                           \
    }
const xPKRSchemaStep sWords0[] = {xPKRS_U32(1), xPKRS_U8(4), xPKRS_End()};
const xPKRSchemaStep sWords1[] = XPARCMD_WORDS(1);
const xPKRSchemaStep sWords2[] = XPARCMD_WORDS(2);
const xPKRSchemaStep sWords3[] = XPARCMD_WORDS(3);
const xPKRSchemaStep sWords4[] = XPARCMD_WORDS(4);
const xPKRSchemaStep sWords5[] = XPARCMD_WORDS(5);
const xPKRSchemaStep sWords6[] = XPARCMD_WORDS(6);
const xPKRSchemaStep sWords8[] = XPARCMD_WORDS(8);
const xPKRSchemaStep sWords9[] = XPARCMD_WORDS(9);
const xPKRSchemaStep sWords10[] = XPARCMD_WORDS(10);
#undef XPARCMD_WORDS
// Type 12: four floats, four bytes (birth mode, rows, columns, count), two floats.
const xPKRSchemaStep sTex[] = {xPKRS_U32(1), xPKRS_U8(4), xPKRS_U32(4), xPKRS_U8(4), xPKRS_U32(2), xPKRS_End()};
// Type 13: four bytes (modes, pad, throttle switch), three floats.
const xPKRSchemaStep sTexAnim[] = {xPKRS_U32(1), xPKRS_U8(4), xPKRS_U8(4), xPKRS_U32(3), xPKRS_End()};

// Takes the number of u32 words after the head and returns null for a count without a schema, such
// as 7.
const xPKRSchemaStep* LayoutOfWords(u32 words)
{
    switch (words)
    {
    case 0:
        return sWords0;
    case 1:
        return sWords1;
    case 2:
        return sWords2;
    case 3:
        return sWords3;
    case 4:
        return sWords4;
    case 5:
        return sWords5;
    case 6:
        return sWords6;
    case 8:
        return sWords8;
    case 9:
        return sWords9;
    case 10:
        return sWords10;
    default:
        return nullptr;
    }
}
} // namespace

// Indexed by command type, so the order must match sCmdSizes and the type numbers in xParCmdInit.
const char* const command_labels[eParCmdCount] = {"Move",
                                                  "MoveRandom",
                                                  "Accelerate",
                                                  "VelocityApply",
                                                  "Jet",
                                                  "KillOld",
                                                  "KillSlow",
                                                  "Follow",
                                                  "OrbitPoint",
                                                  "OrbitLine",
                                                  "MoveRandomPar",
                                                  "Scale3rdPolyReg",
                                                  "Tex",
                                                  "TexAnim",
                                                  "PlayerCollision",
                                                  "RandomVelocityPar",
                                                  "Custom",
                                                  "KillDistance",
                                                  "Age",
                                                  "Alpha3rdPolyReg",
                                                  "ApplyWind",
                                                  "RotPar",
                                                  "ApplyCamMat",
                                                  "RotateAround",
                                                  "SmokeAlpha",
                                                  "Scale",
                                                  "ClipVolumes",
                                                  "AnimalMagentism",
                                                  "DamagePlayer",
                                                  "CollideFall",
                                                  "Shapers: Combo Shaper",
                                                  "Shapers: Vary Alpha",
                                                  "Shapers: Vary Size",
                                                  "Shapers: Scale Speed",
                                                  "CollideFallSticky"};

// Types 4, 14, 16, 17, 22, 26, 27 and 28 have no row. Unless xParCmdRegister is called for them
// elsewhere, registry lookups report them as not found, though their sizes and layouts stay
// available.
void xParCmdInit()
{
    struct Row
    {
        u32 type;
        xParCmdUpdateFunc func;
    };
    // KillOld has no behaviour: its row carries the size alone.
    static const Row rows[] = {{0, xParCmdMove_Update},
                               {1, xParCmdMoveRandom_Update},
                               {2, xParCmdAccelerate_Update},
                               {3, xParCmdVelocityApply_Update},
                               {5, nullptr},
                               {6, xParCmdKillSlow_Update},
                               {7, xParCmdFollow_Update},
                               {8, xParCmdOrbitPoint_Update},
                               {9, xParCmdOrbitLine_Update},
                               {10, xParCmdMoveRandomPar_Update},
                               {11, xParCmdScale3rdPolyReg_Update},
                               {12, xParCmdTex_Update},
                               {13, xParCmdTexAnim_Update},
                               {15, xParCmdRandomVelocityPar_Update},
                               {18, xParCmdAge_Update},
                               {19, xParCmdAlpha3rdPolyReg_Update},
                               {20, xParCmdApplyWind_Update},
                               {21, xParCmdRotPar_Update},
                               {23, xParCmdRotateAround_Update},
                               {24, xParCmdSmokeAlpha_Update},
                               {25, xParCmdScale_Update},
                               {29, xParCmdCollideFall_Update},
                               {34, xParCmdCollideFallSticky_Update},
                               {30, xParCmd_Shaper_Update},
                               {31, xParCmd_AlphaInOut_Update},
                               {32, xParCmd_SizeInOut_Update},
                               {33, xParCmd_DampenSpeed_Update}};
    // The order of the rows does not matter, since xParCmdRegister files each under its type.
    // Sizes come from sCmdSizes, so both tables agree.
    for (const Row& r : rows)
    {
        xParCmdRegister(r.type, sCmdSizes[r.type], r.func);
    }
}

// A second registration of a type replaces the first, and a type out of range is ignored. A size
// of 0 leaves the type looking unregistered.
void xParCmdRegister(u32 parType, u32 size, xParCmdUpdateFunc func)
{
    xASSERTMSG(parType < eParCmdCount, "parType < eParCmdCount");
    if (parType >= eParCmdCount)
    {
        return;
    }
    sCmdInfo[parType] = xCmdInfo{parType, size, func};
}

// Returns 0 for a type that is not registered, after a report. A caller that steps through packed
// commands by this size must stop on 0, or it would stay on the same command.
u32 xParCmdGetSize(u32 parType)
{
    xASSERTMSG(parType < eParCmdCount, "parType < eParCmdCount");
    for (const xCmdInfo& row : sCmdInfo)
    {
        if (row.type == parType && row.size != 0)
        {
            return row.size;
        }
    }
    iParMgrReport("xParCmdGetSize FAILED: parType %d not found\n", (int)parType);
    return 0;
}

// Null has two meanings: type 5 is registered without a function and returns null silently, while
// an unregistered type is reported first. Callers must test the result before calling it.
xParCmdUpdateFunc xParCmdGetUpdateFunc(u32 parType)
{
    xASSERTMSG(parType < eParCmdCount, "parType < eParCmdCount");
    for (const xCmdInfo& row : sCmdInfo)
    {
        if (row.type == parType && row.size != 0)
        {
            return row.func;
        }
    }
    iParMgrReport("xParCmdGetUpdateFunc FAILED: parType %d not found\n", (int)parType);
    return nullptr;
}

const xPKRSchemaStep* xParCmdLayout(u32 parType)
{
    if (parType >= eParCmdCount)
    {
        return nullptr;
    }
    // Types 12 and 13 mix bytes and floats after the head, so their size alone does not give the
    // layout. Type 13 would come out as (24 - 8) / 4 = 4 words, taking its four bytes for one u32.
    if (parType == 12)
    {
        return sTex;
    }
    if (parType == 13)
    {
        return sTexAnim;
    }
    // Takes off the head and counts words: type 0 gives (20 - 8) / 4 = 3, type 30 gives (48 - 8) /
    // 4 = 10, and type 3 gives 0, the head alone.
    return LayoutOfWords((sCmdSizes[parType] - 8) / 4);
}

// Unlike xParCmdGetSize this needs no registration, and an unknown type gives 0 without a report.
u32 xParCmdAssetSize(u32 parType)
{
    return parType < eParCmdCount ? sCmdSizes[parType] : 0;
}

// Setting each size to 0 is what makes the lookups treat the slots as empty. xParCmdInit can fill
// them again afterwards.
void xParCmdRegistryClear()
{
    for (xCmdInfo& row : sCmdInfo)
    {
        row = xCmdInfo{0, 0, nullptr};
    }
}
