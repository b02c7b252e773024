/*
 * Decides when a player's kills, recent hit-point losses or surrounding enemies are worth a spoken
 * line, and asks the one-liner system for it. Kills and losses come in as events through
 * AddKillCount and Damage, while Update recounts the surrounding NPCs at each call. Losses go into
 * a ring of time-stamped records, so that Damage can add up those still inside a sliding window.
 * Reset empties that window by dating the records far in the past.
 */
#include "zPlayerOneLinerData.h"

#include "iTime.h"
#include "xDebug.h"
#include "xDebugTweak.h"
#include "zNPC.h"
#include "zOneLiner.h"
#include "zPlayer.h"

#include <cstdio>

// These thresholds are globals, so a tweak changes them for all players at once.
s32 SURROUND_COUNT = 6;
s32 KILL_LIMIT = 5;
s32 DAMAGE_AMOUNT = 40;
f32 DAMAGE_TIME = 5.0f;

void zPlayerOneLinerData::AddTweaks(const char* prefix)
{
#ifdef X_DEBUG
    char name[160];
    std::snprintf(name, sizeof(name), "%sOne liner|surround count", prefix);
    xDebugAddTweak(name, &SURROUND_COUNT, 1, 1000, nullptr, nullptr, DTF_BUFFER);
    std::snprintf(name, sizeof(name), "%sOne liner|kill limit", prefix);
    xDebugAddTweak(name, &KILL_LIMIT, 1, 1000, nullptr, nullptr, DTF_BUFFER);
    std::snprintf(name, sizeof(name), "%sOne liner|Damage amount", prefix);
    xDebugAddTweak(name, &DAMAGE_AMOUNT, 1, 100, nullptr, nullptr, DTF_BUFFER);
    std::snprintf(name, sizeof(name), "%sOne liner|Damage time", prefix);
    xDebugAddTweak(name, &DAMAGE_TIME, 0.0f, 100.0f, nullptr, nullptr, DTF_BUFFER);
#else
    (void)prefix;
#endif
}

void zPlayerOneLinerData::AddKillCount()
{
    // The count is not cleared when the line is asked for, so with a limit of 5 the sixth and
    // seventh kills ask again, until a reset.
    killCount++;
    if (killCount >= KILL_LIMIT)
    {
        zOneLinerSystemPlay(player, k_ONELINER_MANY_KILLS);
    }
}

// Sums this loss with the earlier ones at most DAMAGE_TIME seconds old. Losses of 15 at 1 s, 20 at
// 3 s and 10 at 5 s make 45, which reaches the limit of 40. The records stay after that, so a
// further loss soon afterwards can return true again.
bool zPlayerOneLinerData::Damage(s16 amount)
{
    if (amount <= 0)
    {
        return false;
    }
    const f32 now = iTimeGetGame();
    // The slot about to be overwritten must already be out of the window, or its loss would drop
    // out of the sum too early.
    xASSERTMSG(now - damageRecord[currentDamageIndex].time > DAMAGE_TIME,
               "Damages over flowing circular buffer. Increase the size");
    damageRecord[currentDamageIndex].time = now;
    damageRecord[currentDamageIndex].amount = amount;

    s32 total = amount;
    for (s32 i = PrevDamageIndex(currentDamageIndex); i != currentDamageIndex; i = PrevDamageIndex(i))
    {
        // Going back from the newest record, times only get older, so the first one out of the
        // window ends the search.
        if (now - damageRecord[i].time > DAMAGE_TIME)
        {
            break;
        }
        total += damageRecord[i].amount;
    }
    currentDamageIndex = (currentDamageIndex + 1) % RECORD_COUNT;
    if (total >= DAMAGE_AMOUNT)
    {
        zOneLinerSystemPlay(player, k_ONELINER_SEVERE_DAMAGE);
        return true;
    }
    return false;
}

void zPlayerOneLinerData::Update(f32)
{
    s32 count = 0;
    // The total may exceed what the array holds, so the loop is capped at the array size.
    const s32 total = gSurroundedByTotal < k_NPC_SURROUND_MAX ? gSurroundedByTotal : k_NPC_SURROUND_MAX;
    for (s32 i = 0; i < total; i++)
    {
        zNPC::zNPCCommon* npc = gSurroundedBy[i].npc;
        if (npc != nullptr && npc->perception.GetPriorityTarget() == static_cast<xEnt*>(player))
        {
            count++;
        }
    }
    if (player != nullptr && count >= SURROUND_COUNT)
    {
        zOneLinerSystemPlay(player, k_ONELINER_SURROUNDED);
    }
}

void zPlayerOneLinerData::Reset()
{
    killCount = 0;
    currentDamageIndex = 0;
    for (DamageRecord& r : damageRecord)
    {
        // Only the time is reset: a record this old fails the window test, so its leftover amount
        // is not read.
        r.time = -1e38f;
    }
}
