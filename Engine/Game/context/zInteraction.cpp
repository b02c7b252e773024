/*
 * Keeps the start, stop and reset state that interactions share, ties trigger interactions to
 * their volume, and drives the scene's interactions each frame. An asset gives the starting flags,
 * the constructor resolves the trigger, and a player inside the volume who presses the button
 * becomes `interactingPlayer` until Stop or Reset clears it. The scene hooks walk the levers,
 * lookout points and distraction points, and hand launches on to their own functions. The shared
 * swirl angle advances in the update, before anything is drawn with it.
 */
#include "zInteraction.h"

#include "xDebug.h"
#include "xDebugTweak.h"
#include "xFXHighDynamicRange.h"
#include "xRenderState.h"
#include "zBase.h"
#include "zCommonPlayer.h"
#include "zEntTrigger.h"
#include "zGameCalls.h"
#include "zGlobals.h"
#include "zHeistDistractionObject.h"
#include "zHeistLookoutPoint.h"
#include "zIcon.h"
#include "zLaunch.h"
#include "zReticle.h"
#include "zScene.h"
#include "zSwitchLever.h"

#include <cmath>

f32 sLogoAngle = 0.0f;

namespace
{
constexpr f32 kIconRaise = 0.1f;
// Cosine of the largest tilt allowed for a trigger's up axis: 0.9995 is about 1.8 degrees.
constexpr f32 kIconUpDot = 0.9995f;
constexpr s32 kIconGlowClamp = 2;
} // namespace

// ---- zInteraction ------------------------------------------------------------------

zInteraction::zInteraction(zInteractionAsset* a) : asset(a)
{
    if (a != nullptr)
    {
        xBaseInit(this, &a->head.base);
    }
    else
    {
        // An interaction without its asset has no links for an event to
        // walk and is not enabled.
        baseFlags = 0;
        linkCount = 0;
        link = nullptr;
    }
}

// Drops the player without the StopInteraction call that Stop makes, and takes both flags back
// from the asset. With no asset both become 0, so the interaction is not offered.
void zInteraction::Reset()
{
    interactingPlayer = nullptr;
    activated = asset != nullptr ? asset->initiallyActive : 0;
    available = asset != nullptr ? asset->initiallyAvailable : 0;
}

void zInteraction::Start(zCommonPlayer* player)
{
    interactingPlayer = player;
}

void zInteraction::Stop()
{
    if (interactingPlayer != nullptr)
    {
        // The player is told while `interactingPlayer` is still set; clearing it afterwards makes
        // a second Stop do nothing.
        interactingPlayer->StopInteraction(this);
        interactingPlayer = nullptr;
    }
}

// An empty default, so that a subclass overrides it only if it has something to do.
void zInteraction::Ready()
{
}

// ---- zTriggerInteraction -----------------------------------------------------------

zTriggerInteraction::zTriggerInteraction(zTriggerInteractionAsset* a) : zInteraction(a != nullptr ? &a->base : nullptr)
{
    // `trigger` is assigned only at the end, after every check has passed, so each early return
    // leaves it null.
    if (a == nullptr)
    {
        return;
    }
    const u32 id = a->triggerID;
    if (id == 0)
    {
        xFAIL("The interaction \"%s\" doesn't have a trigger specified", zSceneGetName(this));
        return;
    }
    xBase* b = zSceneFindObject(id);
    if (b == nullptr)
    {
        xFAIL("The interaction \"%s\" can't find its trigger (ID=0x%08x)", zSceneGetName(this), id);
        return;
    }
    // Only a whole trigger of the interaction-volume kind can serve.
    zEntTrigger* t = b->baseType == eBaseTypeTrigger ? static_cast<zEntTrigger*>(static_cast<xEnt*>(b)) : nullptr;
    // The order matters: `t` is null for any other base type, and the asset's flags are read only
    // once the trigger is known to be valid.
    if (t == nullptr || !t->valid || !(t->Asset()->flags & eInteractionVolume))
    {
        xFAIL("The interaction \"%s\" trigger \"%s\" is not an interaction volume. Please change it",
              zSceneGetName(this), zSceneGetName(b));
        return;
    }
    trigger = t;
}

void zTriggerInteraction::Reset()
{
    // Reset is not virtual, so this one hides the base version and must call it. A call through a
    // zInteraction pointer would leave `logoAlpha` as it was.
    zInteraction::Reset();
    logoAlpha = 0.0f;
}

bool zTriggerInteraction::CheckTrigger(zCommonPlayer* player) const
{
    // The enabled bit is read on each call, so switching the trigger off or on takes effect at the
    // next check.
    if (trigger == nullptr || player == nullptr || !(trigger->baseFlags & k_XBASE_ENABLED))
    {
        return false;
    }
    if (trigger->subType != eEntTriggerTypeBox && trigger->subType != eEntTriggerTypeSphere)
    {
        xFAIL("Unsupported trigger type for interaction %s trigger %s",
              zSceneGetName(const_cast<zTriggerInteraction*>(this)), zSceneGetName(trigger));
        return false;
    }
    xVec3 centre;
    xBoundGetCenter(&player->bound, &centre);
    return trigger->PointIntersects(centre);
}

bool zTriggerInteraction::StartInteracting(zCommonPlayer* player)
{
    if (!activated || !available)
    {
        return false;
    }
    // Tested only once the interaction is on offer, so an inactive one never trips the assertion.
    xASSERTMSG(interactingPlayer == nullptr, "Sorry, you can't start an interaction when you are already interacting ");
    // CheckTrigger goes first because it also rejects a null player, which the input test would
    // dereference.
    if (CheckTrigger(player) && player->GetPlayerInput().pressed.contextMove)
    {
        Start(player);
        return true;
    }
    return false;
}

void zTriggerInteraction::StartFirstPlayer()
{
    // A slot can be null or hold a player with no common-player side; both are skipped. Returning
    // after the first success keeps a second player from starting the same interaction in this
    // pass.
    for (s32 i = 0; i < globals.players.size(); i++)
    {
        zCommonPlayer* p = globals.players[i] != nullptr ? globals.players[i]->AsCommonPlayer() : nullptr;
        if (p != nullptr && StartInteracting(p))
        {
            return;
        }
    }
}

void zTriggerInteraction::Render()
{
    if (trigger == nullptr || trigger->frame == nullptr)
    {
        return;
    }
    const xMat4x3& tm = trigger->frame->mat;
    xASSERTMSG(tm.up.y >= kIconUpDot, "The y axis must point up for the interaction trigger %s\n",
               zSceneGetName(trigger));
    // The icon takes over the trigger's orientation, which is why the up axis is asserted above;
    // only the position is changed below.
    xMat4x3 m = tm;
    if (trigger->subType == eEntTriggerTypeBox)
    {
        // The box is relative to the trigger's position, so the icon sits just above its lower
        // face: position 2 with a lower y of -1 gives 2 + 0.1 - 1 = 1.1.
        m.pos.y = tm.pos.y + kIconRaise + trigger->triggerBox.lower.y;
    }
    else if (trigger->subType == eEntTriggerTypeSphere)
    {
        // A sphere takes its whole position from the asset's first point, with no raise.
        m.pos = trigger->Asset()->p[0];
    }
    else
    {
        xFAIL("Unsupported trigger type");
        return;
    }
    // Saved so that the caller's brightness comes back at the end. The unsupported-type return
    // lies before this point, so no path leaves the brightness or the glow clamp changed.
    const bool wasBright = xFXHighDynamicRangeIsBright();
    xFXHighDynamicRangeBrighten(true, false);
    xFXHighDynamicRangeSetGlowClamp(kIconGlowClamp, true);
    zIcon_Render(m, logoAlpha, type);
    xFXHighDynamicRangeResetGlowClamp();
    xFXHighDynamicRangeBrighten(wasBright, false);
}

// ---- scene hooks -------------------------------------------------------------------

void zInteraction_AddTweaks()
{
#ifdef X_DEBUG
    xDebugAddTweak("Player|Interaction|Launch|MaxDist2", &sLaunchMaxDist2, 0.0f, 1e9f, nullptr, nullptr, 0);
    xDebugAddTweak("Player|Interaction|Launch|HalfYawRange", &sLaunchHalfYawRange, 0.0f, 1e9f, nullptr, nullptr, 0);
    xDebugAddTweak("Player|Interaction|Launch|FlipLength", &sLaunchFlipLength, 0.0f, 1e9f, nullptr, nullptr, 0);
    xDebugAddTweak("Player|Interaction|Launch|Pull|ReelInBegin", &sLaunchReelInBeginPull, 0.0f, 1e9f, nullptr, nullptr,
                   0);
    xDebugAddTweak("Player|Interaction|Launch|Bounce|ReelInBegin", &sLaunchReelInBeginBounce, 0.0f, 1e9f, nullptr,
                   nullptr, 0);
    xDebugAddTweak("Player|Interaction|Launch|Blur|Life", &sLaunchBlurLife, 0.0f, 1e9f, nullptr, nullptr, 0);
    xDebugAddTweak("Player|Interaction|Launch|Blur|Alpha", &sLaunchBlurAlpha, 0.0f, 1e9f, nullptr, nullptr, 0);
    xDebugAddTweak("Player|Interaction|Launch|Blur|FadeInTime", &sLaunchBlurFadeInTime, 0.0f, 1e9f, nullptr, nullptr,
                   0);
    xDebugAddTweak("Player|Interaction|Launch|Blur|FadeOutTime", &sLaunchBlurFadeOutTime, 0.0f, 1e9f, nullptr, nullptr,
                   0);
    xDebugAddTweak("Player|Interaction|Launch|Blur|Radius", &sLaunchBlurRadius, 0.0f, 1e9f, nullptr, nullptr, 0);
    xDebugAddTweak("Player|Interaction|Launch|Blur|MaxCardRenders", &sLaunchBlurMaxCardRenders, 0, 32, nullptr, nullptr,
                   0);
    xDebugAddTweak("Player|Interaction|Launch|Blur|ColorRed", &sLaunchBlurColorRed, 0.0f, 1e9f, nullptr, nullptr, 0);
    xDebugAddTweak("Player|Interaction|Launch|Blur|ColorGreen", &sLaunchBlurColorGreen, 0.0f, 1e9f, nullptr, nullptr,
                   0);
    xDebugAddTweak("Player|Interaction|Launch|Blur|ColorBlue", &sLaunchBlurColorBlue, 0.0f, 1e9f, nullptr, nullptr, 0);
    xDebugAddTweak("Player|Interaction|Launch|Blur|ColorAlpha", &sLaunchBlurColorAlpha, 0.0f, 1e9f, nullptr, nullptr,
                   0);
    // The one tweak here with a lower limit above 0, so the tweak cannot bring the card distance
    // down to 0.
    xDebugAddTweak("Player|Interaction|Launch|Blur|CardDist", &sLaunchBlurCardDist, 0.01f, 1e9f, nullptr, nullptr, 0);
    xDebugAddTweak("Player|Interaction|Launch|Blur|Zbias", &sLaunchBlurZbias, 0.0f, 1e9f, nullptr, nullptr, 0);
#endif
}

void zInteraction_SceneInit(zScene* s)
{
    zInteraction_AddTweaks();
    zLaunch_SceneInit(s);
}

void zInteraction_Update(f32 dt)
{
    // Turned once per frame, before the objects update, so every icon and marker drawn in the
    // frame shares one angle.
    sLogoAngle = zReticle_RotateSwirl(sLogoAngle, dt);
    zInteraction_ForAll<zSwitchLever>(globals.sceneCur, eBaseTypeSwitchLever, [dt](zSwitchLever& l) { l.Update(dt); });
    zInteraction_ForAll<zHeistLookoutPoint>(globals.sceneCur, eBaseTypeHeistLookoutPoint,
                                            [dt](zHeistLookoutPoint& l) { l.Update(dt); });
    zInteraction_ForAll<zHeistDistractionObject>(globals.sceneCur, eBaseTypeDistractionPoint,
                                                 [dt](zHeistDistractionObject& d) { d.Update(dt); });
    zHeistLookoutPoint::UpdateHeistManager(dt);
    zLaunch_Update(dt);
}

void zInteraction_Render()
{
    const bool wasBright = xFXHighDynamicRangeIsBright();
    xFXHighDynamicRangeBrighten(true, false);
    // The alpha discard and the brightening stay set across all the draws below; both are put back
    // at the end, so a new kind of interaction must be drawn between the two.
    xRenderStateSetAlphaDiscard(1);
    zInteraction_ForAll<zSwitchLever>(globals.sceneCur, eBaseTypeSwitchLever, [](zSwitchLever& l) { l.Render(); });
    zInteraction_ForAll<zHeistLookoutPoint>(globals.sceneCur, eBaseTypeHeistLookoutPoint,
                                            [](zHeistLookoutPoint& l) { l.Render(); });
    zInteraction_ForAll<zHeistDistractionObject>(globals.sceneCur, eBaseTypeDistractionPoint,
                                                 [](zHeistDistractionObject& d) { d.Render(); });
    zLaunch_Render();
    xFXHighDynamicRangeBrighten(wasBright, false);
    xRenderStateResetAlphaDiscard();
}

void zInteraction_SceneReset(zScene* scene)
{
    zSwitchLever::SceneReset(scene);
    zLaunch_SceneReset(scene);
}
