// The cook's arms: the states, their switch tests and the props carried in
// the hand for a window of each reach.

#include "zCMGNPCs.h"

#include "iModel.h"
#include "xAnim.h"
#include "xDebug.h"
#include "xDebugTweak.h"
#include "xEnt.h"
#include "xMat.h"
#include "xModel.h"
#include "xPad.h"
#include "xString.h"
#include "zGameCalls.h"
#include "zICompNPCEntity.h"
#include "zINPC.h"
#include "zMiniME.h"

#include <cstdio>
#include <initializer_list>

// The states of one arm share one set of values and read it on each Update, so a changed speed or
// freeze flag acts on whichever state is running.
ArmTweaks gLeftArmTweaks = {1.5f, 0};
ArmTweaks gRightArmTweaks = {1.5f, 0};

// Each arm's table must have exactly two entries, because the loops over it stop at 2, and their
// animation names must differ, because the lookup returns the first match. The ids, the object,
// its matrix and its scale start empty and are filled by AllAttached. The two times bound the part
// of the animation, in its own time, during which the prop is in the hand.
AttachInfo gLeftArmAttachments[2] = {
    {"TorvoArm_Cake_L_bind.dff",
     "LEFTARM_L_UL01",
     "MG08_TUBE_SIMP",
     0.3f,
     1.59f,
     {0.2f, 0.0f, 0.0f},
     9,
     0,
     1,
     2,
     1,
     1,
     0,
     0,
     0,
     nullptr,
     {},
     {}},
    {"TorvoArm_Cake_L_bind.dff",
     "LEFTARM_L_LL01",
     "MG08_FLOWER_SIMP",
     0.3f,
     0.75f,
     {-0.2f, -0.8f, 0.0f},
     10,
     0,
     2,
     1,
     0,
     0,
     0,
     0,
     0,
     nullptr,
     {},
     {}},
};

AttachInfo gRightArmAttachments[2] = {
    {"TorvoArm_Cake_R_bind.dff",
     "RIGHTARM_R_UR01",
     "MG08_ICING_BAG_SIMP",
     0.3f,
     1.4f,
     {0.0f, 0.0f, 0.0f},
     9,
     0,
     1,
     2,
     1,
     1,
     1,
     0,
     0,
     nullptr,
     {},
     {}},
    {"TorvoArm_Cake_R_bind.dff",
     "RIGHTARM_R_LR01",
     "MG08_STRAWBERRY_SIMP",
     0.3f,
     0.69f,
     {0.0f, -0.5f, -0.7f},
     10,
     0,
     1,
     2,
     0,
     0,
     0,
     0,
     0,
     nullptr,
     {},
     {}},
};

// Pairs each state id with the function that creates the state; the row with -1 ends the list, so
// the array is one longer than the number of states.
zCompStateMachineTable gLeftArmStateMachineTable[5] = {
    {eLeftArmState_Idle, zCompState_New<zLeftArmIdle>},
    {eLeftArmState_Stir, zCompState_New<zLeftArmStir>},
    {eLeftArmState_LL, zCompState_New<zLeftArmLL>},
    {eLeftArmState_UL, zCompState_New<zLeftArmUL>},
    {-1, nullptr},
};

zCompStateMachineTable gRightArmStateMachineTable[4] = {
    {eRightArmState_Idle, zCompState_New<zRightArmIdle>},
    {eRightArmState_LR, zCompState_New<zRightArmLR>},
    {eRightArmState_UR, zCompState_New<zRightArmUR>},
    {-1, nullptr},
};

namespace
{
constexpr f32 kBlend = 0.3f;
// Bits tested in the pressed word of the first pad: A and B start the right arm's LR and UR
// reaches, C and D the left arm's UL and LL.
constexpr u32 kPressA = 0x00010000;
constexpr u32 kPressB = 0x00020000;
constexpr u32 kPressC = 0x00040000;
constexpr u32 kPressD = 0x00080000;

// Passes a null npc on as a null entity, so callers need a single test.
zICompNPCEntity* EntityOf(zNPCBase* npc)
{
    return npc ? npc->GetEntityComponent() : nullptr;
}

void SetModelMatrix(xEnt* ent, const xMat4x3& m)
{
    if (ent && ent->model && ent->model->Mat)
    {
        // Entry 0 places the model as a whole; the bone entries after it are not touched.
        ent->model->Mat[0] = m;
    }
}

const xVec3& Row(const xMat4x3& m, s32 i)
{
    // Any index other than 0 or 1 selects the at row, so a bad index still yields a valid row.
    return i == 0 ? m.right : i == 1 ? m.up : m.at;
}

xVec3 Signed(const xVec3& v, u8 flip)
{
    return flip ? xVec3{-v.x, -v.y, -v.z} : v;
}

void AddTweaksOf(const char* prefix, AttachInfo& e)
{
#ifdef X_DEBUG
    char name[160];
    // Every call overwrites the same buffer, so a returned name holds only until the next call of
    // path.
    auto path = [&](const char* field) {
        std::snprintf(name, sizeof(name), "%s%s|%s", prefix, e.obj_name, field);
        return name;
    };
    // The tweak's range is fixed and does not know the model's bone count, so HandleAttachments
    // checks the bone again before using it.
    xDebugAddTweak(path("entry->bone"), &e.bone, 0, 25, nullptr, nullptr, 2);
    xDebugAddTweak(path("entry->start"), &e.start, 0.0f, 5.0f, nullptr, nullptr, 2);
    xDebugAddTweak(path("entry->stop"), &e.stop, 0.0f, 5.0f, nullptr, nullptr, 2);
    xDebugAddTweak(path("entry->right_idx"), &e.right_idx, 0, 2, nullptr, nullptr, 2);
    xDebugAddTweak(path("entry->up_idx"), &e.up_idx, 0, 2, nullptr, nullptr, 2);
    xDebugAddTweak(path("entry->at_idx"), &e.at_idx, 0, 2, nullptr, nullptr, 2);
    xDebugAddFlagTweak(path("entry->flip_right"), &e.flip_right, 1, nullptr, nullptr, 2);
    xDebugAddFlagTweak(path("entry->flip_up"), &e.flip_up, 1, nullptr, nullptr, 2);
    xDebugAddFlagTweak(path("entry->flip_at"), &e.flip_at, 1, nullptr, nullptr, 2);
    xDebugAddTweak(path("entry->attach_offset.x"), &e.attach_offset.x, -10.0f, 10.0f, nullptr, nullptr, 2);
    xDebugAddTweak(path("entry->attach_offset.y"), &e.attach_offset.y, -10.0f, 10.0f, nullptr, nullptr, 2);
    xDebugAddTweak(path("entry->attach_offset.z"), &e.attach_offset.z, -10.0f, 10.0f, nullptr, nullptr, 2);
#else
    (void)prefix;
    (void)e;
#endif
}

void AddArmTweaks(const char* prefix, ArmTweaks& t)
{
#ifdef X_DEBUG
    char name[96];
    std::snprintf(name, sizeof(name), "%sanim_speed", prefix);
    xDebugAddTweak(name, &t.anim_speed, -10.0f, 10.0f, nullptr, nullptr, 2);
    std::snprintf(name, sizeof(name), "%sfreeze", prefix);
    xDebugAddFlagTweak(name, &t.freeze, 1, nullptr, nullptr, 2);
#else
    (void)prefix;
    (void)t;
#endif
}

// Gives every arm state the same matrix callback, which is how the props get handled during
// animation. Idle and stir match no attachment entry, so in those states the callback leaves the
// props where the last reach put them.
void NewArmState(xAnimTable* table, const char* name, u32 flags)
{
    xAnimTableNewState(table, name, flags, 0, 1.0f, nullptr, nullptr, 0.0f, nullptr, nullptr, nullptr, nullptr,
                       zCompLogicArm::BeforeAnimMatrices);
}
} // namespace

const ArmTweaks& zLeftArmIdle::Tweaks() const
{
    return gLeftArmTweaks;
}
const ArmTweaks& zLeftArmStir::Tweaks() const
{
    return gLeftArmTweaks;
}
const ArmTweaks& zLeftArmLL::Tweaks() const
{
    return gLeftArmTweaks;
}
const ArmTweaks& zLeftArmUL::Tweaks() const
{
    return gLeftArmTweaks;
}
const ArmTweaks& zRightArmIdle::Tweaks() const
{
    return gRightArmTweaks;
}
const ArmTweaks& zRightArmLR::Tweaks() const
{
    return gRightArmTweaks;
}
const ArmTweaks& zRightArmUR::Tweaks() const
{
    return gRightArmTweaks;
}

void zArmState::Resume(zNPCBase* npc)
{
    if (zICompNPCEntity* e = EntityOf(npc))
    {
        e->SetAnimState(AnimName(), kBlend);
    }
}

void zArmState::Update(zNPCBase* npc, f32)
{
    if (zICompNPCEntity* e = EntityOf(npc))
    {
        // Frozen means speed 0: the animation time stands still, so a reach does not arrive at its
        // end and the arm stays in that state until another reach is triggered.
        e->SetAnimSpeed(Tweaks().freeze ? 0.0f : Tweaks().anim_speed);
    }
}

// Tests ------------------------------------------------------------------------------

bool zCompLogicArm::IsPlayerStirring(zNPCBase*, zCompState*, zCompState*)
{
    f32 f = 0.0f, d = 0.0f;
    zMiniME* me = zMiniME::GetMgr();
    // The two outputs are required by the call but not used. Without a manager the answer is no,
    // which also makes IsPlayerDoneStirring true and sends a stirring arm back to idle.
    return me && me->history.IsStirring(f, d);
}

bool zCompLogicArm::IsPlayerDoneStirring(zNPCBase* npc, zCompState* a, zCompState* b)
{
    return !IsPlayerStirring(npc, a, b);
}

bool zCompLogicArm::LLTriggered(zNPCBase*, zCompState*, zCompState*)
{
    return (mPad[0].pressed & kPressD) != 0;
}

bool zCompLogicArm::ULTriggered(zNPCBase*, zCompState*, zCompState*)
{
    // D wins when both buttons go down in the same update, so LLTriggered and ULTriggered are
    // never true together and the order of their tests cannot change the result.
    return (mPad[0].pressed & kPressC) != 0 && (mPad[0].pressed & kPressD) == 0;
}

bool zCompLogicArm::LRTriggered(zNPCBase*, zCompState*, zCompState*)
{
    return (mPad[0].pressed & kPressA) != 0;
}

bool zCompLogicArm::URTriggered(zNPCBase*, zCompState*, zCompState*)
{
    // The same rule for the right arm: with A and B pressed together only LR is triggered.
    return (mPad[0].pressed & kPressB) != 0 && (mPad[0].pressed & kPressA) == 0;
}

bool zCompLogicArm::IsAnimationStopped(zNPCBase* npc, zCompState*, zCompState*)
{
    const zICompNPCEntity* e = EntityOf(npc);
    // Without an entity or a model the answer is no, so the arm does not leave its reach on
    // missing data.
    return e && e->GetModel() && e->GetAnimTime() >= e->GetAnimDuration();
}

// Each reach can cut the other short, but none has a test to itself, so pressing the same button
// again during a reach does not restart it. A reach returns through idle, from where stirring can
// start again.
void zCompLogicLeftArm::SetupStateTranstitionTests()
{
    AddSwitchTest(eLeftArmState_Idle, eLeftArmState_Stir, IsPlayerStirring, 0.0f);
    AddSwitchTest(eLeftArmState_Idle, eLeftArmState_LL, LLTriggered, 0.0f);
    AddSwitchTest(eLeftArmState_Idle, eLeftArmState_UL, ULTriggered, 0.0f);
    AddSwitchTest(eLeftArmState_Stir, eLeftArmState_Idle, IsPlayerDoneStirring, 0.0f);
    AddSwitchTest(eLeftArmState_Stir, eLeftArmState_LL, LLTriggered, 0.0f);
    AddSwitchTest(eLeftArmState_Stir, eLeftArmState_UL, ULTriggered, 0.0f);
    AddSwitchTest(eLeftArmState_LL, eLeftArmState_Idle, IsAnimationStopped, 0.0f);
    AddSwitchTest(eLeftArmState_LL, eLeftArmState_UL, ULTriggered, 0.0f);
    AddSwitchTest(eLeftArmState_UL, eLeftArmState_Idle, IsAnimationStopped, 0.0f);
    AddSwitchTest(eLeftArmState_UL, eLeftArmState_LL, LLTriggered, 0.0f);
}

// Same pattern without a stir state: the two reaches lead to each other and, once the animation
// has run out, back to idle.
void zCompLogicRightArm::SetupStateTranstitionTests()
{
    AddSwitchTest(eRightArmState_Idle, eRightArmState_LR, LRTriggered, 0.0f);
    AddSwitchTest(eRightArmState_Idle, eRightArmState_UR, URTriggered, 0.0f);
    AddSwitchTest(eRightArmState_LR, eRightArmState_UR, URTriggered, 0.0f);
    AddSwitchTest(eRightArmState_UR, eRightArmState_LR, LRTriggered, 0.0f);
    AddSwitchTest(eRightArmState_LR, eRightArmState_Idle, IsAnimationStopped, 0.0f);
    AddSwitchTest(eRightArmState_UR, eRightArmState_Idle, IsAnimationStopped, 0.0f);
}

void zCompLogicLeftArm::AddStaticTweaks()
{
    AddArmTweaks("Cooking Minigames|DDR|LeftArm|", gLeftArmTweaks);
}

void zCompLogicRightArm::AddStaticTweaks()
{
    AddArmTweaks("Cooking Minigames|DDR|RightArm|", gRightArmTweaks);
}

// The state names must match the anim_name texts in the attachment table, letter case aside,
// because FindAttachment pairs a running state with its prop by name alone.
xAnimTable* zCompLogicLeftArm::CreateAnimTable(xAnimTable* table)
{
    NewArmState(table, "LEFTARM_L_IDLE01", 0x10);
    NewArmState(table, "LEFTARM_L_STIR01", 0x10);
    NewArmState(table, "LEFTARM_L_LL01", 0);
    NewArmState(table, "LEFTARM_L_UL01", 0);
    return zICompLogic::CreateAnimTable(table);
}

xAnimTable* zCompLogicRightArm::CreateAnimTable(xAnimTable* table)
{
    NewArmState(table, "RIGHTARM_R_IDLE01", 0x10);
    NewArmState(table, "RIGHTARM_R_LR01", 0);
    NewArmState(table, "RIGHTARM_R_UR01", 0);
    return zICompLogic::CreateAnimTable(table);
}

// Props ------------------------------------------------------------------------------

void zCompLogicArm::AllAttached()
{
    zCompStateMachine::AllAttached();
    const zICompNPCEntity* ent = owner ? EntityOf(owner) : nullptr;
    const xModelInstance* model = ent ? ent->GetModel() : nullptr;
    AttachInfo* table = Attachments();
    for (s32 i = 0; i < 2; i++)
    {
        AttachInfo& e = table[i];
        e.modelID = xStrHash(e.model_name);
        e.animID = xStrHash(e.anim_name);
        // The table outlives a single set-up, so the object is cleared first; an entry that fails
        // a check below stays null and its prop is ignored from then on.
        e.obj = nullptr;
        xprintf("Looking for attachment for model %s anim %s...\n", e.model_name, e.anim_name);
        // Model names are compared by hash, so an entry applies only if this arm's owner uses
        // exactly the model it names.
        if (!model || model->modelID != e.modelID)
        {
            continue;
        }
        xprintf("Model found, looking for obj %s\n", e.obj_name);
        xBase* b = zSceneFindObject(xStrHash(e.obj_name));
        // The entity flag is checked before the downcast, as the id could belong to an object that
        // is no xEnt.
        xEnt* obj = b && (b->baseFlags & k_XBASE_IS_ENTITY) ? static_cast<xEnt*>(b) : nullptr;
        if (!obj || !obj->model || !obj->model->Mat)
        {
            continue;
        }
        xprintf("Found attachment object %s\n", e.obj_name);
        e.obj = obj;
        // The matrix the prop has at this moment becomes its resting place: every detach writes it
        // back, so a prop moved by other code later would jump back here. The scale is kept apart
        // because the matrix built from the bone does not contain it.
        e.objmat = obj->model->Mat[0];
        xMat3x3GetScale(&e.objmat, &e.objscale);
    }
    for (s32 i = 0; i < 2; i++)
    {
        if (table[i].obj)
        {
            AddTweaksOf(TweakPrefix(), table[i]);
        }
    }
}

AttachInfo* zCompLogicArm::FindAttachment(const char* name) const
{
    AttachInfo* table = Attachments();
    // A null name ends the loop at once and gives null, like a name that is not in the table.
    for (s32 i = 0; name && i < 2; i++)
    {
        if (xStricmp(table[i].anim_name, name) == 0)
        {
            return &table[i];
        }
    }
    return nullptr;
}

void zCompLogicArm::BeforeAnimMatrices(xAnimPlay* play, xQuat* rotations, xVec3* translations, s32 count)
{
    if (!play || !play->Object)
    {
        return;
    }
    xEnt* ent = static_cast<xEnt*>(play->Object);
    // The played object is confirmed to be an NPC entity before its logic is fetched. The cast
    // that follows relies on this callback being set only on animation states used by arms.
    if (!zINPC::IsNPCEntity(ent))
    {
        return;
    }
    zCompLogicArm* arm = static_cast<zCompLogicArm*>(zINPC::GetNPCLogic(ent));
    if (arm)
    {
        arm->before_anim_matrices(play, rotations, translations, count);
    }
}

void zCompLogicArm::before_anim_matrices(xAnimPlay* play, xQuat* rotations, xVec3* translations, s32 count)
{
    xModelInstance* model = play ? play->ModelInst : nullptr;
    // Only the first entry of the play decides which reach is running.
    const xAnimState* state = play && play->Single ? play->Single[0].State : nullptr;
    AttachInfo* entry = state ? FindAttachment(state->Name) : nullptr;
    if (model && entry)
    {
        HandleAttachments(model, entry, rotations, translations, count);
    }
}

void zCompLogicArm::HandleAttachments(xModelInstance* model, AttachInfo* entry, xQuat* rotations, xVec3* translations,
                                      s32)
{
    if (!model->Mat || !model->Anim || !model->Anim->Single)
    {
        return;
    }
    if (model->Data && rotations && translations)
    {
        // The bone matrices are computed here, ahead of their regular turn, because the prop needs
        // this frame's hand position; without this it would follow the bone's earlier matrix. The
        // output starts at Mat + 1 to keep the model's own matrix in entry 0.
        iModelAnimMatrices(model->Data, rotations, translations, model->Mat + 1);
    }
    const xMat4x3 root = model->Mat[0];
    // Entry 0 is the model's own matrix, then one per bone: a bone past
    // them is no bone of this model.
    const bool boneOk = entry->bone >= 0 && entry->bone <= s32(model->BoneCount);
    // Falling back to the root only gives the copy a defined value; boneOk being false still sends
    // the prop to its resting place below. For a model with 12 bones the valid numbers are 0 to
    // 12.
    const xMat4x3 bone = boneOk ? model->Mat[entry->bone] : root;
    xASSERTMSG(boneOk, "The attachment of %s names bone %d of a model with %d", entry->obj_name, entry->bone,
               s32(model->BoneCount));
    const f32 t = model->Anim->Single[0].Time;
    AttachInfo* table = Attachments();
    for (s32 i = 0; i < 2; i++)
    {
        AttachInfo& e = table[i];
        if (&e == entry)
        {
            // Both ends are included: for the tube, with 0.3 and 1.59, a time of 0.29 leaves it at
            // rest, 0.3 puts it in the hand and 1.6 returns it.
            if (t >= e.start && t <= e.stop && e.obj && boneOk)
            {
                xprintf("attach obj %s\n", e.obj_name);
                AttachEnt(e, root, bone);
            }
            else
            {
                xprintf("detach obj %s\n", e.obj_name);
                // This branch is also reached when the prop was not found; SetModelMatrix ignores
                // a null object.
                SetModelMatrix(e.obj, e.objmat);
            }
        }
        else if (e.obj)
        {
            xprintf("detach %s\n", e.obj_name);
            // When one reach cuts off another, the first prop's window may still be open; putting
            // it back here keeps it from hanging where the hand left it.
            SetModelMatrix(e.obj, e.objmat);
        }
    }
}

// Builds the prop's matrix from the bone: chosen and possibly negated rows give the orientation,
// the root carries it into the world, then the offset and the saved scale are applied. Only the
// model's matrix is written, so objmat still holds the resting place.
void zCompLogicArm::AttachEnt(const AttachInfo& e, const xMat4x3& root, const xMat4x3& bone)
{
    if (!e.obj || !e.obj->model || !e.obj->model->Mat)
    {
        return;
    }
    xMat4x3 m = {};
    // The three indices say which bone row becomes which prop axis: 0, 2, 1 without flips keeps
    // right and exchanges up and at.
    m.right = Signed(Row(bone, e.right_idx), e.flip_right);
    m.up = Signed(Row(bone, e.up_idx), e.flip_up);
    m.at = Signed(Row(bone, e.at_idx), e.flip_at);
    m.pos = bone.pos;
    xMat4x3 world;
    xMat4x3Mul(&world, &m, &root);
    const xVec3& o = e.attach_offset;
    // The offset is measured along the bone's own rows, before any exchange or flip: {0.2, 0, 0}
    // adds 0.2 times bone.right whatever right_idx says.
    world.pos.x += o.x * bone.right.x + o.y * bone.up.x + o.z * bone.at.x;
    world.pos.y += o.x * bone.right.y + o.y * bone.up.y + o.z * bone.at.y;
    world.pos.z += o.x * bone.right.z + o.y * bone.up.z + o.z * bone.at.z;
    // The position is not in this list, so applying the saved scale does not shift the prop away
    // from the hand.
    for (xVec3* row : {&world.right, &world.up, &world.at})
    {
        row->x *= e.objscale.x;
        row->y *= e.objscale.y;
        row->z *= e.objscale.z;
    }
    e.obj->model->Mat[0] = world;
}
