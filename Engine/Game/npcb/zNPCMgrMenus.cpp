// The behaviour NPC manager's development menus: "NPC OLD|List All Types"
// (an entry per NPC that prints its state, and Toggle All, which selects
// every NPC for the debug display), "NPC OLD|Bones-N-Verts" (per NPC the
// entity display's active model, bone and vertex with their positions) and
// the animation viewer, an entry per animation state of every NPC that
// makes it play that state. Built at
// every scene's pool set-up and taken down at scene exit; a build without
// tweak menus has none.

#include "zNPCMgrMenus.h"

#include "xAnim.h"
#include "xDebug.h"
#include "xDebugTweak.h"
#include "xEntDebug.h"
#include "xGlobals.h"
#include "xModel.h"
#include "xstransvc.h"
#include "zNPC.h"
#include "zNPCCommonBehaviors.h"
#include "zNPCMgr.h"
#include "zNPCNavigate.h"

#include <cstdio>
#include <cstring>

#ifdef X_DEBUG
namespace
{
void ForEachData(void (*fn)(zNPC::zNPCCommon*))
{
    zNPCMgr* m = zNPCMgrSelf();
    for (s32 t = 1; m && t < zNPC::NPC_TYPE_COUNT; t++)
    {
        for (s32 d = 0; d < m->poolCount[t]; d++)
        {
            if (zNPC::zNPCCommon* npc = zNPC::AsCommon(m->GetData(zNPC::en_npctyp(t), d)))
            {
                fn(npc);
            }
        }
    }
}

void on_print_state(const tweak_info& ti)
{
    auto* npc = static_cast<zNPC::zNPCCommon*>(ti.context);
    if (npc)
    {
        zNPCMgrPrintState(npc);
    }
}

// The entity display's settings, for the NPC the entry belongs to.
void on_bones_select(const tweak_info& ti)
{
    on_select_debug_me(static_cast<zNPC::zNPCCommon*>(ti.context));
}

void on_bones_active_model(const tweak_info& ti)
{
    on_change_active_model(static_cast<zNPC::zNPCCommon*>(ti.context));
}

void on_bones_show_vertex(const tweak_info& ti)
{
    on_change_show_vertex(static_cast<zNPC::zNPCCommon*>(ti.context));
}

void on_expand_list(const tweak_info&)
{
    ForEachData([](zNPC::zNPCCommon* npc) {
        static const tweak_callback print = tweak_callback::create(nullptr, on_print_state);
        char name[256];
        std::snprintf(name, sizeof(name), "NPC OLD|List All Types|%s", npc->AssetName());
        xDebugAddTweak(name, "Go!", &print, npc, DTF_BUFFER);
        zNPCMgrMenusAddBones(npc);
    });
}

void on_expand_bones(const tweak_info&)
{
    ForEachData(zNPCMgrMenusAddBones);
}

void on_toggle_all(const tweak_info&)
{
    zNPC::ToggleAllSelections();
}

void on_play_state(const tweak_info& ti)
{
    auto* npc = static_cast<zNPC::zNPCCommon*>(ti.context);
    const char* path = ti.name.text;
    const char* bar = path ? std::strrchr(path, '|') : nullptr;
    if (npc && bar)
    {
        zNPCMgrAnimViewerPlay(npc, bar + 1);
    }
}
} // namespace
#endif

void zNPCMgrPrintState(zNPC::zNPCCommon* npc)
{
    behavior* cur = npc->get_current_behavior();
    DBprintf(DBML_DBG, "============= %s =============\n", npc->AssetName());
    if (cur)
    {
        DBprintf(DBML_DBG, "current behavior is %s\n", cur->getName());
    }
    else
    {
        DBprintf(DBML_DBG, "INVALID current behavior\n");
    }
    DBprintf(DBML_DBG, xEntIsVisible(npc) ? "Visible\n" : "Not Visible\n");
    DBprintf(DBML_DBG, xBaseIsEnabled(npc) ? "Enabled\n" : "Not Enabled\n ");
    const bool onMesh = npc->navigation_behavior && npc->navigation_behavior->HasNavmesh();
    DBprintf(DBML_DBG, onMesh ? "On Navmesh\n" : "Off Navmesh\n");
}

void zNPCMgrAnimViewerPlay(zNPC::zNPCCommon* npc, const char* state)
{
    behavior* cur = npc->get_current_behavior();
    xASSERTMSG(cur, "curBehavior");
    behavior* viewer = npc->animTestState;
    if (viewer)
    {
        npc->manager.setBehavior(viewer);
    }
    // A type without the animation-test behaviour plays it in the one it is in.
    behavior* b = viewer ? viewer : cur;
    if (b && state)
    {
        b->setAnimState(state, 0.3f, nullptr);
    }
}

void zNPCMgrMenusRegister()
{
#ifdef X_DEBUG
    static const tweak_callback expand = tweak_callback::create(nullptr, on_expand_list);
    static const tweak_callback toggle = tweak_callback::create(nullptr, on_toggle_all);
    xDebugAddTweak("NPC OLD|List All Types|Expand", "Go!", &expand, nullptr, 0);
    xDebugAddTweak("NPC OLD|List All Types|Toggle All", "Go!", &toggle, nullptr, 0);
    static const tweak_callback bones = tweak_callback::create(nullptr, on_expand_bones);
    xDebugAddTweak("NPC OLD|Bones-N-Verts|Expand", "Go!", &bones, nullptr, 0);
#endif
}

void zNPCMgrMenusAddAnimViewer(zNPC::zNPCCommon* npc)
{
#ifdef X_DEBUG
    if (!npc || (xglobals && xglobals->skipAnimViewer) || !npc->model || !npc->model->Anim || !npc->model->Anim->Table)
    {
        return;
    }
    static const tweak_callback play = tweak_callback::create(nullptr, on_play_state);
    for (xAnimState* s = npc->model->Anim->Table->StateList; s; s = s->Next)
    {
        if (!s->Name)
        {
            continue;
        }
        char name[256];
        std::snprintf(name, sizeof(name), "NPC OLD|Anim Viewer|%s|%s", npc->AssetName(), s->Name);
        xDebugAddTweak(name, "Go!", &play, npc, DTF_BUFFER);
    }
#else
    (void)npc;
#endif
}

void zNPCMgrMenusAddBones(zNPC::zNPCCommon* npc)
{
#ifdef X_DEBUG
    if (!npc)
    {
        return;
    }
    // Every entry makes its NPC the entity display's debug entity when
    // selected; the model and vertex indices are kept inside the NPC's
    // model chain, the bone is drawn only inside the active model's count.
    static const tweak_callback select = tweak_callback::create(nullptr, on_bones_select);
    static const tweak_callback model = tweak_callback::create(on_bones_active_model, on_bones_select);
    static const tweak_callback vertex = tweak_callback::create(on_bones_show_vertex, on_bones_select);
    s32 models = 0;
    s32 bones = 0;
    for (const xModelInstance* m = npc->model; m; m = m->Next)
    {
        models++;
        bones = bones > (s32)m->BoneCount ? bones : (s32)m->BoneCount;
    }
    // The branch names the NPC's type, the NPC and its model.
    const char* modelName = npc->asset ? xSTAssetName(npc->asset->modelInfoID) : nullptr;
    char prefix[192];
    std::snprintf(prefix, sizeof(prefix), "NPC OLD|Bones-N-Verts|%s|%s|%s|", npc->get_type_name(), npc->AssetName(),
                  modelName ? modelName : "");
    char name[256];
    std::snprintf(name, sizeof(name), "%sActive Model", prefix);
    xDebugAddTweak(name, &gEnt_ActiveModel, 0, models > 0 ? models - 1 : 0, &model, npc, DTF_BUFFER);
    std::snprintf(name, sizeof(name), "%sShow Bone", prefix);
    xDebugAddTweak(name, &gEnt_ShowBone, -1, bones - 1, &select, npc, DTF_BUFFER);
    std::snprintf(name, sizeof(name), "%sShow Bone Pos|", prefix);
    xDebugAddTweak(name, &gEnt_ShowBoneLoc, &select, npc, DTF_BUFFER | DTF_READ_ONLY);
    std::snprintf(name, sizeof(name), "%sShow Vertex", prefix);
    xDebugAddTweak(name, &gEnt_ShowVertex, -1, 0xFFFF, &vertex, npc, DTF_BUFFER);
    std::snprintf(name, sizeof(name), "%sVertex Pos|", prefix);
    xDebugAddTweak(name, &gEnt_ShowVertexLoc, &select, npc, DTF_BUFFER | DTF_READ_ONLY);
#else
    (void)npc;
#endif
}

void zNPCMgrMenusRemove()
{
#ifdef X_DEBUG
    xDebugRemoveTweak("NPC OLD|List All Types");
    xDebugRemoveTweak("NPC OLD|Anim Viewer");
    xDebugRemoveTweak("NPC OLD|Bones-N-Verts");
#endif
}
