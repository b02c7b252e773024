#ifndef ZECONOMICS_H
#define ZECONOMICS_H

// The numbers of the game's points economy, from the game INI file: the
// cost of each of the twelve upgrades, per-level score ranges and
// completion bonuses, experience awards per enemy kind and level, and
// combo awards. One instance, made by the start-up INI reading and
// published as `globals.economics`.

#include "xMath3.h"
#include "xTypes.h"

struct xIniFile;
class zPlayer;

struct zEconomics
{
    static constexpr s32 MAX_UPGRADES = 12;
    static constexpr s32 LEVEL_COUNT = 15;
    static constexpr s32 NPC_KIND_COUNT = 16;
    static constexpr s32 COMBO_COUNT = 10;

    struct Range
    {
        s32 low;
        s32 high;
    };
    struct Award
    {
        s32 Normal;
        s32 Below;
        s32 Above;
    };

    Range thresholdPointsRange[LEVEL_COUNT]{};
    Award NPCAwardXP[NPC_KIND_COUNT][LEVEL_COUNT]{}; // kind 0 is not filled
    s32 missionCompleteBonus[LEVEL_COUNT]{};
    Award NPCCombo[COMBO_COUNT]{};
    s32 upgrades[MAX_UPGRADES]{}; // each upgrade's own cost

    static s32 instanceCount;
    static s32 lastUpgradeValue; // the twelve costs together

    zEconomics();

    // Makes the instance on the first call, then reads the keys.
    static void Init(xIniFile* ini);
    static void ParseINI(xIniFile* ini);
    static void CalcLastUpgradeValue();
    // Points still needed for the next upgrade (0 or less once all are
    // paid for).
    static s32 GetPointsToUpgrade(s32 points);
    // Upgrades `points` pays for, 0..12.
    static s32 GetUpgradesEarned(s32 points);
    // The first `level` costs together; level 0..12.
    static s32 GetTotalPoints2UpgradeLevel(s32 level);
    static s32 GetLevelCompletionBonus();
    // The current scene's level, 0..14 (14: any scene not in the table).
    static s32 GetLevelNumber();
    static s32 GetLevelNumber(u32 sceneID);
    static const char* GetLevelName(s32 level);
    static const char* GetNPCName(s32 kind);
    // Called by a level-exit portal; this game gives no points for it.
    static void GiveLevelCompletionBonus();
    // Called for each kill of a combo; this game gives no points for it.
    static void GiveComboPoints(s32 combo, zPlayer* player, xVec3 position);
};

#endif
