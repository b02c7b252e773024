#ifndef COOKSUBTITLES_H
#define COOKSUBTITLES_H

// Subtitles ('SUBT'): timed lines of text for a cutscene or a movie, then
// their strings. The cooker's source gives each line's start and stop in
// seconds and its text; lines must be in time order and must not overlap:
//
//   {"type": "SUBT", "name": "CV01 CUTSCENE SUBT",
//    "lines": [{"start": 0.2, "stop": 0.9, "text": "Who left the lights on?"}]}

#include "xTypes.h"

#include <nlohmann/json_fwd.hpp>

#include <string>
#include <vector>

namespace pkgtool
{
struct SubtitleLine
{
    f32 start = 0.0f;
    f32 stop = 0.0f;
    std::string text;
};

// The asset's bytes, big-endian as on disc: the 8-byte object head given,
// the line count, the byte count, the lines and the strings.
std::vector<u8> BuildSubtitles(const std::vector<u8>& head, const std::vector<SubtitleLine>& lines);

std::vector<u8> CookSubtitles(const nlohmann::json& fields, const std::vector<u8>& written, std::string& field,
                              std::string& error);
} // namespace pkgtool

#endif
