#ifndef NPCTESTSUPPORT_H
#define NPCTESTSUPPORT_H

// Fake NPC kinds and components for the component NPC tests: components
// that log what is done to them, a kind that borrows one of them, and NPC
// assets built in host order.

#include "ObjectsFixture.h"
#include "xString.h"
#include "zComponentPool.h"
#include "zICompLogic.h"
#include "zNPCAssets.h"
#include "zNPCBase.h"

#include <algorithm>
#include <map>
#include <string>
#include <vector>

namespace npctest
{
inline std::vector<std::string>& Log()
{
    static std::vector<std::string> log;
    return log;
}

class FakeComp : public zICompLogic
{
public:
    void Attached() override { Log().push_back("attached"); }
    void Detached() override { Log().push_back("detached"); }
    void AllAttached() override { Log().push_back("all"); }
#ifdef X_BRANCH
    void Reset() override
    {
        Log().push_back("reset");
    }
#endif
    void Update(xScene*, f32) override
    {
        Log().push_back("update");
    }
    bool SystemEvent(xBase*, xBase*, u32 event, const f32*, xBase*, u32) override
    {
        return event == handled;
    }
    static void AddStaticTweaks()
    {
    }
    static u32 handled;
};
inline u32 FakeComp::handled = 0;

typedef zComponentPool<FakeComp, zICompLogic, zNPCBase> FakePool;

// What a fake NPC records; kinds add no fields, so it lives beside them.
struct FakeState
{
    bool failNext = false;
    s32 updates = 0;
    s32 renders = 0;
    std::vector<u32> events;
};
inline std::map<const void*, FakeState>& FakeStates()
{
    static std::map<const void*, FakeState> states;
    return states;
}

// A kind with one fake logic component.
class FakeNPC : public zNPCBase
{
public:
    bool Activate() override
    {
        if (St().failNext)
        {
            return false;
        }
        npcLogicComp = FakePool::AttachComponent(this, nullptr);
        if (!npcLogicComp)
        {
            Deactivate();
            return false;
        }
        return true;
    }
    void Deactivate() override { DetachAllComponents(); }
    void Update(xScene*, f32) override { St().updates++; }
    void Render() override { St().renders++; }
    void UpdateNPCBaseData() override {}
    bool SystemEvent(xBase* from, xBase* to, u32 event, const f32* p, xBase* w, u32 wid) override
    {
        if (event > 1000)
        {
            St().events.push_back(event);
        }
        return zNPCBase::SystemEvent(from, to, event, p, w, wid);
    }
    FakeState& St() const { return FakeStates()[this]; }
};
static_assert(sizeof(FakeNPC) == sizeof(zNPCBase));

// An alarmer asset in host order at `pos`, links zeroed after it.
inline std::vector<u8> AlarmerAsset(u32 id, const xVec3& pos, f32 distance, u32 flags, u32 model, u8 links = 0,
                                    u16 version = zNPCAssetAlarmer::VERSION, s32 extraBytes = 0)
{
    const size_t want = size_t(s32(sizeof(zNPCAssetAlarmer)) + 32 * links + extraBytes);
    std::vector<u8> bytes(std::max(want, sizeof(zNPCAssetAlarmer)), 0);
    auto* a = reinterpret_cast<zNPCAssetAlarmer*>(bytes.data());
    a->mibs.dyn.base.id = id;
    a->mibs.dyn.base.linkCount = links;
    a->mibs.dyn.type = xStrHash("Enemy:MIBS:Alarmer");
    a->mibs.dyn.version = version;
    a->mibs.ent_asset.pos = pos;
    a->mibs.ent_asset.scale = {1.0f, 1.0f, 1.0f};
    a->mibs.ent_asset.modelInfoID = model;
    a->mibs.ent_asset.flags = 1;
    a->mibs.updateDistance = distance;
    a->mibs.flags = flags;
    bytes.resize(want);
    return bytes;
}
} // namespace npctest

#endif
