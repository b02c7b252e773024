#ifndef DEMODISCSLAMSHOTS_H
#define DEMODISCSLAMSHOTS_H

// Pieces shared by the whole-program runs that watch a place of the
// picture between captures (the ground slam's ring, a generator's faces):
// where the child's camera projects a world point, the shot lines it
// prints for the parent, and how many pixels of a patch two captures
// differ in.

#include "DemoDiscCapture.h"
#include "RwCamera.h"
#include "RwMatrix.h"
#include "iCamera.h"
#include "xMath3.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

// Where a world point lands on the picture as the current camera projects
// it: fractions of the width and height from the top left; false behind
// the camera.
inline bool DemoProjectPoint(const xVec3& p, double& col, double& row)
{
    RwCamera* cam = globalCamera;
    if (cam == nullptr)
    {
        return false;
    }
    const RwV3d w{p.x, p.y, p.z};
    RwV3d v;
    RwV3dTransformPoints(&v, &w, 1, RwCameraGetViewMatrix(cam));
    if (v.z <= 0.0f)
    {
        return false;
    }
    col = double(v.x / v.z);
    row = double(v.y / v.z);
    return true;
}

// A capture of a slam run: the ring's two sides and a patch of wall, as
// fractions of the picture ("shot N WHAT update U left C R right C R wall
// C R", printed by the child).
struct DemoRingShot
{
    std::string what;
    int update = 0;
    double lc = -1, lr = -1, rc = -1, rr = -1, wc = -1, wr = -1;
};

inline void DemoPrintRingShot(int n, const char* what, int update, const DemoRingShot& s)
{
    std::printf("shot %d %s update %d left %.4f %.4f right %.4f %.4f wall %.4f %.4f\n", n, what, update, s.lc, s.lr,
                s.rc, s.rr, s.wc, s.wr);
}

inline std::vector<DemoRingShot> DemoRingShots(const std::string& out)
{
    std::vector<DemoRingShot> shots;
    std::istringstream in(out);
    std::string line;
    while (std::getline(in, line))
    {
        int n = 0;
        char what[16] = {};
        DemoRingShot s;
        if (std::sscanf(line.c_str(), "shot %d %15s update %d left %lf %lf right %lf %lf wall %lf %lf", &n, what,
                        &s.update, &s.lc, &s.lr, &s.rc, &s.rr, &s.wc, &s.wr) == 9)
        {
            s.what = what;
            shots.push_back(s);
        }
    }
    return shots;
}

// Pixels of a box of (2 half + 1) square around (col, row) (fractions of
// the picture) that differ by more than 16 in a channel between two
// captures.
inline u32 DemoChangedPixels(const DemoCapture& a, const DemoCapture& b, double col, double row, int half)
{
    const int cx = int(col * a.width), cy = int(row * a.height);
    u32 n = 0;
    for (int y = std::max(cy - half, 0); y <= std::min(cy + half, int(a.height) - 1); y++)
    {
        for (int x = std::max(cx - half, 0); x <= std::min(cx + half, int(a.width) - 1); x++)
        {
            const unsigned p = a.Pixel(u32(x), u32(y)), q = b.Pixel(u32(x), u32(y));
            for (int s = 0; s < 24; s += 8)
            {
                if (std::abs(int((p >> s) & 0xFF) - int((q >> s) & 0xFF)) > 16)
                {
                    n++;
                    break;
                }
            }
        }
    }
    return n;
}

#endif
