#pragma once
// Media for production tests, made once per test process with the installed
// ffmpeg tool and Qt: tiny, short, with sound where a movie would have it.
#include <string>

namespace prodtest {

struct TestMedia {
    std::string folder;
    std::string videoA;  // test pattern with a tone, 2 s, 160 x 120 ("video a.mp4": a space on purpose)
    std::string videoB;  // colour bars with a tone, 2 s, 160 x 120
    std::string blue;    // a blue picture
    std::string red;     // a red picture
    std::string music;   // a tone, 20 s
};

const TestMedia& Media();

}  // namespace prodtest
