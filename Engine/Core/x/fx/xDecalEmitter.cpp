/*
 * Keeps queues of short-lived textured quads and hands the visible ones to the particle tank pool
 * as a matrix, a colour and two texture corners. An emitter joins a file-wide registry when
 * initialised, and needs a curve from set_curve before emit accepts a unit. New units go in at the
 * front, so the queue runs from newest to oldest; update relies on that order to walk the curve in
 * one pass and to cut expired units off the tail. Ages are fractions of the life, advanced through
 * the ilife that refresh_config derives.
 */
#include "xDecalEmitter.h"

#include "RwCamera.h"
#include "RwFrame.h"
#include "xDebug.h"
#include "xFXHighDynamicRange.h"
#include "xPTankPool.h"
#include "xRand.h"
#include "xString.h"
#include "xstransvc.h"

#include <algorithm>
#include <cmath>

namespace
{
constexpr u32 kUnitTag = 9;

// Raw pointers, not owned. Nothing takes a single emitter out again, so a registered one has to
// stay alive until xDecalInit resets the count.
xDecalEmitter* active_emitters[xDecalEmitter::MAX_EMITTERS];
s32 active_emitters_size = 0;

#ifdef X_DEBUG
// Stands in for a curve of fewer than two nodes while tuning.
const xDecalEmitter::curve_node kTestCurve[2] = {{0.0f, {255, 255, 255, 255}, 1.0f},
                                                 {1.0f, {255, 255, 255, 255}, 1.0f}};
xDecalEmitter sDummy{};
#endif

// A second entry of the same emitter would age its units twice per xDecalUpdate. If execution goes
// on past the assert on a full table, the emitter stays unlisted and xDecalUpdate doesn't reach
// it.
void Register(xDecalEmitter* e)
{
    for (s32 i = 0; i < active_emitters_size; i++)
    {
        if (active_emitters[i] == e)
        {
            xASSERTMSG(false, "Eek! Initializing emitter more than once.");
            return;
        }
    }
    xASSERTMSG(active_emitters_size < xDecalEmitter::MAX_EMITTERS, "Too many decal emitters");
    if (active_emitters_size < xDecalEmitter::MAX_EMITTERS)
    {
        active_emitters[active_emitters_size++] = e;
    }
}

// The difference is signed so that falling channels work: from 200 to 100 at t 0.5 gives 200 - 50
// = 150. Fractions are cut off, so 0 to 255 at 0.5 gives 127.
u8 LerpByte(u8 a, u8 b, f32 t)
{
    return u8(s32(a) + s32(t * f32(s32(b) - s32(a))));
}
} // namespace

void xDecalInit()
{
    // Emptied before the dummy registers; otherwise a second call would find sDummy still listed
    // and trip the duplicate assert. In debug builds the dummy takes one of the 32 places.
    active_emitters_size = 0;
#ifdef X_DEBUG
    sDummy.tweak_init(1024, "Dummy");
    sDummy.set_texture("partex0");
#endif
}

void xDecalUpdate(f32 dt)
{
    for (s32 i = 0; i < active_emitters_size; i++)
    {
        if (active_emitters[i]->need_update())
        {
            active_emitters[i]->update(dt);
        }
    }
}

s32 xDecalEmitterRegisteredCount()
{
    return active_emitters_size;
}

void xDecalEmitter::init(s32 max_size, const char*)
{
    xASSERT(max_size > 0);
    Register(this);
    units.init(u32(std::max(max_size, 1)), kUnitTag);
    rendered = 0;
    texture.prev = 0;
    set_default_config();
}

void xDecalEmitter::tweak_init(s32 max_size, const char*)
{
    xASSERT(max_size > 0);
    Register(this);
#ifdef X_DEBUG
    units.tweak_init(u32(std::max(max_size, 1)));
#else
    units.init(u32(std::max(max_size, 1)), kUnitTag); // no tweak store here
#endif
    rendered = 0;
    texture.prev = 0;
    set_default_config();
}

void xDecalEmitter::set_default_config()
{
    cfg.flags = 0;
    cfg.life_time = 1.0f;
    cfg.blend_src = 5;
    cfg.blend_dst = 2;
    cfg.texture.uv[0] = xVec2{0.0f, 0.0f};
    cfg.texture.uv[1] = xVec2{1.0f, 1.0f};
    cfg.texture.rows = 1;
    cfg.texture.cols = 1;
    cfg.texture.mode = TM_DEFAULT;
    refresh_config();
}

// Needs calling after a change to the life time or texture layout in cfg, since update and emit
// read the values derived here.
void xDecalEmitter::refresh_config()
{
    // The negated comparison also catches a NaN life, and the floor keeps ilife at about 1000 or
    // less.
    if (!(cfg.life_time >= 0.001f))
    {
        cfg.life_time = 0.001f;
    }
    ilife = 1.0f / cfg.life_time;
    if (cfg.texture.rows == 0)
    {
        cfg.texture.rows = 1;
    }
    if (cfg.texture.cols == 0)
    {
        cfg.texture.cols = 1;
    }
    xVec2& a = cfg.texture.uv[0];
    xVec2& b = cfg.texture.uv[1];
    // The first corner stops at 0.99 so that the second, at least 0.01 further on, still fits
    // within 1 and the rectangle can't collapse or flip. The full rectangle with 4 columns and 2
    // rows gives cells of 0.25 by 0.5.
    a.x = std::clamp(a.x, 0.0f, 0.99f);
    a.y = std::clamp(a.y, 0.0f, 0.99f);
    b.x = std::clamp(b.x, a.x + 0.01f, 1.0f);
    b.y = std::clamp(b.y, a.y + 0.01f, 1.0f);
    texture.units = u32(cfg.texture.rows) * cfg.texture.cols;
    texture.size = xVec2{(b.x - a.x) / cfg.texture.cols, (b.y - a.y) / cfg.texture.rows};
}

void xDecalEmitter::set_texture(const char* name)
{
    set_texture(name ? xStrHash(name) : 0u);
}

void xDecalEmitter::set_texture(u32 id)
{
    texture.asset = id != 0 ? static_cast<RwTexture*>(xSTFindAsset(id, nullptr)) : nullptr;
}

void xDecalEmitter::set_texture(RwTexture* tex)
{
    texture.asset = tex;
}

void xDecalEmitter::set_curve(const curve_node* nodes, unsigned long size)
{
#ifdef X_DEBUG
    if (nodes == nullptr || size < 2)
    {
        curve = kTestCurve;
        curve_size = 2;
        return;
    }
#endif
    // Only the pointer is kept, so the nodes must outlive their use by this emitter.
    curve = nodes;
    curve_size = nodes ? u32(size) : 0;
}

bool xDecalEmitter::valid() const
{
    // Two nodes at least: a shorter curve has no segment to read.
    return curve != nullptr && curve_size >= 2 && cfg.life_time > 0.0f;
}

u32 xDecalEmitter::texture_units() const
{
    return texture.units;
}

bool xDecalEmitter::need_update() const
{
    return !units.empty();
}

u32 xDecalEmitter::select_texture_unit()
{
    const u32 n = texture.units ? texture.units : 1;
    switch (cfg.texture.mode)
    {
    case TM_RANDOM:
        return (xrand_RandomInt32() >> 13) % n;
    case TM_CYCLE:
        // The counter steps before it is used, so with four cells a fresh emitter yields 1, 2, 3,
        // 0.
        texture.prev++;
        return u32(texture.prev) % n;
    default:
        return 0;
    }
}

void xDecalEmitter::emit(const xMat4x3& mat, s32 index)
{
    emit(mat, xVec3{1.0f, 1.0f, 1.0f}, index);
}

void xDecalEmitter::emit(const xMat4x3& mat, const xVec3& scale, s32 index)
{
    xASSERTMSG(valid(), "valid()");
    if (!valid() || units.max_size() == 0)
    {
        return;
    }
    if (units.full())
    {
        units.pop_back();
    }
    unit_data& u = units.push_front();
    u = unit_data{};
    u.age = 0.0f;
    if (cfg.flags & FLAG_ORIENT_CAMERA)
    {
        u.mat = xMat4x3{};
        // The camera's rotation is applied at draw time, so right holds the three scale factors
        // here instead of an axis. update unpacks them under the same flag, which must therefore
        // not change while units are alive.
        u.mat.right = scale;
        u.mat.pos = mat.pos;
        u.cull_size = 0.5f * std::max({scale.x, scale.y, scale.z});
    }
    else
    {
        u.mat = mat;
        u.mat.right *= scale.x;
        u.mat.up *= scale.y;
        u.mat.at *= scale.z;
        u.cull_size = 0.5f * std::max({xVec3Length(&u.mat.right), xVec3Length(&u.mat.up), xVec3Length(&u.mat.at)});
    }
    // An index outside the grid, such as -1, leaves the choice to the texture mode. With 4
    // columns, cell 6 becomes column 2, row 1.
    const u32 cell = (index >= 0 && u32(index) < texture.units) ? u32(index) : select_texture_unit();
    u.u = u8(cell % cfg.texture.cols);
    u.v = u8(cell / cfg.texture.cols);
}

xColor_tag xDecalEmitter::unit_color(const unit_data& u, s32 minAlpha) const
{
    // Held to the last segment so that i + 1 stays inside the curve, even if a shorter one was set
    // since the unit's last update. The emitter must be valid().
    const u32 i = std::min(u32(u.curve_index), curve_size >= 2 ? curve_size - 2 : 0u);
    const curve_node& a = curve[i];
    const curve_node& b = curve[i + 1];
    xColor_tag c;
    c.r = LerpByte(a.color.r, b.color.r, u.frac);
    c.g = LerpByte(a.color.g, b.color.g, u.frac);
    c.b = LerpByte(a.color.b, b.color.b, u.frac);
    c.a = LerpByte(a.color.a, b.color.a, u.frac);
    if (c.a < minAlpha)
    {
        c.a = u8(minAlpha);
    }
    return c;
}

void xDecalEmitter::unit_uv(const unit_data& u, xVec2 out[2]) const
{
    const xVec2& uv0 = cfg.texture.uv[0];
    out[0] = xVec2{uv0.x + u.u * texture.size.x, uv0.y + u.v * texture.size.y};
    out[1] = xVec2{out[0].x + texture.size.x, out[0].y + texture.size.y};
}

void xDecalEmitter::update(f32 dt)
{
    xASSERTMSG(valid(), "valid()");
    rendered = 0;
    if (!valid())
    {
        return;
    }
    const f32 step = dt * ilife;
    // Carried from unit to unit instead of restarting: ages normally rise along the queue, so the
    // segment search only moves forward.
    curve_index = 0;
    ptank_pool__color_mat_uv2 pool{};
    s32 flags = 0;
    if (cfg.flags & FLAG_NOZTEST)
    {
        flags |= ptank_pool::FLAG_NOZTEST;
    }
    if (cfg.flags & FLAG_BRIGHT)
    {
        flags |= ptank_pool::FLAG_BRIGHT;
    }
    pool.rs = ptank_pool::render_state{texture.asset, cfg.blend_src, cfg.blend_dst, flags};
    pool.reset();
    const s32 minAlpha = (cfg.flags & FLAG_BRIGHT) ? std::clamp(xFXHighDynamicRangeGetBackgroundGlow(), 0, 255) : 0;
    const RwCamera* cam = RwCameraGetCurrentCamera();
    xMat3x3 camRot{};
    bool haveCam = false;
    if (cam != nullptr && (cfg.flags & FLAG_ORIENT_CAMERA))
    {
        RwFrame* f = RwCameraGetFrame(cam);
        const RwMatrix* m = f ? RwFrameGetLTM(f) : nullptr;
        if (m)
        {
            camRot.right = xVec3{m->right.x, m->right.y, m->right.z};
            camRot.up = xVec3{m->up.x, m->up.y, m->up.z};
            camRot.at = xVec3{m->at.x, m->at.y, m->at.z};
            haveCam = true;
        }
    }
    auto it = units.begin();
    const auto end = units.end();
    bool expired = false;
    for (; it != end; ++it)
    {
        unit_data& u = *it;
        u.age += step;
        if (u.age >= 1.0f)
        {
            // Everything behind the first expired unit was emitted earlier, so the walk stops here
            // and the whole tail is erased after the flush.
            expired = true;
            break;
        }
        while (curve_index + 2 < curve_size &&
               !(u.age >= curve[curve_index].time && u.age <= curve[curve_index + 1].time))
        {
            curve_index++;
        }
        const curve_node& a = curve[curve_index];
        const curve_node& b = curve[curve_index + 1];
        const f32 span = b.time - a.time;
        u.curve_index = u8(curve_index);
        // Two nodes at the same time give a zero span; the first node's values then apply instead
        // of a division by zero.
        u.frac = span > 0.0f ? std::clamp((u.age - a.time) / span, 0.0f, 1.0f) : 0.0f;
        const f32 s = a.scale + u.frac * (b.scale - a.scale);
        const RwSphere sphere{{u.mat.pos.x, u.mat.pos.y, u.mat.pos.z}, u.cull_size * s};
        // Aging comes before this test, so a unit out of view still grows old and expires.
        if (cam != nullptr && RwCameraFrustumTestSphere(cam, &sphere) == rwSPHEREOUTSIDE)
        {
            continue;
        }
        pool.next();
        if (!pool.valid())
        {
            break; // the older units wait for the next frame
        }
        *pool.color = unit_color(u, minAlpha);
        xMat4x3& m = *pool.mat;
        if (cfg.flags & FLAG_ORIENT_CAMERA)
        {
            m = xMat4x3{};
            if (haveCam)
            {
                m.right = camRot.right;
                m.up = camRot.up;
                m.at = camRot.at;
            }
            else
            {
                m.right = xVec3{1, 0, 0};
                m.up = xVec3{0, 1, 0};
                m.at = xVec3{0, 0, 1};
            }
            m.right *= s * u.mat.right.x;
            m.up *= s * u.mat.right.y;
            m.at *= s * u.mat.right.z;
            m.pos = u.mat.pos;
        }
        else
        {
            m = u.mat;
            m.right *= s;
            m.up *= s;
            m.at *= s;
        }
        unit_uv(u, pool.uv);
        rendered++;
    }
    pool.flush();
    if (expired)
    {
        units.erase(it, end);
    }
}
