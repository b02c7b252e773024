// Arbitrary tightrope, pole swing, climbable rope, springboard, pushable
// block, grapple, hangable and raft track assets in a scene: the input is a list of records, each four bytes
// (version, link count, data length, kind: 0 a tightrope, 1 a pole swing, 3
// a climbable rope, 4 a pushable block, 5 a grapple, 6 a hangable, 7 a
// raft track, anything else a springboard) and its data, made into assets with
// proper heads (ids 0x100 on, in order), so that the ids they name may find
// one another, the wrong kind or nothing. The scene creates the objects and
// sets them up; then a few frames swing and draw the ropes, run the glints,
// work the boards, hit, slide and reset the blocks, switch the grapples and
// swing, untilt and reset the hangables. Nothing may read outside an asset, crash or hang.

#include "FuzzScene.h"
#include "PkgAssetWriter.h"
#include "zBase.h"
#include "zContextObject.h"
#include "zContextObjectClimbableRope.h"
#include "zContextObjectTightrope.h"
#include "zGameCalls.h"
#include "zGlobals.h"
#include "zInteraction.h"
#include "zGrapple.h"
#include "zHangable.h"
#include "zMibBallPlayerDrive.h"
#include "zPushableObject.h"
#include "zRaftTrack.h"
#include "zSpringboard.h"
#include "xEvent.h"

#include <cstdint>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > (1u << 14))
    {
        return 0;
    }
    const u8 dyna = fuzzscene::TypeIndex(xFourCC("DYNA"));
    std::vector<u8> in;
    size_t at = 0;
    u32 index = 0;
    while (at + 4 <= size && index < 16)
    {
        const u8 version = data[at];
        const u8 links = data[at + 1] % 4;
        size_t len = data[at + 2];
        const u8 kind = data[at + 3];
        at += 4;
        len = len > size - at ? size - at : len;
        std::vector<u8> a;
        const char* type = kind == 0   ? zContextObjectTightropeAsset::type_name()
                           : kind == 1 ? zContextObjectPoleSwingAsset::type_name()
                           : kind == 3 ? zContextObjectClimbableRopeAsset::type_name()
                           : kind == 4 ? zPushableObjectAsset::type_name()
                           : kind == 5 ? zGrappleAsset::type_name()
                           : kind == 6 ? zHangableAsset::type_name()
                           : kind == 7 ? zRaftTrack::asset_type::type_name()
                                       : zSpringboardAsset::type_name();
        logicpkg::DynHead(a, 0x100 + index++, type, version, links);
        a.insert(a.end(), data + at, data + at + len);
        at += len;
        fuzzscene::AppendAsset(in, dyna, a);
    }
    std::vector<u8> pkg;
    std::vector<u32> ids;
    std::vector<u8> types;
    if (!fuzzscene::BuildPackage(in.data(), in.size(), pkg, ids, types))
    {
        return 0;
    }
    fuzzscene::Scene scene;
    if (scene.Start(pkg))
    {
        for (int frame = 0; frame < 6; frame++)
        {
            zContextObjectClimbableRope::UpdateAll(0.25f);
            zContextObjectClimbableRope::RenderAll();
            zContextObjectManager::Render();
            zInteraction_ForAll<zSpringboard>(globals.sceneCur, eBaseTypeSpringboard, [&](zSpringboard& b) {
                if (frame == 1)
                {
                    b.Compress();
                }
                if (frame == 3)
                {
                    b.Launch();
                }
                xVec3 v;
                b.GetLaunchVelocity(v);
                b.Update(0.25f);
            });
        }
        // The blocks: each hit by the next object, by itself and by no one,
        // slid a few frames and reset.
        for (u32 i = 0; i < index; i++)
        {
            xBase* b = zSceneFindObject(0x100 + i);
            if (b == nullptr)
            {
                continue;
            }
            xBase* other = zSceneFindObject(0x100 + (i + 1) % index);
            zEntEvent(other, b, eEventHit);
            zEntEvent(b, b, eEventHit);
            zEntEvent(nullptr, b, eEventHit);
            if (zPushableObject* o = zPushableObject::From(b))
            {
                for (int frame = 0; frame < 8 && o->frame != nullptr; frame++)
                {
                    o->Move(0.05f, o->frame);
                    o->Carry(o->frame->dpos, frame == 7);
                }
                o->CheckPos(o->GetPos());
            }
            if (b->baseType == eBaseTypePushableObject)
            {
                zEntEvent(b, eEventReset);
            }
            if (b->baseType == eBaseTypeHangableObj)
            {
                zEntEvent(b, eEventUntilt);
                zEntEvent(b, eEventOff);
            }
            if (b->baseType == eBaseTypeGrapple)
            {
                zEntEvent(b, eEventOff);
                zEntEvent(b, eEventOn);
            }
        }
        for (int frame = 0; frame < 6; frame++)
        {
            zHangable_Update(frame == 2 ? 0.0f : 0.05f);
        }
        zHangable_Reset();
        zGrapple_Reset();
        for (u32 i = 0; i < zGrapple_PointCount(); i++)
        {
            (void)zGrapple_Points()[i].pos->x;
        }
        zSpringboard_SceneReset();

        // Raft tracks: at most ten entities a list, each a static or a
        // platform; the ball's drive gathers the tracks and tells their
        // entities from the rest.
        zInteraction_ForAll<zRaftTrack>(globals.sceneCur, eBaseTypeRaftTrack, [&](zRaftTrack& t) {
            if (t.trackCount < 0 || t.trackCount > MAX_RAFTTRACKS || t.fastTrackCount < 0 ||
                t.fastTrackCount > MAX_RAFTTRACKS)
            {
                __builtin_trap();
            }
            for (s32 i = 0; i < t.trackCount; i++)
            {
                if (t.trackEnt[i] == nullptr ||
                    (t.trackEnt[i]->baseType != eBaseTypeStatic && t.trackEnt[i]->baseType != eBaseTypePlatform))
                {
                    __builtin_trap();
                }
            }
            if (t.asset != nullptr)
            {
                (void)(t.asset->minSpeed + t.asset->normSpeed + t.asset->maxSpeed);
            }
        });
        static zMibBallPlayerDrive drive;
        drive.Setup();
        for (u32 i = 0; i < index; i++)
        {
            if (xBase* b = zSceneFindObject(0x100 + i); b != nullptr && (b->baseFlags & k_XBASE_IS_ENTITY))
            {
                (void)drive.IsTrackEntity(static_cast<xEnt*>(b));
            }
        }
        drive.numTracks = 0;
    }
    scene.Stop();
    return 0;
}
