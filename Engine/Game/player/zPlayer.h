#ifndef ZPLAYER_H
#define ZPLAYER_H

// The player entity. So far only what the controller layer asks of a
// player: whether it is human-controlled, dead or on the floor, and its
// virtual pad.

#include "xEnt.h"
#include "xTypes.h"

class zPad;

// Player flag bits.
constexpr u32 k_ZPLAYER_HUMAN = 0x1;
constexpr u32 k_ZPLAYER_FLOOR_COLLISION = 0x2;
constexpr u32 k_ZPLAYER_COLLISION_ON = 0x4;

class zPlayer : public xEnt
{
public:
    virtual ~zPlayer() = default;
    virtual bool IsDead();
    virtual bool IsFloorColliding();
    bool Get_humanPlayer();

    s32 index = 0;
    u32 playerFlags = 0;
    zPad* pad = nullptr; // the virtual pad the player took
};

#endif
