#ifndef ZPLATFORMBREAKAWAY_H
#define ZPLATFORMBREAKAWAY_H

// Breakaway platforms: they tremble when the player steps on them,
// collapse after a warning time, rest collapsed and re-form; animations of
// the model's table ("loop2" the collapse, "loop3" the rest, "loop4" the
// re-forming, "idle") carry the look. States: 0 intact, 1 occupied,
// 2 warning, 3 collapsing, 4 collapsed, 5 re-forming.

#include "xTypes.h"

struct zPlatform;
struct xScene;

enum ePlatformBreakawayState
{
    eBreakawayIntact = 0,
    eBreakawayOccupied = 1,
    eBreakawayWarning = 2,
    eBreakawayCollapsing = 3,
    eBreakawayCollapsed = 4,
    eBreakawayReforming = 5
};

constexpr u32 k_BREAKAWAY_SNEAK_SAFE = 0x1;
// A collapse that has run this long past its rest re-forms anyway.
constexpr f32 k_BREAKAWAY_MAX_COLLAPSE = 25.0f;

// One frame of the state machine.
void zPlatformBreakaway_Update(zPlatform* plat, xScene* sc, f32 dt);
// Whether player 0 sneaks (zCommonPlayer::IsSneaking): a sneaking figure
// does not break a sneak-safe platform.
bool zPlatformBreakaway_PlayerSneaking();

#endif
