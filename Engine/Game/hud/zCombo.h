#ifndef ZCOMBO_H
#define ZCOMBO_H

// Hooks of a combo counter. There is no combo counter: a combo step
// changes nothing, and the first paused frame empties the combo display
// when one is bound.

#include "xTypes.h"

// The kinds of hit a combo step is reported with.
enum zComboType : s32
{
    eComboType_NonDecreasing = 0,
    eComboType_StandHit = 1,
    eComboType_removeMe1 = 2,
    eComboType_JumpHit = 3,
    eComboType_StandFierceHit = 4,
    eComboType_RunFierceHit = 5,
    eComboType_removeMe2 = 6,
    eComboType_JumpFierceHit = 7,
    eComboType_Throw = 8,
    eComboType_CrouchRoll = 9,
    eComboType_StretchHit = 10,
    eComboType_Count = 11,
    eComboType_ForceSizeInt = 0x7FFFFFFF
};

// Called on every paused frame; acts on the first only.
void zCombo_Paused();
// Reports a combo step; there is no combo counter, so nothing happens.
void zCombo_Add(f32 amount, zComboType type);

#endif
