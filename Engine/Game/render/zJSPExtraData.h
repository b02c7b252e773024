#ifndef ZJSPEXTRADATA_H
#define ZJSPEXTRADATA_H

// Not built yet: the world groups associated with objects.

#include "xTypes.h"

namespace zJSPExtraData
{
void ShowAllAssociatedGroups(bool show);
}

namespace zJSPExtraData
{
void ClearGroupAssociations();
} // namespace zJSPExtraData

#endif
