#ifndef ZNILOPLAYER_H
#define ZNILOPLAYER_H

// The main player character: the walking player with its list of 44
// actions. Actions not built yet hold a stand-in with their ID.

#include "zCommonPlayer.h"

constexpr u32 k_ZNILOPLAYER_ACTIONS = 44;

class zNiloPlayer : public zCommonPlayer
{
public:
    void Init(xEntAsset* asset) override;
    void InitActions() override;
    void LoadSetupUpgrades() override;
};

// Creates the main character for the animation-table reader: appends it to
// the globals' players, sets its kind and place and builds its animation
// table. Null (reported) when the players are full.
xAnimTable* zNiloPlayerCreate(s32 brainID);

#endif
