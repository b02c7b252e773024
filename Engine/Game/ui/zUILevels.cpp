#include "zUILevels.h"

#include "xString.h"
#include "zBase.h"
#include "zCounter.h"
#include "zScene.h"
#include "zUIQuorvalians.h"

namespace
{
// The scene's counter of that name, or null (no object, or another kind).
_xCounter* Counter(u32 id)
{
    xBase* b = zSceneFindObject(id);
    return b != nullptr && b->baseType == eBaseTypeCounter ? static_cast<_xCounter*>(b) : nullptr;
}
} // namespace

void zUILevelsUpdate()
{
    static const u32 selectID = xStrHash("ZZZ_LSELECT COUNTER");
    static const u32 validID = xStrHash("UI MISSION VALID COUNTER");
    _xCounter* select = Counter(selectID);
    _xCounter* valid = Counter(validID);
    if (select == nullptr || valid == nullptr)
    {
        return;
    }
    valid->count = zUISceneExists(select) ? 1 : 0;
}
