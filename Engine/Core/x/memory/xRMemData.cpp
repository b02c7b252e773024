#include "xRMemData.h"
#include "xDebug.h"
#include "xMemMgr.h"
#include "xOutput.h"

#include <cstring>

u32 g_total_alloc = 0;

namespace
{
// Id recorded for blocks whose creator gave none: the characters RMEM.
constexpr u32 kNoOwnerID = 0x524D454D;

#ifdef X_DEBUG
bool sNoOwnerWarned = false;
#endif

// The id of the object that owns a growth; xBase keeps it in its first word.
u32 UserID(const xBase* user)
{
    u32 id = 0;
    if (user)
    {
        std::memcpy(&id, user, sizeof(id));
    }
    return id;
}
} // namespace

void* QyvMemData::operator new(std::size_t size, s32 who, u32 tag, QyvMemGrow* growCtxt) noexcept
{
    if (who == 0)
    {
#ifdef X_DEBUG
        if (!sNoOwnerWarned)
        {
            sNoOwnerWarned = true;
            DBprintf(DBML_VALID, "%s(%d) : (who) in '%s'\n", "xRMemData.cpp", __LINE__, "__nw");
            xDebugValidateFailed();
        }
#endif
        who = s32(kNoOwnerID);
    }
    s32 amt = s32(size);
    // The assertion prints its condition as written here.
    // clang-format off
    xASSERT((amt>1));
    // clang-format on

    void* result;
    if (growCtxt && growCtxt->IsEnabled())
    {
        xASSERT(growCtxt->ptr);
        xOutInfo("QyvMemData", "RMemGrow (%p [0x%08X]) base %p add (0x%08X) %d\n", static_cast<void*>(growCtxt->user),
                 UserID(growCtxt->user), static_cast<void*>(growCtxt->ptr), u32(who), (int)size);
        result = xMemGrowAlloc(gActiveHeap, u32(size), tag);
    }
    else
    {
        xOutInfo("QyvMemData", "RMemAlloc for [0x%08X] size %d\n", u32(who), (int)size);
        result = xMemAlloc(gActiveHeap, u32(size), 0, tag, u32(who), "xRMemData.cpp", "__nw", __LINE__);
    }
    // A full heap has already reported; the caller receives null.
    if (!result)
    {
        return nullptr;
    }
    std::memset(result, 0, 4);
    g_total_alloc += u32(size);
    return result;
}
