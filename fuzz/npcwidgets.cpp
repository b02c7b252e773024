// Arbitrary behaviour NPC widgets: interest pointers, cover points and
// custom animated moves. The input is a list of records, each four bytes
// (kind: 0 "Interest_Pointer", 1 "npc:CoverPoint", 2 "npc:NPC_Custom_AV",
// past them a type no layout has; link count; version; data length in
// halves) and its data. Records get big-endian dynamic heads (ids 0x100 on)
// and are swapped by their registered layouts as the package reader does
// (layouts that refuse an asset drop it); each is created as the scene's
// dynamic loader does and registered by id, so that ids in the records
// (covering objects, face targets) may name one another. Then the pointers
// are seized and released, a retreat to cover goes out with a group of all
// cover points to a group of all objects, and each custom move runs a few
// frames without an NPC. Nothing may read outside an asset, crash or hang.

#include "PkgAssetWriter.h"
#include "PlatformTest_mem.h"
#include "xEvent.h"
#include "xGroup.h"
#include "xMemMgr.h"
#include "xString.h"
#include "xpkrschema.h"
#include "zGameCalls.h"
#include "zGlobals.h"
#include "zNPCCover.h"
#include "zNPCCustomAV.h"
#include "zNPCInterestPointer.h"
#include "zNPCWidgets.h"
#include "zScene.h"

#include <cstdint>
#include <cstring>
#include <deque>
#include <vector>

namespace
{
const char* const kTypes[] = {"Interest_Pointer", "npc:CoverPoint", "npc:NPC_Custom_AV", "npc:Unknown"};
constexpr u32 kKinds = sizeof(kTypes) / sizeof(kTypes[0]);

// A group asset over `ids`, in host order.
std::vector<u8> GroupAsset(u32 id, const std::vector<u32>& ids)
{
    std::vector<u8> b(sizeof(xGroupAsset) + 4 * ids.size(), 0);
    auto* a = reinterpret_cast<xGroupAsset*>(b.data());
    a->base.id = id;
    a->base.baseType = eBaseTypeGroup;
    a->base.baseFlags = k_XBASE_ENABLED;
    a->itemCount = u16(ids.size());
    if (!ids.empty())
    {
        std::memcpy(b.data() + sizeof(xGroupAsset), ids.data(), 4 * ids.size());
    }
    return b;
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
        zNPCWidgetsRegisterSchemas();
    }
    PlatformTest_OSArenaCreate(std::size_t(8) << 20);
    xMemInit();
    xBase* objects[64] = {};
    zScene scene = {};
    scene.base = objects;
    scene.num_base = 64;
    globals.sceneCur = &scene;
    zSceneObjHashtableInit(SCOBJ_HASHTABLE_SIZE);

    std::vector<std::vector<u8>> assets;
    std::vector<u8> kinds;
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
        assets.push_back(std::move(a));
        kinds.push_back(kind);
    }
    std::deque<zNPC::zNPCInterestPointer> pointers;
    std::deque<zNPCCoverPoint> covers;
    std::deque<zNPCCustomAV> moves;
    std::vector<u32> coverIds, allIds;
    for (size_t i = 0; i < assets.size(); i++)
    {
        auto* a = reinterpret_cast<xDynAsset*>(assets[i].data());
        const u32 n = u32(assets[i].size());
        xBase* made = nullptr;
        switch (kinds[i])
        {
        case 0:
            made = &pointers.emplace_back();
            zNPCInterestPointer_Load(made, a, n);
            break;
        case 1:
            made = &covers.emplace_back();
            zNPCCoverPoint_Load(made, a, n);
            coverIds.push_back(made->id);
            break;
        case 2:
            made = &moves.emplace_back();
            zNPCCustomAV_Load(made, a, n);
            break;
        default:
            break;
        }
        if (made)
        {
            made->baseFlags |= k_XBASE_ENABLED;
            zSceneObjHashtableAdd(made->id, made);
            allIds.push_back(made->id);
        }
    }
    for (zNPC::zNPCInterestPointer& p : pointers)
    {
        (void)p.Seize();
        (void)p.Seize();
        (void)p.Release();
    }
    std::vector<u8> coverAsset = GroupAsset(0x7001, coverIds);
    std::vector<u8> allAsset = GroupAsset(0x7002, allIds);
    xGroup coverGroup{}, allGroup{};
    xGroupInit(&coverGroup, reinterpret_cast<xGroupAsset*>(coverAsset.data()));
    xGroupInit(&allGroup, reinterpret_cast<xGroupAsset*>(allAsset.data()));
    xGroupSetup(&coverGroup);
    xGroupSetup(&allGroup);
    zNPCCoverManageRetreatToCover(nullptr, &coverGroup, eEventNPCRetreatToCover, nullptr, &coverGroup, 0);
    zNPCCoverManageRetreatToCover(nullptr, &allGroup, eEventNPCRetreatToCover, nullptr, &allGroup, 0);
    for (zNPCCustomAV& m : moves)
    {
        m.Reset();
        xVec3 target{};
        for (int frame = 0; frame < 8 && !m.HasCompleted(); frame++)
        {
            m.Update(nullptr, 0.25f);
            if (m.TurnToTarget() && !m.UsePlayerTarget())
            {
                m.GetMovePointTargetPos(&target);
            }
        }
    }
    zSceneObjHashtableExit();
    globals.sceneCur = nullptr;
    xMemExit();
    return 0;
}
