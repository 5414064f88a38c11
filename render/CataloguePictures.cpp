/*
 * Finds a catalogue picture as the Qt resource ":/type/id", registering the resources once, then
 * reads its bytes and decodes them as JPEG; any failure gives an empty array or a null image.
 * Effect and transition pictures add the catalogue's first picture id, so effect 0 is
 * VIDEOEFFECTJPG 179.
 */
#include "render/CataloguePictures.h"

#include "render/Catalogues.h"

#include <QFile>

// The resources live in this static library: naming their initialiser here
// keeps the linker from dropping them.
static void InitCataloguePictureResources()
{
    static const bool done = [] {
        Q_INIT_RESOURCE(CataloguePictures);
        return true;
    }();
    (void)done;
}

QByteArray CataloguePictureData(const std::string& type, int id)
{
    InitCataloguePictureResources();
    // Refusing '/' keeps the lookup inside the one resource folder named by the type; an empty
    // type gives the empty result.
    if (type.empty() || type.find('/') != std::string::npos)
        return {};
    QFile file(QStringLiteral(":/%1/%2").arg(QString::fromStdString(type)).arg(id));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return file.readAll();
}

QImage CataloguePicture(const std::string& type, int id)
{
    const QByteArray data = CataloguePictureData(type, id);
    if (data.isEmpty())
        return {};
    return QImage::fromData(data, "JPEG");
}

QImage VideoEffectPicture(int effectId)
{
    return CataloguePicture(catalogue::kVideoEffectPictureType, catalogue::kFirstVideoEffectPictureId + effectId);
}

QImage VideoPassPicture(int transitionId)
{
    return CataloguePicture(catalogue::kVideoPassPictureType, catalogue::kFirstVideoPassPictureId + transitionId);
}
