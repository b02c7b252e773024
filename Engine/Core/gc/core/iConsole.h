#ifndef ICONSOLE_H
#define ICONSOLE_H

// The console services the core's x modules call as they stand: report
// output, the time base and the language setting. x modules include this
// header rather than the console SDK's own, so that the console layer stays
// the one place that sees the SDK.

#include "OSReport.h"
#include "OSSystem.h"
#include "OSTime.h"

#endif
