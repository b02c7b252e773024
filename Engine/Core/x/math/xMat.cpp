/*
 * Builds, combines and applies transforms stored as three rows, right, up and at, plus a position
 * in the 4x3 form. Vectors multiply from the left, so xMat3x3RMulVec is the base of the products:
 * xMat3x3Mul sends each row of a through b, and the 4x3 products run the 3x3 ones and handle
 * position separately. Many functions copy inputs first so that output and input may be the same
 * object; edits must keep those copies ahead of the first write.
 */
#include "xMat.h"

#include "xDebug.h"
#include "xMath.h"

void xMat3x3Identity(xMat3x3* m)
{
    *m = g_I3;
}

void xMat3x3Init(xMat3x3* m, const xVec3* right, const xVec3* up, const xVec3* at)
{
    m->right = *right;
    m->up = *up;
    m->at = *at;
    m->flags = 0;
}

void xMat3x3ScaleC(xMat3x3* m, f32 sx, f32 sy, f32 sz)
{
    xVec3Init(&m->right, sx, 0.0f, 0.0f);
    xVec3Init(&m->up, 0.0f, sy, 0.0f);
    xVec3Init(&m->at, 0.0f, 0.0f, sz);
    m->flags = 0;
}

// Scaling the rows equals the scale matrix times m, so the scale acts along the local axes, before
// the rotation.
void xMat3x3MulScaleC(xMat3x3* o, const xMat3x3* m, f32 sx, f32 sy, f32 sz)
{
    xASSERT((o != 0) && (m != 0));
    if (!o || !m)
    {
        return;
    }
    xVec3SMul(&o->right, &m->right, sx);
    xVec3SMul(&o->up, &m->up, sy);
    xVec3SMul(&o->at, &m->at, sz);
    o->flags = 0;
}

void xMat3x3MulScale(xMat3x3* o, const xMat3x3* m, const xVec3* s)
{
    xASSERT((o != 0) && (m != 0) && (s != 0));
    if (!o || !m || !s)
    {
        return;
    }
    xMat3x3MulScaleC(o, m, s->x, s->y, s->z);
}

void xMat3x3GetScale(const xMat3x3* m, xVec3* o)
{
    o->x = xVec3Length(&m->right);
    o->y = xVec3Length(&m->up);
    o->z = xVec3Length(&m->at);
}

f32 xMat3x3NormalError(const xMat3x3* m)
{
    const f32 r = xVec3Length2(&m->right);
    const f32 u = xVec3Length2(&m->up);
    const f32 a = xVec3Length2(&m->at);
    return r * r + u * u + a * a - 3.0f;
}

void xMat3x3Normalize(xMat3x3* o, const xMat3x3* m)
{
    xVec3Normalize(&o->right, &m->right);
    xVec3Normalize(&o->up, &m->up);
    xVec3Normalize(&o->at, &m->at);
    o->flags = 0;
}

void xMat3x3Transpose(xMat3x3* o, const xMat3x3* m)
{
    // In place, pairs across the diagonal are swapped through t, since the row writes below would
    // overwrite elements still to be read.
    if (o == m)
    {
        f32 t = o->right.y;
        o->right.y = o->up.x;
        o->up.x = t;
        t = o->right.z;
        o->right.z = o->at.x;
        o->at.x = t;
        t = o->up.z;
        o->up.z = o->at.y;
        o->at.y = t;
        return;
    }
    xVec3Init(&o->right, m->right.x, m->up.x, m->at.x);
    xVec3Init(&o->up, m->right.y, m->up.y, m->at.y);
    xVec3Init(&o->at, m->right.z, m->up.z, m->at.z);
    o->flags = 0;
}

void xMat3x3RMulVec(xVec3* o, const xMat3x3* m, const xVec3* v)
{
    const f32 x = v->x;
    const f32 y = v->y;
    const f32 z = v->z;
    o->x = x * m->right.x + y * m->up.x + z * m->at.x;
    o->y = x * m->right.y + y * m->up.y + z * m->at.y;
    o->z = x * m->right.z + y * m->up.z + z * m->at.z;
}

void xMat3x3LMulVec(xVec3* o, const xMat3x3* m, const xVec3* v)
{
    const xVec3 in = *v;
    o->x = xVec3Dot(&m->right, &in);
    o->y = xVec3Dot(&m->up, &in);
    o->z = xVec3Dot(&m->at, &in);
}

void xMat3x3Mul(xMat3x3* o, const xMat3x3* a, const xMat3x3* b)
{
    // The product is built in t because o may be a or b, and b is read until the last row.
    xMat3x3 t;
    xMat3x3RMulVec(&t.right, b, &a->right);
    xMat3x3RMulVec(&t.up, b, &a->up);
    xMat3x3RMulVec(&t.at, b, &a->at);
    o->right = t.right;
    o->up = t.up;
    o->at = t.at;
    o->flags = 0;
}

void xMat3x3Tolocal(xVec3* o, const xMat3x3* m, const xVec3* v)
{
    xMat3x3LMulVec(o, m, v);
    // With a row of length s the dot product carries s twice, so the squared length divides it
    // out. For right (2, 0, 0), local x 3 is world 6, the dot gives 12, and 12 / 4 is 3. No row
    // may have zero length.
    o->x /= xVec3Length2(&m->right);
    o->y /= xVec3Length2(&m->up);
    o->z /= xVec3Length2(&m->at);
}

// The rows are RotZ(roll) * RotX(pitch) * RotY(yaw) multiplied out. xMat3x3GetEuler reads single
// elements of this layout, so the two must change together.
void xMat3x3Euler(xMat3x3* m, f32 yaw, f32 pitch, f32 roll)
{
    const f32 sa = isin(yaw);
    const f32 ca = icos(yaw);
    const f32 sb = isin(pitch);
    const f32 cb = icos(pitch);
    const f32 sr = isin(roll);
    const f32 cr = icos(roll);
    xVec3Init(&m->right, ca * cr + sa * sb * sr, cb * sr, -sa * cr + ca * sb * sr);
    xVec3Init(&m->up, sa * sb * cr - ca * sr, cb * cr, sa * sr + ca * sb * cr);
    xVec3Init(&m->at, sa * cb, -sb, ca * cb);
    m->flags = 0;
}

void xMat3x3Euler(xMat3x3* m, const xVec3* ypr)
{
    xMat3x3Euler(m, ypr->x, ypr->y, ypr->z);
}

void xMat3x3GetEuler(const xMat3x3* m, xVec3* o)
{
    xMATH_VALIDATE(m->at.y >= -1);
    xMATH_VALIDATE(m->at.y <= 1);

    const f32 pitch = -xasin(m->at.y);
    f32 yaw;
    f32 roll;
    // Between the poles at.x and at.z share the factor cos(pitch), as do right.y and up.y, so it
    // cancels inside xatan2. At a pole that factor is zero and only a combination of yaw and roll
    // can be recovered, so roll is set to 0 there.
    if (pitch > -xHALFPI && pitch < xHALFPI)
    {
        yaw = xatan2(m->at.x, m->at.z);
        roll = xatan2(m->right.y, m->up.y);
    }
    else if (pitch <= -xHALFPI)
    {
        // Straight up: roll folds into yaw.
        yaw = xatan2(-m->up.x, m->right.x);
        roll = 0.0f;
    }
    else
    {
        yaw = -xatan2(-m->up.x, m->right.x);
        roll = 0.0f;
    }
    xVec3Init(o, yaw, pitch, roll);
}

void xMat3x3RotX(xMat3x3* m, f32 a)
{
    const f32 co = icos(a);
    const f32 si = isin(a);
    xVec3Init(&m->right, 1.0f, 0.0f, 0.0f);
    xVec3Init(&m->up, 0.0f, co, si);
    xVec3Init(&m->at, 0.0f, -si, co);
    m->flags = 0;
}

void xMat3x3RotY(xMat3x3* m, f32 a)
{
    const f32 co = icos(a);
    const f32 si = isin(a);
    xVec3Init(&m->right, co, 0.0f, -si);
    xVec3Init(&m->up, 0.0f, 1.0f, 0.0f);
    xVec3Init(&m->at, si, 0.0f, co);
    m->flags = 0;
}

void xMat3x3RotZ(xMat3x3* m, f32 a)
{
    const f32 co = icos(a);
    const f32 si = isin(a);
    xVec3Init(&m->right, co, si, 0.0f);
    xVec3Init(&m->up, -si, co, 0.0f);
    xVec3Init(&m->at, 0.0f, 0.0f, 1.0f);
    m->flags = 0;
}

void xMat3x3RotC(xMat3x3* m, f32 _x, f32 _y, f32 _z, f32 a)
{
    // The assertion prints its condition as written here.
    // clang-format off
    xASSERT(xsqrt( _x * _x + _y *_y + _z * _z ) > 0.995f);
    // clang-format on
    if (a == 0.0f)
    {
        xMat3x3Identity(m);
        return;
    }
    const f32 co = icos(a);
    const f32 si = isin(a);
    const f32 t = 1.0f - co;
    // Rodrigues formula written as rows. With axis (0, 1, 0) it reduces to right (co, 0, -si) and
    // at (si, 0, co), the same as xMat3x3RotY. The axis is not normalised here.
    xVec3Init(&m->right, t * _x * _x + co, t * _x * _y + si * _z, t * _x * _z - si * _y);
    xVec3Init(&m->up, t * _x * _y - si * _z, t * _y * _y + co, t * _y * _z + si * _x);
    xVec3Init(&m->at, t * _x * _z + si * _y, t * _y * _z - si * _x, t * _z * _z + co);
    m->flags = 0;
}

void xMat3x3Rot(xMat3x3* m, const xVec3* axis, f32 a)
{
    xMat3x3RotC(m, axis->x, axis->y, axis->z, a);
}

// Equals xMat3x3RotX(a) times m: the turn comes first, about m's own right axis, so only up and at
// mix. Both are copied because o may be m.
void xMat3x3LMulRotX(xMat3x3* o, const xMat3x3* m, f32 a)
{
    const f32 co = icos(a);
    const f32 si = isin(a);
    const xVec3 up = m->up;
    const xVec3 at = m->at;
    o->right = m->right;
    xVec3Init(&o->up, co * up.x + si * at.x, co * up.y + si * at.y, co * up.z + si * at.z);
    xVec3Init(&o->at, -si * up.x + co * at.x, -si * up.y + co * at.y, -si * up.z + co * at.z);
    o->flags = 0;
}

void xMat3x3LMulRotY(xMat3x3* o, const xMat3x3* m, f32 a)
{
    const f32 co = icos(a);
    const f32 si = isin(a);
    const xVec3 right = m->right;
    const xVec3 at = m->at;
    o->up = m->up;
    xVec3Init(&o->right, co * right.x - si * at.x, co * right.y - si * at.y, co * right.z - si * at.z);
    xVec3Init(&o->at, si * right.x + co * at.x, si * right.y + co * at.y, si * right.z + co * at.z);
    o->flags = 0;
}

// Equals m times xMat3x3RotY(a): the turn comes after m, about the world y axis, so each row keeps
// its y.
void xMat3x3RMulRotY(xMat3x3* o, const xMat3x3* m, f32 a)
{
    const f32 co = icos(a);
    const f32 si = isin(a);
    const xVec3* rows_in[3] = {&m->right, &m->up, &m->at};
    xVec3* rows_out[3] = {&o->right, &o->up, &o->at};
    for (int i = 0; i < 3; i++)
    {
        const xVec3 r = *rows_in[i];
        xVec3Init(rows_out[i], r.x * co + r.z * si, r.y, -r.x * si + r.z * co);
    }
    o->flags = 0;
}

f32 xMat3x3LookVec(xMat3x3* m, const xVec3* d)
{
    xASSERT(m);
    xASSERT(d);
    if (!m || !d)
    {
        return 0.0f;
    }
    // d may point at a row of m, which the next call overwrites, and dir is read again further
    // down.
    const xVec3 dir = *d;
    const f32 len = xVec3Normalize(&m->at, &dir);
    xVec3Inv(m->at);

    if (xabs(1.0f + m->at.y) < 0.00001f)
    {
        // Looking straight up.
        xVec3Init(&m->right, 1.0f, 0.0f, 0.0f);
        xVec3Init(&m->up, 0.0f, 0.0f, 1.0f);
        xVec3Init(&m->at, 0.0f, -1.0f, 0.0f);
        m->flags = 0;
    }
    else if (xabs(1.0f - m->at.y) < 0.00001f)
    {
        // Looking straight down.
        xVec3Init(&m->right, -1.0f, 0.0f, 0.0f);
        xVec3Init(&m->up, 0.0f, 0.0f, -1.0f);
        xVec3Init(&m->at, 0.0f, 1.0f, 0.0f);
        m->flags = 0;
    }
    else if (xabs(dir.z) < 0.00001f && xabs(dir.x) < 0.00001f)
    {
        xMat3x3Identity(m);
    }
    else
    {
        // flat is world up (0, 1, 0) crossed with at, so right starts out horizontal. For d (0, 0,
        // -1), at is (0, 0, 1), right (1, 0, 0) and up (0, 1, 0). The last cross product squares
        // right against the two finished rows.
        xVec3 flat = {m->at.z, 0.0f, -m->at.x};
        xVec3Normalize(&m->right, &flat);
        xVec3Cross(&m->up, &m->at, &m->right);
        xVec3Cross(&m->right, &m->up, &m->at);
        m->flags = 0;
    }
    return len;
}

static inline void snap_element(f32& v)
{
    if (xabs(v) < 0.00001f)
    {
        v = 0.0f;
    }
    else if (xabs(v - 1.0f) < 0.00001f)
    {
        v = 1.0f;
    }
}

f32 xMat3x3LookVec2(xMat3x3* m, const xVec3* d)
{
    const f32 len = xMat3x3LookVec(m, d);
    xVec3* rows[3] = {&m->right, &m->up, &m->at};
    for (xVec3* r : rows)
    {
        snap_element(r->x);
        snap_element(r->y);
        snap_element(r->z);
    }
    return len;
}

// Shared start of LookVec4 and LookVec5: at along (x, y, z); handles the
// degenerate and parallel cases. Returns true when m is complete.
static bool look_vec_start(xMat3x3* m, f32 x, f32 y, f32 z, const xVec3* ref, f32* len)
{
    const f32 len2 = x * x + y * y + z * z;
    if (len2 < 0.0001f * 0.0001f)
    {
        xMat3x3Identity(m);
        *len = 0.0f;
        return true;
    }
    *len = xsqrt(len2);
    const f32 inv = 1.0f / *len;
    xVec3Init(&m->at, x * inv, y * inv, z * inv);
    // ref needs unit length for this test to measure the angle. When it is nearly parallel to at,
    // the cross products in the callers would be close to zero.
    if (xabs(xVec3Dot(&m->at, ref)) > 0.99999f)
    {
        if (xabs(m->at.y) > 0.99999f)
        {
            xVec3Init(&m->right, 0.0f, m->at.z, -m->at.y);
        }
        else
        {
            xVec3Init(&m->right, -m->at.z, 0.0f, m->at.x);
        }
        xVec3Normalize(&m->right, &m->right);
        xVec3Cross(&m->up, &m->right, &m->at);
        return true;
    }
    return false;
}

f32 xMat3x3LookVec4(xMat3x3* m, f32 x, f32 y, f32 z, const xVec3* ref)
{
    f32 len;
    if (look_vec_start(m, x, y, z, ref, &len))
    {
        return len;
    }
    // up is made perpendicular to ref, so ref ends up along right: at (0, 0, 1) and ref (0, 1, 0)
    // give up (-1, 0, 0) and right (0, 1, 0).
    xVec3Cross(&m->up, &m->at, ref);
    xVec3Normalize(&m->up, &m->up);
    xVec3Cross(&m->right, &m->up, &m->at);
    return len;
}

f32 xMat3x3LookVec5(xMat3x3* m, f32 x, f32 y, f32 z, const xVec3* ref)
{
    f32 len;
    if (look_vec_start(m, x, y, z, ref, &len))
    {
        return len;
    }
    // Here ref decides up instead: at (0, 0, 1) with ref (0, 1, 0) gives right (1, 0, 0) and up
    // (0, 1, 0).
    xVec3Cross(&m->right, ref, &m->at);
    xVec3Normalize(&m->right, &m->right);
    xVec3Cross(&m->up, &m->at, &m->right);
    return len;
}

f32 xMat3x3LookAt(xMat3x3* m, const xVec3* from, const xVec3* to)
{
    xVec3 d;
    xVec3Sub(&d, to, from);
    return xMat3x3LookVec(m, &d);
}

void xMat4x3ToWorld(xVec3* o, const xMat4x3* m, const xVec3* p)
{
    xMat3x3RMulVec(o, m, p);
    xVec3AddTo(o, &m->pos);
}

void xMat4x3ToLocal(xVec3* o, const xMat4x3* m, const xVec3* p)
{
    xVec3 d;
    xVec3Sub(&d, p, &m->pos);
    xMat3x3Tolocal(o, m, &d);
}

void xMat4x3Mul(xMat4x3* o, const xMat4x3* a, const xMat4x3* b)
{
    xVec3 pos;
    // The position of a has to go through b before xMat3x3Mul writes o, which may be a or b.
    xMat4x3ToWorld(&pos, b, &a->pos);
    xMat3x3Mul(o, a, b);
    o->pos = pos;
}

void xMat4x3RMul3x3(xMat4x3* o, const xMat3x3* r, const xMat4x3* m)
{
    xMat3x3Mul(o, r, m);
    if (o != m)
    {
        o->pos = m->pos;
    }
}

void xMat4x3OrthoInv(xMat4x3* o, const xMat4x3* m)
{
    const xVec3 pos = m->pos;
    xMat3x3Transpose(o, m);
    o->flags = 0;
    // Solving w = p * R + pos for p gives (w - pos) times the transpose, so the new position is
    // the old one through the transpose, negated.
    xMat3x3RMulVec(&o->pos, o, &pos);
    xVec3Inv(o->pos);
}

void xMat4x3Rot(xMat4x3* m, const xVec3* axis, f32 a, const xVec3* centre)
{
    const xVec3 c = *centre;
    xMat3x3Rot(m, axis, a);
    xVec3 turned;
    xMat3x3RMulVec(&turned, m, &c);
    // Taking pos as c minus the turned c keeps the centre fixed. For a half turn about y with
    // centre (1, 0, 0), turned is (-1, 0, 0), pos is (2, 0, 0), and the centre's x maps to -1 + 2
    // = 1.
    xVec3Sub(&m->pos, &c, &turned);
}

void xMat4x3RotY(xMat4x3* m, f32 a)
{
    xMat3x3RotY(m, a);
    xVec3Init(&m->pos, 0.0f, 0.0f, 0.0f);
}

void xMat4x3MoveLocalRight(xMat4x3* m, f32 d)
{
    xVec3AddScaled(&m->pos, &m->right, d);
}

void xMat4x3MoveLocalUp(xMat4x3* m, f32 d)
{
    xVec3AddScaled(&m->pos, &m->up, d);
}

void xMat4x3MoveLocalAt(xMat4x3* m, f32 d)
{
    xVec3AddScaled(&m->pos, &m->at, d);
}

void xMat4x3MoveWorldRight(xMat4x3* m, f32 d)
{
    m->pos.x += d;
}

void xMat4x3MoveWorldUp(xMat4x3* m, f32 d)
{
    m->pos.y += d;
}

void xMat4x3MoveWorldAt(xMat4x3* m, f32 d)
{
    m->pos.z += d;
}

void xVec3RotateOnAxis(xVec3* o, const xVec3* v, const xVec3* n, f32 a)
{
    const f32 co = icos(a);
    const f32 si = isin(a);
    const xVec3 in = *v;
    xVec3 nxv;
    xVec3Cross(&nxv, n, &in);
    // k restores the part of v along n, which the turn must leave alone. A v parallel to n has a
    // zero nxv and comes back unchanged.
    const f32 k = xVec3Dot(n, &in) * (1.0f - co);
    o->x = in.x * co + nxv.x * si + n->x * k;
    o->y = in.y * co + nxv.y * si + n->y * k;
    o->z = in.z * co + nxv.z * si + n->z * k;
}

s32 xVec3Rotate(xMat3x3* m, const xVec3* a, const xVec3* b, f32 max)
{
    // Both vectors must have unit length, which makes d the cosine of the angle between them. The
    // limit 0.9999 is the cosine of about 0.014 radians.
    const f32 d = xVec3Dot(a, b);
    if (d >= 0.9999f)
    {
        return 1;
    }
    xVec3 axis;
    xVec3Cross(&axis, a, b);
    xVec3Normalize(&axis, &axis);
    f32 angle = xacos(d);
    // With a (0, 0, 1), b (1, 0, 0) and max 0.5, the axis is (0, 1, 0) and the angle 1.5708 is cut
    // to 0.5.
    if (angle > max)
    {
        angle = max;
    }
    xMat3x3Rot(m, &axis, angle);
    return 0;
}
