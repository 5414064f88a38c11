#pragma once
// The modes of oxv-artwork. Each source file registers its modes with a static
// ArtworkMode object; main() picks the mode whose flag and kind match the
// first two arguments (a kind of "" matches any second argument).
#include <string>
#include <vector>

struct ArtworkModeInfo {
    std::string flag;   // "--sheet", "--frame", "--data", ...
    std::string kind;   // "transitions", "effect", ... or "" for none
    std::string usage;  // the arguments after flag and kind
    // Gets the arguments after flag and kind; returns the exit code.
    int (*run)(const std::vector<std::string>& args);
};

class ArtworkMode {
public:
    explicit ArtworkMode(ArtworkModeInfo info);
    static const std::vector<ArtworkModeInfo>& All();
};
