/*
 * Turns light kit assets into RenderWare lights and keeps the lights of one kit at a time in the
 * world. Preparing a kit fills a slot of a fixed table, found again by the asset's address;
 * enabling swaps the lights in the world and can mix in a second kit's colours; destroying frees
 * the lights and the slot. The last applied kit, blend kit and percentage are remembered, so
 * enabling the same lighting again does next to nothing. Since lookups go by address, a kit should
 * be destroyed before its asset's memory is reused.
 */
#include "xLightKit.h"

#include "RpLight.h"
#include "RpWorld.h"
#include "RwEngine.h"
#include "RwFrame.h"
#include "iAsync.h"
#include "xDebug.h"
#include "xModel.h"
#include "xpkrschema.h"

#include <cmath>
#include <cstring>

namespace
{
// Prepared kits live here, found by their asset; a scene holds few.
constexpr s32 kMaxKits = 64;
// A slot is free while its asset is null. Static storage starts that way, and xLightKit_Destroy
// zeroes the slot to return to it.
xLightKit sKits[kMaxKits];

// The kit whose lights are in the world, the blend kit and percentage last
// applied.
xLightKitCurrent gLastLightKit = {nullptr, nullptr, 0.0f};

bool IsRecord(const void* p)
{
    // The range test comes first, so memory outside the table is never read through this pointer;
    // an asset's address simply fails it.
    const xLightKit* k = static_cast<const xLightKit*>(p);
    return k >= sKits && k < sKits + kMaxKits && k->asset;
}

// Builds the light's frame from the record's rows: right and at point the
// other way in the kit, position taken as it stands.
RwFrame* MakeFrame(const f32* m)
{
    RwFrame* frame = RwFrameCreate();
    if (!frame)
    {
        return nullptr;
    }
    // Scales a row to length 1 and applies the sign: (0, 0, 2) with -1 becomes (0, 0, -1). A row
    // of zero length stays zero instead of dividing by zero.
    auto unit = [](f32 x, f32 y, f32 z, f32 sign) {
        const f32 l = std::sqrt(x * x + y * y + z * z);
        return l > 0.0f ? RwV3d{sign * x / l, sign * y / l, sign * z / l} : RwV3d{0, 0, 0};
    };
    RwMatrix mat;
    // RwMatrix also has flags and padding that the lines below don't set.
    std::memset(&mat, 0, sizeof(mat));
    mat.right = unit(m[0], m[1], m[2], -1.0f);
    mat.up = unit(m[4], m[5], m[6], 1.0f);
    mat.at = unit(m[8], m[9], m[10], -1.0f);
    mat.pos = RwV3d{m[12], m[13], m[14]};
    RwFrameTransform(frame, &mat, rwCOMBINEREPLACE);
    return frame;
}

void SetColour(RpLight* light, const RwRGBAReal& c)
{
    if (light)
    {
        RpLightSetColor(light, &c);
    }
}

void RemoveLights(xLightKit* kit)
{
    for (u32 i = 0; kit && i < kit->lightCount; i++)
    {
        RpLight* l = kit->lightList[i].platLight;
        // A light may be in no world, and it is taken out of the one it reports, so the caller
        // needs no world pointer.
        if (l && RpLightGetWorld(l))
        {
            RpWorldRemoveLight(RpLightGetWorld(l), l);
        }
    }
}

void AddLights(xLightKit* kit, RpWorld* world)
{
    for (u32 i = 0; kit && world && i < kit->lightCount; i++)
    {
        if (RpLight* l = kit->lightList[i].platLight)
        {
            RpWorldAddLight(world, l);
        }
    }
}
} // namespace

// Takes either a prepared record or the asset it was made from, and returns null for anything
// else. The other functions pass their arguments through here before using them.
xLightKit* xLightKit_Find(const void* kitOrAsset)
{
    if (!kitOrAsset)
    {
        return nullptr;
    }
    if (IsRecord(kitOrAsset))
    {
        return const_cast<xLightKit*>(static_cast<const xLightKit*>(kitOrAsset));
    }
    for (xLightKit& k : sKits)
    {
        if (k.asset == kitOrAsset)
        {
            return &k;
        }
    }
    return nullptr;
}

xLightKit* xLightKit_Prepare(void* data, u32 size)
{
    if (!data)
    {
        return nullptr;
    }
    // Preparing an asset twice returns the first record, so one asset never takes two slots.
    if (xLightKit* done = xLightKit_Find(data))
    {
        DBprintf(DBML_WARN, "WARNING:  Light kit previously initalized!!!\n");
        return done;
    }
    if (size < sizeof(xLightKitAsset))
    {
        xFAIL("Light kit %u bytes: too short for its head (%u bytes); not used", size, (u32)sizeof(xLightKitAsset));
        return nullptr;
    }
    const xLightKitAsset* head = static_cast<const xLightKitAsset*>(data);
    // Only the records the asset holds are read.
    const u32 holds = (size - (u32)sizeof(xLightKitAsset)) / (u32)sizeof(xLightKitLightAsset);
    u32 count = head->lightCount;
    // The size check above keeps the subtraction from wrapping, and the division drops a partial
    // record at the end. A head that says 5 lights with room for 3 gives 3.
    if (count > holds)
    {
        xFAIL("Light kit says %u lights but holds %u; %u used", count, holds, holds);
        count = holds;
    }
    xLightKit* kit = nullptr;
    for (xLightKit& k : sKits)
    {
        if (!k.asset)
        {
            kit = &k;
            break;
        }
    }
    if (!kit)
    {
        xFAIL("Too many light kits (%d); not used", kMaxKits);
        return nullptr;
    }

    // Held until the function returns, so it covers both the allocation and the creation of the
    // lights.
    iAsyncLockRWSentry lock;
    xLightKitLight* lights = nullptr;
    if (count)
    {
        lights = static_cast<xLightKitLight*>(RwMalloc(count * (u32)sizeof(xLightKitLight)));
        if (!lights)
        {
            xFAIL("Light kit: out of memory for %u lights", count);
            return nullptr;
        }
    }
    // The slot is filled only after the allocation has succeeded. Setting the asset marks it as
    // taken, so a failure before this leaves it free.
    kit->tagID = head->tagID;
    kit->groupID = head->groupID;
    kit->lightCount = count;
    kit->lightList = lights;
    kit->blended = 0;
    kit->asset = data;

    const xLightKitLightAsset* rec =
        reinterpret_cast<const xLightKitLightAsset*>(static_cast<const u8*>(data) + sizeof(xLightKitAsset));
    s32 numdir = 0;
    s32 numamb = 0;
    for (u32 i = 0; i < count; i++)
    {
        const xLightKitLightAsset& r = rec[i];
        xLightKitLight& l = lights[i];
        l.type = r.type;
        l.color = r.color;
        l.radius = r.radius;
        l.angle = r.angle;
        l.platLight = nullptr;
        xASSERTMSG(l.color.red >= 0.0f, "currlight->color.red >= 0.0f");
        xASSERTMSG(l.color.green >= 0.0f, "currlight->color.green >= 0.0f");
        xASSERTMSG(l.color.blue >= 0.0f, "currlight->color.blue >= 0.0f");
        // Dividing by the largest channel keeps the ratio between them: (2, 1, 0.5) becomes (1,
        // 0.5, 0.25). Only the copy in the record changes, not the asset.
        if (l.color.red > 1.0f || l.color.green > 1.0f || l.color.blue > 1.0f)
        {
            DBprintf(DBML_WARN, "BOGUS LIGHT COLOR:  % 5.2f % 5.2f % 5.2f\n", l.color.red, l.color.green, l.color.blue);
            f32 s = l.color.red;
            s = l.color.green > s ? l.color.green : s;
            s = l.color.blue > s ? l.color.blue : s;
            s = s > 0.00001f ? s : 0.00001f;
            l.color.red /= s;
            l.color.green /= s;
            l.color.blue /= s;
            DBprintf(DBML_WARN, "corrected to:       % 5.2f % 5.2f % 5.2f\n", l.color.red, l.color.green, l.color.blue);
        }
        RwInt32 type = rpNALIGHTTYPE;
        switch (l.type)
        {
        case 1:
            type = rpLIGHTAMBIENT;
            numamb++;
            break;
        case 2:
            type = rpLIGHTDIRECTIONAL;
            numdir++;
            break;
        case 3:
            type = rpLIGHTPOINT;
            break;
        case 4:
            type = rpLIGHTSPOTSOFT;
            break;
        default:
            break;
        }
        l.platLight = type != rpNALIGHTTYPE ? RpLightCreate(type) : nullptr;
        xASSERTMSG(l.platLight, "currlight->platLight");
        // The entry stays in the list with a null light, so indexes still match the asset and the
        // kit it blends with. Every loop over the list has to allow for the null.
        if (!l.platLight)
        {
            continue;
        }
        RpLightSetColor(l.platLight, &l.color);
        // These tests rely on the order of the type numbers: 1 has no frame, 2 needs only a frame,
        // 3 adds a radius and 4 a cone angle as well.
        if (l.type >= 2)
        {
            if (RwFrame* frame = MakeFrame(r.matrix))
            {
                RpLightSetFrame(l.platLight, frame);
            }
        }
        if (l.type >= 3)
        {
            RpLightSetRadius(l.platLight, l.radius);
        }
        if (l.type == 4)
        {
            RpLightSetConeAngle(l.platLight, l.angle);
        }
    }
    xASSERTMSG((numdir <= 4) && (numamb <= 1), "ERROR:  Light kit with too many lights  %d dir, %d ambient!\n", numdir,
               numamb);
    (void)numdir;
    (void)numamb;
    return kit;
}

void xLightKit_Enable(xLightKit* kit, RpWorld* world, xLightKit* blend, f32 blendPercentage)
{
    kit = xLightKit_Find(kit);
    blend = xLightKit_Find(blend);
    // The old kit's lights leave before the new ones enter. Clearing the blend record forces the
    // colours to be worked out again if a blend kit is given.
    if (kit != gLastLightKit.kit)
    {
        RemoveLights(gLastLightKit.kit);
        gLastLightKit.kit = kit;
        gLastLightKit.blend = nullptr;
        gLastLightKit.blendPercentage = 0.0f;
        AddLights(kit, world);
    }
    if (!kit)
    {
        return;
    }
    if (blend)
    {
        // Recomputed unless both the blend kit and the percentage are the
        // ones last applied.
        if (blend == gLastLightKit.blend && blendPercentage == gLastLightKit.blendPercentage)
        {
            return;
        }
        xASSERTMSG(blendPercentage >= 0.0f, "blendPercentage >= 0.0f");
        xASSERTMSG(blendPercentage < 1.0f, "blendPercentage < 1.0f");
        const f32 p = blendPercentage;
        // The kits should match light for light; only common lights blend.
        const u32 n = kit->lightCount < blend->lightCount ? kit->lightCount : blend->lightCount;
        for (u32 i = 0; i < n; i++)
        {
            const RwRGBAReal& a = kit->lightList[i].color;
            const RwRGBAReal& b = blend->lightList[i].color;
            // With p at 0.25, a red of 0.8 here and 0.4 in the blend kit give 0.6 + 0.1 = 0.7. The
            // result goes only to the RenderWare light; the list keeps the kit's own colour for
            // later.
            const RwRGBAReal c{(1.0f - p) * a.red + p * b.red, (1.0f - p) * a.green + p * b.green,
                               (1.0f - p) * a.blue + p * b.blue, 1.0f};
            SetColour(kit->lightList[i].platLight, c);
        }
        kit->blended = 1;
        gLastLightKit.blend = blend;
        gLastLightKit.blendPercentage = p;
        return;
    }
    // The mark stays on a kit that is switched out while blended. When it comes back without a
    // blend kit, its own colours are restored here.
    if (kit->blended)
    {
        for (u32 i = 0; i < kit->lightCount; i++)
        {
            SetColour(kit->lightList[i].platLight, kit->lightList[i].color);
        }
        kit->blended = 0;
        gLastLightKit.blend = nullptr;
        gLastLightKit.blendPercentage = 0.0f;
    }
}

void xLightKit_Enable(const xModelInstance& model, RpWorld* world)
{
    f32 p = 0.0f;
    if (model.LightKitBlend)
    {
        xASSERTMSG(model.BlendDuration != 0.0f, "model.BlendDuration");
        // The blend kit's share is the part of the time still left: 0.5 of 2 seconds gives 0.25,
        // and at 0 the kit shows its own colours.
        p = model.BlendDuration != 0.0f ? model.BlendTimeRemaining / model.BlendDuration : 0.0f;
    }
    xLightKit_Enable(model.LightKit, world, model.LightKitBlend, p);
}

xLightKitCurrent* xLightKit_GetCurrent(RpWorld*)
{
    // This is the live state and not a copy, so the next enable or destroy can change it. The
    // world argument plays no part.
    return &gLastLightKit;
}

void xLightKit_GetBlendInfo(xLightKitBlendInfo& info, xModelInstance* model)
{
    // The pointers are taken from the model as they stand, without a lookup in the table.
    info.lightKit = model ? model->LightKit : nullptr;
    info.lightKitBlend = model ? model->LightKitBlend : nullptr;
    info.blendPercentage =
        model && model->BlendDuration != 0.0f ? model->BlendTimeRemaining / model->BlendDuration : 0.0f;
}

s32 xLightKit_Compare(xLightKitBlendInfo& a, xLightKitBlendInfo& b)
{
    // Orders by kit, then blend kit, then percentage, larger values first: 0.2 against 0.7 returns
    // 1. Sorting with it puts equal lighting side by side. A record and its own asset compare as
    // different, since only addresses are looked at.
    if (a.lightKit != b.lightKit)
    {
        return a.lightKit < b.lightKit ? 1 : -1;
    }
    if (a.lightKitBlend != b.lightKitBlend)
    {
        return a.lightKitBlend < b.lightKitBlend ? 1 : -1;
    }
    if (a.blendPercentage != b.blendPercentage)
    {
        return a.blendPercentage < b.blendPercentage ? 1 : -1;
    }
    return 0;
}

void xLightKit_Destroy(xLightKit* kit)
{
    kit = xLightKit_Find(kit);
    if (!kit)
    {
        return;
    }
    // The lights have to leave the world before they are destroyed below.
    if (gLastLightKit.kit == kit)
    {
        RemoveLights(kit);
        gLastLightKit = xLightKitCurrent{nullptr, nullptr, 0.0f};
    }
    // The slot can be given to another kit at the same address, which would then pass for the
    // blend kit already applied.
    if (gLastLightKit.blend == kit)
    {
        gLastLightKit.blend = nullptr;
        gLastLightKit.blendPercentage = 0.0f;
    }
    iAsyncLockRWSentry lock;
    // Brings changed frames up to date while they all still exist, before some are destroyed
    // below.
    _rwFrameSyncDirty();
    for (u32 i = 0; i < kit->lightCount; i++)
    {
        RpLight* l = kit->lightList[i].platLight;
        if (!l)
        {
            continue;
        }
        if (RwFrame* frame = RpLightGetFrame(l))
        {
            // The frame was made for this light alone and isn't freed with it, so it is detached
            // and destroyed separately.
            RpLightSetFrame(l, nullptr);
            RwFrameDestroy(frame);
        }
        RpLightDestroy(l);
        kit->lightList[i].platLight = nullptr;
    }
    RwFree(kit->lightList);
    // Comes last because the loop and the free above still read the record. Zeroing the asset
    // makes the slot free again.
    std::memset(kit, 0, sizeof(*kit));
}

void xLightKitRegisterSchemas()
{
    // One rule covers the head and however many light records follow, as 32-bit words to the end.
    // A field of another width would need its own step.
    static const xPKRSchemaStep kit[] = {xPKRS_RestU32(), xPKRS_End()};
    xPKRSchemaRegister(xFourCC("LKIT"), kit);
}
