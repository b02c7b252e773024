// Arbitrary behaviour NPC assets through counting, creation, registration,
// pools and frames: the input is a list of records, each four bytes (kind:
// "Enemy:QV2:Thief", "Enemy:QV2:Chef", "npc:group", NPC settings or, past
// them, a type no row has; link count; version; data length in halves) and
// its data. Dynamic records get big-endian heads (ids 0x100 on) and are
// swapped by their registered layouts as the package reader does (layouts
// that refuse an asset drop it); settings records (ids 0x200 on) are
// swapped by their layout and read step. NPC assets find their model
// information by any id (its brain from the input) and their settings by
// id. Groups are loaded as the scene's dynamic loader does. The manager
// counts, creates, registers and pools the NPCs, a few frames step them
// with the camera at each NPC in turn, and every placed NPC gets the
// placed NPCs' events with parameters from the input; their data objects
// set their bounds up again from the tuning, answer the navigation's tuning
// and a bone position, and take a hit and some freezing from the input.
// Nothing may read outside an asset, crash or hang.

#include "PkgAssetWriter.h"
#include "PlatformTest_mem.h"
#include "PlatformTest_os.h"
#include "xEvent.h"
#include "xMemMgr.h"
#include "xString.h"
#include "xpkrschema.h"
#include "zAssetAnimTable.h"
#include "zEntModelInfo.h"
#include "zGlobals.h"
#include "zNPCAsset.h"
#include "zGameCalls.h"
#include "zNPC.h"
#include "zNPCInstance.h"
#include "zNPCMgr.h"
#include "zScene.h"

#include <cstdint>
#include <cstring>
#include <map>
#include <vector>

namespace
{
const char* const kTypes[] = {"Enemy:QV2:Thief", "Enemy:QV2:Chef", "npc:group", "NPCS", "Enemy:QV2:Test"};
constexpr u32 kKinds = sizeof(kTypes) / sizeof(kTypes[0]);

std::vector<std::vector<u8>> gDyna;
std::map<u32, std::vector<u8>> gSettings;
std::vector<u8> gInfo(sizeof(xModelAssetInfo) + 16, 0);
xVec3 gCamera{};

s32 Count(u32 type)
{
    return type == xFourCC("DYNA") ? s32(gDyna.size()) : 0;
}
void* ByType(u32 type, s32 i, u32* size)
{
    if (type != xFourCC("DYNA") || i < 0 || i >= s32(gDyna.size()))
    {
        return nullptr;
    }
    *size = u32(gDyna[size_t(i)].size());
    return gDyna[size_t(i)].data();
}
void* Find(u32 id, u32* size)
{
    auto it = gSettings.find(id);
    std::vector<u8>& v = it != gSettings.end() ? it->second : gInfo;
    if (size)
    {
        *size = u32(v.size());
    }
    return v.data();
}
bool Cam(xVec3* out)
{
    *out = gCamera;
    return true;
}
s32 Brain(u32 brainID, u32)
{
    // The brain's number instead of its name's hash.
    return s32(brainID % 4);
}
const zNPCMgr_internal::Hooks kHooks = {Count, ByType, Find, Cam, Brain};
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > (1u << 14))
    {
        return 0;
    }
    static bool once = false;
    if (!once)
    {
        once = true;
        static const xPKRSchemaStep dyna[] = {xPKRS_Dynamic(), xPKRS_End()};
        xPKRSchemaRegister(xFourCC("DYNA"), dyna);
        zNPCAssetRegisterSchemas();
    }
    gDyna.clear();
    gSettings.clear();
    std::vector<std::vector<u8>> groups;
    size_t at = 0;
    u32 index = 0;
    while (at + 4 <= size && index < 24)
    {
        const u8 kind = data[at] % kKinds;
        const u8 links = data[at + 1] % 8;
        const u8 version = data[at + 2];
        size_t len = size_t(data[at + 3]) * 2;
        at += 4;
        len = len > size - at ? size - at : len;
        std::vector<u8> a;
        if (kind == 3)
        {
            a.assign(data + at, data + at + len);
            at += len;
            if (xPKRSchemaSwap(xFourCC("NPCS"), a.data(), s32(a.size())) == PKRS_REFUSED)
            {
                continue;
            }
            u32 out = 0;
            NPCS_Read(nullptr, 0, a.data(), u32(a.size()), &out);
            gSettings[0x200 + index++] = std::move(a);
            continue;
        }
        logicpkg::DynHead(a, 0x100 + index++, kTypes[kind], version, links);
        a.insert(a.end(), data + at, data + at + len);
        at += len;
        if (xPKRSchemaSwap(xFourCC("DYNA"), a.data(), s32(a.size())) == PKRS_REFUSED)
        {
            continue;
        }
        (kind == 2 ? groups : gDyna).push_back(std::move(a));
    }
    f32 param = 1.0f;
    u32 brain = 2;
    if (size >= 8)
    {
        std::memcpy(&param, data + size - 4, 4);
        std::memcpy(&brain, data + size - 8, 4);
    }
    reinterpret_cast<xModelAssetInfo*>(gInfo.data())->BrainID = brain;

    PlatformTest_OSArenaCreate(std::size_t(16) << 20);
    xMemInit();
    xBase* objects[512] = {};
    zScene scene = {};
    scene.base = objects;
    scene.num_base = 512;
    globals.sceneCur = &scene;
    zSceneObjHashtableInit(SCOBJ_HASHTABLE_SIZE);
    std::vector<zNPC::group> groupObjects(groups.size());
    for (size_t i = 0; i < groups.size(); i++)
    {
        zNPCGroup_Load(&groupObjects[i], reinterpret_cast<xDynAsset*>(groups[i].data()), u32(groups[i].size()));
        if (groups[i].size() >= sizeof(xDynAsset))
        {
            groupObjects[i].baseType = eBaseTypeNPCGroup;
            zSceneObjHashtableAdd(groupObjects[i].id, &groupObjects[i]);
        }
    }
    zNPCMgr_internal::SetHooks(&kHooks);
    zNPCMgr_Startup();
    zNPCMgr_sceneInit();
    const s32 total = zNPCMgr_preCreateNPCs();
    zNPCMgr_scenePrepare(total);
    zNPCAsset_CreateNPCs();
    s32 ord = 0;
    zNPCAsset_RegisterNPCs(&scene, &ord);
    scene.num_base = ord;
    zNPCMgr_scenePostInit();
    zNPCMgr_sceneSetup();
    zNPCMgr* m = zNPCMgrSelf();
    const f32 params[4] = {param, param, 0.0f, 0.0f};
    for (s32 t = zNPC::NPC_TYPE_THIEF; m && t < zNPC::NPC_TYPE_COUNT; t++)
    {
        for (s32 i = 0; i < m->instanceCount[t]; i++)
        {
            zNPC::zNPCInstance* inst = m->GetInstance(zNPC::en_npctyp(t), i);
            gCamera = inst->get_last_pos();
            for (u32 e : {eEventVisibilityCullOff, eEventNPCSetMovementRadius, eEventNPCNoMovementRadius,
                          eEventSetSpeed, eEventNPCDetectOff, eEventVisible})
            {
                inst->eventFunc(nullptr, inst, e, params, nullptr, 0);
            }
            for (int frame = 0; frame < 3; frame++)
            {
                zNPCMgr_sceneTimestep(&scene, 1.0f / 30.0f);
                zNPCMgr_sceneRender();
            }
            if (zNPC::zNPCCommon* npc = zNPC::AsCommon(inst->get_data()))
            {
                // The tuning's bound and navigation values, a bone and a hit
                // from the input.
                npc->initialize_bounds(param);
                npc->update_bounds();
                (void)npc->GetNavMeshRadius();
                (void)npc->GetMinMoveAngle();
                (void)npc->get_bone_world_position(s32(brain % 256) - 2);
                (void)npc->DistanceToPriorityTarget();
                zNPCCommon_Damage(npc, nullptr, s32(brain), zHitSource(brain % zHS_COUNT));
                (void)npc->Freeze(param);
            }
            for (u32 e : {eEventDisable, eEventReset, eEventEnable, eEventVisibilityCullOn})
            {
                inst->eventFunc(nullptr, inst, e, params, nullptr, 0);
            }
        }
    }
    zNPCMgr_sceneReset();
    zNPCMgr_sceneTimestep(&scene, 1.0f / 30.0f);
    zNPCMgr_sceneExit();
    zNPCMgr_sceneFinish();
    zNPCMgr_Shutdown();
    zNPCMgr_internal::SetHooks(nullptr);
    zSceneObjHashtableExit();
    globals.sceneCur = nullptr;
    xMemExit();
    return 0;
}
