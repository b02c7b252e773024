#include "xText.h"

#include "xDebug.h"
#include "xString.h"
#include "xstransvc.h"

bool xTextAssetValid(u32 len, u32 size)
{
    return len < XTEXT_MAX_LEN && (u64)len + 4 + sizeof(xTextAsset) >= size && (u64)len + sizeof(xTextAsset) <= size;
}

const char* xTextFindString(u32 id, u32* len)
{
    if (id == 0)
    {
        return nullptr;
    }
    u32 size = 0;
    const xTextAsset* asset = (const xTextAsset*)xSTFindAsset(id, &size);
    if (asset == nullptr)
    {
        return nullptr;
    }
    if (size < sizeof(xTextAsset))
    {
        // Not even the length word is there.
        xFAIL("asset->len < 10000 && asset->len + 4 + sizeof(xTextAsset) >= size && asset->len + "
              "sizeof(xTextAsset) <= size");
        return nullptr;
    }
    xASSERTMSG(xTextAssetValid(asset->len, size),
               "asset->len < 10000 && asset->len + 4 + sizeof(xTextAsset) >= size && asset->len + "
               "sizeof(xTextAsset) <= size");
    // A text that would run past the end of its asset, or has no NUL
    // inside it, is not handed out: readers would go past the asset.
    const char* text = (const char*)(asset + 1);
    const u32 room = size - (u32)sizeof(xTextAsset);
    if ((u64)asset->len + sizeof(xTextAsset) > size || asset->len >= room || text[asset->len] != '\0')
    {
        return nullptr;
    }
    if (len)
    {
        *len = asset->len;
    }
    return text;
}

const char* xTextFindString(const char* name, u32* len)
{
    if (name == nullptr)
    {
        return nullptr;
    }
    return xTextFindString(xStrHash(name), len);
}
