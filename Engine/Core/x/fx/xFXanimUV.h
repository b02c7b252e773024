#ifndef XFXANIMUV_H
#define XFXANIMUV_H

// UV animation of models. One current set of single-pass values
// (translation, scale, angle in radians) and one of second-pass values and
// texture become two texture matrices that every animated material shares;
// the entity pipeline sets the values and calls xFXanimUVAtomicSetup right
// before each model is drawn, so each model draws with its own.

#include "xTypes.h"

struct RpAtomic;
struct RwTexture;
struct xVec3;
struct RwMatrixTag;
typedef RwMatrixTag RwMatrix;

// Translation and scale take x and y only.
void xFXanimUVSetTranslation(const xVec3* trans);
void xFXanimUVSetScale(const xVec3* scale);
void xFXanimUVSetAngle(f32 angle);
void xFXanimUV2PSetTranslation(const xVec3* trans);
void xFXanimUV2PSetScale(const xVec3* scale);
void xFXanimUV2PSetAngle(f32 angle);
void xFXanimUV2PSetTexture(RwTexture* texture);
RwTexture* xFXanimUV2PGetTexture();
// Points every material of the atomic at the shared matrices: the atomic,
// or null when a material lacks the effect the kind of animation needs
// (that material and the later ones are left as they were).
RpAtomic* xFXanimUVAtomicSetup(RpAtomic* atomic, bool twoPasses);
// Start-up; whether the module's own render pipeline exists: false, as
// models animate through the material-effects pipeline.
bool xFXanimUVCreate();
// The shared matrices: [0] single pass, [1] second pass.
const RwMatrix* xFXanimUVMatrices();
// Values back to their defaults and the once-per-run report re-armed
// (tests).
void xFXanimUVReset();

#endif
