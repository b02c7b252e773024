#ifndef PLAYERACTIONSFIXTURE_H
#define PLAYERACTIONSFIXTURE_H

// The main character's action list over a bare animation table: every
// state gets an animation of its own length, the script says where the
// floor is, and each Step runs one frame as the player does (time steps,
// move, update, the table's transitions). Traces record each new (action,
// state) pair.

#include "PlatformTest_mem.h"
#include "xAnim.h"
#include "xEnt.h"
#include "xMemMgr.h"
#include "xModel.h"
#include "xRand.h"
#include "xScene.h"
#include "zQuorvalSlamMgr.h"
#include "zBase.h"
#include "zCamera.h"
#include "zCommonPlayer.h"
#include "zCommonPlayerActions.h"
#include "zGlobals.h"
#include "zNiloPlayer.h"
#include "zCombat.h"
#include "zScene.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <set>
#include <string>
#include <utility>
#include <vector>

constexpr f32 kDt = 1.0f / 60.0f;

// One frame of the script: the stick, the jump button (pressed this
// frame), whether the player stands on a floor after its move, the
// otherMove button (held) and the action button (pressed this frame).
struct Input
{
    f32 x = 0.0f;
    f32 y = 0.0f;
    bool jump = false;
    bool floor = true;
    bool other = false;
    bool punch = false;
};

using Trace = std::vector<std::pair<s32, std::string>>;

struct CommonActions : ::testing::Test
{
    zCommonPlayer* p = nullptr;
    xAnimTable* table = nullptr;
    xMemPool pool{};
    xModelInstance inst{};
    xEntFrame frame{};
    xScene scene{};
    zScene zscene{};
    zSceneParameters params{};
    zCombat combat{};
    Trace trace;

    void SetUp() override
    {
        PlatformTest_OSArenaCreate(std::size_t(16) << 20);
        xMemInit();
        xAnimInit();
        xAnimTempTransitionInit(16);
        xAnimTempStateInit(16);
        globals.players.empty();
        params.extraIdleDelay = 5;
        zscene.parameters = &params;
        zscene.gravity = -10.0f;
        globals.sceneCur = &zscene;
        zSceneIdle03Extras = {};
        zSceneIdle04Extras = {};
        xMat4x3* cam = zCamGetGroupMatrix();
        *cam = xMat4x3{};
        cam->right = {1, 0, 0};
        cam->up = {0, 1, 0};
        cam->at = {0, 0, 1};
        cam->pos = {0, 1, -6};

        table = zNiloPlayerCreate(0);
        ASSERT_NE(table, nullptr);
        p = globals.players[0]->AsCommonPlayer();
        ASSERT_NE(p, nullptr);
        // Every state gets an animation of its own length.
        for (xAnimState* s = table->StateList; s != nullptr; s = s->Next)
        {
            xAnimTableAddFileID(table, File(Length(s->Name)), s->ID, 0, 0);
        }
        xAnimPoolInit(&pool, 1, 1, 1, 4);
        ASSERT_NE(xAnimPoolAlloc(&pool, p, table, &inst), nullptr);
        p->model = &inst;
        p->atbl = table;
        frame.mat.right = {1, 0, 0};
        frame.mat.up = {0, 1, 0};
        frame.mat.at = {0, 0, 1};
        p->frame = &frame;
        scene.gravity = -10.0f;
        p->SetFlag(k_ZPLAYER_FLOOR_COLLISION, true);
        combat.currentHitPoints = combat.maximumHitPoints = 100;
        p->combat = &combat;
        p->actionManager.Reset();
        p->Clear_collisionOn(); // the script says where the floor is
    }
    void TearDown() override
    {
        globals.players.empty();
        globals.sceneCur = nullptr;
        zSceneIdle03Extras = {};
        // The slam objects go with the memory.
        zQuorvalSlamMgr::Remove();
        xMemExit();
    }

    static f32 Length(const std::string& state)
    {
        if (state.rfind("StartWalk", 0) == 0 || state.rfind("SkidStop", 0) == 0)
        {
            return 0.3f;
        }
        if (state.rfind("JumpStart", 0) == 0 || state.rfind("Land", 0) == 0 || state.rfind("DoubleJump", 0) == 0)
        {
            return 0.2f;
        }
        return 1.0f;
    }
    xAnimFile* File(f32 duration)
    {
        xAnimFile* f = xAnimFileNew(nullptr, "", 0, nullptr);
        f->Duration = duration;
        return f;
    }
    xAnimSingle* Single() { return &inst.Anim->Single[0]; }
    std::string State() { return Single()->State != nullptr ? Single()->State->Name : "(none)"; }
    s32 Action() { return p->actionManager.GetCurrentActionID(); }
    template <class A>
    A* Get(u32 id)
    {
        return static_cast<A*>(p->actionManager.GetAction(id));
    }

    // One frame as the player runs it: every action's time step, the
    // current action's move (stick to motion), the floor, the update and
    // the animation's transitions.
    void Step(const Input& in)
    {
        zPlayerInput& pin = p->GetPlayerInput();
        pin.stick1 = {in.x, in.y};
        pin.pressed.jump = in.jump;
        pin.on.otherMove = in.other;
        pin.pressed.actionMove = in.punch;
        for (u32 id = 0; id < p->actionManager.GetListSize(); id++)
        {
            p->actionManager.GetAction(id)->Timestep(kDt);
        }
        frame.dpos = {};
        p->actionManager.Move(&scene, kDt, &frame);
        frame.mat.pos.x += frame.dpos.x;
        frame.mat.pos.y += frame.dpos.y;
        frame.mat.pos.z += frame.dpos.z;
        p->SetFlag(k_ZPLAYER_FLOOR_COLLISION, in.floor);
        if (in.floor)
        {
            frame.vel.y = 0.0f;
        }
        p->actionManager.Update(kDt);
        xAnimPlayChooseTransition(inst.Anim);
        xAnimPlayUpdate(inst.Anim, kDt);
        const std::pair<s32, std::string> now{Action(), State()};
        if (trace.empty() || trace.back() != now)
        {
            trace.push_back(now);
        }
    }
    void Run(const Input& in, f32 seconds)
    {
        const s32 n = s32(std::lround(seconds / kDt));
        for (s32 i = 0; i < n; i++)
        {
            Step(in);
        }
    }
    bool Saw(s32 action, const std::string& state) const
    {
        for (const auto& t : trace)
        {
            if (t.first == action && t.second == state)
            {
                return true;
            }
        }
        return false;
    }
    static std::string Show(const Trace& t)
    {
        std::string s;
        for (const auto& e : t)
        {
            s += std::to_string(e.first) + ":" + e.second + " ";
        }
        return s;
    }
};

const Input kStill{};
const Input kWalk{0.0f, 0.4f};
const Input kRun{0.0f, 1.0f};
const Input kJump{0.0f, 0.0f, true, true};
const Input kAir{0.0f, 0.0f, false, false};
const Input kAirJump{0.0f, 0.0f, true, false};

#endif
