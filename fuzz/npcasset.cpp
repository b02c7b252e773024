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
// NPC then gets the simpleton's events with parameters from the input,
// and a hit given and a hit taken. The scene also holds what a thief's
// ids may name (0x200 on: two move points in a loop, a group of them, a
// group holding an NPC, a carryable object), so that its patrol, chase,
// pick-up and hide circles run; the instant-kill NPC's path and the
// swarms' attractors and repellers name the same. Perception records are
// the perception assets NPCs may name; the swarms get their attractor and
// repeller events with an entity and with a group. NPC gate records
// become gates (ids 0x100 on) over a box trigger (0x230) and those
// groups, set up once the NPCs are registered, and update and push a
// player standing at each NPC. Nothing may read outside an asset, crash
// or hang.

#include "PkgAssetWriter.h"
#include "PlatformTest_mem.h"
#include "PlatformTest_os.h"
#include "xMemMgr.h"
#include "xString.h"
#include "xpkrschema.h"
#include "xGroup.h"
#include "xModel.h"
#include "xMovePoint.h"
#include "zCarryableObject.h"
#include "zCombat.h"
#include "zCompPerception.h"
#include "zComponentTypes.h"
#include "zICompLogic.h"
#include "zNPCThief.h"
#include "zGlobals.h"
#include "zNPCBase.h"
#include "zNPCManager.h"
#include "zNPCWalls.h"
#include "zNPCGate.h"
#include "zEntTrigger.h"
#include "zPlayer.h"
#include "xEvent.h"
#include "zScene.h"

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace
{
const char* const kTypes[] = {"Enemy:MIBS:Swarm:Owl",
                              "Enemy:MIBS:Swarm:Bug",
                              "Enemy:MIBS:Thief",
                              "Enemy:MIBS:Simpleton",
                              "Enemy:MIBS:Alarmer",
                              "Enemy:MIBS:Waiter",
                              "Enemy:MIBS:StirringPlayer",
                              "Enemy:MIBS:StirringNilo",
                              "Enemy:MIBS:LeftArm",
                              "Enemy:MIBS:RightArm",
                              "Enemy:MIBS:PourNSwirl",
                              "Enemy:MIBS:SpringBoard",
                              "Enemy:MIBS:ConSensitive",
                              "Enemy:MIBS:AnimViewer",
                              "Enemy:MIBS:InstaKill",
                              "Enemy:NPC Walls",
                              "logic:reference",
                              "Enemy:NPC Perception",
                              "Enemy:NPC Gate"};
constexpr u32 kKinds = sizeof(kTypes) / sizeof(kTypes[0]);

std::vector<std::vector<u8>> gDyna;
// Any id with its low byte 0x4D is a model (and, from 0x80, a model-info
// companion), so that loading takes every branch.
std::vector<u8> gModel(64, 0);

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

// Perception records, found by their ids as the packages would find them.
std::vector<std::vector<u8>> gPerception;
void* FindPerception(u32 id, u32* size)
{
    for (std::vector<u8>& a : gPerception)
    {
        if (a.size() >= sizeof(xDynAsset) && reinterpret_cast<const xDynAsset*>(a.data())->base.id == id)
        {
            *size = u32(a.size());
            return a.data();
        }
    }
    return nullptr;
}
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
        zCompPerceptionRegisterSchemas();
        zNPCGateRegisterSchemas();
    }
    gDyna.clear();
    gPerception.clear();
    std::vector<std::vector<u8>> walls;
    std::vector<std::vector<u8>> gates;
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
        if (std::string(kTypes[kind]) == "Enemy:NPC Perception")
        {
            gPerception.push_back(std::move(a));
            continue;
        }
        if (std::string(kTypes[kind]) == "Enemy:NPC Gate")
        {
            gates.push_back(std::move(a));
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
    // What a thief's ids may name.
    xMovePointAsset pointAssets[2] = {};
    xMovePoint points[2] = {};
    xMovePoint* links[2] = {&points[1], &points[0]};
    for (u32 i = 0; i < 2; i++)
    {
        pointAssets[i].base.id = 0x200 + i;
        pointAssets[i].base.baseType = eBaseTypeMovePoint;
        pointAssets[i].pos = {f32(i) * 6.0f, 0.0f, 4.0f};
        pointAssets[i].zoneRadius = i == 0 ? -1.0f : 1.0f;
        pointAssets[i].arenaRadius = 2.0f;
        points[i].id = 0x200 + i;
        points[i].baseType = eBaseTypeMovePoint;
        points[i].asset = &pointAssets[i];
        points[i].pos = &pointAssets[i].pos;
        points[i].nodes = &links[i];
        points[i].node_wt_sum = 1;
        points[i].on = 1;
        pointAssets[i].numPoints = 1;
        pointAssets[i].wt = 1;
        zSceneObjHashtableAdd(points[i].id, &points[i]);
    }
    struct GroupBytes
    {
        xGroupAsset head;
        u32 items[2];
    };
    GroupBytes groupAssets[2] = {{{{0x210, eBaseTypeGroup, 0, 1}, 2, 0}, {0x200, 0x201}},
                                 {{{0x211, eBaseTypeGroup, 0, 1}, 2, 0}, {0x200, 0x100}}};
    xGroup groups[2] = {};
    zCarryableObjectAsset crateAsset = {};
    zCarryableObject crate{};
    xModelInstance crateModel{};
    xMat4x3 crateMat{};
    crateMat.right.x = crateMat.up.y = crateMat.at.z = 1.0f;
    crate.id = 0x220;
    crate.baseType = eBaseTypeCarryableObject;
    crate.baseFlags = k_XBASE_ENABLED | k_XBASE_IS_ENTITY;
    crate.carryAsset = &crateAsset;
    crate.model = &crateModel;
    crateModel.Mat = &crateMat;
    zSceneObjHashtableAdd(crate.id, &crate);
    zNPCManager_internal::SetHooks(&kHooks);
    zCompPerception_internal::SetFindAsset(FindPerception);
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
    for (GroupBytes& g : groupAssets)
    {
        const size_t i = size_t(&g - groupAssets);
        xGroupInit(static_cast<void*>(&groups[i]), static_cast<void*>(&g));
        zSceneObjHashtableAdd(g.head.base.id, &groups[i]);
        xGroupSetup(&groups[i]);
    }
    // The gates, over a box trigger and the groups above.
    zEntTriggerFullAsset trigAsset = {};
    trigAsset.ent.base.id = 0x230;
    trigAsset.ent.base.baseType = eBaseTypeTrigger;
    trigAsset.ent.base.baseFlags = k_XBASE_ENABLED;
    trigAsset.ent.scale = {1.0f, 1.0f, 1.0f};
    trigAsset.trig.p[0] = {-3.0f, -1.0f, -2.0f};
    trigAsset.trig.p[1] = {9.0f, 3.0f, 10.0f};
    zEntTrigger trig{};
    zEntTriggerInit(&trig, &trigAsset.ent, u32(sizeof(trigAsset)));
    zSceneObjHashtableAdd(0x230, &trig);
    struct GateRecord
    {
        alignas(zNPCGate) u8 bytes[sizeof(zNPCGate)];
    };
    std::vector<GateRecord> gateObjects(gates.size());
    for (size_t i = 0; i < gates.size(); i++)
    {
        zNPCGate::InitDynamic(static_cast<void*>(gateObjects[i].bytes), reinterpret_cast<xDynAsset*>(gates[i].data()),
                              u32(gates[i].size()));
    }
    zPlayer* player = new zPlayer();
    xEntFrame playerFrame{};
    player->frame = &playerFrame;
    player->baseType = eBaseTypePlayer;
    globals.players.empty();
    globals.players.PushBack(player);
    for (GateRecord& g : gateObjects)
    {
        zNPCGateMgr::SceneSetup();
        zNPCGate::Setup(reinterpret_cast<xBase*>(g.bytes));
    }
    globals.players.empty();
    for (s32 t = 0; gNPCManager && t < eNPCTypeCount; t++)
    {
        for (s32 i = 0; i < gNPCManager->numberOfNPC[t]; i++)
        {
            zNPCBase* npc = gNPCManager->GetNPC(eNPCType(t), i);
            xVec3 pos = npc ? *npc->GetLastPos() : xVec3{0.0f, 0.0f, 0.0f};
            for (int frame = 0; frame < 3; frame++)
            {
                // The player where the NPCs are stepped from, for the
                // swarms' and the flocking's distances.
                zNPCBase_internal::SetPlayerPosOverride(&pos);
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
                    // The swarms' attractor and repeller: an entity, then
                    // something that is none.
                    for (xBase* w : {static_cast<xBase*>(&crate), static_cast<xBase*>(&groups[0])})
                    {
                        for (u32 e :
                             {eEventSetAttractor, eEventSetRepeller, eEventDisableAttractor, eEventDisableRepeller})
                        {
                            zNPCBase::EventWrapper(nullptr, npc, e, params, w, 0);
                        }
                    }
                }
                if (frame == 1 && npc && npc->isActivated() && npc->GetLogicComponent())
                {
                    const zCombatDamageInfo hit;
                    npc->GetLogicComponent()->NPCGetsDamage(hit);
                    npc->GetLogicComponent()->NPCGivesDamage(nullptr, hit);
                    // A thief goes on from a state the input chooses.
                    if (npc->GetNPCType() == eNPCType_Thief)
                    {
                        auto* logic = static_cast<zCompLogicThief*>(npc->GetLogicComponent());
                        u32 pick = 0;
                        std::memcpy(&pick, &param, 4);
                        logic->SwitchState(logic->GetCurrentStateEnum(), s32(pick % eThiefStateCount));
                    }
                }
                // The gates with the player standing at the NPC, moving
                // by the input's parameter.
                globals.players.PushBack(player);
                playerFrame.mat.pos = pos;
                playerFrame.dpos = {param, 0.0f, -param};
                zNPCGateMgr::SceneUpdate();
                zNPCGateMgr::HandlePlayerCollisions(player);
                globals.players.empty();
                pos.x += 20.0f;
            }
        }
    }
    zNPCGateMgr::SceneExit();
    player->frame = nullptr;
    delete player;
    zNPCManagerSceneReset();
    zNPCManagerSceneExit();
    zComponentTypes_SceneExit();
    zNPCManagerShutdown();
    zNPCManager_internal::SetHooks(nullptr);
    zCompPerception_internal::SetFindAsset(nullptr);
    zNPCBase_internal::SetPlayerPosOverride(nullptr);
    zSceneObjHashtableExit();
    globals.sceneCur = nullptr;
    xMemExit();
    return 0;
}
