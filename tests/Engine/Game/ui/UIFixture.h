#ifndef UIFIXTURE_H
#define UIFIXTURE_H

// UI element tests: elements of a small test kind (it records its draws)
// made from host-order assets with links to a recorder, a system-message
// behaviour that lets input through, and controllers in the TRC table
// whose pressed bits the test sets.

#include "LogicFixture.h"
#include "ObjectsFixture.h"
#include "xPad.h"
#include "xTRC.h"
#include "zGame.h"
#include "zGlobals.h"
#include "zScene.h"
#include "zUI.h"
#include "zUICustom.h"
#include "zUIMessageBox.h"
#include "zUIPause.h"
#include "zUIMgr.h"
#include "zUIMotion.h"
#include "zUIQuorvalians.h"

#include <gtest/gtest.h>

#include <cstring>
#include <deque>
#include <vector>

namespace uitest
{
constexpr u32 kRec = 0xEE0001;

// What a test element drew: its id, whether in the glow pass, its alpha.
struct Draw
{
    u32 id;
    bool hdr;
    u8 alpha;
};

class TestUI : public zUI
{
public:
    u32 key = 0;
    bool blends = true;
    std::vector<Draw>* draws = nullptr;

    u32 GetSortKey() const override { return key; }
    bool Blends() const override { return blends; }

protected:
    void DoRender() const override
    {
        if (draws)
        {
            draws->push_back({id, hdrPass, current.color.a});
        }
    }
    void DoInit() override
    {
        zUI::DoInit();
        SetLinks(sizeof(zUIAsset));
    }
};

// A behaviour that records its hooks and may refuse events and drawing.
class StubBehaviour : public zUICustom
{
public:
    StubBehaviour() : zUICustom(nullptr) {}
    bool allowEvents = true;
    bool allowRender = true;
    s32 preUpdates = 0;
    bool HandleEvent(xBase*, u32, const f32*, xBase*, u32) override { return allowEvents; }
    bool PreRender() const override { return allowRender; }
    void PreUpdate(f32) override { preUpdates++; }
};

// The message behaviour: lets every element signal, from any port.
class StubSystemMessage : public zUICustomSysMessageManager
{
public:
    StubSystemMessage() : zUICustomSysMessageManager(nullptr) {}
    bool system = true;
    bool IsSystem(const zUI*) override { return system; }
};

inline xLinkAsset UILink(u32 src, u32 dst, u32 dstID = kRec, u32 widget = 0)
{
    xLinkAsset l = {};
    l.srcEvent = (u16)src;
    l.dstEvent = (u16)dst;
    l.dstAssetID = dstID;
    l.paramWidgetAssetID = widget;
    return l;
}

inline u32 Rgba(u8 r, u8 g, u8 b, u8 a)
{
    const u8 c[4] = {r, g, b, a};
    u32 w;
    std::memcpy(&w, c, 4);
    return w;
}

struct UITest : ObjectsTest
{
    Recorder rec{kRec};
    StubSystemMessage sys;
    std::deque<std::vector<u8>> assets;
    std::deque<TestUI> elements;
    std::vector<Draw> draws;
    s32 nextObject = 0;

    void SetUp() override
    {
        ObjectsTest::SetUp();
        globals.skipAsserts = 1;
        xglobals = &globals;
        zSceneObjHashtableAdd(kRec, &rec);
        zUIMgrClearForTests();
        zUISetCustomSignalHandler(nullptr, nullptr);
        zUISetCustomStaticAllocator(nullptr, nullptr);
        pSysMessageManager = nullptr;
        pSysMessageManager_Custom = &sys;
        gSysMessageManager_active = false;
        zUIQuorvaliansSetPauseType(PAUSE_NORMAL);
        zUISetPadPortInitiatedPause(-1);
        gGameMode = eGameMode_Game;
        xTRCInit();
        std::memset(mPad, 0, sizeof(mPad));
    }

    void TearDown() override
    {
        pSysMessageManager_Custom = nullptr;
        pSysMessageManager = nullptr;
        gSysMessageManager_active = false;
        zUIMgrClearForTests();
        xTRCInit();
        std::memset(mPad, 0, sizeof(mPad));
        gGameMode = eGameMode_Boot;
        ObjectsTest::TearDown();
    }

    // Asset bytes: the record, then the links.
    template <class A>
    A* Asset(const A& record, const std::vector<xLinkAsset>& links)
    {
        std::vector<u8>& b = assets.emplace_back(sizeof(A) + links.size() * sizeof(xLinkAsset));
        std::memcpy(b.data(), &record, sizeof(A));
        if (!links.empty())
        {
            std::memcpy(b.data() + sizeof(A), links.data(), links.size() * sizeof(xLinkAsset));
        }
        A* a = reinterpret_cast<A*>(b.data());
        reinterpret_cast<xDynAsset*>(a)->base.linkCount = (u8)links.size();
        return a;
    }

    static zUIAsset Head(u32 id, s32 flags, u8 baseType = eBaseTypeUIBox)
    {
        zUIAsset a = {};
        a.head.base.id = id;
        a.head.base.baseType = baseType;
        a.head.base.baseFlags = k_XBASE_ENABLED;
        a.x = 10.0f;
        a.y = 20.0f;
        a.width = 100.0f;
        a.height = 50.0f;
        a.flags = flags;
        a.color = Rgba(200, 100, 50, 255);
        return a;
    }

    // Registers an object in the scene and its id table.
    void Register(xBase* b)
    {
        objects[nextObject++] = b;
        zSceneObjHashtableAdd(b->id, b);
    }

    TestUI& Make(const zUIAsset& head, const std::vector<xLinkAsset>& links = {}, u32 key = 0)
    {
        zUIAsset* a = Asset(head, links);
        TestUI& ui = elements.emplace_back();
        ui.key = key;
        ui.draws = &draws;
        zUI_Init(&ui, a);
        Register(&ui);
        return ui;
    }

    // Links from each of `signals` to the same event at the recorder.
    static std::vector<xLinkAsset> Echo(std::initializer_list<u32> signals)
    {
        std::vector<xLinkAsset> l;
        for (u32 s : signals)
        {
            l.push_back(UILink(s, s));
        }
        return l;
    }

    // A controller in `port`, active (or just inserted), pressing `bits`
    // this frame.
    static void Pad(s32 port, u32 bits, _tagTRCState state = TRC_PadActive)
    {
        xTRCPadInsert(port);
        xTRCPadSetStatePadPort(port, state);
        mPad[port].pressed = bits;
        mPad[port].on = bits;
    }

    // One manager-style frame for `ui` alone: the focus copied, then the
    // update.
    static void Frame(zUI& ui, f32 dt = 1.0f / 60.0f)
    {
        ui.lastFocus = ui.focus;
        ui.Update(dt);
    }
};
} // namespace uitest

#endif
