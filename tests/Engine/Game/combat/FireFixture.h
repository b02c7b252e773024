/*
 * Runs zFire in a small world of its own, with hooks in place of the asset lookup, the ground
 * test, the spawn blast and the object lookup. SetUp resets the shared statics and the tweaks,
 * installs the hooks, then enters the transient scene before the fire scene; TearDown leaves them
 * in the opposite order. The hooks read the statics, so a test changes the ground or the textures
 * by setting those after SetUp.
 */
#ifndef FIREFIXTURE_H
#define FIREFIXTURE_H

// Fire tests: a scene's transient registry over a 100-unit square, the two
// card textures (or not), flat ground at height 0 with a normal the test
// picks, and the spawn blasts counted.

#include "RwTexture.h"
#include "TweakTestFixture.h"
#include "xMath3.h"
#include "xTransient.h"
#include "zFire.h"
#include "zFireLocal.h"
#include "zFlameEmitter.h"
#include "zTransient.h"

#include <cmath>

class FireFixture : public TweakTest
{
protected:
    static inline int blasts = 0;
    static inline xVec3 ground_normal{0, 1, 0};
    static inline bool textures = true;
    static inline RwTexture texture_stub{}; // no raster: nothing to tune

    zFire::property_set props = Props();

    static void* FindAsset(u32) { return textures ? &texture_stub : nullptr; }
    // The hit counts only if the sphere starts above the ground and reaches it within dist. With
    // radius 0.5, a start at height 2 has a drop of 1.5 and hits for dist 1.5 or more; a start at
    // 0.3 has a drop of -0.2 and misses.
    static bool Ground(const xVec3& start, f32 radius, f32 dist, bool, xVec3& contact, xVec3& normal)
    {
        const f32 drop = start.y - radius; // the sphere's bottom to the ground at 0
        if (drop > dist || drop < 0.0f)
        {
            return false;
        }
        contact = xVec3{start.x, 0.0f, start.z};
        normal = ground_normal;
        return true;
    }
    static void Blast(const xVec3&) { blasts++; }
    static xBase* FindObject(u32) { return nullptr; }
    static inline const zFire_internal::Hooks kHooks = {FindAsset, Ground, Blast, FindObject};

    explicit FireFixture(bool with_textures = true) : with(with_textures) {}

    void SetUp() override
    {
        TweakTest::SetUp();
        xMath3Init(); // the identity the bound tests use
        blasts = 0;
        ground_normal = xVec3{0, 1, 0};
        textures = with;
        zFire::tweaks = zFire::tweak_values{};
        zFire_internal::SetHooks(&kHooks);
        xBox world{};
        world.upper = xVec3{50, 50, 50};
        world.lower = xVec3{-50, -50, -50};
        xTransient::scene_enter(world);
        zFire::scene_enter();
        zFire::setup();
    }
    void TearDown() override
    {
        // Drops emitters and a lookup that a test may have set, so they don't reach the next test.
        zFlameEmitter_internal::SetEmitters(nullptr, 0);
        zFlameEmitter_internal::SetFindObject(nullptr);
        zFire::scene_exit();
        xTransient::scene_exit();
        zFire_internal::SetHooks(nullptr);
        TweakTest::TearDown();
    }

public:
    static zFire::property_set Props()
    {
        zFire::property_set p{};
        p.damage = 1.0f;
        p.knockback = 1.0f;
        p.heat_magnify = 1.0f;
        p.height = 3.0f;
        return p;
    }
    // Adds FIRE_NO_WARP to the caller's flags. The result points to the properties instead of
    // copying them, so with_props has to outlive it; without one, the fixture's props are used and
    // a test can edit them.
    zFire::spawn_data Spawn(const xVec3& at, f32 radius, f32 fuel, u32 flags, zFire::property_set* with_props = nullptr,
                            f32 heat = 0.0f)
    {
        zFire::spawn_data d{};
        d.flags = flags | FIRE_NO_WARP;
        d.loc = at;
        d.up = xVec3{0, 1, 0};
        d.radius = radius;
        d.fuel = fuel;
        d.heat = heat;
        d.props = with_props ? with_props : &props;
        return d;
    }

private:
    // Kept per fixture and copied to the static in SetUp, so a test that switched textures doesn't
    // affect the next one. With false, FindAsset returns null.
    bool with;
};

#endif
