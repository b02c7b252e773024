/*
 * Ties four-character asset types to the code that works on them when they are loaded and
 * unloaded, and calls the modules that register byte-order layouts. At start-up the layouts go in
 * first, then the table is handed to the streaming service, which reaches the callbacks through
 * its rows. A layout puts an asset into host order, or leaves it as stored, before its read step
 * looks at it. The unload steps here get the asset's address and use it to find and drop what was
 * built from the asset.
 */
#include "zCameraFly.h"
#include "zCameraRBand.h"
#include "zLaunch.h"
#include "zLightning.h"
#include "zSmoke.h"
#include "zSpark.h"
#include "zIcon.h"
#include "zPickup.h"
#include "zHUDCompassController.h"
#include "zContextObjectClimbableRope.h"
#include "zContextObjectTightrope.h"
#include "zSpringboard.h"
#include "zSwitchLever.h"
#include "zHeistManager.h"
#include "zCarryableObject.h"
#include "zPushableObject.h"
#include "zGrapple.h"
#include "zHangable.h"
#include "zThrowable.h"
#include "zGrass.h"
#include "zEnv.h"
#include "zJSPExtraData.h"
#include "zCamMarker.h"
#include "zCameraTweak.h"
#include "zCamPreset.h"
#include "xCamTransition.h"
#include "zCameraCurve.h"
#include "zAssetTypes.h"
#include "zAnimList.h"
#include "zReactive.h"
#include "zPlayer.h"
#include "xRumble.h"
#include "xScrFx.h"
#include "xScreenFade.h"
#include "xHud.h"
#include "zTalkBox.h"
#include "zTaskBox.h"
#include "zTextBox.h"
#include "zScreenWarp.h"
#include "zFXStarter.h"
#include "zWaterBody.h"
#include "zVent.h"
#include "zFlameThrowerMgr.h"
#include "zWaterhoseMgr.h"
#include "zFlameEmitter.h"
#include "zUberLaser.h"
#include "zLaserBeam.h"
#include "zSpotlight.h"
#include "zRubbleGenerator.h"
#include "zParticleGenerator.h"
#include "zUIMotion.h"
#include "zUIText.h"
#include "zUIImage.h"
#include "zUIBox.h"
#include "zUIController.h"
#include "zUIModel.h"

#include "xDebug.h"
#include "iAnim.h"
#include "xFog.h"
#include "xLight.h"
#include "xLightEffect.h"
#include "xLightKit.h"
#include "xShadowSimple.h"
#include "xMorph.h"
#include "xGroup.h"
#include "xMovePoint.h"
#include "xParEmitter.h"
#include "xParSys.h"
#include "xRumble.h"
#include "xSubTitles.h"
#include "xpkrschema.h"
#include "xstransvc.h"
#include "zAssetAnim.h"
#include "zAssetAnimTable.h"
#include "zAssetReaders.h"
#include "zMovePoint.h"
#include "zRaftTrack.h"
#include "zCheckpoint.h"
#include "zButtonMasherController.h"
#include "zMiniMEWidgets.h"
#include "zPourStream.h"
#include "zMiniGameCongaLine.h"
#include "zMiniGameMibOnBall.h"
#include "zMiniGameRizidarizi.h"
#include "zMiniGameDefendTheBase.h"
#include "zMiniGameGrapeStomper.h"
#include "zMiniGameType1.h"
#include "xEntBoulder.h"
#include "zConditional.h"
#include "zCounter.h"
#include "zDispatcher.h"
#include "zEntModelInfo.h"
#include "zMission.h"
#include "zPortal.h"
#include "zProgressScript.h"
#include "zSurface.h"
#include "xFunctionGenerator.h"
#include "zEGenerator.h"
#include "zEntTrigger.h"
#include "zDestructible.h"
#include "zPendulum.h"
#include "zEntButton.h"
#include "zEntSimpleObj.h"
#include "zPlatform.h"
#include "zPlayerLocationPlatformConnector.h"
#include "zZipLine.h"
#include "zShrapnel.h"
#include "zReference.h"
#include "zScene.h"
#include "zScript.h"
#include "zTimer.h"
#include "xVolume.h"
#include "zCollGeom.h"
#include "zLOD.h"
#include "zCutsceneMgr.h"
#include "zNPCTypes.h"
#include "zAssetSound.h"
#include "xSoundFX.h"
#include "zConversation.h"
#include "zOneLiner.h"
#include "zNPCInstance.h"
#include "zNPCWalls.h"
#include "zCompPerception.h"
#include "zNPCWidgets.h"
#include "zNPCGate.h"

namespace
{
// The returned pointer need not be the one passed in. SGRP_Read gives back the same address or
// null to refuse the asset, while the spline path reader gives back a native record built beside
// it.
typedef void* (*ReadXForm)(void*, u32, void*, u32, u32*);
typedef void (*Unloaded)(void*, u32);

// The tag parameter is a reference to exactly five chars, four letters and the terminator, so a
// short tag such as "CAM" without its padding space does not compile.
constexpr PKRAssetType Row(const char (&tag)[5], ReadXForm read, Unloaded unload)
{
    // The values are matched to the record's fields by position, so a change to the order of
    // fields in PKRAssetType has to be followed here. Only the tag and two of the callbacks vary
    // between rows; the rest stay zero or null.
    return {xFourCC(tag), 0, 0, read, nullptr, nullptr, nullptr, nullptr, unload, nullptr};
}

// Text asset: the length word, then the text bytes.
const xPKRSchemaStep s_textSchema[] = {xPKRS_U32(1), xPKRS_RestU8(), xPKRS_End()};
// Dynamic assets: the head, then the layout registered for the head's type.
const xPKRSchemaStep s_dynaSchema[] = {xPKRS_Dynamic(), xPKRS_End()};
} // namespace

// The size is fixed at 100 rows plus the closing one, so adding a row without raising
// ZASSET_TYPE_COUNT fails to compile. LKIT and MVPT have an unload step but no read step: their
// data is used in place, yet objects built from it must be dropped with it. NGMS and SPLP are the
// reverse: their native records lie in the heap level of the asset's layer, and their rows carry
// no unload step.
PKRAssetType assetTypeHandlers[ZASSET_TYPE_COUNT + 1] = {
    Row("BSP ", BSP_Read, BSP_Unload),
    Row("JSP ", JSP_Read, JSP_Unload),
    Row("TXD ", nullptr, nullptr),
    Row("MODL", Model_Read, Model_Unload),
    Row("ANIM", Anim_Read, Anim_Unload),
    Row("RWTX", RWTX_Read, TextureRW3_Unload),
    Row("LKIT", nullptr, LightKit_Unload),
    Row("CAM ", nullptr, nullptr),
    Row("CCRV", nullptr, nullptr),
    Row("PLYR", nullptr, nullptr),
    Row("NPC ", nullptr, nullptr),
    Row("ITEM", nullptr, nullptr),
    Row("PKUP", nullptr, nullptr),
    Row("TRIG", nullptr, nullptr),
    Row("SDF ", nullptr, nullptr),
    Row("TEX ", nullptr, nullptr),
    Row("TXT ", nullptr, nullptr),
    Row("ENV ", nullptr, nullptr),
    Row("ATBL", ATBL_Read, nullptr),
    Row("MINF", MINF_Read, nullptr),
    Row("PICK", nullptr, nullptr),
    Row("PLAT", nullptr, nullptr),
    Row("PEND", nullptr, nullptr),
    Row("MRKR", nullptr, nullptr),
    Row("MVPT", nullptr, MovePoint_Unload),
    Row("TIMR", nullptr, nullptr),
    Row("CNTR", nullptr, nullptr),
    Row("PORT", nullptr, nullptr),
    Row("SND ", nullptr, nullptr),
    Row("SNDS", nullptr, nullptr),
    Row("GRUP", nullptr, nullptr),
    Row("MPHT", nullptr, nullptr),
    Row("SFX ", nullptr, nullptr),
    Row("SNDI", SNDI_Read, nullptr),
    Row("HANG", nullptr, nullptr),
    Row("SIMP", nullptr, nullptr),
    Row("BUTN", nullptr, nullptr),
    Row("SURF", nullptr, nullptr),
    Row("DSTR", zDestructibleAsset_Read, nullptr),
    Row("BOUL", nullptr, nullptr),
    Row("MAPR", nullptr, nullptr),
    Row("GUST", nullptr, nullptr),
    Row("VOLU", nullptr, nullptr),
    Row("UI  ", nullptr, nullptr),
    Row("UIFT", nullptr, nullptr),
    Row("TEXT", nullptr, nullptr),
    Row("COND", nullptr, nullptr),
    Row("DPAT", nullptr, nullptr),
    Row("PRJT", nullptr, nullptr),
    Row("LOBM", nullptr, nullptr),
    Row("FOG ", nullptr, nullptr),
    Row("LITE", nullptr, nullptr),
    Row("PARE", nullptr, nullptr),
    Row("PARS", xParSysAssetRead, nullptr),
    Row("CSN ", nullptr, nullptr),
    Row("CTOC", nullptr, nullptr),
    Row("CSNM", nullptr, nullptr),
    Row("EGEN", nullptr, nullptr),
    Row("ALST", nullptr, nullptr),
    Row("RAW ", nullptr, nullptr),
    Row("LODT", nullptr, nullptr),
    Row("SHDW", nullptr, nullptr),
    Row("DYNA", nullptr, nullptr),
    Row("VIL ", nullptr, nullptr),
    Row("VILP", nullptr, nullptr),
    Row("COLL", nullptr, nullptr),
    Row("PARP", nullptr, nullptr),
    Row("PIPT", nullptr, nullptr),
    Row("DSCO", nullptr, nullptr),
    Row("JAW ", nullptr, nullptr),
    Row("SHRP", zShrapnelAsset_Read, nullptr),
    Row("FLY ", nullptr, nullptr),
    Row("TRCK", nullptr, nullptr),
    Row("ZLIN", nullptr, nullptr),
    Row("DUPC", nullptr, nullptr),
    Row("SLID", nullptr, nullptr),
    Row("NGMS", Navigation_Mesh_Read, nullptr),
    Row("ARNA", nullptr, nullptr),
    Row("CRDT", nullptr, nullptr),
    Row("ATKT", nullptr, nullptr),
    Row("ONEL", nullptr, nullptr),
    Row("SGRP", SGRP_Read, SGRP_Unload),
    Row("SPLN", Spline_Read, nullptr),
    Row("NPCS", NPCS_Read, nullptr),
    Row("SDFX", nullptr, nullptr),
    Row("UIM ", zUIMotion_Read, nullptr),
    Row("DEST", nullptr, nullptr),
    Row("SSET", nullptr, nullptr),
    Row("SCRP", nullptr, nullptr),
    Row("PGRS", nullptr, nullptr),
    Row("TEXS", nullptr, nullptr),
    Row("CSSS", nullptr, nullptr),
    Row("SPLP", zAsset::spline_path::init, nullptr),
    Row("SUBT", xSubTitlesRead, xSubTitlesUnloaded),
    Row("GRSM", zGrass::MeshRead, nullptr),
    Row("TRWT", nullptr, nullptr),
    Row("RANM", nullptr, nullptr),
    Row("TPIK", nullptr, nullptr),
    Row("WIRE", nullptr, nullptr),
    Row("BINK", nullptr, nullptr),
    {0, 0, 0, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr},
};

// Takes the asset's address as the key for both clean-up calls; the id serves only the assertion
// message. The cast to void keeps the parameter used in builds where the assertion expands to
// nothing.
void Anim_Unload(void* data, u32 aid)
{
    xASSERTMSG(data != nullptr, "Anim_Unload: no data for 0x%08X", aid);
    (void)aid;
    // The native records built for the asset go with it.
    iAnimSKBUnload(data);
    // The morph code is told separately, by the same address, so that it does not go on holding an
    // asset whose data is about to go.
    xMorphSeqForget(data);
}

void LightKit_Unload(void* data, u32)
{
    // The kit is found through the address of the asset it came from. No test stands between the
    // two calls, so xLightKit_Destroy is handed whatever the lookup returns for an asset without a
    // kit.
    xLightKit_Destroy(xLightKit_Find(data));
}

void MovePoint_Unload(void* data, u32)
{
    // `data` is the asset: its point, when the scene built one, forgets
    // its curve.
    xMovePointSplineDestroy(zMovePoint_FindByAsset(data));
}

// The choice of layout and the way a reader decodes its type must agree. A type registered as
// bytes reaches its reader in stored order; if it were given a swapping layout while the reader
// still decodes big-endian, a stored 00 00 00 0C, which is 12, would come out as 0x0C000000 on a
// little-endian host. Change both sides together.
void zAssetRegisterSchemas()
{
    // Only the leading length word is swapped. For the bytes 00 00 00 05 followed by five letters,
    // the word becomes a host-order 5 and the letters keep their order.
    xPKRSchemaRegister(xFourCC("TEXT"), s_textSchema);
    // One tag covers many kinds of object, told apart by the type in the head. A new kind
    // therefore needs no row in the table, but its own layout must be registered under that type.
    xPKRSchemaRegister(xFourCC("DYNA"), s_dynaSchema);
    // For navigation meshes this covers the head and sub-mesh records only. zNavigationMeshBuild
    // expects those in host order and converts the arrays itself, so extending the layout to the
    // arrays would swap them twice.
    zAssetReadersRegisterSchemas();
    zAssetAnimRegisterSchemas();
    // Streams of the 3-D kit are little-endian and read by their own
    // readers; sound and movie data are byte streams.
    static const char* const streams[] = {"BSP ", "JSP ", "TXD ", "MODL", "RWTX", "SND ", "SNDS", "BINK"};
    // These tags are plain pointers, so the length check that Row gets from its array parameter is
    // lost. Each must be padded to four characters by hand: "TXD" without the space would take its
    // terminator as the fourth character and register a different type from the table's "TXD "
    // row.
    for (const char* tag : streams)
    {
        xPKRSchemaRegister(xFourCC(tag[0], tag[1], tag[2], tag[3]), xPKRSchema_Bytes);
    }
    // Animation tables stay big-endian: their reader reads them field by
    // field, checking every offset against the asset.
    xPKRSchemaRegister(xFourCC("ATBL"), xPKRSchema_Bytes);
    // So do jaw tables: their entries point anywhere in the asset and are
    // checked one by one when a sound's stream is looked up.
    xPKRSchemaRegister(xFourCC("JAW "), xPKRSchema_Bytes);
    // Cutscene tables of contents are read field by field into native
    // records when a cutscene is created, each count checked against them.
    xPKRSchemaRegister(xFourCC("CTOC"), xPKRSchema_Bytes);
    // Cutscene streams are read from the package file by the cutscene
    // player, chunk by chunk.
    xPKRSchemaRegister(xFourCC("CSN "), xPKRSchema_Bytes);
    // Wireframes are read from the package file by the loading screen,
    // which checks and swaps its own copy.
    xPKRSchemaRegister(xFourCC("WIRE"), xPKRSchema_Bytes);
    // Credits stay as stored: the roll reads them field by field, checking
    // each size and offset against the asset, and unscrambles them in place.
    xPKRSchemaRegister(xFourCC("CRDT"), xPKRSchema_Bytes);
    // The layouts from here on are mostly kept by the modules that own the records, so a changed
    // field is matched in that module and not in this list.
    zAnimListRegisterSchemas();
    // Gives SGRP a swapping layout and keeps SNDI as bytes, which is what SGRP_Read and SNDI_Read
    // each rely on.
    zAssetSoundRegisterSchemas();
    xSoundFXRegisterSchemas();
    xSubTitlesRegisterSchemas();
    zConversationRegisterSchemas();
    zOneLinerRegisterSchemas();
    zReactiveRegisterSchemas();
    // The scene's own assets: its parameters and the model pipe tables.
    zSceneRegisterSchemas();
    zMovePointRegisterSchemas();
    zEntModelInfoRegisterSchemas();
    zConditionalRegisterSchemas();
    zDispatcherRegisterSchemas();
    // Level logic objects.
    xCounterRegisterSchemas();
    zPortalRegisterSchemas();
    zScriptRegisterSchemas();
    zReferenceRegisterSchemas();
    zNPCWallsRegisterSchemas();
    zCompPerceptionRegisterSchemas();
    zNPCGateRegisterSchemas();
    xTimerRegisterSchemas();
    xParEmitterRegisterSchemas();
    zCamMarkerRegisterSchemas();
    zCameraTweakRegisterSchemas();
    zCameraFlyRegisterSchemas();
    zCameraRBandRegisterSchemas();
    zCamPreset::RegisterSchemas();
    xCamTransition::RegisterSchemas();
    zCameraCurveRegisterSchemas();
    xGroupRegisterSchemas();
    zCheckpointRegisterSchemas();
    zRaftTrackRegisterSchemas();
    zMissionRegisterSchemas();
    zProgressScriptRegisterSchemas();
    xFunctionGeneratorRegisterSchemas();
    zEGeneratorRegisterSchemas();
    zEntTriggerRegisterSchemas();
    zPlatformRegisterSchemas();
    zPendulumRegisterSchemas();
    zEntButtonRegisterSchemas();
    zEntSimpleObjRegisterSchemas();
    zZipLineRegisterSchemas();
    zPlayerLocationPlatformConnectorRegisterSchemas();
    zDestructibleRegisterSchemas();
    zShrapnelRegisterSchemas();
    zGrass::RegisterSchemas();
    // Surfaces and material maps.
    zSurfaceRegisterSchemas();
    xEntBoulderRegisterSchemas();
    // Carryable objects and their carry properties.
    zCarryableObjectRegisterSchemas();
    zPushableObjectRegisterSchemas();
    zGrappleRegisterSchemas();
    zHangableRegisterSchemas();
    // Throwable tables.
    zThrowableRegisterSchemas();
    zPlayerRegisterSchemas();
    // Collision.
    xVolumeRegisterSchemas();
    zCollGeomRegisterSchemas();
    // Level-of-detail tables.
    zLODRegisterSchemas();
    // Nothing is returned or checked by these calls, so the list itself gives no sign when a
    // module is left out. A new module with records of its own needs its call added by hand.
    xRumble::RegisterAssetSchemas();
    xScreenFade::RegisterSchemas();
    xhud::RegisterSchemas();
    ztextbox::RegisterSchemas();
    ztalkbox::RegisterSchemas();
    ztaskbox::RegisterSchemas();
    zScreenWarp::RegisterSchemas();
    zFXStarterRegisterSchemas();
    zWaterBody::RegisterSchemas();
    zFlameEmitter::RegisterSchemas();
    zUberLaser::RegisterSchemas();
    zVentType::RegisterSchemas();
    zVent::RegisterSchemas();
    zFlameThrowerWidget::RegisterSchemas();
    zWaterhoseWidget::RegisterSchemas();
    zLightningWidget::RegisterSchemas();
    zSmokeEmitter::RegisterSchemas();
    zSparkEmitter::RegisterSchemas();
    zLaserBeam::RegisterSchemas();
    zSpotlight::RegisterSchemas();
    zRubbleGenerator::RegisterSchemas();
    zParticleRegisterSchemas();
    xScrFxRegisterSchemas();
    // The environment.
    zEnvRegisterSchemas();
    zNPCTypesRegisterSchemas();
    zNPCAssetRegisterSchemas();
    zNPCWidgetsRegisterSchemas();
    zJSPExtraDataRegisterSchemas();
    // Lights, light kits and fog.
    xLightKitRegisterSchemas();
    xShadowSimple_RegisterSchema();
    xLightRegisterSchemas();
    xLightEffectRegisterSchemas();
    xFogRegisterSchemas();
    // Cutscene managers.
    zCutsceneMgrRegisterSchemas();
    // Interactions.
    zSwitchLeverRegisterSchemas();
    zHeistRegisterSchemas();
    zLaunchRegisterSchemas();
    zIconRegisterSchemas();
    zPickupRegisterSchemas();
    zHUDCompassRegisterSchemas();
    // Context objects and springboards.
    zContextObjectRegisterSchemas();
    zContextObjectClimbableRopeRegisterSchema();
    zSpringboardRegisterSchemas();
    // Mini-games and button-masher widgets.
    zMiniGameType1RegisterSchemas();
    zMiniGameCongaLineRegisterSchemas();
    zMiniGameMibOnBallRegisterSchemas();
    zMiniGameRizidariziRegisterSchemas();
    zMiniGameDefendTheBaseRegisterSchemas();
    zMiniGameGrapeStomperRegisterSchemas();
    zButtonMasherRegisterSchemas();
    zMiniMERegisterSchemas();
    zPourStreamRegisterSchemas();
    // UI motions stay big-endian until their read step builds the native
    // record; the text elements are dynamic assets.
    xPKRSchemaRegister(xFourCC("UIM "), xPKRSchema_Bytes);
    zUITextRegisterSchemas();
    zUIImageRegisterSchema();
    zUIBoxRegisterSchema();
    zUIControllerRegisterSchema();
    zUIModelRegisterSchema();
}

// Must run before the first package is loaded, since it sets up the layouts, the streaming service
// and the animation table reader.
void zAssetStartup()
{
    // Comes before the service is started, so that no asset can arrive while its layout is still
    // unknown.
    zAssetRegisterSchemas();
    // Only the table's address is passed, with no count, so the closing record with tag 0 has to
    // stay last. The table is a global and outlives the service.
    xSTStartup(assetTypeHandlers);
    ATBL_Init();
}

// Stops the streaming service only; the registered layouts are not withdrawn here. A later
// zAssetStartup registers them again, which zAssetRegisterSchemas allows.
void zAssetShutdown()
{
    xSTShutdown();
}
