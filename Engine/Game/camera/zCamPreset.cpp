#include "zCamPreset.h"

namespace zCamPreset
{
void update_all(f32)
{
}
void apply_on_scene_prepare()
{
}
} // namespace zCamPreset

namespace zCamPreset
{
void apply_on_reset()
{
}
} // namespace zCamPreset
