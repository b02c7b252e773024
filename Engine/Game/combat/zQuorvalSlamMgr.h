#ifndef ZQUORVALSLAMMGR_H
#define ZQUORVALSLAMMGR_H

// Ground slams: the shockwave of a power attack. At its start a slam hurts
// the objects and NPCs within its radius once, plays its sound, can shake
// the camera and cracks the ground under it with a decal; then it sends out
// up to three ring-shaped waves that spread outwards, climb and fade over
// about half a second. The manager owns the slam objects (slots taken from
// the scene's heap) and runs the ones started.

#include "xColor.h"
#include "xDecal.h"
#include "xMath3.h"
#include "xResponseCurve.h"
#include "xTypes.h"
#include "zCombat.h"

#include <cstddef>

struct xEnt;
struct RwRaster;
struct RwTexture;

class zQuorvalSlam
{
public:
    // Centre burst: particles at the slam's centre.
    struct center_config
    {
        xVec3 pos; // written at each start
        xVec3 velMul;
        xVec3 velAdd;
        f32 plife;
        f32 pfadetime;
        f32 timeInit;    // seconds of emission
        f32 time;        // emission left
        f32 genTimeInit; // seconds between particles
        f32 genTime;     // countdown to the next particle
        f32 radius;
        f32 startSize;
        f32 endSize;
        f32 decalTime; // seconds the crack decal lives
        u32 enable;    // 0: no centre burst
    };

    struct wave_config
    {
        xVec3 velMul;
        xVec3 velAdd;
        f32 life; // seconds a wave lives
        f32 plife;
        f32 pfadetime;
        f32 speed;
        f32 fadetime; // part of the life over which a wave fades
        f32 gentime;  // seconds between waves
        f32 parGenProb;
        f32 startSize;
        f32 endSize;
        f32 height; // height and radius of a new wave
        f32 scrollSpeed;
    };

    // Looks and timing of a kind of slam. Slams that share a configuration
    // share its centre-burst position and timers.
    struct config
    {
        s32 num_waves; // 0 to 3
        RwRaster* textureRaster;
        RwTexture* particleTex;
        RwTexture* decalDefault;
        RwTexture* decalConcrete;
        RwTexture* decalDirt;
        bool use_scroll;
        bool shake_camera;
        f32 gravity;
        f32 start_alpha;
        f32 genParTime; // seconds between wave particles, divided by the slam's scale
        f32 delta_rot;
        f32 decal_size;
        center_config center;
        wave_config waveParams;

        // The defaults; the textures are looked up among the assets loaded
        // now and stay null when missing.
        void SetDefaults();
    };

    static constexpr s32 k_MAX_WAVES = 3;
    static constexpr s32 k_WAVE_LAYERS = 9;
    static constexpr s32 k_WAVE_POINTS = 20;
    static constexpr s32 k_MAX_PARTICLES = 140;

    struct Point
    {
        xVec3 pos;
        xVec3 vel;
    };
    struct WaveLayer
    {
        Point point[k_WAVE_POINTS];
    };
    struct Wave
    {
        bool enabled;
        f32 life;  // seconds left
        f32 alpha; // 0 to 1
        WaveLayer layer[k_WAVE_LAYERS];
        f32 particleGenTime;
        f32 particleGenDeltaTime;
    };
    // Padded to 80 bytes so that every position in the array is 16-byte
    // aligned, as the particle batch wants.
    struct alignas(16) WaveParticle
    {
        xVec3 pos;
        xVec3 vel;
        xColor_tag col;
        f32 life;
        f32 rot;
        f32 deltaRot;
        f32 lifeAtStart;
        s32 gen;
        f32 w;
        f32 h;
        f32 deltaSize;
        f32 fadeTime;
        f32 alpha;
        bool active;
    };
    static_assert(sizeof(WaveParticle) == 80);

    static config default_config;
    // Camera shake of slams that shake (development tweaks).
    static f32 shake_time;
    static f32 shake_mag;
    static f32 shake_cycle_max;
    static f32 shake_rot_mag;
    static f32 shake_radius;

    // A slot from the manager; null (and no construction) when there is
    // none.
    static void* operator new(std::size_t size) noexcept;
    // Slots go with the heap level they came from.
    static void operator delete(void*) noexcept {}

    zQuorvalSlam();
    zQuorvalSlam(const zQuorvalSlam&) = delete;
    zQuorvalSlam& operator=(const zQuorvalSlam&) = delete;

    // The development tweaks of a configuration under `prefix`.
    static void AddTweaks(const char* prefix, config& cfg);

    // `cfg` is written too: its centre-burst position and timers.
    void Start(const xMat4x3& startMat, f32 hitRadius, s16 hitPoints, config* cfg, xEnt* owner, bool drawDecal,
               zHitSource hitSource);
    void Update(f32 dt);
    void Render();

    // Where the crack decal of a slam at `centre` goes: false when there is
    // no ground within half a unit below the centre raised by a quarter.
    static bool FindDecalSpot(const xVec3& centre, xMat4x3& mat);

    // Links of the manager's lists.
    zQuorvalSlam* prev;
    zQuorvalSlam* next;

    config* cfg;
    xEnt* owner;
    zHitSource hitSource;
    Wave wave[k_MAX_WAVES];
    xMat4x3 startMat;
    f32 scaleOfEffect;
    bool isFirstPass;
    bool isActive;
    bool isFinished;
    bool isCulled;
    WaveParticle particles[k_MAX_PARTICLES];
    f32 waveTimer; // countdown to the next wave
    s32 nextWave;  // waves still to start; the next takes index nextWave - 1
    f32 texScroll;
    f32 cullFade;
    xResponseCurve curve;
    xDecal::emit_context ec;
    u32 sound;
    s32 hitPoints; // damage to objects and NPCs
    f32 hitRadius;

private:
    void Init();
    // The waves this slam's configuration asks for, held within 0..3.
    s32 WaveCount() const;
    void StartWave();
    void UpdateWaves(f32 dt);
    void UpdateParticles(f32 dt);
    void RenderWave(const Wave& w);
    void GenerateParticle(const xVec3& pos, const xVec3& vel, f32 size, f32 deltaSize, f32 life, f32 fadeTime,
                          f32 alpha);
};

// The slams of the scene: a small pool of slots, four at first, one more
// (reported) for each slam object beyond them. One manager exists at a
// time, made on first use.
class zQuorvalSlamMgr
{
public:
    // Starts a slam on the first idle slam object; false (the slam is
    // dropped) when there is no manager or every slam object runs.
    static bool StartSlam(const xMat4x3& startMat, f32 hitRadius, s16 hitPoints, zQuorvalSlam::config* cfg, xEnt* owner,
                          bool drawDecal, zHitSource hitSource);
    static void Update(f32 dt);
    // Draws every running slam (the scene has chosen the slam render state).
    static void Render();
    // Scene reset: every slam goes idle.
    static void Reset();
    // The manager is forgotten; its slots go with their heap level.
    static void Remove();

    // A slot of `size` bytes for a new slam object, or null.
    static void* GetMem(std::size_t size);
    // The manager's slam objects, most recent first (null without a
    // manager).
    static zQuorvalSlam* UsedList();

    bool isFirstGet;
    void* freeList; // slots not yet handed out
    zQuorvalSlam* usedList;
    zQuorvalSlam* pending; // the slot handed out, until its object links itself

    static zQuorvalSlamMgr* Get();
    // A newly built slam object joins the used list when it lives in the
    // slot handed out last.
    static void Adopt(zQuorvalSlam* slam);
};

#endif
