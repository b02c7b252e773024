/*
 * Collects the voice lines NPCs ask for during a frame and plays at most one of them. The
 * pre-update empties both lists and relists a pending external request, NPC code then adds its
 * lines, and the post-update picks one, so requests have to fall between the two. An internal line
 * not picked is forgotten with its frame, while an external one is offered again each frame until
 * it plays or its time runs out.
 */
#include "zNPCOneLiner.h"

#include "xDebug.h"
#include "xSndGroup.h"
#include "xSndMgr.h"
#include "zConversation.h"
#include "zNPC.h"

namespace
{
zNPCOneLinerSystem sInternal{};
zNPCOneLinerSystem sExternal{};
zNPCOneLinerExternalSource sExternalSource{nullptr, k_NPC_NO_ONE_LINER, 0.0f};
// Seconds of quiet still to go: it is set when a line starts and counted down to zero or below.
f32 sTimeSinceLastOneLiner = 0.0f;
iSndGroupHandle sLastPlayed = k_NPC_NO_ONE_LINER;

// The one-liners' own random numbers (the quiet times): a generator of
// their own, so that a scene reset's draw leaves the game's shared
// sequence (and with it every other random behaviour) as it was.
u32 sRand = 0x5A17C0DEu;

f32 RandomRange(f32 lo, f32 hi)
{
    // xorshift32: never 0 from a seed that is not 0.
    sRand ^= sRand << 13;
    sRand ^= sRand >> 17;
    sRand ^= sRand << 5;
    // The top 24 bits give a fraction from 0 to just under 1, which an f32 holds exactly; a
    // fraction of 0.5 between 50 and 70 gives 60.
    return lo + (hi - lo) * (f32(sRand >> 8) * (1.0f / 16777216.0f));
}

xSndHandle PlayLine(iSndGroupHandle group, zNPC::zNPCCommon* npc)
{
    // A line of an NPC plays where it stands and goes with it; one without
    // an NPC plays at the listener.
    const xVec3 pos = npc ? npc->GetPos() : xVec3{};
    return xSndMgrPlay(group, 0, npc ? &pos : nullptr, nullptr, npc, nullptr, nullptr);
}

bool GroupPlaying(iSndGroupHandle group)
{
    return xSndMgrIsGroupPlaying(group);
}

void _ResetList(zNPCOneLinerSystem* ols)
{
    ols->total = 0;
}

// A full list keeps what it has: the line is reported and dropped.
void _AddOneLiner(zNPCOneLinerSystem* ols, zNPC::zNPCCommon* npc, ezNPCOneLinerType type,
                  ezNPCOneLinerPriority priority, iSndGroupHandle soundGroup)
{
    xASSERTMSG(ols->total < 32, "ols->total < 32");
    xASSERTMSG(ols->total < k_NPC_ONE_LINER_MAX, "ols->total < k_NPC_ONE_LINER_MAX");
    if (ols->total >= k_NPC_ONE_LINER_MAX)
    {
        return;
    }
    ols->line[ols->total] = zNPCOneLiner{npc, s32(priority), type, soundGroup};
    ols->total++;
}

// Draws the length of a new quiet time; the function of the same name in zNPCOneLiner_internal
// returns what is left of the current one.
f32 QuietTime()
{
    return RandomRange(50.0f, 70.0f);
}
} // namespace

xSndHandle (*zNPCOneLiner_internal::play)(iSndGroupHandle, zNPC::zNPCCommon*) = PlayLine;
bool (*zNPCOneLiner_internal::isPlaying)(iSndGroupHandle) = GroupPlaying;
bool (*zNPCOneLiner_internal::conversing)() = zConversationIsConversing;

f32 zNPCOneLiner_internal::QuietTime()
{
    return sTimeSinceLastOneLiner;
}

iSndGroupHandle zNPCOneLiner_internal::LastPlayed()
{
    return sLastPlayed;
}

s32 zNPCOneLiner_internal::InternalCount()
{
    return sInternal.total;
}

void zNPCOneLinerPlayInternal(zNPC::zNPCCommon* npc, ezNPCOneLinerType type, ezNPCOneLinerPriority priority)
{
    xASSERTMSG(npc, "inSource");
    if (!npc)
    {
        return;
    }
    const iSndGroupHandle group = npc->GetOneLinerSoundHandle(type);
    if (group == k_NPC_NO_ONE_LINER)
    {
        return;
    }
    _AddOneLiner(&sInternal, npc, type, priority, group);
}

void zNPCOneLinerPlayExternal(zNPC::zNPCCommon* npc, iSndGroupHandle group, f32 seconds)
{
    // There is one slot, so a new request replaces one still waiting. `seconds` is how long it may
    // wait for its turn, not how long it plays.
    sExternalSource = zNPCOneLinerExternalSource{npc, group, seconds};
}

void zNPCOneLinerSystemPreUpdate(f32 dt)
{
    _ResetList(&sInternal);
    // Time is taken off before the request is listed, so one with no more than dt left expires
    // unheard.
    sExternalSource.timeLeft -= dt;
    if (sExternalSource.timeLeft < 0.0f)
    {
        sExternalSource.timeLeft = 0.0f;
    }
    _ResetList(&sExternal);
    if (sExternalSource.timeLeft > 0.0f)
    {
        _AddOneLiner(&sExternal, sExternalSource.source, ezOLT_External, ezOLP_Highest, sExternalSource.soundGroup);
    }
}

void zNPCOneLinerSystemPostUpdate(f32 dt)
{
    // A conversation also halts the countdown, so the quiet goes on afterwards with the time it
    // had left.
    if (zNPCOneLiner_internal::conversing())
    {
        return;
    }
    sTimeSinceLastOneLiner -= dt;
    if (sTimeSinceLastOneLiner > 0.0f)
    {
        return;
    }
    if (sExternal.total > 0)
    {
        const zNPCOneLiner& l = sExternal.line[0];
        sTimeSinceLastOneLiner = QuietTime();
        // Ends the request, or the next pre-update would list it again and it would repeat after
        // the quiet.
        sExternalSource.timeLeft = 0.0f;
        sLastPlayed = l.soundGroup;
        zNPCOneLiner_internal::play(l.soundGroup, l.source);
        return;
    }
    if (sInternal.total <= 0)
    {
        return;
    }
    // A quiet time can end while a long line is still playing. Internal lines then wait, and as
    // the timer stays at or below zero, the next frame tries again with its own list; external
    // lines skip this check.
    if (sLastPlayed != k_NPC_NO_ONE_LINER && zNPCOneLiner_internal::isPlaying(sLastPlayed))
    {
        return;
    }
    // The line added first this frame wins.
    const zNPCOneLiner& l = sInternal.line[0];
    sTimeSinceLastOneLiner = QuietTime();
    sLastPlayed = l.soundGroup;
    zNPCOneLiner_internal::play(l.soundGroup, l.source);
}

void zNPCOneLinerSceneReset()
{
    sLastPlayed = k_NPC_NO_ONE_LINER;
    // A random first wait of 0 to 70 seconds, so scenes do not all start with a line at the same
    // moment.
    sTimeSinceLastOneLiner = RandomRange(0.0f, 70.0f);
    sExternalSource.timeLeft = 0.0f;
}
