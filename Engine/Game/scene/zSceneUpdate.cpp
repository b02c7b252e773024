// One frame of the current scene: the update of every enabled object on
// the update list and of every scene-wide system in a fixed order, and the
// three render passes (pre-effects, the player again, post-effects).

#include "zScene.h"
#include "iDebugLink.h"

#include "iDraw.h"
#include "iScrFx.h"
#include "iWater.h"
#include "xCM.h"
#include "xCutscene.h"
#include "xDebug.h"
#include "xDecal.h"
#include "xDrawText.h"
#include "xEnt.h"
#include "xEntBoulder.h"
#include "xEntDebug.h"
#include "xEnv.h"
#include "xFXHighDynamicRange.h"
#include "xFXRibbon.h"
#include "iCamera.h"
#include "xFog.h"
#include "xLight.h"
#include "xLightKit.h"
#include "xLightVolume.h"
#include "xMath3.h"
#include "xModel.h"
#include "xModelBlur.h"
#include "xModelBucket.h"
#include "xOneLiner.h"
#include "xPTankPool.h"
#include "xParEmitter.h"
#include "xParSys.h"
#include "xQuickCull.h"
#include "xSceneDebug.h"
#include "xScreenDump.h"
#include "xScrFx.h"
#include "xScreenFade.h"
#include "xCamScreen.h"
#include "zCamera.h"
#include "xScreenWarp.h"
#include "xShadow.h"
#include "xSkyDome.h"
#include "xString.h"
#include "xTRC.h"
#include "xUpdateCull.h"
#include "xVec3.h"
#include "zActionLine.h"
#include "zAnimCustom.h"
#include "zButtonMasherController.h"
#include "zCameraFly.h"
#include "zCheats.h"
#include "zCombat.h"
#include "zCombo.h"
#include "zContextObjectClimbableRope.h"
#include "zContextObjectManager.h"
#include "zCutsceneMgr.h"
#include "zDust.h"
#include "zEditorLink.h"
#include "zEnv.h"
#include "zEvent.h"
#include "zFX.h"
#include "zFlameEmitter.h"
#include "zFlameThrowerMgr.h"
#include "zForceFieldEffect.h"
#include "zGame.h"
#include "zGlacivoIce.h"
#include "zGlobals.h"
#include "zGrass.h"
#include "zHUDCompassController.h"
#include "zHangable.h"
#include "zHud.h"
#include "zIcon.h"
#include "zInteraction.h"
#include "zLOD.h"
#include "zLaserBeam.h"
#include "zLayerType.h"
#include "zLightning.h"
#include "zLightweight.h"
#include "zMain.h"
#include "zMiniME.h"
#include "zPourStreamBatch.h"
#include "zModule.h"
#include "zNPC.h"
#include "zNPCGate.h"
#include "zNPCManager.h"
#include "zNPCMgr.h"
#include "zNPCNavigationMesh.h"
#include "zParticle.h"
#include "zParticleCustom.h"
#include "zParticleFXCommon.h"
#include "zPickup.h"
#include "zPlayer.h"
#include "zPortal.h"
#include "zQuorvalSlamMgr.h"
#include "zReactive.h"
#include "zRenderState.h"
#include "zReticle.h"
#include "zRubbleGenerator.h"
#include "zScreenWarp.h"
#include "zScript.h"
#include "zShrapnel.h"
#include "zShrapnelEmitter.h"
#include "zSmashRing.h"
#include "zSmoke.h"
#include "zSpark.h"
#include "zSplash.h"
#include "zSpotlight.h"
#include "zSurface.h"
#include "zTalkBox.h"
#include "zTextBox.h"
#include "zTimeHandler.h"
#include "zTimer.h"
#include "zTransient.h"
#include "zTransientModel.h"
#include "zUILevels.h"
#include "zUIMgr.h"
#include "zVent.h"
#include "zWaterhoseMgr.h"
#include "xFunctionGenerator.h"
#include "zEntSimpleObj.h"

#include <cstdio>

// Holds the step of the last update that had a nonzero dt. The render passes take no time
// argument, so zSceneRenderPreFX reads it here for the simple-object manager.
f32 gSceneUpdateTime = 0.0f;
// Gate for zSceneRenderPlayerAgain. zSceneRender raises it while gScreenDump is 2 and lowers it
// again before the frame ends.
u8 draw_player_after_fx = 0;

namespace
{
// Distance one update may cover before it counts as a jump. The test is strictly greater: a move
// of (3, 4, 0) has length 5.0 and does not count, while (3, 4, 1), about 5.1, does.
constexpr f32 k_SUDDEN_MOVE_DIST = 5.0f;

// Positions from the last update in which PlayerPosition succeeded. They start at the origin, so a
// player first found more than 5 units from it registers as a sudden move.
xVec3 sOldPosPlayer = {};
xVec3 sOldPosCamera = {};
u8 sSuddenMove = 0;
// Hashes of the names "pause_timer0" to "pause_timer9", filled on the first call of IsPauseTimer
// and kept from then on. The flag below records that this has happened.
u32 sPauseTimerID[10] = {};
bool sPauseTimersKnown = false;

// Tells whether a timer must keep running while the game is paused. Such timers are recognised
// purely by id, which has to equal the xStrHash of one of ten fixed names, so renaming the timer,
// or numbering it 10 or higher, makes it stop in pause.
bool IsPauseTimer(u32 id)
{
    if (!sPauseTimersKnown)
    {
        for (s32 i = 0; i < 10; i++)
        {
            char name[32];
            std::snprintf(name, sizeof(name), "pause_timer%d", i);
            sPauseTimerID[i] = xStrHash(name);
        }
        sPauseTimersKnown = true;
    }
    for (u32 t : sPauseTimerID)
    {
        if (t == id)
        {
            return true;
        }
    }
    return false;
}

// Straight-line distance. The difference is a named local because xVec3Length takes a pointer.
f32 Dist(const xVec3& a, const xVec3& b)
{
    xVec3 d = {a.x - b.x, a.y - b.y, a.z - b.z};
    return xVec3Length(&d);
}

// The first player's model position and the camera position. Until model
// instances and the camera exist both are the player entity's asset
// position.
bool PlayerPosition(xVec3& out)
{
    // On failure out is left unwritten, so callers must test the result before reading it.
    if (globals.players.size() <= 0)
    {
        return false;
    }
    zPlayer* p = globals.players[0];
    if (!p || !p->model || !p->asset)
    {
        return false;
    }
    out = p->asset->pos;
    return true;
}

// Runs one object's update by its baseType and decides, type by type, whether pause stops it. The
// caller has already dropped disabled and culled objects. The casts are unchecked, so baseType
// must match the real class. A type without a case is silently not updated, so a new updatable
// type needs an entry here.
void UpdateObject(zScene* s, xBase* b, f32 dt, bool paused)
{
    switch (b->baseType)
    {
    // UI fonts go on updating in pause, unlike the entity types grouped in the next case.
    case eBaseTypeUIFont:
    {
        xEnt* e = static_cast<xEnt*>(b);
        if (e->update)
        {
            e->update(e, s, dt);
        }
        break;
    }
    case eBaseTypeTrigger:
    case eBaseTypePickup:
    case eBaseTypePlatform:
    case eBaseTypeDoor:
    case eBaseTypeSavePoint:
    case eBaseTypeItem:
    case eBaseTypeStatic:
    case eBaseTypeDynamic:
    case eBaseTypePendulum:
    case eBaseTypeHangable:
    case eBaseTypeButton:
    case eBaseTypeDestructObj:
    case eBaseTypeEGenerator:
    case eBaseTypeNPC:
    case eBaseTypeBoulder:
    case eBaseTypeTeleportBox:
    case eBaseTypeFreezableObject:
    case eBaseTypeCarryableObject:
    case eBaseTypePushableObject:
    case eBaseTypeSpringboard:
    case eBaseTypeTrainCar:
    {
        xEnt* e = static_cast<xEnt*>(b);
        // The update pointer is optional: an entity without one may sit on the list and is passed
        // over.
        if (e->update && !paused)
        {
            e->update(e, s, dt);
        }
        break;
    }
    case eBaseTypeTimer:
        if (!paused || IsPauseTimer(b->id))
        {
            xTimerUpdate(b, s, dt);
        }
        break;
    case eBaseTypeScript:
        if (!paused)
        {
            zScriptUpdate(b, s, dt);
        }
        break;
    case eBaseTypeFog:
        if (!paused)
        {
            xFogUpdate(b, s, dt);
        }
        break;
    case eBaseTypeParticleEmitter:
        if (!paused)
        {
            xParEmitterUpdate(b, s, dt);
        }
        break;
    case eBaseTypeParticleSystem:
        // Asks the game state again instead of using the caller's snapshot, so this case follows a
        // pause that begins or ends while the list is being walked.
        if (!zGameIsPaused())
        {
            xParSysUpdate(b, s, dt);
        }
        break;
    case eBaseTypeSparkEmitter:
        if (!paused)
        {
            static_cast<zSparkEmitter*>(b)->Update(dt);
        }
        break;
    case eBaseTypeSurface:
        // Surfaces of type 3 are the exception that still updates in pause.
        if (!paused || static_cast<xSurface*>(b)->type == 3)
        {
            zSurfaceUpdate(b, s, dt);
        }
        break;
    case eBaseTypeCameraFly:
        if (!paused)
        {
            zCameraFly_Update(b, s, dt);
        }
        break;
    case eBaseTypeFunctionGenerator:
        if (!paused)
        {
            xFunctionGenerator::Update(b, dt);
        }
        break;
    default:
        break;
    }
}

// Layer L alpha: the alpha models of one layer, when it has any.
void LayerAlpha(s32 layer)
{
    // The render state is switched only if the layer has something to draw. After a call the state
    // may therefore be either the previous one or the alpha-model one, and a pass that follows
    // must set the state it needs itself.
    if (xModelBucket_RenderAny(layer))
    {
        zRenderState(eRenderStateAlphaModels);
        xModelBucket_RenderAlphaLayer(layer);
    }
}

// A null kit means none enabled. It is called around draws that set a kit or must not inherit one,
// because an enabled kit would otherwise carry over into the next pass.
void LightKitOff()
{
    xLightKit_Enable(nullptr, globals.currWorld);
}

// The tests run left to right, so a missing manager or a manager without a cutscene gives false
// before Ready is read. Callers may use cmgr->csn directly once this returns true.
bool CutsceneReady()
{
    zCutsceneMgr* m = globals.cmgr;
    return m && m->csn && m->csn->Ready;
}
} // namespace

// A missing scene, a scene without an environment and an environment without a kit all lead to the
// same fallback. The caller in zSceneRenderPreFX still checks the result for null.
xLightKit* zSceneCutsceneLightKit()
{
    // The environment's light kit, or the environment asset's object light
    // kit when it has none.
    xLightKit* kit =
        globals.sceneCur != nullptr && globals.sceneCur->env != nullptr ? globals.sceneCur->env->lightKit : nullptr;
    return kit != nullptr ? kit : zEnvGetGlobalObjectLightKit();
}

// Marks an object as culled, which makes the loop in zSceneUpdate skip it until ActivateCB clears
// the flag. k_XBASE_ENABLED is untouched, so culling and enabling stay independent. Null is
// accepted and ignored.
void DeactivateCB(xBase* base)
{
    if (!base)
    {
        return;
    }
    base->baseFlags |= k_XBASE_UPDATE_CULLED;
    // NPCs are notified after the flag has changed, so culling_changed sees the new value.
    // ActivateCB keeps the same order.
    if (base->baseType == eBaseTypeNPC)
    {
        static_cast<zNPC::zNPCCommon*>(static_cast<xEnt*>(base))->culling_changed();
    }
}

void ActivateCB(xBase* base)
{
    if (!base)
    {
        return;
    }
    // Clears just the culled bit and keeps the other flags. An object that is disabled stays out
    // of the update loop even after this.
    base->baseFlags &= (u16)~k_XBASE_UPDATE_CULLED;
    if (base->baseType == eBaseTypeNPC)
    {
        static_cast<zNPC::zNPCCommon*>(static_cast<xEnt*>(base))->culling_changed();
    }
}

// Advances the scene by one step. The order matters: cutscene or HUD first, then text and UI,
// culling, the update list, and finally the scene-wide systems. Work placed outside the pause
// checks runs in pause too.
void zSceneUpdate(f32 elapsedSec)
{
    const f32 dt = elapsedSec;
    // A zero step skips the whole update, including the parts that normally run in pause, and
    // leaves gSceneUpdateTime at its previous value.
    if (dt == 0.0f)
    {
        return;
    }
    // Taken once, so the checks on this flag agree for the whole frame even if an update changes
    // the pause state midway.
    const bool paused = zGameIsPaused();
    gSceneUpdateTime = dt;
    zScene_SetMinVSync();

    // Reset before the objects and NPC systems update, so that a value they set during this frame
    // is not wiped afterwards.
    for (s32 i = 0; i < globals.players.size(); i++)
    {
        if (zPlayer* p = globals.players[i])
        {
            p->SetEnemyIsNear(false);
        }
    }

    zCombatSystemFrameStart();
    zUILevelsUpdate();
    xOneLiner::UpdateSounds();

    // The HUD is updated here only while no cutscene manager exists; with one, the cutscene takes
    // its place.
    if (globals.cmgr)
    {
        zCutsceneMgrUpdate(globals.cmgr, globals.sceneCur, dt);
    }
    else
    {
        zHud::hud_system::instance().update(dt);
    }
    // Sends the manager its done event, with itself as both sender and target, then clears the
    // pointer so that the event goes out once and not every frame.
    if (DisabledCutsceneDoneMgr)
    {
        zCutsceneMgr* m = DisabledCutsceneDoneMgr;
        zEntEvent(m, m, eEventDone);
        DisabledCutsceneDoneMgr = nullptr;
    }
    if (enableScreenAdj)
    {
        zSceneScreenAdjustUpdate();
    }

    zScene* s = globals.sceneCur;
    xASSERTMSG(s, "pScene");
    // Covers a run that continues past the assert. The steps above can do without a scene, but
    // from here on s is dereferenced.
    if (!s)
    {
        return;
    }
#ifdef X_DEBUG
    xQuickCullDebugUpdate();
    if (globals.debugLink && globals.enableRealTimeUpdate)
    {
        globals.debugLink->Update(dt);
    }
#endif

    // Text boxes, talk boxes and the UI manager sit outside the pause check, so they keep updating
    // while the game is paused.
    ztextbox::update_all(*s, dt);
    ztalkbox::update_all(*s, dt);
    zUIMgrUpdate(dt);

    if (!paused)
    {
        zCheatUpdate(dt);
        zInteraction_Update(dt);
        zContextObjectClimbableRope::UpdateAll(dt);
        zIcon_Update(dt);
        zRubbleGeneratorUpdate(s, dt);
    }
    else
    {
        zCombo_Paused();
    }

    sSuddenMove = 0;
    xVec3 playerPos;
    // Without a position the old values are kept, and the next successful frame is compared with
    // the last known place, however many frames lie between.
    if (PlayerPosition(playerPos))
    {
        const xVec3 cameraPos = playerPos;
        if (Dist(playerPos, sOldPosPlayer) > k_SUDDEN_MOVE_DIST || Dist(cameraPos, sOldPosCamera) > k_SUDDEN_MOVE_DIST)
        {
            sSuddenMove = 1;
        }
        sOldPosPlayer = playerPos;
        sOldPosCamera = cameraPos;
    }
    // After a jump the surroundings may be entirely different, so the amount goes from 5 to 100
    // for that one frame. The same figure is passed to zLOD_Update further down.
    const u32 percent_update = sSuddenMove ? 100 : 5;
    // Comes before the update list, because the loop below reads the culled flag.
    if (globals.updateMgr)
    {
        xUpdateCull_Update(globals.updateMgr, percent_update);
    }

    // The array pointer and the count are read again on each turn, so a change made to the list by
    // an object's update takes effect at once. A null array simply gives no turns.
    for (u32 i = 0; s->update_base && i < s->num_update_base; i++)
    {
        xBase* b = s->update_base[i];
        if (!b || !(b->baseFlags & k_XBASE_ENABLED) || (b->baseFlags & k_XBASE_UPDATE_CULLED))
        {
            continue;
        }
        UpdateObject(s, b, dt, paused);
    }

    // Modules are stepped in pause as well, and get dt without the paused flag. A module that
    // should stand still in pause has to find that out itself.
    zModule::Mgr_Timestep(dt);
    if (!paused)
    {
        zNPCGateMgr::SceneUpdate();
        zNPCMgr_sceneTimestep(s, dt);
        zNPCManagerSceneTimestep(s, dt);
    }
    if (!paused)
    {
        zEntSimpleObj_MgrCustomUpdate(s, dt);
    }
    xEntBoulder_SetSnapCamera();
    xCMupdate(dt);

    if (!paused)
    {
        xFXHighDynamicRangeUpdate(dt);
        zReactiveUpdate(dt);
        zSpotlight::update_all(dt);
        xLightUpdateAll(dt);
        zGlacivoIceUpdate(dt);
        zSmashRingUpdate(dt);
        zShrapnelEmitterUpdate(dt);
        zTransientModelUpdate(dt);
        zLaserBeam::update_all(dt);
        zHangable_Update(dt);
        zFlameEmitter::update_all(dt);
        zSmokeUpdate(dt);
        zSplashUpdate(dt);
        zGrass::update(dt);
        zDustUpdate(dt);
        zPickup::UpdateAll(dt);
        zVent::updateAll(dt);
        iWaterUpdate(dt);
        zActionLineUpdate(dt);
        zLightningUpdate(dt);
        zShrapnel_Update(dt);
        zTransient::update(dt);
        zFXUpdate(dt);
        zLOD_Update(percent_update);
        zParticleUpdate(dt);
        zParticleCustomUpdate(dt);
#ifdef X_DEBUG
        zParticleFXCommon_DebugUpdate(dt);
#endif
        xDecal::update(dt);
        xDecalUpdate(dt);
        zWaterhoseMgr::Update(dt);
        zFlameThrowerMgr::Update(dt);
        zQuorvalSlamMgr::Update(dt);
        timehandler_mgr.update(dt);
        zScreenWarp::UpdateAll(dt);
        xScreenWarp::update(dt);
        xScreenFade::update_all(dt);
        zHUDCompassController::UpdateAll(dt);
        zButtonMasherController::UpdateAll(dt);
        zMiniME::Update(dt);
#ifdef X_DEBUG
        xSceneDebugUpdate(dt);
        xEntDebugUpdate();
#endif
        zLightweightManager::Update(dt);
        zAnimCustomUpdate();
#ifdef X_DEBUG
        zNPCNavigationMesh::draw_all_meshes();
#endif
        // Handled after the systems above, so they finish their step before the switch is
        // requested. Being inside the pause check, a portal entered just before a pause stays
        // pending until the game resumes.
        if (s->pendingPortal)
        {
            // A portal without an asset has no sceneID to compare and counts as an ordinary scene
            // switch, not as a return to the menu.
            const bool toMenu = s->pendingPortal->passet && s->pendingPortal->passet->sceneID == SCENE_ID_MNU_START;
            zGameStateSwitch(toMenu ? eGameState_Exit : eGameState_SceneSwitch);
        }
    }

    zEditorLinkUpdate();
    zModule::Mgr_PostTimestep(dt);
}

// Draws the 3D scene from back to front in effect: sky, environment, opaque models, then the alpha
// layers interleaved with shadows, decals, particles and glare. Blended draws depend on what is
// already on screen, so moving a call changes the picture even when the call itself is unchanged.
void zSceneRenderPreFX()
{
    zScene* s = globals.sceneCur;
    xASSERTMSG(s, "s");
    if (!s || !s->enableDrawing)
    {
        return;
    }

    LightKitOff();
    xShadowManager_PreRender();
    if (!gGCwaterDisable)
    {
        zRenderState(eRenderStateGCWaterBumpGen);
        iWaterBumpGen();
    }
    zRenderState(eRenderStateSkyDomeBack);
    xSkyDome_Render();
    zRenderState(eRenderStateEnvironment);
    // The local lights are added for the environment draw alone. The add and remove calls must
    // stay paired around it, or those lights would remain for the models that follow.
    xLightAddLocalEnv(s->env);
    zEnvRender(s->env);
    xLightRemoveLocalEnv(s->env);
    zRenderState(eRenderStateOpaqueModels);
    xLightPrepLocal();

    zModule::Mgr_RenderPrep();
    // Starts collecting models. The render calls from here on can file theirs in the buckets,
    // which are drawn later by xModelBucket_RenderOpaque and the LayerAlpha calls, so a system
    // that submits models has to run before those.
    xModelBucket_Begin();
    zEntSimpleObj_MgrUpdateRender(nullptr, gSceneUpdateTime);
    zEntSimpleObj_MgrCustomRender();
    zReactiveRender();

    // Entities from the last down to the first after the triggers and
    // pickups (the simple objects are skipped by their type: static-collision
    // entities made later, the springboards, are drawn here).
    bool playerSeen = false;
    // Index of the first entity past the triggers and pickups. With 12 triggers, 8 pickups and 50
    // entities, the loop runs from 49 down to 20.
    const u32 first = (u32)s->numTrigs + s->baseCount[eBaseTypePickup];
    // The index is signed so that the loop can end at -1 when first is 0; an unsigned one would
    // wrap round and never fall below it. With no entities it starts at -1 and does nothing.
    for (s32 i = (s32)s->numActEnts - 1; s->actEnts && i >= (s32)first; i--)
    {
        xEnt* ent = s->actEnts[i];
        if (!ent)
        {
            continue;
        }
        // NPCs are drawn by their own managers after this loop, so none may be on this list.
        xASSERTMSG(ent->baseType != eBaseTypeNPC, "ent->baseType != eBaseTypeNPC");
        if (ent->collType == XENT_COLLTYPE_TRIG)
        {
            continue;
        }
        // The simple-object manager draws these, batched or one by one.
        if (ent->baseType == eBaseTypeStatic || ent->baseType == eBaseTypeTrackPhysics)
        {
            continue;
        }
        if (ent->collType == XENT_COLLTYPE_PLYR)
        {
            // Players are only noted here and drawn after the NPCs and other model systems. If no
            // entity of this collision type is on the list, the players are not drawn in this
            // pass.
            playerSeen = true;
            continue;
        }
        if (ent->render)
        {
            ent->render(ent);
        }
    }

    zModule::Mgr_RenderToBuckets();
    zNPCMgr_sceneRender();
    zNPCManagerSceneRender();
    zRubbleGeneratorRender();
    zShrapnelEmitterRender();
    zTransientModelRender();
    zFXModelRender();
    zLightweightManager::Render();
    zContextObjectClimbableRope::RenderAll();
    zContextObjectManager::Render();
    zShrapnel_Render();

    if (playerSeen)
    {
        for (s32 i = 0; i < globals.players.size(); i++)
        {
            zPlayer* p = globals.players[i];
            if (p && p->render)
            {
                p->render(p);
            }
        }
        // Stops a light kit enabled by a player's render from reaching the bucket draws below.
        LightKitOff();
    }

    xModelBucket_RenderOpaqueBegin();
    xModelBucket_RenderOpaque(-1);
    zGrass::render();
    zDustRender();
    zFXPostModelRender();
    zPickup::RenderAll();
    // From here on the alpha models are drawn a layer at a time, each placed just before or after
    // the effect it has to blend with. The place of a LayerAlpha call, not the order of
    // submission, decides what a layer covers.
    xModelBucket_RenderAlphaBegin();
    LayerAlpha(eLAYER_PREPICKUP);
    LightKitOff();
    LayerAlpha(eLAYER_PRECUTSCENE);

    if (CutsceneReady())
    {
        xLightKit* kit = zSceneCutsceneLightKit();
        // With no kit available, the cutscene is drawn with light kits off, as set a few lines
        // above.
        if (kit != nullptr)
        {
            xLightKit_Enable(kit, globals.currWorld);
        }
        xCutscene_Render(globals.cmgr->csn, nullptr, nullptr, nullptr);
        LightKitOff();
    }

    LayerAlpha(eLAYER_PRESHADOW);
    zSpotlight::early_render();
    xShadowManager_Render();
    xShadowSimple_Render();
    LayerAlpha(eLAYER_POSTSHADOW);

    zRenderState(eRenderStateHDRBeginRender);
    xFXHighDynamicRangeStartRender();
    zRenderStateSetDirty(2);
    zRenderState(eRenderStateSpotlight);
    xLightVolume::render_all();
    LayerAlpha(eLAYER_PREDECAL);

    zRenderState(eRenderStateDecal);
    xDecal::render_all();
    LayerAlpha(eLAYER_PREFX);
    zRenderStateSetDirty(8);
    zGlacivoIceRender();
    zRenderState(eRenderStateLightning);
    zLightningRender();
    zActionLineRender();
    zRenderState(eRenderStateRibbon);
    xFXRibbon::render_all();
    zCombatSystemRenderEffects();
    xLightRenderAll();
    zSpotlight::render_all();
    zSplashRender();
    zRenderState(eRenderStateFreezingNPCs);
    zNPCMgr_sceneRenderFreezing();

    if (CutsceneReady())
    {
        xModelBucket_RenderAlphaBegin();
    }
    LayerAlpha(eLAYER_PREPARTICLES);

    zRenderState(eRenderStateAlphaModels);
    zRenderState(eRenderStateEnvironment);
    LightKitOff();
    // Second draw of the environment, this time with the flag set and after the decals, lightning
    // and splashes. Light kits are switched off on both sides so that it neither picks one up nor
    // passes one on.
    xEnvRender(s->env, true);
    LightKitOff();
    zRenderStateSetDirty(8);
    zRenderState(eRenderStateAlphaModels);
    xModelBucket_RenderAlphaLayer(eLAYER_POSTNORMAL4);
    zRenderStateSetDirty(8);
    LightKitOff();
    xLightDebugRender();
    zInteraction_Render();

    zRenderStateSetDirty(8);
    zRenderState(eRenderStateLaserBeam);
    zLaserBeam::render_all();
    zFlameEmitter::render_all();
    zVent::renderAll();
    zTransient::render();
    zScreenWarp::RenderAll();
    LayerAlpha(eLAYER_PREPTANK);

    zRenderState(eRenderStatePlayerEffects);
    for (s32 i = 0; i < globals.players.size(); i++)
    {
        if (zPlayer* p = globals.players[i])
        {
            p->RenderEffects();
        }
    }
    zRenderStateSetDirty(8);
    zParticleRender();
#ifdef X_DEBUG
    zParticleFXCommon_DebugRender();
#endif
    xPTankPoolRender();
    // The cooking games' pour streams, until they draw through the tank pool.
    zPourStreamBatch::Render();
    zRenderStateSetDirty(8);
    LayerAlpha(eLAYER_PRELASTFX);

    zModule::Mgr_RenderLayer(eLAYER_LAST);
    zNPCMgr_scenePostRender();
    zRenderState(eRenderStateWaterHose);
    zWaterhoseMgr::Render();
    zRenderState(eRenderStateQuorvalSlam);
    zQuorvalSlamMgr::Render();
    zSmashRingRender();
    xModelBlur::render_all();
    zRenderStateSetDirty(8);
    // The last alpha layer goes after the modules' own last-layer draw and the model blur, and
    // before the alpha pass is closed below. A LayerAlpha call added after that close would fall
    // outside the begin and end pair.
    LayerAlpha(eLAYER_LAST);
    zRenderStateSetDirty(8);

    zLightweightManager::PostRender3d();
    zLightweightManager::PostRender2d();
    // The one-shot special render list: nothing fills it.
    xModelBucket_RenderAlphaEnd();
    zForceFieldEffect::RenderAll();
    zReticle_Render();

    const xMat4x3& cameraMat = *zCamGetMatrix();
    zRenderState(eRenderStateGlare);
    xScrFXGlareRender(cameraMat);
    xScrFX_PulseGlaresRender(cameraMat);
    xScrFXFullScreenGlareRender();
    zRenderState(eRenderStateScrFX);
    xScrFxRender(nullptr);
    zFXScreenRender();
    zNPCMgr_scenePostRenderCleanup();
    zModule::Mgr_RenderDone();
#ifdef X_DEBUG
    xModelBucket_DoGCAsserts();
#endif
}

// Draws the players a second time, over the effects already on screen. It does nothing unless
// draw_player_after_fx is set, so zSceneRender can call it unconditionally for a rendered player.
void zSceneRenderPlayerAgain()
{
    if (!draw_player_after_fx)
    {
        return;
    }
    // A separate loop, so that each player is marked as updated before the first one is drawn.
    for (s32 i = 0; i < globals.players.size(); i++)
    {
        if (zPlayer* p = globals.players[i])
        {
            p->Set_wasUpdated(true);
        }
    }
    zRenderState(eRenderStateOpaqueModels);
    for (s32 i = 0; i < globals.players.size(); i++)
    {
        if (zPlayer* p = globals.players[i])
        {
            p->Render();
        }
    }
    LightKitOff();
}

// Draws what lies over the finished 3D picture. Only the warp, HDR and lens flare steps need a
// drawable scene; letterbox, subtitles, text, fades and UI run without one, so they still appear
// when scene drawing is off.
void zSceneRenderPostFX()
{
    zScene* s = globals.sceneCur;
    const bool drawing = s && s->enableDrawing;
    if (drawing)
    {
        xScreenWarp::render(globals.screen != nullptr ? globals.screen->icam : nullptr);
        xFXHighDynamicRangeRender(nullptr);
        zRenderStateSetDirty(8);
        xScrFxLensFlare_Render(globals.screen != nullptr ? globals.screen->icam : nullptr);
    }
    zRenderState(eRenderStateScrFX);
    iScrFxBegin();
    xScrFxRenderLetterBox(nullptr);
    iScrFxEnd();

    zRenderState(eRenderStateFont);
    xCutscene_RenderSubTitles();
    ztextbox::render_all();
    xDrawTextRender();
    ztalkbox::render_all();
    // Drawn after subtitles and text boxes but before the compass, player UI, UI manager and HUD.
    // Moving it would change which of these a fade covers.
    xScreenFade::render_all();
    zHUDCompassController::RenderAll();
    for (s32 i = 0; i < globals.players.size(); i++)
    {
        if (zPlayer* p = globals.players[i])
        {
            p->RenderCustomUI();
        }
    }
    zUIMgrRender();
    zMiniME::Render();

    const eGameMode mode = zGameModeGet();
    // The HUD is drawn in these five modes alone; a new mode that should show it has to be added
    // here.
    if (mode == eGameMode_Options || mode == eGameMode_Save || mode == eGameMode_Pause ||
        mode == eGameMode_MonsterGallery || mode == eGameMode_Game)
    {
        zRenderState(eRenderStateHUD);
        zHud::hud_system::instance().render();
    }
    xLightDebugRender();
    xCMrender();
    xTRCRender();
    if (mode == eGameMode_Intro && zGameStateGet() == 3)
    {
        xScrFxDrawScreenSizeRectangle();
    }
}

// Runs the three passes in order and then the player cleanup. While gScreenDump is 2 the frame
// differs: the players are drawn again after the effects, glare is repeated over them, and the
// post-effects pass with its text and HUD is left out.
void zSceneRender()
{
#ifdef X_DEBUG
    xDebugRenderLoopStart();
    if (xModelRenderLogEnabled())
    {
        xModelRenderLogBegin();
    }
#endif
    zRenderStateBegin();
    zScene* s = globals.sceneCur;
    const bool drawing = s && s->enableDrawing;
    if (drawing)
    {
        zSceneRenderPreFX();
    }
    iDrawSetDisplayOffset(offsetx, offsety);
    // Must be set before the player loop below, since zSceneRenderPlayerAgain tests it, and after
    // the pre-effects pass.
    if (gScreenDump == 2)
    {
        draw_player_after_fx = 1;
    }
    if (drawing)
    {
        for (s32 i = 0; i < globals.players.size(); i++)
        {
            zPlayer* p = globals.players[i];
            // One rendered player is enough, because the pass itself draws them all. The break
            // keeps it from being repeated for a second player.
            if (p && p->Get_wasRendered())
            {
                zSceneRenderPlayerAgain();
                break;
            }
        }
    }
    if (gScreenDump == 2)
    {
        const xMat4x3& cameraMat = *zCamGetMatrix();
        zRenderState(eRenderStateGlare);
        xScrFXGlareRender(cameraMat);
        xScrFXFullScreenGlareRender();
        // Lowered again so that the next frame does not draw the players twice once the dump is
        // over.
        draw_player_after_fx = 0;
    }
    else
    {
        zSceneRenderPostFX();
    }
    // Comes last because the player may be drawn twice in a frame, and cleaning up between the two
    // draws would come too early for the second.
    for (s32 i = 0; i < globals.players.size(); i++)
    {
        zPlayer* p = globals.players[i];
        if (p && p->WasRendered())
        {
            p->PostRenderCleanup();
        }
    }
#ifdef X_DEBUG
    if (xModelRenderLogEnabled())
    {
        xModelRenderLogEnd();
    }
    xDebugRenderLoopEnd();
#endif
}
