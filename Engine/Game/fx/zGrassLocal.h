#ifndef ZGRASSLOCAL_H
#define ZGRASSLOCAL_H

// The grass module's records, for the module and its tests.

#include "zGrass.h"

#include "xColor.h"
#include "xDynAsset.h"
#include "xMath3.h"
#include "xTypes.h"
#include "xVec2.h"
#include "xVec3.h"

struct RpAtomic;
struct RwCamera;

namespace zGrass
{
enum
{
    ORIENT_UP = 0,
    ORIENT_ROTATE = 1,
    ORIENT_SKEW = 2
};

constexpr int MAX_CACHES = 8;
constexpr int MAX_KNOLLS = 255; // knoll indices are bytes
constexpr int MAX_GRID_SIZE = 65535;
constexpr int MAX_CELL_TRIS = 255;
constexpr int MAX_VERTS_PER_KNOLL = 65535;
constexpr int MAX_CLONES = 512;
constexpr f32 GRASS_MAX_TRI_SCALE = 10.0f;
constexpr int GRASS_MAX_VIEW_CELL_WIDTH = 24;
constexpr f32 CELL_SIZE = 5.0f;

struct asset_type
{
    static constexpr u16 VERSION = 2;
    static const char* type_name() { return "effect:grass"; }

    xDynAsset head;
    u8 orient;
    u8 reserved;
    u16 flags; // bit 0: visible at scene start and after reset
    u32 mesh;
    u32 model;
    f32 width_scale;
    f32 height_scale;
    f32 density_scale;
    f32 width_min;
    f32 height_min;
    f32 animate;
};
static_assert(sizeof(asset_type) == 52);

struct zGrassMeshVertex
{
    xVec3 position;
    f32 height;
    xVec3 normal;
    u8 r, g, b, a;
};
static_assert(sizeof(zGrassMeshVertex) == 32);

struct zGrassMeshFace
{
    u16 a, b, c;
};
static_assert(sizeof(zGrassMeshFace) == 6);

struct zGrassMeshAsset
{
    xBaseAsset base;
    s32 numVertices;
    s32 numFaces;
    xVec3 min;
    xVec3 max;
};
static_assert(sizeof(zGrassMeshAsset) == 40);

struct knoll_type
{
    const asset_type* asset;
    const zGrassMeshAsset* mesh;
    RpAtomic* atomic;
    int cache_index;
    const zGrassMeshVertex* vert;
    int vert_size;
    const zGrassMeshFace* tri;
    int tri_size;
    // The asset's smallest sizes, raised to the least a clone may have.
    f32 width_min;
    f32 height_min;
    u8 visible;
    u8 was_visible;
};

struct grass_cache
{
    int flags;
    RpAtomic* atomic;
    int first;
    int size;
};

struct grass_mesh_tri
{
    u8 knoll_index;
    u8 cache_index;
    u16 vert_index[3];
    u16 emit;
    u16 base_emit;
};

struct grid_cell
{
    u16 first_tri;
    u8 tri_size;
    u8 box_index;
};

struct clone_node
{
    clone_node* next;
    u8 culling; // 0 not drawn, else the frustum result (1 partly, 2 wholly inside)
    u8 cache_index;
    u8 animate;
    u8 pad1;
    xColor_tag color;
    xSphere sphere;
    xMat4x3 mat;
    xVec2 wave_offset[4];
};

struct view_cell
{
    enum
    {
        FLAG_INSTANCED = 1,
        FLAG_DRAWN = 2,
        FLAG_FADED = 4
    };
    u16 flags;
    u8 culling;
    u8 pad;
    clone_node* clones;
    clone_node* last_clone;
};

struct view_area_type
{
    xVec3 center;
    int originx, originz, sizex, sizez;
    view_cell cells[2][GRASS_MAX_VIEW_CELL_WIDTH * GRASS_MAX_VIEW_CELL_WIDTH];
    int current_cells;
};

struct wave_params
{
    f32 amplitude, frequency, wavelength, angle, phase;
    f32 xdir, zdir, iwavelength, phase_cos, phase_sin;
};

struct grid_type
{
    grid_cell* cells;
    xBox** boxes;
    int originx, originz, sizex, sizez;
    f32 ylower, yupper;
};

struct state_type
{
    grass_cache* caches;
    int caches_size;
    knoll_type* knolls;
    int knolls_size;
    clone_node clone_buffer[MAX_CLONES];
    clone_node* head_free_clone;
    f32 dist_fade, dist_cull;
    grid_type grid;
    grass_mesh_tri* tri;
    int tri_size;
    view_area_type view_area;
    wave_params anim_wave[4];
};

// Global tuning.
struct tuning_type
{
    f32 default_dist_fade = 30.0f;
    f32 default_dist_cull = 35.0f;
    f32 density_scale = 1.0f;
    f32 rand_width = 0.2f;
    f32 rand_height = 0.2f;
    f32 rand_intensity = 0.4f;
    s32 alpha_compare = 100;
};
tuning_type& tuning();

// The scene's grass, null without a valid knoll.
state_type* state();

// Camera used by the view area: position and the frustum camera. Tests
// and the benchmark may set it; the game uses the main camera.
struct camera_source
{
    bool set;
    xVec3 pos;
    const RwCamera* camera;
};
camera_source& camera_override();

// Builds the scene's grass from knolls already checked (`mesh`, `atomic`,
// `vert`, `tri` and their sizes, `asset` and the smallest sizes filled)
// with the scene's fade and cull distances; false (no grass) when the
// partition refuses them. Scene entry runs it after gathering the knolls.
bool build(knoll_type* knolls, int count, f32 dist_fade, f32 dist_cull);

// Steps of the frame pass, for tests and the benchmark.
void refresh_view_area();
void render_view_area();
// Clones now in filled window cells, and those marked to be drawn.
int clones_in_cells();
int clones_to_draw();
// The swayed matrix a clone is drawn with.
void animate_clone(const clone_node& c, xMat4x3& out);
// Clones drawn by the render passes so far (a running count).
int clones_drawn();

#ifdef X_DEBUG
// The development switches of "FX|Grass|Globals|debug|", all off at the
// start; the drawings come after the grass in the render pass.
struct debug_switches
{
    bool disable_render = false;
    bool use_game_camera = false; // the camera group's position, not the view's
    bool draw_mesh_wireframe = false;
    bool draw_mesh_bounds = false;
    bool draw_mesh_color = false;   // the wireframe in the vertex colours
    bool draw_mesh_density = false; // ... in grey by the vertex density
    bool draw_mesh_height = false;  // ... in grey by the vertex height
    bool draw_one_cell = false;
    bool draw_clone_bounds = false;
    bool draw_one_clone = false; // the pass draws a single clone
    bool force_default_distances = false;
    int one_cell = 0;
    int clones_drawn = 0; // shown: the last pass's count
};
debug_switches& debug();
// The switched-on drawings, queued for the frame's debug lines.
void debug_render();
// The menus under "FX|Grass|": globals, switches, waves, each knoll.
void add_tweaks();
#endif
} // namespace zGrass

#endif
