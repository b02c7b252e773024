/*
 * Runs the water hoses: a fixed pool of streams, the simulation of each one, and the level widgets
 * that start and stop them. A start event makes the widget take a stream from the pool and keep
 * its handle; the manager's update then advances the stream, and its render draws the cards built
 * by that update. Stopping only sets the target length to 0: the stream shortens over later
 * updates, and the manager frees it when its length reaches 0. Widgets resolve their handle on
 * each event, so they notice by themselves that a stream has gone. Sounds and hits go through the
 * hooks when these are set.
 */
#include "zWaterhoseMgr.h"

#include "RwCamera.h"
#include "RwIm3D.h"
#include "RwRenderState.h"
#include "RwTexture.h"
#include "iCamera.h"
#include "xBound.h"
#include "xCollideOBB.h"
#include "xDebug.h"
#include "xDebugTweak.h"
#include "xEvent.h"
#include "xMat.h"
#include "xMemMgr.h"
#include "xMemMgrUsageTracker.h"
#include "xpkrschema.h"
#include "xSndGroup.h"
#include "xSndMgr.h"
#include "xString.h"
#include "xstransvc.h"
#include "zBase.h"
#include "zCombat.h"
#include "zGameCalls.h"
#include "zGlobals.h"
#include "zPlayer.h"

#include <cmath>
#include <new>

namespace
{
// The change in segment length per update, not per second: it is not scaled by dt.
constexpr f32 k_SEGMENT_STEP = 0.1f;
constexpr f32 k_START_LENGTH = 2.0f;
constexpr f32 k_SPEED = 20.0f;
constexpr f32 k_KNOCKBACK = 10.0f;
// The cross-section offsets of the seven edge lines.
constexpr f32 k_EDGES[zWaterhose::LINES][2] = {{0.0f, 0.0f},       {0.0f, 1.0f},         {0.0f, -1.0f},
                                               {0.7071f, 0.7071f}, {-0.7071f, -0.7071f}, {0.7071f, -0.7071f},
                                               {-0.7071f, 0.7071f}};

zWaterhose* sPool = nullptr; // k_WATERHOSE_POOL streams, made on first use
u32 sCreated = 0;            // creation numbers
// Not reset with the pool, so a handle from an earlier scene's pool does not match a stream of the
// next one.
u32 sGeneration = 0;         // grows with every stream handed out
const zWaterhoseMgr_internal::Hooks* sHooks = nullptr;
bool sTestCamera = false;
xVec3 sCameraPos{0.0f, 0.0f, 0.0f};

xSndHandle Play(iSndGroupHandle group, const xVec3* pos)
{
    if (group == XSND_INVALID_GROUP_HANDLE)
    {
        return XSNDMGR_INVALID_SND_HANDLE;
    }
    return sHooks != nullptr ? sHooks->play(group, pos) : xSndMgrPlay(group, 0, pos);
}

void Stop(xSndHandle& h)
{
    if (h == XSNDMGR_INVALID_SND_HANDLE)
    {
        return;
    }
    if (sHooks != nullptr)
    {
        sHooks->stop(h);
    }
    else
    {
        xSndMgrStop(h);
    }
    // Clearing the caller's handle makes a second stop harmless: a stop event and the later return
    // to the pool both come through here.
    h = XSNDMGR_INVALID_SND_HANDLE;
}

// A frame whose at axis runs along d.
void LookAlong(xMat3x3& m, const xVec3& d)
{
    const xVec3 back{-d.x, -d.y, -d.z};
    xMat3x3LookVec(&m, &back);
}

f32 Length(const xVec3& v)
{
    return std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z);
}

void Hit(zPlayer* player, const xVec3& hitDir, iSndGroupHandle sound)
{
    // A segment going straight up or down pushes nobody.
    if (hitDir.x == 0.0f && hitDir.z == 0.0f)
    {
        return;
    }
    const f32 h = std::sqrt(hitDir.x * hitDir.x + hitDir.z * hitDir.z);
    // Only the horizontal direction counts, scaled to a fixed strength: a segment of (3, -1, 4)
    // has h = 5 and pushes by (6, 0, 8).
    const xVec3 kb{hitDir.x / h * k_KNOCKBACK, 0.0f, hitDir.z / h * k_KNOCKBACK};
    if (sHooks != nullptr)
    {
        sHooks->hit(player, kb);
    }
    else
    {
        const zCombatDamageInfo info(nullptr, 0, zHS_MELEE_MID, zHT_GENERAL, kb, xVec3{0.0f, 0.0f, 0.0f},
                                     xVec3{0.0f, 0.0f, 0.0f}, 0);
        zCombatDamage(player, info);
    }
    Play(sound, nullptr);
}
} // namespace

namespace zWaterhoseMgr_internal
{
void SetHooks(const Hooks* hooks)
{
    sHooks = hooks;
}

void SetCamera(const xVec3* pos)
{
    sTestCamera = pos != nullptr;
    if (pos != nullptr)
    {
        sCameraPos = *pos;
    }
}
} // namespace zWaterhoseMgr_internal

// ---- one stream -----------------------------------------------------------------

void zWaterhose::Construct(const xVec3& start, const xVec3& end, iSndGroupHandle hitSound)
{
    const xVec3 d{end.x - start.x, end.y - start.y, end.z - start.z};
    xMat3x3Identity(&emitterMat);
    // When start and end coincide there is no direction to look along, so the identity frame stays
    // and the jet runs along its at axis.
    if (Length(d) > 0.0f)
    {
        LookAlong(emitterMat, d);
    }
    emitterMat.pos = start;
    doMgrUpdate = doMgrRender = 1;
    sndGroupHandle = XSND_INVALID_GROUP_HANDLE;
    sndHandle = XSNDMGR_INVALID_SND_HANDLE;
    hitSoundGroup = hitSound;
    // Must come after the frame is set: Init seeds the line points and the secondary emitter from
    // emitterMat.
    Init();
}

void zWaterhose::Init()
{
    count = sCreated++;
    for (f32& a : crossCardMesh.segmentAngle)
    {
        a = 0.0f;
    }
    crossCardMesh.segmentLength = 0.0f;
    crossCardMesh.segmentLengthDelta = k_SEGMENT_STEP;
    // Length starts at 0 with a target above it, so the stream grows out of the nozzle. The first
    // step is taken before the test for length 0, which keeps a new stream from being shut down at
    // once.
    crossCardMesh.targetSegmentLength = k_START_LENGTH;
    for (auto& line : crossCardMesh.line)
    {
        for (xVec3& p : line)
        {
            p = emitterMat.pos;
        }
    }
    color[0] = color[1] = color[2] = 160;
    color[3] = 255;
    friction = 0.0f;
    gravity = 9.8f;
    enabled = 1;
    doRender = 0;
    isShutDown = 0;
    isCulled = 0;
    texScroll = 0.0f;
    cullFade = 1.0f;
    emitterPos = emitterMat.pos;
    emitterDir = emitterMat.at;
    for (Particle& p : particles)
    {
        p.active = 0;
    }
    nextParticle = 0;
    isFirstPass = 1;
    emitTime = 0.0f;
    emitSpeed = k_SPEED;
}

void zWaterhose::SetSegmentLength(f32 length)
{
    if (length != crossCardMesh.segmentLength)
    {
        crossCardMesh.targetSegmentLength = length;
    }
}

void zWaterhose::Update(f32 dt)
{
    if (!enabled)
    {
        doRender = 0;
        return;
    }
    // Culling skips only the particle batches and the drawing. Spray, cards and collision go on,
    // so an unseen hose still pushes players and can still finish retracting.
    isCulled = Cull() ? 1 : 0;
    if (isFirstPass)
    {
        isFirstPass = 0;
        xASSERTMSG(xSTFindAssetOfType(xStrHash("Splash_Mist_Clumpy"), xFourCC("RWTX")) != nullptr, "particleTex");
        xASSERTMSG(xSTFindAssetOfType(xStrHash("water_tile"), xFourCC("RWTX")) != nullptr, "textureRaster");
    }
    // Runs before the cards are rebuilt, so emitterPos and emitterDir still hold the previous
    // update's values here, or those of Init on the first.
    UpdateParticles(dt);
    if (!isCulled)
    {
        UpdatePTankPool();
    }
    UpdateCrossCards(dt);
    // Needs the centre and edge lines just rebuilt by UpdateCrossCards.
    UpdateCollision();
    doRender = 1;
}

bool zWaterhose::Cull()
{
    xVec3 cam;
    if (sTestCamera)
    {
        cam = sCameraPos;
    }
    else if (const xMat4x3* m = zCamGetMatrix())
    {
        cam = m->pos;
    }
    else
    {
        // Without a camera there is no distance to judge by, so the stream counts as near and
        // visible.
        cullFade = 1.0f;
        return false;
    }
    const xVec3 d{cam.x - emitterMat.pos.x, cam.y - emitterMat.pos.y, cam.z - emitterMat.pos.z};
    const f32 d2 = d.x * d.x + d.y * d.y + d.z * d.z;
    constexpr f32 fade2 = WATERHOSE_FADE_DIST * WATERHOSE_FADE_DIST;
    constexpr f32 cull2 = WATERHOSE_CULL_DIST * WATERHOSE_CULL_DIST;
    // Written as a negated test so that a distance that is not a number also culls.
    if (!(d2 <= cull2))
    {
        return true;
    }
    // The fade is linear in squared distance, which saves a square root: at 80 units it is 1 -
    // (6400 - 4900) / (10000 - 4900), about 0.71.
    cullFade = d2 <= fade2 ? 1.0f : 1.0f - (d2 - fade2) / (cull2 - fade2);
    if (sTestCamera || globalCamera == nullptr)
    {
        return false;
    }
    // After the first update emitterDir is a velocity and not a unit vector, so it is normalised
    // to give the spheres below their proper spacing.
    xVec3 n = emitterDir;
    const f32 len = Length(n);
    if (len > 0.0f)
    {
        n = xVec3{n.x / len, n.y / len, n.z / len};
    }
    // Eleven overlapping spheres of radius 4 cover the jet from the nozzle to 24 units along it.
    // One that is not fully outside the view keeps the whole stream.
    for (s32 k = 0; k <= 10; k++)
    {
        const RwSphere s{RwV3d{emitterMat.pos.x + n.x * 2.4f * f32(k), emitterMat.pos.y + n.y * 2.4f * f32(k),
                               emitterMat.pos.z + n.z * 2.4f * f32(k)},
                         4.0f};
        if (RwCameraFrustumTestSphere(globalCamera, &s) != rwSPHEREOUTSIDE)
        {
            return false;
        }
    }
    return true;
}

void zWaterhose::UpdateCrossCards(f32 dt)
{
    texScroll += 3.0f * dt;
    if (texScroll >= 1.0f)
    {
        // Subtracting keeps the fraction, so the scroll does not jump at the wrap. One subtraction
        // is enough while dt stays below a third.
        texScroll -= 1.0f;
    }
    CrossCardMesh& c = crossCardMesh;
    if (c.segmentLength != c.targetSegmentLength)
    {
        // A step of 0.1 towards the target, landing on it when nearer
        // (within a rounding of the step).
        const f32 gap = c.targetSegmentLength - c.segmentLength;
        c.segmentLength = std::fabs(gap) <= k_SEGMENT_STEP * 1.0001f
                              ? c.targetSegmentLength
                              : c.segmentLength + (gap > 0.0f ? k_SEGMENT_STEP : -k_SEGMENT_STEP);
    }
    // Tested after the step, so a retracting stream is flagged in the very update in which it
    // lands on 0. The landing case above assigns the target itself, which makes the exact
    // comparison with 0 reliable.
    if (c.segmentLength == 0.0f)
    {
        isShutDown = 1;
    }
    // A second step taken only while growing: far from its target a stream gains 0.2 an update but
    // loses 0.1 when shrinking. Reaching the starting length of 2 takes about 10 updates, and
    // retracting from it about 20.
    if (c.segmentLengthDelta >= 0.0f && c.segmentLength < c.targetSegmentLength)
    {
        c.segmentLength += c.segmentLengthDelta;
    }
    // The lines are built from the final length of this update, so this has to follow both steps.
    for (s32 i = 0; i < LINES; i++)
    {
        CreateCardEdge(i, k_EDGES[i][0], k_EDGES[i][1]);
    }
    GetSecondEmitterPoint();
}

// Traces one line of the bundle in world space as a thrown particle: a straight move per segment,
// then gravity, drag and an optional turn on the velocity. All lines use the same time step, so
// points with the same index lie side by side, which Render and UpdateCollision rely on.
void zWaterhose::CreateCardEdge(s32 i, f32 x, f32 y)
{
    xVec3 d{0.0f, 0.0f, 1.0f};
    if (x != 0.0f || y != 0.0f)
    {
        // 5 degrees outward towards the offset.
        d = xVec3{x, y, 1.0f / std::tan(5.0f * 0.017453292f)};
        const f32 len = Length(d);
        d = xVec3{d.x / len, d.y / len, d.z / len};
    }
    xVec3* line = crossCardMesh.line[i];
    const xVec3 start{d.x * 0.1f, d.y * 0.1f, d.z * 0.1f};
    xMat4x3ToWorld(&line[0], &emitterMat, &start);
    const xVec3 speed{d.x * k_SPEED, d.y * k_SPEED, d.z * k_SPEED};
    xVec3 v;
    xMat3x3RMulVec(&v, &emitterMat, &speed);
    // Flight time of one segment: a length of 2 at speed 20 gives 0.1, so each segment bends the
    // velocity down by 0.98.
    const f32 T = crossCardMesh.segmentLength / k_SPEED;
    for (s32 k = 1; k < POINTS; k++)
    {
        // The position uses the velocity from before this step's gravity, so the first segment
        // leaves the nozzle straight.
        line[k] = xVec3{line[k - 1].x + v.x * T, line[k - 1].y + v.y * T, line[k - 1].z + v.z * T};
        v.y -= gravity * T;
        const f32 drag = friction * crossCardMesh.segmentLength / k_SPEED;
        v = xVec3{v.x - v.x * drag, v.y - v.y * drag, v.z - v.z * drag};
        const f32 a = crossCardMesh.segmentAngle[k - 1];
        if (a != 0.0f)
        {
            const f32 s = std::sin(a), co = std::cos(a);
            // Turns the velocity about the world's vertical axis, so the rest of the line follows
            // the new heading while its fall is unchanged.
            v = xVec3{v.x * co + v.z * s, v.y, v.z * co - v.x * s};
        }
    }
}

// Repeats the centre line's steps for three segments, without the per-segment turns, to place the
// secondary emitter down the stream. At a segment length of 2 that is roughly 6 units from the
// nozzle. The velocity reached there becomes the emitter's direction, unnormalised.
void zWaterhose::GetSecondEmitterPoint()
{
    const xVec3 start{0.0f, 0.0f, 0.1f};
    xVec3 p;
    xMat4x3ToWorld(&p, &emitterMat, &start);
    xVec3 v{emitterMat.at.x * k_SPEED, emitterMat.at.y * k_SPEED, emitterMat.at.z * k_SPEED};
    const f32 T = crossCardMesh.segmentLength / k_SPEED;
    for (s32 k = 0; k < 3; k++)
    {
        p = xVec3{p.x + v.x * T, p.y + v.y * T, p.z + v.z * T};
        v.y -= gravity * T;
        const f32 drag = friction * crossCardMesh.segmentLength / k_SPEED;
        v = xVec3{v.x - v.x * drag, v.y - v.y * drag, v.z - v.z * drag};
    }
    emitterPos = p;
    emitterDir = v;
}

// Lays a box around each of the seven segments of the centre line and tests the players' collision
// spheres against it.
void zWaterhose::UpdateCollision()
{
    const xVec3* centre = crossCardMesh.line[0];
    for (s32 k = 0; k + 1 < POINTS; k++)
    {
        const xVec3 hitDir{centre[k + 1].x - centre[k].x, centre[k + 1].y - centre[k].y, centre[k + 1].z - centre[k].z};
        const f32 len = Length(hitDir);
        if (!(len > 0.0f))
        {
            continue; // no stream yet
        }
        xMat4x3 frame;
        LookAlong(frame, hitDir);
        frame.pos = centre[k];
        const xVec3& a = crossCardMesh.line[1][k];
        const xVec3& b = crossCardMesh.line[2][k];
        const f32 w = 0.5f * Length(xVec3{a.x - b.x, a.y - b.y, a.z - b.z});
        xBound box;
        // The box runs from 0 to len along the segment's own at axis and reaches 0.5 further down
        // than up.
        xBoundFromOBB(box, xVec3{-w, -w - 0.5f, 0.0f}, xVec3{w, w, len}, &frame);
        for (s32 i = 0; i < globals.players.numPlayers; i++)
        {
            zPlayer* p = globals.players.playerArray[i];
            if (p == nullptr)
            {
                continue;
            }
            const xSphere* spheres = nullptr;
            const s32 n = p->GetCollisionSpheres(&spheres);
            for (s32 s = 0; spheres != nullptr && s < n; s++)
            {
                if (xSphereHitsBound(spheres[s], box))
                {
                    Hit(p, hitDir, hitSoundGroup);
                    // One sphere is enough for this segment. The later segments are still tested,
                    // so a player can be hit more than once in an update.
                    break;
                }
            }
        }
    }
}

void zWaterhose::Render() const
{
    if (isCulled || !enabled || !doRender)
    {
        return;
    }
    static const u32 cardTex = xStrHash("water_tile");
    const RwTexture* tex = static_cast<const RwTexture*>(xSTFindAssetOfType(cardTex, xFourCC("RWTX")));
    RwRenderStateSet(rwRENDERSTATETEXTURERASTER, tex != nullptr ? tex->raster : nullptr);
    const CrossCardMesh& c = crossCardMesh;
    // Each edge line forms one card with the centre line: a strip of seven point pairs,
    // transparent along the edge and opaque along the centre. The last of the eight points is not
    // drawn and serves collision only.
    for (s32 s = 1; s < LINES; s++)
    {
        RwIm3DVertex verts[14];
        for (s32 j = 0; j < 7; j++)
        {
            const f32 v = 5.0f - 0.5f * f32(j) + texScroll;
            // Full up to the third pair, then a quarter less each: 191, 127, 63 and 0, so the jet
            // fades out at its drawn end.
            const u8 alpha = j <= 2 ? 255 : u8(255.0f * (1.0f - 0.25f * f32(j - 2)));
            RwIm3DVertex& o = verts[2 * j];
            o = RwIm3DVertex{};
            o.objVertex = RwV3d{c.line[s][j].x, c.line[s][j].y, c.line[s][j].z};
            o.color = RwRGBA{color[0], color[1], color[2], 0};
            o.u = 0.0f;
            o.v = v;
            RwIm3DVertex& m = verts[2 * j + 1];
            m = RwIm3DVertex{};
            m.objVertex = RwV3d{c.line[0][j].x, c.line[0][j].y, c.line[0][j].z};
            m.color = RwRGBA{color[0], color[1], color[2], alpha};
            m.u = 1.0f;
            m.v = v;
        }
        if (RwIm3DTransform(verts, 14, nullptr, rwIM3D_VERTEXUV | rwIM3D_VERTEXRGBA) != nullptr)
        {
            RwIm3DRenderPrimitive(rwPRIMTYPETRISTRIP);
            RwIm3DEnd();
        }
    }
}

// ---- the pool -------------------------------------------------------------------

zWaterhose* zWaterhoseMgr::Create(const xVec3& start, const xVec3& end, iSndGroupHandle hitSound, u32& handle)
{
    // Cleared first, so each failing return leaves the caller with the handle that means no
    // stream.
    handle = 0;
    if (sPool == nullptr)
    {
        void* mem = xMemAlloc(gActiveHeap, u32(sizeof(zWaterhose)) * k_WATERHOSE_POOL, 16, eMemMgrTag_WaterHose, 0,
                              __FILE_NAME__, __FUNCTION__, __LINE__);
        xASSERTMSG(mem != nullptr && mem != XMEM_ZERO_SIZE_PTR, "Out of memory for waterhose");
        if (mem == nullptr || mem == XMEM_ZERO_SIZE_PTR)
        {
            return nullptr;
        }
        sPool = static_cast<zWaterhose*>(mem);
        for (u32 i = 0; i < k_WATERHOSE_POOL; i++)
        {
            new (&sPool[i]) zWaterhose();
            // Slots must read as free before the search below looks at them.
            sPool[i].used = 0;
            sPool[i].generation = 0;
            sPool[i].sndHandle = XSNDMGR_INVALID_SND_HANDLE;
        }
    }
    for (u32 i = 0; i < k_WATERHOSE_POOL; i++)
    {
        zWaterhose& h = sPool[i];
        if (h.used)
        {
            continue;
        }
        // Construct does not touch the pool fields, so used and generation are set after it.
        h.Construct(start, end, hitSound);
        h.used = 1;
        sGeneration = (sGeneration + 1) & 0x0FFFFFFFu;
        // Generation 0 marks a freed slot, so the 28-bit counter skips it when it wraps.
        if (sGeneration == 0)
        {
            sGeneration = 1;
        }
        h.generation = sGeneration;
        // The low four bits hold the slot number plus one, the rest the generation: slot 2 with
        // generation 5 gives 0x53. Adding one keeps a valid handle from being 0, and four bits
        // limit the pool to 15 slots.
        handle = (h.generation << 4) | (i + 1);
        return &h;
    }
    // All ten run: no eleventh (the pool is the whole budget).
    xASSERTMSG(false, "Too many water hoses active at the same time");
    return nullptr;
}

zWaterhose* zWaterhoseMgr::Get(u32 handle)
{
    const u32 index = handle & 0xF;
    if (sPool == nullptr || index == 0 || index > k_WATERHOSE_POOL)
    {
        return nullptr;
    }
    zWaterhose& h = sPool[index - 1];
    // A slot that was freed and handed out again has a newer generation, so an old handle yields
    // null instead of another widget's stream.
    return h.used && h.generation == (handle >> 4) ? &h : nullptr;
}

void zWaterhoseMgr::FreeMem(zWaterhose* hose)
{
    if (hose == nullptr)
    {
        return;
    }
    // The owning widget is not told; its next event finds that the handle no longer resolves.
    Stop(hose->sndHandle);
    hose->used = 0;
    hose->generation = 0;
}

void zWaterhoseMgr::Update(f32 dt)
{
    for (u32 i = 0; sPool != nullptr && i < k_WATERHOSE_POOL; i++)
    {
        zWaterhose& h = sPool[i];
        if (!h.used || !h.doMgrUpdate)
        {
            continue;
        }
        h.Update(dt);
        // Checked once the stream's whole update is over, since FreeMem makes the slot available
        // to the next Create.
        if (h.isShutDown)
        {
            FreeMem(&h);
        }
    }
}

void zWaterhoseMgr::Render()
{
    for (u32 i = 0; sPool != nullptr && i < k_WATERHOSE_POOL; i++)
    {
        if (sPool[i].used && sPool[i].doMgrRender)
        {
            sPool[i].Render();
        }
    }
}

void zWaterhoseMgr::Reset()
{
    for (u32 i = 0; sPool != nullptr && i < k_WATERHOSE_POOL; i++)
    {
        if (sPool[i].used)
        {
            FreeMem(&sPool[i]);
        }
    }
}

void zWaterhoseMgr::Remove()
{
    sPool = nullptr; // its memory goes with the scene
}

// ---- widgets --------------------------------------------------------------------

void zWaterhoseWidget::RegisterSchemas()
{
    // Follows the fields of zWaterhoseAsset after its header: two vectors as six floats, the four
    // colour bytes, the two sound ids, then the links. A change to the struct has to be made here
    // too.
    static const xPKRSchemaStep layout[] = {xPKRS_F32(6), xPKRS_U8(4), xPKRS_U32(2), xPKRS_Links(), xPKRS_End()};
    xPKRSchemaRegisterDyn(xStrHash(zWaterhoseAsset::type_name()), layout);
}

void zWaterhoseWidget::Init(void* record, xDynAsset* asset, u32 size)
{
    zWaterhoseWidget* w = new (record) zWaterhoseWidget();
    Init(*w, *asset, size);
}

void zWaterhoseWidget::Init(xBase& object, xDynAsset& dyn, unsigned long size)
{
    zWaterhoseWidget& w = static_cast<zWaterhoseWidget&>(object);
    const bool whole = xDynAssetCheck<zWaterhoseAsset>(&dyn, u32(size));
    *static_cast<xBase*>(&w) = xBase{};
    // The base fields are read only when the record is at least as long as the header.
    if (size >= sizeof(xDynAsset))
    {
        xBaseInit(&w, &dyn.base);
    }
    w.baseType = eBaseTypeWaterhose;
    w.eventFunc = EventCB;
    w.waterhose = 0;
    w.asset = nullptr;
    w.soundHit = XSND_INVALID_GROUP_HANDLE;
    if (!whole)
    {
        // A record that fails the check keeps no links and a null asset, which makes EventCB
        // ignore its events.
        w.linkCount = 0;
        w.link = nullptr;
        return;
    }
    w.asset = reinterpret_cast<const zWaterhoseAsset*>(&dyn);
    // The links lie directly behind the fixed part of the asset.
    w.link = w.linkCount != 0 ? reinterpret_cast<const xLinkAsset*>(w.asset + 1) : nullptr;
    w.soundHit = xSndMgrGetSoundGroup(w.asset->soundHit);
}

s32 zWaterhoseWidget::EventCB(xBase*, xBase* to, u32 event, const f32* params, xBase*, u32)
{
    xASSERTMSG(to != nullptr, "to");
    if (to == nullptr)
    {
        return 1;
    }
    xASSERTMSG(to->baseType == eBaseTypeWaterhose, "waterhoseWidget.baseType == eBaseTypeWaterhose");
    if (to->baseType != eBaseTypeWaterhose)
    {
        return 1;
    }
    zWaterhoseWidget& w = *static_cast<zWaterhoseWidget*>(to);
    if (w.asset == nullptr)
    {
        return 1;
    }
    // Resolved before the event is handled, so a widget whose stream was reset or fully retracted
    // can start a new one.
    zWaterhose* hose = zWaterhoseMgr::Get(w.waterhose);
    if (hose == nullptr)
    {
        w.waterhose = 0; // gone back to the pool (a reset, or retracted)
    }
    switch (event)
    {
    case eEventWaterhoseStart:
        // A start while the stream still runs is ignored.
        if (hose == nullptr)
        {
            // Create writes the widget's handle itself, and writes 0 when no stream is to be had.
            hose = zWaterhoseMgr::Create(w.asset->startPos, w.asset->endPos, w.soundHit, w.waterhose);
            if (hose != nullptr)
            {
                const xVec3& a = w.asset->startPos;
                const xVec3& b = w.asset->endPos;
                const xVec3 mid{0.5f * (a.x + b.x), 0.5f * (a.y + b.y), 0.5f * (a.z + b.z)};
                hose->sndGroupHandle = xSndMgrGetSoundGroup(w.asset->sound);
                // The sound is placed halfway between the asset's two points. Its handle stays
                // with the stream, so returning the stream to the pool stops the sound.
                hose->sndHandle = Play(hose->sndGroupHandle, &mid);
            }
        }
        break;
    case eEventWaterhoseStop:
        if (hose != nullptr)
        {
            Stop(hose->sndHandle);
            hose->ShutDown();
            // The sound ends at once, while the stream retracts without its widget and is freed by
            // the manager's update. A new start in the meantime takes another slot.
            w.waterhose = 0;
        }
        break;
    case eEventWaterhoseSetLength:
        xASSERTMSG(hose != nullptr, "waterhoseWidget.waterhose");
        if (hose != nullptr && params != nullptr)
        {
            // A parameter of 1 gives a segment length of 2, the length a new stream grows to. A
            // parameter of 0 retracts the stream as a stop does, but leaves the sound playing
            // until the stream is freed.
            hose->SetSegmentLength(2.0f * params[0]);
        }
        break;
    default:
        break;
    }
    return 1;
}
