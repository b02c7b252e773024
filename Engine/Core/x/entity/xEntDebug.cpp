/*
 * Provides the debug pages for entities: one registered entity at a time as text and drawn shapes,
 * collision time per model, and the event log. xEntDebugInit must run before entities are added,
 * since it allocates the entity list and, through xModCollInit, the model records. On each page
 * call the selected entity is written, drawn and then exposed to pad input, so a key press shows
 * on the next call. Render hooks and tweak-menu callbacks work together through the gEnt globals.
 * Without X_DEBUG just an empty xEntDebugUpdate is left.
 */
#include "xEntDebug.h"

#ifdef X_DEBUG
#include "RpClump.h"
#include "RpGeometry.h"
#include "iTime.h"
#include "xBound.h"
#include "xCollide.h"
#include "xColor.h"
#include "xDebug.h"
#include "xDebugMode.h"
#include "xDraw.h"
#include "xEnt.h"
#include "xGlobals.h"
#include "xMat.h"
#include "xMemMgr.h"
#include "xModel.h"
#include "xModelRender.h"
#include "xVec3.h"
#include "xstransvc.h"
#include "zGameCalls.h"
#include "zPad.h"
#include "xEntRender.h"

#include <algorithm>
#include <cstring>
#endif

#ifdef X_DEBUG
xEnt** dbg_xents = nullptr;
s32 dbg_num = 0;
// Index into dbg_xents; a negative value keeps xEntDebugCB idle.
s16 dbg_idx = -1;
s32 dbg_mode = DM_XENT_BASIC;
// These two are set by a press and cleared on release, so a button that was already down when the
// page opened does not start repeating.
s32 dbg_holding_inc = 0;
s32 dbg_holding_dec = 0;
// Seconds left until the next key repeat.
f32 dbg_tmr = 0.0f;
// Time of the previous pad poll in seconds; 0 means there was none yet.
f32 dbg_ltm = 0.0f;
s32 sBoneIndex = 0;

xEnt* gEnt_Debug = nullptr;
// Position in the entity's model chain, with 0 as the root. on_change_active_model keeps it inside
// the chain.
s32 gEnt_ActiveModel = 0;
// A negative index shows no bone; gEnt_ShowVertex works the same way.
s32 gEnt_ShowBone = -1;
xVec3 gEnt_ShowBoneLoc;
s32 gEnt_ShowVertex = -1;
xVec3 gEnt_ShowVertexLoc;

xModCollRec* mcrecs = nullptr;
s32 num_mcrecs = 0;
// Copy of mcrecs that gets sorted for display, so the live records keep their order.
xModCollRec smcrecs[XMODCOLL_MAX];
// Sum of the samples passed to xModCollAddSample, whether or not a record matched.
s64 mctime = 0;
// 0 prints the totals line only, 1 adds the list by cumulative time, 2 the list by time since the
// last mode change.
s32 mcmode = 0;

// The counters start at 1 so that the ratios in xEntDebugUpdate have no zero divisor at the start.
u32 xent_nupdates = 1;
u32 xent_nqcrejects = 1;
s32 xent_entent = 0;
u32 xent_entent_nchks = 1;
u32 xent_nentcoll = 1;
f32 xent_ee_per_upd = 1.0f;
f32 xent_ec_per_upd = 1.0f;
f32 xent_ee_per_ec = 1.0f;
f32 xent_qcr_per_upd = 1.0f;
f32 xent_qcr_per_ec = 1.0f;
f32 xent_qcr_per_ee = 1.0f;

s32 g_dbdisp_showusage = 0;

namespace
{
// Debug-pad masks of the display.
constexpr u32 PAD_BONE_UP = 0x10000;
constexpr u32 PAD_BONE_DOWN = 0x80000;
constexpr u32 PAD_NEXT = 0x20;
constexpr u32 PAD_PREV = 0x80;
constexpr u32 PAD_MODE = 0x40000;
// Key repeat while the next or previous button is held.
constexpr f32 REPEAT_FIRST = 0.25f;
constexpr f32 REPEAT_NEXT = 0.065f;

constexpr xColor_tag GOLD = {255, 215, 0, 255};
constexpr xColor_tag RED = {255, 0, 0, 255};
constexpr xColor_tag GREEN = {0, 255, 0, 255};
constexpr xColor_tag BLUE = {0, 0, 255, 255};
constexpr xColor_tag MAGENTA = {255, 0, 255, 255};

// Set once the statistics have been sorted; its first record is the model
// the collision display highlights.
bool smcrecsSorted = false;

const char* Bool(bool b)
{
    return b ? "true " : "false";
}

const char* CollTypeWord(u8 t)
{
    switch (t)
    {
    case XENT_COLLTYPE_TRIG:
        return "trig";
    case XENT_COLLTYPE_STAT:
        return "stat";
    case XENT_COLLTYPE_DYN:
        return "dyn";
    case XENT_COLLTYPE_NPC:
        return "npc";
    case XENT_COLLTYPE_PLYR:
        return "pc";
    case XENT_COLLTYPE_INHIBITOR:
        return "inhibit";
    case XENT_COLLTYPE_ENV:
        return "env";
    default:
        return "none";
    }
}

const char* CollLevWord(u8 lev)
{
    // Indexed by the level value, so the order must follow the collision level constants. The
    // range check keeps other values out of the table.
    static const char* const words[] = {"fastest", "aabb (box)", "sph", "obb", "bound", "model"};
    return lev < 6 ? words[lev] : "";
}

// The words of a mask followed by a blank each.
const char* MaskWords(char* buf, size_t size, u8 mask)
{
    // Fixes the order in which the words appear, independent of the bit values.
    static const u8 order[] = {XENT_COLLTYPE_TRIG, XENT_COLLTYPE_STAT, XENT_COLLTYPE_DYN,      XENT_COLLTYPE_NPC,
                               XENT_COLLTYPE_PLYR, XENT_COLLTYPE_ENV,  XENT_COLLTYPE_INHIBITOR};
    buf[0] = '\0';
    size_t len = 0;
    for (u8 bit : order)
    {
        if (mask & bit)
        {
            const int n = std::snprintf(buf + len, size - len, "%s ", CollTypeWord(bit));
            // snprintf returns the length it wanted to write, so a result that does not fit ends
            // the list instead of moving len past the buffer. The seven words with their blanks
            // take 33 characters, well within the 64 that xEntDebugWrite provides.
            if (n < 0 || size_t(n) >= size - len)
            {
                break;
            }
            len += size_t(n);
        }
    }
    return buf;
}

const char* BoundTypeWord(u8 type)
{
    static const char* const words[] = {"none", "sph", "box", "cyl", "obb"};
    return type < 5 ? words[type] : "";
}

const char* Name(const xBase* b)
{
    // Falls back to an empty text for a missing object or an unknown id, so the %s arguments built
    // from it are not null.
    const char* n = b ? xSTAssetName(b->id) : nullptr;
    return n ? n : "";
}

void DrawBound(const xEnt* ent)
{
    xDrawSetColor(GOLD);
    const xBound& b = ent->bound;
    switch (b.type)
    {
    case k_XBOUNDTYPE_SPHERE:
        xDrawSphere(&b.sph, 12);
        break;
    case k_XBOUNDTYPE_BOX:
        xDrawBox(&b.box.box);
        break;
    case k_XBOUNDTYPE_OBB:
        // An oriented box needs its matrix to be placed; without one nothing is drawn.
        if (b.mat)
        {
            xDrawOBB(&b.box.box, b.mat);
        }
        break;
    default:
        break;
    }
}

void DrawAxes(const xMat4x3& m, f32 len)
{
    const xVec3* axes[] = {&m.right, &m.up, &m.at};
    const xColor_tag colors[] = {RED, GREEN, BLUE};
    for (int i = 0; i < 3; i++)
    {
        xVec3 end;
        // The axes are not normalised, so a scaled matrix shows as longer or shorter lines.
        end.x = m.pos.x + axes[i]->x * len;
        end.y = m.pos.y + axes[i]->y * len;
        end.z = m.pos.z + axes[i]->z * len;
        xDrawSetColor(colors[i]);
        xDrawLine(&m.pos, &end);
    }
}

bool SharesAtomic(const xEnt* a, const xEnt* b)
{
    // Two entities count as using the same model when they point at the same atomic. A missing
    // owner or model compares as false, never as a match.
    return a && b && a->model && b->model && a->model->Data == b->model->Data;
}

// The model of the chain at `index` (the root is 0), or null.
xModelInstance* ChainModel(xEnt* ent, s32 index)
{
    xModelInstance* m = ent ? ent->model : nullptr;
    // Running off the end of the chain yields null, which callers must handle; a negative index
    // yields the root.
    for (s32 i = 0; m && i < index; i++)
    {
        m = m->Next;
    }
    return m;
}

s32 ChainLength(const xEnt* ent)
{
    s32 n = 0;
    for (const xModelInstance* m = ent ? ent->model : nullptr; m; m = m->Next)
    {
        n++;
    }
    return n;
}

s32 VertexCount(const xModelInstance* m)
{
    if (!m || !m->Data)
    {
        return 0;
    }
    const RpGeometry* geom = RpAtomicGetGeometry(m->Data);
    return geom ? RpGeometryGetNumVertices(geom) : 0;
}

const xVec3* PlayerPos()
{
    // Uses the first player; a missing player or player entity gives null, and the callers then
    // leave out their guide line.
    zPlayer* p = zGlobalsGet().players.size() > 0 ? zGlobalsGet().players[0] : nullptr;
    xEnt* player = p ? zPlayerGetEnt(p) : nullptr;
    return player ? xEntGetPos(player) : nullptr;
}

void Step(s32 dir)
{
    if (dbg_num <= 0)
    {
        return;
    }
    // Adding dbg_num keeps the remainder from going negative: with 5 entities, stepping back from
    // 0 gives (0 - 1 + 5) % 5 = 4.
    dbg_idx = s16((dbg_idx + dir + dbg_num) % dbg_num);
    // The new entity may have fewer bones, so the bone selection starts over.
    sBoneIndex = 0;
}

// Next/previous with key repeat: one step on the press, then while held the
// first repeat after REPEAT_FIRST and further ones every REPEAT_NEXT.
void RepeatKey(s32& holding, bool pressed, bool held, f32 dt, s32 dir)
{
    if (pressed)
    {
        Step(dir);
        holding = 1;
        dbg_tmr = REPEAT_FIRST;
    }
    else if (held && holding)
    {
        dbg_tmr -= dt;
        // A loop rather than a single test, so that a long frame catches up. With 0.015 s left and
        // a frame of 0.1 s the timer goes to -0.085, then -0.02, then 0.045: two steps.
        while (dbg_tmr <= 0.0f)
        {
            Step(dir);
            dbg_tmr += REPEAT_NEXT;
        }
    }
    else if (!held)
    {
        holding = 0;
    }
}
} // namespace

void xEntDebugInit()
{
    xDebugModeRegisterCallback(DM_ENT, xEntDebugCB);
    dbg_xents = static_cast<xEnt**>(
        xMemAlloc(gActiveHeap, (u32)(XENT_DEBUG_MAX * sizeof(xEnt*)), 0, 0, 0, __FILE_NAME__, __FUNCTION__, __LINE__));
    dbg_num = 0;
    // Selects the first entry, so the first entity added is shown without a key press. Until then
    // dbg_num is 0 and xEntDebugCB returns early.
    dbg_idx = 0;
    dbg_mode = DM_XENT_BASIC;
    dbg_holding_inc = 0;
    dbg_holding_dec = 0;
    xModCollInit();
}

void xEntDebugExit()
{
    // The pointer is dropped without freeing the block, which came from gActiveHeap. With it null,
    // later xEntDebugAdd calls store nothing in the list.
    dbg_num = 0;
    dbg_xents = nullptr;
    dbg_idx = -1;
    dbg_mode = DM_XENT_BASIC;
    xModCollExit();
}

void xEntDebugAdd(xEnt* ent)
{
    if (dbg_xents && dbg_num < XENT_DEBUG_MAX)
    {
        dbg_xents[dbg_num++] = ent;
    }
    else
    {
        DBprintf(DBML_DBG, "xEntDebugAdd: couldnt add ent %d.\n", dbg_num);
    }
    // The model statistics have their own limit, so the entity is counted there even when the list
    // above is full.
    xModCollAdd(ent);
}

void xEntDebugRemove(xEnt* ent)
{
    if (ent == nullptr)
    {
        return;
    }
    if (dbg_xents)
    {
        // Closes the gaps in place and keeps the order, so the entries before the removed one keep
        // their index.
        s32 kept = 0;
        for (s32 i = 0; i < dbg_num; i++)
        {
            if (dbg_xents[i] != ent)
            {
                dbg_xents[kept++] = dbg_xents[i];
            }
        }
        dbg_num = kept;
        if (dbg_idx >= dbg_num)
        {
            // Moves the selection back when it fell off the end: with index 4 and four entities
            // left it becomes 3. An empty list resets it to 0.
            dbg_idx = dbg_num > 0 ? dbg_num - 1 : 0;
        }
    }
    if (mcrecs)
    {
        // Records owned by the entity must go as well, since SharesAtomic and the statistics page
        // read the model through the owner pointer.
        s32 kept = 0;
        for (s32 i = 0; i < num_mcrecs; i++)
        {
            if (mcrecs[i].owner != ent)
            {
                mcrecs[kept++] = mcrecs[i];
            }
        }
        num_mcrecs = kept;
    }
    for (xModCollRec& r : smcrecs)
    {
        if (r.owner == ent)
        {
            // The sorted copy is not compacted; xModCollTopAtomic checks for a null owner instead.
            r.owner = nullptr;
        }
    }
}

void xEntDebugCB()
{
    // Covers both the idle state and an empty list, so the asserts below see a real selection.
    if (dbg_idx < 0 || dbg_num <= 0)
    {
        return;
    }
    xASSERTMSG(dbg_idx >= 0, "dbg_idx >= 0");
    xASSERTMSG(dbg_idx < dbg_num, "dbg_idx < dbg_num");
    if (dbg_idx >= dbg_num)
    {
        return;
    }
    xEnt* xent = dbg_xents[dbg_idx];
    xASSERTMSG(xent != nullptr, "xent");
    if (!xent)
    {
        return;
    }
    xEntDebugWrite(xent);
    xEntDebugDraw(xent);
    // Input comes last because it may change dbg_idx, while xent must stay the entity that was
    // just shown.
    xEntDebugIPad(xent);
}

void xEntDebugIPad(xEnt* ent)
{
    zPad* pad = zPad::GetDebugPad();
    if (!pad)
    {
        return;
    }
    const f32 now = iTimeDiffSec(iTime(0), iTimeGetMeasure());
    // The first call has no earlier time to compare with, so it reports 0 instead of the whole
    // clock reading.
    const f32 dt = dbg_ltm > 0.0f ? now - dbg_ltm : 0.0f;
    dbg_ltm = now;
    static const u32 masks[] = {PAD_BONE_UP, PAD_BONE_DOWN, PAD_NEXT, PAD_PREV, PAD_MODE};
    // Reduces the pad to two masks, which lets xEntDebugPadInput work without a pad object.
    u32 pressed = 0, held = 0;
    for (u32 m : masks)
    {
        pressed |= pad->Pressed(m) ? m : 0;
        held |= pad->On(m) ? m : 0;
    }
    xEntDebugPadInput(ent, pressed, held, dt);
}

void xEntDebugPadInput(xEnt* ent, u32 pressed, u32 held, f32 dt)
{
    const s32 bones = ent && ent->model ? ent->model->BoneCount : 0;
    if (pressed & PAD_BONE_UP)
    {
        // The index runs from 0 to the bone count inclusive and wraps at both ends: with 3 bones,
        // going up gives 1, 2, 3, 0 and going down from 0 gives 3.
        sBoneIndex = sBoneIndex + 1 > bones ? 0 : sBoneIndex + 1;
    }
    if (pressed & PAD_BONE_DOWN)
    {
        sBoneIndex = sBoneIndex - 1 < 0 ? bones : sBoneIndex - 1;
    }
    RepeatKey(dbg_holding_inc, (pressed & PAD_NEXT) != 0, (held & PAD_NEXT) != 0, dt, 1);
    RepeatKey(dbg_holding_dec, (pressed & PAD_PREV) != 0, (held & PAD_PREV) != 0, dt, -1);
    // A mode press acts on the entity passed in, even if a step above has just selected another
    // one.
    if ((pressed & PAD_MODE) && ent)
    {
        if (dbg_mode == DM_XENT_BASIC)
        {
            dbg_mode = DM_XENT_COLLA;
            // Lets xEntRender_DebugInfo draw this entity's bound in the DM_ENT mode. The bit stays
            // set through both collision pages and is cleared on the way back to the basic page.
            ent->miscflags |= XENT_MISC_DEBUG_SELECTED;
        }
        else if (dbg_mode == DM_XENT_COLLA)
        {
            dbg_mode = DM_XENT_COLLB;
        }
        else
        {
            dbg_mode = DM_XENT_BASIC;
            ent->miscflags &= u8(~XENT_MISC_DEBUG_SELECTED);
        }
    }
}

void xEntDebugWrite(const xEnt* ent)
{
    xprintf("name:         %s", Name(ent));
    xprintf("   id: 0x%08x\n", ent->id);
    if (dbg_mode == DM_XENT_BASIC)
    {
        xprintf("is enabled:   %s\n", Bool(ent->baseFlags & 0x01));
        xprintf("is visible:   %s\n", Bool(ent->flags & 0x01));
        xprintf("is moving:    %s\n", Bool(ent->pflags & 0x01));
        xprintf("has velocity: %s\n", Bool(ent->pflags & 0x02));
        xprintf("has gravity:  %s\n", Bool(ent->pflags & 0x04));
        xprintf("has drag:     %s\n", Bool(ent->pflags & 0x08));
        xVec3 zero;
        zero.x = zero.y = zero.z = 0.0f;
        const xVec3 pos = *xEntGetPos(ent);
        xVec3 dpos = zero, vel = zero, dvel = zero, ang = zero;
        // An entity without a frame has no motion data, so the zero values are printed. dpos is
        // the move from the previous frame matrix to the current one.
        if (ent->frame)
        {
            dpos.x = ent->frame->mat.pos.x - ent->frame->oldmat.pos.x;
            dpos.y = ent->frame->mat.pos.y - ent->frame->oldmat.pos.y;
            dpos.z = ent->frame->mat.pos.z - ent->frame->oldmat.pos.z;
            vel = ent->frame->vel;
            dvel = ent->frame->dvel;
        }
        xVec3 scale = zero;
        // Scale and angles come from the model and likewise stay zero without one.
        if (ent->model)
        {
            scale.x = ent->model->Scale[0];
            scale.y = ent->model->Scale[1];
            scale.z = ent->model->Scale[2];
            xMat3x3GetEuler(ent->model->Mat, &ang);
        }
        xprintf("pos:   <%8.3f %8.3f %8.3f>\n", (double)pos.x, (double)pos.y, (double)pos.z);
        xprintf("dpos:  <%8.3f %8.3f %8.3f>\n", (double)dpos.x, (double)dpos.y, (double)dpos.z);
        xprintf("vel:   <%8.3f %8.3f %8.3f>\n", (double)vel.x, (double)vel.y, (double)vel.z);
        xprintf("dvel:  <%8.3f %8.3f %8.3f>\n", (double)dvel.x, (double)dvel.y, (double)dvel.z);
        xprintf("scale: <%8.3f %8.3f %8.3f>\n", (double)scale.x, (double)scale.y, (double)scale.z);
        // Degrees per radian: an angle of 1.5708 prints as 90.0.
        constexpr f32 R2D = 57.29578f;
        xprintf("ang:   <%6.1f   %6.1f   %6.1f  >   Y P R\n", (double)(ang.x * R2D), (double)(ang.y * R2D),
                (double)(ang.z * R2D));
    }
    else
    {
        // One buffer serves the mask lines in turn. Each xprintf must therefore contain no more
        // than one MaskWords call, or the later text would overwrite the earlier.
        char buf[64];
        xprintf("colltype:     %s\n", CollTypeWord(ent->collType));
        xprintf("coll-lev:     %s\n", CollLevWord(ent->collLev));
        xprintf("chkby:        %s\n", MaskWords(buf, sizeof(buf), ent->chkby));
        xprintf("penby:        %s\n", MaskWords(buf, sizeof(buf), ent->penby));
        char shape[128] = "";
        const xBound& b = ent->bound;
        // Spheres print centre and radius, boxes their lower and upper corners. Other bound types
        // leave the text empty.
        if (b.type == k_XBOUNDTYPE_SPHERE)
        {
            std::snprintf(shape, sizeof(shape), "<%.3f %.3f %.3f> %.3f", (double)b.sph.center.x, (double)b.sph.center.y,
                          (double)b.sph.center.z, (double)b.sph.r);
        }
        else if (b.type == k_XBOUNDTYPE_BOX || b.type == k_XBOUNDTYPE_OBB)
        {
            const xBox& box = b.box.box;
            std::snprintf(shape, sizeof(shape), "<%.3f %.3f %.3f> <%.3f %.3f %.3f>", (double)box.lower.x,
                          (double)box.lower.y, (double)box.lower.z, (double)box.upper.x, (double)box.upper.y,
                          (double)box.upper.z);
        }
        xprintf("bound: %s", BoundTypeWord(b.type));
        xprintf("   %s\n", shape);
        if (const xEntCollis* c = ent->collis)
        {
            if (dbg_mode == DM_XENT_COLLA)
            {
                xprintf("chk:        %s\n", MaskWords(buf, sizeof(buf), c->chk));
                xprintf("pen:        %s\n", MaskWords(buf, sizeof(buf), c->pen));
                // Each count is the length of a slot range. xEntCollCheckByGrid gives static and
                // dynamic contacts the same range, so the first two numbers then agree.
                xprintf("hits:       stat:%d", c->stat_eidx - c->stat_sidx);
                xprintf("   dyn:%d", c->dyn_eidx - c->dyn_sidx);
                xprintf("   npc:%d", c->npc_eidx - c->npc_sidx);
                xprintf("   env:%d\n", c->env_eidx - c->env_sidx);
            }
            else
            {
                // Names follow the order of the summary slots, so the loop index serves both
                // tables.
                static const char* const slots[] = {"floor", "ceil", "front", "left", "rear", "right"};
                for (int i = 0; i < k_XCOLLS_IDX_COUNT; i++)
                {
                    const xCollis& k = c->colls[i];
                    if (!(k.flags & k_HIT_IT))
                    {
                        xprintf("no %s", slots[i]);
                        continue;
                    }
                    xprintf("%s-hit", slots[i]);
                    xprintf("   %.3f", (double)k.dist);
                    xprintf(" <%.3f %.3f %.3f>\n", (double)k.hdng.x, (double)k.hdng.y, (double)k.hdng.z);
                    xprintf("%s-oid:  %u", slots[i], k.oid);
                    xVec3 l;
                    l.x = l.y = l.z = 0.0f;
                    if (ent->model)
                    {
                        // Turns the world heading into the model's own axes by projecting it on
                        // each of them. For a model whose at axis is (1, 0, 0), a heading of (1,
                        // 0, 0) gives z = 1: the contact lies along its at axis.
                        const xMat3x3& m = *ent->model->Mat;
                        l.x = xVec3Dot(&k.hdng, &m.right);
                        l.y = xVec3Dot(&k.hdng, &m.up);
                        l.z = xVec3Dot(&k.hdng, &m.at);
                    }
                    xprintf("   lhdng: <%.3f %.3f %.3f>\n", (double)l.x, (double)l.y, (double)l.z);
                    // A contact without an owner is world geometry and has no name to print.
                    if (k.optr)
                    {
                        const xBase* hit = static_cast<const xBase*>(k.optr);
                        xprintf("%s-optr: %d", slots[i], (int)(std::uintptr_t)k.optr);
                        xprintf("   (%s)\n", Name(hit));
                    }
                }
            }
        }
        else
        {
            xprintf("no checking\n");
        }
    }
    xprintf("\nBone : %d / %d\n", sBoneIndex, ent->model ? (int)ent->model->BoneCount : 0);
}

void xEntDebugDraw(const xEnt* ent)
{
    if (!ent->model)
    {
        return;
    }
    xMat4x3 m;
    // The selected bone is looked up on the root model, not further down the chain.
    xModelGetBoneMat(m, *ent->model, (u32)sBoneIndex);
    DrawAxes(m, 1.0f);
    DrawBound(ent);
}

// Draws the debug shapes of one entity. The bound depends on the debug mode or the entity's own
// flags, while the bone and vertex markers depend only on the entity being gEnt_Debug and so
// appear in every mode.
void xEntRender_DebugInfo(xEnt* ent)
{
    const int mode = xDebugModeGet();
    if (mode == DM_COLLISION)
    {
        if (ent->model)
        {
            // Clears the highlight bit alone and leaves the other model flags as they are.
            ent->model->Flags &= u16(~XMODEL_FLAG_HIGHLIGHT);
        }
        DrawBound(ent);
    }
    else if ((ent->moreFlags & XENT_MORE_FLAGS_DRAW_BOUND) ||
             (mode == DM_ENT && (ent->miscflags & XENT_MISC_DEBUG_SELECTED)))
    {
        // An entity with the draw-bound flag is shown whatever the mode; the selected mark counts
        // only on the entity page.
        DrawBound(ent);
    }

    if (ent != gEnt_Debug)
    {
        return;
    }
    // The index may lie beyond this entity's chain, for example after another entity was chosen,
    // so null has to be handled.
    xModelInstance* active = ChainModel(ent, gEnt_ActiveModel);
    if (!active)
    {
        return;
    }
    const xVec3* player = PlayerPos();
    // Checked again here because the global can hold an index meant for a different model.
    if (gEnt_ShowBone >= 0 && gEnt_ShowBone < (s32)active->BoneCount)
    {
        xMat4x3 m;
        xModelGetBoneMat(m, *active, (u32)gEnt_ShowBone);
        // Kept in a global so that the position can be read outside this function; it holds its
        // last value while nothing is shown.
        gEnt_ShowBoneLoc = m.pos;
        xSphere s;
        s.center = m.pos;
        s.r = 0.5f;
        xDrawSetColor(g_NEON_GREEN);
        xDrawSphere2(&s, 12);
        DrawAxes(m, 1.0f);
        // The line to the player helps to find a marker that is far away or hidden.
        if (player)
        {
            xDrawSetColor(MAGENTA);
            xDrawLine(&m.pos, player);
        }
    }
    if (gEnt_ShowVertex >= 0 && gEnt_ShowVertex < VertexCount(active))
    {
        const RpGeometry* geom = RpAtomicGetGeometry(active->Data);
        // Takes the vertices of the first morph target. Bone weights are not applied, so on a
        // posed skinned model the marker shows the unposed vertex.
        const RpMorphTarget* morph = geom ? RpGeometryGetMorphTarget(geom, 0) : nullptr;
        const RwV3d* verts = morph ? RpMorphTargetGetVertices(morph) : nullptr;
        if (verts)
        {
            // Vertices are in model space; place them by the model's root.
            const RwV3d& v = verts[gEnt_ShowVertex];
            const xMat4x3& m = *active->Mat;
            // Weighted sum of the axes plus the position: with right (0, 0, 1) and the other axes
            // left out, a vertex x of 2 moves the point 2 along world z.
            gEnt_ShowVertexLoc.x = v.x * m.right.x + v.y * m.up.x + v.z * m.at.x + m.pos.x;
            gEnt_ShowVertexLoc.y = v.x * m.right.y + v.y * m.up.y + v.z * m.at.y + m.pos.y;
            gEnt_ShowVertexLoc.z = v.x * m.right.z + v.y * m.up.z + v.z * m.at.z + m.pos.z;
            xSphere s;
            s.center = gEnt_ShowVertexLoc;
            s.r = 0.5f;
            xDrawSetColor(RED);
            xDrawSphere2(&s, 12);
            if (player)
            {
                xDrawSetColor(g_YELLOW);
                xDrawLine(&gEnt_ShowVertexLoc, player);
            }
        }
    }
}

// ---------------------------------------------------------------------------
// Model-collision statistics

void xModCollInit()
{
    xDebugModeRegisterCallback(DM_COLLISION, xModCollCB);
    mcrecs = static_cast<xModCollRec*>(xMemAlloc(gActiveHeap, (u32)(XMODCOLL_MAX * sizeof(xModCollRec)), 0, 0, 0,
                                                 __FILE_NAME__, __FUNCTION__, __LINE__));
    num_mcrecs = 0;
    mctime = 0;
    mcmode = 0;
    smcrecsSorted = false;
    // Forgets owners from an earlier run, since their entities may be gone.
    for (xModCollRec& r : smcrecs)
    {
        r.owner = nullptr;
    }
}

void xModCollExit()
{
    mcrecs = nullptr;
    num_mcrecs = 0;
    smcrecsSorted = false;
}

void xModCollAdd(xEnt* xent)
{
    xVALIDATE(xent, );
    xVALIDATE(xent->model, );
    xVALIDATE(xent->model->Data, );
    if (!mcrecs)
    {
        return;
    }
    // One record stands for each distinct model. A second entity with the same atomic raises
    // nusing and keeps the first entity as owner, whose name the page prints.
    for (s32 i = 0; i < num_mcrecs; i++)
    {
        if (SharesAtomic(mcrecs[i].owner, xent))
        {
            mcrecs[i].nusing++;
            return;
        }
    }
    // The limit also protects smcrecs, which has the same capacity and receives a copy of these
    // records.
    if (num_mcrecs >= XMODCOLL_MAX)
    {
        DBprintf(DBML_DBG, "xModCollAdd: couldnt add mcrec %d.\n", num_mcrecs);
        return;
    }
    mcrecs[num_mcrecs++] = {xent, 1, 0, 0, 0.0f};
}

void xModCollAddSample(xEnt* ent, s64 time)
{
    for (s32 i = 0; mcrecs && i < num_mcrecs; i++)
    {
        // Called with the duration of one model test. The time goes to the model's record, so
        // entities sharing a model are measured together.
        if (SharesAtomic(mcrecs[i].owner, ent))
        {
            mcrecs[i].ctime += time;
            mcrecs[i].ltime += time;
        }
    }
    // Added outside the loop, so time spent on models without a record still counts in the total
    // and the printed fractions can sum to less than 1.
    mctime += time;
}

void xModCollCB()
{
    zPad* pad = zPad::GetDebugPad();
    xModCollPage(pad && pad->Pressed(PAD_MODE) ? PAD_MODE : 0);
}

void xModCollPage(u32 pressed)
{
    if (!mcrecs)
    {
        return;
    }
    // The small lower limit avoids dividing by zero before the first sample. A model with 300 out
    // of 1200 gets a fraction of 0.25.
    const f64 total = std::max((f64)mctime, 0.00001);
    for (s32 i = 0; i < num_mcrecs; i++)
    {
        mcrecs[i].frac = (f32)((f64)mcrecs[i].ctime / total);
    }
    // Refilled on every call, so the copy follows removals from mcrecs before the lines below read
    // the owners.
    std::memcpy(smcrecs, mcrecs, sizeof(xModCollRec) * (size_t)num_mcrecs);
    // Sums the users over the records: ten entities spread over three models print as 10 and 3.
    s32 models = 0;
    for (s32 i = 0; i < num_mcrecs; i++)
    {
        models += (s32)mcrecs[i].nusing;
    }
    xprintf("no.xents = %d   no.uniq.models = %d\n", models, num_mcrecs);

    auto line = [](const xModCollRec& r, bool live) {
        const unsigned addr = (unsigned)(std::uintptr_t)(r.owner->model ? r.owner->model->Data : nullptr);
        if (live)
        {
            xprintf("0x%08x %3d %6dK %7d %6f %s\n", addr, (int)r.nusing, (int)(r.ctime / 1024), (int)r.ltime,
                    (double)r.frac, Name(r.owner));
        }
        else
        {
            xprintf("0x%08x %3d %6dK %7d %6.4f %s\n", addr, (int)r.nusing, (int)(r.ctime / 1024), (int)r.ltime,
                    (double)r.frac, Name(r.owner));
        }
    };
    if (mcmode == 1 || mcmode == 2)
    {
        const bool live = mcmode == 2;
        // Largest time first. The live list falls back to cumulative time on a tie, and the stable
        // sort keeps records that are still equal in their registration order.
        std::stable_sort(smcrecs, smcrecs + num_mcrecs, [live](const xModCollRec& a, const xModCollRec& b) {
            if (live && a.ltime != b.ltime)
            {
                return a.ltime > b.ltime;
            }
            return a.ctime > b.ctime;
        });
        smcrecsSorted = num_mcrecs > 0;
        xprintf(live ? "\nsort by ltime,ctime (live time)\n" : "\nsort by ctime (cumulative time)\n");
        xprintf("model-addr  no  ctime  ltime   frac   xent-name\n");
        // Prints the ten most expensive models at most.
        for (s32 i = 0; i < num_mcrecs && i < 10; i++)
        {
            line(smcrecs[i], live);
        }
    }
    // Handled after printing, so this call still shows the old mode and the new one appears on the
    // next.
    if (pressed & PAD_MODE)
    {
        mcmode = (mcmode + 1) % 3;
        for (s32 i = 0; i < num_mcrecs; i++)
        {
            // Restarts the live times on each mode change; the cumulative times are kept.
            mcrecs[i].ltime = 0;
        }
    }
}

RpAtomic* xModCollTopAtomic()
{
    // Null until a list has been sorted, and also when the entity that owned the first record has
    // been removed.
    if (!smcrecsSorted || !smcrecs[0].owner || !smcrecs[0].owner->model)
    {
        return nullptr;
    }
    return smcrecs[0].owner->model->Data;
}

// ---------------------------------------------------------------------------
// Tweak-menu callbacks

void on_select_debug_me(xEnt* this_ent)
{
    gEnt_Debug = this_ent;
}

void on_change_active_model(xEnt* this_ent)
{
    xASSERTMSG(this_ent != nullptr, "this_ent != 0");
    if (!this_ent)
    {
        return;
    }
    const s32 n = ChainLength(this_ent);
    // The empty chain is handled apart because std::clamp requires the upper limit to be no less
    // than the lower, and n - 1 would be -1.
    gEnt_ActiveModel = n <= 0 ? 0 : std::clamp(gEnt_ActiveModel, 0, n - 1);
}

void on_change_show_vertex(xEnt* this_ent)
{
    xASSERTMSG(this_ent != nullptr, "this_ent != 0");
    if (!this_ent)
    {
        return;
    }
    // Depends on gEnt_ActiveModel, because the vertex limit is that of the chosen model in the
    // chain.
    const s32 n = VertexCount(ChainModel(this_ent, gEnt_ActiveModel));
    // A model with 100 vertices allows up to 99. With no vertices the upper limit is -1 too, which
    // turns the marker off.
    gEnt_ShowVertex = std::clamp(gEnt_ShowVertex, -1, n - 1);
}

// ---------------------------------------------------------------------------
// Event-log page

void zEventDebugModeKeystroke()
{
}

void zEventDebugModeCB()
{
    DBprintf(DBML_DISP, "#[Down] - Toggle Usage Display\n");
    if (g_dbdisp_showusage)
    {
        static const char* const usage[] = {"###[Up] - Toggle Event Output to Log\n",
                                            "#[Left] - <unused>\n",
                                            "[Right] - <unused>\n",
                                            "####Tri - <unused>\n",
                                            "######O - <unused>\n",
                                            "######X - <unused>\n",
                                            "#####R1 - *reserved* Next Debug Mode\n",
                                            "#####R2 - <unused>\n",
                                            "#####L1 - *reserved* Previous Debug Mode\n",
                                            "#####L2 - <unused>\n",
                                            "#Select - *reserved* Restart Scene\n",
                                            "##Start - *reserved* Hide DBMode Text\n"};
        for (const char* u : usage)
        {
            // Goes through %s, so a percent sign in the text is not read as a format; the log
            // lines below are printed the same way.
            DBprintf(DBML_DISP, "%s", u);
        }
    }
    DBprintf(DBML_DISP, "#Event Logging: [%s]\n", g_dbdisp_stdlog ? "Enabled" : "Disabled");
    zEventDebugModeKeystroke();
    for (int i = 0; i < k_ZEVENT_LOG_LINES; i++)
    {
        // Prints the whole buffer in index order, whether or not logging is enabled.
        DBprintf(DBML_DISP, "%s", zEventLogBuf[i]);
    }
}
#endif

// ---------------------------------------------------------------------------
// Collision-work counters

void xEntDebugUpdate()
{
#ifdef X_DEBUG
    // Each call counts as one update. Nothing is reset here, so the ratios are averages over the
    // run and not values for the current frame.
    xent_nupdates++;
    // Converted to float before dividing, since dividing the integer counters would cut off the
    // fraction.
    const f32 upd = (f32)xent_nupdates;
    const f32 ec = (f32)xent_nentcoll;
    const f32 ee = (f32)xent_entent_nchks;
    const f32 qcr = (f32)xent_nqcrejects;
    // For example, 500 entity tests over 100 updates give 5 tests per update; with 200 collision
    // steps, the ratio per step is 2.5.
    xent_ee_per_upd = ee / upd;
    xent_ec_per_upd = ec / upd;
    xent_ee_per_ec = ee / ec;
    xent_qcr_per_upd = qcr / upd;
    xent_qcr_per_ec = qcr / ec;
    xent_qcr_per_ee = qcr / ee;
#endif
}
