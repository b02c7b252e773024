// The object type tables of the scene and the creation of the level's
// objects from them.

#include "zGrass.h"
#include "zEnv.h"
#include "zJSPExtraData.h"
#include "zCamMarker.h"
#include "zConversation.h"
#include "zCameraTweak.h"
#include "zCamPreset.h"
#include "xCamTransition.h"
#include "zCameraCurve.h"
#include "OSReport.h"
#include "xDebug.h"
#include "xEnt.h"
#include "xEntBoulder.h"
#include "xFunctionGenerator.h"
#include "zEGenerator.h"
#include "zEntTrigger.h"
#include "zPendulum.h"
#include "zEntButton.h"
#include "zEntSimpleObj.h"
#include "zPlatform.h"
#include "zSurface.h"
#include "zPickup.h"
#include "zPlayerLocationPlatformConnector.h"
#include "zZipLine.h"
#include "xMemMgr.h"
#include "xGroup.h"
#include "xRumble.h"
#include "xScreenFade.h"
#include "xHudMeter.h"
#include "xHudModel.h"
#include "xHudText.h"
#include "zTalkBox.h"
#include "zTaskBox.h"
#include "zTextBox.h"
#include "zCameraFly.h"
#include "zCameraRBand.h"
#include "xString.h"
#include "xstransvc.h"
#include "zGlobals.h"
#include "zMission.h"
#include "zButtonMasherController.h"
#include "zMiniMEWidgets.h"
#include "zPourStream.h"
#include "zMiniGameCongaLine.h"
#include "zMiniGameMibOnBall.h"
#include "zMiniGameRizidarizi.h"
#include "zMiniGameDefendTheBase.h"
#include "zMiniGameGrapeStomper.h"
#include "zMiniGameType1.h"
#include "zMovePoint.h"
#include "zNavigationMesh.h"
#include "zNPCInstance.h"
#include "zNPCWalls.h"
#include "zNPCCover.h"
#include "zNPCCustomAV.h"
#include "zNPCInterestPointer.h"
#include "zNPCGate.h"
#include "zCarryableObject.h"
#include "zPushableObject.h"
#include "zGrapple.h"
#include "zHangable.h"
#include "zCheckpoint.h"
#include "xFog.h"
#include "xLight.h"
#include "xLightEffect.h"
#include "zConditional.h"
#include "zCounter.h"
#include "zCutsceneMgr.h"
#include "zDispatcher.h"
#include "zLaunch.h"
#include "zLightning.h"
#include "zSmoke.h"
#include "zSpark.h"
#include "zContextObjectClimbableRope.h"
#include "zContextObjectTightrope.h"
#include "zSpringboard.h"
#include "xSoundFX.h"
#include "zPlayer.h"
#include "zPortal.h"
#include "zProgressScript.h"
#include "zReference.h"
#include "zScene.h"
#include "zParticleGenerator.h"
#include "zScreenWarp.h"
#include "zFXStarter.h"
#include "zWaterBody.h"
#include "zVent.h"
#include "zRubbleGenerator.h"
#include "zFlameThrowerMgr.h"
#include "zWaterhoseMgr.h"
#include "zFlameEmitter.h"
#include "zUberLaser.h"
#include "zLaserBeam.h"
#include "zSpotlight.h"
#include "zScript.h"
#include "zSwitchLever.h"
#include "zHeistDistractionObject.h"
#include "zHeistGangMemberInterface.h"
#include "zHeistLookoutPoint.h"
#include "zHeistMovementPath.h"
#include "zHeistNPCDetector.h"
#include "zIcon.h"
#include "zHUDCompassController.h"
#include "zTimer.h"
#include "zVolume.h"
#include "zUIText.h"
#include "zUIImage.h"
#include "zUIBox.h"
#include "zUIController.h"
#include "zUIModel.h"
#include "xParEmitter.h"
#include "xParSys.h"
#include "zRaftTrack.h"

#include <algorithm>
#include <vector>

namespace
{
// Object records hold pointers and, for classes, a table pointer.
constexpr s32 k_RECORD_ALIGN = 16;

// Gets one block from the active heap for all records of a type. The allocator's special pointer
// for a zero-size request is turned into null, so callers need a single null test before they
// write to the block.
void* AllocBlock(u32 size, u32 tag)
{
    void* mem = xMemAlloc(gActiveHeap, size, k_RECORD_ALIGN, tag, 0, __FILE_NAME__, __FUNCTION__, __LINE__);
    return mem == XMEM_ZERO_SIZE_PTR ? nullptr : mem;
}

// Guards every use of a type as an index into baseCount and baseList; eBaseTypeCount itself is
// already outside. The callers assert the same range, but it is this test that makes them leave
// the row alone.
bool TypeInRange(s32 type)
{
    return type >= 0 && type < eBaseTypeCount;
}

// Finds the xBase inside a record. Without a head function the record's own address is taken,
// which is right only when the xBase lies at its very start. A cast from void* can't adjust the
// pointer, so a class that keeps its xBase further in must supply a head function in its row;
// otherwise the id and list position would be read and written at the wrong place.
xBase* HeadOf(zSceneRecordHeadFunc head, void* record)
{
    return head ? head(record) : static_cast<xBase*>(record);
}

// Generic creation of the objects of one table row, entities or not.
u32 CreateDefault(zScene* s, zSceneObjectInstanceDesc* desc, u32 index, bool entity, const char* warning)
{
    xASSERT(desc->baseType >= 0);
    xASSERT(desc->baseType < eBaseTypeCount);
    if (!s || !TypeInRange(desc->baseType))
    {
        return index;
    }
    // The count comes from zSceneCountObjects, which therefore has to run before any creation. It
    // fixes both the size of the block and the number of assets asked for.
    const u32 n = s->baseCount[desc->baseType];
    if (n == 0)
    {
        return index;
    }
    // All records of the type share this block, record i starting at i * sizeRuntime: with 64-byte
    // records, the third begins at byte 128. The row's size must therefore be that of the full
    // runtime type, or neighbouring records would overlap.
    u8* block = static_cast<u8*>(AllocBlock(n * desc->sizeRuntime, eMemMgrTag_Scene));
    xASSERT(block);
    if (!block)
    {
        return index;
    }
    // Entered before the loop, so the type's array can already be reached through the scene while
    // its objects are being set up.
    s->baseList[desc->baseType] = block;
    for (u32 i = 0; i < n; i++)
    {
        void* asset = xSTFindAssetByType(desc->assetType, (s32)i);
        if (!asset)
        {
            // Nothing is built from a missing asset; its entry stays empty.
            OSReport(warning, (s32)i, desc->baseType);
            // Only the place in the block is passed over; index doesn't move. If asset 1 of 3 is
            // missing and index starts at 40, record 0 becomes object 40 and record 2 becomes
            // object 41. The object list stays without gaps, while record numbers keep matching
            // asset numbers.
            continue;
        }
        void* record = block + i * desc->sizeRuntime;
        if (desc->objectInitFunc)
        {
            desc->objectInitFunc(record, asset);
        }
        xBase* b = HeadOf(desc->head, record);
        // Comes after the init function, which fills the record; the id it leaves there is the key
        // used for the hash table below.
        zSceneSet(b, (s32)index);
        if (entity)
        {
            // The cast is valid only for records whose head is an xEnt, which is why the choice is
            // made by the row's creation function and not by looking at the object.
            xSceneAddEnt(s, static_cast<xEnt*>(b));
        }
        zSceneObjHashtableAdd(b->id, b);
        index++;
    }
    // The next free position. Each creation function takes the index left by the one before and
    // returns its own, so the types follow one another in the object list.
    return index;
}
} // namespace

// For rows whose records are entities: besides its place in the object list and the id table, each
// object enters the scene's entity list. A row naming this function for a type that doesn't derive
// from xEnt would put a badly cast pointer there.
u32 zSceneInitFunc_DefaultEnt(zScene* s, zSceneObjectInstanceDesc* desc, u32 index)
{
    return CreateDefault(
        s, desc, index, true,
        "...WARNING zSceneInitFunc_DefaultEnt:;unable to find asset for object idx %d, base type %d\n");
}

// For rows whose objects are not entities. They can be found by position and id but stay out of
// the entity list.
u32 zSceneInitFunc_Default(zScene* s, zSceneObjectInstanceDesc* desc, u32 index)
{
    return CreateDefault(s, desc, index, false,
                         "...WARNING zSceneInitFunc_Default:;unable to find asset for object idx %d, base type %d\n");
}

// Enters players that already exist in globals.players and builds none itself. Player i is paired
// with the i-th player asset purely by order, and takes its id from that asset. The players must
// be loaded before this runs.
u32 zSceneInitFunc_Player(zScene* s, zSceneObjectInstanceDesc* desc, u32 index)
{
    if (!s)
    {
        return index;
    }
    const s32 count = (s32)s->baseCount[eBaseTypePlayer];
    const s32 loaded = globals.players.size();
    xASSERTMSG(count == loaded, "Mismatch between players existing in the scene (%i) and players loaded from INI (%i)",
               count, loaded);
    // Tests the scene's count, not the loaded one: players that are loaded but have no asset in
    // the scene are not entered, and baseList is left as it was.
    if (count == 0)
    {
        DBprintf(DBML_DBG, "zSceneInit: no player!!  that could cause problems.\n");
        return index;
    }
    // A block of player records that holds no player: the players live in
    // the player container.
    s->baseList[eBaseTypePlayer] = AllocBlock((u32)count * desc->sizeRuntime, eMemMgrTag_Player);
    // Only players that exist can be entered.
    const s32 n = count < loaded ? count : loaded;
    // Bounded by the smaller count. With one player asset and two loaded players, only player 0
    // enters the scene; with two assets and one player, the second asset is left unused.
    for (s32 i = 0; i < n; i++)
    {
        zPlayer* player = globals.players[i];
        if (!player)
        {
            continue;
        }
        xBase* b = static_cast<xBase*>(player);
        zSceneSet(b, (s32)index);
        // The player row has no init function, so the type and the entity flag are set by hand.
        // Code that walks the object list, such as the light-kit setup, looks at that flag before
        // it treats an object as an entity.
        b->baseType = eBaseTypePlayer;
        b->baseFlags |= k_XBASE_IS_ENTITY;
        xSceneAddEnt(s, player);
        PKRAssetTOCInfo info = {};
        const bool asset = xSTGetAssetInfoByType(desc->assetType, i, &info) != 0;
        xASSERT(asset);
        if (asset)
        {
            // Has to happen before the hash table call, which files the player under this id. If
            // the asset's details can't be had, the player is filed under the id it already
            // carries.
            b->id = info.aid;
        }
        zSceneObjHashtableAdd(b->id, b);
        index++;
    }
    return index;
}

// Volumes are made all at once in their own array, then entered one by one.
u32 zSceneInitFunc_Volume(zScene* s, zSceneObjectInstanceDesc*, u32 index)
{
    if (!s)
    {
        return index;
    }
    // Must come first: the array and the count used below are read only after it has run.
    zVolumeInit();
    s->baseList[eBaseTypeVolume] = vols;
    for (u16 i = 0; i < nvols; i++)
    {
        xBase* b = zVolumeGetVolume(i);
        // The null test stands first because the second test reads through the pointer. A volume
        // left out here uses up no index, so the next good one takes the position.
        if (b == nullptr || static_cast<zVolume*>(b)->asset == nullptr)
        {
            continue; // a damaged asset (reported): nothing to enter
        }
        zSceneSet(b, (s32)index);
        zSceneObjHashtableAdd(b->id, b);
        index++;
    }
    return index;
}

// Creates nothing and hands the index back unchanged. Its row is still counted, so any assets of
// this type raise num_base without filling a position: num_base is an upper limit, not the exact
// number of objects entered.
u32 zSceneInitFunc_LobMaster(zScene*, zSceneObjectInstanceDesc*, u32 index)
{
    return index;
}

// Surfaces already exist (the surface table, built at scene start): each
// is given its place in the object list and the id table.
u32 zSceneInitFunc_Surface(zScene* s, zSceneObjectInstanceDesc* desc, u32 index)
{
    if (!s || !TypeInRange(desc->baseType))
    {
        return index;
    }
    const u16 n = xSurfaceGetNumSurfaces();
    // No block is allocated here: the list points straight at the first element of the surface
    // table, which therefore has to outlive the scene's use of it. With no surfaces it is null and
    // element 0 is never asked for.
    s->baseList[desc->baseType] = n > 0 ? xSurfaceGetByIdx(0) : nullptr;
    // Both limits matter. The table may hold a different number of surfaces than there are assets,
    // and num_base was raised by the asset count alone. With 12 surfaces and 10 assets, surfaces 0
    // to 9 are entered; going on would take more positions than were counted.
    for (u16 i = 0; i < n && i < s->baseCount[desc->baseType]; i++)
    {
        xSurface* surf = xSurfaceGetByIdx(i);
        zSceneSet(surf, (s32)index);
        zSceneObjHashtableAdd(surf->id, surf);
        index++;
    }
    return index;
}

// The object kinds with an asset type of their own. Objects are created,
// and enter the entity lists, in row order.
zSceneObjectInstanceDesc sInitTable[k_ZSCENE_INIT_TABLE_ROWS + 1] = {
    {"Trig", eBaseTypeTrigger, xFourCC("TRIG"), (u32)sizeof(zEntTrigger), zSceneInitFunc_DefaultEnt, zEntTriggerInit,
     nullptr, nullptr, nullptr},
    {"Move Point", eBaseTypeMovePoint, xFourCC("MVPT"), (u32)sizeof(zMovePoint), zSceneInitFunc_MovePoint, nullptr,
     nullptr, nullptr, nullptr},
    {"ParticleSystem", eBaseTypeParticleSystem, xFourCC("PARS"), (u32)sizeof(xParSys), zSceneInitFunc_Default,
     xParSysInit, nullptr, nullptr, nullptr},
    {"ParticleEmitter", eBaseTypeParticleEmitter, xFourCC("PARE"), (u32)sizeof(xParEmitter), zSceneInitFunc_Default,
     xParEmitterInit, nullptr, nullptr, nullptr},
    {"Simple", eBaseTypeStatic, xFourCC("SIMP"), (u32)sizeof(zEntSimpleObj), zSceneInitFunc_DefaultEnt,
     zEntSimpleObj_Init, nullptr, nullptr, nullptr},
    {"Track", eBaseTypeTrackPhysics, xFourCC("TRCK"), (u32)sizeof(zEntSimpleObj), zSceneInitFunc_DefaultEnt,
     zEntTrackPhysics_Init, nullptr, nullptr, nullptr},
    {"Platform", eBaseTypePlatform, xFourCC("PLAT"), (u32)sizeof(zPlatform), zSceneInitFunc_DefaultEnt, zPlatform_Init,
     nullptr, nullptr, nullptr},
    {"Pendulum", eBaseTypePendulum, xFourCC("PEND"), (u32)sizeof(_zPendulum), zSceneInitFunc_DefaultEnt, zPendulum_Init,
     nullptr, nullptr, nullptr},
    {"Boulder", eBaseTypeBoulder, xFourCC("BOUL"), (u32)sizeof(xEntBoulder), zSceneInitFunc_DefaultEnt,
     xEntBoulder_Init, nullptr, nullptr, nullptr},
    {"Button", eBaseTypeButton, xFourCC("BUTN"), (u32)sizeof(_zEntButton), zSceneInitFunc_DefaultEnt, zEntButton_Init,
     nullptr, nullptr, nullptr},
    {"EGenerator", eBaseTypeEGenerator, xFourCC("EGEN"), (u32)sizeof(zEGenerator), zSceneInitFunc_DefaultEnt,
     zEGenerator_Init, nullptr, nullptr, nullptr},
    {"Player", eBaseTypePlayer, xFourCC("PLYR"), (u32)sizeof(zPlayer), zSceneInitFunc_Player, nullptr, nullptr, nullptr,
     nullptr},
    {"Timer", eBaseTypeTimer, xFourCC("TIMR"), (u32)sizeof(xTimer), zSceneInitFunc_Default, xTimerInit, nullptr,
     nullptr, nullptr},
    {"Counter", eBaseTypeCounter, xFourCC("CNTR"), (u32)sizeof(_xCounter), zSceneInitFunc_Default, xCounterInit,
     nullptr, nullptr, nullptr},
    {"SoundFX", eBaseTypeSoundFX, xFourCC("SDFX"), (u32)sizeof(xSoundFX), zSceneInitFunc_Default, xSoundFXInit, nullptr,
     nullptr, nullptr},
    {"Group", eBaseTypeGroup, xFourCC("GRUP"), (u32)sizeof(xGroup), zSceneInitFunc_Default, xGroupInit, nullptr,
     nullptr, nullptr},
    {"Portal", eBaseTypePortal, xFourCC("PORT"), (u32)sizeof(_zPortal), zSceneInitFunc_Default, zPortalInit, nullptr,
     nullptr, nullptr},
    {"Camera", eBaseTypeCamera, xFourCC("CAM "), (u32)sizeof(zCamMarker), zSceneInitFunc_Default, zCamMarkerInit,
     nullptr, nullptr, nullptr},
    {"Camera Curve", eBaseTypeCameraCurve, xFourCC("CCRV"), (u32)sizeof(zCameraCurve), zSceneInitFunc_Default,
     zCameraCurve_Init, nullptr, nullptr, nullptr},
    {"NavigationMesh", eBaseTypeNavigationMesh, xFourCC("NGMS"), (u32)sizeof(zNavigationMesh), zSceneInitFunc_Default,
     zNavigationMesh_Init, nullptr, nullptr, nullptr},
    {"Surface", eBaseTypeSurface, xFourCC("SURF"), (u32)sizeof(xSurface), zSceneInitFunc_Surface, nullptr, nullptr,
     nullptr, nullptr},
    {"Volume", eBaseTypeVolume, xFourCC("VOLU"), (u32)sizeof(zVolume), zSceneInitFunc_Volume, nullptr, nullptr, nullptr,
     nullptr},
    {"Conditional", eBaseTypeCond, xFourCC("COND"), (u32)sizeof(_zConditional), zSceneInitFunc_Default,
     zConditionalInit, nullptr, nullptr, nullptr},
    {"Lob Master", eBaseTypeLobMaster, xFourCC("LOBM"), 0, zSceneInitFunc_LobMaster, nullptr, nullptr, nullptr,
     nullptr},
    {"Env", eBaseTypeEnv, xFourCC("ENV "), (u32)sizeof(_zEnv), zSceneInitFunc_Default, zEnvInit, nullptr, nullptr,
     nullptr},
    {"Dispatcher", eBaseTypeDispatcher, xFourCC("DPAT"), (u32)sizeof(st_ZDISPATCH_DATA), zSceneInitFunc_Dispatcher,
     nullptr, nullptr, nullptr, nullptr},
    {"Fog", eBaseTypeFog, xFourCC("FOG "), (u32)sizeof(_xFog), zSceneInitFunc_Default, xFogInit, nullptr, nullptr,
     nullptr},
    {"CutSceneMgr", eBaseTypeCutsceneMgr, xFourCC("CSNM"), (u32)sizeof(zCutsceneMgr), zSceneInitFunc_Default,
     zCutsceneMgrInit, nullptr, nullptr, nullptr},
    {"Script", eBaseTypeScript, xFourCC("SCRP"), (u32)sizeof(_zScript), zSceneInitFunc_Default, zScriptInit, nullptr,
     nullptr, nullptr},
    {"Zip Line", eBaseTypeZipLine, xFourCC("ZLIN"), (u32)sizeof(zZipLine), zSceneInitFunc_Default, zZipLineInit,
     nullptr, nullptr, nullptr},
    {"Progress Script", eBaseTypeProgressScript, xFourCC("PGRS"), (u32)sizeof(zProgressScript), zSceneInitFunc_Default,
     zProgressScript_Init, nullptr, nullptr, nullptr},
    {nullptr, 0, 0, 0, nullptr, nullptr, nullptr, nullptr, nullptr},
};

// The kinds stored as dynamic assets, told apart by the hash of their type
// name.
const dynamic_type_data dynamic_types[k_ZSCENE_DYNAMIC_TYPE_ROWS] = {
    {"hud:model", eBaseTypeHUD_model, (u32)sizeof(xhud::widget_chunk<xhud::model_widget>), 0, xhud::model_widget::load,
     nullptr, nullptr},
    {"hud:meter:font", eBaseTypeHUD_font_meter, (u32)sizeof(xhud::widget_chunk<xhud::font_meter_widget>), 0,
     xhud::font_meter_widget::load, nullptr, nullptr},
    {"hud:meter:unit", eBaseTypeHUD_unit_meter, (u32)sizeof(xhud::widget_chunk<xhud::unit_meter_widget>), 0,
     xhud::unit_meter_widget::load, nullptr, nullptr},
    {"hud:text", eBaseTypeHUD_text, (u32)sizeof(xhud::widget_chunk<xhud::text_widget>), 0, xhud::text_widget::load,
     nullptr, nullptr},
    {"hud:image", eBaseTypeHUD_image, (u32)sizeof(xhud::widget_chunk<xhud::image_widget>), 0, xhud::image_widget::load,
     nullptr, nullptr},
    {"game_object:text_box", eBaseTypeTextBox, (u32)sizeof(ztextbox), 0, ztextbox::load, nullptr, nullptr},
    {"game_object:talk_box", eBaseTypeTalkBox, (u32)sizeof(ztalkbox), 0, ztalkbox::load, nullptr, nullptr},
    {"game_object:task_box", eBaseTypeTaskBox, (u32)sizeof(ztaskbox), 0, ztaskbox::load, nullptr, nullptr},
    {"game_object:BoulderGenerator", eBaseTypeBoulderGenerator, (u32)sizeof(xBoulderGenerator), 0,
     xBoulderGenerator_Load, nullptr, nullptr},
    {"game_object:Flythrough", eBaseTypeCameraFly, (u32)sizeof(zCameraFly), 0, zCameraFly_Init, nullptr, nullptr},
    {"game_object:Camera_Tweak", eBaseTypeCameraTweak, (u32)sizeof(zCameraTweak), 0, zCameraTweak_Init, nullptr,
     nullptr},
    {"effect:Rumble", eBaseTypeRumbleEffect, (u32)sizeof(xRumble::effect), 0, xRumble::effect::Init,
     zSceneRecordHead<xRumble::effect>, zSceneRecordOf<xRumble::effect>},
    {"effect:Rumble Spherical Emitter", eBaseTypeRumbleSphericalEmitter, (u32)sizeof(xRumble::sphericalEmitter), 0,
     xRumble::sphericalEmitter::Init, zSceneRecordHead<xRumble::sphericalEmitter>,
     zSceneRecordOf<xRumble::sphericalEmitter>},
    {"effect:Rumble Box Emitter", eBaseTypeRumbleBoxEmitter, (u32)sizeof(xRumble::boxEmitter), 0,
     xRumble::boxEmitter::Init, zSceneRecordHead<xRumble::boxEmitter>, zSceneRecordOf<xRumble::boxEmitter>},
    {"ui:text", eBaseTypeUIText, (u32)sizeof(zUIText), 0, zUIText_Init, zSceneRecordHead<zUIText>,
     zSceneRecordOf<zUIText>},
    {"ui:image", eBaseTypeUIImage, (u32)sizeof(zUIImage), 0, zUIImage_Init, zSceneRecordHead<zUIImage>,
     zSceneRecordOf<zUIImage>},
    {"ui:model", eBaseTypeUIModel, (u32)sizeof(zUIModel), 0, zUIModel_Init, zSceneRecordHead<zUIModel>,
     zSceneRecordOf<zUIModel>},
    {"ui:box", eBaseTypeUIBox, (u32)sizeof(zUIBox), 0, zUIBox_Init, zSceneRecordHead<zUIBox>, zSceneRecordOf<zUIBox>},
    {"ui:text:user string", eBaseTypeUIUserString, (u32)sizeof(zUIUserString), 0, zUIUserString_Init,
     zSceneRecordHead<zUIUserString>, zSceneRecordOf<zUIUserString>},
    {"ui:controller", eBaseTypeUIController, (u32)sizeof(zUIController), 0, zUIController_Init,
     zSceneRecordHead<zUIController>, zSceneRecordOf<zUIController>},
    {"effect:ScreenFade", eBaseTypeScreenFade, (u32)sizeof(xScreenFade), 0, xScreenFade::load, nullptr, nullptr},
    {"game_object:flame_emitter", eBaseTypeFlameEmitter, (u32)sizeof(zFlameEmitter), 0, zFlameEmitter::load, nullptr,
     nullptr},
    {"effect:smoke_emitter", eBaseTypeSmokeEmitter, (u32)sizeof(zSmokeEmitter), 0, zSmokeEmitter::load, nullptr,
     nullptr},
    {"JSP Extra Data", eBaseTypeJSPExtraData, (u32)sizeof(zJSPExtraData), 0, zJSPExtraData_Load, nullptr, nullptr},
    {"effect:water_body", eBaseTypeWaterBody, (u32)sizeof(zWaterBody), 0, zWaterBody::load, nullptr, nullptr},
    {"effect:Lightning", eBaseTypeLightning, (u32)sizeof(zLightningWidget), 0, zLightningWidget::Init, nullptr,
     nullptr},
    {"effect:spotlight", eBaseTypeSpotlight, (u32)sizeof(zSpotlight), 0, zSpotlight::load, nullptr, nullptr},
    {"effect:light", eBaseTypeLight, (u32)sizeof(xLight), 0, xLightInit, nullptr, nullptr},
    {"effect:Light Effect Flicker", eBaseTypeLightEffectFlicker, (u32)sizeof(xLightEffectFlicker), 0,
     xLightEffectFlicker::Init, zSceneRecordHead<xLightEffectFlicker>, zSceneRecordOf<xLightEffectFlicker>},
    {"effect:Light Effect Strobe", eBaseTypeLightEffectStrobe, (u32)sizeof(xLightEffectStrobe), 0,
     xLightEffectStrobe::Init, zSceneRecordHead<xLightEffectStrobe>, zSceneRecordOf<xLightEffectStrobe>},
    {"camera:transition_time", eBaseTypeCamTransitionTime, (u32)sizeof(xCamTransition), 0, xCamTransition::LoadTime,
     zSceneRecordHead<xCamTransition>, zSceneRecordOf<xCamTransition>},
    {"camera:transition_path", eBaseTypeCamTransitionPath, (u32)sizeof(xCamTransition), 0, xCamTransition::LoadPath,
     zSceneRecordHead<xCamTransition>, zSceneRecordOf<xCamTransition>},
    {"camera:binary_poi", eBaseTypeCamBinaryPOI, (u32)sizeof(zCamBinaryPOI), 0, zCamBinaryPOI::Init, nullptr, nullptr},
    {"effect:spark_emitter", eBaseTypeSparkEmitter, (u32)sizeof(zSparkEmitter), 0, zSparkEmitter::Load, nullptr,
     nullptr},
    {"logic:Player Location Platform Connector", eBaseTypePlayerLocationPlatform,
     (u32)sizeof(zPlayerLocationPlatformConnector), 0, zPlayerLocationPlatformConnector::Init, nullptr, nullptr},
    {"game_object:Grapple", eBaseTypeGrapple, (u32)sizeof(zGrapple), 0, zGrapple_Init, nullptr, nullptr},
    {"game_object:Hangable", eBaseTypeHangableObj, (u32)sizeof(zHangable), 0, zHangable_Init, nullptr, nullptr},
    {"interaction:Launch", eBaseTypeLaunch, (u32)sizeof(zLaunch), 0, zLaunch::Init, zSceneRecordHead<zLaunch>,
     zSceneRecordOf<zLaunch>},
    {"interaction:SwitchLever", eBaseTypeSwitchLever, (u32)sizeof(zSwitchLever), 0, zSwitchLever::Init,
     zSceneRecordHead<zSwitchLever>, zSceneRecordOf<zSwitchLever>},
    {"Quorvalians:Icon", eBaseTypeIcon, (u32)sizeof(zIcon), 0, zIcon_Init, nullptr, nullptr},
    {"npc:group", eBaseTypeNPCGroup, (u32)sizeof(zNPC::group), 0, zNPCGroup_Load, nullptr, nullptr},
    {"effect:Waterhose", eBaseTypeWaterhose, (u32)sizeof(zWaterhoseWidget), 0, zWaterhoseWidget::Init, nullptr,
     nullptr},
    {"effect:Flamethrower", eBaseTypeFlamethrower, (u32)sizeof(zFlameThrowerWidget), 0, zFlameThrowerWidget::Init,
     nullptr, nullptr},
    {"effect:uber_laser", eBaseTypeUberLaser, (u32)sizeof(zUberLaser), 0, zUberLaser::load, nullptr, nullptr},
    {"Effect:Screen Warp", eBaseTypeScreenWarp, (u32)sizeof(zScreenWarp), 0, zScreenWarp::Init, nullptr, nullptr},
    {"Effect:Shockwave", eBaseTypeFXShockwave, (u32)sizeof(zFXShockwaveStarter), 0, zFXShockwaveStarter::Init, nullptr,
     nullptr},
    {"Effect:Screen Decal", eBaseTypeFXScreenDecal, (u32)sizeof(zFXScreenDecalStarter), 0, zFXScreenDecalStarter::Init,
     nullptr, nullptr},
    {"game_object:laser_beam", eBaseTypeLaserBeam, (u32)sizeof(zLaserBeam), 0, zLaserBeam::load, nullptr, nullptr},
    {"game_object:camera_param_asset", eBaseTypeStaticCameraAsset, (u32)sizeof(zStaticCameraObject), 0,
     zStaticCameraAsset_Init, nullptr, nullptr},
    {"game_object:rband_camera_asset", eBaseTypeCameraRBandAsset, (u32)sizeof(zCameraRBandObject), 0,
     zCameraRBandAsset_Init, nullptr, nullptr},
    {"game_object:QV_Pickup", eBaseTypeQvPickup, (u32)sizeof(zPickup), 0, zPickup::InitDynamic, nullptr, nullptr},
    {"game_object:RubbleGenerator", eBaseTypeRubbleGenerator, (u32)sizeof(zRubbleGenerator), 0,
     zRubbleGenerator::InitDynamic, nullptr, nullptr},
    {"effect:grass", eBaseTypeGrass, (u32)sizeof(zGrass::base_widget), 0, zGrass::load, nullptr, nullptr},
    {"camera:preset", eBaseTypeCamPreset, (u32)sizeof(zCamPreset), 0, zCamPreset::load, zSceneRecordHead<zCamPreset>,
     zSceneRecordOf<zCamPreset>},
    {"game_object:VentType", eBaseTypeVentType, (u32)sizeof(zVentType), 0, zVentType::load, nullptr, nullptr},
    {"game_object:Vent", eBaseTypeVent, (u32)sizeof(zVent), 0, zVent::load, nullptr, nullptr},
    {"Interest_Pointer", eBaseTypeInterestPointer, (u32)sizeof(zNPC::zNPCInterestPointer), 0, zNPCInterestPointer_Load,
     nullptr, nullptr},
    {"Button_Masher_Widget", eBaseTypeButtonMasherWidget, (u32)sizeof(zButtonMasherMashChecker), 0,
     zButtonMasherMashChecker::Init, zSceneRecordHead<zButtonMasherMashChecker>,
     zSceneRecordOf<zButtonMasherMashChecker>},
    {"interaction:heist_lookout_point", eBaseTypeHeistLookoutPoint, (u32)sizeof(zHeistLookoutPoint), 0,
     zHeistLookoutPoint::Init, zSceneRecordHead<zHeistLookoutPoint>, zSceneRecordOf<zHeistLookoutPoint>},
    {"Heist_Path", eBaseTypeHeistMovementPath, (u32)sizeof(zHeistMovementPath), 0, zHeistMovementPath::Init,
     zSceneRecordHead<zHeistMovementPath>, zSceneRecordOf<zHeistMovementPath>},
    {"Gang_Member_Interface", eBaseTypeHeistGangMemberInterface, (u32)sizeof(zHeistGangMemberInterface), 0,
     zHeistGangMemberInterface::Init, zSceneRecordHead<zHeistGangMemberInterface>,
     zSceneRecordOf<zHeistGangMemberInterface>},
    {"NPC_Detector_Interface", eBaseTypeHeistNPCDetectorInterface, (u32)sizeof(zHeistNPCDetectorEnemyInterface), 0,
     zHeistNPCDetectorEnemyInterface::Init, zSceneRecordHead<zHeistNPCDetectorEnemyInterface>,
     zSceneRecordOf<zHeistNPCDetectorEnemyInterface>},
    {"interaction:distraction_point", eBaseTypeDistractionPoint, (u32)sizeof(zHeistDistractionObject), 0,
     zHeistDistractionObject::Init, zSceneRecordHead<zHeistDistractionObject>, zSceneRecordOf<zHeistDistractionObject>},
    {"NPC_Detector_View_Blocker", eBaseTypeHeistNPCDetectorViewBlocker, (u32)sizeof(zHeistNPCDetectorViewBlocker), 0,
     zHeistNPCDetectorViewBlocker::Init, zSceneRecordHead<zHeistNPCDetectorViewBlocker>,
     zSceneRecordOf<zHeistNPCDetectorViewBlocker>},
    {"HUD_Compass_System", eBaseTypeHUDCompassSystem, (u32)sizeof(zHUDCompassSystem), 0, zHUDCompassSystem::Init,
     nullptr, nullptr},
    {"HUD_Compass_Object", eBaseTypeHUDCompassObject, (u32)sizeof(zHUDCompassObject), 0, zHUDCompassObject::Init,
     nullptr, nullptr},
    {"logic:Function Generator", eBaseTypeFunctionGenerator, (u32)sizeof(xFunctionGenerator), 0,
     xFunctionGenerator_Init, zSceneRecordHead<xFunctionGenerator>, zSceneRecordOf<xFunctionGenerator>},
    {"npc:NPC_Custom_AV", eBaseTypeNPCCustomAV, (u32)sizeof(zNPCCustomAV), 0, zNPCCustomAV_Load, nullptr, nullptr},
    {"npc:CoverPoint", eBaseTypeNPCCoverPoint, (u32)sizeof(zNPCCoverPoint), 0, zNPCCoverPoint_Load, nullptr, nullptr},
    {"audio:conversation", eBaseTypeConversation, (u32)sizeof(zConversation), 0, zConversation::Init, nullptr, nullptr},
    {"Checkpoint", eBaseTypeCheckpoint, (u32)sizeof(zCheckpoint), 0, zCheckpoint::Init, nullptr, nullptr},
    // Context objects and springboards.
    {"Context Object:Tightrope", eBaseTypeTightrope, (u32)sizeof(zContextObjectTightrope), 0,
     zContextObjectTightrope::Init, zSceneRecordHead<zContextObjectTightrope>, zSceneRecordOf<zContextObjectTightrope>},
    {"Context Object:Pole Swing", eBaseTypePoleSwing, (u32)sizeof(zContextObjectPoleSwing), 0,
     zContextObjectPoleSwing::Init, zSceneRecordHead<zContextObjectPoleSwing>, zSceneRecordOf<zContextObjectPoleSwing>},
    {"Context Object:Springboard", eBaseTypeSpringboard, (u32)sizeof(zSpringboard), 0, zSpringboard::Init, nullptr,
     nullptr},
    {"Carrying:Carryable Object", eBaseTypeCarryableObject, (u32)sizeof(zCarryableObject), 0, zCarryableObject::Init,
     nullptr, nullptr},
    {"Context Object:Climbable Rope", eBaseTypeClimbableRope, (u32)sizeof(zContextObjectClimbableRope), 0,
     zContextObjectClimbableRope::Init, zSceneRecordHead<zContextObjectClimbableRope>,
     zSceneRecordOf<zContextObjectClimbableRope>},
    {"Context Object:Pushable Object", eBaseTypePushableObject, (u32)sizeof(zPushableObject), 1, zPushableObject::Init,
     nullptr, nullptr},
    {"MiniGame:TestConfig1", eBaseTypeMiniGameType1, (u32)sizeof(zMiniGameType1), 0, zMiniGameType1::Init,
     zSceneRecordHead<zMiniGameType1>, zSceneRecordOf<zMiniGameType1>},
    {"MiniGame:DefendBaseConfig", eBaseTypeMiniGameDefendTheBase, (u32)sizeof(zMiniGameDefendTheBase), 0,
     zMiniGameDefendTheBase::Init, zSceneRecordHead<zMiniGameDefendTheBase>, zSceneRecordOf<zMiniGameDefendTheBase>},
    {"logic:Task", eBaseTypeTask, (u32)sizeof(zTask), 0, zTask::Init, nullptr, nullptr},
    {"logic:Mission", eBaseTypeMission, (u32)sizeof(zMission), 0, zMission::Init, nullptr, nullptr},
    {"MiniGame:MibOnBallConfig", eBaseTypeMiniGameMibOnBall, (u32)sizeof(zMiniGameMibOnBall), 0,
     zMiniGameMibOnBall::Init, zSceneRecordHead<zMiniGameMibOnBall>, zSceneRecordOf<zMiniGameMibOnBall>},
    {"MiniGame:RizidariziConfig", eBaseTypeMiniGameRizidarizi, (u32)sizeof(zMiniGameRizidarizi), 0,
     zMiniGameRizidarizi::Init, zSceneRecordHead<zMiniGameRizidarizi>, zSceneRecordOf<zMiniGameRizidarizi>},
    {"MiniGame:GrapeStomperConfig", eBaseTypeMiniGameGrapeStomper, (u32)sizeof(zMiniGameGrapeStomper), 0,
     zMiniGameGrapeStomper::Init, zSceneRecordHead<zMiniGameGrapeStomper>, zSceneRecordOf<zMiniGameGrapeStomper>},
    {"MiniGame:CongaLineConfig", eBaseTypeMiniGameCongaLine, (u32)sizeof(zMiniGameCongaLine), 0,
     zMiniGameCongaLine::Init, zSceneRecordHead<zMiniGameCongaLine>, zSceneRecordOf<zMiniGameCongaLine>},
    {"Analog Deflection", eBaseTypeAnalogInputDeflection, (u32)sizeof(zAnalogInputDeflection), 0,
     zAnalogInputDeflection::Init, zSceneRecordHead<zAnalogInputDeflection>, zSceneRecordOf<zAnalogInputDeflection>},
    {"Analog Direction", eBaseTypeAnalogInputDirection, (u32)sizeof(zAnalogInputDirection), 0,
     zAnalogInputDirection::Init, zSceneRecordHead<zAnalogInputDirection>, zSceneRecordOf<zAnalogInputDirection>},
    {"Twiddler", eBaseTypeAnalogInputTwiddler, (u32)sizeof(zAnalogInputTwiddler), 0, zAnalogInputTwiddler::Init,
     zSceneRecordHead<zAnalogInputTwiddler>, zSceneRecordOf<zAnalogInputTwiddler>},
    {"Pour Widget", eBaseTypeCMGPourWidget, (u32)sizeof(zCMGPourWidget), 0, zCMGPourWidget::Init,
     zSceneRecordHead<zCMGPourWidget>, zSceneRecordOf<zCMGPourWidget>},
    {"Pour_Stream", eBaseTypePourStream, (u32)sizeof(zPourStreamWidget), 0, zPourStreamWidget::Init,
     zSceneRecordHead<zPourStreamWidget>, zSceneRecordOf<zPourStreamWidget>},
    {"Enemy:NPC Walls", eBaseTypeNPCWalls, (u32)sizeof(zNPCWalls), 0, zNPCWalls::InitDynamic, nullptr, nullptr},
    {"RaftTrack", eBaseTypeRaftTrack, (u32)sizeof(zRaftTrack), 0, zRaftTrack::Init, zSceneRecordHead<zRaftTrack>,
     zSceneRecordOf<zRaftTrack>},
    {"Enemy:NPC Gate", eBaseTypeNPCGate, (u32)sizeof(zNPCGate), 0, zNPCGate::InitDynamic, nullptr, nullptr},
    {"logic:reference", eBaseTypeReference, (u32)sizeof(zReference), 0, zReferenceInit, nullptr, nullptr},
    // Particle generators: the generator framework makes them, each system
    // its own class, at its scene enter; the row gives each asset its entry
    // in the object array and the id table.
    {"Effect:particle_generator", eBaseTypeParticleGenerator, (u32)sizeof(zParticleGeneratorSlot), 0,
     zParticleGeneratorSlotLoad, zParticleGeneratorSlotHead, zParticleGeneratorSlotOf},
};

// First pass over the static types: records how many objects each has and adds them to the scene's
// total. The creation functions later size their blocks from these counts, so the assets must not
// change in between. The total is added to, not set, so a second call on the same scene would
// count everything twice.
void zSceneCountObjects(zScene* s)
{
    xASSERT(s);
    if (!s)
    {
        return;
    }
    // The end is marked by a null name. The closing row's type is 0, which passes the range test,
    // so the type can't serve as the end mark. A new row must go before it and needs a name.
    for (s32 i = 0; sInitTable[i].name; i++)
    {
        const zSceneObjectInstanceDesc& row = sInitTable[i];
        xASSERT(sInitTable[i].baseType >= 0);
        xASSERT(sInitTable[i].baseType < eBaseTypeCount);
        if (!TypeInRange(row.baseType))
        {
            continue;
        }
        s32 n = xSTAssetCountByType(row.assetType);
        // The count is stored unsigned below, where -1 would turn into 4294967295 objects.
        if (n < 0)
        {
            n = 0;
        }
        s->baseCount[row.baseType] = (u32)n;
        s->num_base += n;
        // Objects contained in an asset add to the total but not to the type's own count. Three
        // assets with four sub-objects each give a baseCount of 3 and raise num_base by 15.
        if (row.querySubObjects)
        {
            for (s32 k = 0; k < n; k++)
            {
                if (void* asset = xSTFindAssetByType(row.assetType, k))
                {
                    s->num_base += (s32)row.querySubObjects(asset);
                }
            }
        }
    }
}

// Counts the dynamic assets of one kind by walking all of them. That is fine for a single
// question; to fill the whole table, count_dynamic_type_rows gets the same numbers from one walk.
u32 count_dynamic_types(const char* name)
{
    const u32 type = xStrHash(name);
    const u32 dyna = xFourCC("DYNA");
    const s32 total = xSTAssetCountByType(dyna);
    u32 count = 0;
    for (s32 i = 0; i < total; i++)
    {
        u32 size = 0;
        const xDynAsset* asset = static_cast<const xDynAsset*>(xSTFindAssetByType(dyna, i, &size));
        // The size is tested before the type is read, because an asset shorter than the common
        // header may not contain that field.
        if (asset && size >= sizeof(xDynAsset) && asset->type == type)
        {
            count++;
        }
    }
    return count;
}

// Fills one count per row of dynamic_types, in row order. The array is taken by reference with its
// size, so a caller can't pass one of another length, and every element is written, so it needn't
// be cleared first.
void count_dynamic_type_rows(u32 (&counts)[k_ZSCENE_DYNAMIC_TYPE_ROWS])
{
    // One walk over the dynamic assets, their kinds sorted, then a search
    // per row: a scene holds a few hundred of them and the table as many
    // rows, too many for a walk per row.
    const u32 dyna = xFourCC("DYNA");
    const s32 total = xSTAssetCountByType(dyna);
    std::vector<u32> kinds;
    // A negative total converted to size_t would ask for an enormous reservation, hence the test.
    // Reserving once saves the vector from growing during the walk.
    kinds.reserve(total > 0 ? size_t(total) : 0);
    for (s32 i = 0; i < total; i++)
    {
        u32 size = 0;
        const xDynAsset* asset = static_cast<const xDynAsset*>(xSTFindAssetByType(dyna, i, &size));
        // The same test as in init_dynamic_type. The two must stay alike: an asset counted here
        // but refused there would leave a record at the end of the block that is never built.
        if (asset && size >= sizeof(xDynAsset))
        {
            kinds.push_back(asset->type);
        }
    }
    // equal_range works by halving the list and gives correct answers only on sorted data. Equal
    // kinds also end up side by side, which makes each count a simple distance.
    std::sort(kinds.begin(), kinds.end());
    for (u32 r = 0; r < k_ZSCENE_DYNAMIC_TYPE_ROWS; r++)
    {
        const char* name = dynamic_types[r].name;
        // For kinds 5, 9, 9, 9, 12 and a row whose hash is 9, the range runs from position 1 to 4,
        // giving 3. A kind that doesn't occur gives an empty range and so 0.
        const auto range = std::equal_range(kinds.begin(), kinds.end(), name ? xStrHash(name) : 0u);
        // A row without a name counts as 0 whatever the search found, since the 0 used in place of
        // its hash stands for no kind.
        counts[r] = name ? u32(range.second - range.first) : 0;
    }
}

// Does for the dynamic types what zSceneCountObjects does for the static ones, and has to run
// before init_dynamic_types. Like it, this adds to num_base and must run only once per scene.
void add_dynamic_types(zScene& s)
{
    u32 counts[k_ZSCENE_DYNAMIC_TYPE_ROWS];
    count_dynamic_type_rows(counts);
    for (u32 r = 0; r < k_ZSCENE_DYNAMIC_TYPE_ROWS; r++)
    {
        const dynamic_type_data& d = dynamic_types[r];
        xASSERT((d.type >= 0) && (d.type < eBaseTypeCount));
        if (!TypeInRange(d.type))
        {
            continue;
        }
        // Set, not added: each type may have only one row. A second row with the same type would
        // replace this count, while num_base would still include both.
        s.baseCount[d.type] = counts[r];
        s.num_base += (s32)counts[r];
    }
}

// Creates the dynamic objects row by row, passing the running index along, so the order of the
// table is also their order in the object list. A row without a load function is left out here,
// though its assets were counted.
u32 init_dynamic_types(zScene& s, u32 index)
{
    for (const dynamic_type_data& d : dynamic_types)
    {
        if (d.load)
        {
            index = init_dynamic_type(s, index, d);
        }
    }
    return index;
}

// Builds all objects of one row. The assets of every kind lie mixed under a single asset type, so
// it walks them all and picks out those whose type matches the hash of the row's name. Returns the
// next free index, unchanged if nothing was built.
u32 init_dynamic_type(zScene& s, u32 index, const dynamic_type_data& d)
{
    xASSERT((d.type >= 0) && (d.type < eBaseTypeCount));
    if (!TypeInRange(d.type))
    {
        return index;
    }
    // Cleared first, so a type with no objects, or one whose block can't be allocated, reads as
    // null and not as an earlier pointer.
    s.baseList[d.type] = nullptr;
    const u32 n = s.baseCount[d.type];
    // Also covers a row without a name: its count is 0, so it leaves here, before the name is
    // hashed.
    if (n == 0 || d.size == 0)
    {
        return index;
    }
    u8* block = static_cast<u8*>(AllocBlock(n * d.size, eMemMgrTag_Scene));
    s.baseList[d.type] = block;
    xASSERT(s.baseList[d.type]);
    if (!block)
    {
        return index;
    }

    const u32 type = xStrHash(d.name);
    const u32 dyna = xFourCC("DYNA");
    const s32 total = xSTAssetCountByType(dyna);
    u32 k = 0;
    // i runs over all dynamic assets and k over the records built. If the first and third asset
    // are of this kind, they go to records 0 and 1, so the block has no gaps. Stopping at n keeps
    // the writing inside the block and ends the walk as soon as the last expected asset is found.
    for (s32 i = 0; i < total && k < n; i++)
    {
        u32 size = 0;
        xDynAsset* asset = static_cast<xDynAsset*>(xSTFindAssetByType(dyna, i, &size));
        if (!asset)
        {
            OSReport("...WARNING Unable to find dynamic asset at object index %d\n", (s32)i);
            // The asset's kind can't be known, so the walk simply goes on. Every row whose walk
            // comes past this position prints the warning again.
            continue;
        }
        if (size < sizeof(xDynAsset) || asset->type != type)
        {
            continue;
        }
        // Written into the loaded asset itself, before the load function runs, so that function
        // finds the runtime type in the asset's base part. The cast keeps eight bits, so types in
        // this table have to stay below 256.
        asset->base.baseType = (u8)d.type;
        void* record = block + k * d.size;
        // Unlike the static init functions, a load function is also told the asset's size, of
        // which only the common header has been checked here. Whatever follows the header is for
        // the load function to check.
        d.load(record, asset, size);
        // Taken after loading, when the record has been set up; the id read below comes from there
        // too.
        xBase* b = HeadOf(d.head, record);
        zSceneSet(b, (s32)index);
        // In the table only the pushable object's row sets this, so the other dynamic objects
        // don't enter the entity list from here. A row that sets it must have an xEnt as its head,
        // or the cast is wrong.
        if (d.is_ent)
        {
            xSceneAddEnt(&s, static_cast<xEnt*>(b));
        }
        zSceneObjHashtableAdd(b->id, b);
        // index and k move together, and only for an asset that was really built: index counts
        // over the whole scene, k within this type's block.
        index++;
        k++;
    }
    return index;
}
