/*
 * Converts big-endian asset data to host order in place by interpreting a list of layout steps.
 * Two tables map asset types and dynamic types to their layouts, and must be filled before a swap
 * by type can find anything. A swap picks the layout, then a Walk carries one cursor through the
 * steps, checking bounds before it touches bytes and recursing for arrays, tails, cases and
 * dynamic bodies. Counts and selectors are read back from bytes already converted, so the order of
 * steps matters. The tables are plain globals without locking.
 */
#include "xpkrschema.h"

#include <cstring>

// Moves the cursor to the end and changes no byte. The extern declaration in the header is what
// gives this const array external linkage.
const xPKRSchemaStep xPKRSchema_Bytes[] = {xPKRS_RestU8(), xPKRS_End()};

namespace
{
// Asset types of the registry (100) and the dynamic types with room to spare.
constexpr s32 SCHEMA_MAX = 256;
// Run accepts depths 0 to 8, so nine levels may nest. A layout that refers to itself without end
// is refused here instead of exhausting the stack.
constexpr s32 SCHEMA_MAX_DEPTH = 8;
// Must equal what Walk::Links consumes for one link: two 16-bit and seven 32-bit values, 4 + 28 =
// 32 bytes.
constexpr s32 LINK_SIZE = 32;

// The layout pointer is stored and the steps are not copied, so the step array must outlive its
// registration.
struct SchemaEntry
{
    u32 key;
    const xPKRSchemaStep* layout;
};

SchemaEntry g_schemas[SCHEMA_MAX];
s32 g_schemaCount = 0;
// A table of its own, so that a dynamic type's number may equal an asset type's without replacing
// it.
SchemaEntry g_dynSchemas[SCHEMA_MAX];
s32 g_dynSchemaCount = 0;
u32 g_missing[SCHEMA_MAX];
s32 g_missingCount = 0;

// Looks for the key before testing for room, so replacing a layout still works when the table is
// full.
bool Register(SchemaEntry* table, s32& count, u32 key, const xPKRSchemaStep* layout)
{
    for (s32 i = 0; i < count; i++)
    {
        if (table[i].key == key)
        {
            table[i].layout = layout;
            return true;
        }
    }
    if (count >= SCHEMA_MAX)
    {
        return false;
    }
    table[count++] = {key, layout};
    return true;
}

const xPKRSchemaStep* Find(const SchemaEntry* table, s32 count, u32 key)
{
    for (s32 i = 0; i < count; i++)
    {
        if (table[i].key == key)
        {
            return table[i].layout;
        }
    }
    return nullptr;
}

// Builds the value by shifts, so the result does not depend on the host: bytes 00 00 01 02 give
// 258 anywhere.
u32 LoadBE(const u8* p, s32 n)
{
    u32 v = 0;
    for (s32 i = 0; i < n; i++)
    {
        v = (v << 8) | p[i];
    }
    return v;
}

// On a big-endian host this writes back the bytes it read. memcpy allows p to be unaligned.
void Swap16(u8* p)
{
    const u16 v = (u16)LoadBE(p, 2);
    std::memcpy(p, &v, 2);
}

void Swap32(u8* p)
{
    const u32 v = LoadBE(p, 4);
    std::memcpy(p, &v, 4);
}

// Host-order value of an already converted field.
u32 LoadNative(const u8* p, s32 n)
{
    if (n == 1)
    {
        return p[0];
    }
    if (n == 2)
    {
        u16 v;
        std::memcpy(&v, p, 2);
        return v;
    }
    // Any other width lands here as 4 bytes; Field lets just 1, 2 and 4 through.
    u32 v;
    std::memcpy(&v, p, 4);
    return v;
}

constexpr bool kHostLittleEndian = __BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__;

// A run of big-endian words put in host order, a word at a time.
void SwapRun16(u8* p, s64 count)
{
    if (!kHostLittleEndian)
    {
        return;
    }
    for (s64 i = 0; i < count; i++)
    {
        u16 v;
        // The copy through a local is needed because a run may start at an address that is not a
        // multiple of its width.
        std::memcpy(&v, p + i * 2, 2);
        v = __builtin_bswap16(v);
        std::memcpy(p + i * 2, &v, 2);
    }
}

void SwapRun32(u8* p, s64 count)
{
    if (!kHostLittleEndian)
    {
        return;
    }
    for (s64 i = 0; i < count; i++)
    {
        u32 v;
        std::memcpy(&v, p + i * 4, 4);
        v = __builtin_bswap32(v);
        std::memcpy(p + i * 4, &v, 4);
    }
}

// The state of one conversion. The cursor counts from the start of the asset at all depths and
// stays between 0 and size; each step that moves it checks this or cannot break it.
struct Walk
{
    u8* data;
    s64 size;
    s64 cur;
    bool plain; // element by element, the reference form

    // The sums are 64-bit, so a count of 0xFFFFFFFF times 4 does not wrap and pass as small.
    bool Need(s64 bytes) const { return bytes >= 0 && cur + bytes <= size; }

    // Checks the whole run before changing anything. With size 20 and the cursor at 12, three
    // 32-bit words would end at 24, so the run is refused and the cursor stays. Width 1 just moves
    // the cursor.
    bool Words(s64 count, s32 width)
    {
        if (count < 0 || !Need(count * width))
        {
            return false;
        }
        u8* p = data + cur;
        if (plain)
        {
            for (s64 i = 0; i < count; i++, p += width)
            {
                if (width == 2)
                {
                    Swap16(p);
                }
                else if (width == 4)
                {
                    Swap32(p);
                }
            }
        }
        else if (width == 2)
        {
            SwapRun16(p, count);
        }
        else if (width == 4)
        {
            SwapRun32(p, count);
        }
        cur += count * width;
        return true;
    }

    bool BaseHead() { return Words(1, 4) && Words(2, 1) && Words(1, 2); }

    // The object head's link count; the head must already be converted.
    bool LinkCount(s64& count) const
    {
        if (size < 8 || cur < 8)
        {
            return false;
        }
        // Byte 5 follows the 4-byte id and the base type. Being a single byte, it reads the same
        // before and after the swap.
        count = data[5];
        return true;
    }

    bool Links(s64 count)
    {
        for (s64 i = 0; i < count; i++)
        {
            // srcEvent, dstEvent, dstAssetID, param[4], paramWidgetAssetID, chkAssetID
            if (!Words(2, 2) || !Words(7, 4))
            {
                return false;
            }
        }
        return true;
    }

    // A field of the asset before the cursor, in host order.
    bool Field(u32 offset, u8 width, u32& value) const
    {
        // The offset is widened first: in 32 bits, 0xFFFFFFFF + 4 would wrap to 3 and pass. Bytes
        // that an align, at or links-at-end step jumped over are also before the cursor but are
        // not converted, so no count may lie there.
        if ((width != 1 && width != 2 && width != 4) || (s64)offset + width > cur)
        {
            return false;
        }
        value = LoadNative(data + offset, width);
        return true;
    }

    // Sub-layouts continue at the same cursor. The loop stops at PKRS_END alone, so every step
    // array must end with it.
    bool Run(const xPKRSchemaStep* step, s32 depth)
    {
        if (step == nullptr || depth > SCHEMA_MAX_DEPTH)
        {
            return false;
        }
        for (; step->op != PKRS_END; step++)
        {
            switch (step->op)
            {
            case PKRS_U8:
                if (!Words(step->n, 1))
                {
                    return false;
                }
                break;
            case PKRS_U16:
                if (!Words(step->n, 2))
                {
                    return false;
                }
                break;
            case PKRS_U32:
                if (!Words(step->n, 4))
                {
                    return false;
                }
                break;
            case PKRS_BASEHEAD:
                if (!BaseHead())
                {
                    return false;
                }
                break;
            case PKRS_DYNHEAD:
                if (!BaseHead() || !Words(1, 4) || !Words(2, 2))
                {
                    return false;
                }
                break;
            case PKRS_LINKS:
            {
                s64 count = 0;
                if (!LinkCount(count) || !Links(count))
                {
                    return false;
                }
                break;
            }
            case PKRS_LINKS_END:
            {
                s64 count = 0;
                if (!LinkCount(count))
                {
                    return false;
                }
                // Places the array by its end: 200 bytes with 2 links put it at 200 - 64 = 136.
                // Bytes between the old cursor and there stay unconverted.
                const s64 at = size - count * LINK_SIZE;
                if (at < cur)
                {
                    return false;
                }
                cur = at;
                if (!Links(count))
                {
                    return false;
                }
                break;
            }
            case PKRS_ARRAY:
                for (u32 i = 0; i < step->n; i++)
                {
                    if (!Run(step->sub, depth + 1))
                    {
                        return false;
                    }
                }
                break;
            case PKRS_TAIL:
            {
                u32 count = 0;
                // For this step n is the offset of the count, not a count itself.
                if (!Field(step->n, step->fieldSize, count))
                {
                    return false;
                }
                for (u32 i = 0; i < count; i++)
                {
                    const s64 before = cur;
                    if (!Run(step->sub, depth + 1))
                    {
                        return false;
                    }
                    if (cur == before)
                    {
                        // A record that takes no bytes cannot be counted
                        // through; the rest would be the same nothing.
                        break;
                    }
                }
                break;
            }
            case PKRS_SELECT:
            {
                u32 value = 0;
                if (!Field(step->n, step->fieldSize, value) || step->cases == nullptr)
                {
                    return false;
                }
                const xPKRSchemaCase* c = step->cases;
                // The case with a null layout ends the list. Reaching it means no case matched,
                // and the asset is refused.
                while (c->layout != nullptr && c->value != value)
                {
                    c++;
                }
                if (c->layout == nullptr || !Run(c->layout, depth + 1))
                {
                    return false;
                }
                break;
            }
            case PKRS_ALIGN:
                if (step->n > 1)
                {
                    // Rounds up: 13 with n = 4 gives (13 + 3) / 4 * 4 = 16. The n > 1 test keeps 0
                    // out of the division.
                    const s64 at = (cur + step->n - 1) / step->n * step->n;
                    if (at > size)
                    {
                        return false;
                    }
                    cur = at;
                }
                break;
            case PKRS_AT:
                if ((s64)step->n > size)
                {
                    return false;
                }
                // A move back over converted bytes would make later steps swap them a second time.
                cur = step->n;
                break;
            case PKRS_REST_U32:
                // The result needs no test, because the count is rounded down to what fits: 10
                // bytes left give 2 words and 2 untouched bytes.
                Words((size - cur) / 4, 4);
                break;
            case PKRS_REST_U16:
                Words((size - cur) / 2, 2);
                break;
            case PKRS_REST_U8:
                cur = size;
                break;
            case PKRS_DYNAMIC:
            {
                if (cur != 0 || size < 16)
                {
                    return false;
                }
                // The type word at byte 8 is read as big-endian because the head is not converted
                // until the call below, which leaves the cursor at 16 for the registered layout.
                const xPKRSchemaStep* dyn = xPKRSchemaFindDyn(LoadBE(data + 8, 4));
                if (dyn == nullptr)
                {
                    return false;
                }
                if (!BaseHead() || !Words(1, 4) || !Words(2, 2) || !Run(dyn, depth + 1))
                {
                    return false;
                }
                break;
            }
            default:
                return false;
            }
        }
        return true;
    }
};
} // namespace

bool xPKRSchemaRegister(u32 typetag, const xPKRSchemaStep* layout)
{
    return Register(g_schemas, g_schemaCount, typetag, layout);
}

bool xPKRSchemaRegisterDyn(u32 dyntype, const xPKRSchemaStep* layout)
{
    return Register(g_dynSchemas, g_dynSchemaCount, dyntype, layout);
}

const xPKRSchemaStep* xPKRSchemaFind(u32 typetag)
{
    return Find(g_schemas, g_schemaCount, typetag);
}

const xPKRSchemaStep* xPKRSchemaFindDyn(u32 dyntype)
{
    return Find(g_dynSchemas, g_dynSchemaCount, dyntype);
}

void xPKRSchemaClear()
{
    // Resetting the counts is enough, since searches stop at them and old entries are overwritten.
    g_schemaCount = 0;
    g_dynSchemaCount = 0;
    g_missingCount = 0;
}

bool xPKRSchemaFirstMissing(u32 typetag)
{
    for (s32 i = 0; i < g_missingCount; i++)
    {
        if (g_missing[i] == typetag)
        {
            return false;
        }
    }
    if (g_missingCount < SCHEMA_MAX)
    {
        g_missing[g_missingCount++] = typetag;
        return true;
    }
    // The list is full: stay quiet rather than repeat.
    return false;
}

namespace
{
en_PKRSCHEMA_RESULT SwapWith(const xPKRSchemaStep* layout, void* data, s32 size, bool plain)
{
    if (layout == nullptr)
    {
        return PKRS_NOSCHEMA;
    }
    if (size <= 0)
    {
        return PKRS_SWAPPED;
    }
    if (data == nullptr)
    {
        return PKRS_REFUSED;
    }
    // A dynamic asset whose type has no layout is left as it is.
    if (layout[0].op == PKRS_DYNAMIC && size >= 16 && xPKRSchemaFindDyn(LoadBE((const u8*)data + 8, 4)) == nullptr)
    {
        return PKRS_NOSCHEMA;
    }
    Walk w{(u8*)data, size, 0, plain};
    // Success does not mean the cursor reached the end; bytes after the last step remain as they
    // were.
    return w.Run(layout, 0) ? PKRS_SWAPPED : PKRS_REFUSED;
}
} // namespace

en_PKRSCHEMA_RESULT xPKRSchemaSwapWith(const xPKRSchemaStep* layout, void* data, s32 size)
{
    return SwapWith(layout, data, size, false);
}

en_PKRSCHEMA_RESULT xPKRSchemaSwapPlain(const xPKRSchemaStep* layout, void* data, s32 size)
{
    return SwapWith(layout, data, size, true);
}

en_PKRSCHEMA_RESULT xPKRSchemaSwap(u32 typetag, void* data, s32 size)
{
    return xPKRSchemaSwapWith(xPKRSchemaFind(typetag), data, size);
}
