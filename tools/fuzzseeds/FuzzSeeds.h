#ifndef FUZZSEEDS_H
#define FUZZSEEDS_H

// The seed writers of fuzzseeds and what they share: where the seeds go,
// the demo disc they are read from, and big-endian writers.

#include "xTypes.h"

#include <filesystem>
#include <string>
#include <vector>

namespace fuzzseeds
{
namespace fs = std::filesystem;

extern fs::path g_out;  // the corpus folder: a folder per target
extern fs::path g_disc; // the demo disc the seeds are read from

// A seed of a target, and a seed given as text.
void Write(const std::string& target, const std::string& name, const std::vector<u8>& bytes);
void WriteText(const std::string& target, const std::string& name, const std::string& text);
// A file's bytes (none when it cannot be read).
std::vector<u8> ReadFile(const fs::path& p);

// Big-endian values.
void U8(std::vector<u8>& out, u8 v);
void U16(std::vector<u8>& out, u16 v);
void U32(std::vector<u8>& out, u32 v);
void F32(std::vector<u8>& out, f32 v);

// The seed writers, by area: AssetSeeds.cpp, HostSeeds.cpp, PropSeeds.cpp.
void AnimationInputs();
void AssetInputs();
void HeistInputs();
void EffectAssetInputs();
void FXStarterInputs();
void InteractionInputs();
void MiniGameInputs();
void ParticleInputs();
void UIInputs();
void UICustomInputs();
void JspExtraInputs();
void KitStreamInputs();
void SoundBankInputs();
void CutsceneStreamInputs();
void TextureStreamInputs();
void SubtitleInputs();
void CreditsInputs();
void CookerInputs();
void HostLinkInputs();
void HostLinkToolInputs();
void DiscReaderInputs(const fs::path& disc);
void CardInputs();
void TweakInputs();
void CopyDisc(const fs::path& disc);
void PlaybackInputs();
void CommandLineInputs();
void TextFileInputs();
void CardFileInputs();
void PlatformInputs();
void PropsInputs();
void PickupInputs();
void ShrapnelInputs();
void HudWorldInputs();
void CompassInputs();
void HudImageInputs();
void ContextObjectInputs();
void NPCAssetInputs();
void BehaviourNPCInputs();
void NPCWidgetInputs();
void SurfaceInputs();
void ClumpCollisionInputs();
void JspInfoInputs();
void LightKitInputs();
void PipeTableInputs();
void LensFlareInputs();
void CollisionGeometryInputs();
} // namespace fuzzseeds

#endif
