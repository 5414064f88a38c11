#include "production/FileJoin.h"

#include <filesystem>
#include <fstream>
#include <vector>

namespace fs = std::filesystem;

bool JoinFilesInOrder(const std::vector<std::string>& parts, const std::string& target)
{
    for (const std::string& part : parts) {
        std::error_code ec;
        if (!fs::is_regular_file(part, ec))
            return false;
    }
    // Written beside the target first: the target may be one of the parts.
    const std::string joining = target + ".joining";
    {
        std::ofstream out(joining, std::ios::binary | std::ios::trunc);
        if (!out)
            return false;
        for (const std::string& part : parts) {
            std::ifstream in(part, std::ios::binary);
            if (!in) {
                out.setstate(std::ios::failbit);
                break;
            }
            if (in.peek() != std::ifstream::traits_type::eof() && !(out << in.rdbuf()))
                break;
        }
        out.close();
        if (!out) {  // a full disk shows here
            std::error_code ec;
            fs::remove(joining, ec);
            return false;
        }
    }
    std::error_code ec;
    fs::rename(joining, target, ec);
    if (ec) {
        fs::remove(joining, ec);
        return false;
    }
    return true;
}
