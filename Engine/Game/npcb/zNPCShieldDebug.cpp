// Development buttons for the force field until an owner in the game
// claims one: claim a shield round the first player, weaken it by a
// quarter, destroy it. The buttons' owner moves and updates the shield
// every frame as a lightweight system of the scene, and frees it once its
// fade-out after destruction is over.

#include "zNPCShieldDebug.h"

#include "xDebugTweak.h"
#include "xEnt.h"
#include "xModel.h"
#include "zForceFieldEffect.h"
#include "zGlobals.h"
#include "zLightweight.h"
#include "zPlayer.h"

namespace
{
// Holds the one claimed field; a null `field` means that nothing is claimed and Update has nothing
// to do.
class ShieldOwner final : public zLightweightSystemBase
{
public:
    void Update(f32 dt) override
    {
        if (field == nullptr)
        {
            return;
        }
        xEnt* player = xglobals != nullptr && xglobals->players.size() > 0 ? xglobals->players[0] : nullptr;
        if (player != nullptr && player->model != nullptr && player->model->Mat != nullptr)
        {
            field->Move(player->model->Mat[0]);
        }
        // Goes on after destruction too, so that the fade-out can play before the field is freed.
        field->Update(dt);
        if (field->shieldDestroyed)
        {
            // Claim leaves freeIn at 0, so a field destroyed by other means than the button is
            // freed in the first update that sees it.
            freeIn -= dt;
            if (freeIn <= 0.0f)
            {
                field->FreeForceField();
                field = nullptr;
            }
        }
    }
    void Exit() override { field = nullptr; }

    zForceFieldEffect* field = nullptr;
    f32 freeIn = 0.0f;
};

ShieldOwner sOwner;

// Searches the manager's own list instead of keeping a flag, so the answer stays right after that
// list has been emptied elsewhere.
bool Registered()
{
    for (s32 i = 0; i < zLightweightManager::systemCount; i++)
    {
        if (zLightweightManager::system[i] == &sOwner)
        {
            return true;
        }
    }
    return false;
}

#ifdef X_DEBUG
void ClaimCB(const tweak_info&)
{
    zNPCShieldDebugClaim();
}
void WeakenCB(const tweak_info&)
{
    zNPCShieldDebugWeaken();
}
void DestroyCB(const tweak_info&)
{
    zNPCShieldDebugDestroy();
}
const tweak_callback sClaim = tweak_callback::create(nullptr, ClaimCB);
const tweak_callback sWeaken = tweak_callback::create(nullptr, WeakenCB);
const tweak_callback sDestroy = tweak_callback::create(nullptr, DestroyCB);
#endif
} // namespace

zForceFieldEffect* zNPCShieldDebugField()
{
    // An unregistered owner may hold a pointer from an earlier scene, so it is not handed out.
    return Registered() ? sOwner.field : nullptr;
}

bool zNPCShieldDebugClaim()
{
    if (!Registered())
    {
        // Drops such an old pointer before joining the list, or the test below would take it for a
        // live claim.
        sOwner.field = nullptr;
        zLightweightManager::RegisterLightweight(&sOwner);
        if (!Registered())
        {
            return false;
        }
    }
    // A second claim keeps the present field, even one that is still fading out, and reports
    // success.
    if (sOwner.field != nullptr)
    {
        return true;
    }
    sOwner.field = zForceFieldEffect::Claim(xVec3{0.0f, 1.0f, 0.0f}, 0.75f);
    sOwner.freeIn = 0.0f;
    return sOwner.field != nullptr;
}

bool zNPCShieldDebugWeaken()
{
    zForceFieldEffect* f = zNPCShieldDebugField();
    if (f == nullptr || f->shieldDestroyed)
    {
        return false;
    }
    // Four presses take a strength of 1 to 0, since 0.25 is no longer above the limit. Reaching 0
    // doesn't call DestroyShield here.
    f->shieldStrength = f->shieldStrength > 0.25f ? f->shieldStrength - 0.25f : 0.0f;
    return true;
}

bool zNPCShieldDebugDestroy()
{
    zForceFieldEffect* f = zNPCShieldDebugField();
    if (f == nullptr || f->shieldDestroyed)
    {
        return false;
    }
    xEnt* player = xglobals != nullptr && xglobals->players.size() > 0 ? xglobals->players[0] : nullptr;
    f->DestroyShield(0.0f, player != nullptr ? player->model : nullptr);
    // Starts the countdown that Update runs before it frees the field.
    sOwner.freeIn = f->GetShieldFadeOutTime();
    return true;
}

void zNPCShieldAddDebugTweaks()
{
#ifdef X_DEBUG
    xDebugAddTweak("NPC OLD|debug|Force Field|Claim", "Claim", &sClaim, nullptr, 0);
    xDebugAddTweak("NPC OLD|debug|Force Field|Weaken", "Weaken", &sWeaken, nullptr, 0);
    xDebugAddTweak("NPC OLD|debug|Force Field|Destroy", "Destroy", &sDestroy, nullptr, 0);
#endif
}
