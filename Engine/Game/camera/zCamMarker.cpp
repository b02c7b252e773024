#include "zCamMarker.h"

#include "xpkrschema.h"
#include "xstransvc.h"

#include <cstring>

namespace
{
// xCamAsset: object head, pos, at, up, right, view_offset, two frame
// counts, fov, trans_time, trans_type, flags, fade_up, fade_down, the
// 24-byte camera-kind union, valid_flags, markerid[2], cam_type and pad;
// then the links.
const xPKRSchemaStep s_camSchema[] = {xPKRS_BaseHead(), xPKRS_F32(15), xPKRS_U16(2), xPKRS_F32(2),
                                      xPKRS_U32(2),     xPKRS_F32(2),  xPKRS_U32(6), xPKRS_U32(3),
                                      xPKRS_U8(4),      xPKRS_Links(), xPKRS_End()};

xVec3 At(const u8* p, u32 offset)
{
    xVec3 v;
    std::memcpy(&v, p + offset, sizeof(v));
    return v;
}
} // namespace

void zCamMarkerInit(void* b, void* asset)
{
    if (!b || !asset)
    {
        return;
    }
    zCamMarker* m = static_cast<zCamMarker*>(b);
    xBaseInit(m, static_cast<const xBaseAsset*>(asset));
    m->eventFunc = nullptr;
    m->link = xBaseAssetLinks(asset, XCAMASSET_SIZE);
    m->asset = asset;
}

void zCamMarkerRegisterSchemas()
{
    xPKRSchemaRegister(xFourCC("CAM "), s_camSchema);
}

bool zCamMarkerFirstView(zCamMarkerView& out)
{
    u32 size = 0;
    const u8* asset = static_cast<const u8*>(xSTFindAssetByType(xFourCC("CAM "), 0, &size));
    if (!asset || size < XCAMASSET_SIZE)
    {
        return false;
    }
    out.pos = At(asset, 8);
    out.at = At(asset, 20);
    out.up = At(asset, 32);
    out.right = At(asset, 44);
    std::memcpy(&out.fov, asset + 72, sizeof(f32));
    return true;
}

void zCamMarkerSceneEnter()
{
}

void zCamMarkerReset()
{
}
