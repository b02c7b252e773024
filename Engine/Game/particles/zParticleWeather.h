#ifndef ZPARTICLEWEATHER_H
#define ZPARTICLEWEATHER_H

// What the weather generators (rain and snow) share: a locator volume the
// particles fall through, a batch system of their own, and the run state:
// a pause drops every particle, and the first emission after a resume fills
// the whole volume from its edge.

#include "xMath3.h"
#include "zParticleGenerator.h"
#include "zParticleLocator.h"

struct xEnt;

// The camera's position; false between scenes.
bool zParticleCameraPos(xVec3& pos);

template <class Sys>
class zParticleGeneratorWeather : public zParticleGenerator
{
public:
    Sys* system;
    xEnt* attach_to;
    f32 emitted;
    zParticleLocator locator;
    s32 batch_id;
    bool firstEmit;
    bool killParticles;

    void reset() override
    {
        if ((flags & FLAG_RUNNING) != 0)
        {
            pause();
        }
        zParticleGenerator::reset();
        emitted = 0.0f;
        zParticleRestartLocator(*this, true);
    }

    void activate(xEnt* e) override
    {
        zParticleGenerator::activate(e);
        locator.activate(*asset, attach_to);
        resume();
    }

    void deactivate(xEnt* e) override
    {
        pause();
        locator.deactivate();
        zParticleGenerator::deactivate(e);
    }

    void pause() override
    {
        zParticleGenerator::pause();
        killParticles = true;
    }

    void resume() override
    {
        zParticleGenerator::resume();
        if (locator.active())
        {
            locator.setEmitFromEdge(true);
        }
        firstEmit = true;
        killParticles = false;
    }

protected:
    // The tweaks every weather generator has: the generator's own, its
    // batch system's and its locator's.
    void add_weather_tweaks(const char* prefix)
    {
        zParticleGenerator::add_tweaks(prefix);
#ifdef X_DEBUG
        if (system != nullptr && batch_id >= 0)
        {
            system->batch_group.add_tweaks(&batch_id, prefix);
        }
        locator.add_tweaks(prefix, *asset, attach_to);
#endif
    }

    // True when the camera is farther than `distance` beyond the volume's
    // bounding sphere.
    bool culledBeyond(f32 distance)
    {
        xVec3 campos;
        if (!locator.active() || !zParticleCameraPos(campos))
        {
            return false;
        }
        xSphere s;
        locator.get_bounding_sphere(s);
        return xVec3DistFast(&s.center, &campos) > distance + s.r;
    }
};

#endif
