#include "zCombo.h"

#include "xHud.h"
#include "xHudText.h"
#include "xString.h"

namespace
{
bool sComboIsPaused = false;
// The combo display (a text widget's object). No asset binds one, so it
// stays null and the pause hook leaves no widget to clear.
xBase* comboHUD = nullptr;
} // namespace

void zCombo_Paused()
{
    if (sComboIsPaused)
    {
        return;
    }
    sComboIsPaused = true;
    if (xhud::widget* w = xhud::widget::of(comboHUD))
    {
        if (w->is(xStrHash(xhud::text_widget::type_name())))
        {
            static_cast<xhud::text_widget*>(w)->set_text("");
        }
        w->clear_motives();
    }
}

void zCombo_Add(f32, zComboType)
{
}
