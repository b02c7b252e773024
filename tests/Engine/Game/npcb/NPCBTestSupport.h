/*
 * Answers the NPC manager's asset hooks from memory, so that a test decides which assets, model
 * information and camera position the manager sees. Tests fill Dyna() and Assets(); Count, ByType,
 * Find and Cam read those stores back through kHooks, which MgrTest::SetUp installs before it
 * starts the manager. The stores are function-local statics shared by the whole test program, so
 * SetUp clears them for each test. Load() then runs the scene entries in order and returns what
 * they print. LogBehavior writes to a shared Log() in the same way, and a test clears it just
 * before the step it checks.
 */
#ifndef NPCBTESTSUPPORT_H
#define NPCBTESTSUPPORT_H

// Behaviour NPC tests: NPC assets and model information built in host
// order and handed to the manager through its asset hooks, a camera the
// test places, and behaviours that log what is done to them.

#include "DevReports.h"
#include "ObjectsFixture.h"
#include "xEvent.h"
#include "xString.h"
#include "zAssetAnimTable.h"
#include "zBehavior.h"
#include "zEntModelInfo.h"
#include "zNPC.h"
#include "zNPCAsset.h"
#include "zNPCInstance.h"
#include "zNPCMgr.h"

#include <cstring>
#include <map>
#include <string>
#include <vector>

namespace npcbtest
{
inline std::vector<std::vector<u8>>& Dyna()
{
    static std::vector<std::vector<u8>> d;
    return d;
}
inline std::map<u32, std::vector<u8>>& Assets()
{
    static std::map<u32, std::vector<u8>> a;
    return a;
}
inline xVec3& Camera()
{
    static xVec3 c{};
    return c;
}
inline s32& OneLiners()
{
    static s32 n = 0;
    return n;
}

inline s32 Count(u32 type)
{
    return type == xFourCC("DYNA") ? s32(Dyna().size()) : 0;
}
inline void* ByType(u32 type, s32 i, u32* size)
{
    // A wrong type or index returns before `size` is written. With two blocks stored, indices 0
    // and 1 are answered and 2 gives null.
    if (type != xFourCC("DYNA") || i < 0 || i >= s32(Dyna().size()))
    {
        return nullptr;
    }
    *size = u32(Dyna()[i].size());
    // Points into the stored block itself, so it holds only until that block is resized or Dyna()
    // is cleared.
    return Dyna()[i].data();
}
inline void* Find(u32 id, u32* size)
{
    auto it = Assets().find(id);
    if (it == Assets().end())
    {
        return nullptr;
    }
    // `size` may be null here, while ByType writes it without a test.
    if (size)
    {
        *size = u32(it->second.size());
    }
    return it->second.data();
}
inline bool Cam(xVec3* out)
{
    *out = Camera();
    return true;
}
inline s32 Brain(u32 brainID, u32 aid)
{
    return GetBrainType(brainID, aid);
}
inline const zNPCMgr_internal::Hooks kHooks = {Count, ByType, Find, Cam, Brain};

constexpr u32 kChefInfo = 0x43484546;  // model information of the chefs
constexpr u32 kThiefInfo = 0x54484946; // ... of the old thieves

inline void AddModelInfo(u32 id, const char* brain)
{
    // Fields other than BrainID stay zero. The map takes a copy, so a second call with the same id
    // replaces the first.
    std::vector<u8> b(sizeof(xModelAssetInfo), 0);
    auto* info = reinterpret_cast<xModelAssetInfo*>(b.data());
    info->BrainID = xStrHash(brain);
    Assets()[id] = b;
}

// A placed NPC's asset: `kind` "Thief" or "Chef", at `pos`, with `links`
// zero links and `sizeDelta` bytes more or less than it should have.
inline std::vector<u8> NPCAsset(const char* kind, u32 id, const xVec3& pos, bool enabled = true, u8 links = 0,
                                s32 sizeDelta = 0, u32 modelInfo = 0)
{
    // The sum is made signed before the delta is added, so a negative delta shortens the block: 2
    // links and a delta of -4 give the record plus 60 bytes. The block must still be long enough
    // for the fields written below.
    std::vector<u8> b(size_t(s32(sizeof(zNPC::zNPCAssetQV2) + 32u * links) + sizeDelta), 0);
    auto* a = reinterpret_cast<zNPC::zNPCAssetQV2*>(b.data());
    a->dyn.base.id = id;
    a->dyn.base.linkCount = links;
    a->dyn.base.baseFlags = 1;
    a->dyn.type = xStrHash((std::string("Enemy:QV2:") + kind).c_str());
    a->dyn.version = 1;
    a->ent_asset.base.baseFlags = enabled ? 1 : 0;
    a->ent_asset.pos = pos;
    a->ent_asset.scale = {1, 1, 1};
    // A `modelInfo` of 0 means choose by kind: "Chef" gets the chefs' information, any other kind
    // the thieves'.
    a->ent_asset.modelInfoID = modelInfo ? modelInfo : (std::strcmp(kind, "Chef") == 0 ? kChefInfo : kThiefInfo);
    return b;
}

inline void Record(s32)
{
    OneLiners()++;
}

// A scene with a manager and the given NPC assets, driven through the
// game core's entries.
struct MgrTest : ObjectsTest
{
    xBase listener{};
    static inline std::vector<u32> heard;

    static s32 Heard(xBase*, xBase*, u32 event, const f32*, xBase*, u32)
    {
        heard.push_back(event);
        return 1;
    }

    void SetUp() override
    {
        ObjectsTest::SetUp();
        Dyna().clear();
        Assets().clear();
        heard.clear();
        Camera() = {0, 0, 0};
        OneLiners() = 0;
        AddModelInfo(kChefInfo, "NPC_TYPE_CHEF");
        AddModelInfo(kThiefInfo, "NPC_TYPE_THIEF");
        zNPCMgr_internal::SetHooks(&kHooks);
        zNPCMgr_internal::requestOneLiner = Record;
        zNPCMgr_internal::ResetReports();
        listener.id = 0x4C495354;
        listener.baseType = eBaseTypeTrigger;
        listener.eventFunc = Heard;
        listener.baseFlags = k_XBASE_ENABLED;
        // The listener takes slot 0, which is why Load() starts registering at ordinal 1.
        objects[0] = &listener;
        scene.num_base = 1;
        scene.sceneID = xFourCC("DE01");
        zNPCMgr_Startup();
    }

    void TearDown() override
    {
        // The manager leaves the scene and shuts down while the hooks are still installed; they
        // are removed after that.
        zNPCMgr_sceneExit();
        zNPCMgr_sceneFinish();
        zNPCMgr_Shutdown();
        zNPCMgr_internal::SetHooks(nullptr);
        ObjectsTest::TearDown();
    }

    // Scene init and set-up as the game core runs them.
    std::string Load()
    {
        return Printed([&] {
            zNPCMgr_sceneInit();
            const s32 n = zNPCMgr_preCreateNPCs();
            zNPCMgr_scenePrepare(n);
            zNPCMgr_findRumbles();
            zNPCAsset_CreateNPCs();
            // The listener stays first; the placed NPCs follow it.
            scene.num_base = 64;
            s32 ord = 1;
            zNPCAsset_RegisterNPCs(&scene, &ord);
            // Registration gets `ord` by address, and what it leaves there replaces the temporary
            // 64 as the scene's object count.
            scene.num_base = ord;
            zNPCMgr_scenePostInit();
            zNPCMgr_sceneSetup();
        });
    }

    zNPCMgr& M() { return *zNPCMgrSelf(); }
    zNPC::zNPCInstance* Inst(zNPC::en_npctyp t, s32 i) { return M().GetInstance(t, i); }
    // Calls the target's own handler directly with no sender; without a widget the widget id is 0.
    static s32 Send(xBase* to, u32 event, const f32* params = nullptr, xBase* widget = nullptr)
    {
        return to->eventFunc(nullptr, to, event, params, widget, widget ? widget->id : 0);
    }
};

// Behaviours that log entering, leaving and updates.
inline std::vector<std::string>& Log()
{
    static std::vector<std::string> log;
    return log;
}

class LogBehavior : public zBehaviorImplementation<zNPC::zNPCCommon>
{
public:
    explicit LogBehavior(const char* n) : name(n) {}
    const char* getName() override { return name; }
    using zBehaviorImplementation<zNPC::zNPCCommon>::enterBehavior;
    void enterBehavior(const zBehaviorImplementation*) override { Log().push_back(std::string(name) + " enter"); }
    void exitBehavior() override { Log().push_back(std::string(name) + " exit"); }
    void updateBehavior(f32) override
    {
        // Logged before the callback runs, so what the callback causes is logged after it.
        Log().push_back(std::string(name) + " update");
        if (onUpdate)
        {
            onUpdate();
        }
    }
    bool damage(zCombatDamageInfo&) override { return handlesDamage; }
    bool systemEvent(xBase*, xBase*, u32 event, const f32*, xBase*, u32) override
    {
        // Logged before answering, so the log also shows behaviours that were asked and declined.
        Log().push_back(std::string(name) + " event");
        return event == handles;
    }
    bool isTransientComplete() override { return complete; }

    const char* name;
    bool handlesDamage = true;
    bool complete = false;
    u32 handles = 0;
    std::function<void()> onUpdate;
};
} // namespace npcbtest

#endif
