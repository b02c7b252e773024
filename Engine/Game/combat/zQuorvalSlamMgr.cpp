#include "zQuorvalSlamMgr.h"

#include "xDebug.h"
#include "xDebugTweak.h"

namespace
{
constexpr s32 k_MAX_SLAMS = 8;
zQuorvalSlam sSlamPool[k_MAX_SLAMS];
zQuorvalSlam* sSlams[k_MAX_SLAMS];
s32 sSlamCount = 0;
} // namespace

void zQuorvalSlam::AddTweaks(const char* prefix, config& c)
{
#ifdef X_DEBUG
    _auto_tweak(prefix, "Num waves", &c.num_waves, 1, 10, nullptr, nullptr, 0, false);
    _auto_tweak(prefix, "Wave height", &c.waveParams.height, 0.0f, 100.0f, nullptr, nullptr, 0, false);
    _auto_tweak(prefix, "Wave speed", &c.waveParams.speed, 0.0f, 1000.0f, nullptr, nullptr, 0, false);
    _auto_tweak(prefix, "Shake camera", &c.shake_camera, nullptr, nullptr, 0, false);
#else
    (void)prefix;
    (void)c;
#endif
}

void zQuorvalSlamMgr::Update(f32)
{
}

void zQuorvalSlamMgr::Render()
{
}

void zQuorvalSlamMgr::Init()
{
    sSlamCount = 0;
}

void zQuorvalSlamMgr::Reset()
{
    for (s32 i = 0; i < sSlamCount; i++)
    {
        sSlams[i]->active = false;
    }
}

zQuorvalSlam* zQuorvalSlamMgr::New()
{
    if (sSlamCount >= k_MAX_SLAMS)
    {
        xFAIL("slam pool full");
        return nullptr;
    }
    zQuorvalSlam* s = &sSlamPool[sSlamCount];
    *s = zQuorvalSlam{};
    sSlams[sSlamCount++] = s;
    return s;
}

void zQuorvalSlamMgr::StartSlam(const xMat4x3& mat, f32 radius, s32 damage, const zQuorvalSlamConfig* cfg,
                                xEnt* owner, bool flag, s32 source)
{
    for (s32 i = 0; i < sSlamCount; i++)
    {
        zQuorvalSlam* s = sSlams[i];
        if (!s->active)
        {
            s->active = true;
            s->mat = mat;
            s->radius = radius;
            s->damage = damage;
            s->cfg = cfg;
            s->owner = owner;
            s->flag = flag;
            s->source = source;
            return;
        }
    }
}

void zQuorvalSlamMgr::Remove(xEnt* owner)
{
    for (s32 i = 0; i < sSlamCount; i++)
    {
        if (sSlams[i]->owner == owner)
        {
            sSlams[i]->active = false;
        }
    }
}

zQuorvalSlam* const* zQuorvalSlamMgr::Slams()
{
    return sSlams;
}

s32 zQuorvalSlamMgr::SlamCount()
{
    return sSlamCount;
}
