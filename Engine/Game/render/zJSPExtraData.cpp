#include "zJSPExtraData.h"

namespace zJSPExtraData
{
void ShowAllAssociatedGroups(bool)
{
}
} // namespace zJSPExtraData

void zJSPExtraData::ClearGroupAssociations()
{
}
