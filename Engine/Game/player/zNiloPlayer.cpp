#include "zNiloPlayer.h"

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
    for (u32 id = 0; id < k_ZNILOPLAYER_ACTIONS; id++)
    {
        actionManager.Add(this, new (xMemStaticType{}, eMemMgrTag_Player, 0) NullAction(id));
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
