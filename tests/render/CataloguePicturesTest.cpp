/*
 * Checks that every video effect and transition id has a JPEG picture of 95x75, found by a type
 * string and an id. Ids just outside each range, a type holding "/..", and an unknown type all
 * give null images. The picture files beside the program must load, some of them at set sizes.
 */
#include "platform/DeviceContext.h"
#include "platform/ProgramFolder.h"
#include "render/CataloguePictures.h"
#include "render/Catalogues.h"

#include <gtest/gtest.h>

namespace {

TEST(CataloguePictures, EveryEffectAndTransitionHasAJpegPicture)
{
    // Ids run from first to first + rows - 1, where rows is the length of the matching names
    // table.
    struct Kind { std::string type; int first; int rows; } kinds[] = {
        {catalogue::kVideoEffectPictureType, catalogue::kFirstVideoEffectPictureId,
         static_cast<int>(catalogue::VideoEffectNames.size())},
        {catalogue::kVideoPassPictureType, catalogue::kFirstVideoPassPictureId,
         static_cast<int>(catalogue::VideoPassNames.size())},
    };
    for (const auto& kind : kinds) {
        for (int id = kind.first; id < kind.first + kind.rows; ++id) {
            const QByteArray data = CataloguePictureData(kind.type, id);
            ASSERT_GT(data.size(), 2) << kind.type << " " << id;
            EXPECT_EQ(static_cast<unsigned char>(data[0]), 0xFF) << "JPEG start of image";
            EXPECT_EQ(static_cast<unsigned char>(data[1]), 0xD8);
            const QImage picture = CataloguePicture(kind.type, id);
            EXPECT_EQ(picture.size(), QSize(95, 75)) << kind.type << " " << id;
        }
        // The ids just below and just past the range both give a null image.
        EXPECT_TRUE(CataloguePicture(kind.type, kind.first - 1).isNull());
        EXPECT_TRUE(CataloguePicture(kind.type, kind.first + kind.rows).isNull());
    }
    // A type that climbs out of its folder with ".." gives a null image, even though the id lies
    // in the effect range.
    EXPECT_TRUE(CataloguePicture("VIDEOPASSJPG/../VIDEOEFFECTJPG", 179).isNull());
    EXPECT_TRUE(CataloguePicture("OTHER", 179).isNull());
    EXPECT_FALSE(VideoEffectPicture(27).isNull());
    EXPECT_FALSE(VideoPassPicture(59).isNull());
    // Two neighbouring transition ids must give different pictures.
    EXPECT_NE(VideoPassPicture(6), VideoPassPicture(7)) << "each transition shows its own shape";
}

TEST(CataloguePictures, ShippedPicturesLieBesideTheProgram)
{
    struct File { const char* name; QSize size; } files[] = {
        {"sample1.dll", {640, 480}}, {"sample2.dll", {640, 480}}, {"logo.2.dll", {640, 480}},
        {"videoThumb.dll", {96, 86}}, {"miniaudio.dll", {96, 86}}, {"effectlogo.dll", {}}, {"DragMask.dll", {}},
    };
    for (const auto& f : files) {
        const QImage picture = LoadPictureFile(ProgramFolder::DataFile(f.name));
        ASSERT_FALSE(picture.isNull()) << f.name;
        // An empty QSize only checks that the file loads, since a default QSize counts as empty.
        if (!f.size.isEmpty()) {
            EXPECT_EQ(picture.size(), f.size) << f.name;
        }
    }
}

}  // namespace
