/*
 * Checks the container table: each file-type code gives its output format and extra options, rows
 * keep a fixed search order, and lookup matches only exact codes.
 */
#include "production/ContainerTypes.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(ContainerTypes, EveryCodeGivesItsFormatAndOptions)
{
    struct Case { const char* code; const char* format; const char* extra; } cases[] = {
        {"wmv", "asf", ""},       {"avi", "avi", ""},   {"dat", "vcd", "-r 25"},
        {"vob", "dvd", ""},       {"mov", "mov", ""},   {"rm", "rm", "-vcodec rv20"},
        {"3gp", "3gp", "-vcodec mpeg4 -acodec aac"},    {"flv", "flv", ""},
        {"psp", "psp", ""},       {"ipodmp4", "ipod", ""},
        {"mkv", "matroska", ""},  {"mp4", "mp4", ""},
    };
    // The row count must equal the case count, so a row added without a case fails here.
    ASSERT_EQ(ContainerTypes.size(), std::size(cases));
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        // Compares by index, which also pins the order of the rows.
        EXPECT_STREQ(ContainerTypes[i].fileTypeCode, cases[i].code) << "row " << i;  // search order
        const ContainerType* row = FindContainerType(cases[i].code);
        ASSERT_NE(row, nullptr) << cases[i].code;
        EXPECT_STREQ(row->outputFormat, cases[i].format);
        EXPECT_STREQ(row->extraOptions, cases[i].extra);
    }
}

TEST(ContainerTypes, UnknownOrDifferentlyWrittenCodesGiveNothing)
{
    // Lookup is exact and case-sensitive. "ipod" (a prefix of ipodmp4), upper case, a trailing
    // space and format names such as asf or matroska all give nullptr.
    for (const char* code : {"ipod", "MP4", "Mkv", "", "mp4 ", "mpg", "asf", "matroska"})
        EXPECT_EQ(FindContainerType(code), nullptr) << code;
}

}  // namespace
