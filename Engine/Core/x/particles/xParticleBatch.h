#ifndef XPARTICLEBATCH_H
#define XPARTICLEBATCH_H

// Particle batches: small effects keep their particle records in a shared,
// fixed pool of 32 blocks of 5120 bytes and have them aged, moved and drawn
// once a frame by xParticleBatchPreRender, which walks every system grouped
// by drawing state so that systems of one texture, blends, flags and order
// share tank blocks and one write cursor.
//
// An effect describes itself once per scene (systems exist only for the
// scene in which they were added), then each frame keeps a float carry:
//   carry += xParticleBatchRequest(id, rate * dt, cap);
//   n = int(carry); carry -= n;
//   while (n > 0) { k = xParticleBatchEmit(id, n, &mem);
//                   if (k == 0) { carry = 0; break; }
//                   fill k records at mem, stride apart; n -= k; }
// A registration that finds no room (128 systems, 128 drawing states of one
// layout, 32 systems of a group) is refused with -1; a caller holding -1
// is not registered and emits nothing (request and emit give it 0).
// Between a scene's exit and the next scene's entry every registration is
// refused so.
//
// Where systems and drawing states are ordered by texture, callback or
// context, the texture's creation number and the order in which the
// scene first met the callback or context are compared, never addresses,
// so that every run draws in the same order.

#include "xPTankPool.h"
#include "xTypes.h"

// The update callback: `records` holds `count` (at least 1) records of one
// block; it ages and moves them, writes the ones it wants drawn into
// `pool` (the cursor of the system's layout, set up for the drawing state:
// next() until valid() is false), packs the survivors into the first
// places and returns how many there are (at most `count`).
typedef int (*xParticleBatchUpdate)(unsigned char* records, int count, ptank_pool& pool, float dt, void* context);

struct xParticleBatchSystem
{
    ptank_group_type pool_type;
    ptank_pool::render_state rs;
    u32 order_group; // used only with FLAG_ORDERED
    s32 order_index; // used only with FLAG_ORDERED
    int stride;      // bytes a record: above 0, at most 256, a multiple of 4
    xParticleBatchUpdate update;
    void* context;
};

constexpr int k_XPARBATCH_MAX_SYSTEMS = 128;
constexpr int k_XPARBATCH_MAX_SYSTEMS_PER_GROUP = 32;
constexpr int k_XPARBATCH_BLOCK_BYTES = 5120;
constexpr int k_XPARBATCH_BLOCKS = 32;
// Every batch drawing state's order group.
constexpr u32 k_XPARBATCH_ORDER_GROUP = 0x484F424F;

void xParticleBatchSceneEnter();
void xParticleBatchSceneExit();
void xParticleBatchReset();
void xParticleBatchPreRender();

// Registers a system; its id (0 ... 127), or -1 when refused. `dbgFile`
// and `dbgLine` only label it in the debug report.
int xParticleBatchAddSystem(const xParticleBatchSystem& system, const char* dbgFile, int dbgLine);
// Changes a registered system's description; a new stride discards its
// records.
void xParticleBatchReplaceSystem(int system_id, const xParticleBatchSystem& system);
// How many new particles the system may create now, wanting `amount`;
// `max_blocks` 0 sets no cap of the system's own.
float xParticleBatchRequest(int system_id, float amount, int max_blocks);
// Reserves up to `amount` consecutive records in one block, points `*mem`
// at the first and returns how many (0 when no memory is left). The caller
// fills every one before the next pre-render.
int xParticleBatchEmit(int system_id, int amount, unsigned char** mem);
// Prints the block usage report.
void xParticleBatchDebugCB();

// Inspection for tests: the system's records and blocks, and the free
// blocks.
int xParticleBatchUnitsUsed(int system_id);
int xParticleBatchBlocksUsed(int system_id);
int xParticleBatchFreeBlocks();
int xParticleBatchSystemCount();

// Systems described alike share one id: a value member of its owner.
struct xParticleBatchGroup
{
    unsigned char* elements; // ids, sorted by their systems' descriptions
    int elements_size;

    // Takes 32 bytes from the current heap level and empties the group.
    void create();
    // The id of a system of this group described like `system`, registered
    // when there is none; -1 when the group or the batches are full.
    int create_system(const xParticleBatchSystem& system, const char* dbgFile, int dbgLine);

    // Development builds: tweaks under `prefix` for the texture (by asset
    // id), the blends and the no-depth-test and bright switches of the
    // system whose id `*system_id` holds. The first change makes the client
    // a private copy of the system (shared ones stay as they are) and
    // writes its id through `system_id`, so the variable must live as long
    // as the tweaks do, to the scene's end: a member of the client's own
    // record, never a local.
    void add_tweaks(int* system_id, const char* prefix);
};

#endif
