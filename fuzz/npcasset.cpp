// Arbitrary component NPC assets through counting, loading and
// registration: the input is a list of records, each four bytes (kind:
// one of the NPC kinds' type names or, past them, a type no kind has; link
// count; version; data length) and its data, made into dynamic assets with
// big-endian heads (ids 0x100 on) and swapped by their registered layouts
// as the package reader does; layouts that refuse an asset drop it. The
// manager counts, allocates, loads and registers the NPCs, the scene's
// pools are made, and a few frames step them with the player at each NPC
// in turn. NPC walls records become walls objects of the scene (NPC assets
// may name them, ids 0x100 on) and are set up before the NPCs step; every
// NPC then gets the simpleton's events with parameters from the input.
// Nothing may read outside an asset, crash or hang.

#include "PkgAssetWriter.h"
#include "PlatformTest_mem.h"
#include "PlatformTest_os.h"
#include "xMemMgr.h"
#include "xString.h"
#include "xpkrschema.h"
#include "zComponentTypes.h"
#include "zGlobals.h"
#include "zNPCBase.h"
#include "zNPCManager.h"
#include "zNPCWalls.h"
#include "xEvent.h"
#include "zScene.h"

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace
{
const char* const kTypes[] = {"Enemy:MIBS:Swarm:Owl",   "Enemy:MIBS:Swarm:Bug",      "Enemy:MIBS:Thief",
                              "Enemy:MIBS:Simpleton",   "Enemy:MIBS:Alarmer",        "Enemy:MIBS:Waiter",
                              "Enemy:MIBS:StirringPlayer", "Enemy:MIBS:StirringNilo", "Enemy:MIBS:LeftArm",
                              "Enemy:MIBS:RightArm",    "Enemy:MIBS:PourNSwirl",     "Enemy:MIBS:SpringBoard",
                              "Enemy:MIBS:ConSensitive", "Enemy:MIBS:AnimViewer",    "Enemy:MIBS:InstaKill",
                              "Enemy:NPC Walls", "logic:reference"};
constexpr u32 kKinds = sizeof(kTypes) / sizeof(kTypes[0]);

std::vector<std::vector<u8>> gDyna;
// Any id with its low byte 0x4D is a model (and, from 0x80, a model-info
// companion), so that loading takes every branch.
std::vector<u8> gModel(64, 0);

s32 Count(u32 type) { return type == xFourCC("DYNA") ? s32(gDyna.size()) : 0; }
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
    if ((id & 0xFF) != 0x4D && (id & 0x80) == 0)
    {
        return nullptr;
    }
    if (size)
    {
        *size = u32(gModel.size());
    }
    return gModel.data();
}
const zNPCManager_internal::Hooks kHooks = {Count, ByType, Find};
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
        zNPCTypesRegisterSchemas();
        zNPCWallsRegisterSchemas();
    }
    gDyna.clear();
    std::vector<std::vector<u8>> walls;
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
        logicpkg::DynHead(a, 0x100 + index++, kTypes[kind], version, links);
        a.insert(a.end(), data + at, data + at + len);
        at += len;
        if (xPKRSchemaSwap(xFourCC("DYNA"), a.data(), s32(a.size())) == PKRS_REFUSED)
        {
            continue;
        }
        if (std::string(kTypes[kind]) == "Enemy:NPC Walls")
        {
            walls.push_back(std::move(a));
            continue;
        }
        gDyna.push_back(std::move(a));
    }
    // The events' parameter: the input's last four bytes.
    f32 param = 1.0f;
    if (size >= 4)
    {
        std::memcpy(&param, data + size - 4, 4);
    }

    PlatformTest_OSArenaCreate(std::size_t(16) << 20);
    xMemInit();
    xBase* objects[512] = {};
    zScene scene = {};
    scene.base = objects;
    globals.sceneCur = &scene;
    zSceneObjHashtableInit(SCOBJ_HASHTABLE_SIZE);
    std::vector<zNPCWalls> wallObjects(walls.size());
    for (size_t i = 0; i < walls.size(); i++)
    {
        zNPCWalls::InitDynamic(&wallObjects[i], reinterpret_cast<xDynAsset*>(walls[i].data()), u32(walls[i].size()));
        if (walls[i].size() >= sizeof(xDynAsset))
        {
            zSceneObjHashtableAdd(wallObjects[i].id, &wallObjects[i]);
        }
    }
    for (zNPCWalls& w : wallObjects)
    {
        zNPCWalls::Setup(&w);
    }
    zNPCManager_internal::SetHooks(&kHooks);
    gNPCManager = nullptr;
    gNPCManagerInitialized = false;
    zComponentTypes_Startup();
    zNPCManagerStartup();
    zComponentTypes_SceneInit();
    const s32 total = zNPCManagerAllocateNPCs();
    scene.num_base = total < 512 ? total : 512;
    zNPCManagerLoadNPCs();
    s32 at0 = 0;
    zNPCManagerRegisterNPCs(&scene, &at0);
    for (s32 t = 0; gNPCManager && t < eNPCTypeCount; t++)
    {
        for (s32 i = 0; i < gNPCManager->numberOfNPC[t]; i++)
        {
            zNPCBase* npc = gNPCManager->GetNPC(eNPCType(t), i);
            xVec3 pos = npc ? *npc->GetLastPos() : xVec3{0.0f, 0.0f, 0.0f};
            for (int frame = 0; frame < 3; frame++)
            {
                gNPCManager->TimeStepAll(&pos, nullptr, 1.0f / 30.0f);
                if (frame == 0 && npc && npc->isActivated())
                {
                    const f32 params[4] = {param, 0.0f, 0.0f, 0.0f};
                    for (u32 e : {eEventAnimPlay, eEventAnimPlayLoop, eEventSetBoundSize, eEventSetBoundAvoidance,
                                  eEventPause, eEventUnpause, eEventStop})
                    {
                        zNPCBase::EventWrapper(nullptr, npc, e, params, nullptr, 0);
                    }
                    zNPCBase::EventWrapper(nullptr, npc, eEventSwitchNPCWalls, params,
                                           wallObjects.empty() ? nullptr : &wallObjects[0], 0);
                }
                pos.x += 20.0f;
            }
        }
    }
    zNPCManagerSceneReset();
    zNPCManagerSceneExit();
    zComponentTypes_SceneExit();
    zNPCManagerShutdown();
    zNPCManager_internal::SetHooks(nullptr);
    zSceneObjHashtableExit();
    globals.sceneCur = nullptr;
    xMemExit();
    return 0;
}
