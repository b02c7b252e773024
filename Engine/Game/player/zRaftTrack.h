#ifndef ZRAFTTRACK_H
#define ZRAFTTRACK_H

// A raft track: the level widget that tells the ball-riding player which
// scene entities form the track it slides on, which form a fast track, and
// the speed limits on the track. The widget has no update or render; the
// ball's drive finds the scene's tracks at set-up and searches their
// entities every update. The player's own collision ignores the track
// entities (their collision masks are cleared when the widget loads).

#include "xBase.h"
#include "xDynAsset.h"

#include <cstddef>
#include <type_traits>

struct xEnt;

constexpr s32 MAX_RAFTTRACKS = 10;

class zRaftTrack : public xBase
{
public:
    struct asset_type
    {
        static constexpr u16 VERSION = 1;
        xDynAsset head;
        u32 track;     // a group of track entities, or one entity
        u32 fastTrack; // the same for the fast track; 0 for none
        f32 minSpeed;
        f32 normSpeed;
        f32 maxSpeed;
        static const char* type_name() { return "RaftTrack"; }
    };

    // The dynamic-type entry: checks the version, the size (36 bytes and
    // 32 a link) and the type, reporting and carrying on; an asset too
    // short for its fields leaves an empty widget.
    static void load(xBase& memory, xDynAsset& asset, unsigned long size);
    static void Init(void* record, xDynAsset* asset, u32 size);
    void load(const asset_type& a);

    const asset_type* asset;
    s32 trackCount;
    xEnt* trackEnt[MAX_RAFTTRACKS];
    s32 fastTrackCount;
    xEnt* fastTrackEnt[MAX_RAFTTRACKS];
};
static_assert(std::is_standard_layout_v<zRaftTrack::asset_type> && sizeof(zRaftTrack::asset_type) == 36);
static_assert(offsetof(zRaftTrack::asset_type, track) == 16 && offsetof(zRaftTrack::asset_type, fastTrack) == 20);
static_assert(offsetof(zRaftTrack::asset_type, minSpeed) == 24 && offsetof(zRaftTrack::asset_type, normSpeed) == 28);
static_assert(offsetof(zRaftTrack::asset_type, maxSpeed) == 32);

// Appends the static and platform entities `id` names (a group's items in
// order, nested groups flattened, or the object itself) to `list`; an
// eleventh is reported and not stored. Each taken entity stops colliding
// with the player.
void zRaftTrackGather(u32 id, xEnt** list, s32& count);

// The byte layout of the asset for the package reader.
void zRaftTrackRegisterSchemas();

#endif
