// The tweak menu: the store's entries as an indented tree with a value
// column and a help line, browsed and edited with the debug pad. Rows are
// laid out in screen fractions and drawn as lines of the on-screen debug
// text.

#include "xDebugTweakStore.h"

#ifdef X_DEBUG

#include "xPad.h"
#include "zPad.h"

#include <cstdio>
#include <cstring>

namespace debug_tweak
{
bool editting = false;
// Set by timed_move while a direction is held. update clears it when no direction is held, which
// makes the next press act at once.
bool moving = false;
// Seconds saved up towards the next repeated step. It is negative during the delay after the first
// step.
float move_time = 0.0f;
bool expand_help = false;
bool whole_screen = false;
bool hide = false;
float font_size_multiplier = 1.0f;
u8 background_color[4] = {0, 0, 0, 120};
float tweak_move_delay = 0.3f;
float tweak_move_speed = 20.0f;
float tweak_move_super_speed = 100.0f;
u16 rendered_first = 0;
u32 rendered_rows = 0;

namespace
{
// render compares the pointer from help_text with this one, so help_text has to return this very
// string and not a copy.
const char* const help_short =
    "{i:text_button_small_02} - Show help  {i:text_button_small_01} - Edit  {i:text_button_small_03} - Reset value";
const char* const help_browse =
    "{i:text_button_small_02} - Hide help  {i:text_button_small_01} - Edit  {i:text_button_small_03} - Reset value\n"
    "{i:text_button_small_14} - Close branch  {i:text_button_small_16} - Open branch\n"
    "{i:text_button_small_15} - Move up  {i:text_button_small_13} - Move down";
const char* const help_edit =
    "{i:text_button_small_02} - Hide help  {i:text_button_small_01} - Commit  {i:text_button_small_04} - Cancel  "
    "{i:text_button_small_03} - Reset value\n"
    "{i:text_button_small_14} - Move focus left  {i:text_button_small_16} - Move focus right\n"
    "{i:text_button_small_15} - Increment value  {i:text_button_small_13} - Decrement value";

constexpr float HELP_LINE_HEIGHT = 22.0f / 448.0f;
constexpr float BOTTOM = 0.98f;

bool pad_pressed(u32 mask)
{
    zPad* pad = zPad::GetDebugPad();
    // Without a debug pad every button reads as not pressed, and the callers need no null test of
    // their own.
    return pad != 0 && pad->Pressed(mask);
}

bool pad_on(u32 mask)
{
    zPad* pad = zPad::GetDebugPad();
    return pad != 0 && pad->On(mask);
}

const char* help_text()
{
    if (!expand_help)
    {
        return help_short;
    }
    return editting ? help_edit : help_browse;
}

float menu_top()
{
    return whole_screen ? 0.02f : 0.175f;
}

float help_height()
{
    // One line more than there are line breaks. The short help takes 22 / 448, about 0.049 of the
    // screen; both long texts have two breaks and take three times that.
    int lines = 1;
    for (const char* p = help_text(); *p; p++)
    {
        lines += (*p == '\n');
    }
    return lines * HELP_LINE_HEIGHT;
}

float rows_top()
{
    return menu_top() + help_height() + 0.01f;
}

// One line per cell: the larger of the two cells' heights.
float row_height(u16 i)
{
    float h = font_size_multiplier * tweak_box_value_font_height;
    const value_type& v = values[i];
    // The selected row is a quarter taller unless both cells refuse scaling. If only one does, the
    // other still grows, and the row takes the taller of the two.
    if (i == selected &&
        (v.flags & (DTF_NAME_NO_SCALE | DTF_VALUE_NO_SCALE)) != (DTF_NAME_NO_SCALE | DTF_VALUE_NO_SCALE))
    {
        h *= 1.25f;
    }
    return h;
}

void toggle_branch(value_type& v)
{
    v.flags ^= DTF_EXPANDED;
    bool open = (v.flags & DTF_EXPANDED) != 0;
    // The index is taken before on_change, whose hook may move the records. After that the entry
    // is reached through values[at], no longer through v; open was read early for the same reason.
    // open_branch and close_branch follow the same pattern.
    u16 at = get_index(&v);
    on_change(v);
    if (at == INVALID_INDEX)
    {
        return;
    }
    if (open)
    {
        on_expand(values[at]);
    }
    else
    {
        on_collapse(values[at]);
    }
}

void open_branch(value_type& v)
{
    u16 at = get_index(&v);
    v.flags |= DTF_EXPANDED;
    on_change(v);
    if (at != INVALID_INDEX)
    {
        on_expand(values[at]);
    }
}

void close_branch(value_type& v)
{
    u16 at = get_index(&v);
    v.flags &= ~DTF_EXPANDED;
    on_change(v);
    if (at != INVALID_INDEX)
    {
        on_collapse(values[at]);
    }
}

void leave_edit()
{
    // Cleared before the hook runs, so on_stop_edit already sees the menu out of edit mode.
    editting = false;
    value_type* v = get_selected();
    if (v)
    {
        on_stop_edit(*v);
    }
}

// The edit text for the debug text, with the focused digit in brackets.
void plain_edit_text(char* out, u32 out_size, const value_type& v)
{
    char marked[160];
    write_edit_value(marked, v, v.edit_digit);
    char swapped[160];
    u32 o = 0;
    for (const char* p = marked; *p && o + 1 < sizeof(swapped);)
    {
        // The colour marks round the focused digit are swapped for brackets before strip_ugly
        // runs, as it would remove them and the focus would be lost. The value 1234 with the focus
        // on the 3 comes out as 12[3]4.
        if (strncmp(p, "{c=ffdd3333}", 12) == 0)
        {
            swapped[o++] = '[';
            p += 12;
        }
        else if (strncmp(p, "{~:c}", 5) == 0)
        {
            swapped[o++] = ']';
            p += 5;
        }
        else
        {
            swapped[o++] = *p++;
        }
    }
    swapped[o] = 0;
    char stripped[256];
    strip_ugly(stripped, swapped);
    snprintf(out, out_size, "%s", stripped);
}
} // namespace

// Returns null when nothing is selected or the index is out of range. The pointer is good only
// until the records move, so update fetches it again after each flush.
value_type* get_selected()
{
    if (selected == INVALID_INDEX || selected >= values_size)
    {
        return 0;
    }
    return &values[selected];
}

void set_selected(u16 index)
{
    // Selecting the same entry again runs no hooks.
    if (index == selected)
    {
        return;
    }
    if (selected != INVALID_INDEX && selected < values_size)
    {
        values[selected].flags &= ~DTF_SELECTED;
        // The hooks run for the entry and all its ancestors. On a move from one child of A to
        // another, A therefore gets an unselect and then a select.
        for (u16 j = selected; j != INVALID_INDEX && j < values_size; j = values[j].parent)
        {
            on_unselect(values[j]);
        }
    }
    selected = index;
    if (index != INVALID_INDEX && index < values_size)
    {
        values[index].flags |= DTF_SELECTED;
        for (u16 j = index; j != INVALID_INDEX && j < values_size; j = values[j].parent)
        {
            on_select(values[j]);
        }
    }
}

u16 get_next_visible(u16 i)
{
    xASSERT(i != INVALID_INDEX);
    if (i == INVALID_INDEX || (u32)i + 1 >= values_size)
    {
        return INVALID_INDEX;
    }
    // The first child is stored right after its branch, so below an open branch the next row is
    // simply the next index.
    if (values[i].flags & DTF_EXPANDED)
    {
        return (u16)(i + 1);
    }
    // Otherwise the next row is the next sibling, or that of the nearest ancestor which has one.
    // After the last child of a group this leads out of the group.
    for (u16 j = i; j != INVALID_INDEX; j = values[j].parent)
    {
        if (values[j].next != INVALID_INDEX)
        {
            return values[j].next;
        }
    }
    return INVALID_INDEX;
}

u16 get_prev_visible(u16 i)
{
    xASSERT(i != INVALID_INDEX);
    // An index equal to values_size is allowed and yields the last visible entry.
    if (i == INVALID_INDEX || i == 0 || i > values_size)
    {
        return INVALID_INDEX;
    }
    u16 k = (u16)(i - 1);
    // The entry stored just before may lie inside closed branches. The climb goes all the way up
    // and keeps the last closed ancestor it meets, which is the outermost. With C in an open B in
    // a closed A, the row before the next entry is A.
    for (u16 p = values[k].parent; p != INVALID_INDEX; p = values[p].parent)
    {
        if (!(values[p].flags & DTF_EXPANDED))
        {
            k = p;
        }
    }
    return k;
}

bool move_down()
{
    if (selected == INVALID_INDEX || (u32)selected + 1 >= values_size)
    {
        return false;
    }
    u16 n = get_next_visible(selected);
    if (n == INVALID_INDEX)
    {
        return false;
    }
    set_selected(n);
    return true;
}

bool move_up()
{
    if (selected == INVALID_INDEX || selected == 0)
    {
        return false;
    }
    u16 p = get_prev_visible(selected);
    if (p == INVALID_INDEX)
    {
        return false;
    }
    set_selected(p);
    return true;
}

// Returns how many steps a held direction is worth in this frame: one on the first call, none
// during the delay, then as many as the repeat speed allows.
int timed_move(float dt)
{
    if (!moving)
    {
        moving = true;
        move_time = -tweak_move_delay;
        return 1;
    }
    move_time += dt;
    float speed = pad_on(k_XPAD_L2) ? tweak_move_super_speed : tweak_move_speed;
    // At 20 steps a second a step needs 0.05 seconds saved up, so after the 0.3 second delay the
    // second step comes about 0.35 seconds in. A speed of zero or less gives no repeats and keeps
    // the division from being reached.
    if (speed <= 0.0f || move_time < 1.0f / speed)
    {
        return 0;
    }
    int n = (int)(move_time * speed);
    // Only the time used is taken off: 0.12 seconds at speed 20 gives 2 steps and leaves 0.02 for
    // the next frame.
    move_time -= n / speed;
    return n;
}

void expand(u16 index)
{
    // Walks from the entry up to the root, so the innermost branch opens first. An index that is
    // not a branch is passed over, and its ancestors are still opened.
    for (u16 j = index; j != INVALID_INDEX && j < values_size; j = values[j].parent)
    {
        value_type& v = values[j];
        if (v.type == DTT_BRANCH && !(v.flags & DTF_EXPANDED))
        {
            v.flags |= DTF_EXPANDED;
            on_expand(v);
        }
    }
}

void expand(const substr& path)
{
    flush_and_relink();
    u32 at;
    // An entry marked DTF_ERASE is treated as if it were already gone.
    if (find(path, at) && !(values[at].flags & DTF_ERASE))
    {
        expand((u16)at);
    }
}

void collapse(u16 index)
{
    if (index == INVALID_INDEX || index >= values_size)
    {
        return;
    }
    value_type& v = values[index];
    if (v.type == DTT_BRANCH && (v.flags & DTF_EXPANDED))
    {
        v.flags &= ~DTF_EXPANDED;
        on_collapse(v);
    }
}

void select(const substr& path)
{
    flush_and_relink();
    u32 at;
    if (!find(path, at) || (values[at].flags & DTF_ERASE))
    {
        return;
    }
    // Opens the ancestors only; the selected entry itself stays open or closed as it was. Their
    // hooks may add entries, so the path is looked up a second time.
    if (values[at].parent != INVALID_INDEX)
    {
        expand(values[at].parent);
        flush_and_relink();
        if (!find(path, at))
        {
            return;
        }
    }
    set_selected((u16)at);
    editting = false;
}

void autosave_patch()
{
}

void update(float dt)
{
    flush_and_relink();
    if (values_size == 0)
    {
        return;
    }
    // Read once for the whole update, because both the browsing and the editing part act on it.
    bool a = pad_pressed(k_XPAD_A);
    if (pad_pressed(k_XPAD_D))
    {
        expand_help = !expand_help;
    }
    bool zl = pad_on(k_XPAD_L2);

    if (!editting)
    {
        value_type* e = get_selected();
        if (e == 0)
        {
            return;
        }
        if (a)
        {
            bool read_only = (e->flags & DTF_READ_ONLY) != 0;
            switch (e->type)
            {
            case DTT_BRANCH:
                if (zl)
                {
                    if (e->flags & DTF_EXPANDED)
                    {
                        collapse_all(selected);
                    }
                    else
                    {
                        expand_all(selected);
                    }
                }
                else
                {
                    toggle_branch(*e);
                }
                break;
            case DTT_BOOL:
                if (!read_only && e->value)
                {
                    u8 b = *(u8*)e->value;
                    // The flip is made on the converted value and then converted back, so it works
                    // on the form the tweak shows and not on the raw byte.
                    convert_mem_to_tweak(*e, &b);
                    b = b ? 0 : 1;
                    convert_tweak_to_mem(*e, &b);
                    *(u8*)e->value = b;
                    on_change(*e);
                    autosave_patch();
                }
                break;
            case DTT_MESSAGE:
                on_change(*e);
                break;
            case DTT_FLAG:
                if (!read_only)
                {
                    unsigned x;
                    if (get_value(*e, x))
                    {
                        // A flag with several bits counts as set only when all of them are. With
                        // mask 6, a value of 2 becomes 6, and 6 becomes 0.
                        if ((x & e->flag_context.mask) == e->flag_context.mask)
                        {
                            x &= ~e->flag_context.mask;
                        }
                        else
                        {
                            x |= e->flag_context.mask;
                        }
                        set_value(*e, x);
                        on_change(*e);
                        autosave_patch();
                    }
                }
                break;
            default:
                if (!read_only)
                {
                    editting = true;
                    // The press is used up here. The editing part below runs in the same call and
                    // would otherwise take it as the commit.
                    a = false;
                    moving = false;
                    // Keeps the present value so that the cancel button can bring it back through
                    // restore_value.
                    store_value(*e);
                    on_start_edit(*e);
                }
                break;
            }
        }
        else if (pad_pressed(k_XPAD_C))
        {
            if (reset_value(*e, true))
            {
                autosave_patch();
            }
        }
        else if (pad_on(k_XPAD_DOWN))
        {
            for (int n = timed_move(dt); n > 0; n--)
            {
                move_down();
            }
        }
        else if (pad_on(k_XPAD_UP))
        {
            for (int n = timed_move(dt); n > 0; n--)
            {
                move_up();
            }
        }
        else
        {
            moving = false;
        }

        // Left and right are looked at in the same frame as the actions above. Those may have run
        // hooks, so the store is flushed and the selected entry fetched again first.
        if (!editting)
        {
            flush_and_relink();
            e = get_selected();
            if (e == 0)
            {
                return;
            }
            if (pad_pressed(k_XPAD_RIGHT))
            {
                if (e->type == DTT_BRANCH)
                {
                    if (zl)
                    {
                        expand_all(selected);
                    }
                    else if (e->flags & DTF_EXPANDED)
                    {
                        // On an open branch, right steps to the first child; if there is none, the
                        // selection stays where it is.
                        u16 c = begin_child(selected);
                        if (c != INVALID_INDEX)
                        {
                            set_selected(c);
                        }
                    }
                    else
                    {
                        open_branch(*e);
                    }
                }
            }
            else if (pad_pressed(k_XPAD_LEFT))
            {
                if (zl && e->type == DTT_BRANCH)
                {
                    collapse_all(selected);
                }
                else if (e->type == DTT_BRANCH && (e->flags & DTF_EXPANDED))
                {
                    close_branch(*e);
                }
                else if (e->parent != INVALID_INDEX)
                {
                    set_selected(e->parent);
                }
            }
        }
    }

    if (editting)
    {
        value_type* e = get_selected();
        if (e == 0)
        {
            editting = false;
            return;
        }
        if (a)
        {
            // Nothing has to be written on commit: modify_value has been working on the entry
            // itself all along.
            leave_edit();
            autosave_patch();
        }
        else if (pad_pressed(k_XPAD_B))
        {
            // Restored before leave_edit, so that the stop hook finds the old value in place.
            restore_value(*e);
            leave_edit();
        }
        else if (pad_pressed(k_XPAD_C))
        {
            bool changed = reset_value(*e, true);
            leave_edit();
            if (changed)
            {
                autosave_patch();
            }
        }
        else if (pad_on(k_XPAD_DOWN))
        {
            modify_value(*e, -timed_move(dt));
        }
        else if (pad_on(k_XPAD_UP))
        {
            modify_value(*e, timed_move(dt));
        }
        else if (pad_on(k_XPAD_LEFT))
        {
            // Left raises edit_digit and right lowers it, so the number grows towards the left of
            // the value. clip_edit_digit then brings an overshoot back into range.
            e->edit_digit = (s16)(e->edit_digit + timed_move(dt));
            clip_edit_digit(*e);
        }
        else if (pad_on(k_XPAD_RIGHT))
        {
            e->edit_digit = (s16)(e->edit_digit - timed_move(dt));
            clip_edit_digit(*e);
        }
        else
        {
            moving = false;
        }
    }
}

void refresh_visible()
{
    if (first_visible >= values_size)
    {
        first_visible = 0;
    }
    if (selected == INVALID_INDEX || selected >= values_size)
    {
        first_visible = 0;
        return;
    }
    // Finds the row two above the selected one. It should stay in view; if there are not that many
    // rows above, the list starts at the top.
    u16 p = get_prev_visible(selected);
    if (p != INVALID_INDEX)
    {
        p = get_prev_visible(p);
    }
    if (p == INVALID_INDEX)
    {
        first_visible = 0;
        return;
    }
    // The window starts at or below that row, so it is scrolled back up to it and no walk is
    // needed.
    if (p <= first_visible)
    {
        first_visible = p;
        return;
    }
    float y = rows_top();
    int below = 0;
    for (u16 i = first_visible; i != INVALID_INDEX; i = get_next_visible(i))
    {
        on_update(values[i]);
        y += row_height(i);
        if (i > selected)
        {
            below++;
        }
        // From the first row that crosses the bottom, every further row scrolls the list by one
        // until more than two rows below the selection have been passed. If the selected row
        // itself crosses it, with enough rows below, the list moves by three.
        if (y >= BOTTOM)
        {
            if (below > 2)
            {
                break;
            }
            u16 n = get_next_visible(first_visible);
            if (n == INVALID_INDEX)
            {
                break;
            }
            first_visible = n;
        }
    }
    // The walk may scroll too far on a short screen. The two rows above the selection take
    // precedence over those below it.
    if (p <= first_visible)
    {
        first_visible = p;
    }
}

void render()
{
    flush_and_relink();
    char help[512];
    strip_ugly(help, help_text());
    // Must come before first_visible is used, as it may move the window to follow the selection.
    refresh_visible();
    rendered_first = first_visible;
    rendered_rows = 0;
    if (values_size == 0)
    {
        return;
    }
    // Help line (its icons are drawn only by the font renderer).
    xprintf("%s\n", help_text() == help_short ? "B - Show help  A - Edit  Y - Reset value" : help);
    float y = rows_top();
    for (u16 i = first_visible; i != INVALID_INDEX && i < values_size; i = get_next_visible(i))
    {
        const value_type& v = values[i];
        char name[256];
        strip_ugly(name, child_name(v.name));
        char value[256];
        if (i == selected && editting)
        {
            plain_edit_text(value, sizeof(value), v);
        }
        else
        {
            char raw[128];
            write_value(raw, v, 0);
            strip_ugly(value, raw);
        }
        // Two blanks for each level, so a depth of 3 indents by 6. They are printed as a blank
        // field of that width, and the value column shifts along with them.
        u32 indent = depth(v) * 2;
        xprintf("%c%*s%-40s %s\n", i == selected ? '>' : ' ', (int)indent, "", name, value);
        rendered_rows++;
        y += row_height(i);
        // Tested after drawing, so the row that crosses the bottom is still drawn and counted in
        // rendered_rows.
        if (y >= BOTTOM)
        {
            break;
        }
    }
}
} // namespace debug_tweak

#endif // X_DEBUG
