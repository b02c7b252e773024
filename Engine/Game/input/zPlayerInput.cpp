// Player input record.

#include "zPlayerInput.h"

#include "xDebug.h"
#include "xMath.h"
#include "zPad.h"

#include <algorithm>
#include <cmath>

// Variables, not constants: HumanPlayerUpdate reads them on each call, so a changed mapping takes
// effect at the next update.
u32 BUTTON_JUMP = 0x10000;
u32 BUTTON_ACTION_MOVE = 0x80000;
u32 BUTTON_CONTEXT_MOVE = 0x20000;
u32 BUTTON_OTHER_MOVE = 0x40000;

namespace
{
// Main-stick deflection (x squared plus y squared) that counts as moving.
constexpr f32 kMoveThresholdSq = 0.2f;
} // namespace

zPlayerInput::zPlayerInput()
    : stick1{0.0f, 0.0f}, stick2{0.0f, 0.0f}, on{}, pressed{}, released{}, mPad(nullptr), mActionTimer(0.0f)
{
}

zPlayerInput::~zPlayerInput()
{
}

// Leaves mPad attached; just the recorded input and the idle time go back to zero.
void zPlayerInput::Clear()
{
    stick1 = {0.0f, 0.0f};
    stick2 = {0.0f, 0.0f};
    on = {};
    pressed = {};
    released = {};
    mActionTimer = 0.0f;
}

void zPlayerInput::SetPad(zPad* pad)
{
    xASSERT(pad);
    // A pad may be replaced only by one on the same port; changing ports needs Release first.
    xASSERT(!mPad || mPad->GetPadPort() == pad->GetPadPort());
    if (!pad)
    {
        return;
    }
    mPad = pad;
    mPad->Clear();
}

void zPlayerInput::Release()
{
    // Updates return early from here on, so the record keeps its last values until Clear.
    mPad = nullptr;
}

void zPlayerInput::Update(f32 dt)
{
    HumanPlayerUpdate(dt);
}

void zPlayerInput::HumanPlayerUpdate(f32 dt)
{
    if (!mPad)
    {
        return;
    }
#ifdef X_DEBUG
    // The debug pad on the same controller owns its input this frame.
    zPad* dbg = zPad::GetDebugPad();
    if (dbg && dbg->Enabled() && dbg->GetPadPort() == mPad->GetPadPort())
    {
        return;
    }
#endif
    mPad->GetAnalog1()->Get(stick1.x, stick1.y);
    mPad->GetAnalog2()->Get(stick2.x, stick2.y);

    // These four tables must keep the same button order, because the loop pairs them by index.
    const u32 masks[4] = {BUTTON_JUMP, BUTTON_ACTION_MOVE, BUTTON_CONTEXT_MOVE, BUTTON_OTHER_MOVE};
    u8* onF[4] = {&on.jump, &on.actionMove, &on.contextMove, &on.otherMove};
    u8* prF[4] = {&pressed.jump, &pressed.actionMove, &pressed.contextMove, &pressed.otherMove};
    u8* reF[4] = {&released.jump, &released.actionMove, &released.contextMove, &released.otherMove};
    for (s32 i = 0; i < 4; i++)
    {
        *onF[i] = mPad->On(masks[i]) ? 1 : 0;
        *prF[i] = mPad->Pressed(masks[i]) ? 1 : 0;
        *reF[i] = mPad->Released(masks[i]) ? 1 : 0;
    }

    // Only a fresh press resets the timer; while a button is merely held it runs on.
    if (mPad->Pressed(BUTTON_JUMP | BUTTON_ACTION_MOVE | BUTTON_CONTEXT_MOVE | BUTTON_OTHER_MOVE))
    {
        mActionTimer = 0.0f;
    }
    else
    {
        mActionTimer += dt;
    }
    // Compares squares and saves the root: a stick at (0.4, 0.3) gives 0.25 and resets the timer,
    // (0.4, 0.1) gives 0.17 and does not.
    if (stick1.x * stick1.x + stick1.y * stick1.y > kMoveThresholdSq)
    {
        mActionTimer = 0.0f;
    }
}

void zPlayerInput::GetAnalog1(f32& x, f32& y, f32& angle, f32& magnitude)
{
    x = stick1.x;
    y = stick1.y;
    angle = xatan2(x, y);
    // The larger component, not the length: (0.6, 0.8) gives 0.8, not 1.0.
    magnitude = std::max(std::fabs(x), std::fabs(y));
}
