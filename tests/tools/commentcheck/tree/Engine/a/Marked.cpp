#include "Marked.h"

int f()
{ /* clouds: none exist yet */
    return 0;
}
