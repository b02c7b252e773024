// Snow: the system, the sub-box grid and its activity, emission and fill,
// and the batch callback that drops, drifts, spins, fades and draws the
// flakes.

#include "zParticleSystemSnow.h"

#include "OSReport.h"
#include "RwCamera.h"
#include "RwRenderState.h"
#include "RwTexture.h"
#include "iMemMgr.h"
#include "xCam.h"
#include "xCamScreen.h"
#include "xDebug.h"
#include "xDebugTweak.h"
#include "xGlobals.h"
#include "xMat.h"
#include "xMemMgr.h"
#include "xRand.h"
#include "xstransvc.h"
#include "zGameCalls.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <new>

// Snows in a box volume cut into a horizontal grid of sub-boxes, so that only those near the
// camera and in its view are given flakes. create() builds the grid once; each update() marks the
// boxes in view, lists birth places for them in temporary memory and copies the list into batch
// records. Each record keeps the index of its sub-box, and update_particles drops flakes whose box
// is inactive, so the flags set by updateSubBoxStatus steer both emission and removal. If the
// volume is refused or memory is short, the sub-box list stays null and update() emits nothing.
f32 zParticleGeneratorSnow::FADE_TIME = 0.2f;
// Share of a flake's drift speed lost at each update, whatever the length of dt.
f32 zParticleGeneratorSnow::DAMPENING = 0.01f;
f32 zParticleGeneratorSnow::MAX_RENDER_DISTANCE = 40.0f;
// Upper limit for a sub-box side. The grid is built from it in create(), so a later change does
// not resize existing boxes. It is a divisor and must stay above zero.
f32 zParticleGeneratorSnow::MAX_BOX_SIZE = 10.0f;
s32 zParticleGeneratorSnow::MAX_PARTICLE_BLOCKS = 5;

namespace
{
constexpr f32 kPi = 3.14159265358979323846f;
constexpr f32 kTwoPi = 6.2831854820251465f;
// The most flakes one update places: every record the batch blocks hold.
constexpr s64 kMaxLocations = s64(k_XPARBATCH_BLOCKS) * (k_XPARBATCH_BLOCK_BYTES / 48);

// True without a camera, so snow goes on being emitted and drawn when there is no view to test
// against.
bool InView(const RwCamera* cam, const xVec3& c, f32 r)
{
    if (cam == nullptr)
    {
        return true;
    }
    const RwSphere s{RwV3d{c.x, c.y, c.z}, r};
    return RwCameraFrustumTestSphere(cam, &s) != rwSPHEREOUTSIDE;
}

const RwCamera* ScreenCamera()
{
    const xGlobals& g = zGlobalsGet();
    return g.screen != nullptr ? g.screen->icam : nullptr;
}

f32 Bipolar()
{
    return 2.0f * xurand() - 1.0f;
}

// Uniform over [-1, -gap) and [gap, 1].
f32 BipolarWithGap(f32 gap)
{
    // The size of u is squeezed into the part above the gap and its sign is kept: with gap 0.5, u
    // = -0.4 gives -0.7 and u = 0 gives 0.5.
    const f32 u = Bipolar();
    const f32 m = gap + (1.0f - gap) * std::fabs(u);
    return u < 0.0f ? -m : m;
}

bool Finite(f32 v)
{
    return std::isfinite(v);
}
} // namespace

// ---- the system ---------------------------------------------------------------

zParticleSystemSnow::zParticleSystemSnow() : zParticleBatchSystemOf(k_PARTICLE_SYSTEM_SNOW, "Snow")
{
}

int zParticleSystemSnow::update_particles(unsigned char* records, int count, ptank_pool& pool, float dt, void* context)
{
    xASSERTMSG(context, "context");
    zParticleGeneratorSnow* g = static_cast<zParticleGeneratorSnow*>(context);
    if (g == nullptr || g->killParticles || !g->locator.active())
    {
        return 0;
    }
    const zParticleSnowAsset& a = g->block();
    xASSERTMSG(a.gravity > 0.0f, "Snow gravity must be positive!!");
    auto& cursor = static_cast<ptank_pool__pos_color_size_rot_uv2&>(pool);
    const RwCamera* cam = ScreenCamera();
    xVec3 campos{0.0f, 0.0f, 0.0f};
    const bool have_cam = zParticleCameraPos(campos);
    const f32 height = g->locator.get_height();
    const f32 fadeDist = a.gravity * zParticleGeneratorSnow::FADE_TIME;
    const f32 keep = 1.0f - zParticleGeneratorSnow::DAMPENING;
    using particle = zParticleGeneratorSnow::particle_instance;
    particle* p = reinterpret_cast<particle*>(records);
    int i = 0;
    while (i < count)
    {
        particle& r = p[i];
        // Measured before this update's fall, so a flake is removed one update after it passes the
        // limit. With height 20, one at 19.9 may move to 20.1 and is still handled now, with its
        // alpha taken from 19.9.
        const f32 distTraveled = r.orig.y - r.loc.y;
        r.loc.y -= a.gravity * dt;
        // The index is checked against the list size before it is used. Flakes of a box that left
        // the view go at once, and the box gets a fresh fill when it comes back.
        const bool boxActive = r.subBox < u32(g->numSubBoxes) && g->subBoxList[r.subBox].active;
        if (distTraveled > height || !boxActive)
        {
            // The last record takes this place and i does not advance, so the moved record gets
            // its own turn in this same pass.
            count--;
            r = p[count];
            continue;
        }
        f32 newDriftForceX = dt * a.driftForce * Bipolar();
        f32 newDriftForceZ = dt * a.driftForce * Bipolar();
        const f32 driftDistanceX = r.loc.x - r.orig.x;
        const f32 driftDistanceZ = r.loc.z - r.orig.z;
        // A soft limit: past maxDriftDist only a push that leads further out is turned round. With
        // a limit of 2, a flake at +2.5 has a push of +0.1 changed to -0.1, while -0.1 is left
        // alone. The position itself is never clamped.
        if ((driftDistanceX > a.maxDriftDist && newDriftForceX > 0.0f) ||
            (driftDistanceX < -a.maxDriftDist && newDriftForceX < 0.0f))
        {
            newDriftForceX = -newDriftForceX;
        }
        if ((driftDistanceZ > a.maxDriftDist && newDriftForceZ > 0.0f) ||
            (driftDistanceZ < -a.maxDriftDist && newDriftForceZ < 0.0f))
        {
            newDriftForceZ = -newDriftForceZ;
        }
        // driftSpeed is a flat pair whose y is the speed along world z. With a speed of 1, a push
        // of 0.05 and a maximum of 1, the damped sum of 1.04 is held to 1.
        r.driftSpeed.x =
            std::fmin(std::fmax(r.driftSpeed.x * keep + newDriftForceX, -a.maxDriftSpeed), a.maxDriftSpeed);
        r.driftSpeed.y =
            std::fmin(std::fmax(r.driftSpeed.y * keep + newDriftForceZ, -a.maxDriftSpeed), a.maxDriftSpeed);
        r.loc.x += r.driftSpeed.x * dt;
        r.loc.z += r.driftSpeed.y * dt;
        // rotSpeed is a 16-bit integer in steps of 1/128 radian per second, so 64 turns the flake
        // by half a radian each second.
        r.rotation += dt * f32(r.rotSpeed) / 128.0f;
        // A rotation that is no number stays as it is rather than loop.
        if (Finite(r.rotation))
        {
            while (r.rotation >= kPi)
            {
                r.rotation -= kTwoPi;
            }
            while (r.rotation < -kPi)
            {
                r.rotation += kTwoPi;
            }
        }
        // Flakes that are too far or out of view skip only the drawing; they have already been
        // moved and stay alive.
        const bool far = have_cam && xVec3DistFast(&r.loc, &campos) > zParticleGeneratorSnow::MAX_RENDER_DISTANCE;
        if (!far && InView(cam, r.loc, r.scale))
        {
            cursor.next();
            if (!cursor.valid())
            {
                return i; // this record and those after it are dropped
            }
            *cursor.pos = r.loc;
            *cursor.size = xVec2{r.scale, r.scale};
            cursor.SetRot(r.rotation);
            f32 alpha = 1.0f;
            // Fading in is tested first, so it wins where the two ranges overlap: with height 0.3
            // and fadeDist 0.2, a flake at 0.15 gets 0.75 from this branch.
            if (distTraveled < fadeDist)
            {
                alpha = distTraveled / fadeDist;
            }
            else if (distTraveled > height - fadeDist)
            {
                alpha = (height - distTraveled) / fadeDist;
            }
            const f32 a255 = 255.0f * alpha;
            const u8 ab = !(a255 > 0.0f) ? u8(0) : a255 >= 255.0f ? u8(255) : u8(a255);
            *cursor.color = xColor_tag{255, 255, 255, ab};
            // Bits 1 and 2 choose the half of the texture in each direction, and bits 4 and 8 swap
            // the two corners to mirror it. Flags 5 give corners (1, 0) and (0.5, 0.5): the right
            // half, upper cell, with u reversed.
            const f32 u = (r.flags & 4) != 0 ? 0.5f : 0.0f;
            const f32 v = (r.flags & 8) != 0 ? 0.5f : 0.0f;
            const f32 uOffset = (r.flags & 1) != 0 ? 0.5f : 0.0f;
            const f32 vOffset = (r.flags & 2) != 0 ? 0.5f : 0.0f;
            cursor.uv[0] = xVec2{u + uOffset, v + vOffset};
            cursor.uv[1] = xVec2{0.5f - u + uOffset, 0.5f - v + vOffset};
        }
        i++;
    }
    return count;
}

// ---- generators ---------------------------------------------------------------

s64 zParticleGeneratorSnow::grid_count(f32 side)
{
    // The count is made odd so that one sub-box sits at the middle of the volume. With a limit of
    // 10, a side of 25 gives 3 boxes and a side of 35 gives 4, raised to 5; a side of 0 still
    // gives one.
    s64 n = s64(side / MAX_BOX_SIZE) + 1;
    if ((n & 1) == 0)
    {
        n++;
    }
    return n;
}

// Flakes per second for one sub-box, the rate being per 100 square units: rate 50 over 8 by 8
// gives 32.
f32 zParticleGeneratorSnow::sub_box_rate() const
{
    return 0.01f * asset->rate * subBoxRowSize * subBoxColSize;
}

// The flakes one box holds in steady snowfall, its rate times the time to fall through it. At 32 a
// second, height 20 and gravity 2 make 10 seconds and 320 flakes. Gravity must be above zero.
f32 zParticleGeneratorSnow::fill_amount() const
{
    const zParticleSnowAsset& b = const_cast<zParticleGeneratorSnow*>(this)->block();
    return sub_box_rate() * subBoxHeight / b.gravity;
}

void zParticleGeneratorSnow::create(zParticleSystemSnow& sys, zParticleAsset& a)
{
    zParticleGenerator::create(sys, a);
    system = &sys;
    locator.create();
    attach_to = get_attach_entity(a);
    // Set before the returns below, so a refused generator has an empty list that update() and the
    // batch callback can test for.
    numSubBoxes = 0;
    subBoxList = nullptr;
    const char* name = xSTAssetNameOrID(a.base.id);
    zParticleSnowAsset& b = block();
    if (!(b.gravity > 0.0f) || !Finite(b.gravity))
    {
        // The fill amount divides by it, and flakes that never fall would
        // never die.
        xFAIL("Snow gravity must be positive!!");
        OSReport("Snow %s: gravity %f raised to %f\n", name, double(b.gravity), double(MIN_GRAVITY));
        b.gravity = MIN_GRAVITY;
    }
    batch_id = zParticleCreateBatch(sys.batch_group, sys.name, PGT_POS_COLOR_SIZE_ROT_UV2, a.texture, 1,
                                    int(sizeof(particle_instance)), zParticleSystemSnow::update_particles, this);
    reset();

    xASSERTMSG(a.volume_type == zParticleAsset::VOLUME_BOX, "Must use a Box volume with Snow.");
    const xVec3& d = a.volume.box.dimensions;
    const f32 dims[3] = {d.x, d.y, d.z};
    for (f32 v : dims)
    {
        // The negated comparison refuses negative sides, and the finite test NaN and infinity,
        // before grid_count converts a side to an integer.
        if (!Finite(v) || !(v >= 0.0f) || v > MAX_DIMENSION)
        {
            OSReport("Snow %s: box %f x %f x %f refused (each side 0 to %.0f); no snow\n", name, double(d.x),
                     double(d.y), double(d.z), double(MAX_DIMENSION));
            return;
        }
    }
    numRows = s32(grid_count(d.x));
    numCols = s32(grid_count(d.z));
    // Multiplied in 64 bits and held to MAX_SUB_BOXES before the size in bytes is worked out from
    // it.
    const s64 total = s64(numRows) * s64(numCols);
    if (total > MAX_SUB_BOXES)
    {
        OSReport("Snow %s: %d x %d sub-boxes exceed %d; no snow\n", name, numRows, numCols, s32(MAX_SUB_BOXES));
        return;
    }
    // The 32 is the size of one sub-box, used again in the memset; both must follow the struct if
    // it changes.
    subBoxList = static_cast<zParticleSnowSubBox*>(xMemAlloc(gActiveHeap, u32(total * 32), 0, eMemMgrTag_Particle, 0,
                                                             "zParticleSystemSnow.cpp", "create", __LINE__));
    if (subBoxList == nullptr)
    {
        OSReport("Snow %s: no memory for %d sub-boxes; no snow\n", name, s32(total));
        return;
    }
    std::memset(static_cast<void*>(subBoxList), 0, size_t(total) * 32);
    // Set only once the list is there and zeroed. All boxes start inactive, so the first time one
    // is in view it counts as new and is filled.
    numSubBoxes = s32(total);
    subBoxRowSize = d.x / f32(numRows);
    subBoxColSize = d.z / f32(numCols);
    subBoxHeight = d.y;
    const f32 hx = 0.5f * subBoxRowSize, hy = 0.5f * subBoxHeight, hz = 0.5f * subBoxColSize;
    // Half the diagonal of a box, the radius of the sphere around it: sides 6, 4 and 12 give the
    // root of 9 + 4 + 36, which is 7.
    subBoxRadius = std::sqrt(hx * hx + hy * hy + hz * hz);
    xMat3x3Euler(&subBoxRotMat, a.axis.yaw, a.axis.pitch, a.axis.roll);
    subBoxRotMat.pos = a.location;
    const int rowsToEdge = (numRows - 1) / 2;
    const int colsToEdge = (numCols - 1) / 2;
    // Centre of the first box in the volume's own space. The odd counts make the grid symmetric:
    // three rows of size 8 have centres at -8, 0 and 8.
    const xVec3 topLeft{-f32(rowsToEdge) * subBoxRowSize, 0.0f, -f32(colsToEdge) * subBoxColSize};
    zParticleSnowSubBox* box = subBoxList;
    for (int i = 0; i < numRows; i++)
    {
        for (int j = 0; j < numCols; j++, box++)
        {
            box->center = xVec3{topLeft.x + f32(i) * subBoxRowSize, 0.0f, topLeft.z + f32(j) * subBoxColSize};
            xMat4x3ToWorld(&box->translatedCenter, &subBoxRotMat, &box->center);
        }
    }
}

bool zParticleGeneratorSnow::cullUpdate()
{
    return culledBeyond(MAX_RENDER_DISTANCE);
}

// Sorts the boxes into out of view, still in view and newly in view. firstEmit is true for just
// the one update in which a box becomes active, so this must run once per update and before
// makeLocations. The two counts let update() size its list.
void zParticleGeneratorSnow::updateSubBoxStatus(int& activeBoxes, int& newBoxes)
{
    activeBoxes = 0;
    newBoxes = 0;
    const RwCamera* cam = ScreenCamera();
    xVec3 campos{0.0f, 0.0f, 0.0f};
    const bool have_cam = zParticleCameraPos(campos);
    for (int i = 0; i < numSubBoxes; i++)
    {
        zParticleSnowSubBox& b = subBoxList[i];
        // The radius is added because the near side of a box can be in range while its centre is
        // not: with a distance of 40 and a radius of 7, centres count up to 47.
        const bool far = have_cam && xVec3DistFast(&b.translatedCenter, &campos) > MAX_RENDER_DISTANCE + subBoxRadius;
        if (far || !InView(cam, b.translatedCenter, subBoxRadius))
        {
            b.active = false;
        }
        else if (b.active)
        {
            activeBoxes++;
            b.firstEmit = false;
        }
        else
        {
            newBoxes++;
            b.active = true;
            b.firstEmit = true;
        }
    }
}

// Writes up to capacity birth places for the active boxes and returns how many. Each box carries
// its own fraction of a flake from one update to the next.
int zParticleGeneratorSnow::makeLocations(particleLocation* locList, int capacity, float dt)
{
    xASSERTMSG(locList, "locList");
    if (locList == nullptr)
    {
        return 0;
    }
    const f32 R = sub_box_rate();
    const f32 F = fill_amount();
    int count = 0;
    for (int bi = 0; bi < numSubBoxes && count < capacity; bi++)
    {
        zParticleSnowSubBox& b = subBoxList[bi];
        if (!b.active)
        {
            continue;
        }
        if (b.firstEmit)
        {
            // Assigned rather than added, so whatever the box owed when it was last in view is
            // forgotten.
            b.emitted = xParticleBatchRequest(batch_id, F, MAX_PARTICLE_BLOCKS);
        }
        else
        {
            b.emitted += xParticleBatchRequest(batch_id, dt * R, MAX_PARTICLE_BLOCKS);
        }
        if (!(b.emitted > 0.0f))
        {
            b.emitted = 0.0f; // nothing owed (or no number)
            continue;
        }
        // Never past the list: the rest stays owed.
        const f32 room = f32(capacity - count);
        // Compared as floats first, so a very large debt is cut to the room left before it becomes
        // an integer.
        const int n = int(b.emitted < room ? b.emitted : room);
        if (n <= 0)
        {
            continue;
        }
        count += n;
        b.emitted -= f32(n);
        for (int k = 0; k < n; k++)
        {
            // count already includes these n entries: if 5 were filled and n is 3, count is 8 and
            // entries 5 to 7 are written.
            particleLocation& l = locList[count - n + k];
            const f32 b1 = Bipolar();
            const f32 b2 = Bipolar();
            const xVec3 local{b.center.x + 0.5f * subBoxRowSize * b1, b.center.y + 0.5f * subBoxHeight,
                              b.center.z + 0.5f * subBoxColSize * b2};
            xMat4x3ToWorld(&l.loc, &subBoxRotMat, &local);
            if (b.firstEmit)
            {
                l.loc.y -= xurand() * subBoxHeight;
            }
            l.box = u32(bi);
        }
    }
    return count;
}

void zParticleGeneratorSnow::update(float dt)
{
    if (!locator.active() || batch_id < 0 || subBoxList == nullptr)
    {
        return;
    }
    locator.update(dt);
    int activeBoxes = 0, newBoxes = 0;
    updateSubBoxStatus(activeBoxes, newBoxes);
    const f32 R = sub_box_rate();
    const f32 F = fill_amount();
    // The list's size in 64 bits, held to what the batches could take.
    const f64 want = std::floor(f64(newBoxes) * (1.0 + f64(F))) + std::floor(f64(activeBoxes) * (1.0 + f64(dt * R)));
    // want allows each box one flake more than it requests, as room for the carried fraction.
    // Three new boxes with F = 320 and ten active ones with dt * R = 0.64 give 963 + 16 = 979
    // places. A want that is no number gives 0, and a huge one is capped before the conversion.
    const s64 partAllocate = !(want > 0.0) ? 0 : want >= f64(kMaxLocations) ? kMaxLocations : s64(want);
    if (partAllocate == 0)
    {
        return;
    }
    const u32 bytes = u32(partAllocate * s64(sizeof(particleLocation)));
    // Temporary memory that iMemPopTemp must give back below, so any new exit between the two has
    // to release it as well.
    particleLocation* locList = static_cast<particleLocation*>(
        xMemPushTemp(bytes, eMemMgrTag_Particle, "zParticleSystemSnow.cpp", "update", __LINE__));
    if (locList == nullptr)
    {
        xFAIL("Out of Memory while allocating %d bytes for Snow particles.", s32(bytes));
        OSReport("Out of Memory while allocating %d bytes for Snow particles.\n", s32(bytes));
        return;
    }
    std::memset(static_cast<void*>(locList), 0, bytes);
    int emit = makeLocations(locList, int(partAllocate), dt);
    xASSERTMSG(emit <= partAllocate, "emit <= partAllocate");
    debugInfo.attemptedEmit = emit;
    debugInfo.activeBoxes = activeBoxes + newBoxes;
    const zParticleSnowAsset& a = block();
    int next = 0;
    while (emit > 0)
    {
        unsigned char* mem = nullptr;
        const int k = xParticleBatchEmit(batch_id, emit, &mem);
        if (k == 0)
        {
            break;
        }
        particle_instance* p = reinterpret_cast<particle_instance*>(mem);
        // next runs on over the whole list while i starts again for each batch: if 10 flakes come
        // as 6 and 4 records, the second batch reads entries 6 to 9.
        for (int i = 0; i < k; i++, next++)
        {
            particle_instance& r = p[i];
            const particleLocation& l = locList[next];
            r.loc = l.loc;
            r.subBox = l.box;
            xASSERTMSG(r.subBox < u32(numSubBoxes), "p->subBoxPtr");
            r.orig = r.loc;
            r.scale = xrand_RandomFloatRange(a.minScale, a.maxScale);
            r.driftSpeed = xVec2{0.0f, 0.0f};
            r.rotation = 0.0f;
            const f32 spin = 128.0f * a.maxRotSpeed * BipolarWithGap(0.5f);
            // Held to the 16-bit range before the conversion. A maxRotSpeed of 3 gives sizes from
            // 192 to 384, which update_particles reads back as 1.5 to 3 radians a second.
            r.rotSpeed = !(spin > -32768.0f) ? s16(-32768) : spin >= 32767.0f ? s16(32767) : s16(spin);
            if (firstEmit)
            {
                r.loc.y -= xurand() * subBoxHeight;
            }
            r.flags = u16(xrand_RandomInt32() & 0xF);
        }
        emit -= k;
    }
    iMemPopTemp(locList);
    firstEmit = false;
    // Flakes that found no record are lost, since makeLocations has already taken them off their
    // boxes' debts.
    debugInfo.failedEmit = emit;
}

void zParticleGeneratorSnow::add_tweaks(const char* prefix)
{
    add_weather_tweaks(prefix);
#ifdef X_DEBUG
    char sys[192];
    std::snprintf(sys, sizeof(sys), "%s\001system|", prefix);
    zParticleSnowAsset& b = block();
    constexpr f32 kBig = 1000000000.0f;
    // The lower bound keeps fill_amount() from dividing by zero while the value is edited.
    _auto_tweak(sys, "a. gravity", &b.gravity, MIN_GRAVITY, kBig, nullptr, nullptr, 0, true);
    _auto_tweak(sys, "a. driftForce", &b.driftForce, 0.0f, kBig, nullptr, nullptr, 0, true);
    _auto_tweak(sys, "a. maxDriftSpeed", &b.maxDriftSpeed, 0.0f, kBig, nullptr, nullptr, 0, true);
    _auto_tweak(sys, "a. maxDriftDist", &b.maxDriftDist, 0.0f, kBig, nullptr, nullptr, 0, true);
    _auto_tweak(sys, "a. minScale", &b.minScale, 0.001f, kBig, nullptr, nullptr, 0, true);
    _auto_tweak(sys, "a. maxScale", &b.maxScale, 0.001f, kBig, nullptr, nullptr, 0, true);
    _auto_tweak(sys, "a. maxRotSpeed", &b.maxRotSpeed, 0.0f, kBig, nullptr, nullptr, 0, true);
    _auto_tweak(sys, "FADE_TIME", &FADE_TIME, 0.0f, kBig, nullptr, nullptr, 0, true);
    // At 0 a flake keeps all its drift speed; at 1 only the push of the current update is left.
    _auto_tweak(sys, "DAMPENING", &DAMPENING, 0.0f, 1.0f, nullptr, nullptr, 0, true);
    _auto_tweak(sys, "MAX_RENDER_DISTANCE", &MAX_RENDER_DISTANCE, 0.0f, kBig, nullptr, nullptr, 0, true);
    _auto_tweak(sys, "MAX_PARTICLE_BLOCKS", &MAX_PARTICLE_BLOCKS, 0, 64, nullptr, nullptr, 0, true);
    _auto_tweak(sys, "debugInfo.attemptedEmit", &debugInfo.attemptedEmit, 0, 1000000000, nullptr, nullptr, 1, true);
    _auto_tweak(sys, "debugInfo.failedEmit", &debugInfo.failedEmit, 0, 1000000000, nullptr, nullptr, 1, true);
    _auto_tweak(sys, "debugInfo.activeBoxes", &debugInfo.activeBoxes, 0, 1000000000, nullptr, nullptr, 1, true);
#endif
}
