/*
 * Turns particle system assets into running systems and drives them every frame. On loading,
 * xParSysAssetRead brings the bytes into host order and repairs bad values in place; xParSysInit
 * then copies the commands and builds a registered group, and xParSysSetup links parent and
 * texture once the scene's objects can be found. xParSysUpdate runs the parents' commands and then
 * the system's own on the group, ages the particles, and submits sprites to the particle tank
 * pool. Sprites that do not use the pool are drawn later through the group's draw function.
 */
#include "xParSys.h"

#include "RwCamera.h"
#include "RwRenderState.h"
#include "iParMgr.h"
#include "xCamScreen.h"
#include "xDebug.h"
#include "xDebugTweak.h"
#include "xEvent.h"
#include "xFXHighDynamicRange.h"
#include "xGlobals.h"
#include "xMath3.h"
#include "xMemMgr.h"
#include "xMemMgrUsageTracker.h"
#include "xParCmdRecords.h"
#include "xPTankPool.h"
#include "xpkrschema.h"
#include "xstransvc.h"
#include "zBase.h"
#include "zGameCalls.h"

#include <cmath>
#include <cstring>

namespace
{
void render_par_sprite(void* data, xParGroup* g);

struct xParSysInfo
{
    s32 type;
    xParGroupRenderFunc func;
};

// Looked up by position, so the order of the entries must follow the asset's renderFunc numbers;
// the type field repeats the index and is not read for the lookup.
const xParSysInfo sParSysInfo[eParSysRenderFuncCount] = {
    {0, render_par_sprite},
    {1, iParMgrRenderParSys_Streak},
    {2, iParMgrRenderParSys_Flat},
    {3, iParMgrRenderParSys_Static},
    {4, iParMgrRenderParSys_Ground},
    {5, iParMgrRenderParSys_QuadStreak},
    {6, iParMgrRenderParSys_InvStreak},
};

// Asset index i is the kit's blend function i + 1.
const u32 sBlendTable[k_XPARSYS_BLEND_COUNT] = {
    rwBLENDZERO,      rwBLENDONE,          rwBLENDSRCCOLOR,  rwBLENDINVSRCCOLOR,  rwBLENDSRCALPHA,   rwBLENDINVSRCALPHA,
    rwBLENDDESTALPHA, rwBLENDINVDESTALPHA, rwBLENDDESTCOLOR, rwBLENDINVDESTCOLOR, rwBLENDSRCALPHASAT};

// 0 follows each asset's k_XPARSYS_PTANK flag, 1 sends no sprites to the tank, 2 sends all of
// them.
s32 sPTankMode = 2;

// Sprite pivot offsets of the frame: half the camera's right and up axes.
xVec3 sHalfRight{0.5f, 0.0f, 0.0f};
xVec3 sHalfUp{0.0f, 0.5f, 0.0f};

// Longest parent chain walked; a longer one is taken for a cycle.
constexpr s32 k_PARENT_DEPTH_MAX = 32;

const char* sPTankModeLabels[] = {"Default", "None", "All"};
const s32 sPTankModeValues[] = {0, 1, 2};

bool using_ptank_render(const xParSysAsset& a)
{
    static bool registered = false;
    if (!registered)
    {
        registered = true;
        // The literal is split after \x01 because a hex escape swallows every hex digit that
        // follows, and the D, e and b of "Debug" are hex digits.
        xDebugAddSelectTweak("Particle Emitters|\x01"
                             "Debug|PTank Render Mode",
                             &sPTankMode, sPTankModeLabels, sPTankModeValues, 3, nullptr, nullptr, 2);
    }
    return sPTankMode == 2 || (sPTankMode == 0 && (a.parFlags & k_XPARSYS_PTANK));
}

// Draws only what par_sprite_update passed over; both ask using_ptank_render, so a sprite system
// is not drawn by both paths.
void render_par_sprite(void* data, xParGroup* g)
{
    const xParSys* s = static_cast<const xParSys*>(data);
    if (s && s->tasset && !using_ptank_render(*s->tasset))
    {
        iParMgrRenderParSys_Sprite(data, g);
    }
}

// Without a camera matrix the offsets of the last frame stay in force, or the axis-aligned
// starting values if there has been none.
void par_sprite_begin()
{
    const xMat4x3* m = zCamGetMatrix();
    if (m)
    {
        sHalfRight = xVec3{m->right.x * 0.5f, m->right.y * 0.5f, m->right.z * 0.5f};
        sHalfUp = xVec3{m->up.x * 0.5f, m->up.y * 0.5f, m->up.z * 0.5f};
    }
}

bool InView(const RwCamera* cam, const xVec3& c, f32 r)
{
    // With no camera to test against, nothing is culled.
    if (!cam)
    {
        return true;
    }
    RwSphere s;
    s.center = RwV3d{c.x, c.y, c.z};
    s.radius = r;
    return RwCameraFrustumTestSphere(cam, &s) != rwSPHEREOUTSIDE;
}

// Fills one pool batch with the group's visible particles and flushes it. The system's tasset must
// not be null.
void par_sprite_update(xParSys& s, xParGroup& g)
{
    const xParSysAsset& a = *s.tasset;
    if (!using_ptank_render(a))
    {
        return;
    }
    // The flags shift the quad's centre by half its size along the camera axes. With PIVOT_LEFT, a
    // right axis of (1, 0, 0) and size 4, off.x is 0.5 and the centre moves 2 units along x. Left
    // wins over right and top over bottom if both are set; with none, the quad is centred on the
    // particle.
    xVec3 h{0.0f, 0.0f, 0.0f};
    if (a.parFlags & k_XPARSYS_PIVOT_LEFT)
    {
        h = sHalfRight;
    }
    else if (a.parFlags & k_XPARSYS_PIVOT_RIGHT)
    {
        h = xVec3{-sHalfRight.x, -sHalfRight.y, -sHalfRight.z};
    }
    xVec3 v{0.0f, 0.0f, 0.0f};
    if (a.parFlags & k_XPARSYS_PIVOT_TOP)
    {
        v = xVec3{-sHalfUp.x, -sHalfUp.y, -sHalfUp.z};
    }
    else if (a.parFlags & k_XPARSYS_PIVOT_BOTTOM)
    {
        v = sHalfUp;
    }
    const xVec3 off{h.x + v.x, h.y + v.y, h.z + v.z};

    ptank_pool__pos_color_size_uv2 pool{};
    // The remainder keeps the index inside the table even for an asset that did not pass through
    // xParSysAssetValidate.
    pool.rs = ptank_pool::render_state{s.txtr_particle, sBlendTable[a.renderSrcBlendMode % k_XPARSYS_BLEND_COUNT],
                                       sBlendTable[a.renderDstBlendMode % k_XPARSYS_BLEND_COUNT], 0};
    pool.order_group = 0;
    pool.order_index = 0;
    pool.reset();
    // Beyond choosing the path in mode 0, the flag also asks for ordered drawing by asset
    // priority. In mode 2, systems without it come through here too, but unordered.
    if (a.parFlags & k_XPARSYS_PTANK)
    {
        pool.rs.flags |= ptank_pool::FLAG_ORDERED;
        pool.order_group = k_XPARSYS_ORDER_GROUP;
        pool.order_index = a.priority;
    }
    // Lowest alpha a particle may be drawn with. For bright systems it follows the background
    // glow: at a glow of 40, an alpha of 10 is raised to 40 while 200 stays. Otherwise it is 0 and
    // changes nothing.
    u8 floor = 0;
    if (a.parFlags & k_XPARSYS_BRIGHT)
    {
        pool.rs.flags |= ptank_pool::FLAG_BRIGHT;
        floor = u8(xFXHighDynamicRangeGetBackgroundGlow() & 0xFF);
    }
    const RwCamera* cam = (xglobals && xglobals->screen) ? xglobals->screen->icam : nullptr;
    const xParCmdTex* tex = g.m_cmdTex;
    for (xPar* p = g.m_root; p; p = p->m_next)
    {
        // Tested before pool.next(), so a culled particle takes up no entry.
        if (!InView(cam, p->m_pos, p->m_size))
        {
            continue;
        }
        pool.next();
        // When the pool has no further entry, the remaining particles are left out for this frame
        // and those already written are still flushed.
        if (!pool.valid())
        {
            break;
        }
        *pool.pos =
            xVec3{p->m_pos.x + p->m_size * off.x, p->m_pos.y + p->m_size * off.y, p->m_pos.z + p->m_size * off.z};
        *pool.color = xColor_tag{p->m_c[0], p->m_c[1], p->m_c[2], p->m_c[3] > floor ? p->m_c[3] : floor};
        *pool.size = xVec2{p->m_size, p->m_size};
        if (tex)
        {
            const f32 i = f32(p->m_texIdx[0]);
            const f32 j = f32(p->m_texIdx[1]);
            // Corners of cell (i, j) in the texture grid. With x1 at 0 and cells 0.25 wide, column
            // 2 spans 0.5 to 0.75. A group without a grid uses the whole texture.
            pool.uv[0] = xVec2{tex->x1 + i * tex->unit_width, tex->y1 + j * tex->unit_height};
            pool.uv[1] = xVec2{tex->x1 + (i + 1.0f) * tex->unit_width, tex->y1 + (j + 1.0f) * tex->unit_height};
        }
        else
        {
            pool.uv[0] = xVec2{0.0f, 0.0f};
            pool.uv[1] = xVec2{1.0f, 1.0f};
        }
    }
    pool.flush();
}

// Runs s's commands in list order on g, which need not be s's own group: UpdateR passes a child's
// group through its parents' commands. Types without an update function are skipped.
void RunCommands(xParSys* s, xParGroup* g, f32 dt)
{
    for (u32 i = 0; i < s->cmdCount; i++)
    {
        xParCmd* c = &s->cmd[i];
        if (!c->tasset)
        {
            continue;
        }
        if (xParCmdUpdateFunc f = xParCmdGetUpdateFunc(c->tasset->type))
        {
            f(c, g, dt);
        }
    }
}

// Recurses to the topmost parent before running anything, so commands apply from ancestor to
// descendant, all on the same group g. If A is the parent of B and B of C, updating C runs A's,
// then B's, then C's commands. A system whose own group is switched off adds nothing, but its
// ancestors still do.
void UpdateR(xParSys* s, xParGroup* g, f32 dt, s32 depth)
{
    xASSERTMSG(s, "s");
    xASSERTMSG(g, "g");
    if (!s || !g)
    {
        return;
    }
    xASSERTMSG(s != s->parent, "Particle system has itself as a parent!");
    // Bounds the recursion should a cycle be present: depth starts at 0, so 33 systems at most are
    // visited.
    if (s->parent && s->parent != s && depth < k_PARENT_DEPTH_MAX)
    {
        UpdateR(s->parent, g, dt, depth + 1);
    }
    xASSERTMSG(s->group, "s->group");
    if (s->group && s->group->m_active)
    {
        RunCommands(s, g, dt);
    }
}

// Big-endian words of package bytes.
u32 ReadBE32(const u8* p)
{
    // Built byte by byte, so neither the alignment of p nor the host's byte order matters: 00 00
    // 00 0C gives 12. Each byte is widened before shifting to keep the top one out of a signed
    // int's sign bit.
    return (u32(p[0]) << 24) | (u32(p[1]) << 16) | (u32(p[2]) << 8) | u32(p[3]);
}

// The steps must follow the field order and widths of xParSysAsset exactly. The eight single bytes
// need no swapping but are listed so that the fields after them are found at the right offset.
const xPKRSchemaStep sParsHeadSchema[] = {xPKRS_BaseHead(), xPKRS_U32(3), xPKRS_U8(8), xPKRS_U32(2), xPKRS_End()};
const xPKRSchemaStep sLinkSchema[] = {xPKRS_U16(2), xPKRS_U32(7), xPKRS_End()};

// Swaps the command records and links of a 'PARS' whose head is already
// in host order; stops at the first record that does not fit.
void SwapBody(xParSysAsset* a, u32 size)
{
    u8* base = reinterpret_cast<u8*>(a);
    u32 at = sizeof(xParSysAsset);
    // Comparing against what is left, rather than adding first, keeps a huge cmdSize from wrapping
    // around. The subtraction relies on size covering the head, which xParSysAssetSwap checks.
    const u32 cmdEnd = (a->cmdSize <= size - at) ? at + a->cmdSize : size;
    for (u32 i = 0; i < a->cmdCount && at + 4 <= cmdEnd; i++)
    {
        // The type is read while still big-endian, because it decides both the record's size and
        // the layout used to swap it.
        const u32 type = ReadBE32(base + at);
        const u32 rsize = xParCmdAssetSize(type);
        if (rsize == 0 || rsize > cmdEnd - at)
        {
            // Its type word in host order, for the report.
            std::memcpy(base + at, &type, sizeof(type));
            break;
        }
        xPKRSchemaSwapWith(xParCmdLayout(type), base + at, s32(rsize));
        at += rsize;
    }
    if (a->cmdSize <= size - sizeof(xParSysAsset))
    {
        // Links are located from cmdSize, not from where the command walk ended, so a record that
        // stopped the walk does not shift them.
        u32 l = sizeof(xParSysAsset) + a->cmdSize;
        for (u32 i = 0; i < a->base.linkCount && l + k_XBASE_LINK_SIZE <= size; i++, l += k_XBASE_LINK_SIZE)
        {
            xPKRSchemaSwapWith(sLinkSchema, base + l, s32(k_XBASE_LINK_SIZE));
        }
    }
}
} // namespace

void xParSysSetPTankRenderMode(s32 mode)
{
    sPTankMode = mode;
}

s32 xParSysGetPTankRenderMode()
{
    return sPTankMode;
}

void xParCmdTexInit(xParCmdTex* cmd)
{
    xASSERTMSG(cmd->cols > 0, "cmd->cols > 0");
    xASSERTMSG(cmd->rows > 0, "cmd->rows > 0");
    xASSERTMSG(cmd->rows <= 16, "cmd->rows <= 16");
    xASSERTMSG(cmd->cols <= 16, "cmd->cols <= 16");
    // Held to the grid the cells can have, so no division by zero and no
    // cell count past a byte.
    cmd->rows = cmd->rows < 1 ? 1 : (cmd->rows > 16 ? 16 : cmd->rows);
    cmd->cols = cmd->cols < 1 ? 1 : (cmd->cols > 16 ? 16 : cmd->cols);
    cmd->unit_count = u8(cmd->rows * cmd->cols);
    // Cell size in texture units: x1 at 0, x2 at 1 and 8 columns give 0.125. It has to follow the
    // clamping, which keeps the divisors above 0.
    cmd->unit_width = (cmd->x2 - cmd->x1) / f32(cmd->cols);
    cmd->unit_height = (cmd->y2 - cmd->y1) / f32(cmd->rows);
}

xParGroupRenderFunc xParSysGetRenderFunction(s32 which)
{
    xASSERTMSG((which >= 0) && (which < eParSysRenderFuncCount), "(which >= 0) && (which < eParSysRenderFuncCount)");
    // Repeats the assertion's test so that a bad index yields null where assertions are compiled
    // out.
    if (which < 0 || which >= eParSysRenderFuncCount)
    {
        return nullptr;
    }
    return sParSysInfo[which].func;
}

void xParSysInit(void* obj, void* asset)
{
    // A cast from void applies no base-class adjustment, so obj must have been an xBase pointer to
    // begin with.
    xParSysInit(static_cast<xBase*>(obj), static_cast<xParSysAsset*>(asset));
}

// Expects an asset already in host order and checked by xParSysAssetValidate. The asset itself is
// kept by pointer and must outlive the system, while its command records are copied.
void xParSysInit(xBase* b, xParSysAsset* asset)
{
    xASSERT(b);
    xASSERT(asset);
    if (!b || !asset)
    {
        return;
    }
    xParSys* t = static_cast<xParSys*>(b);
    xBaseInit(t, &asset->base);
    t->eventFunc = xParSysEventCB;
    t->tasset = asset;
    // The links lie directly behind the command records, hence the offset of head plus cmdSize.
    t->link = xBaseAssetLinks(asset, sizeof(xParSysAsset) + asset->cmdSize);
    t->visible = u8(asset->parFlags & k_XPARSYS_VISIBLE);
    t->cmdCount = asset->cmdCount;
    t->parent = nullptr;
    t->txtr_particle = nullptr;

    // Small systems still get k_XPARSYS_MIN_CMDS slots; those the asset does not fill are given
    // neutral records below.
    const u32 slots = t->cmdCount > k_XPARSYS_MIN_CMDS ? t->cmdCount : k_XPARSYS_MIN_CMDS;
    t->cmd = static_cast<xParCmd*>(xMemAlloc(gActiveHeap, slots * u32(sizeof(xParCmd)), 0, eMemMgrTag_Particle,
                                             asset->base.id, __FILE_NAME__, __func__, __LINE__));
    t->cmd_buffer =
        static_cast<xParCmdAny*>(xMemAlloc(gActiveHeap, slots * u32(sizeof(xParCmdAny)), 0, eMemMgrTag_Particle,
                                           asset->base.id, __FILE_NAME__, __func__, __LINE__));
    std::memset(t->cmd, 0, slots * sizeof(xParCmd));
    std::memset(t->cmd_buffer, 0, slots * sizeof(xParCmdAny));

    const u8* rec = xParSysAssetCommands(asset);
    for (u32 i = 0; i < t->cmdCount; i++)
    {
        const u32 size = xParCmdGetSize(reinterpret_cast<const xParCmdAsset*>(rec)->type);
        if (size == 0)
        {
            // The read hook drops lists it cannot walk; an unknown type
            // here ends the list.
            t->cmdCount = i;
            break;
        }
        // The copy is cut to what a slot can hold, while rec moves on by the record's full size.
        // Working on copies also means that xParCmdTexInit later changes the slot and not the
        // asset.
        std::memcpy(&t->cmd_buffer[i], rec, size < k_XPARCMD_ANY_SIZE ? size : k_XPARCMD_ANY_SIZE);
        t->cmd[i].flag = 1;
        t->cmd[i].tasset = &t->cmd_buffer[i].head;
        rec += size;
    }
    // Starts at the count left by the loop above, which may have been lowered. These fillers have
    // flag 0 and lie past cmdCount, so RunCommands does not reach them.
    for (u32 i = t->cmdCount; i < k_XPARSYS_MIN_CMDS; i++)
    {
        xParCmdAsset* h = &t->cmd_buffer[i].head;
        h->type = 0;
        h->enabled = 1;
        h->mode = 0;
        t->cmd[i].flag = 0;
        t->cmd[i].tasset = h; // its vector after the head is zero already
    }

    t->group = static_cast<xParGroup*>(xMemAlloc(gActiveHeap, u32(sizeof(xParGroup)), 0, eMemMgrTag_Particle,
                                                 asset->base.id, __FILE_NAME__, __func__, __LINE__));
    xASSERTMSG(t->group, "t->group");
    if (!t->group)
    {
        return;
    }
    std::memset(t->group, 0, sizeof(xParGroup));
    // Has to come before the setters, because it writes the group's priority, flags and visibility
    // afresh.
    xParGroupInit(t->group);
    xParGroupSetPriority(t->group, asset->priority);
    xParGroupRegister(t->group);
    xParGroupSetAging(t->group, !(asset->parFlags & k_XPARSYS_NO_AGING));
    xParGroupSetVisibility(t->group, t->visible);
    xParGroupSetBack2Life(t->group, !(asset->parFlags & k_XPARSYS_NO_BACK2LIFE));

    for (u32 i = 0; i < t->cmdCount; i++)
    {
        // The first record of type 12 serves as the group's texture grid and later ones are
        // ignored. m_cmdTex points into cmd_buffer, so that buffer must live as long as the group.
        if (t->cmd[i].tasset->type == 12)
        {
            t->group->m_cmdTex = reinterpret_cast<xParCmdTex*>(t->cmd[i].tasset);
            xParCmdTexInit(t->group->m_cmdTex);
            break;
        }
    }
    t->group->draw = xParSysGetRenderFunction(asset->renderFunc);
}

// Resolves the asset's ids into pointers, so it must run after xParSysInit, which clears both, and
// once the parent can be found in the scene. An id of 0 means none; a failed lookup is reported
// and leaves null.
void xParSysSetup(xParSys* sys)
{
    if (!sys || !sys->tasset)
    {
        return;
    }
    if (sys->tasset->parentParSysID)
    {
        xBase* p = zSceneFindObject(sys->tasset->parentParSysID);
        // The type is checked before the cast, since the id could name any kind of scene object.
        sys->parent = (p && p->baseType == eBaseTypeParticleSystem) ? static_cast<xParSys*>(p) : nullptr;
        if (p && !sys->parent)
        {
            iParMgrReport("particle system 0x%08X: parent 0x%08X is no particle system\n", sys->id,
                          sys->tasset->parentParSysID);
        }
        else if (!p)
        {
            iParMgrReport("particle system 0x%08X: parent 0x%08X not found: none\n", sys->id,
                          sys->tasset->parentParSysID);
        }
        // A chain that comes back to this system, or runs longer than any
        // real one, is a cycle: the link closing it is cut.
        const xParSys* s = sys->parent;
        // If A names B and B names A, setting up A first finds B still without a parent and keeps
        // the link. Setting up B then walks from A back to B and cuts B's link, leaving A under B.
        for (s32 n = 0; s; n++)
        {
            if (s == sys || n >= k_PARENT_DEPTH_MAX)
            {
                iParMgrReport("particle system 0x%08X: parent cycle cut\n", sys->id);
                sys->parent = nullptr;
                break;
            }
            s = s->parent;
        }
    }
    sys->txtr_particle =
        sys->tasset->textureID ? static_cast<RwTexture*>(xSTFindAsset(sys->tasset->textureID)) : nullptr;
    if (sys->tasset->textureID && !sys->txtr_particle)
    {
        iParMgrReport("particle system 0x%08X: texture 0x%08X not found: drawn without\n", sys->id,
                      sys->tasset->textureID);
    }
}

// Empties the group and restores visibility, aging and back-to-life from the asset's flags. The
// group's m_active is left alone, so a system switched off stays off.
void xParSysReset(xParSys* sys)
{
    xASSERTMSG(sys, "t");
    if (!sys)
    {
        return;
    }
    xASSERTMSG(sys->tasset, "t->tasset");
    if (!sys->tasset)
    {
        return;
    }
    xBaseReset(sys, &sys->tasset->base);
    if (sys->group)
    {
        xParGroupKillAllParticles(sys->group);
        sys->visible = u8(sys->tasset->parFlags & k_XPARSYS_VISIBLE);
        xParGroupSetAging(sys->group, !(sys->tasset->parFlags & k_XPARSYS_NO_AGING));
        xParGroupSetVisibility(sys->group, sys->visible);
        xParGroupSetBack2Life(sys->group, !(sys->tasset->parFlags & k_XPARSYS_NO_BACK2LIFE));
    }
}

void xParSysExit(xBase* b, zScene*, void*)
{
    xParSysExit(static_cast<xParSys*>(b));
}

void xParSysExit(xParSys* sys)
{
    xASSERTMSG(sys, "t");
    if (sys && sys->group)
    {
        // Shared particles must go back to the pool before the group is forgotten. Leaving the
        // registry then keeps other groups from looking into it; the memory itself is not released
        // here.
        xParGroupKillAllParticles(sys->group);
        xParGroupUnregister(sys->group);
    }
}

// Returns 1 for every event, including those it does not handle. The visible flag is held both in
// the system and in its group, so the two are changed together.
s32 xParSysEventCB(xBase*, xBase* to, u32 toEvent, const f32*, xBase*, u32)
{
    xASSERTMSG(to, "to");
    if (!to)
    {
        return 1;
    }
    xParSys* t = static_cast<xParSys*>(to);
    switch (toEvent)
    {
    case eEventVisible:
        t->visible = 1;
        if (t->group)
        {
            xParGroupSetVisibility(t->group, 1);
        }
        break;
    case eEventInvisible:
        t->visible = 0;
        if (t->group)
        {
            xParGroupSetVisibility(t->group, 0);
        }
        break;
    case eEventDebugReset:
    case eEventReset:
        xParSysReset(t);
        break;
    case eEventOn:
        if (t->group)
        {
            xParGroupSetActive(t->group, 1);
        }
        break;
    case eEventOff:
        if (t->group)
        {
            // Switching off stops the commands only: xParSysUpdate goes on animating the group, so
            // particles already alive live out their time.
            xParGroupSetActive(t->group, 0);
        }
        break;
    default:
        break;
    }
    return 1;
}

void xParGroupUpdate(xParSys* s, xParGroup* g, f32 dt)
{
    if (s && g)
    {
        RunCommands(s, g, dt);
    }
}

void xParGroupUpdateR(xParSys* s, xParGroup* g, f32 dt)
{
    // Depth counting starts here, so outside callers cannot use up part of the limit.
    UpdateR(s, g, dt, 0);
}

void xParSysUpdate(xBase* b, xScene*, f32 dt)
{
    xParSys* s = static_cast<xParSys*>(b);
    if (!s || !s->tasset || !s->group)
    {
        return;
    }
    const bool sprite = s->tasset->renderFunc == 0;
    if (sprite)
    {
        // The pivot offsets are refreshed before any group is submitted, as par_sprite_update
        // reads them.
        par_sprite_begin();
    }
    for (xParGroup* g = s->group; g; g = g->m_next)
    {
        if (g->m_active)
        {
            // Parents' commands run even on an empty group, the system's own only while m_alive is
            // set. The flag is read afterwards, so a particle added by a parent's command lets the
            // system's own commands run in the same frame.
            if (s->parent)
            {
                xParGroupUpdateR(s->parent, g, dt);
            }
            if (g->m_alive)
            {
                xParGroupUpdate(s, g, dt);
            }
        }
        // Outside the m_active test, so an inactive group still ages. Coming after the commands,
        // it applies the colour and size speeds they set within the same frame.
        xParGroupAnimate(g, dt);
        // Tested after aging, which may have killed the last particle.
        if (g->m_root && sprite)
        {
            par_sprite_update(*s, *g);
        }
    }
}

// Repairs the asset in place, reports each kind of problem, and returns false if anything had to
// be changed. It expects host order and a size that covers the head, since body would wrap around
// otherwise. Structural damage to the command list drops all commands, whereas a bad value inside
// a record is only set to 0.
bool xParSysAssetValidate(xParSysAsset* a, u32 size)
{
    bool ok = true;
    const u32 id = a->base.id;
    const u32 body = size - u32(sizeof(xParSysAsset));
    if (a->cmdSize > body)
    {
        iParMgrReport("particle system 0x%08X: commands (%u bytes) run past the asset's end: no commands\n", id,
                      a->cmdSize);
        a->cmdCount = 0;
        a->cmdSize = 0;
        // With cmdSize unusable, the place where the links begin is unknown too, so they go as
        // well.
        a->base.linkCount = 0;
        return false;
    }
    const u8* rec = xParSysAssetCommands(a);
    u32 at = 0;
    for (u32 i = 0; i < a->cmdCount; i++)
    {
        // With fewer than 4 bytes left there is no type to read; ~0u stands in and fails the range
        // test below. at never passes cmdSize, because each record is checked against the
        // remainder before it is added.
        const u32 type = at + 4 <= a->cmdSize ? reinterpret_cast<const xParCmdAsset*>(rec + at)->type : ~0u;
        const u32 rsize = xParCmdAssetSize(type);
        if (type >= eParCmdCount || rsize > a->cmdSize - at)
        {
            if (type >= eParCmdCount && at + 4 <= a->cmdSize)
            {
                iParMgrReport("particle system 0x%08X: command %u has unknown type %u: no commands\n", id, i, type);
            }
            else
            {
                iParMgrReport("particle system 0x%08X: command %u runs past the command size: no commands\n", id, i);
            }
            // Only the count is cleared: cmdSize stays, because the links are still found behind
            // that many bytes.
            a->cmdCount = 0;
            ok = false;
            break;
        }
        at += rsize;
    }
    // The records must fill cmdSize exactly: two of 16 and 32 bytes need 48, and 52 would be
    // refused.
    if (ok && at != a->cmdSize)
    {
        iParMgrReport("particle system 0x%08X: command records take %u bytes, not %u: no commands\n", id, at,
                      a->cmdSize);
        a->cmdCount = 0;
        ok = false;
    }
    // The commands' numbers and choices, by the fields each type has.
    if (ok)
    {
        u8* cmd = const_cast<u8*>(rec);
        u32 bad = 0;
        for (u32 i = 0; i < a->cmdCount; i++)
        {
            const u32 type = reinterpret_cast<const xParCmdAsset*>(cmd)->type;
            const u32 rsize = xParCmdAssetSize(type);
            u32 n = 0;
            const xParCmdField* fields = xParCmdFields(type, n);
            for (u32 f = 0; f < n; f++)
            {
                const xParCmdField& d = fields[f];
                const u32 words = d.kind == k_XPARCMD_FIELD_VEC ? 3 : 1;
                // A vector takes 12 bytes, the byte kinds 1 and the rest 4. A field that would
                // reach past its record is skipped.
                const u32 width = (d.kind == k_XPARCMD_FIELD_SELECT_U8 || d.kind == k_XPARCMD_FIELD_U8) ? 1 : 4 * words;
                if (d.offset + width > rsize)
                {
                    continue;
                }
                u8* at = cmd + d.offset;
                if (d.kind == k_XPARCMD_FIELD_F32 || d.kind == k_XPARCMD_FIELD_VEC)
                {
                    for (u32 w = 0; w < words; w++)
                    {
                        f32 v;
                        // Copied out and back rather than read through a cast pointer, so the
                        // field's alignment does not matter.
                        std::memcpy(&v, at + 4 * w, 4);
                        if (!std::isfinite(v))
                        {
                            v = 0.0f;
                            std::memcpy(at + 4 * w, &v, 4);
                            bad++;
                        }
                    }
                }
                else if (d.kind == k_XPARCMD_FIELD_SELECT_U8 && *at >= d.label_count)
                {
                    *at = 0;
                    bad++;
                }
                else if (d.kind == k_XPARCMD_FIELD_SELECT_S32)
                {
                    s32 v;
                    std::memcpy(&v, at, 4);
                    // With 3 labels the valid choices are 0 to 2, so -1 and 3 both become 0. The
                    // byte-sized choice above needs only the upper test.
                    if (v < 0 || v >= s32(d.label_count))
                    {
                        v = 0;
                        std::memcpy(at, &v, 4);
                        bad++;
                    }
                }
            }
            cmd += rsize;
        }
        if (bad)
        {
            // One report covers all the values replaced in this asset, and the commands themselves
            // are kept.
            const char* name = xSTAssetName(id);
            iParMgrReport("particle system 0x%08X '%s': %u command values are not numbers or not a choice of "
                          "theirs: 0\n",
                          id, name ? name : "", bad);
            ok = false;
        }
    }
    if (a->parFlags & ~k_XPARSYS_FLAGS)
    {
        const char* name = xSTAssetName(id);
        iParMgrReport("particle system 0x%08X '%s': flags 0x%08X the format does not have: cleared\n", id,
                      name ? name : "", a->parFlags);
        a->parFlags &= k_XPARSYS_FLAGS;
        ok = false;
    }
    // Texture grids are held to 1 .. 16 when the system is built.
    if (u64(a->base.linkCount) * k_XBASE_LINK_SIZE > body - a->cmdSize)
    {
        // The product above is taken in 64 bits so that a large count cannot wrap and seem to fit.
        // The space left cannot go negative, as cmdSize was held to body at the start.
        iParMgrReport("particle system 0x%08X: %u links do not fit: none kept\n", id, a->base.linkCount);
        a->base.linkCount = 0;
        ok = false;
    }
    if (a->renderFunc >= eParSysRenderFuncCount)
    {
        iParMgrReport("particle system 0x%08X: render type %u out of range: drawn as \"Static\"\n", id, a->renderFunc);
        // Index 3 in sParSysInfo is the static renderer.
        a->renderFunc = 3;
        ok = false;
    }
    if (a->renderSrcBlendMode >= k_XPARSYS_BLEND_COUNT || a->renderDstBlendMode >= k_XPARSYS_BLEND_COUNT)
    {
        iParMgrReport("particle system 0x%08X: blend modes %u, %u out of range: SRCALPHA, INVSRCALPHA\n", id,
                      a->renderSrcBlendMode, a->renderDstBlendMode);
        // Indices 4 and 5 in sBlendTable give ordinary alpha blending. Both are replaced even if
        // only one was bad, so the pair still makes sense together.
        a->renderSrcBlendMode = 4;
        a->renderDstBlendMode = 5;
        ok = false;
    }
    return ok;
}

// Meant for raw package bytes and to be run once, since a second pass would reverse the fields
// again. The head goes first because SwapBody needs its sizes and counts in host order.
bool xParSysAssetSwap(void* data, u32 size)
{
    if (!data || size < sizeof(xParSysAsset))
    {
        return false;
    }
    if (xPKRSchemaSwapWith(sParsHeadSchema, data, s32(sizeof(xParSysAsset))) != PKRS_SWAPPED)
    {
        return false;
    }
    SwapBody(static_cast<xParSysAsset*>(data), size);
    return true;
}

// Works in the caller's buffer and returns that same pointer, or null when the data cannot hold
// the head. outsize is written even then.
void* xParSysAssetRead(void*, u32 aid, void* indata, u32 insize, u32* outsize)
{
    if (outsize)
    {
        *outsize = insize;
    }
    if (!indata || insize < sizeof(xParSysAsset))
    {
        iParMgrReport("particle system 0x%08X: %u bytes, too short for its head: refused\n", aid, insize);
        return nullptr;
    }
    xParSysAssetSwap(indata, insize);
    // The result is not needed here: by now the faulty values have been replaced, and the asset is
    // used as repaired.
    xParSysAssetValidate(static_cast<xParSysAsset*>(indata), insize);
    return indata;
}
