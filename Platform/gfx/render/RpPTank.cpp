// Particle tanks of the 3-D kit: arrays in one block after the atomic,
// drawn as camera-facing quads through the 3-D drawing path.

#include "RpPTank.h"

#include "RwFrame.h"
#include "RwKit.h"
#include "RwMatrix.h"
#include "RwPipe.h"
#include "RwRenderState.h"

#include <cmath>
#include <cstddef>
#include <cstring>

namespace
{
// Keeps each particle tank in one allocation that starts with an ordinary atomic, followed by the
// tank's settings and its particle data. Creation works out a start and a stride for each
// property, locking hands that pair to the caller to fill in, and the render callback reads the
// particles back through the same pair. The public functions that take an atomic find the tank
// through Tank(), which goes by the render callback and the magic number. Drawing overwrites
// shared render states, so it saves them first and puts them back at the end.
constexpr RwInt32 kMaxParticles = 4096;
constexpr RwUInt32 kTankMagic = 0x5054414E; // 'PTAN'

// The properties in storage order, with their element sizes.
struct Property
{
    RwUInt32 flag;
    RwUInt32 size;
};
// The position in this table is the index into start and stride, and the order also fixes the
// offsets inside an interleaved particle. A particle with all six properties takes 12 + 4 + 8 + 64
// + 4 + 16 = 108 bytes.
constexpr Property kProperties[] = {
    {rpPTANK_POSITION, 12}, {rpPTANK_COLOR, 4},    {rpPTANK_SIZE, 8},
    {rpPTANK_MATRIX, 64},   {rpPTANK_2DROTATE, 4}, {rpPTANK_VTX2TEXCOORDS, 16},
};
constexpr int kNumProperties = int(sizeof(kProperties) / sizeof(kProperties[0]));

struct PTank
{
    RpAtomic atomic; // first, so that the atomic is the tank
    RwUInt32 magic;
    RwUInt32 flags;
    RwInt32 maxParticles;
    RwInt32 active;
    RwTexture* texture;
    RwBlendFunction src, dst;
    RwBool vertexAlpha;
    RwTexCoords constUV[2];
    RwInt32 locks;
    RwUInt8* start[kNumProperties]; // null for a property the tank lacks
    RwInt32 stride[kNumProperties];
};

RwInt32 sLive = 0;

// Declared early because Tank compares against it while its body calls Tank.
RpAtomic* RenderTank(RpAtomic* atomic);

// Only a tank carries the tank's draw, so an ordinary atomic is never read
// past its end.
PTank* Tank(RpAtomic* atomic)
{
    // The callback is compared before the cast because the magic lies beyond the end of a plain
    // atomic. It follows that an atomic given another render callback no longer counts as a tank
    // for the functions here.
    if (!atomic || atomic->renderCallBack != RenderTank)
    {
        return nullptr;
    }
    PTank* t = reinterpret_cast<PTank*>(atomic);
    // RpPTankAtomicDestroy zeroes the magic, so the atomic stops being a tank before it goes to
    // RpAtomicDestroy.
    return t->magic == kTankMagic ? t : nullptr;
}

// Matches one whole flag, so two flags combined, or a flag without storage such as
// rpPTANK_SEPARATE_ARRAYS, give -1. RenderTank uses the result unchecked because it asks only for
// flags in the table.
int PropertyIndex(RwUInt32 flag)
{
    for (int i = 0; i < kNumProperties; i++)
    {
        if (kProperties[i].flag == flag)
        {
            return i;
        }
    }
    return -1;
}

template <typename T>
const T& At(const PTank* t, int property, RwInt32 i)
{
    // One formula serves both layouts. With position and colour interleaved the stride is 16, so
    // the colour of particle 3 lies 4 + 3 * 16 = 52 bytes into the data. The caller must know that
    // the property exists, since a null start is not caught here.
    return *reinterpret_cast<const T*>(t->start[property] + std::ptrdiff_t(i) * t->stride[property]);
}

// Returns a + b * sb + c * sc; it serves both to turn the screen axes and to step from a centre to
// a corner.
inline RwV3d Add(const RwV3d& a, const RwV3d& b, RwReal sb, const RwV3d& c, RwReal sc)
{
    return RwV3d{a.x + b.x * sb + c.x * sc, a.y + b.y * sb + c.y * sc, a.z + b.z * sb + c.z * sc};
}

// Multiplies a row vector by the three axis rows and leaves pos out, which is right for directions
// and extents; positions go through Point.
inline RwV3d Linear(const RwV3d& v, const RwMatrix& m)
{
    return RwV3d{v.x * m.right.x + v.y * m.up.x + v.z * m.at.x, v.x * m.right.y + v.y * m.up.y + v.z * m.at.y,
                 v.x * m.right.z + v.y * m.up.z + v.z * m.at.z};
}

inline RwV3d Point(const RwV3d& v, const RwMatrix& m)
{
    const RwV3d l = Linear(v, m);
    return RwV3d{l.x + m.pos.x, l.y + m.pos.y, l.z + m.pos.z};
}

// Render state values travel as void*, so integers are widened to pointer size before the cast.
void Set(RwRenderState s, std::uintptr_t v)
{
    RwRenderStateSet(s, reinterpret_cast<void*>(v));
}

// Draws the active particles as two triangles each. An empty tank counts as success and returns
// the atomic; null comes back only when rwPipeBegin refuses.
RpAtomic* RenderTank(RpAtomic* atomic)
{
    PTank* t = Tank(atomic);
    if (!t || t->active <= 0)
    {
        return atomic;
    }
    const int posP = PropertyIndex(rpPTANK_POSITION), colP = PropertyIndex(rpPTANK_COLOR),
              sizeP = PropertyIndex(rpPTANK_SIZE), matP = PropertyIndex(rpPTANK_MATRIX),
              rotP = PropertyIndex(rpPTANK_2DROTATE), uvP = PropertyIndex(rpPTANK_VTX2TEXCOORDS);
    // The matrix takes precedence: when a tank has one, its position, size and rotation arrays are
    // not read.
    const bool useMatrix = t->start[matP] != nullptr;
    if (!useMatrix && !t->start[posP])
    {
        return atomic;
    }
    RwPipeCamera cam;
    if (!rwPipeBegin("RpAtomicRender", cam))
    {
        return nullptr;
    }

    // The tank's frame places its particles (none: world space).
    RwMatrix ltm;
    RwMatrixSetIdentity(&ltm);
    bool placed = false;
    if (RwFrame* f = RpAtomicGetFrame(atomic))
    {
        ltm = *RwFrameGetLTM(f);
        placed = true;
    }

    // Screen-right and screen-up directions in the world: the frame buffer's
    // x grows to the right and y downwards.
    RwV3d right = cam.right, up = cam.up;
    // The axis is taken into view space to see which way it runs. If right comes out with x = -1
    // there, it points to screen left and is negated.
    if (Linear(right, cam.view).x < 0.0f)
    {
        right = RwV3d{-right.x, -right.y, -right.z};
    }
    // A positive y here means down the screen, so the test is the reverse of the one for x.
    if (Linear(up, cam.view).y > 0.0f)
    {
        up = RwV3d{-up.x, -up.y, -up.z};
    }

    // rs is a reference, so the values are copied out before the first change below; read at the
    // end, it could already show the tank's own settings.
    const RwRenderStateVector& rs = rwRenderStateCurrent();
    const RwRaster* savedRaster = rs.textureRaster;
    const RwUInt32 savedFilter = RwUInt32(rs.filter), savedU = RwUInt32(rs.addressU), savedV = RwUInt32(rs.addressV),
                   savedVA = RwUInt32(rs.vertexAlpha), savedSrc = RwUInt32(rs.srcBlend),
                   savedDst = RwUInt32(rs.destBlend), savedCull = RwUInt32(rs.cullMode);
    RwRenderStateSet(rwRENDERSTATETEXTURERASTER, t->texture ? t->texture->raster : nullptr);
    if (t->texture)
    {
        // The texture packs three settings in one word: the filter in the low byte, U addressing
        // in bits 8 to 11 and V addressing in bits 12 to 15. For example 0x1102 gives filter 2, U
        // 1 and V 1.
        Set(rwRENDERSTATETEXTUREFILTER, t->texture->filterAddressing & 0xFF);
        Set(rwRENDERSTATETEXTUREADDRESSU, (t->texture->filterAddressing >> 8) & 0xF);
        Set(rwRENDERSTATETEXTUREADDRESSV, (t->texture->filterAddressing >> 12) & 0xF);
    }
    Set(rwRENDERSTATEVERTEXALPHAENABLE, t->vertexAlpha ? 1 : 0);
    Set(rwRENDERSTATESRCBLEND, RwUInt32(t->src));
    Set(rwRENDERSTATEDESTBLEND, RwUInt32(t->dst));
    // A negative width or a mirroring matrix reverses the winding of the quad, and culling would
    // then drop it.
    Set(rwRENDERSTATECULLMODE, rwCULLMODECULLNONE);

    const bool textured = t->texture && t->texture->raster;
    // When the state cannot be applied only the drawing is skipped; the restore below still runs.
    if (rwRenderStateApply(textured))
    {
        // Two triangles of three vertices per particle, so 10 particles announce 60 vertices. The
        // count has to match the triangles sent in the loop.
        GXRasterBeginBatch(GX_TRIANGLES, u32(t->active) * 6);
        for (RwInt32 i = 0; i < t->active; i++)
        {
            RwV3d centre, ax, ay; // half extents along screen right and up
            if (useMatrix)
            {
                const RwMatrix& m = At<RwMatrix>(t, matP, i);
                centre = m.pos;
                // Halved because the corners lie on both sides of the centre: a right row of
                // length 4 reaches 2 each way.
                ax = RwV3d{m.right.x * 0.5f, m.right.y * 0.5f, m.right.z * 0.5f};
                ay = RwV3d{m.up.x * 0.5f, m.up.y * 0.5f, m.up.z * 0.5f};
                if (placed)
                {
                    centre = Point(centre, ltm);
                    ax = Linear(ax, ltm);
                    ay = Linear(ay, ltm);
                }
            }
            else
            {
                centre = At<RwV3d>(t, posP, i);
                if (placed)
                {
                    // Only the centre goes through the frame here. A frame that scales by 2
                    // spreads the particles twice as far apart but leaves their size alone,
                    // whereas the matrix form scales its axes as well.
                    centre = Point(centre, ltm);
                }
                // Without a size property the quad is one world unit on each side.
                RwReal w = 1.0f, h = 1.0f;
                if (t->start[sizeP])
                {
                    const RwV2d& s = At<RwV2d>(t, sizeP, i);
                    w = s.x;
                    h = s.y;
                }
                RwReal c = 1.0f, s = 0.0f;
                if (t->start[rotP])
                {
                    const RwReal r = At<RwReal>(t, rotP, i);
                    c = std::cos(r);
                    s = std::sin(r);
                }
                // Turned counter-clockwise on screen by the rotation.
                const RwV3d rr = Add(RwV3d{0, 0, 0}, right, c, up, s);
                // At a quarter turn c is 0 and s is 1, so rr becomes screen up and ru becomes
                // screen left.
                const RwV3d ru = Add(RwV3d{0, 0, 0}, right, -s, up, c);
                ax = RwV3d{rr.x * w * 0.5f, rr.y * w * 0.5f, rr.z * w * 0.5f};
                ay = RwV3d{ru.x * h * 0.5f, ru.y * h * 0.5f, ru.z * h * 0.5f};
            }
            RwRGBA col{255, 255, 255, 255};
            if (t->start[colP])
            {
                col = At<RwRGBA>(t, colP, i);
            }
            const RwTexCoords* uv = t->constUV;
            if (t->start[uvP])
            {
                // Points at the first of two adjacent coordinates; uv[1] is the second half of the
                // same 16-byte element, in either layout.
                uv = &At<RwTexCoords>(t, uvP, i);
            }
            // Corners: top-left, top-right, bottom-right, bottom-left.
            const RwV3d corner[4] = {Add(centre, ax, -1, ay, 1), Add(centre, ax, 1, ay, 1), Add(centre, ax, 1, ay, -1),
                                     Add(centre, ax, -1, ay, -1)};
            // Spreads the two stored corners over four: (0, 0) and (1, 1) become (0, 0), (1, 0),
            // (1, 1) and (0, 1), in the order of corner.
            const RwReal us[4] = {uv[0].u, uv[1].u, uv[1].u, uv[0].u};
            const RwReal vs[4] = {uv[0].v, uv[0].v, uv[1].v, uv[1].v};
            RwPipeVertex v[4];
            for (int k = 0; k < 4; k++)
            {
                rwPipePlace(cam, corner[k], v[k]);
                v[k].col[0] = col.red;
                v[k].col[1] = col.green;
                v[k].col[2] = col.blue;
                v[k].col[3] = col.alpha;
                v[k].uv[0][0] = v[k].uv[1][0] = us[k];
                v[k].uv[0][1] = v[k].uv[1][1] = vs[k];
            }
            // Both triangles share the diagonal from top-left to bottom-right and wind the same
            // way.
            rwPipeTriangle(cam, v[0], v[1], v[2]);
            rwPipeTriangle(cam, v[0], v[2], v[3]);
        }
        GXRasterEndBatch();
    }

    RwRenderStateSet(rwRENDERSTATETEXTURERASTER, const_cast<RwRaster*>(savedRaster));
    Set(rwRENDERSTATETEXTUREFILTER, savedFilter);
    Set(rwRENDERSTATETEXTUREADDRESSU, savedU);
    Set(rwRENDERSTATETEXTUREADDRESSV, savedV);
    Set(rwRENDERSTATEVERTEXALPHAENABLE, savedVA);
    Set(rwRENDERSTATESRCBLEND, savedSrc);
    Set(rwRENDERSTATEDESTBLEND, savedDst);
    Set(rwRENDERSTATECULLMODE, savedCull);
    return atomic;
}
} // namespace

RpAtomic* RpPTankAtomicCreate(RwInt32 maxParticles, RwUInt32 dataFlags)
{
    if (maxParticles <= 0 || maxParticles > kMaxParticles || !(dataFlags & (rpPTANK_POSITION | rpPTANK_MATRIX)))
    {
        RWMSG("RpPTankAtomicCreate", "bad tank: %d particles, flags 0x%x", int(maxParticles), unsigned(dataFlags));
        return nullptr;
    }
    // Flags that have no entry in the table add nothing. Position, colour and size make 24 bytes.
    RwUInt32 perParticle = 0;
    for (const Property& p : kProperties)
    {
        if (dataFlags & p.flag)
        {
            perParticle += p.size;
        }
    }
    // Rounded up to a multiple of 16, so a 200-byte struct would put the data at offset 208.
    const RwUInt32 header = (RwUInt32(sizeof(PTank)) + 15u) & ~15u;
    // The largest request for particle data is 4096 * 108 = 442368 bytes, so the 32-bit product
    // cannot overflow. Fields not assigned below, such as active, texture and the start of an
    // absent property, are relied on to be zero already.
    RwUInt8* block = static_cast<RwUInt8*>(rwKitMalloc(header + perParticle * RwUInt32(maxParticles)));
    if (!block)
    {
        RWMSG("RpPTankAtomicCreate", "out of memory");
        return nullptr;
    }
    PTank* t = reinterpret_cast<PTank*>(block);
    RpAtomic* a = &t->atomic;
    a->object.type = rwATOMIC;
    a->object.flags = rpATOMICRENDER;
    a->renderCallBack = RenderTank;
    a->worldSphereDirty = 1;
    a->sequence = rwKitNextSequence();
    t->magic = kTankMagic;
    t->flags = dataFlags;
    t->maxParticles = maxParticles;
    t->src = rwBLENDSRCALPHA;
    t->dst = rwBLENDINVSRCALPHA;
    t->constUV[0] = RwTexCoords{0.0f, 0.0f};
    t->constUV[1] = RwTexCoords{1.0f, 1.0f};
    const bool separate = (dataFlags & rpPTANK_SEPARATE_ARRAYS) != 0;
    RwUInt8* data = block + header;
    RwUInt32 offset = 0;
    for (int i = 0; i < kNumProperties; i++)
    {
        if (!(dataFlags & kProperties[i].flag))
        {
            continue;
        }
        if (separate)
        {
            // Each array is followed by the next whole one: with 100 particles, colour starts 1200
            // bytes in, after the positions, and has stride 4.
            t->start[i] = data + offset;
            t->stride[i] = RwInt32(kProperties[i].size);
            offset += kProperties[i].size * RwUInt32(maxParticles);
        }
        else
        {
            // Only the first particle's element is located here, and the stride skips the whole
            // particle: colour after position starts at 4 with stride 16.
            t->start[i] = data + offset;
            t->stride[i] = RwInt32(perParticle);
            offset += kProperties[i].size;
        }
    }
    rwKitObjectCreated(rwKITATOMIC);
    sLive++;
    return a;
}

RwBool RpPTankAtomicDestroy(RpAtomic* atomic)
{
    PTank* t = Tank(atomic);
    if (!t)
    {
        return 0;
    }
    // The texture reference and the magic are dealt with first because the tank's fields share the
    // atomic's block; t must not be used after RpAtomicDestroy.
    if (t->texture)
    {
        RwTextureDestroy(t->texture);
        t->texture = nullptr;
    }
    t->magic = 0;
    sLive--;
    return RpAtomicDestroy(atomic);
}

bool RpPTankAtomicIsTank(const RpAtomic* atomic)
{
    return Tank(const_cast<RpAtomic*>(atomic)) != nullptr;
}

RpPTankLockStruct* RpPTankAtomicLock(RpAtomic* atomic, RpPTankLockStruct* lock, RwUInt32 dataFlag, RwUInt32)
{
    PTank* t = Tank(atomic);
    if (!lock)
    {
        return nullptr;
    }
    // Cleared before the checks, so a failed lock leaves null data and a zero stride instead of
    // old values.
    lock->data = nullptr;
    lock->stride = 0;
    const int p = PropertyIndex(dataFlag);
    if (!t || p < 0 || !t->start[p])
    {
        RWMSG("RpPTankAtomicLock", "no property 0x%x in this tank", unsigned(dataFlag));
        return nullptr;
    }
    // This is the tank's own storage, not a copy, so what the caller writes is what the next draw
    // reads. Element i is at data + i * stride.
    lock->data = t->start[p];
    lock->stride = t->stride[p];
    t->locks++;
    return lock;
}

RpAtomic* RpPTankAtomicUnlock(RpAtomic* atomic)
{
    PTank* t = Tank(atomic);
    if (!t)
    {
        return nullptr;
    }
    t->locks = 0;
    return atomic;
}

RwInt32 RpPTankAtomicGetMaximumParticlesCount(RpAtomic* atomic)
{
    const PTank* t = Tank(atomic);
    return t ? t->maxParticles : 0;
}

RpAtomic* RpPTankAtomicSetActiveParticlesCount(RpAtomic* atomic, RwInt32 count)
{
    PTank* t = Tank(atomic);
    if (!t)
    {
        return nullptr;
    }
    // RenderTank trusts this count as its loop bound, so the clamp keeps it inside the arrays.
    // With a maximum of 100, 150 becomes 100 and -3 becomes 0.
    t->active = count < 0 ? 0 : (count > t->maxParticles ? t->maxParticles : count);
    return atomic;
}

RwInt32 RpPTankAtomicGetActiveParticlesCount(RpAtomic* atomic)
{
    const PTank* t = Tank(atomic);
    return t ? t->active : 0;
}

RpAtomic* RpPTankAtomicSetTexture(RpAtomic* atomic, RwTexture* texture)
{
    PTank* t = Tank(atomic);
    if (!t)
    {
        return nullptr;
    }
    // Setting the same texture again leaves its reference count alone.
    if (texture == t->texture)
    {
        return atomic;
    }
    if (texture)
    {
        // The new reference is taken before the old one is dropped, and a null texture only drops
        // the old one.
        RwTextureAddRef(texture);
    }
    if (t->texture)
    {
        RwTextureDestroy(t->texture);
    }
    t->texture = texture;
    return atomic;
}

RwTexture* RpPTankAtomicGetTexture(RpAtomic* atomic)
{
    const PTank* t = Tank(atomic);
    return t ? t->texture : nullptr;
}

RpAtomic* RpPTankAtomicSetBlendModes(RpAtomic* atomic, RwBlendFunction srcBlendMode, RwBlendFunction dstBlendMode)
{
    PTank* t = Tank(atomic);
    if (!t)
    {
        return nullptr;
    }
    t->src = srcBlendMode;
    t->dst = dstBlendMode;
    return atomic;
}

void RpPTankAtomicGetBlendModes(RpAtomic* atomic, RwBlendFunction* srcBlendMode, RwBlendFunction* dstBlendMode)
{
    const PTank* t = Tank(atomic);
    // Either pointer may be null if the caller wants just one mode. An atomic that is no tank
    // reports rwBLENDNABLEND for both.
    if (srcBlendMode)
    {
        *srcBlendMode = t ? t->src : rwBLENDNABLEND;
    }
    if (dstBlendMode)
    {
        *dstBlendMode = t ? t->dst : rwBLENDNABLEND;
    }
}

RpAtomic* RpPTankAtomicSetVertexAlpha(RpAtomic* atomic, RwBool vtxAlphaState)
{
    PTank* t = Tank(atomic);
    if (!t)
    {
        return nullptr;
    }
    t->vertexAlpha = vtxAlphaState ? 1 : 0;
    return atomic;
}

RwBool RpPTankAtomicGetVertexAlpha(RpAtomic* atomic)
{
    const PTank* t = Tank(atomic);
    return t ? t->vertexAlpha : 0;
}

RpAtomic* RpPTankAtomicSetConstantVtx2TexCoords(RpAtomic* atomic, RwTexCoords* uv)
{
    PTank* t = Tank(atomic);
    if (!t || !uv)
    {
        return nullptr;
    }
    // Copied, so the caller's pair need not outlive the call. It is used only by tanks without the
    // per-particle uv property.
    t->constUV[0] = uv[0];
    t->constUV[1] = uv[1];
    return atomic;
}

RwInt32 rpPTankLiveCount()
{
    return sLive;
}
