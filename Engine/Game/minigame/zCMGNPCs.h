#ifndef ZCMGNPCS_H
#define ZCMGNPCS_H

// The cooking games' characters, component NPCs of five kinds that share
// one shell: the stirring player at its stove of four pots, its companion
// that runs between waypoints, the cook's two arms that reach for props
// and carry them in the hand, and the pour-and-swirl set-up of the drink
// scene. Their logic reads the first controller and the cooking engine's
// stirring detector.

#include "xMath3.h"
#include "xResponseCurve.h"
#include "zCompStateMachine.h"
#include "zICompLogic.h"
#include "zNPCBase.h"

struct xAnimPlay;
struct xEnt;
struct xMovePoint;
struct xModelInstance;
struct xQuat;
class zCompSteeringBasicParams;

// The shell of every cooking kind: the logic component from its pool, the
// shared entity component and, with `Steering`, the basic steering.
template <class Logic, bool Steering>
class zCMGNPC : public zNPCBase
{
public:
    bool Activate() override;
    void Deactivate() override { DetachAllComponents(); }
    void Update(xScene* scene, f32 dt) override;
    void Render() override;
};

// Stirring player --------------------------------------------------------------

class zCompLogicStirringPlayer : public zICompLogic
{
public:
    void Attached() override;
    void Detached() override {}
    void AllAttached() override {}
    void Update(xScene* scene, f32 dt) override;
    bool SystemEvent(xBase* from, xBase* to, u32 event, const f32* params, xBase* widget, u32 widgetId) override;

    static void AddStaticTweaks();
    static xAnimTable* CreateAnimTable(xAnimTable* table);

    // The stove from cold: pot 1, every pot at 112 with rate 20, the
    // character at pot 1 and the stove's camera switched on.
    void Setup();
    // The pot the right stick points to from `from` (1-4), or `from`.
    static u32 NextPot(u32 from, const xVec2& stick);
    // The game's step: choosing, stirring or moving, then the pots.
    void Step(f32 dt);

    u32 whichPot = 1;
    u32 targetPot = 1;
    f32 stirringAccum = 0.0f; // not used
    f32 potTemp[4] = {};
    f32 potPos[4] = {};
    f32 potRate[4] = {};
    u32 youLose = 0;         // not used
    f32 maxMoveSpeed = 0.0f; // not used
    // Set up once per activation, so that a later stirring scene starts
    // from cold pots.
    bool setUp = false;
};

extern f32 sPotBoilStart;
extern f32 sPotBoilHeight;
extern const xVec3 potPositions[4];
// The object that hears the boil-overs (0: nobody).
extern u32 gStirringPlayerReplyToID;

// Stirring companion -----------------------------------------------------------

enum eStirringNiloStates
{
    eStirringNiloState_Idle = 0,
    eStirringNiloState_Run = 1,
    eStirringNiloState_Push = 2
};

class zStirringNiloIdle : public zCompState
{
public:
    void Resume(zNPCBase* npc) override;
    void Update(zNPCBase* npc, f32 dt) override;
};

class zStirringNiloRun : public zCompState
{
public:
    zStirringNiloRun();
    void Enter(zNPCBase* npc) override;
    void Resume(zNPCBase* npc) override;
    void Update(zNPCBase* npc, f32 dt) override;

    xMovePoint* curPatrolPoint = nullptr;
};

class zStirringNiloPush : public zCompState
{
public:
    void Resume(zNPCBase* npc) override;
};

extern zCompStateMachineTable gStirringNiloStateMachineTable[4];

// Shared by every companion, as the one stove has one.
namespace zStirringNilo
{
constexpr s32 k_MAX_POINTS = 100;
extern xMovePoint* mp[k_MAX_POINTS];
extern s32 mp_count;
extern s32 curIdx;
extern s32 runIdx;
extern bool gotRun;
extern bool gotPush;
extern bool arrived;
extern u32 replyToID;
extern f32 sNiloSpeed;
extern f32 sNiloWeight;
extern f32 sNiloAnimSpeed;
extern f32 sArriveDistance2;
extern zCompSteeringBasicParams& SteeringParams();
// Fills `mp` with the scene's "NILO MP 0" to "NILO MP 99" that exist, in
// number order.
void ScanWaypoints();
// The waypoints and the indices as at program start.
void ResetShared();
} // namespace zStirringNilo

class zCompLogicStirringNilo : public zCompStateMachine
{
public:
    void Attached() override;
    bool SystemEvent(xBase* from, xBase* to, u32 event, const f32* params, xBase* widget, u32 widgetId) override;
    s32 GetInitialStateEnum() override { return eStirringNiloState_Idle; }
    zCompStateMachineTable* GetStateTable() override { return gStirringNiloStateMachineTable; }
    void SetupStateTranstitionTests() override;

    static void AddStaticTweaks();
    static xAnimTable* CreateAnimTable(xAnimTable* table);

    static bool GotRunEvent(zNPCBase*, zCompState*, zCompState*);
    static bool GotPushEvent(zNPCBase*, zCompState*, zCompState*);
    static bool AreWeThereYet(zNPCBase*, zCompState*, zCompState*);
    static bool IsAnimationStopped(zNPCBase* npc, zCompState*, zCompState*);

    xVec3 acc = {};    // not used
    xVec3 oldAcc = {}; // not used
};

// The cook's arms ---------------------------------------------------------------

struct AttachInfo
{
    const char* model_name;
    const char* anim_name;
    const char* obj_name;
    f32 start;
    f32 stop;
    xVec3 attach_offset;
    s32 bone; // into the model's matrices: 0 the model's own, then the bones
    s32 right_idx;
    s32 up_idx;
    s32 at_idx;
    u8 flip_right;
    u8 flip_up;
    u8 flip_at;
    u32 modelID;
    u32 animID;
    xEnt* obj;
    xMat4x3 objmat;
    xVec3 objscale;
};

enum eLeftArmStates
{
    eLeftArmState_Idle = 0,
    eLeftArmState_Stir = 1,
    eLeftArmState_LL = 2,
    eLeftArmState_UL = 3
};

enum eRightArmStates
{
    eRightArmState_Idle = 0,
    eRightArmState_LR = 1,
    eRightArmState_UR = 2
};

// One state of an arm: plays its animation and keeps the arm's speed.
class zArmState : public zCompState
{
public:
    void Resume(zNPCBase* npc) override;
    void Update(zNPCBase* npc, f32 dt) override;
    virtual const char* AnimName() const = 0;
    virtual const struct ArmTweaks& Tweaks() const = 0;
};

struct ArmTweaks
{
    f32 anim_speed;
    u32 freeze;
};

class zLeftArmIdle : public zArmState
{
    const char* AnimName() const override { return "LEFTARM_L_IDLE01"; }
    const ArmTweaks& Tweaks() const override;
};
class zLeftArmStir : public zArmState
{
    const char* AnimName() const override { return "LEFTARM_L_STIR01"; }
    const ArmTweaks& Tweaks() const override;
};
class zLeftArmLL : public zArmState
{
    const char* AnimName() const override { return "LEFTARM_L_LL01"; }
    const ArmTweaks& Tweaks() const override;
};
class zLeftArmUL : public zArmState
{
    const char* AnimName() const override { return "LEFTARM_L_UL01"; }
    const ArmTweaks& Tweaks() const override;
};
class zRightArmIdle : public zArmState
{
    const char* AnimName() const override { return "RIGHTARM_R_IDLE01"; }
    const ArmTweaks& Tweaks() const override;
};
class zRightArmLR : public zArmState
{
    const char* AnimName() const override { return "RIGHTARM_R_LR01"; }
    const ArmTweaks& Tweaks() const override;
};
class zRightArmUR : public zArmState
{
    const char* AnimName() const override { return "RIGHTARM_R_UR01"; }
    const ArmTweaks& Tweaks() const override;
};

extern ArmTweaks gLeftArmTweaks;
extern ArmTweaks gRightArmTweaks;
extern AttachInfo gLeftArmAttachments[2];
extern AttachInfo gRightArmAttachments[2];
extern zCompStateMachineTable gLeftArmStateMachineTable[5];
extern zCompStateMachineTable gRightArmStateMachineTable[4];

// What both arms share: the props of their table and the callback that
// carries them.
class zCompLogicArm : public zCompStateMachine
{
public:
    void AllAttached() override;
    void Detached() override {}
    virtual AttachInfo* Attachments() const = 0;
    virtual const char* TweakPrefix() const = 0;

    static void BeforeAnimMatrices(xAnimPlay* play, xQuat* rotations, xVec3* translations, s32 count);
    void before_anim_matrices(xAnimPlay* play, xQuat* rotations, xVec3* translations, s32 count);
    AttachInfo* FindAttachment(const char* name) const;
    void HandleAttachments(xModelInstance* model, AttachInfo* entry, xQuat* rotations, xVec3* translations, s32 count);
    static void AttachEnt(const AttachInfo& entry, const xMat4x3& root, const xMat4x3& bone);

    static bool IsPlayerStirring(zNPCBase*, zCompState*, zCompState*);
    static bool IsPlayerDoneStirring(zNPCBase*, zCompState*, zCompState*);
    static bool LLTriggered(zNPCBase*, zCompState*, zCompState*);
    static bool ULTriggered(zNPCBase*, zCompState*, zCompState*);
    static bool LRTriggered(zNPCBase*, zCompState*, zCompState*);
    static bool URTriggered(zNPCBase*, zCompState*, zCompState*);
    static bool IsAnimationStopped(zNPCBase* npc, zCompState*, zCompState*);
};

class zCompLogicLeftArm : public zCompLogicArm
{
public:
    s32 GetInitialStateEnum() override { return eLeftArmState_Idle; }
    zCompStateMachineTable* GetStateTable() override { return gLeftArmStateMachineTable; }
    void SetupStateTranstitionTests() override;
    AttachInfo* Attachments() const override { return gLeftArmAttachments; }
    const char* TweakPrefix() const override { return "Cooking Minigames|DDR|LeftArmAttach|"; }
    static void AddStaticTweaks();
    static xAnimTable* CreateAnimTable(xAnimTable* table);
};

class zCompLogicRightArm : public zCompLogicArm
{
public:
    s32 GetInitialStateEnum() override { return eRightArmState_Idle; }
    zCompStateMachineTable* GetStateTable() override { return gRightArmStateMachineTable; }
    void SetupStateTranstitionTests() override;
    AttachInfo* Attachments() const override { return gRightArmAttachments; }
    const char* TweakPrefix() const override { return "Cooking Minigames|DDR|RightArmAttach|"; }
    static void AddStaticTweaks();
    static xAnimTable* CreateAnimTable(xAnimTable* table);
};

// Pour and swirl ----------------------------------------------------------------

class zCompLogicPourNSwirl : public zICompLogic
{
public:
    void Attached() override;
    void Detached() override {}
    void AllAttached() override {}
    void Update(xScene* scene, f32 dt) override;
    bool SystemEvent(xBase*, xBase*, u32, const f32*, xBase*, u32) override { return false; }
    static void AddStaticTweaks() {}
    static xAnimTable* CreateAnimTable(xAnimTable* table);

    // Not used.
    u32 whichPot = 0;
    u32 targetPot = 0;
    f32 stirringAccum = 0.0f;
    f32 potTemp[4] = {};
    f32 potPos[4] = {};
    f32 potRate[4] = {};
    u32 youLose = 0;
    f32 maxMoveSpeed = 0.0f;
    // Once per activation, so that a later drink scene finds its own
    // glasses.
    bool setUp = false;
};

namespace zPourNSwirl
{
extern xEnt* small_glass;
extern xEnt* large_glass;
extern xMat4x3 small_glass_mat;
extern xMat4x3 large_glass_mat;
// The tilted copy of the large glass that nothing reads.
extern xMat4x3 large_glass_tilted;
} // namespace zPourNSwirl

// The kinds ---------------------------------------------------------------------

class zNPCStirringPlayer : public zCMGNPC<zCompLogicStirringPlayer, false>
{
};
class zNPCStirringNilo : public zCMGNPC<zCompLogicStirringNilo, true>
{
};
class zNPCLeftArm : public zCMGNPC<zCompLogicLeftArm, false>
{
};
class zNPCRightArm : public zCMGNPC<zCompLogicRightArm, false>
{
};
class zNPCPourNSwirl : public zCMGNPC<zCompLogicPourNSwirl, false>
{
};
static_assert(sizeof(zNPCStirringPlayer) == sizeof(zNPCBase) && sizeof(zNPCStirringNilo) == sizeof(zNPCBase));

#endif
