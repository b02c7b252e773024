#include "xTextBox.h"

namespace
{
bool sJapaneseWordBreaking = false;
} // namespace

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
