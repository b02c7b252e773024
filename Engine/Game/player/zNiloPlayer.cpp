#include "zNiloPlayer.h"

#include "zCommonPlayerActions.h"

#include "xMemMgr.h"
#include "xMemMgrUsageTracker.h"
#include "zGlobals.h"

void zNiloPlayer::Init(xEntAsset* a)
{
    zCommonPlayer::Init(a);
    // No attack table yet: the punches come with the punch actions.
    InitCombat(nullptr, 0);
    LoadSetupUpgrades();
}

void zNiloPlayer::LoadSetupUpgrades()
{
    zCommonPlayer::LoadSetupUpgrades();
    LoadINIUpgrades(globals.initialNiloPowerUp);
}

void zNiloPlayer::InitActions()
{
    actionManager.Init(k_ZNILOPLAYER_ACTIONS);
    auto add = [this](zPlayerAction* action) { actionManager.Add(this, action); };
    add(new (xMemStaticType{}, eMemMgrTag_Player, 0) zPlayerIdle());
    add(new (xMemStaticType{}, eMemMgrTag_Player, 0) zPlayerSkidStop());
    add(new (xMemStaticType{}, eMemMgrTag_Player, 0) zPlayerWalk());
    add(new (xMemStaticType{}, eMemMgrTag_Player, 0) zPlayerRun());
    add(new (xMemStaticType{}, eMemMgrTag_Player, 0) zPlayerSlip());
    add(new (xMemStaticType{}, eMemMgrTag_Player, 0) zPlayerJump());
    add(new (xMemStaticType{}, eMemMgrTag_Player, 0) zPlayerDoubleJump());
    add(new (xMemStaticType{}, eMemMgrTag_Player, 0) zPlayerFall());
    add(new (xMemStaticType{}, eMemMgrTag_Player, 0) zPlayerLand());
    add(new (xMemStaticType{}, eMemMgrTag_Player, 0) zPlayerWalkStart());
    add(new (xMemStaticType{}, eMemMgrTag_Player, 0) zPlayerTriggered());
    add(new (xMemStaticType{}, eMemMgrTag_Player, 0) zPlayerSwitchLever(k_NILO_SWITCH_LEVER_TIME));
    // The actions not built yet hold a stand-in with their ID.
    for (u32 id = 0; id < k_ZNILOPLAYER_ACTIONS; id++)
    {
        if (id > ePlayerAction_Land && id != ePlayerAction_WalkStart && id != ePlayerAction_Triggered &&
            id != ePlayerAction_SwitchLever)
        {
            add(new (xMemStaticType{}, eMemMgrTag_Player, 0) NullAction(id));
        }
    }
}

xAnimTable* zNiloPlayerCreate(s32 brainID)
{
    if (globals.players.size() >= MAX_PLAYERS_PER_SCENE)
    {
        xFAIL("numPlayers < MAX_PLAYERS_PER_SCENE");
        return nullptr;
    }
    zNiloPlayer* p = new (xMemStaticType{}, eMemMgrTag_Player, 0) zNiloPlayer();
    globals.players.PushBack(p);
    p->brain_id = brainID;
    p->index = globals.players.size() - 1;
    return p->CreateAnimTable();
}
