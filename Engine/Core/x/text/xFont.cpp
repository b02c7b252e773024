#include "xFont.h"

namespace xfont
{
void init()
{
}
} // namespace xfont

void xFontPrintTopText()
{
}
