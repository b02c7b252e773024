#ifndef LOGICFIXTURE_H
#define LOGICFIXTURE_H

// Level logic objects built from assets in host order, a recording object
// that stands for any receiver of their events, and link records.

#include "ObjectsFixture.h"
#include "xBase.h"
#include "zEvent.h"

#include <cstring>
#include <vector>

// One delivery seen by a Recorder.
struct Delivery
{
    u32 from; // sender id, 0 for none
    u32 event;
    f32 param0;
    u32 widgetID;
    bool operator==(const Delivery& o) const
    {
        return from == o.from && event == o.event && param0 == o.param0 && widgetID == o.widgetID;
    }
};

// A receiver that keeps what it was sent.
struct Recorder : xBase
{
    std::vector<Delivery> log;

    explicit Recorder(u32 objectID)
    {
        id = objectID;
        baseType = eBaseTypeUnknown;
        linkCount = 0;
        baseFlags = k_XBASE_ENABLED | k_XBASE_VALID;
        link = nullptr;
        eventFunc = Record;
    }

    std::vector<u32> Events() const
    {
        std::vector<u32> out;
        for (const Delivery& d : log)
        {
            out.push_back(d.event);
        }
        return out;
    }

    static s32 Record(xBase* from, xBase* to, u32 event, const f32* params, xBase*, u32 widgetID)
    {
        static_cast<Recorder*>(to)->log.push_back({from ? from->id : 0, event, params ? params[0] : 0.0f, widgetID});
        return 1;
    }
};

// A link from `src` to `dst` sending `dstEvent` with parameter 0 = p0.
inline xLinkAsset Link(u32 src, u32 dstEvent, u32 dst, f32 p0 = 0.0f, u32 widget = 0)
{
    xLinkAsset l = {};
    l.srcEvent = (u16)src;
    l.dstEvent = (u16)dstEvent;
    l.dstAssetID = dst;
    l.param[0] = p0;
    l.paramWidgetAssetID = widget;
    return l;
}

// Asset bytes in host order: a fixed record, then optional items, then the
// links, kept 8-byte aligned.
struct AssetBytes
{
    std::vector<u64> words;

    template <class T>
    T* As()
    {
        return reinterpret_cast<T*>(words.data());
    }

    template <class Fixed, class Item = u8>
    static AssetBytes Make(const Fixed& fixed, const std::vector<Item>& items, const std::vector<xLinkAsset>& links)
    {
        const size_t size = sizeof(Fixed) + sizeof(Item) * items.size() + sizeof(xLinkAsset) * links.size();
        AssetBytes a;
        a.words.assign((size + 7) / 8 + 1, 0);
        u8* p = reinterpret_cast<u8*>(a.words.data());
        std::memcpy(p, &fixed, sizeof(Fixed));
        p += sizeof(Fixed);
        if (!items.empty())
        {
            std::memcpy(p, items.data(), sizeof(Item) * items.size());
            p += sizeof(Item) * items.size();
        }
        if (!links.empty())
        {
            std::memcpy(p, links.data(), sizeof(xLinkAsset) * links.size());
        }
        reinterpret_cast<xBaseAsset*>(a.words.data())->linkCount = (u8)links.size();
        return a;
    }
};

inline xBaseAsset Head(u32 id, u8 baseType, u16 flags = k_XBASE_ENABLED)
{
    xBaseAsset h = {};
    h.id = id;
    h.baseType = baseType;
    h.baseFlags = flags;
    return h;
}

#endif
