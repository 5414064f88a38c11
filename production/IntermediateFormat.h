#pragma once
// The picture format of the movie while it is being made: H.264, lossless,
// every frame a key frame, encoded at the encoder's fastest setting. Nothing
// is lost from pass to pass, any frame can be cut at, and only the final
// container encodes at the chosen quality.
#include <string>
#include <vector>

namespace IntermediateFormat {

// Output arguments of the tool for the video stream.
inline std::vector<std::string> ToolVideoArgs()
{
    return {"-vcodec", "libx264", "-preset", "ultrafast", "-qp", "0", "-g", "1", "-pix_fmt", "yuv420p"};
}

// The same for the frame encoder and the frame modifier.
inline const char* EncoderOptions()
{
    return "preset=ultrafast:qp=0:g=1";
}

}  // namespace IntermediateFormat
