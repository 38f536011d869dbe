// A tiny video made at test time with the ffmpeg command-line tool, so that no binary
// video sits in the repository: half a second of red, then half a second of blue, at ten
// pictures a second.
#pragma once

#include <cstdlib>
#include <filesystem>
#include <string>

namespace TestSupport {

inline bool MakeRedThenBlueVideo(const std::filesystem::path& out, int width = 64, int height = 32) {
    std::filesystem::create_directories(out.parent_path());
    std::string size = std::to_string(width) + "x" + std::to_string(height);
    std::string cmd = "ffmpeg -v error -y -f lavfi -i color=c=red:s=" + size +
                      ":r=10:d=0.5 -f lavfi -i color=c=blue:s=" + size +
                      ":r=10:d=0.5 -filter_complex \"[0][1]concat=n=2:v=1\" -c:v mpeg4 -q:v 1 -pix_fmt yuv420p '" +
                      out.string() + "'";
    return std::system(cmd.c_str()) == 0 && std::filesystem::exists(out);
}

}  // namespace TestSupport
