#ifndef XANIMASSETMAP_H
#define XANIMASSETMAP_H

// A fixed table from an asset's address to the native record built for it
// (SKB animations, morph sequences). The table itself is static, so an
// entry whose record went with a popped heap level never spoils another
// entry; loading an asset at an address already present replaces it.
// Linear probing with backward-shift removal.

#include "xTypes.h"

#include <cstdint>

template <typename Record, u32 Capacity>
class xAnimAssetMap
{
    static_assert((Capacity & (Capacity - 1)) == 0, "capacity must be a power of two");

public:
    Record* Find(const void* asset) const
    {
        if (asset == nullptr)
        {
            return nullptr;
        }
        for (u32 i = Hash(asset), n = 0; n < Capacity; i = (i + 1) & (Capacity - 1), n++)
        {
            if (mKeys[i] == asset)
            {
                return mRecords[i];
            }
            if (mKeys[i] == nullptr)
            {
                return nullptr;
            }
        }
        return nullptr;
    }

    // False when the table is full.
    bool Put(const void* asset, Record* rec)
    {
        if (asset == nullptr)
        {
            return false;
        }
        for (u32 i = Hash(asset), n = 0; n < Capacity; i = (i + 1) & (Capacity - 1), n++)
        {
            if (mKeys[i] == nullptr || mKeys[i] == asset)
            {
                mCount += mKeys[i] == nullptr ? 1 : 0;
                mKeys[i] = asset;
                mRecords[i] = rec;
                return true;
            }
        }
        return false;
    }

    void Remove(const void* asset)
    {
        if (asset == nullptr)
        {
            return;
        }
        u32 i = Hash(asset);
        u32 n = 0;
        while (mKeys[i] != asset)
        {
            if (mKeys[i] == nullptr || ++n == Capacity)
            {
                return;
            }
            i = (i + 1) & (Capacity - 1);
        }
        // Shift back the entries of the run after the hole that would no
        // longer be found past it.
        u32 hole = i;
        for (u32 j = (i + 1) & (Capacity - 1); mKeys[j] != nullptr; j = (j + 1) & (Capacity - 1))
        {
            const u32 home = Hash(mKeys[j]);
            const bool between = hole <= j ? (home > hole && home <= j) : (home > hole || home <= j);
            if (!between)
            {
                mKeys[hole] = mKeys[j];
                mRecords[hole] = mRecords[j];
                hole = j;
            }
        }
        mKeys[hole] = nullptr;
        mRecords[hole] = nullptr;
        mCount--;
    }

    void Clear()
    {
        for (u32 i = 0; i < Capacity; i++)
        {
            mKeys[i] = nullptr;
            mRecords[i] = nullptr;
        }
        mCount = 0;
    }

    u32 Count() const { return mCount; }

private:
    static u32 Hash(const void* asset)
    {
        std::uint64_t v = reinterpret_cast<std::uintptr_t>(asset);
        v ^= v >> 33;
        v *= 0xFF51AFD7ED558CCDull;
        v ^= v >> 33;
        return u32(v) & (Capacity - 1);
    }

    const void* mKeys[Capacity] = {};
    Record* mRecords[Capacity] = {};
    u32 mCount = 0;
};

#endif
