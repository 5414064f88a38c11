/*
 * Both identifiers are header macros, joined into one string when the build compiles.
 */
#include "encoder/ReelcastVersion.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
}

const char* ReelcastFFmpegVersion()
{
    return LIBAVFORMAT_IDENT " " LIBAVCODEC_IDENT;
}
