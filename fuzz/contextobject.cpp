// Arbitrary tightrope, pole swing, climbable rope, springboard, pushable
// block, grapple, hangable and raft track assets in a scene: the input is a list of records, each four bytes
// (version, link count, data length, kind: 0 a tightrope, 1 a pole swing, 3
// a climbable rope, 4 a pushable block, 5 a grapple, 6 a hangable, 7 a
// raft track, anything else a springboard; a springboard of a kind with bit
// 0x80 names the one model whose model info the scene holds) and its data,
// made into assets with proper heads (ids 0x100 on, in order), so that the
// ids they name may find one another, the wrong kind or nothing. The scene
// creates the objects and sets them up; then a few frames swing and draw the
// ropes, run the glints, work, update, draw, mount and reset the boards, hit,
// slide and reset the blocks, switch the grapples and swing, untilt and
// reset the hangables. Nothing may read outside an asset, crash or hang.

#include "CookRing.h"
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
#include "zEntModelInfo.h"
#include "zMeshNavigation.h"
#include "zSpringboard.h"
#include "xEvent.h"

#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

namespace
{
// The model id whose model info id (the id's hash continued with ".MINF")
// is `info`: the hash's steps undone from the last character.
u32 ModelForInfo(u32 info)
{
    u32 inverse = 131u; // 131's inverse modulo 2^32, by Newton's steps
    for (int i = 0; i < 5; i++)
    {
        inverse *= 2u - 131u * inverse;
    }
    const std::string suffix = ".MINF";
    for (auto c = suffix.rbegin(); c != suffix.rend(); ++c)
    {
        const char one[2] = {*c, '\0'};
        info = (info - xStrHashCat(0, one)) * inverse;
    }
    return info;
}

// A model info of the one model 0x1000. Its first word (the magic) is its
// id in the harness's input.
std::vector<u8> BoardInfo()
{
    std::vector<u8> out;
    logicpkg::U32(out, XMODELINFO_MAGIC);
    logicpkg::U32(out, 1);
    logicpkg::U32(out, 0);
    logicpkg::U32(out, 0);
    logicpkg::U32(out, 0);
    logicpkg::U32(out, 0x1000);
    logicpkg::U16(out, 0);
    logicpkg::U8(out, 0);
    logicpkg::U8(out, 0);
    for (int i = 0; i < 12; i++)
    {
        logicpkg::F32(out, i == 0 || i == 4 || i == 8 ? 1.0f : 0.0f);
    }
    return out;
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > (1u << 14))
    {
        return 0;
    }
    const u8 dyna = fuzzscene::TypeIndex(xFourCC("DYNA"));
    std::vector<u8> in;
    // The board model (id 0x1000, the harness's first) and its model info.
    const u8 rgb[3] = {40, 90, 220};
    const std::vector<u8> model = pkgtool::RingModel(0.1f, 0.5f, 8, rgb);
    in.push_back(fuzzscene::TypeIndex(xFourCC("MODL")));
    in.push_back(0x08 | 3);
    in.push_back(u8(model.size() >> 8));
    in.push_back(u8(model.size()));
    in.insert(in.end(), model.begin(), model.end());
    const std::vector<u8> info = BoardInfo();
    in.push_back(fuzzscene::TypeIndex(xFourCC("MINF")));
    in.push_back(0x10 | 0x08);
    in.push_back(u8(info.size() >> 8));
    in.push_back(u8(info.size()));
    in.insert(in.end(), info.begin(), info.end());
    const u32 boardModel = ModelForInfo(XMODELINFO_MAGIC);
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
        // The model id sits at byte 40 of a springboard.
        if (kind >= 8 && (kind & 0x80) && a.size() >= 44)
        {
            for (int i = 0; i < 4; i++)
            {
                a[40 + i] = u8(boardModel >> (24 - 8 * i));
            }
        }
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
                if (!std::isfinite(v.x) || !std::isfinite(v.y) || !std::isfinite(v.z))
                {
                    __builtin_trap();
                }
                SphereCollisionResults contact{};
                contact.normal = {0.0f, 1.0f, 0.0f};
                contact.contact = b.BoardMat() != nullptr ? b.BoardMat()->pos : xVec3{};
                (void)b.Mount(contact);
                if (b.update != nullptr)
                {
                    b.update(&b, globals.sceneCur, 0.25f);
                }
                if (b.render != nullptr)
                {
                    b.render(&b);
                }
                zEntEvent(&b, frame == 4 ? eEventReset : eEventContextFX);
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
        zInteraction_ForAll<zSpringboard>(globals.sceneCur, eBaseTypeSpringboard,
                                          [](zSpringboard& b) { zEntEvent(&b, eEventReset); });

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
