#ifndef XLIGHTVOLUME_H
#define XLIGHTVOLUME_H

// Light volumes: the registry of active light-volume objects (visible light
// cones such as the spotlights' derive from xLightVolume). It holds up to 64
// volumes with constant-time activation and removal and allocates nothing
// after scene entry. How a volume draws itself is the derived class's
// business; the base drawing hooks draw nothing.

#include "xColor.h"
#include "xTypes.h"

struct RpAtomic;

constexpr u32 k_XLIGHTVOLUME_MAX_ACTIVE = 64;

class xLightVolume
{
public:
    struct activity_type
    {
        xLightVolume* owner;
    };

    activity_type* activity; // this volume's registry entry, null while inactive

    virtual void render() = 0;
    // Not meant for the base: reports.
    virtual void render_immediate_pass(xColor_tag color, bool a, bool b);

    // Scene hooks: the registry is allocated and cleared on scene entry and
    // emptied on every scene reset.
    static void scene_enter();
    static void scene_exit();
    static void reset_all();
    static void render_all();
    static void render_atomic(RpAtomic* atomic, xColor_tag color, bool a, unsigned int flags);

    // Called by a derived volume's constructor.
    void create();
    // False when 64 volumes are active already.
    bool activate();
    void deactivate();
    bool active() const { return activity != nullptr; }

    // The registry, for inspection: `activities_used` entries are in use.
    static activity_type* activities;
    static u32 activities_used;

protected:
    ~xLightVolume() = default;
};

#endif
