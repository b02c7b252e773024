#ifndef ZCOMMONPLAYERACTIONSLOCAL_H
#define ZCOMMONPLAYERACTIONSLOCAL_H

// Helpers the common actions' sources share: the static adapters through
// which the animation table reaches an action's checks, callbacks and
// before-enter handlers (the action is the state's callback data), and a
// few small look-ups.

#include "xAnim.h"
#include "xDebug.h"
#include "xModel.h"
#include "zCommonPlayerActions.h"
#include "zPlayer.h"

#include <initializer_list>

namespace zCommonPlayerActionsLocal
{
template <class A>
A* ActionOf(void* callbackData)
{
    return static_cast<A*>(static_cast<zPlayerAction*>(callbackData));
}

// Guard of an entry transition: the destination state's action decides.
template <class A, u32 (A::*M)(xAnimTransition*, xAnimSingle*)>
u32 Dest(xAnimTransition* tran, xAnimSingle* single)
{
    if (tran == nullptr || tran->Dest == nullptr || tran->Dest->CallbackData == nullptr)
    {
        return 0;
    }
    return (ActionOf<A>(tran->Dest->CallbackData)->*M)(tran, single);
}

// Callbacks and the guards used only between one action's states: the
// action of the state being left, which must be the destination's too.
template <class A, u32 (A::*M)(xAnimTransition*, xAnimSingle*)>
u32 Asserting(xAnimTransition* tran, xAnimSingle* single)
{
    if (single == nullptr || single->State == nullptr || single->State->CallbackData == nullptr)
    {
        return 0;
    }
    xASSERTMSG(tran == nullptr || tran->Dest == nullptr || single->State->CallbackData == tran->Dest->CallbackData,
               "Action transition that didn't use the action transition function. This will potentially cause "
               "an error.");
    return (ActionOf<A>(single->State->CallbackData)->*M)(tran, single);
}

// Guard of an exit into another action that the action being left decides.
template <class A, u32 (A::*M)(xAnimTransition*, xAnimSingle*)>
u32 Source(xAnimTransition* tran, xAnimSingle* single)
{
    if (single == nullptr || single->State == nullptr || single->State->CallbackData == nullptr)
    {
        return 0;
    }
    return (ActionOf<A>(single->State->CallbackData)->*M)(tran, single);
}

template <class A, void (A::*M)(xAnimPlay*, xAnimState*)>
void BeforeEnter(xAnimPlay* play, xAnimState* state)
{
    if (state != nullptr && state->CallbackData != nullptr)
    {
        (ActionOf<A>(state->CallbackData)->*M)(play, state);
    }
}

// The player's first animation single, or null without an animation.
inline xAnimSingle* FirstSingle(zPlayer* p)
{
    if (p == nullptr || p->model == nullptr || p->model->Anim == nullptr)
    {
        return nullptr;
    }
    return p->model->Anim->Single;
}

// The player's animation table: the entity's own, else the one its model's
// animation plays (a player's table comes with its model info, so the
// entity's own is often unset).
inline xAnimTable* PlayerAnimTable(zPlayer* p)
{
    if (p == nullptr)
    {
        return nullptr;
    }
    if (p->atbl != nullptr)
    {
        return p->atbl;
    }
    return p->model != nullptr && p->model->Anim != nullptr ? p->model->Anim->Table : nullptr;
}

// The fraction of its animation file the single has played (0 without a
// file or with a file of no length).
inline f32 PlayedFraction(const xAnimSingle* single)
{
    if (single == nullptr || single->State == nullptr || single->State->Data == nullptr ||
        !(single->State->Data->Duration > 0.0f))
    {
        return 0.0f;
    }
    return single->Time / single->State->Data->Duration;
}

// The standard entries of each listed action from `source`.
inline void StandardTo(zPlayerActionManager* m, xAnimTable* table, const char* source, std::initializer_list<u32> ids)
{
    for (u32 id : ids)
    {
        m->AddStandardTransitionsTo(id, table, source);
    }
}

constexpr u32 kEnd = AnimTransition_Default;
} // namespace zCommonPlayerActionsLocal

#endif
