/*
 * Checks that SplitCommandLine splits a command line by the Windows quoting rules. Shell
 * characters such as $, %, ;, |, backticks, brackets and wildcards stay plain text, and empty or
 * blank lines give no arguments.
 */
#include "production/CommandLineSplitter.h"

#include <gtest/gtest.h>

namespace {

using Args = std::vector<std::string>;

TEST(CommandLineSplitter, SplitsByTheWindowsRules)
{
    // Backslashes count only before a quote. In a\\"b c" the two backslashes become one and the
    // quote opens a quoted run, giving a\b c; three backslashes give one backslash and a literal
    // quote. Inside quotes, "" is one literal quote. An unclosed quote runs to the end of the
    // line.
    struct Case { const char* line; Args args; } cases[] = {
        {"tool -i a.avi", {"tool", "-i", "a.avi"}},
        {"  tool \t -y  -i   x  ", {"tool", "-y", "-i", "x"}},
        {"tool \"/my videos/a b.avi\" out", {"tool", "/my videos/a b.avi", "out"}},
        {"tool -s 320*240 -r 25", {"tool", "-s", "320*240", "-r", "25"}},
        {"tool 100% $HOME ${x} `id` a;b c|d e>f", {"tool", "100%", "$HOME", "${x}", "`id`", "a;b", "c|d", "e>f"}},
        {"tool -vf \"movie=p.mpg[mv];[in][mv] overlay=(main_w-overlay_w)/2:(main_h-overlay_h)/2[out]\" r%.mpg",
         {"tool", "-vf", "movie=p.mpg[mv];[in][mv] overlay=(main_w-overlay_w)/2:(main_h-overlay_h)/2[out]",
          "r%.mpg"}},
        {"tool [in] *.mpg ?", {"tool", "[in]", "*.mpg", "?"}},
        {"tool \"\" x", {"tool", "", "x"}},
        {"tool a\"b c\"d", {"tool", "ab cd"}},
        {"tool \"say \\\"hi\\\"\"", {"tool", "say \"hi\""}},
        {"tool a\\\\\"b c\"", {"tool", "a\\b c"}},
        {"tool a\\\\\\\"b", {"tool", "a\\\"b"}},
        {"tool C:\\dir\\file.avi a\\\\b", {"tool", "C:\\dir\\file.avi", "a\\\\b"}},
        {"tool \"a \"\"quoted\"\" word\"", {"tool", "a \"quoted\" word"}},
        {"tool \"unclosed quote", {"tool", "unclosed quote"}},
        {"", {}},
        {"   ", {}},
    };
    // The line is streamed on failure so the broken case is named.
    for (const auto& c : cases)
        EXPECT_EQ(SplitCommandLine(c.line), c.args) << c.line;
}

}  // namespace
