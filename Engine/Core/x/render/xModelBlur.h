#ifndef XMODELBLUR_H
#define XMODELBLUR_H

// Model blur: a motion trail behind a moving model instance. The owner
// reports the model's position every frame; the recent path is kept as a
// ring of nodes, cards are placed along it at a fixed spacing with an alpha
// falling with age, the model is rendered once a frame into a 128 x 128
// camera texture and that image is drawn again at every card. At most six
// trails run at once.

#include "xDraw.h"
#include "xTypes.h"
#include "xVec3.h"

struct xModelInstance;

struct xModelBlur
{
    enum
    {
        FLAG_KEEP_ALIVE = 0x02, // the activity lives on while its lifetime is 0
        FLAG_NO_RENDER = 0x04,
        FLAG_NO_UPDATE = 0x08,
        FLAG_ADDITIVE = 0x10 // cards are added (source alpha, one), else alpha-blended
    };
    static constexpr s32 MAX_ACTIVE = 6;
    static constexpr s32 MAX_NODES = 32;
    static constexpr s32 MAX_CARDS = 32;
    static constexpr s32 TEXTURE_SIZE = 128;

    // Owned by the caller and referenced by the running trail.
    struct config_data
    {
        s32 flags;
        f32 radius; // half the side of the captured screen square, world units
        f32 color_red, color_green, color_blue;
        f32 color_alpha;
        f32 card_dist; // card spacing and smallest node spacing, world units
        f32 zbias;
        s32 max_card_renders; // at most 32
    };

    struct path_node
    {
        u8 just_added;
        f32 age;
        xVec3 center;
    };

    struct blur_card
    {
        f32 alpha;
        xVec3 center;
    };

    // A value that glides to a target.
    struct interpolator
    {
        f32 current, start, end, t, trate;
        void reset(f32 v);
        void go(f32 v, f32 time);
        void update(f32 dt);
    };

    struct activity_data
    {
        s32 index;
        xModelBlur* owner; // null: a free record
        const config_data* cfg;
        xModelInstance* model;
        xVec3 position;
        path_node path[MAX_NODES];
        blur_card cards[MAX_CARDS];
        s32 path_head;
        s32 path_size;
        s32 card_count;
        interpolator lifetime;
        interpolator alpha;

        // Node k of the path, 0 the newest.
        path_node& node(s32 k) { return path[(path_head + k) & (MAX_NODES - 1)]; }
    };

    // Size of each of the two image blocks the capture takes from the spare
    // frame buffer (a 128 x 128 RGBA8 image with room to align it).
    static u32 image_block_bytes;

    activity_data* activity;

    void create() { activity = nullptr; }
    bool activate(f32 lifetime, f32 alpha, const config_data& cfg, xModelInstance* model);
    void deactivate();
    bool active() const { return activity != nullptr; }
    bool visible() const;
    void move(const xVec3& center);
    void set_config(const config_data& cfg);
    void set_lifetime(f32 value, f32 time);
    void set_alpha(f32 value, f32 time);
    // False when the trail ended itself (the handle is then inactive).
    bool update(f32 dt);
    void render();
    void render_cards(const xFRect& src, f32 left, f32 top, f32 right, f32 bottom);

    static void scene_enter();
    static void scene_exit();
    static void reset_all();
    static void update_all(f32 dt);
    static void render_all();
    // Trails running now.
    static s32 active_count();
    // Whether the last render of a trail captured and drew it (false when
    // nothing was on the screen or no spare frame-buffer memory was left).
    static bool last_render_drew();
};

#endif
