#include "xTextBox.h"

#include "xDebug.h"

namespace
{
bool sJapaneseWordBreaking = false;

constexpr u32 k_MaxTagTypes = 64;
xtextbox::tag_type sTagTypes[k_MaxTagTypes];
u32 sTagTypeCount = 0;
} // namespace

void xtextbox::register_tags(const tag_type* tags, unsigned long count)
{
    for (unsigned long i = 0; tags != nullptr && i < count; i++)
    {
        u32 slot = sTagTypeCount;
        for (u32 k = 0; k < sTagTypeCount; k++)
        {
            if (icompare(sTagTypes[k].name, tags[i].name) == 0)
            {
                slot = k;
                break;
            }
        }
        if (slot >= k_MaxTagTypes)
        {
            DBprintf(DBML_WARN, "xtextbox::register_tags: no room for tag type %.*s\n", (int)tags[i].name.size,
                     tags[i].name.text);
            continue;
        }
        sTagTypes[slot] = tags[i];
        if (slot == sTagTypeCount)
        {
            sTagTypeCount++;
        }
    }
}

const xtextbox::tag_type* xtextbox::find_tag_type(const substr& name)
{
    for (u32 k = 0; k < sTagTypeCount; k++)
    {
        if (icompare(sTagTypes[k].name, name) == 0)
        {
            return &sTagTypes[k];
        }
    }
    return nullptr;
}

bool xtextbox::get_japanese_word_breaking()
{
    return sJapaneseWordBreaking;
}

void xtextbox::set_japanese_word_breaking(bool on)
{
    sJapaneseWordBreaking = on;
}

void xtextbox::clear_layout_cache()
{
}
