#ifndef ZPLAYERONELINERDATA_H
#define ZPLAYERONELINERDATA_H

// When a player remarks on what happens to it: many enemies defeated,
// severe damage within a short time, being surrounded. Choosing and
// playing the line is the one-liner system's.

#include "xTypes.h"

class zPlayer;

// One-liner types asked for here and by the common player.
constexpr s32 k_ONELINER_HURT = 3;
constexpr s32 k_ONELINER_IDLE = 8; // a remark while standing idle
constexpr s32 k_ONELINER_MANY_KILLS = 16;
constexpr s32 k_ONELINER_SEVERE_DAMAGE = 17;
constexpr s32 k_ONELINER_LOW_HEALTH = 18;
constexpr s32 k_ONELINER_SURROUNDED = 19;

extern s32 SURROUND_COUNT;
extern s32 KILL_LIMIT;
extern s32 DAMAGE_AMOUNT;
extern f32 DAMAGE_TIME;

struct zPlayerOneLinerData
{
    static constexpr s32 RECORD_COUNT = 14;
    struct DamageRecord
    {
        f32 time; // game time in seconds
        s16 amount;
    };

    s32 currentDamageIndex = 0;
    s32 killCount = 0;
    DamageRecord damageRecord[RECORD_COUNT]{};
    zPlayer* player = nullptr;

    static void AddTweaks(const char* prefix);
    void AddKillCount();
    void ResetKillCount() { killCount = 0; }
    // Records a hit-point loss; true when it made the severe-damage line play.
    bool Damage(s16 amount);
    // The surround test, every frame.
    void Update(f32 dt);
    void Reset();
    static s32 PrevDamageIndex(s32 i) { return (i + RECORD_COUNT - 1) % RECORD_COUNT; }
};

#endif
