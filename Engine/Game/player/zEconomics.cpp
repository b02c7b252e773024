/*
 * Reads the points economy from the INI file and answers questions about upgrade costs and level
 * bonuses. The static methods share one instance, reached through globals.economics. Init must
 * come first: it publishes the instance, fills it from the file and then adds up the costs it has
 * just read. Until then, costs and the completion bonus read as 0.
 */
#include "zEconomics.h"

#include "xDebug.h"
#include "xIni.h"
#include "zGlobals.h"
#include "zScene.h"

#include <cstdio>

s32 zEconomics::instanceCount = 0;
s32 zEconomics::lastUpgradeValue = 0;

namespace
{
// Level codes by level number; any other scene is level 14, "??".
const char* const k_LEVEL_CODES[zEconomics::LEVEL_COUNT - 1] = {"UT", "DD", "MT", "BB", "B1", "MM", "RF",
                                                                "B2", "UW", "CC", "B3", "A1", "A2", "A3"};
constexpr s32 k_OTHER_LEVEL = zEconomics::LEVEL_COUNT - 1;

zEconomics* Economy()
{
    return globals.economics;
}

// The cost of upgrade `i`, counted from 0. The index is not checked, so callers keep it below
// MAX_UPGRADES.
s32 Cost(s32 i)
{
    const zEconomics* e = Economy();
    return e != nullptr ? e->upgrades[i] : 0;
}
} // namespace

zEconomics::zEconomics()
{
    instanceCount++;
    xASSERTMSG(instanceCount == 1, "Only one instance of zEconomics allowed");
}

void zEconomics::Init(xIniFile* ini)
{
    if (globals.economics == nullptr)
    {
        // Made on the first call and kept for the whole run.
        static zEconomics instance;
        globals.economics = &instance;
    }
    // A later call reads the keys again into the same instance; a key not found then sets its
    // value to 0 and does not keep the earlier one.
    ParseINI(ini);
    CalcLastUpgradeValue();
}

void zEconomics::ParseINI(xIniFile* ini)
{
    zEconomics* e = Economy();
    if (e == nullptr)
    {
        return;
    }
    char key[64];
    for (s32 i = 0; i < COMBO_COUNT; i++)
    {
        std::snprintf(key, sizeof(key), "Combo%d.Normal", int(i));
        e->NPCCombo[i].Normal = xIniGetInt(ini, key, 0);
        std::snprintf(key, sizeof(key), "Combo%d.Below", int(i));
        e->NPCCombo[i].Below = xIniGetInt(ini, key, 0);
        std::snprintf(key, sizeof(key), "Combo%d.Above", int(i));
        e->NPCCombo[i].Above = xIniGetInt(ini, key, 0);
    }
    for (s32 level = 0; level < LEVEL_COUNT; level++)
    {
        const char* lname = GetLevelName(level);
        for (s32 kind = 1; kind < NPC_KIND_COUNT; kind++)
        {
            const char* nname = GetNPCName(kind);
            Award& a = e->NPCAwardXP[kind][level];
            std::snprintf(key, sizeof(key), "%s.%s.Normal", nname, lname);
            a.Normal = xIniGetInt(ini, key, 0);
            std::snprintf(key, sizeof(key), "%s.%s.Below", nname, lname);
            a.Below = xIniGetInt(ini, key, 0);
            std::snprintf(key, sizeof(key), "%s.%s.Above", nname, lname);
            a.Above = xIniGetInt(ini, key, 0);
        }
        std::snprintf(key, sizeof(key), "%s.threshold.low", lname);
        e->thresholdPointsRange[level].low = xIniGetInt(ini, key, 0);
        std::snprintf(key, sizeof(key), "%s.threshold.high", lname);
        e->thresholdPointsRange[level].high = xIniGetInt(ini, key, 0);
    }
    for (s32 level = 0; level < LEVEL_COUNT; level++)
    {
        std::snprintf(key, sizeof(key), "%s.bonus", GetLevelName(level));
        e->missionCompleteBonus[level] = xIniGetInt(ini, key, 0);
    }
    for (s32 i = 1; i <= MAX_UPGRADES; i++)
    {
        // The keys count from 1 and the array from 0: Upgrade1 goes to upgrades[0]. The combo keys
        // above count from 0.
        std::snprintf(key, sizeof(key), "Upgrade%d", int(i));
        e->upgrades[i - 1] = xIniGetInt(ini, key, 0);
    }
}

void zEconomics::CalcLastUpgradeValue()
{
    // Summed in 64 bits and held in range, so that absurd costs in the INI
    // file cannot wrap the cap of experience round to a small number.
    s64 sum = 0;
    for (s32 i = 0; i < MAX_UPGRADES; i++)
    {
        sum += Cost(i);
    }
    lastUpgradeValue = sum > 0x7FFFFFFF ? 0x7FFFFFFF : (sum < 0 ? 0 : s32(sum));
}

s32 zEconomics::GetPointsToUpgrade(s32 points)
{
    s64 sum = 0;
    // The test is `<=`, so an upgrade that is exactly paid for counts as bought. With costs of 100
    // and 200 first, 150 points give 300 - 150 = 150, and 100 points give 300 - 100 = 200.
    for (s32 i = 0; i < MAX_UPGRADES && sum <= points; i++)
    {
        sum += Cost(i);
    }
    return s32(sum - points);
}

s32 zEconomics::GetUpgradesEarned(s32 points)
{
    s32 count = 0;
    s64 sum = 0;
    for (s32 i = 0; i < MAX_UPGRADES; i++)
    {
        // Upgrades are bought in order, so the count stops at the first one too dear, even if a
        // later one costs less. With costs of 100 and 200 first, 299 points earn one. An upgrade
        // that costs 0 is earned as soon as it is reached.
        if (sum + Cost(i) > points)
        {
            break;
        }
        count++;
        sum += Cost(i);
    }
    return count;
}

s32 zEconomics::GetTotalPoints2UpgradeLevel(s32 level)
{
    xASSERTMSG(level <= MAX_UPGRADES, "level <= MAX_UPGRADES");
    // Keeps the loop inside the array even if execution goes on past the assert.
    level = level < 0 ? 0 : (level > MAX_UPGRADES ? MAX_UPGRADES : level);
    s64 sum = 0;
    for (s32 i = 0; i < level; i++)
    {
        sum += Cost(i);
    }
    return s32(sum);
}

s32 zEconomics::GetLevelCompletionBonus()
{
    const zEconomics* e = Economy();
    return e != nullptr ? e->missionCompleteBonus[GetLevelNumber()] : 0;
}

s32 zEconomics::GetLevelNumber()
{
    // With no scene loaded the ID is 0, which matches no code and gives level 14.
    return GetLevelNumber(globals.sceneCur != nullptr ? globals.sceneCur->sceneID : 0);
}

s32 zEconomics::GetLevelNumber(u32 sceneID)
{
    // The level code is the top two bytes of the scene ID: an ID starting 0x4242 reads as "BB" and
    // gives level 3.
    const char code[2] = {char(sceneID >> 24), char(sceneID >> 16)};
    for (s32 i = 0; i < k_OTHER_LEVEL; i++)
    {
        if (k_LEVEL_CODES[i][0] == code[0] && k_LEVEL_CODES[i][1] == code[1])
        {
            return i;
        }
    }
    return k_OTHER_LEVEL;
}

const char* zEconomics::GetLevelName(s32 level)
{
    // A number out of range gets the same name as level 14, so the result is never null.
    return level >= 0 && level < k_OTHER_LEVEL ? k_LEVEL_CODES[level] : "??";
}

const char* zEconomics::GetNPCName(s32)
{
    return "??";
}

void zEconomics::GiveLevelCompletionBonus()
{
}

void zEconomics::GiveComboPoints(s32, zPlayer*, xVec3)
{
}
