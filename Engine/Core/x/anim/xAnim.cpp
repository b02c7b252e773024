/*
 * Builds the tables that drive animation: states, the transitions between them, the files they
 * play and the effects they trigger. A table is created first, then its states, and only then the
 * transitions and files, because those find states by the hash of their names. A transition is one
 * record on the table's list plus a small node in each source state, kept in priority order on
 * either its default or its ordinary list. Records come zeroed from the active heap through
 * xAnimAlloc and are not freed one by one. Temporary transitions and states come instead from two
 * fixed pools, which need their init call before the first allocation.
 */
#include "xAnim.h"

#include "xDebug.h"
#include "xString.h"
#include "iAnim.h"
#include "xMorph.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstring>

// Non-zero makes xAnimAlloc take its memory from the growing block instead of making separate heap
// allocations.
u32 gxAnimUseGrowAlloc = 0;

namespace
{
// A null Buffer means the pool has not been set up; the init, alloc and free functions all test
// it.
xMemPool sxAnimTempTranPool;
xMemPool sxAnimTempStatePool;

const char* const kSeparators = " ,\t\n\r";
// A source token holding one of these is matched against every state name; one without them is
// looked up directly by hash.
const char* const kPatternChars = "#+*?{}()<>|;";

// One collected source of a transition: the state and the record it gets.
struct Collected
{
    xAnimState* state;
    xAnimTransition* tran;
};

// Returns 1 / (time until the last bone is done). Each pair contributes offset / 1024 + 1024 /
// rate: {512, 2048} gives 0.5 + 0.5 = 1.0 and {1024, 512} gives 1 + 2 = 3, so together the result
// is 1/3. A rate of 0 adds only its offset, and an empty table returns 0.
f32 OffsetTableRecip(const u16* table)
{
    // Pairs {offset, rate} per bone from bone 1, ended by offset 0xFFFF.
    f32 longest = 0.0f;
    for (const u16* p = table; p[0] != 0xFFFF; p += 2)
    {
        f32 t = p[0] / 1024.0f;
        if (p[1] != 0)
        {
            t += 1024.0f / p[1];
        }
        if (t > longest)
        {
            longest = t;
        }
    }
    return longest > 0.0f ? 1.0f / longest : 0.0f;
}

// Compares record addresses, so two transitions with equal contents still count as different.
bool HasTransition(const xAnimTransitionList* list, const xAnimTransition* t)
{
    for (; list; list = list->Next)
    {
        if (list->T == t)
        {
            return true;
        }
    }
    return false;
}

// Destination and priority are deliberately not compared: they are what an overriding default may
// change.
xAnimTransitionList* SameDefault(xAnimTransitionList* list, const xAnimTransition* t)
{
    for (; list; list = list->Next)
    {
        if (list->T->Conditional == t->Conditional && list->T->UserFlags == t->UserFlags)
        {
            return list;
        }
    }
    return nullptr;
}

[[maybe_unused]] const char* DestName(const xAnimTransition* t)
{
    return (t && t->Dest && t->Dest->Name) ? t->Dest->Name : "(null)";
}

// Default override: true when an entry with the same conditional and user
// flags exists (the new default then gets no node of its own).
bool DefaultOverride(xAnimState* state, xAnimTransition* t)
{
    // With equal priority the new record takes over the node where it stands, which keeps the
    // order valid because the sort keys are unchanged. With a higher priority the node is also
    // moved. With a lower one the new default is ignored, yet the result is still true, so the
    // caller makes no node for it.
    xAnimTransitionList* e = SameDefault(state->Default, t);
    if (!e)
    {
        return false;
    }
    if (t->Priority == e->T->Priority)
    {
        e->T = t;
    }
    else if (t->Priority > e->T->Priority)
    {
        e->T = t;
        // A node already at the head stays in order when its priority rises. Any other must be
        // unlinked before it is inserted again, or the list would reach it twice.
        if (state->Default != e)
        {
            xAnimTransitionList** pp = &state->Default;
            while (*pp != e)
            {
                pp = &(*pp)->Next;
            }
            *pp = e->Next;
            e->Next = nullptr;
            _xAnimTransitionListInsert(&state->Default, e, true, state->Name);
        }
    }
    return true;
}

// The destination name for one substituted source: the template with each
// '@' or '~' replaced by the next capture. False (reported) when a
// capture is missing or the name does not fit.
bool BuildSubstName(const char* tmpl, const char* captures, char* out)
{
    // Captures lie end to end, each with its terminating zero, and a byte of value 1 stands where
    // the next would begin when there are no more. For the template "Idle@" and the capture "03",
    // n is 4 at the '@', the copy brings it to 6, and the result is "Idle03".
    const char* cap = captures;
    u32 n = 0;
    for (const char* p = tmpl; *p; p++)
    {
        if (*p == '@' || *p == '~')
        {
            if (!cap || *cap == 1)
            {
                xFAIL("Missing argument for subsitutition");
                return false;
            }
            u32 len = u32(std::strlen(cap));
            // Using >= keeps one byte free for the terminating zero.
            if (n + len >= XANIM_NAME_BUFFER)
            {
                xFAIL("substituted name longer than %u bytes: %s", XANIM_NAME_BUFFER - 1, tmpl);
                return false;
            }
            std::memcpy(out + n, cap, len);
            n += len;
            cap += len + 1;
        }
        else
        {
            if (n + 1 >= XANIM_NAME_BUFFER)
            {
                xFAIL("substituted name longer than %u bytes: %s", XANIM_NAME_BUFFER - 1, tmpl);
                return false;
            }
            out[n++] = *p;
        }
    }
    out[n] = '\0';
    return true;
}

// The last wildcard decides how a missing destination is treated: '~' skips the source quietly,
// '@' reports it. "A@B~" therefore counts as quiet.
char LastSubstChar(const char* tmpl)
{
    char last = 0;
    for (const char* p = tmpl; *p; p++)
    {
        if (*p == '@' || *p == '~')
        {
            last = *p;
        }
    }
    return last;
}

void PushTransition(xAnimTable* table, xAnimTransition* t)
{
    t->Next = table->TransitionList;
    table->TransitionList = t;
}

// Works in three passes: collect the source states with the record each one gets, drop the pairs
// that need no node while counting the rest, then insert. Counting first lets all nodes come from
// one allocation. The caller must already have put tran on the table's list; only the copies made
// here are pushed.
void _xAnimTableAddTransition(xAnimTable* table, xAnimTransition* tran, const char* source, const char* destName)
{
    bool hasSubst = false;
    if (!destName || !*destName)
    {
        tran->Dest = nullptr;
    }
    else if (std::strchr(destName, '@') || std::strchr(destName, '~'))
    {
        hasSubst = true;
        tran->Dest = nullptr;
    }
    else
    {
        tran->Dest = xAnimTableGetState(table, destName);
        xASSERTMSG(tran->Dest, "destination state not found %s", destName);
    }
    // Without sources only the destination is resolved, and no state refers to the record.
    if (!source)
    {
        return;
    }

    const size_t srcLen = std::strlen(source);
    if (srcLen + 1 > XANIM_TOKEN_AREA)
    {
        xFAIL("transition source list longer than %u bytes: refused", XANIM_TOKEN_AREA - 1);
        return;
    }
    // One scratch block serves two purposes: the token text in its first XANIM_TOKEN_AREA bytes
    // and the Collected array in the rest. That constant must therefore stay a multiple of the
    // array's alignment.
    u8* buffer = static_cast<u8*>(xMemScratchPush(XANIM_WORK_BUFFER_SIZE, 8));
    xASSERTMSG(buffer != 0, "buffer != 0");
    if (!buffer)
    {
        return;
    }
    char* tokens = reinterpret_cast<char*>(buffer);
    // Tokenising writes zeros into the text, so it has to work on a copy of the caller's string.
    std::memcpy(tokens, source, srcLen + 1);
    Collected* collected = reinterpret_cast<Collected*>(buffer + XANIM_TOKEN_AREA);
    const u32 maxCollected = u32((XANIM_WORK_BUFFER_SIZE - XANIM_TOKEN_AREA) / sizeof(Collected));
    u32 count = 0;
    u32 substCount = 0;
    // Tells whether tran itself has been given to a source yet. With a substituted destination
    // each source needs its own Dest, so the first match uses tran and later ones get copies.
    bool firstUsed = false;
    const char lastSubst = hasSubst ? LastSubstChar(destName) : 0;

    auto collect = [&](xAnimState* st, xAnimTransition* t) {
        xASSERTMSG(count < maxCollected, "allocCount >= stateCount");
        if (count < maxCollected)
        {
            collected[count++] = {st, t};
        }
    };

    char* save = nullptr;
    for (char* tok = strtok_r(tokens, kSeparators, &save); tok; tok = strtok_r(nullptr, kSeparators, &save))
    {
        // A substituted destination sends even plain names through the matcher, because that is
        // where the captures come from.
        const bool isPattern = hasSubst || std::strpbrk(tok, kPatternChars) != nullptr;
        if (!isPattern)
        {
            xAnimState* st = xAnimTableGetState(table, tok);
            xASSERTMSG(st, "state %s not found", tok);
            if (st)
            {
                collect(st, tran);
                firstUsed = true;
            }
            continue;
        }
        bool matched = false;
        for (xAnimState* st = table->StateList; st; st = st->Next)
        {
            char captures[XANIM_NAME_BUFFER];
            // Marks the capture list as empty, so a match that captures nothing is not read as
            // leftover stack data.
            captures[0] = 1;
            if (!st->Name || !_xCheckAnimName(st->Name, tok, captures))
            {
                continue;
            }
            // Set before the destination is built: a pattern that matched a state without a usable
            // destination still counts as matched.
            matched = true;
            xAnimState* dest = tran->Dest;
            if (hasSubst)
            {
                char built[XANIM_NAME_BUFFER];
                if (!BuildSubstName(destName, captures, built))
                {
                    continue;
                }
                dest = xAnimTableGetState(table, built);
                if (!dest)
                {
                    if (lastSubst != '~')
                    {
                        xFAIL("Missing state: %s", built);
                    }
                    continue;
                }
                // The limit covers one call with all its tokens; matches beyond it are skipped.
                xASSERTMSG(substCount < MAX_SUBST_TRANSITION, "substTransitionCount < MAX_SUBST_TRANSITION");
                if (substCount >= MAX_SUBST_TRANSITION)
                {
                    continue;
                }
                substCount++;
            }
            xAnimTransition* t = tran;
            // Without substitution every source shares the one record.
            if (hasSubst && firstUsed)
            {
                t = static_cast<xAnimTransition*>(xAnimAlloc(sizeof(xAnimTransition)));
                if (!t)
                {
                    continue;
                }
                *t = *tran;
                // Replaces the Next copied from tran, which would otherwise belong to another
                // place in the list. The copied Dest is replaced just below.
                PushTransition(table, t);
            }
            if (hasSubst)
            {
                t->Dest = dest;
            }
            firstUsed = true;
            collect(st, t);
        }
        xASSERTMSG(matched, "no matched transitions");
    }

    // Which collected states get a node.
    const bool isDefault = (tran->Flags & AnimTransition_Default) != 0;
    u32 nodes = 0;
    for (u32 i = 0; i < count; i++)
    {
        xAnimState* st = collected[i].state;
        xAnimTransition* t = collected[i].tran;
        // A state may lead to itself only if its end mode is AnimState_EndTransitionSelf. This
        // matters for patterns such as "*", which also match the destination. A null destination
        // is never equal to the state and passes.
        const bool accepts = t->Dest != st || (st->Flags & AnimState_EndMask) == AnimState_EndTransitionSelf;
        const bool have = isDefault ? HasTransition(st->Default, t) : HasTransition(st->List, t);
        if (!accepts || have)
        {
            // A null state marks the entry as dropped for the insertion pass.
            collected[i].state = nullptr;
            continue;
        }
        // An existing matching default is reused instead of getting a node. The count is an upper
        // bound, since a default inserted early in the next pass can absorb a later one.
        if (!isDefault || !SameDefault(st->Default, t))
        {
            nodes++;
        }
    }
    xAnimTransitionList* node =
        nodes ? static_cast<xAnimTransitionList*>(xAnimAlloc(u32(nodes * sizeof(xAnimTransitionList)))) : nullptr;
    u32 used = 0;
    for (u32 i = 0; i < count; i++)
    {
        xAnimState* st = collected[i].state;
        xAnimTransition* t = collected[i].tran;
        if (!st)
        {
            continue;
        }
        // Must be tried before a node is taken from the block, as an overriding default uses the
        // node that is already there.
        if (isDefault && DefaultOverride(st, t))
        {
            continue;
        }
        xASSERTMSG(used < nodes, "allocCount >= stateCount");
        if (!node || used >= nodes)
        {
            continue;
        }
        xAnimTransitionList* n = &node[used++];
        n->Next = nullptr;
        n->T = t;
        _xAnimTransitionListInsert(isDefault ? &st->Default : &st->List, n, isDefault, st->Name);
    }
    // Reached by every path after a successful push, so the scratch memory is given back.
    xMemScratchPop(buffer);
}

xAnimState* NewStateRecord(xAnimTable* table, const char* name, u32 flags, u32 userFlags, f32 speed, f32* boneBlend,
                           f32* timeSnap, f32 fadeRecip, u16* fadeOffset, void* callbackData,
                           xAnimStateBeforeEnterCallback beforeEnter, xAnimStateCallback stateCallback,
                           xAnimStateBeforeAnimMatricesCallback beforeAnimMatrices)
{
    auto* st = static_cast<xAnimState*>(xAnimAlloc(sizeof(xAnimState)));
    if (!st)
    {
        return nullptr;
    }
    // The pointer is kept, not the text: the string has to live as long as the state.
    st->Name = name ? name : "";
    st->ID = xStrHash(st->Name);
    xASSERTMSG(!xAnimTableGetStateID(table, st->ID), "The animation state already exists");
    st->Flags = flags;
    st->UserFlags = userFlags;
    st->Speed = speed;
    st->BoneBlend = boneBlend;
    st->TimeSnap = timeSnap;
    st->FadeOffset = fadeOffset;
    // A per-bone table takes precedence over the fadeRecip argument.
    st->FadeRecip = fadeOffset ? OffsetTableRecip(fadeOffset) : fadeRecip;
    st->CallbackData = callbackData;
    st->BeforeEnter = beforeEnter;
    st->StateCallback = stateCallback;
    st->BeforeAnimMatrices = beforeAnimMatrices;
    // The first state stays at the head; later ones go right behind it.
    if (!table->StateList)
    {
        table->StateList = st;
    }
    else
    {
        // Adding A, B and C in turn gives the order A, C, B.
        st->Next = table->StateList->Next;
        table->StateList->Next = st;
    }
    return st;
}
} // namespace

// Returns zeroed memory aligned to 8 bytes, or null on failure. Callers depend on the zeroes for
// links and optional pointers they do not set. Sizes are rounded up, so 20 becomes 24.
void* xAnimAlloc(u32 size)
{
    size = (size + 7) & ~7u;
    u8* p = nullptr;
    if (gxAnimUseGrowAlloc)
    {
        // Grown blocks keep only 4-byte alignment: leave room to align.
        p = static_cast<u8*>(xMemGrowAlloc(gActiveHeap, size + 8, eMemMgrTag_Anim));
        if (p)
        {
            // Moves up to the next multiple of 8: an address ending in 4 advances by 4, which the
            // 8 extra bytes cover.
            p = reinterpret_cast<u8*>((reinterpret_cast<std::uintptr_t>(p) + 7) & ~std::uintptr_t(7));
        }
    }
    else
    {
        p = static_cast<u8*>(
            xMemAlloc(gActiveHeap, size, 8, eMemMgrTag_Anim, 0, __FILE_NAME__, __FUNCTION__, __LINE__));
    }
    xASSERTMSG(p, "out of memory for animation records (%u bytes)", size);
    if (!p || p == XMEM_ZERO_SIZE_PTR)
    {
        return nullptr;
    }
    std::memset(p, 0, size);
    return p;
}

// Forgets the pools' buffers without freeing them. Afterwards the pool init functions accept a new
// buffer, so this has to run before them.
void xAnimInit()
{
    std::memset(&sxAnimTempTranPool, 0, sizeof(sxAnimTempTranPool));
    std::memset(&sxAnimTempStatePool, 0, sizeof(sxAnimTempStatePool));
    iAnimInit();
}

xAnimTable* xAnimTableNew(const char* name, u32 userFlags)
{
    // Allocated directly from the heap, so gxAnimUseGrowAlloc has no influence on the table
    // itself.
    auto* table = static_cast<xAnimTable*>(
        xMemAlloc(gActiveHeap, u32(sizeof(xAnimTable)), 8, eMemMgrTag_Anim, 0, __FILE_NAME__, __FUNCTION__, __LINE__));
    if (!table || table == XMEM_ZERO_SIZE_PTR)
    {
        return nullptr;
    }
    std::memset(table, 0, sizeof(*table));
    table->Name = name ? name : "";
    table->UserFlags = userFlags;
    return table;
}

xAnimState* xAnimTableNewState(xAnimTable* table, const char* name, u32 flags, u32 userFlags, f32 speed, f32* boneBlend,
                               f32* timeSnap, f32 fadeRecip, u16* fadeOffset, void* callbackData,
                               xAnimStateBeforeEnterCallback beforeEnter, xAnimStateCallback stateCallback,
                               xAnimStateBeforeAnimMatricesCallback beforeAnimMatrices)
{
    xASSERTMSG(table, "table");
    if (!table)
    {
        return nullptr;
    }
    return NewStateRecord(table, name, flags, userFlags, speed, boneBlend, timeSnap, fadeRecip, fadeOffset,
                          callbackData, beforeEnter, stateCallback, beforeAnimMatrices);
}

// Adds count states with consecutive names: "Walk08" with count 3 makes Walk08, Walk09 and Walk10.
// The length never grows, so the name needs enough trailing digits for the whole range. Returns
// the first state made; if memory for a name runs out, the states made so far remain.
xAnimState* xAnimTableNewStateMany(xAnimTable* table, const char* name, u32 count, u32 flags, u32 userFlags, f32 speed,
                                   f32* boneBlend, f32* timeSnap, f32 fadeRecip, u16* fadeOffset, void* callbackData,
                                   xAnimStateBeforeEnterCallback beforeEnter, xAnimStateCallback stateCallback,
                                   xAnimStateBeforeAnimMatricesCallback beforeAnimMatrices)
{
    if (!table || !name || count == 0)
    {
        return nullptr;
    }
    xAnimState* first = nullptr;
    const char* cur = name;
    const u32 len = u32(std::strlen(name));
    for (u32 i = 0; i < count; i++)
    {
        if (i > 0)
        {
            // Each later name needs storage of its own because the state keeps the pointer. The
            // first state uses the caller's string.
            char* next = static_cast<char*>(xAnimAlloc(len + 1));
            if (!next)
            {
                break;
            }
            std::memcpy(next, cur, len + 1);
            // Count the trailing digits up with carry; a carry out of the
            // leftmost digit is dropped.
            for (s32 k = s32(len) - 1; k >= 0 && next[k] >= '0' && next[k] <= '9'; k--)
            {
                if (next[k] != '9')
                {
                    next[k]++;
                    break;
                }
                next[k] = '0';
            }
            cur = next;
        }
        xAnimState* st = xAnimTableNewState(table, cur, flags, userFlags, speed, boneBlend, timeSnap, fadeRecip,
                                            fadeOffset, callbackData, beforeEnter, stateCallback, beforeAnimMatrices);
        if (!first)
        {
            first = st;
        }
    }
    return first;
}

// Returns the record even if no source state was found; it is then only on the table's list.
xAnimTransition* xAnimTableNewTransition(xAnimTable* table, const char* source, const char* dest,
                                         xAnimTransitionConditionalCallback conditional,
                                         xAnimTransitionCallback callback, u32 flags, u32 userFlags, f32 srcTime,
                                         f32 destTime, u16 priority, u16 queuePriority, f32 blendTime, u16* blendOffset)
{
    xASSERTMSG(table, "table");
    if (!table)
    {
        return nullptr;
    }
    auto* t = static_cast<xAnimTransition*>(xAnimAlloc(sizeof(xAnimTransition)));
    if (!t)
    {
        return nullptr;
    }
    t->Conditional = conditional;
    t->Callback = callback;
    t->Flags = flags;
    t->UserFlags = userFlags;
    t->SrcTime = srcTime;
    t->DestTime = destTime;
    t->Priority = priority;
    t->QueuePriority = queuePriority;
    t->BlendOffset = blendOffset;
    // An offset table wins over blendTime. Otherwise 0.25 seconds gives 4.0, and 0 gives 0 instead
    // of a division by zero.
    t->BlendRecip = blendOffset ? OffsetTableRecip(blendOffset) : (blendTime != 0.0f ? 1.0f / blendTime : 0.0f);
    // Pushed before the sources are resolved, so copies made for substituted destinations end up
    // in front of it.
    PushTransition(table, t);
    _xAnimTableAddTransition(table, t, source, dest);
    return t;
}

// Keeps the list by falling priority and, within one priority, puts entries with a conditional
// before those without.
void _xAnimTransitionListInsert(xAnimTransitionList** list, xAnimTransitionList* node, bool isDefault,
                                const char* stateName)
{
    xAnimTransition* t = node->T;
    xAnimTransitionList* head = *list;
    // An equal head is displaced only when the new entry has a conditional and the head has none.
    if (!head || t->Priority > head->T->Priority ||
        (t->Priority == head->T->Priority && t->Conditional && !head->T->Conditional))
    {
        node->Next = head;
        *list = node;
    }
    else
    {
        xAnimTransitionList* prev = head;
        // Stops in front of the first entry that need not come earlier, so a new entry precedes
        // its equals unless one of them is the head. Adding a 5 to 9, 5, 1 gives 9, new 5, old 5,
        // 1; adding it to 5, 1 gives old 5, new 5, 1.
        while (prev->Next && (prev->Next->T->Priority > t->Priority || (prev->Next->T->Priority == t->Priority &&
                                                                        !t->Conditional && prev->Next->T->Conditional)))
        {
            prev = prev->Next;
        }
        node->Next = prev->Next;
        prev->Next = node;
    }
#ifdef X_DEBUG
    // Diagnostics only, the order is not changed. A default without a conditional hides every
    // default behind it, so both directions are checked: what the new node hides, and what hides
    // the new node.
    if (isDefault)
    {
        if (!t->Conditional && node->Next)
        {
            std::fprintf(
                stderr,
                "Error: transition from \"%s\" to \"%s\" will never get called. This transition you are adding "
                "(%s) has no conditional and a higher priority. You should readjust the priorities\n",
                stateName ? stateName : "", DestName(node->Next->T), DestName(t));
        }
        for (xAnimTransitionList* e = *list; e != node; e = e->Next)
        {
            if (!e->T->Conditional)
            {
                std::fprintf(stderr,
                             "Error: transition from \"%s\" to \"%s\" will never get called.There is a transition or "
                             "default with a higher priority (%s) that has no conditional with a higher priority than "
                             "this transition you are adding. So, You should readjust the priorities\n",
                             stateName ? stateName : "", DestName(t), DestName(e->T));
                break;
            }
        }
    }
#else
    (void)isDefault;
    (void)stateName;
#endif
}

void xAnimTableAddFile(xAnimTable* table, xAnimFile* file, const char* states)
{
    if (!table || !states)
    {
        return;
    }
    // Names are walked in place: a state name never holds a separator.
    const char* p = states;
    while (*p)
    {
        p += std::strspn(p, kSeparators);
        const size_t len = std::strcspn(p, kSeparators);
        // Only separators were left at the end of the string.
        if (len == 0)
        {
            break;
        }
        // Hashes the name by length without copying it. Names are taken literally, with no
        // patterns, and a name that matches no state is skipped.
        xAnimTableAddFileID(table, file, xStrHash(p, len), 0, 0);
        p += len;
    }
}

// With subStateID 0 the file is the state's only one; otherwise it is appended to the state's list
// of substates. Returns null only when the state is not found.
xAnimState* xAnimTableAddFileID(xAnimTable* table, xAnimFile* file, u32 stateID, u32 subStateID, u32 subStateCount)
{
    xAnimState* st = xAnimTableGetStateID(table, stateID);
    if (!st)
    {
        return nullptr;
    }
    if (subStateID)
    {
        if (!st->MultiFile)
        {
            // Header and entries share one block whose capacity is fixed by the first substate
            // added: a first call with a subStateCount of 3 leaves room for three, whatever later
            // calls pass.
            auto* mf = static_cast<xAnimMultiFile*>(
                xAnimAlloc(u32(sizeof(xAnimMultiFile) + subStateCount * sizeof(xAnimMultiFileEntry))));
            if (!mf)
            {
                return st;
            }
            mf->Count = 0;
            mf->Capacity = subStateCount;
            mf->Files = reinterpret_cast<xAnimMultiFileEntry*>(mf + 1);
            st->MultiFile = mf;
        }
        xAnimMultiFile* mf = st->MultiFile;
        const u32 cap = mf->Capacity;
        xASSERTMSG(mf->Count < cap, "current < subStateCount");
        if (mf->Count < cap)
        {
            mf->Files[mf->Count].ID = subStateID;
            mf->Files[mf->Count].File = file;
            mf->Count++;
        }
    }
    else
    {
        xASSERTMSG(!st->MultiFile, "It looks like you have both substates and regular animations");
    }
    // Set for substates too, so Data refers to the file added last.
    st->Data = file;
    // The masked flags are a bit number shared by all states with that value: 3 gives bit 8. Morph
    // and skeletal files set it in separate masks, and one number may not appear in both.
    const u32 bit = 1u << (st->Flags & AnimState_SingleMask);
    if (file && (file->FileFlags & AnimFile_Morph))
    {
        table->MorphIndex |= bit;
    }
    else
    {
        table->AnimIndex |= bit;
    }
    xASSERTMSG((table->MorphIndex & table->AnimIndex) == 0, "(table->MorphIndex & table->AnimIndex) == 0");
    return st;
}

xAnimState* xAnimTableGetState(xAnimTable* table, const char* name)
{
    if (!table || !name)
    {
        return nullptr;
    }
    return xAnimTableGetStateID(table, xStrHash(name));
}

// Searches in list order and compares hashes only, so names with the same hash cannot be told
// apart.
xAnimState* xAnimTableGetStateID(xAnimTable* table, u32 id)
{
    if (!table)
    {
        return nullptr;
    }
    for (xAnimState* st = table->StateList; st; st = st->Next)
    {
        if (st->ID == id)
        {
            return st;
        }
    }
    return nullptr;
}

xAnimEffect* xAnimStateNewEffect(xAnimState* state, u32 flags, u32 probability, f32 startTime, f32 endTime,
                                 xAnimEffectCallback callback, u32 userDataSize)
{
    if (!state)
    {
        return nullptr;
    }
    // The user data directly follows the record in the same block and starts out zeroed.
    auto* e = static_cast<xAnimEffect*>(xAnimAlloc(u32(sizeof(xAnimEffect) + userDataSize)));
    if (!e)
    {
        return nullptr;
    }
    // Flags and probability keep only their low 16 bits.
    e->Flags = u16(flags);
    e->Probability = u16(probability);
    e->StartTime = startTime;
    e->EndTime = endTime;
    e->Callback = callback;
    xAnimEffect** pp = &state->Effects;
    // Keeps effects in order of rising start time. An effect with an equal time goes in front:
    // adding 0.5 to 0.1, 0.5 gives 0.1, new, old.
    while (*pp && (*pp)->StartTime < startTime)
    {
        pp = &(*pp)->Next;
    }
    e->Next = *pp;
    *pp = e;
    return e;
}

// ---- files ------------------------------------------------------------------

namespace
{
bool IsMorphData(const void* raw)
{
    if (!raw)
    {
        return false;
    }
    u32 magic;
    std::memcpy(&magic, raw, 4);
    return magic == XANIM_MORPH_MAGIC;
}

// The first clip stands for the whole grid. The morph flag must already be set, because it decides
// which reader interprets the data.
f32 RawDuration(const xAnimFile* file)
{
    void* raw = (file->RawData && file->NumAnims[0] && file->NumAnims[1]) ? file->RawData[0] : nullptr;
    if (!raw)
    {
        return 0.0f;
    }
    return (file->FileFlags & AnimFile_Morph) ? xMorphSeqDuration(raw) : iAnimDuration(raw);
}
} // namespace

xAnimFile* xAnimFileNew(void* rawData, const char* name, u32 flags, xAnimFile** list)
{
    // A local array is enough here, since the pointer in it is copied into the new record.
    void* raws[1] = {rawData};
    return xAnimFileNewBilinear(raws, name, xStrHash(name ? name : ""), flags, list, 1, 1);
}

xAnimFile* xAnimFileNewBilinear(void** rawData, const char* name, u32 id, u32 flags, xAnimFile** list, u32 width,
                                u32 height)
{
    // Width and height are stored in one byte each, hence the limit of 255.
    if (width == 0 || height == 0 || width > 255 || height > 255 || !rawData)
    {
        xFAIL("animation file grid %u x %u refused", width, height);
        return nullptr;
    }
    const u32 n = width * height;
    auto* f = static_cast<xAnimFile*>(xAnimAlloc(u32(sizeof(xAnimFile) + n * sizeof(void*))));
    if (!f)
    {
        return nullptr;
    }
    // The pointer array lies right behind the record. Only the pointers are copied, so the raw
    // data must outlive the file.
    f->RawData = reinterpret_cast<void**>(f + 1);
    for (u32 i = 0; i < n; i++)
    {
        f->RawData[i] = rawData[i];
    }
    f->Name = name ? name : "";
    f->ID = id;
    f->NumAnims[0] = u8(width);
    f->NumAnims[1] = u8(height);
    f->FileFlags = flags;
    if (width > 1 || height > 1)
    {
        f->FileFlags |= AnimFile_Bilinear;
    }
    // Only the first clip is examined, and this has to precede the duration and bone count below,
    // which depend on the flag.
    if (IsMorphData(rawData[0]))
    {
        f->FileFlags |= AnimFile_Morph;
    }
    f->Duration = RawDuration(f);
    if (f->FileFlags & AnimFile_BackAndForth)
    {
        // Playing there and back takes twice as long: a clip of 2 seconds gets a duration of 4.
        f->Duration *= 2.0f;
    }
    f->TimeOffset = 0.0f;
    f->BoneCount = (f->FileFlags & AnimFile_Morph) || !rawData[0] ? 0 : u16(iAnimBoneCount(rawData[0]));
    f->PhysicsData = nullptr;
    if (list)
    {
        f->Next = *list;
        *list = f;
    }
    return f;
}

// Limits playback to a section of the clip, where duration is the one-way length. For a clip of
// 2.0 seconds, an offset of 2.5 becomes 1.9 and a duration of 1.0 becomes 0.1, or 0.2 when played
// back and forth.
void xAnimFileSetTime(xAnimFile* file, f32 duration, f32 timeOffset)
{
    if (!file)
    {
        return;
    }
    const f32 length = RawDuration(file);
    if (timeOffset > length - 0.1f)
    {
        timeOffset = length - 0.1f;
    }
    // Tested after the upper limit, because a clip shorter than 0.1 seconds makes that limit
    // negative.
    if (timeOffset < 0.0f)
    {
        timeOffset = 0.0f;
    }
    if (duration > length - timeOffset)
    {
        duration = length - timeOffset;
    }
    if (file->FileFlags & AnimFile_BackAndForth)
    {
        duration *= 2.0f;
    }
    file->Duration = duration;
    file->TimeOffset = timeOffset;
}

// Converts playing time to clip time. With offset 0 and a back-and-forth duration of 4, time 1
// gives 1 and time 3 gives 4 - 3 = 1. A reversed section with offset 0.5 and duration 2 starts at
// 2.5 and ends at 0.5.
f32 xAnimFileRawTime(const xAnimFile* file, f32 time)
{
    if ((file->FileFlags & AnimFile_Reverse) ||
        ((file->FileFlags & AnimFile_BackAndForth) && time > 0.5f * file->Duration))
    {
        return file->TimeOffset + file->Duration - time;
    }
    return file->TimeOffset + time;
}

// ---- temporary pools --------------------------------------------------------

void xAnimTempTransitionInit(u32 count)
{
    xASSERTMSG(sxAnimTempTranPool.Buffer == 0, "sxAnimTempTranPool.Buffer == 0");
    // A pool keeps its first buffer: a second call changes nothing until xAnimInit has cleared the
    // record.
    if (sxAnimTempTranPool.Buffer || count == 0)
    {
        return;
    }
    void* buffer = xMemAlloc(gActiveHeap, u32(count * sizeof(xAnimTransition)), 8, eMemMgrTag_Anim, 0, __FILE_NAME__,
                             __FUNCTION__, __LINE__);
    if (!buffer || buffer == XMEM_ZERO_SIZE_PTR)
    {
        return;
    }
    xMemPoolSetup(&sxAnimTempTranPool, buffer, offsetof(xAnimTransition, Next), 0, nullptr,
                  u32(sizeof(xAnimTransition)), count, 0);
}

void xAnimTempStateInit(u32 count)
{
    xASSERTMSG(sxAnimTempStatePool.Buffer == 0, "sxAnimTempStatePool.Buffer == 0");
    if (sxAnimTempStatePool.Buffer || count == 0)
    {
        return;
    }
    void* buffer = xMemAlloc(gActiveHeap, u32(count * sizeof(xAnimState)), 8, eMemMgrTag_Anim, 0, __FILE_NAME__,
                             __FUNCTION__, __LINE__);
    if (!buffer || buffer == XMEM_ZERO_SIZE_PTR)
    {
        return;
    }
    xMemPoolSetup(&sxAnimTempStatePool, buffer, offsetof(xAnimState, Next), 0, nullptr, u32(sizeof(xAnimState)), count,
                  0);
}

// Returns a copy of source, or a zeroed record without one; null when the pool is not set up or
// has no record to give.
xAnimTransition* xAnimTempTransitionAlloc(xAnimTransition* source)
{
    xASSERTMSG(sxAnimTempTranPool.Buffer, "sxAnimTempTranPool.Buffer");
    if (!sxAnimTempTranPool.Buffer)
    {
        return nullptr;
    }
    auto* t = static_cast<xAnimTransition*>(xMemPoolAlloc(&sxAnimTempTranPool, eMemMgrTag_Anim));
    xASSERTMSG(t != nullptr, "tran != NULL");
    if (!t)
    {
        return nullptr;
    }
    if (source)
    {
        *t = *source;
    }
    else
    {
        std::memset(t, 0, sizeof(*t));
    }
    // The copied link still points into the source's list, so it is cut here.
    t->Next = nullptr;
    // TempUsed may have been copied from a source that was itself temporary; a fresh record starts
    // without it.
    t->Flags = (t->Flags & ~AnimTransition_TempUsed) | AnimTransition_Temp;
    return t;
}

// The record must have come from xAnimTempTransitionAlloc, as it goes straight into that pool.
void xAnimTempTransitionFree(xAnimTransition* transition)
{
    xASSERTMSG(transition, "tran");
    if (!transition || !sxAnimTempTranPool.Buffer)
    {
        return;
    }
    transition->Flags &= ~AnimTransition_TempUsed;
    xMemPoolFree(&sxAnimTempTranPool, transition);
}

// The copy is shallow: transition lists, effects and blend tables are shared with the source
// state, so changing them through the copy changes both.
xAnimState* xAnimTempStateAlloc(xAnimState* source)
{
    xASSERTMSG(sxAnimTempStatePool.Buffer, "sxAnimTempStatePool.Buffer");
    if (!sxAnimTempStatePool.Buffer)
    {
        return nullptr;
    }
    auto* st = static_cast<xAnimState*>(xMemPoolAlloc(&sxAnimTempStatePool, eMemMgrTag_Anim));
    xASSERTMSG(st != nullptr, "state != NULL");
    if (!st)
    {
        return nullptr;
    }
    if (source)
    {
        *st = *source;
    }
    else
    {
        std::memset(st, 0, sizeof(*st));
    }
    st->Next = nullptr;
    st->Flags = (st->Flags & ~AnimState_TempUsed) | AnimState_Temp;
    return st;
}

void xAnimTempStateFree(xAnimState* state)
{
    xASSERTMSG(state, "state");
    if (!state || !sxAnimTempStatePool.Buffer)
    {
        return;
    }
    state->Flags &= ~AnimState_TempUsed;
    xMemPoolFree(&sxAnimTempStatePool, state);
}

// Each output is optional. Pools that were cleared but not set up report zeroes.
void xAnimTempPoolUsage(u32* tranUsed, u32* tranTotal, u32* stateUsed, u32* stateTotal)
{
    if (tranUsed)
    {
        *tranUsed = sxAnimTempTranPool.Allocated;
    }
    if (tranTotal)
    {
        *tranTotal = sxAnimTempTranPool.Total;
    }
    if (stateUsed)
    {
        *stateUsed = sxAnimTempStatePool.Allocated;
    }
    if (stateTotal)
    {
        *stateTotal = sxAnimTempStatePool.Total;
    }
}

void _xAnimDebugModeService()
{
    u32 tu, tt, su, stt;
    xAnimTempPoolUsage(&tu, &tt, &su, &stt);
    xprintf("Temp transitions: %d / %d\n", s32(tu), s32(tt));
    xprintf("Temp states:      %d / %d\n", s32(su), s32(stt));
}
