#ifndef ZPARTICLELOCATOR_H
#define ZPARTICLELOCATOR_H

// Where a generator's particles are born: the emitter frame from the
// asset's attach, location and axis (fixed, or following an entity's model
// or one of its bones) and a random offset in the asset's volume. The
// state of an active locator lives in a record of a scene-wide pool of
// 128, released by moving the last record into the hole.
//
// Birth points come from the asset's volume (point, sphere, circle, line,
// model vertices or surface, box), inside it or on its edge; model surfaces
// are sampled evenly by area through a scene-wide pool of 8 samplers.

#include "xMath3.h"
#include "xTypes.h"
#include "xVec3.h"

struct xEnt;
struct xSphere;
struct zParticleAsset;
struct tweak_info;

class zParticleLocator
{
public:
    static constexpr int MAX_ACTIVE = 128;

    struct activity_data;
    struct debug_info;

    activity_data* activity;
    xEnt* ent;
    debug_info* debug;

    static void scene_enter();
    static void scene_exit();

    void create();
    void restart() {}
    bool activate(const zParticleAsset& asset, xEnt* attach_to);
    void deactivate();
    bool active() const { return activity != nullptr; }
    void update(float dt);
    void setEmitFromEdge(bool edge);
    void make_locations(void* records, int stride, int count, int offset);
    const xMat4x3& get_frame() const;
    void get_center(xVec3& center) const;
    void get_bounding_sphere(xSphere& sphere) const;
    float get_height() const;
    float get_area() const;

    // Development builds: tweaks that edit `asset` live under `prefix`;
    // every change re-activates an active locator with the edited asset
    // (keeping the old activity when the new one cannot be set up).
    void add_tweaks(const char* prefix, zParticleAsset& asset, xEnt* attach_to);
    xEnt* get_attach_to() const;
    // Development builds, while active: a blue line from the first
    // player to the frame, the frame's axes and the volume in red.
    void debug_render() const;
    void on_tweaked();
    static void on_tweaked(const tweak_info& ti);

private:
    // The attach, motion and volume groups of tweaks for the asset's types.
    void refresh_tweaks();
};

namespace zParticleLocatorVolume
{
constexpr int MAX_MODELS = 8; // model instances a vertex volume lists
constexpr int POPPERS = 8;    // surface samplers of a scene
// Inspection for tests: the capsule's cap threshold, the sampler an active
// surface locator holds (-1 none), and a sampler's state and entity.
u32 CapWeight(const zParticleLocator& l);
int PopperOf(const zParticleLocator& l);
int PopperState(int i);
const xEnt* PopperEnt(int i);
int ModelsListed(const zParticleLocator& l);
} // namespace zParticleLocatorVolume

// Inspection for tests: the records in use and a record's owner.
int zParticleLocatorActiveCount();
const zParticleLocator* zParticleLocatorOwnerAt(int i);

#endif
