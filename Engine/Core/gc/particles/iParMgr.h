#ifndef IPARMGR_H
#define IPARMGR_H

// The console layer of the particles: the manager's start-up and
// per-frame hooks, and the immediate-mode renderers of the particle
// systems' render types. A renderer takes (the owning xParSys, its group),
// writes the group's live particles into the shared immediate render
// buffer (gRenderBuffer), draws the buffer whenever it fills and once more
// at the end, so that it always leaves the buffer empty. Sprite systems are
// normally drawn through particle tanks instead; no pass calls these
// unless a development switch asks for it.

#include "xMath3.h"
#include "xTypes.h"

struct xPar;
struct xParCmdTex;
struct xParGroup;

// Builds the colour table (entry i = i / 255) the first time.
void iParMgrInit();
// The particle layer's reports and trace lines, on the development console.
void iParMgrReport(const char* fmt, ...) __attribute__((format(printf, 1, 2)));
// Nothing to do per frame on this platform.
void iParMgrUpdate(f32 dt);
// The colour table's entry for a byte value.
f32 iParMgrColor(u8 v);

// With m null: copies the current camera's frame matrix into the render
// buffer (when there is a current camera; else reports "m" and keeps the
// old one); else copies m. Then the negated right and up axes.
void iRenderSetCameraViewMatrix(xMat4x3* m);
// Draws what the buffer holds (when it holds vertices) and empties it.
void iRenderFlush();
// Transforms the vertices in world space and draws them as a triangle
// list, indexed when indexCount is not 0. type and size are not used.
void iRenderTrianglesImmediate(int type, int size, void* vertices, int vertexCount, unsigned short* indices,
                               int indexCount);
// One particle's quad along its velocity, or flat and turned about the
// vertical by its first rotation byte; each flushes first when the quad
// would not fit.
void iRenderPushQuadStreak(xPar* p, xParCmdTex* tex);
void iRenderPushFlat(xPar* p, xParCmdTex* tex);

void iParMgrRenderParSys_Sprite(void* data, xParGroup* g);
void iParMgrRenderParSys_Streak(void* data, xParGroup* g);
void iParMgrRenderParSys_Flat(void* data, xParGroup* g);
void iParMgrRenderParSys_Static(void* data, xParGroup* g);
void iParMgrRenderParSys_Ground(void* data, xParGroup* g);
void iParMgrRenderParSys_QuadStreak(void* data, xParGroup* g);
void iParMgrRenderParSys_InvStreak(void* data, xParGroup* g);

// Tests and benchmarks: called with what each flush is about to draw
// (null for none).
typedef void (*iRenderFlushObserver)(const void* vertices, int vertexCount, const unsigned short* indices,
                                     int indexCount);
void iRenderSetFlushObserver(iRenderFlushObserver fn);

#endif
