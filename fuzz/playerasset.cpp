// Arbitrary bytes as what a player reads of its level data: a player
// entity asset (the light-kit word after its links), a light-kit asset
// found by that word, the hit source of a damage event, and a block of
// model parameters (the walk, the named reads, the hit-sound codes and the
// vehicle player's "Atomic%d" order). Nothing may read
// outside the bytes given. Seeds: fuzz/corpus/playerasset.

#include "xEnt.h"
#include "zCombat.h"
#include "zEntModelInfo.h"
#include "zCommonPlayer.h"
#include "zHumanVehiclePlayer.h"
#include "zPlayer.h"

#include <cmath>
#include <cstdint>
#include <cstring>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > (1u << 16))
    {
        return 0;
    }
    // Exactly the bytes given, so that any read past them is caught.
    std::vector<u8> bytes(data, data + size);
    std::vector<u32> aligned((size + 3) / 4 + 1, 0);
    std::memcpy(aligned.data(), data, size);

    const auto* asset = reinterpret_cast<const xEntAsset*>(aligned.data());
    const u32 kit = zPlayerAssetLightKitID(size >= sizeof(xEntAsset) ? asset : nullptr, u32(size));
    if (size >= sizeof(xEntAsset))
    {
        const u64 end = u64(sizeof(xEntAsset)) + 32u * u64(asset->base.linkCount) + 4u;
        if (end > size && kit != 0)
        {
            __builtin_trap();
        }
    }
    (void)zPlayerIsLightKit(bytes.empty() ? nullptr : bytes.data(), u32(size));

    f32 source = 0.0f;
    if (size >= sizeof(source))
    {
        std::memcpy(&source, data, sizeof(source));
    }
    const s32 hs = zPlayerEventHitSource(source);
    if (hs < 0 || hs >= s32(k_ZPLAYER_HIT_SOURCES))
    {
        __builtin_trap();
    }

    // The bytes as a model's parameter block.
    if (size >= sizeof(xModelAssetParam))
    {
        std::vector<u32> block((size + 3) / 4, 0);
        std::memcpy(block.data(), data, size);
        auto* first = reinterpret_cast<xModelAssetParam*>(block.data());
        u16 left = u16(size);
        for (xModelAssetParam* p = first; p != nullptr; p = zParamGetNext(p, &left))
        {
        }
        // Hit-sound codes: any word names a hit source or none.
        const u32 hash = first->HashID;
        for (u32 code : {hash, hash ^ 0x80000000u, u32(size) * 2654435761u})
        {
            const s32 at = getSourceCCIdx(code);
            if (at < -1 || at >= zHS_COUNT)
            {
                __builtin_trap();
            }
        }
        (void)zParamGetString(first, u32(size), "Radius", "none");
        (void)zParamGetInt(first, u32(size), "Health", 0);
        (void)zParamGetFloat(first, u32(size), "Speed", 1.0f);

        // The movement parameters a walking player reads: the tables must
        // stay usable whatever the lists hold.
        static zCommonPlayer player;
        player.parameters = first;
        player.parametersSize = u16(size);
        player.ParseIni();
        if (!zCommonPlayerMoveTableValid(player.moveSpeedNormal) || !zCommonPlayerMoveTableValid(player.moveSpeedJump))
        {
            __builtin_trap();
        }
        player.parameters = nullptr;
        player.parametersSize = 0;

        // The vehicle player's "Atomic%d" order: at most twelve entries,
        // each an atomic index below twelve, the rest of the list untouched.
        static zHumanVehiclePlayer vehicle;
        u32 order[MAX_MULTIATOMICS_COUNT + 1] = {};
        for (u32 i = 0; i <= MAX_MULTIATOMICS_COUNT; i++)
        {
            order[i] = 100 + i;
        }
        vehicle.atomics_order = order;
        vehicle.atomics_count = 0;
        vehicle.ReadAtomicOrder(first, u16(size > 0xFFFF ? 0xFFFF : size));
        if (vehicle.atomics_count > MAX_MULTIATOMICS_COUNT ||
            order[MAX_MULTIATOMICS_COUNT] != 100 + MAX_MULTIATOMICS_COUNT)
        {
            __builtin_trap();
        }
        for (u32 i = 0; i < MAX_MULTIATOMICS_COUNT; i++)
        {
            if (i < vehicle.atomics_count ? order[i] >= MAX_MULTIATOMICS_COUNT : order[i] != 100 + i)
            {
                __builtin_trap();
            }
        }
        vehicle.atomics_order = nullptr;
    }

    // The bytes as the text of a float list.
    std::vector<char> text(data, data + size);
    text.push_back('\0');
    // Six floats (a move table) and three (an animation table), each with a
    // guard after it: a list never writes past its count, and what it
    // reads is finite.
    f32 six[k_MOVE_SPEED_COUNT + 1] = {};
    f32 three[k_ANIM_SPEED_COUNT + 1] = {};
    six[k_MOVE_SPEED_COUNT] = 12345.0f;
    three[k_ANIM_SPEED_COUNT] = 12345.0f;
    const s32 readSix = zCommonPlayerParseFloatList(text.data(), six, k_MOVE_SPEED_COUNT);
    const s32 readThree = zCommonPlayerParseFloatList(text.data(), three, k_ANIM_SPEED_COUNT);
    if (readSix > k_MOVE_SPEED_COUNT || readThree > k_ANIM_SPEED_COUNT || six[k_MOVE_SPEED_COUNT] != 12345.0f ||
        three[k_ANIM_SPEED_COUNT] != 12345.0f)
    {
        __builtin_trap();
    }
    for (f32 v : six)
    {
        if (!std::isfinite(v))
        {
            __builtin_trap();
        }
    }
    for (f32 v : three)
    {
        if (!std::isfinite(v))
        {
            __builtin_trap();
        }
    }
    return 0;
}
