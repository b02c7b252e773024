#ifndef ZWATERHOSEMGR_H
#define ZWATERHOSEMGR_H

// Water hoses: a level hazard that sprays an arcing jet of water from a
// nozzle, drawn as a bundle of textured cross cards, with a looping hose
// sound and a push on any player the stream touches (no damage). Level
// scripts start it, stop it (the stream retracts and goes) and change its
// length. The widget is the level object; while it runs it holds one
// stream from the manager's pool of ten by a generation-checked handle, so
// a stream that went back to the pool (a scene reset, a length of 0) is
// never reached through an old handle.

#include "xBase.h"
#include "xDynAsset.h"
#include "xMath3.h"
#include "xSnd.h"
#include "xTypes.h"

#include <cstddef>
#include <type_traits>

struct zWaterhoseAsset
{
    static constexpr u16 VERSION = 2;
    xDynAsset head;
    xVec3 startPos; // the nozzle
    xVec3 endPos;   // a point it aims at: only the direction counts
    u8 color[4];    // not read
    u32 sound;      // sound group played while the hose runs
    u32 soundHit;   // sound group played when the stream hits a player

    static const char* type_name() { return "Effect:Waterhose"; }
};
static_assert(std::is_standard_layout_v<zWaterhoseAsset> && sizeof(zWaterhoseAsset) == 52);
static_assert(offsetof(zWaterhoseAsset, startPos) == 16 && offsetof(zWaterhoseAsset, endPos) == 28);
static_assert(offsetof(zWaterhoseAsset, color) == 40 && offsetof(zWaterhoseAsset, sound) == 44);
static_assert(offsetof(zWaterhoseAsset, soundHit) == 48);
struct RwTexture;

constexpr u32 k_WATERHOSE_POOL = 10;
constexpr f32 WATERHOSE_FADE_DIST = 70.0f;
constexpr f32 WATERHOSE_CULL_DIST = 100.0f;

// One running stream.
class zWaterhose
{
public:
    static constexpr s32 LINES = 7;  // the centre line and six edges
    static constexpr s32 POINTS = 8; // points along each line
    static constexpr s32 PARTICLES = 500;

    // One spray particle: mist along the jet (type 0) or the wider spray
    // of the secondary emitter down the stream (type 1).
    struct Particle
    {
        alignas(16) xVec3 pos;
        xVec3 vel;
        u8 color[4]; // the alpha is recomputed every frame
        f32 life;    // seconds left
        f32 lifeStart;
        s32 type;
        f32 width, height;
        u8 active;
    };
    struct CrossCardMesh
    {
        xVec3 line[LINES][POINTS];
        f32 segmentAngle[10];
        f32 segmentLength;
        f32 segmentLengthDelta;
        f32 targetSegmentLength;
    };

    void Construct(const xVec3& start, const xVec3& end, iSndGroupHandle hitSound);
    void Init();
    void Update(f32 dt);
    void Render() const;
    void ShutDown() { crossCardMesh.targetSegmentLength = 0.0f; }
    void SetSegmentLength(f32 length);

    bool Cull();
    // Moves, sizes, fades and emits the spray.
    void UpdateParticles(f32 dt);
    // Writes the spray in view into the particle batches.
    void UpdatePTankPool() const;
    void UpdateCrossCards(f32 dt);
    void CreateCardEdge(s32 i, f32 x, f32 y);
    void GetSecondEmitterPoint();
    void UpdateCollision();

    iSndGroupHandle sndGroupHandle;
    xSndHandle sndHandle;
    iSndGroupHandle hitSoundGroup; // this hose's own hit sound
    Particle particles[PARTICLES];
    CrossCardMesh crossCardMesh;
    f32 texScroll;
    s32 nextParticle;
    u8 isFirstPass;
    xVec3 emitterPos;
    xVec3 emitterDir;
    u8 color[4];
    f32 friction;
    f32 gravity;
    f32 emitTime;  // emission carried to the next frame
    f32 emitSpeed; // the secondary spray's speed of the last emission (20 before any)
    s32 enabled;
    u8 doRender;
    xMat4x3 emitterMat;
    u32 count;
    f32 cullFade;
    u8 isShutDown;
    u8 doMgrUpdate;
    u8 doMgrRender;
    u8 isCulled;
    // Pool bookkeeping.
    u8 used;
    u32 generation;
};

struct zWaterhoseWidget : xBase
{
    u32 waterhose; // handle of the running stream, 0 for none
    const zWaterhoseAsset* asset;
    iSndGroupHandle soundHit;

    static void Init(void* record, xDynAsset* asset, u32 size);
    static void Init(xBase& object, xDynAsset& asset, unsigned long size);
    static void RegisterSchemas();
    static s32 EventCB(xBase* from, xBase* to, u32 event, const f32* params, xBase* widget, u32 widgetID);
};

namespace zWaterhoseMgr
{
// Scene exit: the manager is forgotten; its memory goes with the scene.
void Remove();
// Scene update: every running stream; a retracted one goes back to the pool.
void Update(f32 dt);
// Pre-effects render: every running stream's cards.
void Render();
// Scene reset: every stream is stopped (its sound too) and back in the pool.
void Reset();

// A stream from the pool and its handle, or null when all ten run.
zWaterhose* Create(const xVec3& start, const xVec3& end, iSndGroupHandle hitSound, u32& handle);
// The stream of a handle; null for 0 or a stale handle.
zWaterhose* Get(u32 handle);
// The stream back in the pool, its sound stopped.
void FreeMem(zWaterhose* hose);
} // namespace zWaterhoseMgr

namespace zWaterhoseMgr_internal
{
// Hits on players (the combat damage entry by default) and sound starts
// (the sound manager); tests record them.
struct Hooks
{
    void (*hit)(xBase* player, const xVec3& knockback);
    xSndHandle (*play)(iSndGroupHandle group, const xVec3* pos);
    void (*stop)(xSndHandle& h);
};
void SetHooks(const Hooks* hooks);
// The camera position streams cull and fade by (the scene camera's by
// default; null restores it). No camera: nothing is culled.
void SetCamera(const xVec3* pos);
// Where the spray in view goes (the particle batches by default): one call
// a particle, with its texture.
void SetSprayWrite(void (*write)(const zWaterhose::Particle& p, RwTexture* texture));
// The frustum test of the spray (the scene camera's by default); true when
// the sphere is in view.
void SetSprayInView(bool (*inView)(const xVec3& centre, f32 radius));
} // namespace zWaterhoseMgr_internal

#endif
