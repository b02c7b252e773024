#ifndef XPTANKPOOL_H
#define XPTANKPOOL_H

// The particle tank pool: every sprite tank of a scene, created at scene
// enter and grouped by vertex layout, lent out one 80-particle block at a
// time to whatever wants to draw sprites this frame, and drawn once a
// frame (sorted by draw order, blends and texture) by xPTankPoolRender,
// which takes every block back. A block keeps its texture and blends
// across frames, so a borrower that draws with the same state every frame
// gets the same tank back with nothing to change.
//
// A borrower fills `rs` (and `order_group`, `order_index` with
// FLAG_ORDERED), calls reset(), then for each particle next() until
// valid() is false, writes every array of the slot, and flush() at the
// end. A written particle counts as drawn.

#include "xColor.h"
#include "xMath3.h"
#include "xTypes.h"
#include "xVec2.h"
#include "xVec3.h"

struct RpAtomic;
struct RwTexture;

enum ptank_group_type
{
    PGT_COLOR_MAT,
    PGT_COLOR_MAT_UV2,
    PGT_POS_COLOR_SIZE,
    PGT_POS_COLOR_SIZE_UV2,
    PGT_POS_COLOR_SIZE_ROT,
    PGT_POS_COLOR_SIZE_ROT_UV2,
    MAX_PGT
};

struct ptank_pool
{
    enum
    {
        FLAG_NOZTEST = 1, // drawn without the depth test
        FLAG_ZWRITE = 2,  // drawn with depth writes
        FLAG_ORDERED = 4, // takes the borrower's draw order (else order 0)
        FLAG_BRIGHT = 8   // drawn into the glow mask
    };
    static constexpr unsigned long BLOCK_SIZE = 80;

    struct render_state
    {
        RwTexture* texture;
        u32 src_blend; // 3-D kit blend functions 1..11
        u32 dst_blend;
        int flags;
    };

    render_state rs;
    u32 order_group;
    s32 order_index;
    unsigned long used; // particles written into the block, counting the current one
    RpAtomic* ptank;

    void reset()
    {
        ptank = nullptr;
        used = 0xFFFF;
    }
    bool valid() const { return ptank != nullptr; }
    void grab_block(ptank_group_type type);
    void unlock_block();
    void flush()
    {
        if (valid())
        {
            unlock_block();
        }
    }
};

struct ptank_pool__color_mat : ptank_pool
{
    xColor_tag* color;
    xMat4x3* mat;
    s32 stride_color, stride_mat;

    void lock_block();
    void next();
};

struct ptank_pool__color_mat_uv2 : ptank_pool
{
    xColor_tag* color;
    xMat4x3* mat;
    xVec2* uv; // two a particle: top-left, bottom-right
    s32 stride_color, stride_mat, stride_uv;

    void lock_block();
    void next();
};

struct ptank_pool__pos_color_size : ptank_pool
{
    xVec3* pos;
    xColor_tag* color;
    xVec2* size; // width, height
    s32 stride_pos, stride_color, stride_size;

    void lock_block();
    void next();
};

struct ptank_pool__pos_color_size_uv2 : ptank_pool
{
    xVec3* pos;
    xColor_tag* color;
    xVec2* size;
    xVec2* uv;
    s32 stride_pos, stride_color, stride_size, stride_uv;

    void lock_block();
    void next();
};

struct ptank_pool__pos_color_size_rot : ptank_pool
{
    xVec3* pos;
    xColor_tag* color;
    xVec2* size;
    f32* rot; // radians
    s32 stride_pos, stride_color, stride_size, stride_rot;

    void lock_block();
    void next();
    void SetRot(f32 newRot);
};

struct ptank_pool__pos_color_size_rot_uv2 : ptank_pool
{
    xVec3* pos;
    xColor_tag* color;
    xVec2* size;
    xVec2* uv;
    f32* rot;
    s32 stride_pos, stride_color, stride_size, stride_rot, stride_uv;

    void lock_block();
    void next();
    void SetRot(f32 newRot);
};

// Scene hooks.
void xPTankPoolSceneEnter();
void xPTankPoolSceneExit();
void xPTankPoolRender();

// Inspection for tests and the tweak menu: tanks created and blocks
// grabbed this frame in a group, last frame's blocks, and the group's
// block count for the current scene.
s32 xPTankPoolGroupSize(ptank_group_type type);
s32 xPTankPoolGroupUsed(ptank_group_type type);
s32 xPTankPoolGroupMaxSize(ptank_group_type type);
s32 xPTankPoolBlocksUsed(ptank_group_type type);
bool xPTankPoolInited();

#endif
