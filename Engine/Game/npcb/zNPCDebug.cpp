// Development aids of the behaviour NPCs: the class-wide switches and
// menus, each NPC's tweak page, the event and animation histories and the
// text shown above a selected NPC. The release build keeps the histories
// and the switches' values and registers and draws nothing.

#include "iTime.h"
#include "xAnim.h"
#include "xDebug.h"
#include "xDebugTweak.h"
#include "xDrawText.h"
#include "xModel.h"
#include "xString.h"
#include "xstransvc.h"
#include "zCombat.h"
#include "zEvent.h"
#include "zNPC.h"
#include "zNPCInstance.h"
#include "zNPCMgr.h"

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace zNPC
{
// These switches are shared by all NPCs. They are bytes because static_setup gathers their
// addresses in one table of byte pointers; the show switches choose which lines debug_display
// draws for a selected NPC.
u8 draw_move_to = 0;
u8 draw_npc_bounds = 0;
u8 draw_npc_combat_bounds = 0;
u8 m_bDebugAnimation = 0;
u8 m_bShowName = 1;
u8 m_bShowAnimation = 1;
u8 m_bShowBehavior = 1;
u8 m_bShowTarget = 0;
u8 m_bShowHitTarget = 0;
u8 m_bShowFrozen = 0;
u8 m_bShowRecentEvents = 0;
u8 m_bShowRecentAnimChanges = 0;
u8 m_bShowShield = 0;
u8 m_bShowHitPoints = 0;
u8 m_bShowPosition = 0;
u8 m_bShowDetection = 0;
f32 TEST_ALPHA = 1.0f;
u8 DRAW_ANIM_PHYSICS = 0;
} // namespace zNPC

using namespace zNPC;

namespace
{
#ifdef X_DEBUG
// Indexed by the hit target's value, so the order must follow that enumeration, and the limit of 7
// in debug_display must match the number of names.
const char* const zHitTargetNames[] = {"zHT_GENERAL", "zHT_FRONT",  "zHT_BACK", "zHT_LEFT",
                                       "zHT_RIGHT",   "zHT_ENTITY", "zHT_ENV"};

f32 SecondsAgo(u64 then)
{
    // The times are unsigned, so a stored time that is not in the past gives 0 instead of wrapping
    // to a huge difference.
    const u64 now = u64(iTimeGet());
    return now > then ? f32(iTimeDiffSec(iTime(now - then))) : 0.0f;
}
#endif

// Gives an empty string when any link from the model to the state's name is missing, so callers
// can print the result without a test. It stays outside the debug switch because StoreAnimChange
// records names in release builds too.
const char* AnimStateName(const zNPCCommon* npc)
{
    const xAnimSingle* s = npc->model && npc->model->Anim ? npc->model->Anim->Single : nullptr;
    return s && s->State && s->State->Name ? s->State->Name : "";
}

#ifdef X_DEBUG
zNPCCommon* NPCOfTweak(const tweak_info& ti)
{
    // The context is the NPC that add_tweaks passed as this when it registered the entry.
    return static_cast<zNPCCommon*>(ti.context);
}

void on_reset(const tweak_info& ti)
{
    NPCOfTweak(ti)->reset();
}
void on_kill(const tweak_info& ti)
{
    NPCOfTweak(ti)->kill();
}
void on_damage(const tweak_info& ti)
{
    zCombatDamageInfo info{};
    info.source = zHitSource(0);
    info.damage = 100;
    // Goes through the whole damage chain, so an invincible NPC or a behaviour that refuses damage
    // can still stop the 100 points.
    NPCOfTweak(ti)->damage(info);
}
void on_atomic_toggle(const tweak_info& ti)
{
    // The model's number ends the tweak's name.
    const char* end = ti.name.text + ti.name.size;
    const char* current = end;
    // One callback serves every model of the NPC, so the index has to come from the entry's name.
    // The walk goes back over the trailing digits: for a name ending in "Atomic 12" it stops at
    // the 1 and yields 12. add_tweaks must therefore keep the number last.
    while (current > ti.name.text && std::isdigit(u8(current[-1])))
    {
        current--;
    }
    xASSERTMSG(current < end && std::isdigit(u8(*current)), "isdigit(*current)");
    if (current >= end)
    {
        return;
    }
    ToggleAtomic(NPCOfTweak(ti), s32(std::strtol(current, nullptr, 10)));
}
void on_kill_all(const tweak_info&)
{
    zNPCMgr_KillAll();
}
void on_reset_all(const tweak_info&)
{
}
#endif
} // namespace

// Follows the model chain by index, 0 being the NPC's root model; an index past the end finds
// nothing and changes nothing.
void zNPC::ToggleAtomic(zNPCCommon* npc, s32 index)
{
    xModelInstance* m = npc ? npc->model : nullptr;
    for (s32 i = 0; m && i < index; i++)
    {
        m = m->Next;
    }
    if (!m)
    {
        return;
    }
    if (m->Flags & 0x1)
    {
        // Switching the root off clears only the low bit and keeps the second, while the other
        // models lose both: flags of 0x3 become 0x2 for index 0 and 0x0 for index 2. Switching on
        // sets both bits for either kind.
        m->Flags &= u16(index == 0 ? ~0x1u : ~0x3u);
    }
    else
    {
        m->Flags |= 0x3;
    }
}

void zNPC::ToggleAllSelections()
{
    zNPCMgr* mgr = zNPCMgrSelf();
    if (!mgr)
    {
        return;
    }
    // A data object serves one placed NPC at a time.
    for (s32 t = 0; t < NPC_TYPE_COUNT; t++)
    {
        for (s32 i = 0; i < mgr->instanceCount[t]; i++)
        {
            zNPCInstance* inst = mgr->GetInstance(en_npctyp(t), i);
            zNPCBaseQV2* data = inst ? inst->get_data() : nullptr;
            // Several instances can point at the same data object, so only the one it currently
            // serves flips it. Without this test two such instances would flip it twice and leave
            // it unchanged.
            if (data && data->get_instance() == inst)
            {
                // Each selection is inverted on its own, so a mixed set stays mixed with the roles
                // swapped.
                data->npc_selection = data->npc_selection ? 0 : 1;
            }
        }
    }
}

void zNPCCommon::StoreAnimChange()
{
    // The history is a ring: the count keeps growing and its remainder picks the slot, so once
    // full the newest entry replaces the oldest. debug_display needs the full count to find where
    // the oldest entry lies.
    zDebugStoredAnimChanges& e = storedAnimChanges[storedAnimChangeCount % k_NPC_STORED_EVENTS];
    e.storedTime = u64(iTimeGet());
    // The name is copied, and cut if too long, so the entry does not depend on the animation state
    // staying loaded.
    std::snprintf(e.animName, sizeof(e.animName), "%s", AnimStateName(this));
    storedAnimChangeCount++;
}

void zNPCCommon::static_setup()
{
    // The setup is shared by the whole class, so however many NPCs call it, the entries are
    // registered once.
    static bool done = false;
    if (done)
    {
        return;
    }
    done = true;
#ifdef X_DEBUG
    const struct
    {
        const char* name;
        u8* value;
    } switches[] = {{"NPC OLD|debug|Draw move to", &draw_move_to},
                    {"NPC OLD|debug|Draw NPC Bounds", &draw_npc_bounds},
                    {"NPC OLD|debug|Draw NPC Combat Bounds", &draw_npc_combat_bounds},
                    {"NPC OLD|debug|Debug Animation", &m_bDebugAnimation},
                    {"NPC OLD|debug|Update NPCs", &update_npcs},
                    {"NPC OLD|List All Display|Name", &m_bShowName},
                    {"NPC OLD|List All Display|Animation", &m_bShowAnimation},
                    {"NPC OLD|List All Display|Behavior", &m_bShowBehavior},
                    {"NPC OLD|List All Display|Target", &m_bShowTarget},
                    {"NPC OLD|List All Display|Hit Target", &m_bShowHitTarget},
                    {"NPC OLD|List All Display|Frozen", &m_bShowFrozen},
                    {"NPC OLD|List All Display|Recent Events", &m_bShowRecentEvents},
                    {"NPC OLD|List All Display|Anim Changes", &m_bShowRecentAnimChanges},
                    {"NPC OLD|List All Display|Shield", &m_bShowShield},
                    {"NPC OLD|List All Display|Hit Points", &m_bShowHitPoints},
                    {"NPC OLD|List All Display|Position", &m_bShowPosition},
                    {"NPC OLD|List All Display|Detection States", &m_bShowDetection}};
    for (const auto& s : switches)
    {
        xDebugAddTweak(s.name, s.value, 0, 1, nullptr, nullptr, 0);
    }
    xDebugAddTweak("NPC OLD|Freezing|MUL_R", &FREEZING_MUL_R, 0.0f, 1.0f, nullptr, nullptr, 0);
    xDebugAddTweak("NPC OLD|Freezing|MUL_G", &FREEZING_MUL_G, 0.0f, 1.0f, nullptr, nullptr, 0);
    xDebugAddTweak("NPC OLD|Freezing|MUL_B", &FREEZING_MUL_B, 0.0f, 1.0f, nullptr, nullptr, 0);
    xDebugAddTweak("NPC OLD|TEST ALPHA", &TEST_ALPHA, 0.0f, 1.0f, nullptr, nullptr, 0);
    // The callbacks are registered by address, so they are static to outlive this call.
    static const tweak_callback killAll = tweak_callback::create(nullptr, on_kill_all);
    static const tweak_callback resetAll = tweak_callback::create(nullptr, on_reset_all);
    xDebugAddTweak("NPC OLD|debug|kill all", "Go!", &killAll, nullptr, 0);
    xDebugAddTweak("NPC OLD|debug|reset all", "Go!", &resetAll, nullptr, 0);
#endif
}

// Registers this NPC's own page under the prefix. The entries point at its fields and carry it as
// context, so they are tied to this object, unlike the class-wide ones of static_setup.
void zNPCCommon::add_tweaks(const char* prefix)
{
#ifdef X_DEBUG
    char name[256];
    // Every call overwrites the same buffer, so a returned path is good only until the next one.
    // That is why the entries here pass DTF_BUFFER, while static_setup passes 0 with its literal
    // names.
    auto path = [&](const char* text) {
        std::snprintf(name, sizeof(name), "%s%s", prefix ? prefix : "", text);
        return name;
    };
    static const tweak_callback reset = tweak_callback::create(nullptr, on_reset);
    static const tweak_callback killOne = tweak_callback::create(nullptr, on_kill);
    static const tweak_callback damageOne = tweak_callback::create(nullptr, on_damage);
    static const tweak_callback toggle = tweak_callback::create(nullptr, on_atomic_toggle);
    xDebugAddTweak(path("debug|reset"), "Go!", &reset, this, DTF_BUFFER);
    xDebugAddTweak(path("debug|kill"), "Go!", &killOne, this, DTF_BUFFER);
    xDebugAddTweak(path("debug|100 pt damage"), "Go!", &damageOne, this, DTF_BUFFER);
    xDebugAddTweak(path("bound|bound_bone"), &bound_bone, s16(-1), s16(100), nullptr, nullptr, DTF_BUFFER);
    xDebugAddTweak(path("bound|bound_offset"), &bound_offset, nullptr, nullptr, DTF_BUFFER);
    xDebugAddTweak(path("bound|sphere_radius"), &bound.sph.r, 0.0f, 1000.0f, nullptr, nullptr, DTF_BUFFER);
    xDebugAddTweak(path("mass"), &mass, 0.0f, 1000.0f, nullptr, nullptr, DTF_BUFFER);
    if (zCombat* c = get_combat())
    {
        // Editing this value bypasses deliver_damage, so no health event is sent when it crosses a
        // mark.
        xDebugAddTweak(path("combat|current hit points"), &c->currentHitPoints, s16(0), s16(1000), nullptr, nullptr,
                       DTF_BUFFER);
    }
    // Counts along the same chain that ToggleAtomic follows, so the number in each name leads back
    // to the same model.
    s32 i = 0;
    for (xModelInstance* m = model; m; m = m->Next, i++)
    {
        char text[64];
        std::snprintf(text, sizeof(text), "debug|atomic visibility|Atomic %i", i);
        xDebugAddTweak(path(text), "Toggle!", &toggle, this, DTF_BUFFER);
    }
#else
    (void)prefix;
#endif
}

void zNPCCommon::debug_display()
{
#ifdef X_DEBUG
    // The show switches are class-wide, but text appears only for NPCs that are selected.
    if (!npc_selection)
    {
        return;
    }
    static const xColor_tag green = {0, 255, 0, 255};
    const xVec3 up = model && model->Mat ? model->Mat->up : xVec3{0, 1, 0};
    xVec3 at = GetPos();
    at.AddScale(up, 2.0f);
    char line[320];
    // Draws one line and moves the position up for the next, so the first line ends up lowest.
    // Lines sit 2.0, 2.35 and 2.7 above the NPC along its model's up axis, and a switched-off line
    // leaves no gap.
    auto put = [&](const char* text) {
        xDrawText(at, green, 12.0f, 12.0f, text);
        at.AddScale(up, 0.35f);
    };
    zCombat* c = get_combat();
    if (m_bShowName)
    {
        put(AssetName());
    }
    if (m_bShowAnimation)
    {
        const xAnimSingle* s = model && model->Anim ? model->Anim->Single : nullptr;
        // Without an animation the time shows as 0, and without combat data both hit point figures
        // do.
        std::snprintf(line, sizeof(line), "%s %.4f %d/%d\n", AnimStateName(this), s ? s->Time : 0.0f,
                      c ? s32(c->currentHitPoints) : 0, c ? s32(c->maximumHitPoints) : 0);
        put(line);
    }
    if (m_bShowBehavior)
    {
        behavior* b = get_current_behavior();
        put(b ? b->getName() : "");
    }
    if (m_bShowTarget)
    {
        xEnt* t = perception.GetPriorityTarget();
        const char* n = t ? xSTAssetNameOrID(t->id) : nullptr;
        if (n)
        {
            std::snprintf(line, sizeof(line), "Target %s\n", n);
        }
        else
        {
            std::snprintf(line, sizeof(line), "Target <none>\n");
        }
        put(line);
    }
    if (m_bShowHitTarget)
    {
        const s32 side = s32(currentCombatInfo.target);
        // The side is checked against the name table's size, so an unlisted value prints as an
        // empty name.
        std::snprintf(line, sizeof(line), "Hit target %s\n", side >= 0 && side < 7 ? zHitTargetNames[side] : "");
        put(line);
    }
    if (m_bShowFrozen)
    {
        std::snprintf(line, sizeof(line), "Freeze %f Color %f\n", freezeValue, freezeColorValue);
        put(line);
    }
    // Until the ring has filled, only the entries stored so far are shown.
    const s32 anims = storedAnimChangeCount < k_NPC_STORED_EVENTS ? storedAnimChangeCount : k_NPC_STORED_EVENTS;
    for (s32 i = 0; m_bShowRecentAnimChanges && i < anims; i++)
    {
        // Runs from the oldest kept entry to the newest. If the ring held 8 and 11 had been
        // stored, entries 3 to 10 would be read from slots 3 to 7 and then 0 to 2.
        const zDebugStoredAnimChanges& e = storedAnimChanges[(storedAnimChangeCount - anims + i) % k_NPC_STORED_EVENTS];
        std::snprintf(line, sizeof(line), "%3.3f %s ", SecondsAgo(e.storedTime), e.animName);
        put(line);
    }
    const s32 events = storedEventCount < k_NPC_STORED_EVENTS ? storedEventCount : k_NPC_STORED_EVENTS;
    for (s32 i = 0; m_bShowRecentEvents && i < events; i++)
    {
        const zDebugStoredEvents& e = storedEvents[(storedEventCount - events + i) % k_NPC_STORED_EVENTS];
        std::snprintf(line, sizeof(line), "%3.3f %s From %s Param %s", SecondsAgo(e.storedTime), zEventName(e.to_event),
                      e.from ? xSTAssetNameOrID(e.from->id) : "",
                      e.to_param_widget ? xSTAssetNameOrID(e.to_param_widget->id) : "");
        put(line);
    }
    // These settings belong to the placed instance, so an NPC without one gets no line.
    if (m_bShowDetection && inst)
    {
        std::snprintf(line, sizeof(line), "%s%s%s%s", inst->CanDetect() ? "Detect On, " : "Detect Off, ",
                      inst->CanChase() ? "Chase On, " : "Chase Off, ",
                      inst->CanAttack() ? "Attack On\n" : "Attack Off\n",
                      inst->ShouldIgnoreAllDamage() ? "Ignore All Damage On\n" : "Ignore All Damage Off\n");
        put(line);
    }
    if (m_bShowShield)
    {
        std::snprintf(line, sizeof(line), "Shield at %f\n", shieldCurrent);
        put(line);
    }
    if (m_bShowPosition)
    {
        const xVec3 p = GetPos();
        std::snprintf(line, sizeof(line), "Pos %f %f %f\n", p.x, p.y, p.z);
        put(line);
    }
    if (m_bShowHitPoints)
    {
        std::snprintf(line, sizeof(line), "Hitpoints %d\n", c ? s32(c->currentHitPoints) : 0);
        put(line);
    }
#endif
}
