/*
 * Holds one record for each one-liner type and turns requests by type into sound. Scene set-up
 * empties the table, then fills it from the scene's assets, checking sizes and types as it copies.
 * A play request goes through the same lookup the tests use, so a type with no usable sound group
 * is dropped quietly. The records keep play state between requests, and a scene reset rewinds
 * their waits without reading the assets again.
 */
#include "zOneLiner.h"

#include "xDebug.h"
#include "xOneLiner.h"
#include "xSndGroup.h"
#include "xpkrschema.h"
#include "xstransvc.h"

#include <cstring>

namespace
{
const xPKRSchemaStep s_onelRecord[] = {xPKRS_U32(4), xPKRS_End()};
const xPKRSchemaStep s_onel[] = {xPKRS_U32(1), xPKRS_Tail(0, 4, s_onelRecord), xPKRS_End()};

xOneLiner sRecords[k_ZONELINER_TYPES];

// The index counts words, not bytes. Copying the bytes out lets the asset start at an unaligned
// address.
u32 Word(const u8* p, u32 i)
{
    u32 v = 0;
    std::memcpy(&v, p + i * 4, 4);
    return v;
}
} // namespace

void zOneLinerRegisterSchemas()
{
    xPKRSchemaRegister(xFourCC("ONEL"), s_onel);
}

void zOneLinerSystemAddAsset(const void* asset, u32 size, const char* name)
{
    if (asset == nullptr || size < 4)
    {
        DBprintf(DBML_WARN, "ONEL %s: %u bytes hold no count, refused\n", name ? name : "", size);
        return;
    }
    const u8* p = static_cast<const u8*>(asset);
    u32 count = Word(p, 0);
    // Dividing the room, not multiplying the count, keeps a huge count from overflowing. With 40
    // bytes, (40 - 4) / 16 gives 2, so a count of 5 is cut to 2.
    const u32 room = (size - 4) / k_ZONELINER_RECORD_SIZE;
    if (count > room)
    {
        DBprintf(DBML_WARN, "ONEL %s: %u records do not fit in its %u bytes; %u read\n", name ? name : "", count, size,
                 room);
        count = room;
    }
    for (u32 i = 0; i < count; i++)
    {
        const u8* r = p + 4 + i * k_ZONELINER_RECORD_SIZE;
        const u32 type = Word(r, 0);
        if (type >= u32(k_ZONELINER_TYPES))
        {
            DBprintf(DBML_WARN, "ONEL %s: record %u has type %u, outside 0 to 27: skipped\n", name ? name : "", i,
                     type);
            continue;
        }
        const u32 group = Word(r, 1);
        f32 cycle = 0.0f;
        std::memcpy(&cycle, r + 8, 4);
        xOneLiner& o = sRecords[type];
        // A later record of the same type replaces the earlier one whole, even across assets.
        o = xOneLiner{};
        const char* groupName = xSTAssetName(group);
        o.mAssetName = groupName ? groupName : "";
        o.mCycleTime = cycle >= 0.0f ? cycle : 0.0f; // a NaN or negative wait is none
        // kSaid is masked out, so the asset's flags cannot set it.
        o.mFlags = Word(r, 3) & ~xOneLiner::kSaid;
        o.mSoonestTimeToPlay = 0.0f;
        o.mSoundGroupHdl = xSndMgrGetSoundGroup(group);
    }
}

void zOneLinerSystemSetup()
{
    // Emptied first because adding an asset touches just the types it names; the last scene's
    // lines would otherwise stay.
    for (xOneLiner& o : sRecords)
    {
        o = xOneLiner{};
    }
    const u32 onel = xFourCC("ONEL");
    const s32 n = xSTAssetCountByType(onel);
    for (s32 i = 0; i < n; i++)
    {
        u32 size = 0;
        void* a = xSTFindAssetByType(onel, i, &size);
        zOneLinerSystemAddAsset(a, size, a ? xSTAssetName(a) : "");
    }
}

void zOneLinerSystemReset()
{
    for (xOneLiner& o : sRecords)
    {
        // The flags are left alone, kSaid included.
        o.mSoonestTimeToPlay = 0.0f;
    }
}

void zOneLinerSystemPlay(zPlayer*, s32 type)
{
    DBprintf(DBML_DBG, "OneLiner: line of type %d asked for\n", int(type));
    xOneLiner* o = zOneLinerSystemGet(type);
    if (o == nullptr)
    {
        return;
    }
    // Noted before the attempt, so a request counts even if the line is not said.
    xOneLiner::NoteRequest(o);
    o->PlaySoundCore();
}

xOneLiner* zOneLinerSystemGet(s32 type)
{
    // The range test must come before the table is indexed.
    if (type < 0 || type >= k_ZONELINER_TYPES || !sRecords[type].HasValidHandle())
    {
        return nullptr;
    }
    return &sRecords[type];
}
