/*
 * Builds move-point assets for tests from one short description, in the two forms the engine
 * meets. A MovePointDef is first turned into the fixed record, which both builders then extend
 * with the ids of the next points followed by the links. The host form copies memory as it is,
 * while the disc form writes field by field in big-endian order. Both take their values from the
 * same record, so a test can load one form and compare it with the other.
 */
#ifndef MOVEPOINTFIXTURE_H
#define MOVEPOINTFIXTURE_H

// Move-point assets for tests: the record as the package holds it
// (big-endian) and as the scene uses it after loading (host order).

#include "PkgWriter.h"
#include "xMovePoint.h"

#include <cstring>
#include <vector>

// Only id and pos lack a default, so a test can name these two and leave the rest.
struct MovePointDef
{
    u32 id;
    xVec3 pos;
    u16 wt = 1;
    u8 on = 1;
    u8 bezIndex = 0;
    std::vector<u32> next = {};
    std::vector<xLinkAsset> links = {};
    f32 delay = 0.0f;
    u16 baseFlags = 0x0001;
};

// The counts come from the vectors, so they agree with the data appended later as long as they
// fit: linkCount is 8 bits wide and 256 links would be stored as 0. Fields not set here stay zero.
inline xMovePointAsset MovePointRecord(const MovePointDef& d)
{
    xMovePointAsset a = {};
    a.base.id = d.id;
    a.base.baseType = 13; // move point
    a.base.linkCount = u8(d.links.size());
    a.base.baseFlags = d.baseFlags;
    a.pos = d.pos;
    a.wt = d.wt;
    a.on = d.on;
    a.bezIndex = d.bezIndex;
    a.numPoints = u16(d.next.size());
    a.delay = d.delay;
    a.zoneRadius = 2.0f;
    a.arenaRadius = 3.0f;
    return a;
}

// Host order, in 32-bit words so that the record is aligned.
inline std::vector<u32> MovePointHostAsset(const MovePointDef& d)
{
    const xMovePointAsset a = MovePointRecord(d);
    const u32 size = xMovePointAssetSize(u32(d.next.size()), u32(d.links.size()));
    std::vector<u32> words(size / 4);
    u8* p = reinterpret_cast<u8*>(words.data());
    std::memcpy(p, &a, sizeof(a));
    // An empty vector may return a null pointer from data(), which memcpy must not be given even
    // for zero bytes.
    if (!d.next.empty())
    {
        std::memcpy(p + sizeof(a), d.next.data(), 4 * d.next.size());
    }
    if (!d.links.empty())
    {
        std::memcpy(p + sizeof(a) + 4 * d.next.size(), d.links.data(), k_XBASE_LINK_SIZE * d.links.size());
    }
    return words;
}

// Big-endian, as the package holds it.
inline std::vector<u8> MovePointDiscAsset(const MovePointDef& d)
{
    // The width of each swap depends on the field, so the record cannot be reversed as a block.
    // The writes below must follow the layout of xMovePointAsset exactly, including the pad byte.
    const xMovePointAsset a = MovePointRecord(d);
    std::vector<u8> b;
    auto u16be = [&](u16 v) {
        b.push_back(u8(v >> 8));
        b.push_back(u8(v));
    };
    auto f32be = [&](f32 v) {
        u32 w;
        // Takes the float's bits unchanged, so 1.0f is written as 3F 80 00 00.
        std::memcpy(&w, &v, 4);
        pkgtool::PkgPutU32(b, w);
    };
    pkgtool::PkgPutU32(b, a.base.id);
    b.push_back(a.base.baseType);
    b.push_back(a.base.linkCount);
    u16be(a.base.baseFlags);
    f32be(a.pos.x);
    f32be(a.pos.y);
    f32be(a.pos.z);
    u16be(a.wt);
    b.push_back(a.on);
    b.push_back(a.bezIndex);
    b.push_back(a.flg_props);
    b.push_back(a.pad);
    u16be(a.numPoints);
    f32be(a.delay);
    f32be(a.zoneRadius);
    f32be(a.arenaRadius);
    for (u32 id : d.next)
    {
        pkgtool::PkgPutU32(b, id);
    }
    for (const xLinkAsset& l : d.links)
    {
        u16be(l.srcEvent);
        u16be(l.dstEvent);
        pkgtool::PkgPutU32(b, l.dstAssetID);
        for (f32 f : l.param)
        {
            f32be(f);
        }
        pkgtool::PkgPutU32(b, l.paramWidgetAssetID);
        pkgtool::PkgPutU32(b, l.chkAssetID);
    }
    return b;
}

#endif
