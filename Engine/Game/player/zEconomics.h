#ifndef ZECONOMICS_H
#define ZECONOMICS_H

// The player's economy of points and bonuses. So far only the reader of
// its configuration keys.

#include "xTypes.h"

struct xIniFile;

struct zEconomics
{
    static void Init(xIniFile* ini);
    // Called by a level-exit portal; this game gives no points for it.
    static void GiveLevelCompletionBonus();
    // The bonus for completing a level; the economy keeps none yet.
    static s32 GetLevelCompletionBonus();
};

#endif
