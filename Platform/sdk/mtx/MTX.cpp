/*
 * Fills caller-owned float matrices in place; the scale and translation builders start from the
 * identity and overwrite three entries.
 */
#include "MTX.h"

#include <cstring>

void C_MTXOrtho(Mtx44 m, f32 t, f32 b, f32 l, f32 r, f32 n, f32 f)
{
    // Opposite bounds must differ, or these divisions have a zero divisor.
    const f32 rl = 1.0f / (r - l);
    const f32 tb = 1.0f / (t - b);
    const f32 fn = 1.0f / (f - n);
    m[0][0] = 2.0f * rl;
    m[0][1] = 0.0f;
    m[0][2] = 0.0f;
    m[0][3] = -(r + l) * rl;
    m[1][0] = 0.0f;
    m[1][1] = 2.0f * tb;
    m[1][2] = 0.0f;
    m[1][3] = -(t + b) * tb;
    m[2][0] = 0.0f;
    m[2][1] = 0.0f;
    m[2][2] = -fn;
    // With n = 1 and f = 11, z = -1 gives 0.1 - 1.1 = -1.
    m[2][3] = -f * fn;
    m[3][0] = 0.0f;
    m[3][1] = 0.0f;
    m[3][2] = 0.0f;
    m[3][3] = 1.0f;
}

void C_MTXIdentity(Mtx m)
{
    for (int r = 0; r < 3; r++)
    {
        for (int c = 0; c < 4; c++)
        {
            m[r][c] = (r == c) ? 1.0f : 0.0f;
        }
    }
}

void C_MTXCopy(const Mtx src, Mtx dst)
{
    if (src != dst)
    {
        // sizeof(dst) would be a pointer's size, since array parameters decay.
        std::memcpy(dst, src, sizeof(Mtx));
    }
}

void C_MTXConcat(const Mtx a, const Mtx b, Mtx ab)
{
    Mtx t;
    for (int r = 0; r < 3; r++)
    {
        for (int c = 0; c < 4; c++)
        {
            f32 v = a[r][0] * b[0][c] + a[r][1] * b[1][c] + a[r][2] * b[2][c];
            if (c == 3)
            {
                // b's implied fourth row is 0 0 0 1, so a's translation enters only here.
                v += a[r][3];
            }
            t[r][c] = v;
        }
    }
    // Written last because ab may alias an input still being read.
    std::memcpy(ab, t, sizeof(Mtx));
}

void C_MTXScale(Mtx m, f32 xS, f32 yS, f32 zS)
{
    C_MTXIdentity(m);
    m[0][0] = xS;
    m[1][1] = yS;
    m[2][2] = zS;
}

void C_MTXTrans(Mtx m, f32 xT, f32 yT, f32 zT)
{
    C_MTXIdentity(m);
    m[0][3] = xT;
    m[1][3] = yT;
    m[2][3] = zT;
}
