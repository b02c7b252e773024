#include "Marked.h"

int f()
{ /* clouds: none exist yet */
    return 0;
}
// A row with no creation function yet makes nothing.
