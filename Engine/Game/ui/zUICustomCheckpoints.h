#ifndef ZUICUSTOMCHECKPOINTS_H
#define ZUICUSTOMCHECKPOINTS_H

// The checkpoint row: in place of its element's own drawing, one icon per
// checkpoint of the scene (at most 8) across the element, each an eighth
// of its width: a hit checkpoint's icon full height, the others' in the
// element's lower 40 %. The icon texture is the one the element asset's
// custom widget names.

#include "RwIm2D.h"
#include "zUICustom.h"

struct RwTexture;

class zUICustomCheckpoints : public zUICustom
{
public:
    static constexpr u32 MAX_ICONS = 8;

    explicit zUICustomCheckpoints(zUI* ui) : zUICustom(ui) {}
    void Reset() override;
    bool PreRender() const override;
    void AddTweaks(const char* path) override;

    // The icons' quads (four corners each, around the quad from its top
    // left) in frame-buffer pixels; returns the number of quads.
    u32 BuildQuads(rwGameCube2DVertex* out, u32 maxQuads) const;

    RwTexture* texture = nullptr;
};

#endif
