// Scene reset, persistence, checkpoints and portal moves of the current
// scene. The reset keeps what the level has achieved by writing the scene's
// persistent state, resetting every system and object, and reading the state
// back; save games and the scene exit use the same writing.

#include "zCameraFly.h"
#include "zEntTrigger.h"
#include "zSurface.h"
#include "zScene.h"
#include "zSceneReset.h"

#include "iWater.h"
#include "xDebug.h"
#include "xDebugTweak.h"
#include "xDecal.h"
#include "xEnt.h"
#include "xEvent.h"
#include "xFXHighDynamicRange.h"
#include "xFog.h"
#include "xLight.h"
#include "xLightVolume.h"
#include "xMat.h"
#include "xMath.h"
#include "xOutput.h"
#include "OSReport.h"
#include "iTime.h"
#include "xModel.h"
#include "xModelBlur.h"
#include "xOneLiner.h"
#include "xParticleBatch.h"
#include "xRumble.h"
#include "xScrFx.h"
#include "xScreenWarp.h"
#include "xSerial.h"
#include "xSndMgr.h"
#include "xString.h"
#include "xTRC.h"
#include "xUpdateCull.h"
#include "xstransvc.h"
#include "xutil.h"
#include "zAnimCustom.h"
#include "zCamMarker.h"
#include "zCamPreset.h"
#include "zCamera.h"
#include "zCameraTweak.h"
#include "zCheats.h"
#include "zCheckpoint.h"
#include "zConditional.h"
#include "zCounter.h"
#include "zCutsceneMgr.h"
#include "zDispatcher.h"
#include "zDust.h"
#include "zEGenerator.h"
#include "zEnt.h"
#include "zEvent.h"
#include "zFX.h"
#include "zFXRibbon.h"
#include "zFlameThrowerMgr.h"
#include "zGame.h"
#include "zGameExtras.h"
#include "zGlobals.h"
#include "zProgressScript.h"
#include "zTimer.h"
#include "zVolume.h"
#include "xGroup.h"
#include "zGrapple.h"
#include "zGrass.h"
#include "zGrid.h"
#include "zHangable.h"
#include "zHud.h"
#include "zIcon.h"
#include "zInteraction.h"
#include "zEnv.h"
#include "zJSPExtraData.h"
#include "zLOD.h"
#include "zLaserBeam.h"
#include "zLightning.h"
#include "zLightweight.h"
#include "zMission.h"
#include "zModule.h"
#include "zMovePoint.h"
#include "zMusic.h"
#include "zNPCManager.h"
#include "zNPCMgr.h"
#include "zNavigationMesh.h"
#include "zOneLiner.h"
#include "zPad.h"
#include "zParticle.h"
#include "zPendulum.h"
#include "zEntButton.h"
#include "zEntSimpleObj.h"
#include "zPickup.h"
#include "zPlatform.h"
#include "zPlayer.h"
#include "zPortal.h"
#include "zQuorvalSlamMgr.h"
#include "zReactive.h"
#include "zRubbleGenerator.h"
#include "zScreenWarp.h"
#include "zScript.h"
#include "zShrapnel.h"
#include "zShrapnelEmitter.h"
#include "zSmashRing.h"
#include "zSpotlight.h"
#include "zTalkBox.h"
#include "zTaskBox.h"
#include "zThrowable.h"
#include "zTransient.h"
#include "zTransientModel.h"
#include "zUIMgr.h"
#include "zUIQuorvalians.h"
#include "zWaterhoseMgr.h"

#include <cctype>
#include <cstdio>
#include <cstring>

namespace
{
#ifdef X_DEBUG
// Development trace of the entry points, on the scene's output channel.
void Trace(const char* func, s32 line)
{
    // Both conditions must hold: the scene's channel is on and the output severity is at least 4.
    // At severity 3 nothing is printed.
    if (xOutEnabled("zScene.cpp") && xOutGetSev() >= 4)
    {
        OSReport("~~ entering %s in %s(%d)", func, "zScene.cpp", line);
        OSReport(" at %f (%ld)\n", (double)iTimeDiffSec(0), (long)iTimeGetMeasure());
    }
}
// A macro rather than a plain call, so that __FUNCTION__ and __LINE__ expand where it is used and
// name the entry point being traced instead of Trace itself.
#define ZSCENE_TRACE() Trace(__FUNCTION__, __LINE__)
#else
// Expands to an empty expression, so a use followed by a semicolon stays a valid statement when
// X_DEBUG is off.
#define ZSCENE_TRACE() ((void)0)
#endif
} // namespace

// ---- Development persistence log --------------------------------------------

namespace DBG_Persist
{
// These four are switches of 0 or 1 that AddTweaks exposes in the debug menu. Without X_DEBUG no
// tweak is registered, and they keep the zeros given here unless other code sets them.
s32 dumpBuffer = 0;
s32 logTally = 0;
s32 logEachItem = 0;
s32 logSwitches = 0;

namespace
{
#ifdef X_DEBUG
bool tweaksAdded = false;
#endif
// Objects counted per base type in the current pass. Valid indices run from 0 to eBaseTypeCount -
// 1.
s32 cnt_saver[eBaseTypeCount] = {};
// The type of the object counted last. eBaseTypeCount stands for "none yet", so it must not be
// used as an index into cnt_saver.
s32 typ_lastBase = eBaseTypeCount;
// Stream position after the last logged object; LogItem subtracts it to get an object's size.
s32 indyTallyLast = 0;

// Turns a null name into an empty string, because the results go straight to %s in the log
// formats.
const char* TypeName(s32 type)
{
    const char* name = zBaseTypeName(type);
    return name != nullptr ? name : "";
}
} // namespace

void AddTweaks()
{
#ifdef X_DEBUG
    // Saving and loading both call this each time they run, so the flag keeps the four tweaks from
    // being registered again.
    if (tweaksAdded)
    {
        return;
    }
    tweaksAdded = true;
    xDebugAddTweak("Debugging Options|Persistency|Dump Raw Buffer Data", &dumpBuffer, 0, 1, nullptr, nullptr, 0);
    xDebugAddTweak("Debugging Options|Persistency|Tally Breakdown", &logTally, 0, 1, nullptr, nullptr, 0);
    xDebugAddTweak("Debugging Options|Persistency|List Each Item", &logEachItem, 0, 1, nullptr, nullptr, 0);
    xDebugAddTweak("Debugging Options|Persistency|Note Type Change", &logSwitches, 0, 1, nullptr, nullptr, 0);
#endif
}

// Runs at the start of each save and each load. Without it the counts of one pass would add to
// those of the next, and the first type change would be reported against the previous pass.
void Reset()
{
    std::memset(cnt_saver, 0, sizeof(cnt_saver));
    typ_lastBase = eBaseTypeCount;
    indyTallyLast = 0;
}

// Gives 0 for a type outside the table, so callers need no range check of their own.
s32 TypeCount(s32 baseType)
{
    return baseType >= 0 && baseType < eBaseTypeCount ? cnt_saver[baseType] : 0;
}

namespace
{
// Counts one object of `type`; `tally` is the stream position before it.
void IncTypeCount(s32 type, s32 tally)
{
    // The type comes from the object's data and indexes cnt_saver below, so a value outside the
    // table is dropped and not counted.
    if (type < 0 || type >= eBaseTypeCount)
    {
        return;
    }
    // Counted before the switch message is printed, so the "To" count includes this object: the
    // first platform of a pass is shown with cnt 1.
    cnt_saver[type]++;
    if (logSwitches && type != typ_lastBase)
    {
        const s32 last = typ_lastBase;
        // For the first object after Reset, last equals eBaseTypeCount. The checks then print an
        // empty name and a count of 0 instead of reading past the end of cnt_saver.
        DBprintf(DBML_DBG,
                 "Persist Type Switch: Tally Mark %d\n\tFrom %16s[%3d] (cnt: %d)\n\tTo   %16s[%3d] (cnt: %d)\n", tally,
                 last < eBaseTypeCount ? TypeName(last) : "", last, last < eBaseTypeCount ? cnt_saver[last] : 0,
                 TypeName(type), type, cnt_saver[type]);
    }
    // Updated with logging off as well, so a switch turned on halfway through a session compares
    // against the true previous type.
    typ_lastBase = type;
}

// Must be called after the object has been saved or loaded. Its size is the distance the stream
// moved since the last call: from 120 to 152 gives an item size of 32.
void LogItem(zScene* sc, xBase* b, s32 tally)
{
    if (logEachItem)
    {
        DBprintf(DBML_DBG, "%-30s: Item Size %4d  Sum Total %4d\n", xSceneID2Name(sc, b->id), tally - indyTallyLast,
                 tally);
    }
    // Moves on even when items are not listed; otherwise the first item listed after turning the
    // option on would be charged with everything before it.
    indyTallyLast = tally;
}

void LogClient(const char* op, const char* what, const char* verb, const xSerial& s)
{
    // The tally switch gates the whole report, so dumpBuffer has no effect here unless logTally is
    // on too.
    if (!logTally)
    {
        return;
    }
    DBprintf(DBML_DBG, " -- %s: persistence data %s --\n", op, what);
    if (dumpBuffer)
    {
        s.DBBitDump(0);
    }
    DBprintf(DBML_DBG, "%s %s consumed %d\n", what, verb, s.DBCurTally());
}

// Like LogClient, but adds the per-type breakdown, so it belongs after PersistObjects has filled
// cnt_saver for the scene's own client.
void LogFinalStats(const char* op, const char* sceneName, const char* verb, const xSerial& s)
{
    if (!logTally)
    {
        return;
    }
    DBprintf(DBML_DBG, " -- %s: persistence data %s --\n", op, sceneName);
    if (dumpBuffer)
    {
        s.DBBitDump(0);
    }
    DBprintf(DBML_DBG, "%s persistence contains following breakdown:\n", sceneName);
    for (s32 i = 0; i < eBaseTypeCount; i++)
    {
        // Types that had no saved object in this pass are left out of the list.
        if (cnt_saver[i] != 0)
        {
            DBprintf(DBML_DBG, "\t%4d persistent '%-24s' items\n", cnt_saver[i], TypeName(i));
        }
    }
    DBprintf(DBML_DBG, "%s %s consumed %d\n", sceneName, verb, s.DBCurTally());
}
} // namespace
} // namespace DBG_Persist

// ---- Persistence ------------------------------------------------------------

namespace
{
// The save or load of one object by its base type. Kinds that keep no state
// do nothing; kinds of old data are reported.
void PersistObject(xBase* b, xSerial* s, bool save)
{
    // All objects of a scene share one stream, so each kind's load has to consume exactly what its
    // save wrote. If the two differ by even one bit, the objects after it read the wrong data. A
    // new kind that keeps state needs a case here with both halves.
    switch (b->baseType)
    {
    case eBaseTypePlayer:
    case eBaseTypeBubble:
    case eBaseTypeProj:
    case eBaseTypeProjectileType:
    case eBaseTypeNPC:
    case eBaseTypeSavePoint:
    case eBaseTypeFFX:
    case eBaseTypeVFX:
    case eBaseTypeLobMaster:
    case eBaseTypeCutsceneMgr:
        // Players persist through their own client; the others keep no
        // state.
        return;
    case eBaseTypePickup:
        if (!save)
        {
            xFAIL("Invalid Load() - eBaseTypePickup doesn't save\n");
            return;
        }
        // Only a save gets here, since the load has already returned. The pickup then falls out of
        // the switch to the general report and writes nothing.
        break; // reported as unknown below
    case eBaseTypeDoor:
        // This and the retired kinds below report and return without touching the stream, so the
        // objects that follow stay aligned.
        xFAIL(save ? "Invalid save() - eBaseTypeDoor deprecated\n" : "Invalid Load() - eBaseTypeDoor deprecated\n");
        return;
    case eBaseTypeItem:
        xFAIL(save ? "Invalid save() - eBaseTypeItem deprecated\n" : "Invalid Load() - eBaseTypeItem deprecated\n");
        return;
    case eBaseTypeDynamic:
        xFAIL(save ? "Invalid save() - eBaseTypeDynamic deprecated\n"
                   : "Invalid Load() - eBaseTypeDynamic deprecated\n");
        return;
    case eBaseTypeDestructObj:
        xFAIL("OLD DESTRUCTIBLE OBJECT TYPES - NOT SUPPORTED ANYMORE !!!");
        return;
    case eBaseTypeTrigger:
        // The cast goes from xBase through xEnt to the concrete type, following the class
        // hierarchy. The conditional expression is used only to pick the call.
        save ? zEntTriggerSave(static_cast<zEntTrigger*>(static_cast<xEnt*>(b)), s)
             : zEntTriggerLoad(static_cast<zEntTrigger*>(static_cast<xEnt*>(b)), s);
        return;
    case eBaseTypePlatform:
        save ? zPlatform_Save(static_cast<zPlatform*>(static_cast<xEnt*>(b)), s)
             : zPlatform_Load(static_cast<zPlatform*>(static_cast<xEnt*>(b)), s);
        return;
    case eBaseTypeSurface:
        save ? zSurfaceSave(static_cast<xSurface*>(b), s) : zSurfaceLoad(static_cast<xSurface*>(b), s);
        return;
    case eBaseTypePendulum:
        save ? zPendulum_Save(static_cast<_zPendulum*>(static_cast<xEnt*>(b)), s)
             : zPendulum_Load(static_cast<_zPendulum*>(static_cast<xEnt*>(b)), s);
        return;
    case eBaseTypeStatic:
    case eBaseTypeTrackPhysics:
        // Statics and track physics objects are both handled as zEntSimpleObj and share one
        // format. The extra step through zEnt follows that type's place in the hierarchy.
        save ? zEntSimpleObj_Save(static_cast<zEntSimpleObj*>(static_cast<zEnt*>(static_cast<xEnt*>(b))), s)
             : zEntSimpleObj_Load(static_cast<zEntSimpleObj*>(static_cast<zEnt*>(static_cast<xEnt*>(b))), s);
        return;
    case eBaseTypeButton:
        save ? zEntButton_Save(static_cast<_zEntButton*>(static_cast<xEnt*>(b)), s)
             : zEntButton_Load(static_cast<_zEntButton*>(static_cast<xEnt*>(b)), s);
        return;
    case eBaseTypeMovePoint:
        save ? zMovePointSave(static_cast<zMovePoint*>(b), s) : zMovePointLoad(static_cast<zMovePoint*>(b), s);
        return;
    case eBaseTypePortal:
        save ? zPortalSave(static_cast<_zPortal*>(b), s) : zPortalLoad(static_cast<_zPortal*>(b), s);
        return;
    case eBaseTypeVolume:
        save ? static_cast<zVolume*>(b)->Save(s) : static_cast<zVolume*>(b)->Load(s);
        return;
    case eBaseTypeCounter:
        save ? xCounterSave(static_cast<_xCounter*>(b), s) : xCounterLoad(static_cast<_xCounter*>(b), s);
        return;
    case eBaseTypeDispatcher:
        save ? zDispatcher_Save(static_cast<st_ZDISPATCH_DATA*>(b), s)
             : zDispatcher_Load(static_cast<st_ZDISPATCH_DATA*>(b), s);
        return;
    case eBaseTypeCond:
        save ? zConditionalSave(static_cast<_zConditional*>(b), s)
             : zConditionalLoad(static_cast<_zConditional*>(b), s);
        return;
    case eBaseTypeEnv:
        save ? zEnvSave(static_cast<_zEnv*>(b), s) : zEnvLoad(static_cast<_zEnv*>(b), s);
        return;
    case eBaseTypeScript:
        save ? zScriptSave(static_cast<_zScript*>(b), s) : zScriptLoad(static_cast<_zScript*>(b), s);
        return;
    case eBaseTypeFog:
        save ? xFogSave(static_cast<_xFog*>(b), s) : xFogLoad(static_cast<_xFog*>(b), s);
        return;
    case eBaseTypeTimer:
        save ? xTimerSave(static_cast<xTimer*>(b), s) : xTimerLoad(static_cast<xTimer*>(b), s);
        return;
    case eBaseTypeGroup:
        save ? xGroupSave(static_cast<xGroup*>(b), s) : xGroupLoad(static_cast<xGroup*>(b), s);
        return;
    case eBaseTypeEGenerator:
        save ? zEGenerator_Save(static_cast<zEGenerator*>(b), s) : zEGenerator_Load(static_cast<zEGenerator*>(b), s);
        return;
    case eBaseTypeProgressScript:
        save ? zProgressScript_Save(static_cast<zProgressScript*>(b), s)
             : zProgressScript_Load(static_cast<zProgressScript*>(b), s);
        return;
    case eBaseTypeTask:
        save ? static_cast<zTask*>(b)->Save(s) : static_cast<zTask*>(b)->Load(s);
        return;
    case eBaseTypeMission:
        save ? static_cast<zMission*>(b)->Save(s) : static_cast<zMission*>(b)->Load(s);
        return;
    case eBaseTypeTaskBox:
        // Task boxes take the stream by reference, hence the dereference.
        save ? static_cast<ztaskbox*>(b)->write(*s) : static_cast<ztaskbox*>(b)->read(*s);
        return;
    case eBaseTypeCameraFly:
        save ? zCameraFly_Save(static_cast<zCameraFly*>(b), s) : zCameraFly_Load(static_cast<zCameraFly*>(b), s);
        return;
    default:
        break;
    }
    // Any other kind writes and reads nothing; it should not carry the
    // saved bit.
    if (save)
    {
        DBprintf(DBML_DBG, "unknown base type = %s (%d)\n", zBaseTypeName(b->baseType), b->baseType);
    }
    else
    {
        DBprintf(DBML_DBG, "unknown base type = %d\n", b->baseType);
    }
    DBprintf(DBML_DBG, "object: %08X (%s)\n", b->id, zSceneGetName(b));
    xFAIL(save ? "Unable to save() - unknown object type! -- see log for object\n"
               : "Unable to Load() - unknown object type! -- see log for object\n");
}

// The saved objects of the scene, in array order.
void PersistObjects(zScene* sc, xSerial& s, bool save)
{
    // Nothing written here identifies the object, so a load finds each object's data purely by
    // position. The array order and the set of objects with k_XBASE_SAVED must be the same in the
    // save and in the load. For example, if the second of three saved objects lost the flag in
    // between, the third would read the second's data.
    for (s32 i = 0; i < sc->num_base; i++)
    {
        xBase* b = sc->base[i];
        xASSERTMSG(b, "b");
        if (b == nullptr || !(b->baseFlags & k_XBASE_SAVED))
        {
            continue;
        }
        // The position is taken before the object's data here and after it in LogItem, so these
        // two calls have to stay on either side of PersistObject.
        DBG_Persist::IncTypeCount(b->baseType, s.DBCurTally());
        PersistObject(b, &s, save);
        DBG_Persist::LogItem(sc, b, s.DBCurTally());
    }
}
} // namespace

// Writes three separate clients: the players, the overall progress and the scene itself under its
// own ID. Each begins with a 1 bit that zSceneLoad reads first to learn whether the block was ever
// written. The order of writes inside a client is its format, so a change here needs the same
// change in zSceneLoad.
void zSceneSave(zScene* ent)
{
    ZSCENE_TRACE();
    xASSERTMSG(ent, "ent");
    if (ent == nullptr)
    {
        return;
    }
    DBG_Persist::AddTweaks();
    DBG_Persist::Reset();

    {
        xSerial s;
        s.setClient(k_ZSCENE_CLIENT_PLAYERS);
        s.Write_b1(1);
        // An empty player slot writes nothing and leaves no gap, so a load expects the same slots
        // to be filled as at the save.
        for (s32 i = 0; i < globals.players.size(); i++)
        {
            if (zPlayer* p = globals.players[i])
            {
                p->Save(&s);
            }
        }
        // Cutscene state follows the players in their client, and the load reads it in that place.
        zCutsceneMgrSave(nullptr, &s);
        DBG_Persist::LogClient("zSceneSave", "PLAYER", "save", s);
    }
    {
        xSerial s;
        s.setClient(k_ZSCENE_CLIENT_PROGRESS);
        s.Write_b1(1);
        zUIQuorvaliansSave(&s);
        zGameExtras_Save(&s);
        // The two offsets come last in this client, after the Quorvalians and the extras, which
        // matches the order of reads in zSceneLoad.
        s.Write(offsetx);
        s.Write(offsety);
        DBG_Persist::LogClient("zSceneSave", "COUNTER", "save", s);
    }
    {
        xSerial s;
        // Keyed by scene ID, so each scene keeps its own record and saving one leaves the object
        // state of others alone.
        s.setClient(ent->sceneID);
        s.Write_b1(1);
        // The scene's general state goes ahead of the objects; zSceneLoad calls xSceneLoad at the
        // same point.
        xSceneSave(ent, &s);
        PersistObjects(ent, s, true);
        DBG_Persist::LogFinalStats("zSceneSave", xUtil_idtag2string(ent->sceneID, 0), "save", s);
    }
}

// Mirrors zSceneSave client by client. It lays saved state over what the objects already hold and
// does not reset them, so zSceneReset calls it only after its resets.
void zSceneLoad(zScene* ent)
{
    ZSCENE_TRACE();
    xASSERTMSG(ent, "ent");
    if (ent == nullptr)
    {
        return;
    }
    DBG_Persist::AddTweaks();
    DBG_Persist::Reset();

    {
        xSerial s;
        s.setClient(k_ZSCENE_CLIENT_PLAYERS);
        // Starts at 0, so the block counts as unwritten unless the read says otherwise; players
        // then keep the state they have.
        s32 written = 0;
        s.Read_b1(&written);
        if (written)
        {
            for (s32 i = 0; i < globals.players.size(); i++)
            {
                if (zPlayer* p = globals.players[i])
                {
                    p->Load(&s);
                }
            }
            zCutsceneMgrLoad(nullptr, &s);
        }
        DBG_Persist::LogClient("zSceneLoad", "PLAYER", "load", s);
    }
    {
        xSerial s;
        s.setClient(k_ZSCENE_CLIENT_PROGRESS);
        s32 written = 0;
        s.Read_b1(&written);
        if (written)
        {
            zUIQuorvaliansLoad(&s);
            zGameExtras_Load(&s);
        }
        // The offsets are always saved but taken back only when autosaving
        // is on; otherwise the running offsets stay.
        if (globals.autoSaveFeature)
        {
            s.Read(&offsetx);
            s.Read(&offsety);
        }
        // Done whether or not the offsets were read, so the old pair and the current pair agree
        // after each load.
        oldOffsetx = offsetx;
        oldOffsety = offsety;
        DBG_Persist::LogClient("zSceneLoad", "COUNTER", "load", s);
    }
    {
        xSerial s;
        s.setClient(ent->sceneID);
        s32 visited = 0;
        s.Read_b1(&visited);
        // A zero here means no record exists for this scene, and its objects keep the state they
        // came in with.
        if (visited)
        {
            xSceneLoad(ent, &s);
            PersistObjects(ent, s, false);
        }
        DBG_Persist::LogFinalStats("zSceneLoad", xUtil_idtag2string(ent->sceneID, 0), "load", s);
    }
}

// ---- Visited markers --------------------------------------------------------

namespace
{
// "X 12 VISITED" for the scene XY12: the second character becomes a blank.
bool VisitedName(u32 sceneID, char (&text)[32])
{
    const char* name = xUtil_idtag2string(sceneID, 0);
    // Characters 2 and 3 are read below, so a shorter name is refused. On false the buffer is left
    // unfilled and must not be used.
    if (name == nullptr || std::strlen(name) < 4)
    {
        return false;
    }
    std::snprintf(text, sizeof(text), "%c %c%c VISITED", name[0], name[2], name[3]);
    return true;
}
} // namespace

// Enables the marker that belongs to the scene passed in. The marker is found by hashing its name,
// since an object's ID is compared with that hash. The loop does not stop at the first match, so
// several UI objects with that ID would all be enabled. If there is none, nothing changes.
void zSceneEnableVisited(zScene* s)
{
    if (s == nullptr)
    {
        return;
    }
    char text[32];
    const bool named = VisitedName(s->sceneID, text);
    xASSERTMSG(named, "sceneName");
    if (!named)
    {
        return;
    }
    const u32 id = xStrHash(text);
    for (s32 i = 0; i < s->num_base; i++)
    {
        xBase* b = s->base[i];
        if (b != nullptr && b->baseType == eBaseTypeUI && b->id == id)
        {
            b->baseFlags |= k_XBASE_ENABLED;
        }
    }
}

// Called by xSerialTraverse with a client's ID and stream. It reads the leading bit that
// zSceneSave puts first in its clients, and enables the matching marker when that bit is set. A
// null stream counts as not written. It returns 1 whether or not a marker was found.
s32 zSceneSetup_serialTraverseCB(u32 clientID, xSerial* xser)
{
    s32 written = 0;
    if (xser != nullptr)
    {
        xser->Read_b1(&written);
    }
    char text[32];
    // The bit is tested first and the name is built only if it is set; text is used only when
    // VisitedName succeeded.
    if (written && VisitedName(clientID, text))
    {
        if (xBase* b = zSceneFindObject(xStrHash(text)))
        {
            b->baseFlags |= k_XBASE_ENABLED;
        }
    }
    return 1;
}

// ---- Reset ------------------------------------------------------------------

namespace
{
// Object reset by base type; the reset event is forced so that disabled
// objects reset too (lob masters excepted).
void ResetObjects(zScene* sc)
{
    // Puts objects back to their starting state. Progress is not kept here, so zSceneSave must
    // have run before and zSceneLoad must follow.
    for (s32 i = 0; i < sc->num_base; i++)
    {
        xBase* b = sc->base[i];
        if (b == nullptr)
        {
            continue;
        }
        switch (b->baseType)
        {
        case eBaseTypeEnv:
            zEnvReset(static_cast<_zEnv*>(b));
            break;
        case eBaseTypePlatform:
            // reinterpret_cast does not adjust the pointer, so this relies on the xBase part lying
            // at the very start of a zPlatform. The pendulum below relies on the same layout.
            zPlatform_Reset(reinterpret_cast<zPlatform*>(b), sc);
            break;
        case eBaseTypeGroup:
            // Groups get neither a reset function nor the reset event.
            break;
        case eBaseTypePendulum:
            zPendulum_Reset(reinterpret_cast<_zPendulum*>(b), sc);
            break;
        case eBaseTypeCounter:
            xCounterReset(static_cast<_xCounter*>(b));
            break;
        case eBaseTypeLobMaster:
            zEntEvent(nullptr, 0, b, eEventReset, nullptr, nullptr, 0, FE_NO);
            break;
        case eBaseTypeEGenerator:
            zEGenerator_Reset(static_cast<zEGenerator*>(b), sc);
            break;
        default:
            zEntEvent(nullptr, 0, b, eEventReset, nullptr, nullptr, 0, FE_YES);
            break;
        }
    }
}
} // namespace

// Runs in a fixed order: effects and managers are cleared, end events go out, state is saved,
// players and objects are reset, state is loaded back, and begin events go out. Moving a step
// across the save or the load changes what survives the reset.
void zSceneReset()
{
    zScene* sc = globals.sceneCur;
    xASSERTMSG(sc, "globals.sceneCur");
    if (sc == nullptr)
    {
        return;
    }
    ZSCENE_TRACE();
    // Stays raised through the save, the resets, the load and the begin events, for code that must
    // behave differently during them. A return added before it is cleared would leave it set.
    gInSceneResetOrInit = 1;
    zPadsReleaseDebugAndDual();
    gOccludeCount = 0;

    // Slow motion restarts from the far side of normal speed.
    if (globals.timeMultiplierTarget > 1.0f)
    {
        // A target of 1.5 starts the multiplier at 0.0 and a target of 0.5 starts it at 2.0. A
        // target of exactly 1.0 leaves the multiplier as it is.
        globals.timeMultiplier = 0.0f;
    }
    else if (globals.timeMultiplierTarget < 1.0f)
    {
        globals.timeMultiplier = 2.0f;
    }

    if (!zHud::hud_system::instance().is_shown())
    {
        zHud::show();
    }

    xFXHighDynamicRangeReset();
    xScrFX_PulseGlaresReset();
    zScreenWarp::ResetAll();
    xScreenWarp::reset();
    xLightSceneReset();
    xDecal::reset();
    xScrFxLetterboxReset();
    zParticleReset();
    xParticleBatchReset();
    zFXRibbonPool_SceneReset();
    zFX_SceneReset();
    zMusicKill();
    xModelBlur::reset_all();
    zPickup::ResetAll();
    zThrowableSystemReset();
    zSmashRingReset();
    zShrapnel_Reset();
    zShrapnelEmitterReset();
    zTransientModelReset();
    zAnimCustomReset();
    ztalkbox::reset_all();
    zLightweightManager::Reset();
    zCameraTweakGlobal_Reset();
    zCamMarkerReset();
    zTransient::reset();
    zNavigationMesh::SceneReset();
    zMission::OnChangeInMissionConditions();

    // The manager is reset while the pointer still refers to it; only then is the pointer cleared.
    if (globals.cmgr != nullptr)
    {
        zCutsceneMgrReset(globals.cmgr);
    }
    globals.cmgr = nullptr;

    // The room ends before the scene does, the reverse of the begin events further down. Both are
    // sent ahead of the save, so changes that objects make in response are part of what is saved.
    zEntEventAll(nullptr, 0, eEventRoomEnd, nullptr);
    zEntEventAll(nullptr, 0, eEventSceneEnd, nullptr);

    // What the level has achieved so far survives the reset.
    zSceneSave(sc);

    xSndMgrStopSounds(-3, false, false);
    xSndMgrUpdate(0.0f);
    xRumble::Manager::Get()->Reset();

    // Comes after the save, so the players' progress is already stored when their state is thrown
    // back; zSceneLoad returns it later.
    for (s32 i = 0; i < globals.players.size(); i++)
    {
        if (zPlayer* p = globals.players[i])
        {
            zPlayerReset(p);
        }
    }
    zCamReset(true);

    // From here to the load, objects and managers return to their defaults. A reset added after
    // the load instead would wipe out the state just restored.
    ResetObjects(sc);

    zSceneResetLightKits();
    zReactiveReset();
    zSpotlight::reset_all();
    zLaserBeam::reset_all();
    zGrass::reset();
    iWaterReset();
    zDustReset();
    zInteraction_SceneReset(sc);
    zIcon_Reset();
    zCheatReset();
    zHangable_Reset();
    zGrapple_Reset();
    zFlameThrowerMgr::Reset();
    zQuorvalSlamMgr::Reset();
    zWaterhoseMgr::Reset();
    zOneLinerSystemReset();
    xLightVolume::reset_all();
    zLightningReset();
    xOneLiner::SceneReset();
    zModule::Mgr_SceneReset();
    zNPCMgr_sceneReset();
    zNPCManagerSceneReset();

    zSceneLoad(sc);

    // Turns on the current scene's marker directly, then goes through the stored clients for those
    // of scenes saved earlier.
    zSceneEnableVisited(sc);
    xSerialTraverse(zSceneSetup_serialTraverseCB);

    // There may be no update manager, so both culling passes are guarded. This one runs before the
    // begin events, and the second picks up what their handlers changed.
    if (globals.updateMgr != nullptr)
    {
        xUpdateCull_Reset(globals.updateMgr);
        xUpdateCull_Update(globals.updateMgr, 100);
    }
    zGridReset(sc);
    zRubbleGeneratorReset(sc);

    // The scene begins before its room, and the reset event comes last. All three follow the load,
    // so handlers see the restored state and not the defaults.
    zEntEventAll(nullptr, 0, eEventSceneBegin, nullptr);
    zEntEventAll(nullptr, 0, eEventRoomBegin, nullptr);
    zEntEventAll(nullptr, 0, eEventSceneReset, nullptr);

    if (globals.updateMgr != nullptr)
    {
        xUpdateCull_Update(globals.updateMgr, 100);
    }
    zLOD_Update(100);
    zGameExtras_SceneReset();
    xEntLoadCheckPoint();
    zCamPreset::apply_on_reset();

    // The calls below run with the flag down, so code that tests it treats them as normal play.
    gInSceneResetOrInit = 0;
    globals.cameraAIFocus = 0;
    zCheckpoint::SceneReset(sc);
    zJSPExtraData::ShowAllAssociatedGroups(false);
    zCamSceneSetup();
}

// ---- Checkpoints ------------------------------------------------------------

void zSceneStoreCheckPoint(u32 initialCameraID)
{
    // Zero-filled, so a slot whose player or frame is missing stores position (0, 0, 0) and
    // rotation 0. Players beyond the array's size are not recorded.
    zPlayerCheckPoint checkPoints[k_ZSCENE_MAX_CHECKPOINT_PLAYERS] = {};
    const s32 n = globals.players.size();
    for (s32 i = 0; i < n && i < k_ZSCENE_MAX_CHECKPOINT_PLAYERS; i++)
    {
        zPlayer* p = globals.players[i];
        if (p == nullptr || p->frame == nullptr)
        {
            continue;
        }
        const xMat4x3& m = p->frame->mat;
        checkPoints[i].position = m.pos;
        // The heading comes from the forward axis in the horizontal plane. Forward (0, 0, 1) gives
        // 0, and (1, 0, 0) gives about 1.571 radians, a quarter turn.
        checkPoints[i].rotation = xatan2(m.at.x, m.at.z);
    }
    zSceneStoreCheckPoint(checkPoints, initialCameraID);
}

// The other overload ends here too, so both ways of storing a checkpoint record the players first
// and the entities second.
void zSceneStoreCheckPoint(zPlayerCheckPoint* checkPoints, u32 initialCameraID)
{
    zPlayer_StoreCheckPoint(checkPoints, initialCameraID);
    xEntStoreCheckPoint();
}

void zSceneBlastDoorReset()
{
    xBase* script = zSceneFindObject(k_ZSCENE_BLASTDOORS_CLOSE_SCRIPT);
    xASSERTMSG(script, "You are missing the script \"BLASTDOORS CLOSE SCRIPT\" please make sure it's in your MNUI");
    // A missing script is reported by the assertion and then skipped; no event is sent to a null
    // object.
    if (script != nullptr)
    {
        zEntEvent(script, eEventRun);
    }
}

// ---- Portal moves -----------------------------------------------------------

bool zSceneLeavingLevel()
{
    // Depends on pendingPortal, so it gives a useful answer only once zSceneSwitch has set it.
    // With no scene, portal or portal asset it answers false.
    const zScene* s = globals.sceneCur;
    if (s == nullptr || s->pendingPortal == nullptr || s->pendingPortal->passet == nullptr)
    {
        return false;
    }
    // The level is the top byte of the scene ID, compared without regard to case. IDs starting
    // with 'A' and 'a' count as the same level, 'A' and 'B' as different ones.
    const int here = std::toupper((int)(s->sceneID >> 24));
    const int there = std::toupper((int)(s->pendingPortal->passet->sceneID >> 24));
    return here != there;
}

namespace
{
// 1 degree in radians.
constexpr f32 k_DEG2RAD = 0.017453292f;

// The arrival marker: a pointer asset, or in older data a marker whose
// first three floats are its position.
struct PortalMarker
{
    const pointer_asset* pointer; // a valid pointer asset, or null
    const xVec3* pos;             // position of any other asset found, or null
};

// At most one of the two pointers comes back set, and it points into the asset itself, not at a
// copy. Both are null when the asset is not found or is too small for a position.
PortalMarker FindMarker(u32 markerID)
{
    PortalMarker m = {nullptr, nullptr};
    u32 size = 0;
    void* asset = xSTFindAsset(markerID, &size);
    if (asset == nullptr)
    {
        return m;
    }
    // The size is checked first, so valid() is never run on an asset shorter than a pointer_asset.
    if (size >= sizeof(pointer_asset) && static_cast<const pointer_asset*>(asset)->valid())
    {
        m.pointer = static_cast<const pointer_asset*>(asset);
    }
    else if (size >= sizeof(xVec3))
    {
        m.pos = static_cast<const xVec3*>(asset);
    }
    return m;
}

// Turns the frame about the vertical axis by `angle` radians.
void FaceAngle(xEntFrame* frame, f32 angle)
{
    // The stored axis and angle are set along with the matrix so that both describe the same turn.
    // Callers set the position beforehand and count on it being left alone.
    frame->rot.axis = {0.0f, 1.0f, 0.0f};
    frame->rot.angle = angle;
    xMat3x3Euler(&frame->mat, angle, 0.0f, 0.0f);
}

// Points at the model's own matrix, so writing through it changes the model. Null when the player
// has no model.
xMat4x3* ModelMat(zPlayer* player)
{
    return player->model != nullptr ? player->model->Mat : nullptr;
}

// The player's model takes the position too.
void PlaceAt(zPlayer* player, const xVec3& pos)
{
    // The frame is used unchecked; callers test movable first, which covers a missing frame.
    player->frame->mat.pos = pos;
    if (xMat4x3* m = ModelMat(player))
    {
        m->pos = pos;
    }
}
} // namespace

// A true sameScene keeps the move inside the current scene whatever the destination. Otherwise the
// move stays inside only if the destination is the current scene and forceSameScene is 0; a
// nonzero forceSameScene turns that case into a reload. playerNum picks the one player to be
// moved.
void zSceneSwitch(_zPortal* p, s32 forceSameScene, bool sameScene, s32 playerNum)
{
    ZSCENE_TRACE();
    xASSERTMSG(p, "p");
    zScene* s = globals.sceneCur;
    if (p == nullptr || s == nullptr)
    {
        return;
    }
    // Set before zSceneLeavingLevel is called, because that function reads it. It stays set when
    // the scene is to change and is cleared at the end of a move inside the scene.
    s->pendingPortal = p;
    globals.sceneFirst = 0;
    xASSERTMSG(p->passet, "globals.sceneCur->pendingPortal->passet");
    if (p->passet == nullptr)
    {
        // Nowhere to go: no move is left pending.
        s->pendingPortal = nullptr;
        return;
    }
    const xPortalAsset* pa = p->passet;
    const u32 dest = pa->sceneID;
    // The exact opposite of the within test below, so this runs only when the scene will be
    // changed or reloaded.
    if (!sameScene && (dest != s->sceneID || forceSameScene != 0))
    {
        zUISetActivePlayersAtInitiatedPause(xTRCPadCountWereActiveTotal());
    }
    gLevelChanged = !sameScene && zSceneLeavingLevel();
    const bool within = sameScene || (forceSameScene == 0 && dest == s->sceneID);
    if (!within)
    {
        // The game loop changes (or reloads) the scene at the end of the
        // frame.
        return;
    }

    std::printf("PORTALLING INTO SAME SCENE\n");
    if (!sameScene)
    {
        // Remembers the portal's camera for the checkpoint; a move made with sameScene leaves the
        // stored camera alone.
        globals.checkPoint.initCamID = pa->assetCameraID;
    }
    // A number outside the player list gives null. No one is moved then, but the camera resets
    // below still take place.
    zPlayer* player = playerNum >= 0 && playerNum < globals.players.size() ? globals.players[playerNum] : nullptr;
    xEntFrame* frame = player != nullptr ? player->frame : nullptr;
    const bool alive = player != nullptr && !player->IsDead();
    // A dead player, or one without a frame, is neither moved nor turned.
    const bool movable = alive && frame != nullptr;
    const PortalMarker marker = FindMarker(pa->assetMarkerID);

    // An angle of 1000 or more is a signal and not a direction. Smaller values are degrees, used
    // further down only if no pointer asset was found.
    if (pa->ang >= 1000.0f)
    {
        // Position only, no turn and no camera reset.
        if (movable && marker.pointer != nullptr)
        {
            frame->mat.pos = marker.pointer->loc;
        }
        else if (movable && marker.pos != nullptr)
        {
            PlaceAt(player, *marker.pos);
        }
    }
    else if (marker.pointer != nullptr)
    {
        if (movable)
        {
            frame->mat.pos = marker.pointer->loc;
            // The direction comes from the pointer's yaw and the portal's own angle is ignored. A
            // yaw of 90 becomes about 1.571 radians.
            FaceAngle(frame, marker.pointer->yaw * k_DEG2RAD);
            if (xMat4x3* m = ModelMat(player))
            {
                *m = frame->mat;
            }
        }
        // With sameScene the camera carries on from where it is.
        if (!sameScene)
        {
            zCamReset(true);
        }
    }
    else
    {
        // Reported, but the move still goes ahead with whatever was found. With no marker at all
        // the player stays in place and is only turned to the portal's angle.
        xFAIL("Portal pointer not found.");
        if (marker.pos != nullptr)
        {
            xFAIL("Use pointers instead of markers for portals.");
            if (movable)
            {
                PlaceAt(player, *marker.pos);
            }
            zCamReset(true);
        }
        if (movable)
        {
            FaceAngle(frame, pa->ang * k_DEG2RAD);
            if (xMat4x3* m = ModelMat(player))
            {
                // Copies only the rotation part, so the model keeps the position PlaceAt gave it,
                // or its old one if there was no marker.
                static_cast<xMat3x3&>(*m) = static_cast<const xMat3x3&>(frame->mat);
            }
        }
        zCamReset(true);
    }
    // The move is complete, so nothing is left pending for the game loop to act on.
    s->pendingPortal = nullptr;
}
