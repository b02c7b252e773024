/*
 * Turns a big-endian wireframe block into host-order points and segments, then projects the points
 * to screen vertices. WireframeAssetSetupPointers must succeed first: it fills the zWireframe that
 * the other two functions read. That record points into the block and owns nothing, so the block
 * has to outlive it.
 */
#include "zWireFrameAsset.h"

#include "iMath.h"
#include "xDebug.h"
#include "xSettings.h"

#include <cmath>
#include <cstring>

namespace
{
u32 Be32(const void* p)
{
    const u8* b = static_cast<const u8*>(p);
    return ((u32)b[0] << 24) | ((u32)b[1] << 16) | ((u32)b[2] << 8) | (u32)b[3];
}

// Reads the bytes as big-endian and stores them in host order, so a big-endian host leaves them
// unchanged. On a little-endian host a second pass would undo the first.
void Swap32(u8* p)
{
    const u32 v = Be32(p);
    std::memcpy(p, &v, 4);
}

void Swap16(u8* p)
{
    const u16 v = (u16)(((u32)p[0] << 8) | (u32)p[1]);
    std::memcpy(p, &v, 2);
}

// Clears the result and returns false, so a failing check can report and leave in one statement.
bool Refuse(zWireframe& out, const char* why)
{
    xprintf("Wireframe asset refused: %s\n", why);
    out = zWireframe{};
    return false;
}
} // namespace

bool WireframeAssetSetupPointers(zWireframeAsset* asset, u32 blockSize, zWireframe& out)
{
    out = zWireframe{};
    if (asset == nullptr || blockSize < sizeof(zWireframeAsset))
    {
        return Refuse(out, "shorter than its head");
    }
    u8* b = reinterpret_cast<u8*>(asset);
    const u32 size = Be32(b);
    const u32 vcount = Be32(b + 4);
    const u32 lcount = Be32(b + 8);
    if (size > blockSize)
    {
        return Refuse(out, "its size runs past the data read");
    }
    // The sum is 64-bit, so huge counts cannot wrap round and pass. Eight points and twelve
    // segments need 20 + 96 + 48 = 164 bytes; a larger size is accepted.
    const u64 need = 20ull + 12ull * vcount + 4ull * lcount;
    if (need > size)
    {
        return Refuse(out, "its points and segments run past its size");
    }
    u8* points = b + 20;
    u8* lines = points + 12ull * vcount;
    // Segment ends are checked before anything is written.
    for (u32 i = 0; i < lcount; i++)
    {
        const u8* l = lines + 4ull * i;
        const u32 s = ((u32)l[0] << 8) | l[1];
        const u32 e = ((u32)l[2] << 8) | l[3];
        if (s >= vcount || e >= vcount)
        {
            return Refuse(out, "a segment names a missing point");
        }
    }
    // The check against size also bounds both counts, so 3 * vcount and 2 * lcount fit in 32 bits.
    for (u32 i = 0; i < 3 * vcount; i++)
    {
        Swap32(points + 4ull * i);
    }
    for (u32 i = 0; i < 2 * lcount; i++)
    {
        Swap16(lines + 2ull * i);
    }
    out.size = size;
    out.vertexCount = vcount;
    out.lineCount = lcount;
    out.vertices = reinterpret_cast<const zWireframeVertex*>(points);
    out.lines = reinterpret_cast<const zWireframeLine*>(lines);
    return true;
}

void zWireframeExtents(const zWireframe& w, f32& dX, f32& dY)
{
    dX = dY = 0.0f;
    if (w.vertexCount == 0 || w.vertices == nullptr)
    {
        return;
    }
    zWireframeVertex lo;
    zWireframeVertex hi;
    // Points are copied out with memcpy, so they need no particular alignment in the block.
    std::memcpy(&lo, &w.vertices[0], sizeof(lo));
    hi = lo;
    for (u32 i = 1; i < w.vertexCount; i++)
    {
        zWireframeVertex v;
        std::memcpy(&v, &w.vertices[i], sizeof(v));
        lo.x = std::fmin(lo.x, v.x);
        lo.y = std::fmin(lo.y, v.y);
        hi.x = std::fmax(hi.x, v.x);
        hi.y = std::fmax(hi.y, v.y);
    }
    dX = hi.x - lo.x;
    dY = hi.y - lo.y;
}

bool zWireframeProject(const zWireframe& w, f32 angle, f32 tilt, f32 x, f32 y, f32 width, f32 height, RwIm2DVertex* out)
{
    if (w.vertexCount == 0 || w.lineCount == 0 || out == nullptr)
    {
        return false;
    }
    f32 dX = 0.0f;
    f32 dY = 0.0f;
    zWireframeExtents(w, dX, dY);
    // A flat or broken extent has no scale that fits.
    if (!(dX > 0.0f) || !(dY > 0.0f) || !std::isfinite(dX) || !std::isfinite(dY))
    {
        return false;
    }
    // The smaller ratio keeps the proportions: 200 / 4 = 50 and 100 / 5 = 20 give 20. It comes
    // from the unturned points, so the size does not change with the angle.
    const f32 scale = std::fmin(width / dX, height / dY);
    const f32 ca = icos(angle);
    const f32 sa = isin(angle);
    const f32 ct = icos(tilt);
    const f32 st = isin(tilt);
    for (u32 i = 0; i < w.vertexCount; i++)
    {
        zWireframeVertex v;
        std::memcpy(&v, &w.vertices[i], sizeof(v));
        // The turn about the vertical comes first, and the tilt then uses the turned depth zp.
        // There is no perspective: depth affects only the height on the screen.
        const f32 xp = ca * v.x + sa * v.z;
        const f32 zp = -sa * v.x + ca * v.z;
        const f32 ypp = ct * v.y - st * zp;
        RwIm2DVertex& o = out[i];
        o = RwIm2DVertex{};
        o.x = (x + width * 0.5f + xp * scale) * (f32)FB_XRES / 640.0f;
        // Screen y grows downwards and model y upwards, hence the minus. The last factor converts
        // UI units to frame buffer pixels.
        o.y = (y + height * 0.5f - ypp * scale) * (f32)FB_YRES / 480.0f;
        o.z = 1.0f;
        o.r = o.g = o.b = o.a = 255;
    }
    return true;
}
