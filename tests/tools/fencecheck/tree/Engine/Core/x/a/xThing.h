#include "SDKTypes.h"
#include "zGameCalls.h"
#include "iThing.h"
