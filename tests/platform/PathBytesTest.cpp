// File names are bytes. Those that are not UTF-8 must reach open() as they
// were given, through every QString and UTF-16 text they pass, and pictures
// larger than the toolkit's default allocation limit must still decode.
#include "platform/CxImage.h"
#include "platform/DeviceContext.h"
#include "platform/PictureFile.h"
#include "platform/Utf16.h"
#include "tests/support/TestEnvironment.h"

#include <QBuffer>
#include <QImage>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace {

// The shared temporary folder is removed through Qt, which cannot name files
// whose names are not UTF-8: such a test removes its own folder.
struct RemovedAtEnd {
    std::string folder;
    ~RemovedAtEnd()
    {
        std::error_code ec;
        std::filesystem::remove_all(folder, ec);
    }
};

void WritePicture(const std::string& path, const QImage& image, const char* format)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    ASSERT_TRUE(image.save(&buffer, format));
    std::ofstream(path, std::ios::binary).write(bytes.constData(), bytes.size());
}

}  // namespace

TEST(PathBytes, EveryByteSurvivesTheTripThroughUtf16)
{
    const std::string names[] = {
        "plain.png", "caf\xc3\xa9.png", "\xe4\xb8\xad\xe6\x96\x87.oxvan", "pic\xff.png", "proj\xe9.oxvan",
        "\xed\xa0\x80surrogate", "over\xc0\xaflong", "cut\xe4\xb8", "\xf0\x9f\x8e\xac clip.mp4", "\x80\x81\xfe",
    };
    for (const std::string& name : names) {
        EXPECT_EQ(PathFromQString(PathToQString(name)), name) << name;
        EXPECT_EQ(ToUtf8(ToUtf16(name)), name) << name;
    }
    // Valid UTF-8 is the text it says.
    EXPECT_EQ(PathToQString("caf\xc3\xa9"), QStringLiteral(u"caf\u00e9"));
    EXPECT_EQ(ToUtf16("\xf0\x9f\x8e\xac"), std::u16string(u"\U0001F3AC"));
}

TEST(PathBytes, APictureWhoseNameIsNotUtf8IsRead)
{
    const std::string folder = testenv::MakeTempSubdir("bytes");
    const RemovedAtEnd cleanup{folder};
    const std::string path = folder + "/pic\xff.png";
    QImage image(8, 6, QImage::Format_RGB888);
    image.fill(QColor(10, 200, 30));
    ASSERT_NO_FATAL_FAILURE(WritePicture(path, image, "PNG"));
    CxImage picture;
    ASSERT_TRUE(picture.Load(path, CXIMAGE_FORMAT_PNG));
    EXPECT_EQ(picture.GetWidth(), 8);
    std::string why;
    EXPECT_TRUE(PictureFile::Check(path, &why)) << why;
    EXPECT_FALSE(PictureFile::Load(path).isNull());
    EXPECT_FALSE(LoadPictureFile(path).isNull());
}

TEST(PathBytes, APictureThatCannotBeReadSaysWhy)
{
    const std::string folder = testenv::MakeTempSubdir("bytes-why");
    std::ofstream(folder + "/empty.png");
    std::ofstream(folder + "/words.jpg") << "no picture here";
    const std::pair<std::string, std::string> cases[] = {
        {folder + "/gone.png", "No such file or directory"},
        {folder, "it is a folder"},
        {folder + "/empty.png", "the file is empty"},
        {"", "no file name"},
    };
    for (const auto& [path, reason] : cases) {
        std::string why;
        EXPECT_FALSE(PictureFile::Check(path, &why)) << path;
        EXPECT_EQ(why, reason) << path;
    }
    std::string why;
    EXPECT_FALSE(PictureFile::Check(folder + "/words.jpg", &why));
    EXPECT_FALSE(why.empty());
}

TEST(PathBytes, A48MegapixelPictureDecodes)
{
    // 8000 x 6000 decodes into more than the toolkit's default limit allows.
    const std::string path = testenv::MakeTempSubdir("big") + "/big.jpg";
    {
        QImage image(8000, 6000, QImage::Format_RGB888);
        image.fill(QColor(250, 0, 0));
        ASSERT_NO_FATAL_FAILURE(WritePicture(path, image, "JPEG"));
    }
    CxImage picture;
    ASSERT_TRUE(picture.Load(path, CXIMAGE_FORMAT_JPG));
    EXPECT_EQ(picture.GetWidth(), 8000);
    EXPECT_EQ(picture.GetHeight(), 6000);
    const QImage small = PictureFile::Load(path, nullptr, QSize(80, 60));
    ASSERT_FALSE(small.isNull());
    EXPECT_EQ(small.size(), QSize(80, 60));
    EXPECT_GT(small.pixelColor(40, 30).red(), 200);
}
