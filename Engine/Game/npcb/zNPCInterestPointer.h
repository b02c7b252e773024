#ifndef ZNPCINTERESTPOINTER_H
#define ZNPCINTERESTPOINTER_H

// Interest pointers: placed markers that an unoccupied behaviour NPC walks
// to and idles at. An NPC claims one (Seize) for the length of its visit so
// that two NPCs never share a pointer.

#include "xBase.h"
#include "xDynAsset.h"
#include "xTypes.h"
#include "xVec3.h"

#include <cstddef>
#include <type_traits>

namespace zNPC
{
struct zNPCInterestPointerAsset
{
    static constexpr u16 VERSION = 1;
    static const char* type_name() { return "Interest_Pointer"; }

    xDynAsset dyn;
    xVec3 location;
    f32 yaw;   // degrees
    f32 pitch; // degrees
    f32 roll;  // degrees
    u32 interestType;
};
static_assert(std::is_standard_layout_v<zNPCInterestPointerAsset> && sizeof(zNPCInterestPointerAsset) == 44);
static_assert(offsetof(zNPCInterestPointerAsset, location) == 16 && offsetof(zNPCInterestPointerAsset, yaw) == 28);
static_assert(offsetof(zNPCInterestPointerAsset, interestType) == 40);

class zNPCInterestPointer : public xBase
{
public:
    // The dynamic-asset creation hook: checks the record and keeps it (a
    // record too short for its fields is refused: the pointer stays without
    // one and no NPC ever picks it).
    static void Init(xBase& object, xDynAsset& asset, size_t size);
    bool Seize();
    bool Release();

    const zNPCInterestPointerAsset* interestPointerAsset = nullptr;
    s32 seized = 0;
};
} // namespace zNPC

// The dynamic_types loader.
void zNPCInterestPointer_Load(void* record, xDynAsset* asset, u32 size);

#endif
