// Tweak files: the values of the menu's entries written to and read from ini
// text on the development host ("tweaks0.ini" to "tweaks9.ini" by hand,
// "autotweaks.ini" automatically), the menu context file "automenu.ini",
// and the whole-tree expand and collapse commands.
//
// Tweak files are outside text: every line is bounded by its buffer, and a
// file is read into memory of its own, apart from the temporary stack, so
// that the hooks a load runs may allocate freely while the text is in use.

#include "xDebugTweakStore.h"

#ifdef X_DEBUG

#include "iFile.h"
#include "iMemMgr.h"
#include "xFile.h"
#include "xIni.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace debug_tweak
{
// The selected and opened switches each cover one part of automenu.ini, both when it is written
// and when it is read back. The any switch is tested by automenu_save before it opens the file.
automenu_enable_type automenu_enable = {true, true, true};
u32 dump_file_index = 0;
// Holds a copy of the name at dump_file_index. The two stay in step because changes go through
// set_dump_file_index.
char dump_file[32] = "tweaks0.ini";
const char* const tweak_dump_files[11] = {"tweaks0.ini", "tweaks1.ini", "tweaks2.ini",   "tweaks3.ini",
                                          "tweaks4.ini", "tweaks5.ini", "tweaks6.ini",   "tweaks7.ini",
                                          "tweaks8.ini", "tweaks9.ini", "autotweaks.ini"};

namespace
{
constexpr u32 NAME_COLUMN_MAX = 100;
constexpr u32 LINE_MAX = 256;
// Bounds the repeat loops in touch_branch and load_tweaks, which would otherwise run on for as
// long as hooks keep setting values_dirty.
constexpr u32 PASSES_MAX = 10;
constexpr u32 TOUCH_NAMES_MAX = 8;
// Source of the padding in write_tweak. The pad is at most NAME_COLUMN_MAX because write_list caps
// the column there, so the copy cannot run past this array.
const char spaces[NAME_COLUMN_MAX + 1] =
    "                                                                                                    ";

// ---- files

bool open_write(tag_xFile& f, const char* name)
{
    memset(&f, 0, sizeof(f));
    return iFileOpen(name, IFILE_HOST_IO | IFILE_WRITE, &f) == 0;
}

void write_text(tag_xFile& f, const char* text)
{
    iFileWrite(&f, text, (u32)strlen(text));
}

// A whole file read and parsed; the text lives in the platform allocator.
struct loaded_file
{
    char* text;
    xIniFile* ini;
};

// On failure both fields of out are null and nothing is left to free. On success the caller owns
// the text and the parsed ini, and must pass them to free_file.
bool read_file(const char* name, loaded_file& out)
{
    out.text = 0;
    out.ini = 0;
    tag_xFile f;
    memset(&f, 0, sizeof(f));
    if (iFileOpen(name, IFILE_HOST_IO | IFILE_READ, &f) != 0)
    {
        return false;
    }
    u32 size = iFileGetSize(&f);
    // An empty file counts as a failure. The upper bound keeps the size positive when it is cast
    // to s32 for xIniParse.
    if (size == 0 || size > 0x7FFFFFF0u)
    {
        iFileClose(&f);
        return false;
    }
    out.text = (char*)iMemMgrMalloc(size, 0);
    if (out.text == 0)
    {
        iFileClose(&f);
        return false;
    }
    u32 got = iFileRead(&f, out.text, size);
    iFileClose(&f);
    // A short read is a failure too, so a partly read file is never parsed.
    if (got != size)
    {
        iMemMgrFree(out.text);
        out.text = 0;
        return false;
    }
    out.ini = xIniParse(out.text, (s32)size);
    if (out.ini == 0)
    {
        iMemMgrFree(out.text);
        out.text = 0;
        return false;
    }
    return true;
}

// The ini is destroyed before the text it was parsed from. Null fields are skipped and both are
// cleared at the end, so a second call does nothing.
void free_file(loaded_file& file)
{
    if (file.ini)
    {
        xIniDestroy(file.ini);
    }
    if (file.text)
    {
        iMemMgrFree(file.text);
    }
    file.ini = 0;
    file.text = 0;
}

// ---- saving

bool filter_value(u16 i, filter_mode filter)
{
    const value_type& v = values[i];
    // A branch is never written as a line of its own; it shows up in the file only as a group
    // heading.
    if (v.type == DTT_BRANCH)
    {
        return false;
    }
    switch (filter)
    {
    case FILTER_OPEN:
        // Every ancestor has to be expanded, so one collapsed level hides all that is below it.
        // For a value under B under A, with B expanded but A collapsed, the walk passes B, stops
        // at A and returns false. A top-level value has no ancestors and passes.
        for (u16 p = v.parent; p != INVALID_INDEX; p = values[p].parent)
        {
            if (!(values[p].flags & DTF_EXPANDED))
            {
                return false;
            }
        }
        return true;
    case FILTER_CHANGED:
        return (v.flags & DTF_CHANGED) != 0;
    default:
        return true;
    }
}

void write_group(tag_xFile& f, u16 parent)
{
    char name[256];
    strip_ugly(name, values[parent].name);
    char line[LINE_MAX];
    // The name is cut at 240 characters. The fixed text takes 14 more and the terminator one, 255
    // in all, so even the longest name keeps its closing quote and line end within the 256 bytes.
    snprintf(line, sizeof(line), "\r\n# Group \"%.*s\"\r\n", (int)(sizeof(line) - 16), name);
    write_text(f, line);
}

void write_tweak(tag_xFile& f, u16 i, u32 column)
{
    const value_type& v = values[i];
    char name[256];
    // The key is written in the form strip_ugly gives it, which is also the form
    // sort_stripped_values indexes, so a saved line can find its entry again on load.
    strip_ugly(name, v.name);
    char raw[128];
    write_value(raw, v, 0);
    char value[256];
    strip_ugly(value, raw);
    u32 len = (u32)strlen(name);
    // Pads the name so that the equals signs line up: a name of 10 characters with column 20 gets
    // 10 blanks. A name that reaches the column gets none.
    u32 pad = len < column ? column - len : 0;
    // The line stays within its buffer (a long value is cut); the line end
    // is always written.
    char line[LINE_MAX];
    u32 o = 0;
    auto put = [&](const char* text, u32 n) {
        // Three bytes are held back for the line end and its terminator. As o never passes
        // LINE_MAX - 3, the unsigned subtraction cannot wrap; once the line is full, room is 0 and
        // further text is dropped.
        u32 room = LINE_MAX - 3 - o;
        n = n < room ? n : room;
        memcpy(line + o, text, n);
        o += n;
    };
    put(name, len);
    put(spaces, pad);
    put("= ", 2);
    put(value, (u32)strlen(value));
    // Copies three bytes, not two: the third is the terminator, which write_text needs to measure
    // the line.
    memcpy(line + o, "\r\n", 3);
    write_text(f, line);
}

// Writes the listed entries (menu order) with their group headings.
void write_list(tag_xFile& f, const u16* list, u32 count)
{
    // The column is the longest listed name plus one, so names of 12 and 30 characters give 31.
    // Sizes are taken before stripping, so markup in a name can make the column wider than the
    // written text needs.
    u32 column = 0;
    for (u32 k = 0; k < count; k++)
    {
        u32 n = values[list[k]].name.size + 1;
        column = n > column ? n : column;
    }
    column = column > NAME_COLUMN_MAX ? NAME_COLUMN_MAX : column;
    u16 last_parent = INVALID_INDEX;
    for (u32 k = 0; k < count; k++)
    {
        const value_type& v = values[list[k]];
        // A heading is written only when the parent changes from one entry to the next. That is
        // why the list has to be in menu order: with groups interleaved, the same heading would
        // come up again and again.
        if (v.parent != last_parent)
        {
            // A top-level value after a grouped one has no group to name.
            xASSERT(v.parent != INVALID_INDEX);
            if (v.parent != INVALID_INDEX)
            {
                write_group(f, v.parent);
            }
            last_parent = v.parent;
        }
        write_tweak(f, list[k], column);
    }
}

// Scratch list shared by the two writers below. Each fills it from the start and hands it to
// write_list before returning, so it carries nothing over between saves.
u16 s_list[MAX_VALUES];

void write_all_tweaks(tag_xFile& f, filter_mode filter)
{
    u32 n = 0;
    for (u32 i = 0; i < values_size; i++)
    {
        if (filter_value((u16)i, filter))
        {
            s_list[n++] = (u16)i;
        }
    }
    write_list(f, s_list, n);
}

// Works from the recorded list of changes instead of scanning all entries. The list is sorted
// first, because write_list groups neighbours under one heading.
void write_changed_tweaks(tag_xFile& f)
{
    sort_changed();
    u32 n = 0;
    for (u32 k = 0; k < changed_values_size && k < MAX_CHANGED; k++)
    {
        u16 i = changed_values[k];
        // A recorded index is checked again: it must still be in range, and the entry must still
        // carry DTF_CHANGED, so one that has since lost the flag is left out.
        if (i < values_size && filter_value(i, FILTER_CHANGED))
        {
            s_list[n++] = i;
        }
    }
    write_list(f, s_list, n);
}

// ---- loading

int compare_stripped(const void* a, const void* b)
{
    // find_stripped searches with this same comparison. The two must stay alike, or the binary
    // search would look through an array sorted by another order.
    return sistrcmp(((const stripped_value_type*)a)->name, ((const stripped_value_type*)b)->name);
}

// ---- built-in entries

void on_file_index(const tweak_info&)
{
    // The menu entry edits dump_file_index directly. Passing the number back through the setter
    // checks its range and brings the text in dump_file up to date.
    set_dump_file_index(dump_file_index);
}
void on_save(const tweak_info&)
{
    save_tweaks(FILTER_ALL);
}
void on_save_changed(const tweak_info&)
{
    save_tweaks(FILTER_CHANGED);
}
void on_save_opened(const tweak_info&)
{
    save_tweaks(FILTER_OPEN);
}
void on_load(const tweak_info&)
{
    load_tweaks();
}
void on_expand_all(const tweak_info&)
{
    expand_all();
}
void on_collapse_all(const tweak_info&)
{
    collapse_all();
}
} // namespace

const tweak_callback file_index_cb = tweak_callback::create_change(on_file_index);
const tweak_callback save_cb = tweak_callback::create_change(on_save);
const tweak_callback save_changed_cb = tweak_callback::create_change(on_save_changed);
const tweak_callback save_opened_cb = tweak_callback::create_change(on_save_opened);
const tweak_callback load_cb = tweak_callback::create_change(on_load);
const tweak_callback expand_all_cb = tweak_callback::create_change(on_expand_all);
const tweak_callback collapse_all_cb = tweak_callback::create_change(on_collapse_all);

// Accepts 0 to 10, and any other index falls back to 0: 10 selects autotweaks.ini, while 11
// selects tweaks0.ini.
void set_dump_file_index(u32 index)
{
    dump_file_index = index <= 10 ? index : 0;
    snprintf(dump_file, sizeof(dump_file), "%s", tweak_dump_files[dump_file_index]);
}

void add_file_tweaks()
{
#define TWEAK_BOX "\x01{c=ffffff00}Tweak Box|"
    // The count of 10 offers only the numbered files. The eleventh name, autotweaks.ini, is left
    // out of the choice; autosave and autoload select it by index.
    xDebugAddSelectTweak(TWEAK_BOX "Save/Load File", &dump_file_index, (const char**)tweak_dump_files, (const u32*)0,
                         10, &file_index_cb, 0, 0);
    xDebugAddTweak(TWEAK_BOX "Save To", dump_file, &save_cb, 0, 0);
    xDebugAddTweak(TWEAK_BOX "Save Changed To", dump_file, &save_changed_cb, 0, 0);
    xDebugAddTweak(TWEAK_BOX "Save Opened To", dump_file, &save_opened_cb, 0, 0);
    xDebugAddTweak(TWEAK_BOX "Load From", dump_file, &load_cb, 0, 0);
    // The literal is split after the escape on purpose. A hex escape takes in every hex digit that
    // follows, so the E of Expand, or the C of Collapse below, would become part of it if the
    // pieces were joined.
    xDebugAddTweak(TWEAK_BOX "\x02"
                             "Expand All",
                   "Expand!", &expand_all_cb, 0, 0);
    xDebugAddTweak(TWEAK_BOX "\x02"
                             "Collapse All",
                   "Collapse!", &collapse_all_cb, 0, 0);
    xDebugAddTweak(TWEAK_BOX "AutoMenu|Enabled", &automenu_enable.any, 0, 0, 0);
    xDebugAddTweak(TWEAK_BOX "AutoMenu|Save Selected", &automenu_enable.selected, 0, 0, 0);
    xDebugAddTweak(TWEAK_BOX "AutoMenu|Save Opened", &automenu_enable.opened, 0, 0, 0);
#undef TWEAK_BOX
}

// Writes the current dump file from scratch. If it cannot be opened, the call returns without a
// message and without touching the store.
void save_tweaks(filter_mode filter)
{
    tag_xFile f;
    if (!open_write(f, dump_file))
    {
        return;
    }
    // Pending changes to the store are brought in first, since the writers go by the order of the
    // entries and by their parent indices.
    flush_and_relink();
    char header[128];
    snprintf(header, sizeof(header), "# %s\r\n# In-game tweak variables.\r\n", dump_file);
    write_text(f, header);
    // The list of changes is used only while it has room left. Once it holds MAX_CHANGED items it
    // may have missed some, so the save scans all entries with the same filter instead.
    if (filter == FILTER_CHANGED && changed_values_size < MAX_CHANGED)
    {
        write_changed_tweaks(f);
    }
    else
    {
        write_all_tweaks(f, filter);
    }
    iFileClose(&f);
}

// Builds the name index that find_stripped searches. It holds pointers into values, so it has to
// be rebuilt whenever records are added or moved, which is why callers run it right after
// flush_and_relink.
void sort_stripped_values()
{
    for (u32 i = 0; i < values_size; i++)
    {
        char name[256];
        strip_ugly(name, values[i].name);
        // Limits the copy so that the terminator on the line after it still fits in MAX_NAME
        // bytes.
        u32 n = (u32)strnlen(name, MAX_NAME - 1);
        memcpy(stripped_values[i].name, name, n);
        stripped_values[i].name[n] = 0;
        stripped_values[i].value = &values[i];
    }
    qsort(stripped_values, values_size, sizeof(stripped_value_type), compare_stripped);
    need_sort_stripped = false;
}

// Binary search over the range from lower up to, but not including, upper. With 5 entries and a
// key that sorts first it probes 2, 1 and 0. An empty store gives INVALID_INDEX at once. The index
// must have been sorted for the present values_size.
u32 find_stripped(const char* key)
{
    u32 lower = 0;
    u32 upper = values_size;
    while (lower < upper)
    {
        u32 i = (lower + upper) / 2;
        int cmp = sistrcmp(key, stripped_values[i].name);
        if (cmp < 0)
        {
            upper = i;
        }
        else if (cmp > 0)
        {
            lower = i + 1;
        }
        else
        {
            return i;
        }
    }
    return INVALID_INDEX;
}

// Runs the hooks of the collapsed branches on the way to a saved key, so that entries which those
// hooks create exist before load_tweaks applies values. The branches' own DTF_EXPANDED flags are
// not changed here.
void touch_branch(const substr& name)
{
    substr names[TOUCH_NAMES_MAX];
    u32 count = 0;
    // Collects the path from the full name upwards: A|B|C gives A|B|C, A|B, A. The loop below runs
    // backwards through the array, so outer branches are handled before inner ones.
    for (substr n = name; n.size > 0 && count < TOUCH_NAMES_MAX; n = parent_name(n))
    {
        names[count++] = n;
    }
    for (u32 pass = 0; pass < PASSES_MAX; pass++)
    {
        values_dirty = false;
        for (u32 k = count; k-- > 0;)
        {
            tweak_info* e = find(names[k]);
            // Stops at the first name that is missing or is not a branch. A level that an outer
            // hook has only just added can be reached on a later pass, after the flush.
            if (e == 0 || e->type != DTT_BRANCH)
            {
                break;
            }
            if (e->flags & DTF_EXPANDED)
            {
                continue;
            }
            if (e->cb && (e->cb->on_expand || e->cb->on_collapse))
            {
                // The hooks may move the records: they get a copy.
                tweak_info copy = *e;
                // Both hooks run in turn, expand and then collapse, so the hook owner sees the
                // branch opened and closed again, in keeping with its unchanged flag.
                if (copy.cb->on_expand)
                {
                    copy.cb->on_expand(copy);
                }
                if (copy.cb->on_collapse)
                {
                    copy.cb->on_collapse(copy);
                }
            }
        }
        flush_and_relink();
        sort_stripped_values();
        // Another pass is made only if values_dirty was set during this one, which means that
        // deeper levels may now be found.
        if (!values_dirty)
        {
            break;
        }
    }
}

// Loads in two stages: first every key in the file has its branches touched, then the values are
// applied. When a key occurs twice, the lines are taken in file order within a pass, so the later
// one wins.
void load_tweaks()
{
    loaded_file file;
    if (!read_file(dump_file, file))
    {
        return;
    }
    xIniFile* ini = file.ini;
    flush_and_relink();
    sort_stripped_values();
    values_dirty = false;
    for (s32 i = 0; i < ini->NumValues; i++)
    {
        const char* key = ini->Values[i].tok;
        touch_branch(substr::create(key, (u32)strlen(key)));
    }
    // One byte per line of the file marks the lines already applied. If this allocation fails no
    // value is applied, but the file is still freed.
    u8* applied = ini->NumValues > 0 ? (u8*)iMemMgrMalloc((u32)ini->NumValues, 0) : 0;
    if (applied != 0)
    {
        memset(applied, 0, (size_t)ini->NumValues);
        for (u32 pass = 0; pass < PASSES_MAX; pass++)
        {
            values_dirty = false;
            for (s32 i = 0; i < ini->NumValues; i++)
            {
                if (applied[i])
                {
                    continue;
                }
                u32 at = find_stripped(ini->Values[i].tok);
                if (at == INVALID_INDEX)
                {
                    continue;
                }
                value_type& v = *stripped_values[at].value;
                if (v.flags & DTF_NO_LOAD)
                {
                    continue;
                }
                // Read before read_value because v refers to a record in values, and a hook may
                // move the records. After that call v is not used again.
                bool has_hook = v.cb && v.cb->on_change;
                bool changed = read_value(v, ini->Values[i].val);
                applied[i] = 1;
                if (changed && has_hook)
                {
                    // Needed before the next search, since the hook may have left the name index
                    // pointing at old places. Without a hook the sort is spared.
                    flush_and_relink();
                    sort_stripped_values();
                }
            }
            if (!values_dirty)
            {
                break;
            }
        }
        iMemMgrFree(applied);
    }
    free_file(file);
}

// Writes control characters other than tab, bytes from 0x80 up and the comment sign as
// four-character hex escapes, so that a name survives as one ini value. A number sign, for
// example, becomes \x23. hex_to_badchar turns it back.
void badchar_to_hex(char* out, const substr& name, u32 out_size)
{
    u32 o = 0;
    for (u32 i = 0; i < name.size && name.text[i] != 0; i++)
    {
        // The cast matters where char is signed: bytes from 0x80 up would be negative and fail the
        // test for them.
        u8 c = (u8)name.text[i];
        if ((c < 0x20 && c != '\t') || c >= 0x80 || c == '#')
        {
            // An escape goes in whole or not at all. It needs four characters plus the terminator,
            // so the output ends here rather than with half an escape.
            if (o + 4 >= out_size)
            {
                break;
            }
            snprintf(out + o, 5, "\\x%02x", c);
            o += 4;
        }
        else
        {
            if (o + 1 >= out_size)
            {
                break;
            }
            out[o++] = (char)c;
        }
    }
    out[o] = 0;
}

namespace
{
int hex_digit(char c)
{
    if (c >= '0' && c <= '9')
    {
        return c - '0';
    }
    if (c >= 'a' && c <= 'f')
    {
        return c - 'a' + 10;
    }
    if (c >= 'A' && c <= 'F')
    {
        return c - 'A' + 10;
    }
    return -1;
}
} // namespace

void hex_to_badchar(char* out, const char* text, u32 out_size)
{
    u32 o = 0;
    size_t len = strlen(text);
    size_t i = 0;
    while (i < len && o + 1 < out_size)
    {
        if (text[i] == '\\' && text[i + 1] == 'x')
        {
            // A full escape is four characters long, so with fewer left there are no two digits to
            // read.
            if (len - i < 4)
            {
                // Too short for an escape: the rest is copied as it stands.
                while (i < len && o + 1 < out_size)
                {
                    out[o++] = text[i++];
                }
                break;
            }
            int hi = hex_digit(text[i + 2]);
            int lo = hex_digit(text[i + 3]);
            if (hi >= 0 && lo >= 0)
            {
                // The two digits make one byte: for \x23 that is 2 * 16 + 3 = 35, the number sign.
                out[o++] = (char)(hi * 16 + lo);
                i += 4;
                continue;
            }
            // Without two valid digits this is no escape. The backslash and the x are copied as
            // plain text, and decoding goes on with the character after them.
            out[o++] = text[i++];
            if (o + 1 < out_size)
            {
                out[o++] = text[i++];
            }
            continue;
        }
        out[o++] = text[i++];
    }
    out[o] = 0;
}

void automenu_save()
{
    if (!automenu_enable.any)
    {
        return;
    }
    tag_xFile f;
    if (!open_write(f, "automenu.ini"))
    {
        return;
    }
    flush_and_relink();
    write_text(f, "# automenu.ini\r\n# Tweak menu context.\r\n");
    char escaped[256];
    // The longest line is the first_visible one: 14 characters of key, up to 255 of name, 2 for
    // the line end and the terminator make 272, which fits in these 288 bytes.
    char line[LINE_MAX + 32];
    if (automenu_enable.selected)
    {
        if (selected != INVALID_INDEX && selected < values_size)
        {
            badchar_to_hex(escaped, values[selected].name, sizeof(escaped));
            snprintf(line, sizeof(line), "selected=%s\r\n", escaped);
            write_text(f, line);
        }
        if (first_visible < values_size)
        {
            badchar_to_hex(escaped, values[first_visible].name, sizeof(escaped));
            snprintf(line, sizeof(line), "first_visible=%s\r\n", escaped);
            write_text(f, line);
        }
    }
    if (automenu_enable.opened)
    {
        // Entries are stored with parents ahead of their children, so outer branches come first in
        // the file and automenu_load opens them in that order.
        for (u32 i = 0; i < values_size; i++)
        {
            if (values[i].type == DTT_BRANCH && (values[i].flags & DTF_EXPANDED))
            {
                badchar_to_hex(escaped, values[i].name, sizeof(escaped));
                snprintf(line, sizeof(line), "opened=%s\r\n", escaped);
                write_text(f, line);
            }
        }
    }
    iFileClose(&f);
}

// Opened branches are restored before the selection, since their hooks may add entries and so
// shift the indices that first_visible and selected hold.
void automenu_load()
{
    loaded_file file;
    if (!read_file("automenu.ini", file))
    {
        return;
    }
    xIniFile* ini = file.ini;
    flush_and_relink();
    char name[256];
    if (automenu_enable.opened)
    {
        for (s32 i = 0; i < ini->NumValues; i++)
        {
            if (strcmp(ini->Values[i].tok, "opened") != 0)
            {
                continue;
            }
            hex_to_badchar(name, ini->Values[i].val, sizeof(name));
            // Done for each line, because opening the previous branch may have added the very
            // entry that this line names.
            flush_and_relink();
            u16 at = find_lowest(substr::create(name, (u32)strlen(name)));
            // A branch that is already open is passed over, so its expand hook is not run a second
            // time.
            if (at != INVALID_INDEX && values[at].type == DTT_BRANCH && !(values[at].flags & DTF_EXPANDED))
            {
                values[at].flags |= DTF_EXPANDED;
                on_expand(values[at]);
            }
        }
    }
    if (automenu_enable.selected)
    {
        s32 sel = xIniGetIndex(ini, "selected");
        s32 first = xIniGetIndex(ini, "first_visible");
        flush_and_relink();
        if (first >= 0)
        {
            hex_to_badchar(name, ini->Values[first].val, sizeof(name));
            u16 at = find_lowest(substr::create(name, (u32)strlen(name)));
            if (at != INVALID_INDEX)
            {
                first_visible = at;
            }
        }
        if (sel >= 0)
        {
            hex_to_badchar(name, ini->Values[sel].val, sizeof(name));
            // Goes by name, not by index, and opens the parents of the entry as needed.
            select(substr::create(name, (u32)strlen(name)));
        }
    }
    free_file(file);
}

// Points the dump file at autotweaks.ini for the length of the save, then puts back the file
// chosen in the menu. autoload does the same.
void autosave()
{
    u32 previous = dump_file_index;
    set_dump_file_index(10);
    save_tweaks(FILTER_CHANGED);
    automenu_save();
    set_dump_file_index(previous);
}

void autoload()
{
    u32 previous = dump_file_index;
    set_dump_file_index(10);
    // Values come before the menu context: loading may add entries, and the context can only be
    // restored onto entries that exist.
    load_tweaks();
    automenu_load();
    set_dump_file_index(previous);
}

namespace
{
// A hook that keeps adding entries forever cannot hold the game.
constexpr u32 WHOLE_TREE_PASSES_MAX = 1000;

void set_all(bool open)
{
    for (u32 pass = 0; pass < WHOLE_TREE_PASSES_MAX; pass++)
    {
        flush_and_relink();
        u32 before = size();
        // All flags are set before the first hook runs, so every hook sees the whole tree in its
        // new state and not half converted.
        for (u32 i = 0; i < values_size; i++)
        {
            if (values[i].type == DTT_BRANCH)
            {
                if (open)
                {
                    values[i].flags |= DTF_EXPANDED;
                }
                else
                {
                    values[i].flags &= ~DTF_EXPANDED;
                }
            }
        }
        for (u32 i = 0; i < values_size; i++)
        {
            if (values[i].type == DTT_BRANCH)
            {
                if (open)
                {
                    on_expand(values[i]);
                }
                else
                {
                    on_collapse(values[i]);
                }
            }
        }
        flush_and_relink();
        // A changed size means that hooks added or removed entries, and new branches still lack
        // the flag. Going from 40 to 43 entries forces a second pass, in which the hooks of all
        // branches run again; if it stays at 43 the loop ends.
        if (size() == before)
        {
            break;
        }
    }
}
} // namespace

void expand_all()
{
    set_all(true);
}

void collapse_all()
{
    set_all(false);
    // Opens the way back to the selected entry, so that the cursor does not end up on a hidden
    // row. If the selected entry is itself a branch, it is opened as well.
    if (selected != INVALID_INDEX)
    {
        expand(selected);
    }
}

void expand_all(u16 at)
{
    if (at == INVALID_INDEX || at >= values_size)
    {
        return;
    }
    // The name is copied because hooks may move or remove the record it belongs to, while the key
    // has to last through every pass.
    char name[256];
    u32 n = values[at].name.size < sizeof(name) - 1 ? values[at].name.size : (u32)sizeof(name) - 1;
    memcpy(name, values[at].name.text, n);
    name[n] = 0;
    substr key = substr::create(name, n);
    expand(at);
    for (u32 pass = 0; pass < WHOLE_TREE_PASSES_MAX; pass++)
    {
        flush_and_relink();
        u32 before = size();
        u32 root;
        // The branch is looked up afresh on each pass, as its index may have shifted. If a hook
        // removed it, there is nothing left to open.
        if (!find(key, root))
        {
            return;
        }
        u16 end = end_child((u16)root);
        for (u32 j = root + 1; j < end && j < values_size; j++)
        {
            value_type& v = values[j];
            // Only closed branches are opened. This spares the hooks a repeat when the scan starts
            // over, unlike in set_all.
            if (v.type == DTT_BRANCH && !(v.flags & DTF_EXPANDED))
            {
                v.flags |= DTF_EXPANDED;
                on_expand(v);
                // Once the size changes, end and the record v may be out of date, so the scan
                // stops and the next pass finds the range anew.
                if (size() != before)
                {
                    break;
                }
            }
        }
        if (size() == before)
        {
            break;
        }
    }
}

void collapse_all(u16 at)
{
    if (at == INVALID_INDEX || at >= values_size)
    {
        return;
    }
    // The branch itself is closed first, then every open branch below it, so opening it again
    // later shows just one level. The descendants are the entries from at + 1 up to end.
    collapse(at);
    u16 end = end_child(at);
    for (u32 j = (u32)at + 1; j < end && j < values_size; j++)
    {
        value_type& v = values[j];
        if (v.type == DTT_BRANCH && (v.flags & DTF_EXPANDED))
        {
            v.flags &= ~DTF_EXPANDED;
            on_collapse(v);
        }
    }
}
} // namespace debug_tweak

#endif // X_DEBUG
